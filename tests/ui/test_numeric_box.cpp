/*
 * Checks how a line edit turns typed, pasted and program-set text into a number, at three levels.
 * Most tests attach the numeric rule through Probe, whose callbacks record what the rule reports;
 * one attaches only the decimal point handling; the last binds a box to a model field. Slots
 * ending in _data supply the rows for the slot of the same name. The separator depends on the
 * default QLocale, so tests that need a certain one set it before making the box, and cleanup()
 * puts the C locale back.
 */
#include <QApplication>
#include <QClipboard>
#include <QtTest>
#include <optional>

#include "TestSupport.h"
#include "app/AppSetup.h"
#include "ui/NumericBox.h"

using kvr::NumKind;

// One box with the rule attached, recording what it stores, how often it changed and left.
struct Probe {
    // Declared first because the two boxes take it as their parent when they are initialised; it
    // also deletes them.
    QWidget window;
    QLineEdit* box = new QLineEdit(&window);
    QLineEdit* other = new QLineEdit(&window);
    // Empty until the rule stores something, which keeps "nothing stored" apart from a stored 0.
    std::optional<double> stored;
    int changes = 0;
    int leaves = 0;

    // The callbacks keep `this`, so a Probe has to stay where it was made; its QWidget member
    // already rules out copying.
    Probe(NumKind kind, bool minus) {
        kvr::attachNumericRule(box, kvr::NumericRule{kind, minus, [this](double v) { stored = v; },
                                                     [this] { ++changes; }, [this] { ++leaves; }});
    }
};

class TestNumericBox : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { kvr::setupApplication(*qApp); }
    // Runs after each data row, also after a failed one, so a row's locale does not reach the next
    // test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void typing_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("minus");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The last value stored (a longer text out of range keeps the value of its prefix).
        QTest::addColumn<QVariant>("stored");  // invalid: nothing stored
        const QVariant none;
        // The kinds travel through the table as int, and typing() turns them back into NumKind.
        const int real = int(NumKind::Real), u8 = int(NumKind::UInt8), i16 = int(NumKind::Int16);
        // clang-format off
        QTest::newRow("ru decimal") << "ru_RU" << real << false << "12,5" << "12,5" << QVariant(12.5);
        // The forms' tooltips write numbers with a point: a typed point is the separator.
        QTest::newRow("ru point is the separator") << "ru_RU" << real << false << "3.5"
                                                   << "3,5" << QVariant(3.5);
        // The second separator is dropped but typing goes on: "0,5", the point refused, then 3
        // gives "0,53". The expected value is the float 0.53f widened to double, because a Real is
        // stored at float precision.
        QTest::newRow("ru point after a separator refused") << "ru_RU" << real << false << "0,5.3"
                                                            << "0,53" << QVariant(double(0.53f));
        QTest::newRow("ru comma after a point refused") << "ru_RU" << real << false << "1.,2"
                                                        << "1,2" << QVariant(double(1.2f));
        QTest::newRow("ru negative with a point") << "ru_RU" << real << true << "-0.25"
                                                  << "-0,25" << QVariant(-0.25);
        // A separator at the end stays in the text while the number is being typed, and the value
        // so far is 0.
        QTest::newRow("ru decimal in progress") << "ru_RU" << real << false << "0," << "0," << QVariant(0.0);
        QTest::newRow("en decimal") << "en_US" << real << false << "3.25" << "3.25" << QVariant(3.25);
        // A comma typed under a point locale is its separator ("0,45" once became 45).
        QTest::newRow("en comma is the separator") << "en_US" << real << false << "0,45" << "0.45" << QVariant(double(0.45f));
        QTest::newRow("en comma after a separator refused") << "en_US" << real << false << "0.5,3"
                                                            << "0.53" << QVariant(double(0.53f));
        QTest::newRow("en negative with a comma") << "en_US" << real << true << "-10,2"
                                                  << "-10.2" << QVariant(double(-10.2f));
        QTest::newRow("letters removed") << "ru_RU" << real << false << "1a2" << "12" << QVariant(12.0);
        // With minus not allowed the box ends up empty and nothing is stored.
        QTest::newRow("lone minus refused") << "ru_RU" << real << false << "-" << "" << none;
        QTest::newRow("minus refused before digits") << "ru_RU" << real << false << "-5" << "5" << QVariant(5.0);
        // The minus stays as the start of a number, but there is no value to store yet.
        QTest::newRow("lone minus allowed") << "ru_RU" << real << true << "-" << "-" << none;
        QTest::newRow("negative in progress") << "ru_RU" << real << true << "-2," << "-2," << QVariant(-2.0);
        // Multiplying by 1.0 widens the float to double, the same value as double(-11.8f).
        QTest::newRow("negative") << "ru_RU" << real << true << "-11,8" << "-11,8" << QVariant(-11.8f * 1.0);
        // 0.1f widened differs from the double 0.1 by about 1.5e-9, more than QCOMPARE tolerates,
        // so this row fails if the rule stores an unrounded double.
        QTest::newRow("real stores the float") << "en_US" << real << false << "0.1" << "0.1" << QVariant(double(0.1f));
        // A half goes to the even neighbour: 2,5 is stored as 2, and 3,5 in the next row as 4.
        QTest::newRow("byte halves to even down") << "ru_RU" << u8 << false << "2,5" << "2,5" << QVariant(2.0);
        QTest::newRow("byte halves to even up") << "ru_RU" << u8 << false << "3,5" << "3,5" << QVariant(4.0);
        // "2" and "25" are stored on the way; 256 is past the byte's 255, so 25 remains while the
        // box still shows 256.
        QTest::newRow("byte above range kept as text") << "ru_RU" << u8 << false << "256" << "256" << QVariant(25.0);
        QTest::newRow("int16 rounds") << "en_US" << i16 << false << "1234.6" << "1234.6" << QVariant(1235.0);
        // 40000 is past 32767, so the value of the prefix "4000" remains.
        QTest::newRow("int16 above range") << "en_US" << i16 << false << "40000" << "40000" << QVariant(4000.0);
        // The lowest value of the type is still in range.
        QTest::newRow("int16 negative") << "en_US" << i16 << true << "-32768" << "-32768" << QVariant(-32768.0);
        // clang-format on
    }
    void typing() {
        QFETCH(QString, locale);
        QFETCH(int, kind);
        QFETCH(bool, minus);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QVariant, stored);
        QLocale::setDefault(QLocale(locale));
        Probe p(NumKind(kind), minus);
        test::typeInto(p.box, typed);
        QCOMPARE(p.box->text(), shown);
        if (stored.isValid()) {
            // Checked first, since reading an empty optional is undefined; a failure returns from
            // the test here.
            QVERIFY(p.stored.has_value());
            QCOMPARE(*p.stored, stored.toDouble());
        } else {
            QVERIFY(!p.stored.has_value());
        }
        // Holds for the rows that store nothing as well: a lone minus, refused or kept, still has
        // to run the change callback.
        QVERIFY(p.changes >= 1);
    }

    // The keypad's decimal key types a point or a comma by the keyboard layout; either is the
    // locale's separator, and so are the point and comma keys of the main keyboard.
    void decimalKeys_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("shown");
        // Key and modifiers are passed as int and cast back for keyClick.
        const int keypad = int(Qt::KeypadModifier), none = int(Qt::NoModifier);
        QTest::newRow("ru keypad point") << "ru_RU" << int(Qt::Key_Period) << keypad << "2,5";
        QTest::newRow("ru keypad comma") << "ru_RU" << int(Qt::Key_Comma) << keypad << "2,5";
        QTest::newRow("ru point key") << "ru_RU" << int(Qt::Key_Period) << none << "2,5";
        QTest::newRow("ru comma key") << "ru_RU" << int(Qt::Key_Comma) << none << "2,5";
        QTest::newRow("en keypad point") << "en_US" << int(Qt::Key_Period) << keypad << "2.5";
        QTest::newRow("en keypad comma") << "en_US" << int(Qt::Key_Comma) << keypad << "2.5";
        QTest::newRow("en point key") << "en_US" << int(Qt::Key_Period) << none << "2.5";
        QTest::newRow("en comma key") << "en_US" << int(Qt::Key_Comma) << none << "2.5";
    }
    void decimalKeys() {
        QFETCH(QString, locale);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, shown);
        QLocale::setDefault(QLocale(locale));
        Probe p(NumKind::Real, false);
        QTest::keyClick(p.box, Qt::Key_2);
        QTest::keyClick(p.box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::keyClick(p.box, Qt::Key_5);
        QCOMPARE(p.box->text(), shown);
        // The expected number is the shown text read in the same locale as a float, so "2,5" under
        // ru_RU means 2.5.
        QCOMPARE(*p.stored, double(QLocale(locale).toFloat(shown)));
    }

    void pastedSeparatorIsTheLocales_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ru") << "ru_RU"
                            << "0.7"
                            << "0,7";
        QTest::newRow("ru negative") << "ru_RU"
                                     << "-12.25"
                                     << "-12,25";
        // Pasting differs from typing here. Typed, a second separator is skipped and later digits
        // still enter; pasted, the text is cut at it, so "1.2.3" leaves "1,2" and the 3 is lost.
        QTest::newRow("ru two points: the text stops before the second") << "ru_RU"
                                                                         << "1.2.3"
                                                                         << "1,2";
        QTest::newRow("en") << "en_US"
                            << "0.7"
                            << "0.7";
        QTest::newRow("en comma") << "en_US"
                                  << "0,45"
                                  << "0.45";
        QTest::newRow("en negative comma") << "en_US"
                                           << "-12,25"
                                           << "-12.25";
        QTest::newRow("en two commas: the text stops before the second") << "en_US"
                                                                         << "1,2,3"
                                                                         << "1.2";
    }
    void pastedSeparatorIsTheLocales() {
        QFETCH(QString, locale);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        QLocale::setDefault(QLocale(locale));
        // Minus is allowed for the sake of the two negative rows; the others do not depend on it.
        Probe p(NumKind::Real, true);
        QGuiApplication::clipboard()->setText(pasted);
        p.box->setFocus();
        QTest::keyClick(p.box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(p.box->text(), shown);
        QCOMPARE(*p.stored, double(QLocale(locale).toFloat(shown)));
    }

    // A box that shows a lone 0 gives it up to what is typed, however it was entered; other
    // texts keep the caret where the click put it.
    void loneZeroIsReplaced_data() {
        // `route` names how the focus gets into the box; the test picks its branch by this text,
        // and "program" is what falls through to the last one.
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("shown");
        QTest::newRow("click") << "click"
                               << "0"
                               << "-10,2";
        QTest::newRow("Tab") << "tab"
                             << "0"
                             << "-10,2";
        QTest::newRow("Shift+Tab") << "backtab"
                                   << "0"
                                   << "-10,2";
        QTest::newRow("set by the program") << "program"
                                            << "0"
                                            << "-10,2";
        QTest::newRow("double click") << "double"
                                      << "0"
                                      << "-10,2";
        // A caret at the end of "5" must stay there, so the typed text is appended. The result is
        // no number, which is why this test uses a box without the numeric rule.
        QTest::newRow("click into 5: typed after it") << "click"
                                                      << "5"
                                                      << "5-10,2";
        QTest::newRow("click into 0,5: typed after it") << "click"
                                                        << "0,5"
                                                        << "0,5-10,2";
    }
    void loneZeroIsReplaced() {
        QFETCH(QString, route);
        QFETCH(QString, before);
        QFETCH(QString, shown);
        QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
        // A box that takes any text shows where the characters go; the rule would refuse some.
        QWidget window;
        // Created before `box`, which puts it first in the tab order: Tab goes on to `box`, and
        // Shift+Tab wraps round to it, as there are just these two.
        auto* other = new QLineEdit(&window);
        auto* box = new QLineEdit(&window);
        // Moves the box clear of `other` and fixes its size, so a click at width - 4 and height 12
        // lands inside it, to the right of the short text.
        box->setGeometry(0, 40, 120, 24);
        kvr::acceptDecimalPoint(box);
        box->setText(before);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The focus starts elsewhere, so that each route really enters the box.
        other->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return other->hasFocus(); }));
        if (route == "click") {
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, 12));
        } else if (route == "double") {
            // The single click brings the focus in first; the double click then meets a box that
            // has already been entered, and the typed text must still replace the 0.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, 12));
            QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, 12));
        } else if (route == "tab") {
            QTest::keyClick(other, Qt::Key_Tab);
        } else if (route == "backtab") {
            other->setFocus();
            QTest::keyClick(other, Qt::Key_Backtab, Qt::ShiftModifier);
        } else {
            box->setFocus(Qt::OtherFocusReason);
        }
        // The keys are sent only once the box has the focus, because entering it is what this test
        // is about.
        QVERIFY(QTest::qWaitFor([&] { return box->hasFocus(); }));
        QTest::keyClicks(box, QStringLiteral("-10,2"));
        QCOMPARE(box->text(), shown);
    }

    // The limit of typing counts the separator a point became.
    void pointCountsAgainstTheLimit() {
        QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
        QWidget window;
        auto* box = new QLineEdit(&window);
        box->setMaxLength(4);
        std::optional<double> stored;
        // The rule is given empty change and leave callbacks here, so it has to work without them.
        kvr::attachNumericRule(
            box, kvr::NumericRule{NumKind::Real, false, [&](double v) { stored = v; }, {}, {}});
        // "12," and 3 fill the four places, so 4 and 5 no longer fit: the box shows "12,3" and the
        // last value is 12.3.
        QTest::keyClicks(box, QStringLiteral("12.345"));
        QCOMPARE(box->text(), QStringLiteral("12,3"));
        QCOMPARE(*stored, double(12.3f));
    }

    void programTextIsFilteredInItsOwnBox() {
        Probe p(NumKind::Real, false);
        p.window.show();
        // The focus is put in the other box, so the filtering of `box` below cannot depend on
        // which box is focused.
        p.other->setFocus();
        p.other->setText(QStringLiteral("abc"));  // not a numeric box: untouched
        // Text set by the program passes the same filter as typing, and its value is stored too.
        p.box->setText(QStringLiteral("5xy"));
        QCOMPARE(p.box->text(), QStringLiteral("5"));
        QCOMPARE(p.other->text(), QStringLiteral("abc"));
        QCOMPARE(*p.stored, 5.0);
    }

    void sameTextRunsNothing() {
        Probe p(NumKind::Real, false);
        kvr::setBoxText(p.box, QStringLiteral("7"));
        QCOMPARE(p.changes, 1);
        // Neither way of setting the text already shown may count as a change, so the counter
        // stays at 1.
        kvr::setBoxText(p.box, QStringLiteral("7"));
        p.box->setText(QStringLiteral("7"));
        QCOMPARE(p.changes, 1);
    }

    void emptyingKeepsTheValueAndLeavingRuns() {
        Probe p(NumKind::Real, false);
        test::typeInto(p.box, QStringLiteral("9"));
        // An empty box has no number, so the rule stores nothing and the 9 from before remains.
        test::typeInto(p.box, QString());
        QCOMPARE(p.box->text(), QString());
        QCOMPARE(*p.stored, 9.0);
        QCOMPARE(p.leaves, 0);
        test::leave(p.box);
        QCOMPARE(p.leaves, 1);
    }

    void windowLosingActivationIsNoLeaving() {
        // A form hidden or destroyed with the focus in a box must not run the box's leave rule
        // (a destroyed form's rule would reach into a form that no longer exists).
        Probe p(NumKind::Real, false);
        p.window.show();
        QApplication::setActiveWindow(&p.window);
        p.box->setFocus(Qt::OtherFocusReason);
        QVERIFY(QTest::qWaitFor([&] { return p.box->hasFocus(); }));
        // The event differs from the one test::leave() sends by its reason alone, and that reason
        // has to keep the leave rule from running. It does not move the focus, so `box` still has
        // it for the real move below.
        QFocusEvent deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(p.box, &deactivated);
        QCOMPARE(p.leaves, 0);
        p.other->setFocus(Qt::TabFocusReason);
        QCOMPARE(p.leaves, 1);
    }

    // The binding of a box to a model field by its row: range, zero, cap, quiet, leaving.
    void binding_data() {
        // `rule` names a set of options that binding() switches on by comparing this text.
        // `changes` counts during typing only, as it is compared before the box is left.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");  // the field after typing
        QTest::addColumn<int>("changes");
        QTest::addColumn<double>("left");    // the field after leaving
        QTest::addColumn<QString>("shown");  // the box after leaving
        // clang-format off
        QTest::newRow("plain") << "plain" << "5,5" << 5.5 << 3 << 5.5 << "5,5";
        // Two keys, two changes. Leaving writes the field's value back, and the unfinished "5,"
        // becomes "5".
        QTest::newRow("in progress rewritten on leaving") << "plain" << "5," << 5.0 << 2 << 5.0 << "5";
        // 1 is inside 0 to 10 and stored; 12 is not, so it neither stores nor counts as a change.
        // Leaving then shows the field's 1 in place of 12.
        QTest::newRow("range: beyond stores nothing") << "range" << "12" << 1.0 << 1 << 1.0 << "1";
        QTest::newRow("range: inside") << "range" << "9,5" << 9.5 << 3 << 9.5 << "9,5";
        // Here the value beyond the range is stored as 0, which counts as a second change.
        QTest::newRow("range zero: beyond becomes 0") << "zero" << "12" << 0.0 << 2 << 0.0 << "0";
        // The cap does not act while typing: the field holds 45 until the box is left, then 30.
        QTest::newRow("cap on leaving") << "cap" << "45" << 45.0 << 2 << 30.0 << "30";
        // The letter is still removed, but the field keeps its starting -1, no change is reported,
        // and leaving does not write -1 over the 7.
        QTest::newRow("quiet: typing filtered only") << "quiet" << "7a" << -1.0 << 0 << -1.0 << "7";
        // Without a leave rule the unfinished text stays as typed.
        QTest::newRow("no leave rule") << "none" << "5," << 5.0 << 2 << 5.0 << "5,";
        // clang-format on
    }
    void binding() {
        QFETCH(QString, rule);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(int, changes);
        QFETCH(double, left);
        QFETCH(QString, shown);
        QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
        QWidget window;
        auto* box = new QLineEdit(&window);
        // Starts at a value that none of the rows types, so a field that was not touched can be
        // recognised.
        float value = -1;
        std::uint8_t whole = 0;
        int changed = 0;
        kvr::BoxBinding b;
        b.rule.leave = kvr::Leave::ShowSelf;
        // The comma joins both assignments into one statement, so the `if` governs min and max
        // together.
        if (rule == "range" || rule == "zero") b.rule.min = 0, b.rule.max = 10;
        b.rule.outOfRangeZero = rule == "zero";
        if (rule == "cap") b.rule.capOnLeave = 30;
        if (rule == "none") b.rule.leave = kvr::Leave::None;
        // The binding asks for its field through this function. The "cap" row gets the byte and
        // the others the float, so a whole-number field is covered as well.
        b.field = [&]() -> kvr::FieldPtr {
            if (rule == "cap") return &whole;
            return &value;
        };
        b.changed = [&] { ++changed; };
        b.quiet = [&] { return rule == "quiet"; };
        kvr::bindBox(box, b);
        window.show();
        box->setFocus();
        QTest::keyClicks(box, typed);
        // Has to choose the same variable as b.field, or the comparisons would read a field that
        // the box does not write.
        const auto field = [&] { return rule == "cap" ? double(whole) : double(value); };
        QCOMPARE(field(), stored);
        QCOMPARE(changed, changes);
        // Sends a focus-out with the Tab reason, which counts as leaving; losing the window's
        // activation would not.
        test::leave(box);
        QCOMPARE(field(), left);
        QCOMPARE(box->text(), shown);
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestNumericBox)
#include "test_numeric_box.moc"
