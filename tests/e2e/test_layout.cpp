// Every window of the program as the student sees it: no control hidden under a frame drawn
// over it, and the Tab key walking the boxes in reading order.
#include <QGroupBox>
#include <QtTest>

#include "shell/AppSetup.h"
#include "shell/Forms.h"
#include "shell/ModuleForm.h"
#include "shell/frmMaine.h"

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
    void init() {
        Forms::destroyAll();
        registerModules();
    }
    void noControlUnderAFrame_data() {
        QTest::addColumn<WindowMaker>("make");
        QTest::newRow("main window") << WindowMaker([]() -> QWidget* { return new frmMaine; });
        QTest::newRow("Rosna") << WindowMaker(
            []() -> QWidget* { return Forms::module(Forms::Rosna); });
        QTest::newRow("Volna") << WindowMaker(
            []() -> QWidget* { return Forms::module(Forms::Volna); });
        QTest::newRow("Komnar") << WindowMaker(
            []() -> QWidget* { return Forms::module(Forms::Komnar); });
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
    void tabFollowsReadingOrder_data() {
        QTest::addColumn<int>("module");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("Rosna: January to February") << int(Forms::Rosna) << "Text12_1"
                                                    << "Text12_2";
        QTest::newRow("Rosna: December to the first vapour pressure")
            << int(Forms::Rosna) << "Text12_12"
            << "Text14_1";
        QTest::newRow("Rosna: material to thickness") << int(Forms::Rosna) << "Text6"
                                                      << "Text7";
        QTest::newRow("Rosna: thickness to conductivity") << int(Forms::Rosna) << "Text7"
                                                          << "Text5";
        QTest::newRow("Volna: layer name to thickness") << int(Forms::Volna) << "Text1"
                                                        << "Text3";
        QTest::newRow("Volna: points to end time") << int(Forms::Volna) << "Text26"
                                                   << "Text28";
    }
    void tabFollowsReadingOrder() {
        QFETCH(int, module);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QWidget* form = Forms::module(module);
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
