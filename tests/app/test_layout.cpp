// Every window of the program as the student sees it: no control hidden under a frame drawn
// over it, and the Tab key walking the boxes in reading order.
#include <QGroupBox>
#include <QLineEdit>
#include <QValidator>
#include <QtTest>

#include "TestSupport.h"
#include "app/AppSetup.h"
#include "app/frmMaine.h"
#include "ui/Forms.h"
#include "ui/ModuleForm.h"

using namespace kvr;

using WindowMaker = QWidget* (*)();
Q_DECLARE_METATYPE(WindowMaker)

namespace {

// The controls of `parent` (at any depth) that a later sibling frame overlaps: the frame is
// painted above them and cuts off what it covers.
QStringList coveredByFrames(QWidget* parent) {
    QStringList covered;
    const QObjectList& kids = parent->children();
    for (qsizetype i = 0; i < kids.size(); ++i) {
        auto* w = qobject_cast<QWidget*>(kids[i]);
        if (!w || w->isWindow()) continue;
        if (!w->isHidden()) {
            for (qsizetype j = i + 1; j < kids.size(); ++j) {
                auto* frame = qobject_cast<QGroupBox*>(kids[j]);
                // A background that holds the whole frame (a tab page, a drawing) is meant
                // to lie beneath it.
                if (frame && !frame->isHidden() && frame->geometry().intersects(w->geometry()) &&
                    !w->geometry().contains(frame->geometry()))
                    covered
                        << QStringLiteral("%1 under %2").arg(w->objectName(), frame->objectName());
            }
        }
        covered << coveredByFrames(w);
    }
    return covered;
}

// The control that the Tab key moves to from `from`.
QWidget* nextTabStop(QWidget* from) {
    QWidget* w = from->nextInFocusChain();
    while (w != from && (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled()))
        w = w->nextInFocusChain();
    return w;
}

}  // namespace

class TestLayout : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { kvr::setupApplication(*qApp); }
    void init() { test::freshForms(); }
    void noControlUnderAFrame_data() {
        QTest::addColumn<WindowMaker>("make");
        QTest::newRow("main window") << WindowMaker([]() -> QWidget* { return new frmMaine; });
        QTest::newRow("Rosna") << WindowMaker(
            []() -> QWidget* { return kvr::Forms::module(kvr::rosna::RosnaModule); });
        QTest::newRow("Volna") << WindowMaker(
            []() -> QWidget* { return kvr::Forms::module(kvr::volna::VolnaModule); });
        QTest::newRow("Komnar") << WindowMaker(
            []() -> QWidget* { return kvr::Forms::module(kvr::komnar::KomnarModule); });
    }
    void noControlUnderAFrame() {
        QFETCH(WindowMaker, make);
        QWidget* window = make();
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QStringList covered = coveredByFrames(window);
        if (qobject_cast<frmMaine*>(window)) delete window;
        QVERIFY2(covered.isEmpty(), qPrintable(covered.join(QStringLiteral(", "))));
    }
    // Every box with a limit shows the widest text it takes whole, in the form's font: as many
    // digits as the limit allows (a digit is the widest character of a number; a sign or the
    // separator is narrower). The table holds every such box of the three forms.
    void boxesShowTheirLongestText_data() {
        QTest::addColumn<int>("module");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("longest");
        struct Row {
            int module;
            QString box;
            const char* longest;
        };
        QList<Row> rows;
        const int rosna = int(kvr::rosna::RosnaModule), volna = int(kvr::volna::VolnaModule),
                  komnar = int(kvr::komnar::KomnarModule);
        for (int m = 1; m <= 12; ++m) {
            rows << Row{rosna, QStringLiteral("Text12_%1").arg(m), "00000"};
            rows << Row{rosna, QStringLiteral("Text14_%1").arg(m), "00000"};
        }
        for (const char* b : {"Text1_1", "Text1_2", "Text2_1", "Text2_2", "Text7", "Text5"})
            rows << Row{rosna, b, "00000"};
        rows << Row{rosna, "Text15", "0000"} << Row{rosna, "Text13", "000"}
             << Row{rosna, "Text10", "0000"} << Row{rosna, "Text8", "00000000"};
        for (const char* b : {"Text3", "Text5", "Text6", "Text27"}) rows << Row{volna, b, "00000"};
        for (const char* b : {"Text26", "Text28"}) rows << Row{volna, b, "000"};
        for (const char* b : {"Text8", "Text7", "Text24"}) rows << Row{volna, b, "0000"};
        for (const char* b : {"Text12", "Text1", "Text4", "Text22", "Text3", "Text2", "Text5",
                              "Text11", "Text9", "Text13", "Text14", "Text15", "Text16"})
            rows << Row{komnar, b, "00000"};
        for (int k = 0; k < 4; ++k)
            for (const char* b : {"Text8_%1", "Text6_%1", "Text7_%1"})
                rows << Row{komnar, QString::fromLatin1(b).arg(k), "00000"};
        for (int i = 1; i <= 7; ++i)
            for (const char* b : {"Text10_%1", "Text21_%1"})
                rows << Row{komnar, QString::fromLatin1(b).arg(i), "00000"};
        const char* names[] = {"Rosna", "Volna", "Komnar"};
        for (const Row& r : rows)
            QTest::addRow("%s %s", names[r.module], qPrintable(r.box))
                << r.module << r.box << QString::fromLatin1(r.longest);
    }
    void boxesShowTheirLongestText() {
        QFETCH(int, module);
        QFETCH(QString, box);
        QFETCH(QString, longest);
        QWidget* form = kvr::Forms::module(kvr::Module(module));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        auto* b = form->findChild<QLineEdit*>(box);
        QVERIFY(b);
        // The text is as long as the box takes: one character more is refused.
        const QString& text = longest;
        if (const QValidator* v = b->validator()) {
            QString more = text + QLatin1Char('0');
            QString exact = text;
            int pos = 0;
            QCOMPARE(v->validate(more, pos), QValidator::Invalid);
            QVERIFY(v->validate(exact, pos) != QValidator::Invalid);
        } else {
            QCOMPARE(b->maxLength(), text.size());
        }
        // Whole when the box shows the same wherever the caret stands: nothing scrolled away
        // (without the focus, so that no blinking caret is drawn).
        b->clearFocus();
        b->setVisible(true);
        b->setText(text);
        b->setCursorPosition(int(text.size()));
        const QImage atEnd = b->grab().toImage();
        b->setCursorPosition(0);
        const QImage atStart = b->grab().toImage();
        QVERIFY2(atEnd == atStart,
                 qPrintable(QStringLiteral("%1 px wide cuts %2").arg(b->width()).arg(text)));
    }

    void tabFollowsReadingOrder_data() {
        QTest::addColumn<int>("module");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("Rosna: January to February") << int(kvr::rosna::RosnaModule) << "Text12_1"
                                                    << "Text12_2";
        QTest::newRow("Rosna: December to the first vapour pressure")
            << int(kvr::rosna::RosnaModule) << "Text12_12"
            << "Text14_1";
        QTest::newRow("Rosna: material to thickness") << int(kvr::rosna::RosnaModule) << "Text6"
                                                      << "Text7";
        QTest::newRow("Rosna: thickness to conductivity") << int(kvr::rosna::RosnaModule) << "Text7"
                                                          << "Text5";
        QTest::newRow("Volna: layer name to thickness") << int(kvr::volna::VolnaModule) << "Text1"
                                                        << "Text3";
        QTest::newRow("Volna: points to end time") << int(kvr::volna::VolnaModule) << "Text26"
                                                   << "Text28";
    }
    void tabFollowsReadingOrder() {
        QFETCH(int, module);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QWidget* form = kvr::Forms::module(kvr::Module(module));
        QVERIFY(form);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        auto* start = form->findChild<QWidget*>(from);
        QVERIFY(start);
        QCOMPARE(nextTabStop(start)->objectName(), to);
    }
};

QTEST_MAIN(TestLayout)
#include "test_layout.moc"
