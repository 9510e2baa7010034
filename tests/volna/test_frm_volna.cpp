/*
 * Drives the Volna form through its widgets, found by object name, and compares what they show
 * with the model, the saved project block, the graph and the results. A test makes a Form, types
 * values, runs calculate() or clicks Command1, then asks valid(), results() and graph(). Input and
 * results live in the project shared through Forms, so cleanup() tears the forms down after every
 * test function and the next one starts fresh. threeLayers() supplies a filled model for tests
 * that open a saved block instead of typing.
 */
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

#include "TestSupport.h"
#include "app/AppSetup.h"
#include "app/FileCommands.h"
#include "app/frmMaine.h"
#include "base/AppInfo.h"
#include "format/FixedText.h"
#include "page/Footer.h"
#include "page/TextSurface.h"
#include "project/Project.h"
#include "ui/Forms.h"
#include "ui/frmRes.h"
#include "volna/VolnaBlock.h"
#include "volna/frmVolna.h"

using namespace kvr;
using namespace kvr::volna;

namespace {

// The text runTimeFailure() expects, taken from the program's own constant so that rewording it
// there needs no change here.
const QString NotOk = QString::fromUtf8(kvr::ArithmeticFailureText);

// Wraps a form for one test. The lookups go by type and object name and give null when nothing
// matches, and the callers use the pointer at once, so a name passed here must match the one set
// in the form.
class Form {
  public:
    Form() : f(new frmVolna), owned(true) {}
    // A form the program owns (created through Forms).
    explicit Form(frmVolna* form) : f(form), owned(false) {}
    // An owned form goes when the test function returns, before cleanup() calls
    // Forms::destroyAll(). A form created by Forms is left for destroyAll(), because deleting it
    // here would take it away from its owner.
    ~Form() {
        if (owned) delete f;
    }
    // Two copies of an owning wrapper would delete the same form twice.
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    QLineEdit* box(const char* name) const {
        return f->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    QComboBox* list(const char* name) const {
        return f->findChild<QComboBox*>(QString::fromLatin1(name));
    }
    QPushButton* button(const char* name) const {
        return f->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // The regime frames are numbered from 0 to 5, as startUp() walks them.
    QGroupBox* frame5(int i) const {
        return f->findChild<QGroupBox*>(QStringLiteral("Frame5_%1").arg(i));
    }
    QTabBar* tabs() const { return f->findChild<QTabBar*>(QStringLiteral("TabStrip1")); }
    void type(const char* name, const QString& text) const { test::typeInto(box(name), text); }
    // Unlike type(), this also leaves the box, which is when a corrected text replaces the typed
    // one, as in the row where 300 turns into 30.
    void enter(const char* name, const QString& text) const {
        type(name, text);
        test::leave(box(name));
    }
    // A brick wall of 38 cm between -25 °C and 20 °C, typed as a student would.
    void typeBrickWall() const {
        // The values match wall(-25, 20, 12) in the graph tests. Text11 belongs to the outside air
        // tab, Text19 and Text25 to the inside air tab, so the tab is switched before typing and
        // set back to the first at the end.
        enter("Text3", "0,38");
        enter("Text5", "0,81");
        enter("Text6", "0,88");
        enter("Text27", "1800");
        enter("Text28", "24");
        enter("Text8", "23");
        enter("Text7", "8,7");
        type("Text11", "-25");
        tabs()->setCurrentIndex(1);
        type("Text19", "20");
        type("Text25", "12");
        tabs()->setCurrentIndex(0);
    }
    // Asks the shared project rather than the form, so it answers alike for an owned form and for
    // one made by Forms.
    bool valid() const {
        return quint8(kvr::Forms::project().resultsValid(kvr::volna::VolnaModule)) == 1;
    }
    frmVolna* f;
    bool owned;
};

// A model whose thickness, conductivity and density differ from layer to layer, so a mix-up of
// layers shows. The arrays count layers from 1 while t counts from 0: layer 2 gets 0.25 m,
// conductivity 1.0 and density 2000.
VolnaModel threeLayers() {
    VolnaModel m;
    m.LayerCount = 3;
    const float t[] = {0.12f, 0.25f, 0.02f};
    for (int i = 1; i <= 3; ++i) {
        m.Thickness[i] = t[i - 1];
        m.Conductivity[i] = 0.5f * float(i);
        m.HeatCapacity[i] = 0.84f;
        m.Density[i] = 1000.0f * float(i);
    }
    // Only layer 1 gets a name. A name takes 25 bytes, one per character, and the copy reads
    // exactly 25, so the text must be fitted to that length first.
    const QByteArray name = kvr::toFixedText(QStringLiteral("Кирпич"), 25);
    std::copy_n(name.constData(), 25, m.LayerName[1].begin());
    // Index 4 lies beyond LayerCount, so no box shows it. openAndSave() can then prove that a
    // block is written whole and not cut at the layer count.
    m.Thickness[4] = 0.3f;  // a layer deleted earlier
    // Differs from the 100 points of a fresh model, as UniformityR below differs from 0.87, so a
    // box left at its starting value after opening is noticed.
    m.PointCount = 50;
    m.EndTime = 48;
    m.AlphaIn = 8.7f;
    m.AlphaOut = 23;
    m.UniformityR = 0.9f;
    // The first index is the side, 1 for outside and 2 for inside air. These slots appear in
    // Text11, Text19 and Text25, in this order.
    m.RegimeParam[1][1] = -30;
    m.RegimeParam[2][1] = 21;
    m.RegimeParam[2][2] = 14;
    m.RegimeParam[1][5] = 7;  // a slot of no regime in use
    return m;
}

}  // namespace

class TestFrmVolna : public QObject {
    Q_OBJECT
  private slots:
    // Runs once, because the application object outlives the single tests.
    void initTestCase() { kvr::setupApplication(*qApp); }
    // Set before every test and data row, since the expected texts use the decimal comma.
    void init() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    // The forms go first, while the Russian locale they were made under still holds; then the C
    // locale returns so that nothing carries over to the next test.
    void cleanup() {
        kvr::Forms::destroyAll();
        QLocale::setDefault(QLocale::c());
    }

    // Pins the state of an untouched form: texts, selections, enabled buttons and visible frames
    // on both tabs. It also shows that building the form and switching tabs writes nothing to the
    // input.
    void startUp() {
        test::MessageLog log;
        Form w;
        QCOMPARE(w.f->windowTitle(), QStringLiteral("Volna"));
        QCOMPARE(w.f->size(), QSize(833, 507));
        for (const char* name :
             {"Text3", "Text5", "Text6", "Text27", "Text28", "Text8", "Text7", "Text11"})
            QCOMPARE(w.box(name)->text(), QStringLiteral("0"));
        QCOMPARE(w.box("Text26")->text(), QStringLiteral("100"));
        QCOMPARE(w.box("Text24")->text(), QStringLiteral("0,87"));
        QCOMPARE(w.box("Text1")->text(), QString());
        QCOMPARE(w.list("Combo2")->count(), 1);
        QCOMPARE(w.list("Combo1")->currentText(), QStringLiteral("1.T=CONST"));
        // The list shows its third entry but is disabled, so the user cannot change it.
        QCOMPARE(w.list("Combo4")->currentIndex(), 2);
        QVERIFY(!w.list("Combo4")->isEnabled());
        // The results button stays off until a run succeeds; calculation() follows it on and off
        // again.
        QVERIFY(!w.button("Command5")->isEnabled());
        QVERIFY(w.button("Command1")->isDefault());
        QCOMPARE(w.tabs()->tabText(0), QStringLiteral("Наружный воздух"));
        QCOMPARE(w.tabs()->tabText(1), QStringLiteral("Внутренний воздух"));
        QCOMPARE(w.frame5(0)->title(), QStringLiteral("1. T=const"));
        // The form is not shown here, so isVisible() would be false for every frame. isVisibleTo()
        // tells what would be seen if the form were open.
        for (int i = 0; i < 6; ++i) QCOMPARE(w.frame5(i)->isVisibleTo(w.f), i == 0);
        w.tabs()->setCurrentIndex(1);
        QCOMPARE(w.f->currentSide(), 2);
        // The inside air starts with another regime than the outside air, so its tab brings up
        // frame 4 instead of frame 0.
        for (int i = 0; i < 6; ++i) QCOMPARE(w.frame5(i)->isVisibleTo(w.f), i == 4);
        QCOMPARE(w.frame5(4)->title(), QStringLiteral("5. Охлаждение ограждения (Q=0)"));
        QCOMPARE(w.box("Text19")->text(), QStringLiteral("0"));
        QCOMPARE(w.box("Text25")->text(), QStringLiteral("0"));
        // Nothing of this changed the input: the block is that of a fresh project.
        QCOMPARE(test::savedBlock(kvr::volna::VolnaModule), saveVolnaBlock(VolnaModel{}));
        QVERIFY(log.calls().empty());
    }

    // Separates three moments: the text right after typing, the text after leaving the box, and
    // the number in the model. They can differ, because some corrections wait until the box is
    // left.
    void filteredBoxes_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");  // right after typing
        QTest::addColumn<QString>("left");   // after leaving the box
        // Model floats are widened to double for the comparison, so a fraction such as 0.7 must be
        // given as double(0.7f); the plain double 0.7 differs from it by more than QCOMPARE
        // tolerates.
        QTest::addColumn<double>("stored");
        QTest::newRow("letter removed") << "Text5"
                                        << "0,7ф"
                                        << "0,7"
                                        << "0,7" << double(0.7f);
        // The box may show 300 while typing, but the model ends at 30, the value before the last
        // digit, and leaving the box brings the text back in line with it.
        QTest::newRow("3, 0, 0 into the end time") << "Text28"
                                                   << "300"
                                                   << "300"
                                                   << "30" << 30.0;
        // An empty box must not turn into 0 points: the model holds 100 and the box shows it again
        // once left.
        QTest::newRow("emptied point count") << "Text26"
                                             << ""
                                             << ""
                                             << "100" << 100.0;
        QTest::newRow("point in a Russian box") << "Text8"
                                                << "23.5"
                                                << "23,5"
                                                << "23,5" << 23.5;
        // The text is cut at five characters, comma included, and the stored value follows the cut
        // text.
        QTest::newRow("typing stops at the length") << "Text3"
                                                    << "0,12345"
                                                    << "0,123"
                                                    << "0,123" << double(0.123f);
        // Text7 drops a minus at once, whereas Text11 takes negative temperatures.
        QTest::newRow("lone minus refused") << "Text7"
                                            << "-"
                                            << ""
                                            << "0" << 0.0;
    }
    void filteredBoxes() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, left);
        QFETCH(double, stored);
        Form w;
        const QByteArray name = box.toLatin1();
        w.type(name, typed);
        QCOMPARE(w.box(name)->text(), shown);
        test::leave(w.box(name));
        QCOMPARE(w.box(name)->text(), left);
        const VolnaModel& m = w.f->model();
        // Maps the box to its model field. The last branch stands for Text7, so a row for another
        // box needs a branch of its own or it would be compared with AlphaIn.
        const double got = box == "Text5"    ? m.Conductivity[1]
                           : box == "Text28" ? m.EndTime
                           : box == "Text26" ? m.PointCount
                           : box == "Text8"  ? m.AlphaOut
                           : box == "Text3"  ? m.Thickness[1]
                                             : m.AlphaIn;
        QCOMPARE(got, stored);
    }

    // Adding and removing layers moves only the layer count. The values of a removed layer stay in
    // the model and return when the count grows again.
    void layerList() {
        Form w;
        QComboBox* layers = w.list("Combo2");
        w.button("Command3")->click();  // the only layer stays
        QCOMPARE(layers->count(), 1);
        // Twelve clicks on top of the first layer would make 13, but the list stops at 10 and
        // selects the newest layer.
        for (int i = 0; i < 12; ++i) w.button("Command2")->click();
        QCOMPARE(layers->count(), 10);
        QCOMPARE(layers->currentText(), QStringLiteral("10"));
        while (layers->count() > 3) w.button("Command3")->click();
        test::choose(layers, 0);
        w.button("Command3")->click();  // removes layer 3 whichever is selected
        QCOMPARE(layers->count(), 2);
        // After a removal the last remaining layer is selected, so the texts entered next go into
        // layer 2.
        QCOMPARE(layers->currentText(), QStringLiteral("2"));
        w.enter("Text3", "0,25");
        w.type("Text1", "Утеплитель");
        w.button("Command3")->click();
        // With layer 2 gone the boxes show layer 1, whose thickness was never typed.
        QCOMPARE(w.box("Text3")->text(), QStringLiteral("0"));
        w.button("Command2")->click();  // layer 2 comes back with its values
        QCOMPARE(w.box("Text3")->text(), QStringLiteral("0,25"));
        QCOMPARE(w.box("Text1")->text(), QStringLiteral("Утеплитель"));
        QCOMPARE(w.f->model().Thickness[2], 0.25f);
        // The stored name is padded with spaces to its full 25 characters, hence leftJustified()
        // on the expected text.
        QCOMPARE(kvr::fromFixedText(QByteArrayView(w.f->model().LayerName[2].data(), 25)),
                 QStringLiteral("Утеплитель").leftJustified(25));
    }

    // Follows one form through a refused run, a first run, a repeated run and an edit, so each
    // part relies on the state the one before it left.
    void calculation() {
        test::MessageLog log;
        Form w;
        // Thickness, conductivity and the outside coefficient are zero as well, yet one message is
        // expected: checking ends at the first refusal.
        w.button("Command1")->click();
        QCOMPARE(
            log.texts(),
            QStringList{"Ошибка в коэфф. теплопередачи внутреннего воздуха. Расчёт остановлен."});
        QCOMPARE(log.calls().back().icon, kvr::MsgIcon::Warning);
        QVERIFY(!w.button("Command5")->isEnabled());
        // Without this the refusal would still be in the log when the next run is checked for
        // silence.
        log.clear();

        w.typeBrickWall();
        QCOMPARE(w.f->model().RegimeParam[1][1], -25.0f);
        QCOMPARE(w.f->model().RegimeParam[2][1], 20.0f);
        QCOMPARE(w.f->model().RegimeParam[2][2], 12.0f);
        // The refused run has not counted: the header still has its size for a first run. After
        // the successful run below it drops to 5 points.
        QCOMPARE(w.f->headerPoints(), 8.0);
        QTest::mouseClick(w.button("Command1"), Qt::LeftButton);
        QVERIFY2(log.calls().empty(), qPrintable(log.last()));
        QVERIFY(w.valid());
        QVERIFY(w.button("Command5")->isEnabled());
        QVERIFY(w.f->graph().size() > 0);
        // A copy, not a reference, because the second run replaces what results() points to and
        // the comparison would otherwise be of a run with itself.
        const VolnaResults first = *w.f->results();
        QCOMPARE(int(first.NodeCount), 39);
        // One step per point: Text26 was not touched, so the 100 points of a fresh form apply.
        QCOMPARE(first.Steps.size(), std::size_t(100));
        QCOMPARE(w.f->headerPoints(), 5.0);

        // Again with the same input: the same run.
        w.f->calculate();
        const VolnaResults& second = *w.f->results();
        QCOMPARE(second.NodeTemp, first.NodeTemp);
        QCOMPARE(second.Steps.back().Tn, first.Steps.back().Tn);
        QCOMPARE(second.SwitchOffMark, first.SwitchOffMark);

        // A name is no input; a thickness is, and clears the graph too.
        w.type("Text1", "Кирпич");
        QVERIFY(w.valid());
        QVERIFY(w.button("Command5")->isEnabled());
        // type() does not leave the box, so the results must fall while the user is still typing.
        w.type("Text3", "0,4");
        QVERIFY(!w.valid());
        QVERIFY(!w.button("Command5")->isEnabled());
        // QPicture::size() is unsigned and QCOMPARE wants both sides of one type, hence the
        // suffix.
        QCOMPARE(w.f->graph().size(), 0u);
        QVERIFY(!w.f->results());
    }

    // Both sides keep their values when the tab changes, in the boxes as well as in the model.
    void regimeBoxesKeepTheirSide() {
        Form w;
        w.type("Text11", "-1");  // still typing: the minus alone stores nothing
        w.type("Text11", "-18,5");
        w.tabs()->setCurrentIndex(1);
        w.type("Text19", "22");
        w.tabs()->setCurrentIndex(0);
        QCOMPARE(w.box("Text11")->text(), QStringLiteral("-18,5"));
        const VolnaModel& m = w.f->model();
        QCOMPARE(m.RegimeParam[1][1], -18.5f);
        QCOMPARE(m.RegimeParam[2][1], 22.0f);
        // The second slots of both sides were not typed, so zeros here show that neither value
        // landed in a neighbouring slot.
        QCOMPARE(m.RegimeParam[2][2], 0.0f);
        QCOMPARE(m.RegimeParam[1][2], 0.0f);
    }

    void resultsButtonOpensTheViewer() {
        QList<int> opened;
        // Replaces the opener with a recorder, so no viewer appears. A call without a module is
        // noted as -1, which keeps it apart from a call with the expected module.
        kvr::Forms::setViewerOpener(
            [&](std::optional<kvr::Module> m) { opened << (m ? int(*m) : -1); });
        Form w;
        w.typeBrickWall();
        w.f->calculate();
        QTest::mouseClick(w.button("Command5"), Qt::LeftButton);
        QCOMPARE(opened, QList<int>{int(kvr::volna::VolnaModule)});
        // Removes the recorder while the list it refers to still exists.
        kvr::Forms::setViewerOpener({});
    }

    void report() {
        // A fixed clock keeps the page independent of the day the test runs.
        kvr::setReportClock([] { return QDateTime(QDate(2026, 12, 21), QTime(11, 0)); });
        Form w;
        w.typeBrickWall();
        w.f->calculate();
        TextSurface page;
        // Drawn from the shared project, not from the form, so this also shows that the form has
        // passed on its input and results.
        kvr::Forms::project().draw(kvr::volna::VolnaModule, page);
        QVERIFY(page.page().contains(QStringLiteral("[рисунок]")));
        QVERIFY(page.page().contains(QStringLiteral("Температура воздуха, градусы -25")));
        // A new density makes the results invalid. The page then loses its picture mark and says
        // that no calculation was made.
        w.type("Text27", "1700");
        // A new surface, so that text of the first page cannot satisfy the checks on the second.
        TextSurface again;
        kvr::Forms::project().draw(kvr::volna::VolnaModule, again);
        QVERIFY(!again.page().contains(QStringLiteral("[рисунок]")));
        QCOMPARE(again.line(16), QStringLiteral("Расчёты не были проведены!"));
    }

    // Opens a block and reads it back twice: from the boxes, which show layer 1 and the outside
    // air first, and from the saved bytes.
    void openAndSave() {
        Form w;
        const VolnaModel m = threeLayers();
        test::openBlock(*w.f, kvr::volna::VolnaModule, saveVolnaBlock(m));
        QCOMPARE(w.list("Combo2")->count(), 3);
        QCOMPARE(w.list("Combo2")->currentText(), QStringLiteral("1"));
        QCOMPARE(w.box("Text1")->text(), QStringLiteral("Кирпич"));
        QCOMPARE(w.box("Text3")->text(), QStringLiteral("0,12"));
        QCOMPARE(w.box("Text5")->text(), QStringLiteral("0,5"));
        QCOMPARE(w.box("Text26")->text(), QStringLiteral("50"));
        QCOMPARE(w.box("Text24")->text(), QStringLiteral("0,9"));
        QCOMPARE(w.box("Text11")->text(), QStringLiteral("-30"));
        // Everything read is saved again, the deleted layer and unused slots included.
        QCOMPARE(test::savedBlock(kvr::volna::VolnaModule), saveVolnaBlock(m));
        w.tabs()->setCurrentIndex(1);
        QCOMPARE(w.box("Text19")->text(), QStringLiteral("21"));
        QCOMPARE(w.box("Text25")->text(), QStringLiteral("14"));
    }

    void openingKeepsOrClearsResults() {
        Form w;
        test::openBlock(*w.f, kvr::volna::VolnaModule, saveVolnaBlock(threeLayers()));
        w.f->calculate();
        QVERIFY(w.valid());
        // Opening input equal to the current one keeps results and graph; a run is lost only when
        // the input differs.
        test::openBlock(
            *w.f, kvr::volna::VolnaModule,
            test::savedBlock(kvr::volna::VolnaModule));  // the same input: the results stand
        QVERIFY(w.valid());
        QVERIFY(w.f->graph().size() > 0);
        VolnaModel other = threeLayers();
        // The changed value is in no visible box, so the comparison has to cover the whole input
        // and not just the texts on the form.
        other.Thickness[3] = 0.03f;  // no box shows layer 3 after opening
        test::openBlock(*w.f, kvr::volna::VolnaModule, saveVolnaBlock(other));
        QVERIFY(!w.valid());
        QVERIFY(!w.button("Command5")->isEnabled());
    }

    void layerCountZeroOpensAsOne() {
        Form w;
        QByteArray b = saveVolnaBlock(threeLayers());
        // The first byte of the block is the layer count. A zero is raised to 1, both in the list
        // and in what is saved afterwards.
        b[0] = 0;
        test::openBlock(*w.f, kvr::volna::VolnaModule, b);
        QCOMPARE(w.list("Combo2")->count(), 1);
        QCOMPARE(quint8(test::savedBlock(kvr::volna::VolnaModule).at(0)), 1);
    }

    // A value longer than a box's typing limit is shown whole and stays as read.
    void longValuesShownWhole() {
        Form w;
        VolnaModel m = threeLayers();
        m.Thickness[1] = 0.0125f;
        m.UniformityR = 0.875f;
        test::openBlock(*w.f, kvr::volna::VolnaModule, saveVolnaBlock(m));
        // Six characters, where typing into Text3 stops at five. Filling the box must not run the
        // typing limit and then store 0,012 in the model.
        QCOMPARE(w.box("Text3")->text(), QStringLiteral("0,0125"));
        QCOMPARE(w.box("Text24")->text(), QStringLiteral("0,875"));
        QCOMPARE(w.f->model().Thickness[1], 0.0125f);
        QCOMPARE(w.f->model().UniformityR, 0.875f);
    }

    // A failure during the run, not a refusal by the input check: the user gets the general
    // message as a warning, and no results remain.
    void runTimeFailure() {
        test::MessageLog log;
        Form w;
        VolnaModel m = threeLayers();
        m.Regime[1] = RegimeTable;
        // Fills every slot of the outside air, so the table has no gaps and only its end can stop
        // the run.
        for (auto& v : m.RegimeParam[1]) v = -30;
        m.EndTime = 30;  // the table ends at hour 24
        test::openBlock(*w.f, kvr::volna::VolnaModule, saveVolnaBlock(m));
        QCOMPARE(w.list("Combo1")->currentIndex(), 5);
        w.f->calculate();
        QCOMPARE(log.texts(), QStringList{NotOk});
        QCOMPARE(log.calls().back().icon, kvr::MsgIcon::Warning);
        QVERIFY(!w.valid());
        QVERIFY(!w.button("Command5")->isEnabled());
    }

    // Neither mouse nor keyboard may change the regime, although opening a block can, as
    // runTimeFailure() shows with index 5.
    void regimeListIsLocked() {
        Form w;
        QComboBox* regimes = w.list("Combo1");
        QTest::mouseClick(regimes, Qt::LeftButton);
        QTest::keyClick(regimes, Qt::Key_Down);
        QCOMPARE(regimes->currentIndex(), 0);
        QCOMPARE(w.f->model().Regime[1], 0);
    }

    // Every caption fits its label, no label runs into a sibling control, every control lies
    // inside its parent.
    void layoutFits() {
        Form w;
        // The form is shown so that its widgets have their final geometry before they are
        // measured.
        w.f->show();
        for (QWidget* c : w.f->findChildren<QWidget*>()) {
            QWidget* parent = c->parentWidget();
            // Frames of the regimes not selected are hidden but still measured, since a user can
            // reach them. Other hidden widgets, windows and the inner parts of combo boxes are
            // left out.
            if (!parent || c->isWindow() ||
                (c->isHidden() && !c->objectName().startsWith("Frame5")) ||
                parent->inherits("QComboBox") || c->inherits("QComboBoxPrivateContainer"))
                continue;
            // A widget's geometry is given in its parent's coordinates, as is parent->rect(), so
            // the two compare directly. Unnamed widgets are passed over.
            if (!c->objectName().isEmpty() && !parent->rect().contains(c->geometry()))
                QFAIL(qPrintable(c->objectName() + " outside " + parent->objectName()));
            auto* label = qobject_cast<QLabel*>(c);
            if (!label) continue;
            const QRect g = label->geometry();
            // A wrapping label has a fixed width and may lack height; a single-line label may lack
            // width.
            if (label->wordWrap())
                QVERIFY2(label->heightForWidth(g.width()) <= g.height(),
                         qPrintable(label->objectName()));
            else
                QVERIFY2(label->sizeHint().width() <= g.width(), qPrintable(label->objectName()));
            // Direct children share the label's parent and so its coordinates; deeper ones would
            // need mapping first. Only edit boxes, lists and buttons count as obstacles.
            for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (other == label ||
                    !(other->inherits("QLineEdit") || other->inherits("QComboBox") ||
                      other->inherits("QAbstractButton")))
                    continue;
                QVERIFY2(!g.intersects(other->geometry()),
                         qPrintable(label->objectName() + " overlaps " + other->objectName()));
            }
        }
    }

    // The viewer draws the Volna page with the graph pasted, and its "Расчёт" presses ours.
    void viewerShowsAndRecalculates() {
        test::MessageLog log;
        registerModules();
        // Made through Forms and therefore not owned here: the viewer has to find this same form
        // to press its button. The modules must be registered before.
        Form typing(static_cast<frmVolna*>(kvr::Forms::module(kvr::volna::VolnaModule)));
        typing.typeBrickWall();
        frmRes& viewer = frmRes::instance();
        viewer.Combo1()->setCurrentIndex(1);
        QTest::mouseClick(viewer.Command3(), Qt::LeftButton);
        QVERIFY2(log.calls().empty(), qPrintable(log.last()));
        QVERIFY(typing.valid());
        // One known pixel format before counting; the thresholds below accept shades near pure
        // blue and red, because smoothing softens the colours of the lines.
        const QImage page = viewer.pageImage().convertToFormat(QImage::Format_RGB32);
        int blue = 0, red = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                blue += c.blue() > 200 && c.red() < 80 && c.green() < 80;
                red += c.red() > 200 && c.blue() < 80 && c.green() < 80;
            }
        QVERIFY2(blue > 100 && red > 100, qPrintable(QString("%1 %2").arg(blue).arg(red)));
        if (qEnvironmentVariableIntValue("VOLNA_SHOT") > 0) {
            viewer.move(20, 20);
            viewer.show();
            QTest::qWait(qEnvironmentVariableIntValue("VOLNA_SHOT") * 1000);
        }
        // The viewer is a single instance kept outside Forms, so it is taken down here before
        // cleanup() destroys the forms.
        frmRes::destroyInstance();
    }

    // A project saved in the program opens again with every value in its box, and a project
    // opened into a fresh program computes what `kvr calc` of the file computes.
    void projectRoundTrip() {
        test::MessageLog log;
        QTemporaryDir dir;
        const QString path = dir.filePath("wall.kvr");
        registerModules();
        // Declared outside the block because it must outlive the first window and form to be
        // compared after reopening.
        QByteArray saved;
        {
            frmMaine window;
            kvr::installFileCommands(window);
            Form w(static_cast<frmVolna*>(kvr::Forms::module(kvr::volna::VolnaModule)));
            w.typeBrickWall();
            w.type("Text1", "Кирпич");
            // Adds layer 2 and selects it, so the next two entries belong to that layer.
            w.button("Command2")->click();
            w.enter("Text3", "0,02");
            w.type("Text1", "Штукатурка");
            // Answers the file dialog with the path, so the command runs without a user.
            test::FileAnswers files({path});
            kvr::saveProjectCommand(window);
            QVERIFY2(log.calls().empty(), qPrintable(log.last()));
            saved = test::savedBlock(kvr::volna::VolnaModule);
        }
        // Drops the forms of the first session, so the values checked below can come only from the
        // file.
        kvr::Forms::destroyAll();
        frmMaine window;
        kvr::installFileCommands(window);
        test::FileAnswers files({path});
        kvr::openProjectCommand(window);
        QVERIFY2(log.calls().empty(), qPrintable(log.last()));
        // Asks for an existing form, and the next line rejects null: opening the project must have
        // created it.
        Form w(static_cast<frmVolna*>(kvr::Forms::existing(kvr::volna::VolnaModule)));
        QVERIFY(w.f);
        QCOMPARE(test::savedBlock(kvr::volna::VolnaModule), saved);
        QCOMPARE(w.list("Combo2")->count(), 2);
        QCOMPARE(w.box("Text1")->text(), QStringLiteral("Кирпич"));
        QCOMPARE(w.box("Text3")->text(), QStringLiteral("0,38"));
        QCOMPARE(w.box("Text7")->text(), QStringLiteral("8,7"));
        QCOMPARE(w.box("Text11")->text(), QStringLiteral("-25"));
        test::choose(w.list("Combo2"), 1);
        QCOMPARE(w.box("Text1")->text(), QStringLiteral("Штукатурка"));
        QCOMPARE(w.box("Text3")->text(), QStringLiteral("0,02"));
        // No calculation ran in this test, so opening must not mark results as valid.
        QVERIFY(!w.valid());
        // Destroys the forms while the window still stands; cleanup() would come only after it is
        // gone.
        kvr::Forms::destroyAll();
    }

    // With VOLNA_SHOT set, shows the form with a computed graph for that many seconds.
    void showForScreenshot() {
        const int seconds = qEnvironmentVariableIntValue("VOLNA_SHOT");
        // Reported as skipped, so an ordinary run does not count it as a passed check.
        if (seconds <= 0) QSKIP("VOLNA_SHOT not set");
        Form w;
        w.typeBrickWall();
        w.type("Text1", "Кирпич глиняный");
        w.f->calculate();
        // An unset variable reads as 0, which is the first tab.
        w.tabs()->setCurrentIndex(qEnvironmentVariableIntValue("VOLNA_SHOT_TAB"));
        w.f->move(20, 20);
        w.f->show();
        // qWait() keeps the event loop running, so the form is painted and responds meanwhile.
        QTest::qWait(seconds * 1000);
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestFrmVolna)
#include "test_frm_volna.moc"
