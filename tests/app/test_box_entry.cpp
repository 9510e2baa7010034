// Numbers entered into the boxes of the real forms as a student enters them: the separator the
// locale does not use, typed, from the keypad or pasted; a box that shows 0 entered by a click
// or by Tab and typed over.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QtTest>
#include <functional>

#include "TestSupport.h"
#include "app/AppSetup.h"
#include "komnar/frmKomnar.h"
#include "rosna/frmRosna.h"
#include "ui/Forms.h"
#include "volna/frmVolna.h"

using namespace kvr;
using namespace kvr::rosna;
using namespace kvr::volna;
using namespace kvr::komnar;

namespace {

using ValueOf = std::function<double(ModuleForm*)>;

// Focuses `b` as a student does, by Tab from the previous control or by a click.
void enter(QLineEdit* b, const QString& how) {
    // The point lies 3 pixels inside the right edge at half height, so with a short text such as
    // "0" the click falls beside the digit and not on its left, and the caret lands behind it.
    if (how == "click") {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() - 3, b->height() / 2));
    } else {
        // Walks back through the focus chain past widgets that Tab would skip too: disabled,
        // hidden or without Tab focus. A Tab pressed in the widget found then leads to `b`. Coming
        // round to `b` itself ends the loop, so a form with no other candidate cannot hang the
        // test.
        QWidget* before = b->previousInFocusChain();
        while (before != b && !(before->isEnabled() && before->isVisible() &&
                                (before->focusPolicy() & Qt::TabFocus)))
            before = before->previousInFocusChain();
        before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
    }
}

}  // namespace

// Lets a QTest data column carry the std::function. It has to stand at global scope, outside the
// unnamed namespace, and before the first addColumn or QFETCH of the type.
Q_DECLARE_METATYPE(ValueOf)

class TestBoxEntry : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { kvr::setupApplication(*qApp); }
    void init() { test::freshForms(); }
    void cleanup() {
        kvr::Forms::destroyAll();
        QLocale::setDefault(QLocale::c());
    }

    // Under a point locale a comma was dropped: "0,45" became 45, a layer of 45 m.
    void commaUnderAPointLocale_data() {
        QTest::addColumn<int>("module");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("way");
        QTest::addColumn<ValueOf>("value");
        // The casts in these readers are unchecked: each row has to pair a reader with the module
        // whose form it casts to.
        const ValueOf rosna = [](ModuleForm* f) {
            return static_cast<frmRosna*>(f)->model().Thickness[1];
        };
        const ValueOf volna = [](ModuleForm* f) {
            return static_cast<frmVolna*>(f)->model().Thickness[1];
        };
        const ValueOf komnar = [](ModuleForm* f) {
            return static_cast<frmKomnar*>(f)->model().WindowHeight;
        };
        for (const char* way : {"typed", "keypad", "pasted"}) {
            QTest::addRow("Rosna thickness, %s", way)
                << int(kvr::rosna::RosnaModule) << "Text7" << way << rosna;
            QTest::addRow("Volna thickness, %s", way)
                << int(kvr::volna::VolnaModule) << "Text3" << way << volna;
            QTest::addRow("Komnar window height, %s", way)
                << int(kvr::komnar::KomnarModule) << "Text3" << way << komnar;
        }
    }
    void commaUnderAPointLocale() {
        QFETCH(int, module);
        QFETCH(QString, box);
        QFETCH(QString, way);
        QFETCH(ValueOf, value);
        // Set before the form is fetched, so that the form is built and shown under the point
        // locale. cleanup() puts the C locale back for the next row.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        ModuleForm* form = kvr::Forms::module(kvr::Module(module));
        test::activate(form);
        QLineEdit* b = test::boxOf(form, box);
        QVERIFY(b);
        b->setFocus(Qt::TabFocusReason);
        // With the old text selected, the first key or the paste replaces it, and the result does
        // not depend on what the form started with.
        b->selectAll();
        if (way == "typed") {
            QTest::keyClicks(b, QStringLiteral("0,45"));
        } else if (way == "keypad") {
            // A keypad whose layout gives a comma.
            QTest::keyClick(b, Qt::Key_0, Qt::KeypadModifier);
            QTest::keyClick(b, Qt::Key_Comma, Qt::KeypadModifier, 10);
            QTest::keyClick(b, Qt::Key_4, Qt::KeypadModifier);
            QTest::keyClick(b, Qt::Key_5, Qt::KeypadModifier);
        } else {
            // A paste brings the four characters in one edit instead of key by key, so the comma
            // has to be converted inside a longer text as well.
            QGuiApplication::clipboard()->setText(QStringLiteral("0,45"));
            QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(b->text(), QStringLiteral("0.45"));
        // The number is in the model while the box still has the focus; the second check, after
        // Tab, shows that leaving the box does not alter it. The expected value is the float
        // widened to double, about 0.44999999, which differs from the double 0.45 by more than
        // QCOMPARE tolerates.
        QCOMPARE(value(form), double(0.45f));
        QTest::keyClick(b, Qt::Key_Tab);
        QCOMPARE(value(form), double(0.45f));
        form->hide();
    }

    // Clicked into a box holding 0, "-10,2" once became "010,2": the minus was refused before
    // the 0 and the sign lost.
    void zeroIsTypedOver_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("module");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("how");
        QTest::addColumn<ValueOf>("value");
        const ValueOf january = [](ModuleForm* f) {
            return static_cast<frmRosna*>(f)->model().MonthTemp[1];
        };
        const ValueOf outdoor = [](ModuleForm* f) {
            return static_cast<frmKomnar*>(f)->model().OutdoorTemp;
        };
        const ValueOf air = [](ModuleForm* f) {
            return static_cast<frmVolna*>(f)->model().RegimeParam[1][1];
        };
        // Two locales by two ways in by three boxes make twelve rows. The text typed has a comma
        // in each, so the en_US rows also cover its conversion to a point.
        for (const char* locale : {"ru_RU", "en_US"})
            for (const char* how : {"click", "Tab"}) {
                QTest::addRow("%s Rosna January, %s", locale, how)
                    << locale << int(kvr::rosna::RosnaModule) << "Text12_1" << how << january;
                QTest::addRow("%s Komnar tн, %s", locale, how)
                    << locale << int(kvr::komnar::KomnarModule) << "Text22" << how << outdoor;
                QTest::addRow("%s Volna outdoor air, %s", locale, how)
                    << locale << int(kvr::volna::VolnaModule) << "Text11" << how << air;
            }
    }
    void zeroIsTypedOver() {
        QFETCH(QString, locale);
        QFETCH(int, module);
        QFETCH(QString, box);
        QFETCH(QString, how);
        QFETCH(ValueOf, value);
        QLocale::setDefault(QLocale(locale));
        ModuleForm* form = kvr::Forms::module(kvr::Module(module));
        test::activate(form);
        QLineEdit* b = test::boxOf(form, box);
        QVERIFY(b);
        QVERIFY(b->isEnabled());
        // The student leaves a 0 in the box and comes back.
        b->setFocus(Qt::TabFocusReason);
        // Here the 0 is put in on purpose over a selection. After enter() nothing is selected by
        // the test, so replacing the 0 is left to the box.
        b->selectAll();
        QTest::keyClick(b, Qt::Key_0);
        QTest::keyClick(b, Qt::Key_Tab);
        QVERIFY(!b->hasFocus());
        QCOMPARE(b->text(), QStringLiteral("0"));
        QCOMPARE(value(form), 0.0);
        enter(b, how);
        QVERIFY(QTest::qWaitFor([&] { return b->hasFocus(); }));
        QTest::keyClicks(b, QStringLiteral("-10,2"));
        // Three significant digits give -10,2 under ru_RU and -10.2 under en_US. A 0 left in front
        // or a lost minus would fail here.
        QCOMPARE(b->text(), QLocale(locale).toString(-10.2, 'g', 3));
        QCOMPARE(value(form), double(-10.2f));
        form->hide();
    }
};

QTEST_MAIN(TestBoxEntry)
#include "test_box_entry.moc"
