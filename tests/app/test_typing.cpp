// The three module forms as a student types into them: the decimal point under a comma and a
// point locale, the Enter key on buttons and boxes, stored texts without their padding.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>
#include <functional>

#include "TestSupport.h"
#include "app/AppSetup.h"
#include "komnar/frmKomnar.h"
#include "project/Project.h"
#include "rosna/RosnaBlock.h"
#include "rosna/frmRosna.h"
#include "ui/Forms.h"
#include "volna/VolnaBlock.h"
#include "volna/frmVolna.h"

using namespace kvr;
using namespace kvr::rosna;
using namespace kvr::volna;
using namespace kvr::komnar;

namespace {

using ValueOf = std::function<double(ModuleForm*)>;

// These helpers downcast with static_cast, which does no runtime check, so each caller has to pass
// the form fetched for the matching module. A row that pairs, say, rosnaLambda with the Volna
// module would read memory through the wrong type instead of failing.
frmRosna* asRosna(ModuleForm* f) {
    return static_cast<frmRosna*>(f);
}
frmVolna* asVolna(ModuleForm* f) {
    return static_cast<frmVolna*>(f);
}
frmKomnar* asKomnar(ModuleForm* f) {
    return static_cast<frmKomnar*>(f);
}

// The text boxes of the forms that hold names, not numbers.
const QStringList kNameBoxes[3] = {{"Text6", "Text11"}, {"Text1"}, {}};

// Builds a 25-byte field for a model. The array starts zeroed, so a shorter input leaves NULs
// behind it: 7 bytes in give 7 bytes and 18 NULs. Input beyond 25 bytes is cut. A space-padded
// field needs leftJustified(25, ' ') on the argument first.
std::array<char, 25> fixed(const QByteArray& bytes) {
    std::array<char, 25> t{};
    std::copy_n(bytes.constData(), std::min<qsizetype>(bytes.size(), 25), t.begin());
    return t;
}

}  // namespace

// Lets a std::function travel through a QTest column and come back with QFETCH. The macro
// specialises a Qt template, so it has to stand at global scope, outside the unnamed namespace,
// and ahead of the first use of the type in a column.
Q_DECLARE_METATYPE(ValueOf)

class TestTyping : public QObject {
    Q_OBJECT
  private slots:
    // Runs once, before the first test. QTEST_MAIN has already created the application object by
    // then, so qApp can be dereferenced.
    void initTestCase() { kvr::setupApplication(*qApp); }
    // Qt Test calls this before every data row, not just once per test function, so a row never
    // sees text or layers left by the row before it.
    void init() { test::freshForms(); }
    // Runs after every row, also when a failed QCOMPARE or QVERIFY returned early and skipped the
    // form->hide() at the end of a test. The opener has to be dropped here because enterKey
    // installs a lambda that refers to its own local variable, which is gone once that function
    // returns. Resetting the locale keeps a ru_RU row from leaking into the next test.
    void cleanup() {
        kvr::Forms::destroyAll();
        kvr::Forms::setViewerOpener({});
        QLocale::setDefault(QLocale::c());
    }

    // A point typed on the real forms: the locale's separator in the box, the value in the
    // model (under ru_RU "0.7" once became 7, a conductivity ten times too large).
    void decimalPoint_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("module");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<ValueOf>("value");
        QTest::addColumn<double>("expected");
        // The readers capture nothing and take the form as an argument, because the data function
        // runs before the row's form is fetched. Index 1 is the first layer: the model arrays are
        // used from 1, while the layer lists on the forms count from 0.
        const ValueOf rosnaLambda = [](ModuleForm* f) {
            return asRosna(f)->model().Conductivity[1];
        };
        const ValueOf rosnaJan = [](ModuleForm* f) { return asRosna(f)->model().MonthTemp[1]; };
        const ValueOf volnaLambda = [](ModuleForm* f) {
            return asVolna(f)->model().Conductivity[1];
        };
        const ValueOf volnaAir = [](ModuleForm* f) {
            return asVolna(f)->model().RegimeParam[1][1];
        };
        const ValueOf komnarWindow = [](ModuleForm* f) {
            return asKomnar(f)->model().WindowHeight;
        };
        const ValueOf komnarOut = [](ModuleForm* f) { return asKomnar(f)->model().OutdoorTemp; };
        for (const char* locale : {"ru_RU", "en_US"}) {
            const bool ru = QByteArray(locale) == "ru_RU";
            // Takes the string by value, since QString::replace edits in place. Under ru_RU
            // "-10.2" becomes "-10,2"; under en_US it stays as it is.
            auto shown = [ru](QString s) { return ru ? s.replace('.', ',') : s; };
            auto row = [&](const char* what) -> QTestData& {
                return QTest::addRow("%s: %s", locale, what);
            };
            // The expected value goes through float where the decimal has no exact binary form.
            // 0.7f widened to double is about 0.69999999, which differs from 0.7 by roughly 1e-8,
            // far more than QCOMPARE tolerates for doubles. Values such as -25.5 or 1.25 are exact
            // in both types and need no such step.
            row("Rosna conductivity") << locale << int(kvr::rosna::RosnaModule) << "Text5"
                                      << "0.7" << shown("0.7") << rosnaLambda << double(0.7f);
            row("Rosna January") << locale << int(kvr::rosna::RosnaModule) << "Text12_1"
                                 << "-10.2" << shown("-10.2") << rosnaJan << double(-10.2f);
            row("Volna conductivity") << locale << int(kvr::volna::VolnaModule) << "Text5"
                                      << "0.25" << shown("0.25") << volnaLambda << double(0.25f);
            row("Volna outdoor air (no filter)")
                << locale << int(kvr::volna::VolnaModule) << "Text11"
                << "-25.5" << shown("-25.5") << volnaAir << -25.5;
            row("Komnar window height") << locale << int(kvr::komnar::KomnarModule) << "Text3"
                                        << "1.25" << shown("1.25") << komnarWindow << 1.25;
            row("Komnar outdoor") << locale << int(kvr::komnar::KomnarModule) << "Text22"
                                  << "-28.5" << shown("-28.5") << komnarOut << -28.5;
        }
        // A comma is the separator under a point locale too; a second one is refused.
        QTest::newRow("en_US: comma is the separator")
            << "en_US" << int(kvr::volna::VolnaModule) << "Text5"
            << "0,25"
            << "0.25" << volnaLambda << double(0.25f);
        // Only the extra separator is dropped, not the rest of the input: of "0,5.3" the point is
        // ignored and the 3 still lands, which gives "0,53" and 0.53 in the model.
        QTest::newRow("ru_RU: second separator refused")
            << "ru_RU" << int(kvr::rosna::RosnaModule) << "Text5"
            << "0,5.3"
            << "0,53" << rosnaLambda << double(0.53f);
    }
    void decimalPoint() {
        QFETCH(QString, locale);
        QFETCH(int, module);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(ValueOf, value);
        QFETCH(double, expected);
        // Set before the form is fetched and typed into, so that the whole row runs under one
        // locale.
        QLocale::setDefault(QLocale(locale));
        ModuleForm* form = kvr::Forms::module(kvr::Module(module));
        test::activate(form);
        QLineEdit* b = test::boxOf(form, box);
        QVERIFY(b);
        b->setFocus();
        // With everything selected, the first key replaces the old text; otherwise the typed
        // number would be mixed into what the box already held.
        b->selectAll();
        QTest::keyClicks(b, typed);
        QCOMPARE(b->text(), shown);
        // Read while the focus is still in the box and with no button pressed, so this also
        // requires the model to follow the typing itself, not a later commit.
        QCOMPARE(value(form), expected);
        form->hide();
    }

    // The keypad's decimal key and a paste, on a box of each form.
    void keypadAndPaste_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("module");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("shown");
        for (const char* locale : {"ru_RU", "en_US"}) {
            // The key presses are the same in both locales; only the separator expected in the box
            // differs, giving "0,38" or "0.38".
            const QString sep = QByteArray(locale) == "ru_RU" ? "," : ".";
            QTest::addRow("%s Rosna thickness", locale)
                << locale << int(kvr::rosna::RosnaModule) << "Text7"
                << "0" + sep + "38";
            QTest::addRow("%s Volna density", locale)
                << locale << int(kvr::volna::VolnaModule) << "Text27"
                << "0" + sep + "38";
            QTest::addRow("%s Komnar width", locale)
                << locale << int(kvr::komnar::KomnarModule) << "Text1"
                << "0" + sep + "38";
        }
    }
    void keypadAndPaste() {
        QFETCH(QString, locale);
        QFETCH(int, module);
        QFETCH(QString, box);
        QFETCH(QString, shown);
        QLocale::setDefault(QLocale(locale));
        ModuleForm* form = kvr::Forms::module(kvr::Module(module));
        test::activate(form);
        QLineEdit* b = test::boxOf(form, box);
        b->setFocus();
        b->selectAll();
        QTest::keyClick(b, Qt::Key_0, Qt::KeypadModifier);
        // The keypad key arrives as a period whatever the locale, so under ru_RU the comma has to
        // come from the form's handling of the key.
        QTest::keyClick(b, Qt::Key_Period, Qt::KeypadModifier);
        QTest::keyClick(b, Qt::Key_3, Qt::KeypadModifier);
        QTest::keyClick(b, Qt::Key_8, Qt::KeypadModifier);
        QCOMPARE(b->text(), shown);
        b->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("1.5"));
        QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
        // Derives the pasted result from the same column. The search text is the whole of shown,
        // so "0,38" turns into "1,5" and "0.38" into "1.5". The copy is needed because replace
        // changes the string it is called on.
        QCOMPARE(b->text(), QString(shown).replace(QStringLiteral("0") + shown.at(1) + "38",
                                                   QStringLiteral("1") + shown.at(1) + "5"));
        form->hide();
    }

    // Every box of numbers that a student can reach after start-up takes the point.
    void everyNumericBox_data() {
        QTest::addColumn<QString>("locale");
        QTest::newRow("ru_RU") << "ru_RU";
        QTest::newRow("en_US") << "en_US";
    }
    void everyNumericBox() {
        QFETCH(QString, locale);
        QLocale::setDefault(QLocale(locale));
        const QString shown = QStringLiteral("1") + QLocale(locale).decimalPoint() + "5";
        QStringList wrong;
        int typed = 0;
        // The counter serves both as the module number and as the index into kNameBoxes, so that
        // table must keep the order of the kvr::Module values.
        for (int m = 0; m < 3; ++m) {
            ModuleForm* form = kvr::Forms::module(kvr::Module(m));
            test::activate(form);
            // Every regime frame of Volna shows once.
            auto* tabs = form->findChild<QTabBar*>(QStringLiteral("TabStrip1"));
            // A form without the tab strip gets one pass, a form with it one pass per tab. The
            // boxes are looked up and tested for visibility again after each switch, so a box that
            // shows on both tabs is typed into, and counted, twice.
            for (int side = 0; side < (tabs ? 2 : 1); ++side) {
                if (tabs) tabs->setCurrentIndex(side);
                for (QLineEdit* b : form->findChildren<QLineEdit*>()) {
                    // Name boxes are skipped because a point is ordinary text there. Disabled and
                    // hidden boxes are skipped because a student can't type into them in this
                    // state.
                    if (kNameBoxes[m].contains(b->objectName()) || !b->isEnabled() ||
                        !b->isVisible())
                        continue;
                    b->setFocus();
                    b->selectAll();
                    QTest::keyClicks(b, QStringLiteral("1.5"));
                    ++typed;
                    // Mismatches are collected instead of stopping at the first, so one run
                    // reports every box that fails, with the text it showed.
                    if (b->text() != shown) wrong << b->objectName() + " " + b->text();
                }
            }
            form->hide();
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(", ")));
        // Guards against an empty pass: if the filter above skipped everything, the list of wrong
        // boxes would be empty too and the test would prove nothing.
        QVERIFY2(typed >= 60, qPrintable(QString::number(typed)));
    }

    // Enter presses the focused button; in a box or a list, the form's "Расчёт".
    void enterKey_data() {
        QTest::addColumn<int>("module");
        QTest::addColumn<QString>("focused");
        // Holds the name of an outcome, not of a widget. enterKey works out the same words from
        // what changed on the form, so the spelling must match there.
        QTest::addColumn<QString>("pressed");
        QTest::newRow("Rosna box") << int(kvr::rosna::RosnaModule) << "Text7"
                                   << "calculated";
        QTest::newRow("Rosna add layer") << int(kvr::rosna::RosnaModule) << "Command2"
                                         << "layer added";
        QTest::newRow("Rosna close") << int(kvr::rosna::RosnaModule) << "Command4"
                                     << "closed";
        QTest::newRow("Volna box") << int(kvr::volna::VolnaModule) << "Text28"
                                   << "calculated";
        QTest::newRow("Volna tab strip") << int(kvr::volna::VolnaModule) << "TabStrip1"
                                         << "calculated";
        QTest::newRow("Volna add layer") << int(kvr::volna::VolnaModule) << "Command2"
                                         << "layer added";
        QTest::newRow("Volna close") << int(kvr::volna::VolnaModule) << "Command4"
                                     << "closed";
        QTest::newRow("Komnar list") << int(kvr::komnar::KomnarModule) << "Combo1"
                                     << "calculated";
        QTest::newRow("Komnar results") << int(kvr::komnar::KomnarModule) << "Command5"
                                        << "results shown";
        QTest::newRow("Komnar close") << int(kvr::komnar::KomnarModule) << "Command4"
                                      << "closed";
    }
    void enterKey() {
        QFETCH(int, module);
        QFETCH(QString, focused);
        QFETCH(QString, pressed);
        QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
        ModuleForm* form = kvr::Forms::module(kvr::Module(module));
        test::activate(form);
        // -1 means that no viewer was opened for a module. The opener only records the module
        // number, so no real viewer window appears during the test.
        int viewer = -1;
        kvr::Forms::setViewerOpener(
            [&](std::optional<kvr::Module> m) { viewer = m ? int(*m) : -1; });
        auto* layers = form->findChild<QComboBox*>(QStringLiteral("Combo2"));
        // Taken before Enter is pressed, as the base for recognising an added layer. For Komnar
        // the list is not touched, which is why the later check also tests the pointer.
        const int layerCount = module == int(kvr::komnar::KomnarModule) ? 0 : layers->count();
        if (focused == "Command5") {
            // Results to show: K values for a room that calculates.
            for (int i = 1; i <= 7; ++i)
                test::typeInto(test::boxOf(form, QString("Text10_%1").arg(i)), "1,2");
            // Calculates directly, not through a key, so that valid results exist before Enter is
            // tried on the results button.
            form->calculate();
            QCOMPARE(quint8(kvr::Forms::project().resultsValid(kvr::komnar::KomnarModule)),
                     quint8(1));
        }
        auto* target = form->findChild<QWidget*>(focused);
        QVERIFY(target);
        target->setFocus(Qt::TabFocusReason);
        // Focus can arrive only after events have been processed, so the test waits for it instead
        // of assuming that setFocus took effect at once.
        QVERIFY(QTest::qWaitFor([&] { return target->hasFocus(); }));
        // Created after the preparing calculation, so a message logged here belongs to the Enter
        // press alone.
        test::MessageLog log;
        QTest::keyClick(target, Qt::Key_Return);
        // The order decides when several signs apply: a hidden form counts as closed first, then
        // the viewer, then any message, then a list exactly one entry longer. A message that came
        // along with the viewer would be masked here, which is why the log is checked again below
        // for "results shown".
        const QString got = !form->isVisible()                            ? "closed"
                            : viewer == module                            ? "results shown"
                            : !log.calls().empty()                        ? "calculated"
                            : layers && layers->count() == layerCount + 1 ? "layer added"
                                                                          : "nothing";
        QCOMPARE(got, pressed);
        if (pressed == "results shown") {
            QVERIFY(log.calls().empty());  // no recalculation on the way
            QCOMPARE(quint8(kvr::Forms::project().resultsValid(kvr::komnar::KomnarModule)),
                     quint8(1));
            QVERIFY(target->hasFocus());
        }
        if (pressed == "calculated")  // the input of a fresh form is refused with a warning
            QCOMPARE(log.calls().front().icon, kvr::MsgIcon::Warning);
        // Back in a box, Enter is "Расчёт" again.
        if (form->isVisible() && pressed != "calculated") {
            // The first box is only a starting value; the loop ends on the last box that is
            // visible and enabled, one that can really take the focus.
            QLineEdit* b = form->findChildren<QLineEdit*>().front();
            for (QLineEdit* e : form->findChildren<QLineEdit*>())
                if (e->isVisible() && e->isEnabled()) b = e;
            b->setFocus(Qt::TabFocusReason);
            QVERIFY(QTest::qWaitFor([&] { return b->hasFocus(); }));
            log.clear();
            // Cleared along with the log, so that the check after the second key press shows that
            // Enter in a box does not repeat the results button pressed earlier.
            viewer = -1;
            // Uses the keypad's Enter, a different key code from the Return sent above, so both
            // keys are covered.
            QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
            QVERIFY(viewer == -1);
            QVERIFY(!log.calls().empty() || quint8(kvr::Forms::project().resultsValid(
                                                kvr::komnar::KomnarModule)) == 1);  // ran "Расчёт"
        }
        form->hide();
    }

    // Stored texts show without their padding: the caret lands after the name and a word can
    // be added; nothing typed, the block saves byte for byte as read.
    void storedTextsWithoutPadding() {
        QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
        auto* form = asRosna(kvr::Forms::module(kvr::rosna::RosnaModule));
        RosnaModel m;
        m.LayerCount = 3;
        // The three layer names and the city cover the kinds of padding: trailing spaces, leading
        // spaces that belong to the text, NULs after the text, and a field of nothing but zeros.
        m.City = fixed(
            QByteArray("\xcd\xee\xe2\xee\xf1\xe8\xe1\xe8\xf0\xf1\xea").leftJustified(25, ' '));
        m.LayerName[1] = fixed(QByteArray("  \xca\xe8\xf0\xef\xe8\xf7").leftJustified(25, ' '));
        m.LayerName[2] = fixed(QByteArray("\xcc\xe8\xed\xe2\xe0\xf2\xe0", 7));  // NUL after it
        // m.LayerName[3]: never written, 25 zero bytes
        const QByteArray block = saveRosnaBlock(m);
        test::openBlock(*form, kvr::rosna::RosnaModule, block);
        QCOMPARE(test::boxOf(form, "Text11")->text(), QStringLiteral("Новосибирск"));
        // Only the trailing padding goes: the two leading spaces stay, while the 17 spaces that
        // fill the field up to 25 are not shown.
        QCOMPARE(test::boxOf(form, "Text6")->text(), QStringLiteral("  Кирпич"));
        auto* layers = form->findChild<QComboBox*>(QStringLiteral("Combo2"));
        // Visits layers 2 and 3 and returns to 1, so each name is loaded into the box and left
        // again. Had leaving a layer written the shown text back, the NUL-padded and zero fields
        // would come out changed in the block compared next.
        for (int k : {1, 2, 0}) test::choose(layers, k);
        QCOMPARE(test::savedBlock(kvr::rosna::RosnaModule), block);

        test::activate(form);
        QLineEdit* city = test::boxOf(form, "Text11");
        city->setFocus();
        // End goes to the end of the shown text. If the padding were in the box, the caret would
        // land behind it and the added characters would not follow the name directly.
        QTest::keyClick(city, Qt::Key_End);
        QTest::keyClick(city, Qt::Key_Space);
        QTest::keyClick(city, Qt::Key_2);
        QCOMPARE(city->text(), QStringLiteral("Новосибирск 2"));
        // Only the city differs from the block that was read. The edited name is padded with
        // spaces again, 13 characters and 12 spaces, while the untouched layer names keep their
        // own bytes, NULs included.
        RosnaModel expected = m;
        expected.City = fixed(
            QByteArray("\xcd\xee\xe2\xee\xf1\xe8\xe1\xe8\xf0\xf1\xea 2").leftJustified(25, ' '));
        QCOMPARE(test::savedBlock(kvr::rosna::RosnaModule), saveRosnaBlock(expected));
        form->hide();

        auto* vf = asVolna(kvr::Forms::module(kvr::volna::VolnaModule));
        VolnaModel v;
        v.LayerCount = 2;
        v.PointCount = 100;
        v.LayerName[1] = fixed(QByteArray(" \xca\xe8\xf0\xef\xe8\xf7", 7));  // NULs after it
        const QByteArray volnaBlock = saveVolnaBlock(v);
        test::openBlock(*vf, kvr::volna::VolnaModule, volnaBlock);
        // Unlike the Rosna box, this one also hides the leading space. The stored field still has
        // it, so shown text and stored bytes differ here even before anything is typed.
        QCOMPARE(test::boxOf(vf, "Text1")->text(), QStringLiteral("Кирпич"));
        auto* volnaLayers = vf->findChild<QComboBox*>(QStringLiteral("Combo2"));
        test::choose(volnaLayers, 1);
        // The second layer's name was never set, so its box must be empty and not show the name of
        // the layer left just before.
        QCOMPARE(test::boxOf(vf, "Text1")->text(), QString());
        test::choose(volnaLayers, 0);
        vf->findChild<QPushButton*>(QStringLiteral("Command2"))->click();  // layer 3, then gone
        vf->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
        // Switching layers, adding one and removing it must leave the block as read, including the
        // leading space that the box does not show.
        QCOMPARE(test::savedBlock(kvr::volna::VolnaModule), volnaBlock);
        test::choose(volnaLayers, 0);
        // The typed text equals what the box already shows, yet it counts as an edit: the field
        // loses its leading space and its NULs and becomes 6 letters followed by 19 spaces.
        test::typeInto(test::boxOf(vf, "Text1"), QStringLiteral("Кирпич"));
        VolnaModel typed = v;
        typed.LayerName[1] = fixed(QByteArray("\xca\xe8\xf0\xef\xe8\xf7").leftJustified(25, ' '));
        QCOMPARE(test::savedBlock(kvr::volna::VolnaModule), saveVolnaBlock(typed));
    }
};

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is defined in a .cpp file, where moc's output has to be compiled together with the class.
QTEST_MAIN(TestTyping)
#include "test_typing.moc"
