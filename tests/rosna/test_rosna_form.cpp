// The Rosna form driven headless: the box rules, the layer list, the calculation buttons and
// opening and saving its block.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cmath>

#include "TestSupport.h"
#include "app/AppSetup.h"
#include "base/AppInfo.h"
#include "format/FixedText.h"
#include "page/Footer.h"
#include "page/TextSurface.h"
#include "project/Project.h"
#include "rosna/RosnaBlock.h"
#include "rosna/frmRosna.h"
#include "ui/Forms.h"

using namespace kvr;
using namespace kvr::rosna;

namespace {

// Makes a stored text as the block holds it: 25 bytes, padded by toFixedText. The copy has no
// length check of its own, so RosnaText must be at least as long as what toFixedText returns.
RosnaText fixed(const QString& s) {
    const QByteArray b = kvr::toFixedText(s, 25);
    RosnaText t{};
    std::copy(b.begin(), b.end(), t.begin());
    return t;
}

// What a field of the model holds, by the name of its box (the layer boxes: the shown layer).
double stored(frmRosna& f, const QString& box, int layer) {
    // A box name is its field plus an optional index after the underscore: "Text12_7" reads
    // MonthTemp[7], while "Text15" has no index and i stays 0. The arrays are read with the box's
    // own number, without subtracting one.
    const RosnaModel& m = f.model();
    const QStringList parts = box.split('_');
    const auto i = std::size_t(parts.size() > 1 ? parts[1].toInt() : 0);
    const auto k = std::size_t(layer);
    const QString b = parts[0];
    if (b == "Text12") return m.MonthTemp[i];
    if (b == "Text14") return m.MonthVapourPressure[i];
    if (b == "Text1") return m.IndoorTemp[i];
    if (b == "Text2") return m.IndoorHumidity[i];
    if (b == "Text15") return m.InsulationDensity;
    if (b == "Text13") return m.MoistureGainLimit;
    if (b == "Text10") return m.UniformityR;
    if (b == "Text7") return m.Thickness[k];
    if (b == "Text5") return m.Conductivity[k];
    if (b == "Text8") return m.VapourPermeability[k];
    // An unknown name gives NAN, which matches none of the expected numbers, so a mistyped name in
    // a data table fails its row instead of passing by chance.
    return NAN;
}

// A wall that calculates: two layers and a climate with frost.
const char* const kWall[][2] = {
    {"Text10", "0,9"},     {"Text1_1", "20"},  {"Text2_1", "55"},   {"Text1_2", "22"},
    {"Text2_2", "60"},     {"Text15", "125"},  {"Text13", "3"},     {"Text12_1", "-19"},
    {"Text12_2", "-17,2"}, {"Text12_7", "19"}, {"Text14_1", "1,6"}, {"Text14_7", "15,3"},
};

}  // namespace

// Each private slot that is not a fixture or a _data function runs as a test. Qt Test calls init
// before and cleanup after every test and every data row, so no row sees what an earlier one
// typed. The helpers above the slots find widgets by object name, which makes those names part of
// what the tests depend on.
class TestRosnaForm : public QObject {
    Q_OBJECT

    frmRosna* form = nullptr;

    // Returns null when no line edit has this name. type checks for that; the direct uses in the
    // tests rely on the name being right.
    QLineEdit* box(const char* name) {
        return form->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    QPushButton* button(const char* name) {
        return form->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QComboBox* list() { return form->findChild<QComboBox*>(QStringLiteral("Combo2")); }

    // Types and then leaves the box, so the text has been both stored and rewritten when this
    // returns. A failed QVERIFY2 returns from this helper alone: the test is marked failed, but
    // its caller goes on running.
    void type(const char* name, const QString& text) {
        QLineEdit* b = box(name);
        QVERIFY2(b, name);
        test::typeInto(b, text);
        test::leave(b);
    }
    // Layers count from 1 and list rows from 0, hence layer - 1. The layer boxes show one layer at
    // a time, so the layer has to be chosen before anything is typed, and it must already be in
    // the list.
    void typeLayer(int layer, const QString& name, const QString& d, const QString& lambda,
                   const QString& mu) {
        test::choose(list(), layer - 1);
        type("Text6", name);
        type("Text7", d);
        type("Text5", lambda);
        type("Text8", mu);
    }
    // Expects a fresh form with one layer: Command2 adds the second, which has to exist before
    // typeLayer chooses it. Months that kWall leaves out stay at 0. Layer 2 is the one shown at
    // the end, so a later edit of a layer box goes to layer 2 unless another is chosen.
    void typeWall() {
        for (const auto& row : kWall) type(row[0], QString::fromUtf8(row[1]));
        button("Command2")->click();
        typeLayer(1, "Кирпич", "0,12", "0,81", "0,11");
        typeLayer(2, "Минвата", "0,1", "0,045", "0,3");
    }

  private slots:
    void initTestCase() {
        kvr::setupApplication(*qApp);
        // The expected texts are written with a decimal comma, so the locale is fixed here and not
        // taken from the machine that runs the tests.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }
    // The cast is valid because the factory registered just before it creates a frmRosna for this
    // module. The form comes from Forms, as in the program, so the project calls in the tests
    // reach this same object.
    void init() {
        kvr::Forms::setModuleFactory(kvr::rosna::RosnaModule, [] { return new frmRosna; });
        form = static_cast<frmRosna*>(kvr::Forms::module(kvr::rosna::RosnaModule));
        QVERIFY(form);
    }
    // Forms destroys the form, so the pointer is just cleared and never deleted here. For
    // closeKeepsEverything this call is also part of the test, because the form is then destroyed
    // while shown.
    void cleanup() {
        kvr::Forms::destroyAll();
        form = nullptr;
    }

    void startUp() {
        QCOMPARE(form->windowTitle(),
                 QStringLiteral("Расчёт влажностного режима ограждения (Rosna)"));
        // At 15 twips to the pixel, 9345 / 15 = 623 and 4530 / 15 = 302.
        QCOMPARE(form->size(), QSize(623, 302));  // 9345 × 4530 twips
        const QList<QLineEdit*> boxes = form->findChildren<QLineEdit*>();
        // 24 monthly boxes (12 temperatures, 12 vapour pressures), 4 indoor ones, 3 single numbers
        // (Text15, Text13, Text10), 3 numbers of the shown layer and 2 texts (Text11, Text6): 36
        // in all. A new line edit on the form changes this sum.
        QCOMPARE(boxes.size(), 24 + 4 + 3 + 3 + 2);
        for (QLineEdit* b : boxes) {
            if (b->objectName() == "Text11")
                QCOMPARE(b->text(), QStringLiteral("Москва"));
            else if (b->objectName() == "Text6")
                QCOMPARE(b->text(), QString());
            else
                QVERIFY2(b->text() == "0", qPrintable(b->objectName()));
        }
        QCOMPARE(list()->count(), 1);
        QCOMPARE(list()->currentText(), QStringLiteral("1"));
        QVERIFY(!button("Command5")->isEnabled());
        QVERIFY(button("Command1")->isDefault());
        QVERIFY(button("Command1")->font().bold());
        QCOMPARE(button("Command1")->font().pointSize(), 12);
        QCOMPARE(box("Text13")->toolTip(), QStringLiteral("0...30%"));
        QCOMPARE(box("Text2_2")->toolTip(), QStringLiteral("1...100"));
        QCOMPARE(box("Text12_1")->accessibleName(), QStringLiteral("Температура, оС, ЯНВ"));
        QCOMPARE(box("Text1_2")->accessibleName(), QStringLiteral("Температура ТП, гр"));
        QCOMPARE(form->findChild<QGroupBox*>("Frame4")->title(),
                 QStringLiteral("Среднемесячные характеристики наружного  воздуха"));
        QCOMPARE(form->findChild<QLabel*>("Label1_12")->text(), QStringLiteral("ДЕК"));
        // Comparing the saved blocks checks every stored field at once: filling the boxes at start
        // must not have altered the model.
        QCOMPARE(saveRosnaBlock(form->model()), saveRosnaBlock(RosnaModel{}));
    }

    // Rows for text that is typed but not yet left. The box filters characters as they come and
    // the model follows at once, while rounding does not touch the shown text until the box is
    // left. Fractions are expected as double(0.38f) because the model keeps floats: widened, 0.38f
    // differs from 0.38 by more than QCOMPARE tolerates.
    void typing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("value");  // what the model holds afterwards
        QTest::newRow("letters removed") << "Text12_1"
                                         << "1a2"
                                         << "12" << 12.0;
        // A minus must be allowed to stand alone here, or no negative temperature could be typed.
        // Until a digit follows, the model holds 0.
        QTest::newRow("monthly temperature keeps a lone minus") << "Text12_3"
                                                                << "-"
                                                                << "-" << 0.0;
        QTest::newRow("negative monthly temperature") << "Text12_3"
                                                      << "-11,8"
                                                      << "-11,8" << double(-11.8f);
        QTest::newRow("indoor temperature refuses a lone minus") << "Text1_1"
                                                                 << "-"
                                                                 << "" << 0.0;
        // The minus is refused by itself and the digit after it is still taken, so -5 turns into 5
        // and is not rejected as a whole.
        QTest::newRow("indoor temperature drops the minus") << "Text1_1"
                                                            << "-5"
                                                            << "5" << 5.0;
        QTest::newRow("vapour pressure refuses a lone minus") << "Text14_2"
                                                              << "-"
                                                              << "" << 0.0;
        QTest::newRow("a point is the separator") << "Text2_1"
                                                  << "5.5"
                                                  << "5,5" << 5.5;
        QTest::newRow("at most 5 characters") << "Text12_4"
                                              << "123456"
                                              << "12345" << 12345.0;
        // 12,5 lies midway between 12 and 13 and goes to the even 12. The box still reads 12,5, so
        // text and model differ until it is left.
        QTest::newRow("density is whole, halves to even") << "Text15"
                                                          << "12,5"
                                                          << "12,5" << 12.0;
        QTest::newRow("density refuses a lone minus") << "Text15"
                                                      << "-40"
                                                      << "40" << 40.0;
        // The same halves-to-even rule goes upwards here: 3,5 lies between 3 and 4, and 4 is the
        // even one.
        QTest::newRow("dw limit 3,5 stores 4") << "Text13"
                                               << "3,5"
                                               << "3,5" << 4.0;
        QTest::newRow("layer thickness") << "Text7"
                                         << "0,38"
                                         << "0,38" << double(0.38f);
        // The x is dropped and 0,001234 already fills the 8 characters, so the 5 after it finds no
        // room.
        QTest::newRow("permeability has 8 characters") << "Text8"
                                                       << "0,001234x5"
                                                       << "0,001234" << double(0.001234f);
    }
    void typing() {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, value);
        QLineEdit* b = box(qPrintable(name));
        // The box is deliberately not left: leaving would rewrite the text from the model and hide
        // what the typing rules alone do.
        test::typeInto(b, typed);
        QCOMPARE(b->text(), shown);
        // A fresh form has one layer, so layer 1 is the shown one for the layer boxes; the other
        // names ignore this argument.
        QCOMPARE(stored(*form, name, 1), value);
    }

    // Each row visits the box twice. The first visit stores a known value, the second ends in a
    // text that is empty, unfinished, out of range or not in the form the box writes. Leaving then
    // shows the model's value again, whatever was typed.
    void leaving_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QString>("shown");  // after leaving
        QTest::addColumn<double>("value");
        QTest::newRow("emptied month comes back") << "Text12_5"
                                                  << "7"
                                                  << ""
                                                  << "7" << 7.0;
        QTest::newRow("emptied r comes back") << "Text10"
                                              << "0,9"
                                              << ""
                                              << "0,9" << double(0.9f);
        QTest::newRow("lone minus comes back") << "Text12_2"
                                               << "3"
                                               << "-"
                                               << "3" << 3.0;
        // 45 can be typed, but leaving the box brings it down to the limit of 30, in the model as
        // well as on screen. Opening a block applies no such limit, as openAndSave checks.
        QTest::newRow("dw 45 becomes 30") << "Text13"
                                          << "1"
                                          << "45"
                                          << "30" << 30.0;
        QTest::newRow("dw 3,5 shows 4") << "Text13"
                                        << "1"
                                        << "3,5"
                                        << "4" << 4.0;
        // The result must be 30 and not the 12 stored by the first visit.
        QTest::newRow("dw above a byte keeps the last byte") << "Text13"
                                                             << "12"
                                                             << "300"
                                                             << "30" << 30.0;
        QTest::newRow("trailing zero rewritten") << "Text1_2"
                                                 << "1"
                                                 << "22,50"
                                                 << "22,5" << 22.5;
        QTest::newRow("emptied thickness comes back") << "Text7"
                                                      << "0,12"
                                                      << ""
                                                      << "0,12" << double(0.12f);
        // "0," counts as a number, unlike an empty box or a lone minus: the 1 from the first visit
        // is replaced by 0, and the loose comma goes when the box is left.
        QTest::newRow("unfinished decimal rewritten") << "Text5"
                                                      << "1"
                                                      << "0,"
                                                      << "0" << 0.0;
    }
    void leaving() {
        QFETCH(QString, name);
        QFETCH(QString, first);
        QFETCH(QString, then);
        QFETCH(QString, shown);
        QFETCH(double, value);
        QLineEdit* b = box(qPrintable(name));
        test::typeInto(b, first);
        // Leaving after the first text settles its value in box and model, so the second visit
        // starts from a known state.
        test::leave(b);
        test::typeInto(b, then);
        test::leave(b);
        QCOMPARE(b->text(), shown);
        QCOMPARE(stored(*form, name, 1), value);
    }

    // Switching to another program or opening the box's context menu is no leaving.
    void focusLostWithoutLeaving() {
        QLineEdit* b = box("Text12_5");
        test::typeInto(b, "7");
        // The box is now empty while the model still holds 7, which is the state that tells the
        // two kinds of focus loss apart.
        test::typeInto(b, QString());
        // The events are sent straight to the box, so no window has to be shown or activated. The
        // box must stay empty after both; only the real leaving below brings the 7 back, so a user
        // who switches away in mid-edit finds the box as it was.
        for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
            QFocusEvent out(QEvent::FocusOut, reason);
            QApplication::sendEvent(b, &out);
            QCOMPARE(b->text(), QString());
        }
        test::leave(b);
        QCOMPARE(b->text(), QStringLiteral("7"));
    }

    // Leaving a climate box rewrites every climate box from the model.
    void leavingRewritesTheOthers() {
        box("Text12_6")->setText(QString());  // an emptied box that was not left
        QCOMPARE(box("Text12_6")->text(), QString());
        // Any climate box would do: the edit is in Text12_1, and Text12_6 must get its 0 back
        // without having been left itself.
        type("Text12_1", "4");
        QCOMPARE(box("Text12_6")->text(), QStringLiteral("0"));
    }

    void layers() {
        QPushButton* add = button("Command2");
        QPushButton* remove = button("Command3");
        remove->click();  // the last layer stays
        QCOMPARE(list()->count(), 1);
        // Starting from one layer, five clicks reach 6 and the last two must do nothing. The
        // model's layer arrays have 7 places with index 0 unused, so 6 is the highest layer they
        // can hold.
        for (int i = 0; i < 7; ++i) add->click();
        QCOMPARE(list()->count(), 6);
        QCOMPARE(list()->currentText(), QStringLiteral("6"));
        QCOMPARE(int(form->model().LayerCount), 6);
        // Five clicks bring 6 layers down to 1 and the last two are ignored, so the list can never
        // become empty.
        for (int i = 0; i < 7; ++i) remove->click();
        QCOMPARE(list()->count(), 1);
        QCOMPARE(int(form->model().LayerCount), 1);
    }

    // Removing a layer lowers the count and shows the new last layer, but leaves the removed
    // layer's values in the model. Adding one again brings them back instead of starting from
    // zeros.
    void removedLayerComesBack() {
        button("Command2")->click();
        button("Command2")->click();
        typeLayer(2, "Минвата", "0,1", "0,045", "0,3");
        typeLayer(3, "Кирпич", "0,38", "0,87", "0,11");
        button("Command3")->click();
        QCOMPARE(list()->currentText(), QStringLiteral("2"));
        QCOMPARE(box("Text7")->text(), QStringLiteral("0,1"));
        QCOMPARE(box("Text6")->text(), QStringLiteral("Минвата"));
        QCOMPARE(int(form->model().LayerCount), 2);
        // Removed layers travel in the file.
        const QByteArray block = test::savedBlock(kvr::rosna::RosnaModule);
        // The city takes bytes 0 to 24 and the layer count byte 25, so the names start at 26, with
        // a slot for the unused index 0. The name of layer 3 is then at 26 + 3 * 25 = 101,
        // although the count is 2.
        QCOMPARE(block.mid(26 + 3 * 25, 25), kvr::toFixedText(QStringLiteral("Кирпич"), 25));
        button("Command2")->click();
        QCOMPARE(list()->currentText(), QStringLiteral("3"));
        QCOMPARE(box("Text7")->text(), QStringLiteral("0,38"));
        QCOMPARE(box("Text5")->text(), QStringLiteral("0,87"));
        QCOMPARE(box("Text8")->text(), QStringLiteral("0,11"));
        // Trimmed, so that padding left in a restored name does not matter.
        QCOMPARE(box("Text6")->text().trimmed(), QStringLiteral("Кирпич"));
    }

    // Follows the results flag and the Command5 button together: off before the calculation, on
    // after it, kept through edits of names, cleared by an edit of a number and set again by a new
    // calculation.
    void calculationAndResultsButton() {
        test::MessageLog log;
        typeWall();
        QPushButton* results = button("Command5");
        QVERIFY(!results->isEnabled());
        button("Command1")->click();
        QCOMPARE(log.texts(), QStringList());
        QVERIFY(results->isEnabled());
        QCOMPARE(int(quint8(kvr::Forms::project().resultsValid(kvr::rosna::RosnaModule))), 1);
        QVERIFY(form->results());
        // Layer 2 is the mineral wool, with a conductivity of 0,045 against 0,81 for the brick.
        QCOMPARE(int(form->results()->InsulationLayer), 2);

        // Names do not enter the calculation.
        type("Text6", "Минеральная вата");
        type("Text11", "Омск");
        QVERIFY(results->isEnabled());
        QCOMPARE(int(quint8(kvr::Forms::project().resultsValid(kvr::rosna::RosnaModule))), 1);

        // A change of a tenth of a degree is enough to drop the results.
        type("Text12_2", "-17,3");
        QVERIFY(!results->isEnabled());
        QCOMPARE(int(quint8(kvr::Forms::project().resultsValid(kvr::rosna::RosnaModule))), 0);

        // Enter presses the default button.
        form->show();
        // The key goes to the box and not to the button. The -17,3 is already in the model, so
        // this calculation uses it and makes the results valid again.
        QTest::keyClick(box("Text12_2"), Qt::Key_Return);
        QVERIFY(results->isEnabled());
        QCOMPARE(int(quint8(kvr::Forms::project().resultsValid(kvr::rosna::RosnaModule))), 1);

        // -1 stands both for an opener that was never called and for one called without a module,
        // so either case fails the comparison.
        int shown = -1;
        kvr::Forms::setViewerOpener(
            [&shown](std::optional<kvr::Module> m) { shown = m ? int(*m) : -1; });
        results->click();
        QCOMPARE(shown, int(kvr::rosna::RosnaModule));
        // The opener refers to the local variable shown, so it has to be removed before this test
        // returns.
        kvr::Forms::setViewerOpener({});
    }

    // On an untouched form the uniformity factor is 0, outside >0...1. Exactly one message is
    // expected although the other inputs are zeros too, because the calculation stops at the first
    // refusal.
    void refusalKeepsFlagAtZero() {
        test::MessageLog log;
        button("Command1")->click();
        QCOMPARE(log.calls().size(), std::size_t(1));
        QCOMPARE(
            log.last(),
            QStringLiteral(
                "Ошибка в коэффициенте теплотехнической однородности >0...1. Расчёт остановлен."));
        QCOMPARE(log.calls()[0].icon, kvr::MsgIcon::Warning);
        QVERIFY(!button("Command5")->isEnabled());
        QCOMPARE(int(quint8(kvr::Forms::project().resultsValid(kvr::rosna::RosnaModule))), 0);
    }

    // After a wall that calculated, one whose outer layer insulates best is refused each time.
    void refusedEveryTime() {
        test::MessageLog log;
        typeWall();
        button("Command1")->click();
        QVERIFY(button("Command5")->isEnabled());
        // 0,04 is lower than the 0,045 of layer 2, so the outer layer now conducts least.
        // Thickness plays no part in that: thickness over conductivity is 0,05 / 0,04 = 1,25 here
        // and 0,1 / 0,045 = 2,22 for layer 2.
        typeLayer(1, "Пенопласт", "0,05", "0,04", "0,05");
        // The second round shows that a refusal leaves nothing behind, neither the earlier good
        // results nor the flag, that would let the same input through.
        for (int i = 0; i < 2; ++i) {
            button("Command1")->click();
            QCOMPARE(log.last(), QStringLiteral("Не найден слой утеплителя. Расчёт остановлен!"));
            QVERIFY(!button("Command5")->isEnabled());
            QCOMPARE(int(quint8(kvr::Forms::project().resultsValid(kvr::rosna::RosnaModule))), 0);
        }
        // Two refusals and no more: the successful calculation before them reported nothing.
        QCOMPARE(log.calls().size(), std::size_t(2));
    }

    void arithmeticFailureIsAWarning() {
        test::MessageLog log;
        typeWall();
        // The box accepts an exponent, so four characters are enough for a value that a float can
        // hold but the calculation cannot work with.
        type("Text12_7", "1E30");
        QCOMPARE(form->model().MonthTemp[7], 1e30f);
        button("Command1")->click();
        QCOMPARE(log.last(), QString::fromUtf8(kvr::ArithmeticFailureText));
        QCOMPARE(log.calls().back().icon, kvr::MsgIcon::Warning);
        QVERIFY(!button("Command5")->isEnabled());
        QCOMPARE(int(quint8(kvr::Forms::project().resultsValid(kvr::rosna::RosnaModule))), 0);
    }

    // Values from a block are shown and kept as read, even where typing would refuse them: -11,85
    // has six characters, -300 a minus and 45 is above the limit. The round trip must give back
    // the same bytes.
    void openAndSave() {
        RosnaModel m;
        m.City = fixed(QStringLiteral("Новосибирск"));
        // Three layers are in use while place 4 is filled as well, so the comparison of blocks
        // also covers a layer beyond the count.
        m.LayerCount = 3;
        m.LayerName[1] = fixed(QStringLiteral("Кирпич"));
        m.LayerName[4] = fixed(QStringLiteral("Штукатурка"));  // a removed layer
        m.Thickness = {0, 0.12f, 0.1f, 0.38f, 0.02f, 0, 0};
        m.Conductivity = {0, 0.81f, 0.045f, 0.87f, 0.93f, 0, 0};
        m.VapourPermeability = {0, 0.11f, 0.3f, 0.11f, 0.09f, 0, 0};
        m.MonthTemp[1] = -11.85f;  // longer than the box lets one type: shown whole
        m.MonthVapourPressure[12] = 1.9f;
        m.IndoorTemp = {0, 20, 22};
        m.IndoorHumidity = {0, 55, 60};
        m.InsulationDensity = -300;
        m.MoistureGainLimit = 45;  // above 30 only when typed and left
        m.UniformityR = 0.87f;
        const QByteArray block = saveRosnaBlock(m);
        test::openBlock(*form, kvr::rosna::RosnaModule, block);
        // The stored texts without their padding; saved padded again.
        QCOMPARE(box("Text11")->text(), QStringLiteral("Новосибирск"));
        QCOMPARE(list()->count(), 3);
        QCOMPARE(list()->currentText(), QStringLiteral("1"));
        QCOMPARE(box("Text6")->text(), QStringLiteral("Кирпич"));
        QCOMPARE(box("Text7")->text(), QStringLiteral("0,12"));
        QCOMPARE(box("Text12_1")->text(), QStringLiteral("-11,85"));
        QCOMPARE(box("Text14_12")->text(), QStringLiteral("1,9"));
        QCOMPARE(box("Text15")->text(), QStringLiteral("-300"));
        QCOMPARE(box("Text13")->text(), QStringLiteral("45"));
        QCOMPARE(box("Text10")->text(), QStringLiteral("0,87"));
        // Compared byte by byte: writing the boxes on opening must not count as typing, or 45
        // would come back as 30 and the names might lose their padding.
        QCOMPARE(test::savedBlock(kvr::rosna::RosnaModule), block);
        // Row 2 is layer 3. Choosing a layer refills the layer boxes, and the block saved
        // afterwards must still be the same.
        test::choose(list(), 2);
        QCOMPARE(box("Text7")->text(), QStringLiteral("0,38"));
        QCOMPARE(test::savedBlock(kvr::rosna::RosnaModule), block);
    }

    void openingInvalidates() {
        test::MessageLog log;
        typeWall();
        button("Command1")->click();
        QVERIFY(button("Command5")->isEnabled());
        // Showing another layer rewrites the layer boxes: an edit, as the boxes' rule has it.
        test::choose(list(), 0);  // the layer an opened project shows
        QVERIFY(!button("Command5")->isEnabled());
        button("Command1")->click();
        const QByteArray same = test::savedBlock(kvr::rosna::RosnaModule);

        // Every box already shows the values read: the results stay.
        test::openBlock(*form, kvr::rosna::RosnaModule, same);
        QVERIFY(button("Command5")->isEnabled());
        QCOMPARE(int(quint8(kvr::Forms::project().resultsValid(kvr::rosna::RosnaModule))), 1);

        // Only a layer behind the list differs: no box changes, but the results are not of it.
        auto m = openRosnaBlock(same);
        // Layer 1 is shown, so the change of layer 2 from 0,1 to 0,15 appears in no box. The form
        // has to compare the model itself to notice it.
        m->Thickness[2] = 0.15f;
        test::openBlock(*form, kvr::rosna::RosnaModule, saveRosnaBlock(*m));
        QVERIFY(!button("Command5")->isEnabled());
        QCOMPARE(int(quint8(kvr::Forms::project().resultsValid(kvr::rosna::RosnaModule))), 0);

        // Calculated again so that the flag is up before the next opening; otherwise the 0 checked
        // below would just be left over from the previous step. This time a visible box changes,
        // Text12_5 from 0 to 8.
        button("Command1")->click();
        m->MonthTemp[5] = 8;
        test::openBlock(*form, kvr::rosna::RosnaModule, saveRosnaBlock(*m));
        QCOMPARE(int(quint8(kvr::Forms::project().resultsValid(kvr::rosna::RosnaModule))), 0);
        QCOMPARE(box("Text12_5")->text(), QStringLiteral("8"));
    }

    void openLayerCountZeroAndNotNumbers() {
        RosnaModel m;
        m.LayerCount = 2;
        m.MonthTemp[3] = std::numeric_limits<float>::quiet_NaN();
        QByteArray block = saveRosnaBlock(m);
        // Byte 25, right after the 25 bytes of the city, is the layer count. It is zeroed in the
        // block because the test is about reading; the form must raise it to 1, since the list
        // needs a layer to show.
        block[25] = 0;
        test::openBlock(*form, kvr::rosna::RosnaModule, block);
        QCOMPARE(list()->count(), 1);
        QCOMPARE(int(form->model().LayerCount), 1);
        // A value that is no number shows an empty box and stays as read; the calculation
        // refuses it instead of printing nan.
        QCOMPARE(box("Text12_3")->text(), QString());
        QVERIFY(std::isnan(form->model().MonthTemp[3]));
    }

    // Hidden by "Закрыть", the form keeps its input, results and flag until the program ends.
    void closeKeepsEverything() {
        test::MessageLog log;
        typeWall();
        form->show();
        box("Text12_4")->setFocus();
        button("Command1")->click();
        button("Command4")->click();
        QVERIFY(!form->isVisible());
        // Asking for the module again must return the hidden form itself and not a new one.
        QCOMPARE(static_cast<frmRosna*>(kvr::Forms::module(kvr::rosna::RosnaModule)), form);
        QCOMPARE(box("Text12_2")->text(), QStringLiteral("-17,2"));
        QCOMPARE(int(quint8(kvr::Forms::project().resultsValid(kvr::rosna::RosnaModule))), 1);
        // Destroyed while shown with the focus in a box: nothing runs on a half-destroyed form.
        form->show();
        form->activateWindow();
        // A box gets the application's focus only in an active window, so the test waits for
        // activation before setting it. cleanup then destroys the form with the focus still in the
        // box.
        QVERIFY(QTest::qWaitForWindowActive(form));
        box("Text12_4")->setFocus();
        QCOMPARE(QApplication::focusWidget(), box("Text12_4"));
    }

    // The report the viewer draws: the student of the main window, the form's input and, while
    // the flag is 1, its results.
    void reportFollowsTheFlag() {
        test::MessageLog log;
        // A fixed clock keeps the report the same on any day. Clock and student are set outside
        // the form, so destroying it does not reset them; the end of the test does.
        kvr::setReportClock([] { return QDateTime(QDate(2026, 12, 21), QTime(9, 0)); });
        // The stray spaces in the surname and first name are intended: the report must join the
        // parts with single spaces.
        kvr::Forms::setStudent(StudentData{" Петрова", "Анна ", "Ивановна", "ТГВ-31"});
        typeWall();
        type("Text11", "Омск");
        button("Command1")->click();
        TextSurface page;
        page.setLocale(QLocale(QLocale::Russian, QLocale::Russia));
        kvr::Forms::project().draw(kvr::rosna::RosnaModule, page);
        QCOMPARE(page.line(0).mid(54), QStringLiteral("Петрова Анна Ивановна"));
        QCOMPARE(page.line(1).mid(54), QStringLiteral("ТГВ-31"));
        QCOMPARE(page.line(3), QStringLiteral("Район строительства:        Омск"));
        QCOMPARE(page.line(19), QStringLiteral(" 2 .Минвата                          0,1           "
                                               "         0,045                      0,3"));
        QCOMPARE(page.line(25), QStringLiteral("Результаты расчёта"));
        // The expected text mixes Latin letters with Cyrillic lookalikes, as in "xoлoдный".
        // Retyped in plain Cyrillic it would look the same and no longer match.
        QCOMPARE(page.line(27), QStringLiteral("-в xoлoдный и пepexoдный пepиoды гoдa 1283,58"));

        // One edited number clears the flag. Drawn again without a new calculation, the report
        // must carry the notice in place of the results.
        type("Text2_2", "61");
        page.clear();
        kvr::Forms::project().draw(kvr::rosna::RosnaModule, page);
        QCOMPARE(page.line(26), QString::fromUtf8(kvr::NotCalculatedText));
        kvr::Forms::setStudent({});
        kvr::setReportClock({});
    }
};

// Supplies main with a QApplication, which qApp in initTestCase refers to. The class is declared
// in a .cpp file, so its moc output has to be included below it.
QTEST_MAIN(TestRosnaForm)
#include "test_rosna_form.moc"
