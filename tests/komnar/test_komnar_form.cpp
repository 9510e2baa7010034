// The Komnar form driven headless: its start-up state, the box and list rules, the
// calculation button, saving and opening its block.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app/AppSetup.h"
#include "komnar/KomnarBlock.h"
#include "komnar/KomnarRefresh.h"
#include "komnar/frmKomnar.h"
#include "page/TextSurface.h"
#include "project/Project.h"
#include "tests/support/TestSupport.h"
#include "ui/Forms.h"

using namespace kvr;
using namespace kvr::komnar;

namespace {

// Compared as a one-element list with the whole message log, so a second message after this one
// fails the test too.
const QString KMessage = "Неверные значения коэффициентов теплопередачи. Расчёт остановлен!";

}  // namespace

// The index at the end of a control name follows two schemes. Text10_i and Text21_i use the
// enclosure number i of KValue and TempBehind. The wall controls Combo3_k, Combo4_k, Text6_k,
// Text7_k and Text8_k run from 0 to 3: k is enclosure k + 3 and window entry k + 1 of the model.
// So Combo4_2 belongs to Text10_5 and to windowCount(3). The window marks of k = 0, 1, 2, 3 are
// Line1, Line7, Line5 and Line8, in that order.
class TestKomnarForm : public QObject {
    Q_OBJECT

    frmKomnar* form = nullptr;

    // Controls are found by object name, so renaming one breaks the tests at run time and not at
    // compile time. A missing control ends the whole run through qFatal: QVERIFY cannot be used
    // here because it returns without a value, and going on would dereference null.
    template <class T = QLineEdit>
    T* get(const QString& name) {
        T* w = form->findChild<T*>(name);
        if (!w) qFatal("no control %s", qPrintable(name));
        return w;
    }
    QLineEdit* box(const QString& name) { return get<QLineEdit>(name); }
    QComboBox* list(const QString& name) { return get<QComboBox>(name); }
    QPushButton* button(const QString& name) { return get<QPushButton>(name); }
    // The marks are named by array and position, so markOf("Line7", 0) finds "Line7_0", the mark
    // of the first window.
    QWidget* markOf(const char* array, int j) {
        return get<QWidget>(QString("%1_%2").arg(array).arg(j));
    }

    // Leaves the focus in the box, so a test can look at the text and the model while the entry is
    // still open. Use typeAndLeave when the rules for leaving a box must run as well.
    void type(const QString& name, const QString& text) {
        QLineEdit* b = box(name);
        b->setFocus();
        test::typeInto(b, text);
    }
    // Replaces the selected text in a single insert, so the form sees only the final value and not
    // the shorter numbers that typing passes through.
    void paste(const QString& name, const QString& text) {
        QLineEdit* b = box(name);
        b->setFocus();
        b->selectAll();
        b->insert(text);
    }
    // Leaving matters for the result: an empty Text5, for example, gets its 6 back only at this
    // step.
    void typeAndLeave(const QString& name, const QString& text) {
        type(name, text);
        test::leave(box(name));
    }
    // K values that pass the checks.
    void enterKValues() {
        // The start-up K values are zero and the calculation refuses them, so tests that need a
        // run call this first. Value 7 is the one a run copies to the window surfaces, which is
        // why KValue[8] also becomes 1.2 with eight surfaces.
        for (int i = 1; i <= 7; ++i) typeAndLeave(QString("Text10_%1").arg(i), "1,2");
    }
    // k is the wall index from 0 to 3. The spacing is ignored for fewer than two windows, so
    // callers pass an empty string for one window.
    void windowsOnWall(int k, int count, const QString& width, const QString& offset,
                       const QString& spacing) {
        // The count has to be chosen first: the width and offset boxes are disabled while the wall
        // has no windows. The list index equals the number of windows.
        test::choose(list(QString("Combo4_%1").arg(k)), count);
        type(QString("Text8_%1").arg(k), width);
        typeAndLeave(QString("Text6_%1").arg(k), offset);
        // With one window the spacing box stays disabled and cannot take the text.
        if (count >= 2) typeAndLeave(QString("Text7_%1").arg(k), spacing);
    }

  private slots:
    void initTestCase() {
        kvr::setupApplication(*qApp);
        // The expected texts use a decimal comma, as in "1,5"; they depend on this default locale.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }
    // Runs before each test function, so no test sees the entries or results of another one.
    void init() {
        test::freshForms();
        // The static_cast is unchecked: it relies on KomnarModule being the key of a frmKomnar.
        // The pointer is borrowed, since the forms are destroyed through Forms.
        form = static_cast<frmKomnar*>(kvr::Forms::module(kvr::komnar::KomnarModule));
        QVERIFY(form);
        form->show();
        // Qt reports a child as visible only when its parents are shown, so the isVisible checks
        // on the window marks need the form on screen.
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }
    // The pointer is cleared before the forms are destroyed, so the fixture holds no pointer to a
    // deleted form.
    void cleanup() {
        form = nullptr;
        kvr::Forms::destroyAll();
    }

    void startUpState() {
        QCOMPARE(form->windowTitle(),
                 QString("Расчёт температуры воздуха и поверхностей ограждений"));
        // The title bar offers neither closing nor resizing buttons; the form is hidden through
        // its own button Command4.
        QVERIFY(!(form->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(form->windowFlags() & Qt::WindowMinMaxButtonsHint));
        const KomnarModel m = form->model();
        // Comparing the saved blocks checks all the stored fields in one step against a default
        // model.
        QCOMPARE(saveKomnarBlock(m), saveKomnarBlock(KomnarModel{}));
        QCOMPARE(box("Text12")->text(), QString("21"));
        QCOMPARE(box("Text22")->text(), QString("-28"));
        QCOMPARE(box("Text3")->text(), QString("1,5"));
        QCOMPARE(box("Text11")->text(), QString("0,2"));
        QCOMPARE(box("Text13")->text(), QString("0,9"));
        QCOMPARE(box("Text16")->text(), QString("0,94"));
        QVERIFY(!box("Text13")->isEnabled());
        // The odd texts until the first ShowInputs.
        for (int i = 1; i <= 7; ++i)
            QCOMPARE(box(QString("Text10_%1").arg(i))->text(), QString("1"));
        QCOMPARE(box("Text21_7")->text(), QString("1"));
        QVERIFY(!box("Text21_7")->isEnabled());
        QCOMPARE(box("Text21_3")->text(), QString("-28"));
        QVERIFY(!box("Text21_3")->isEnabled());
        QCOMPARE(box("Text9")->text(), QString("0"));
        QCOMPARE(list("Combo1")->count(), 4);
        QCOMPARE(list("Combo2")->count(), 7);
        QCOMPARE(list("Combo2")->itemText(1),
                 QString("e - над неотапливаемым подвалом без окон выше уровня земли"));
        // The four walls start alike: no windows, an enabled count list with entries for 0 to 3
        // windows, and disabled window boxes.
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(list(QString("Combo3_%1").arg(k))->count(), 3);
            QCOMPARE(list(QString("Combo4_%1").arg(k))->count(), 4);
            QCOMPARE(list(QString("Combo4_%1").arg(k))->currentIndex(), 0);
            QVERIFY(list(QString("Combo4_%1").arg(k))->isEnabled());
            QVERIFY(!list(QString("Combo3_%1").arg(k))->isEditable());
            for (const char* b : {"Text6_%1", "Text7_%1", "Text8_%1"})
                QVERIFY(!box(QString(b).arg(k))->isEnabled());
        }
        for (const char* a : {"Line1", "Line5", "Line7", "Line8"})
            for (int j = 0; j < 3; ++j) QVERIFY(!markOf(a, j)->isVisible());
        // Without results there is nothing to open, while the calculation button is the default
        // one and so reacts to Enter.
        QVERIFY(!button("Command5")->isEnabled());
        QVERIFY(button("Command1")->isDefault());
    }

    // The click brings the boxes in line with the model before the run is refused: Text10_1 goes
    // from its start-up "1" to the stored 0, and Text21_7 from "1" to the outdoor -28. The refusal
    // leaves the results invalid and their button disabled.
    void calculatingRightAwayShowsZeroKAndStops() {
        test::MessageLog log;
        QTest::mouseClick(button("Command1"), Qt::LeftButton);
        QCOMPARE(log.texts(), QStringList{KMessage});
        QCOMPARE(log.calls().front().icon, kvr::MsgIcon::Warning);
        QCOMPARE(box("Text10_1")->text(), QString("0"));
        QCOMPARE(box("Text21_7")->text(), QString("-28"));
        QCOMPARE(quint8(kvr::Forms::project().resultsValid(kvr::komnar::KomnarModule)), quint8(0));
        QVERIFY(!button("Command5")->isEnabled());
    }

    void numberFilter() {
        // The letter is dropped while typing, and the 2 that remains reaches the model without
        // leaving the box.
        type("Text1", "2a");
        QCOMPARE(box("Text1")->text(), QString("2"));
        QCOMPARE(form->model().RoomWidth, 2.f);
        // An emptied box is not read as zero: on leaving, both the text and the model show 6, the
        // start-up height.
        typeAndLeave("Text5", "");
        QCOMPARE(box("Text5")->text(), QString("6"));
        QCOMPARE(form->model().RoomHeight, 6.f);
        // A lone minus may stand in the outdoor box as the beginning of a negative number. The
        // indoor box does not accept the sign at all and stays empty.
        type("Text22", "-");
        QCOMPARE(box("Text22")->text(), QString("-"));
        type("Text12", "-");
        QCOMPARE(box("Text12")->text(), QString());
        // Only typing is limited to five characters.
        type("Text4", "123456");
        QCOMPARE(box("Text4")->text(), QString("12345"));
    }

    // At start-up the enclosures 4 and 7 face the outdoor air, so one entry has to reach their
    // model values and also the texts shown for them.
    void outdoorTemperatureFollowsEverywhere() {
        typeAndLeave("Text22", "-31,5");
        QCOMPARE(form->model().OutdoorTemp, -31.5f);
        QCOMPARE(form->model().TempBehind[7], -31.5f);
        QCOMPARE(form->model().TempBehind[4], -31.5f);
        QCOMPARE(box("Text21_4")->text(), QString("-31,5"));
        QCOMPARE(box("Text21_7")->text(), QString("-31,5"));
    }

    void rangeRules() {
        enterKValues();
        {
            // The log lives only in this inner block, so it covers the first calculation and not
            // the later ones.
            test::MessageLog log;
            QTest::mouseClick(button("Command1"), Qt::LeftButton);
            QVERIFY(log.texts().isEmpty());
        }
        QVERIFY(button("Command5")->isEnabled());
        // Out of range: nothing stored, the results stay.
        // Pasted at once: typed digit by digit, 2000 would be stored on the way.
        paste("Text9", "20000");
        QCOMPARE(form->model().InfiltrationLoss, 0.f);
        QVERIFY(button("Command5")->isEnabled());
        // The refused 20000 stays in the box until it is left; then the stored 0 is shown again.
        test::leave(box("Text9"));
        QCOMPARE(box("Text9")->text(), QString("0"));
        // A refused entry does not block the next calculation, because the model still holds the
        // last accepted value.
        QTest::mouseClick(button("Command1"), Qt::LeftButton);
        QVERIFY(button("Command5")->isEnabled());
        // The negative K is refused in the same way: the model keeps 1.2, and the results remain
        // valid because no input changed.
        paste("Text10_3", "-1");
        QCOMPARE(form->model().KValue[3], 1.2f);
        QVERIFY(button("Command5")->isEnabled());
        QCOMPARE(quint8(kvr::Forms::project().resultsValid(kvr::komnar::KomnarModule)), quint8(1));
        test::leave(box("Text10_3"));
        QCOMPARE(box("Text10_3")->text(), QString("1,2"));
        // An accepted value is the opposite case: it is stored while typing, and the results
        // become unavailable before the box is left.
        type("Text9", "350");
        QCOMPARE(form->model().InfiltrationLoss, 350.f);
        QVERIFY(!button("Command5")->isEnabled());
        // Text11 follows a stricter rule than Text9: an out-of-range 12 turns into 0 at once, in
        // the box and in the model, without waiting for the box to be left.
        type("Text11", "12");
        QCOMPARE(box("Text11")->text(), QString("0"));
        QCOMPARE(form->model().AirVelocity, 0.f);
        type("Text11", "0,5");
        QCOMPARE(form->model().AirVelocity, 0.5f);
        // Emptying this box also gives 0 immediately, unlike Text5, which gets its number back on
        // leaving.
        type("Text11", "");
        QCOMPARE(box("Text11")->text(), QString("0"));
        QCOMPARE(form->model().AirVelocity, 0.f);
    }

    void windowCountRule() {
        QComboBox* count = list("Combo4_1");
        test::choose(count, 2);
        QVERIFY(markOf("Line7", 0)->isVisible());
        QVERIFY(markOf("Line7", 1)->isVisible());
        QVERIFY(!markOf("Line7", 2)->isVisible());
        // Screen y grows downwards, so this says that the first window of the wall is drawn below
        // the second.
        QCOMPARE(markOf("Line7", 0)->geometry().center().y() >
                     markOf("Line7", 1)->geometry().center().y(),
                 true);
        for (const char* b : {"Text6_1", "Text7_1", "Text8_1"}) QVERIFY(box(b)->isEnabled());
        QCOMPARE(form->model().windowCount(2), 2);
        type("Text7_1", "0,7");
        test::choose(count, 1);
        QVERIFY(!markOf("Line7", 1)->isVisible());
        QVERIFY(!box("Text7_1")->isEnabled());
        // Going from two windows to one only disables the spacing box; the 0.7 stays in the model.
        QCOMPARE(form->model().WindowSpacing[2], 0.7f);
        type("Text8_1", "1,4");
        // Zero windows, in contrast, clears the stored numbers: the 1.4 width and the 0.7 spacing
        // both become 0, and the boxes are disabled.
        test::choose(count, 0);
        QCOMPARE(form->model().WindowWidth[2], 0.f);
        QCOMPARE(form->model().WindowSpacing[2], 0.f);
        QCOMPARE(box("Text8_1")->text(), QString("0"));
        QVERIFY(!box("Text8_1")->isEnabled());
        QVERIFY(!box("Text6_1")->isEnabled());
        QVERIFY(!markOf("Line7", 0)->isVisible());
    }

    void typeRules() {
        // The window and the K value are entered first so that the change of type below has
        // something to clear.
        test::choose(list("Combo4_2"), 1);
        type("Text10_5", "1,1");
        test::choose(list("Combo3_2"), 2);  // u - внутренняя ti=tв
        // isHidden looks at the box itself: an inside wall needs no K, so its box goes away and
        // the stored K becomes 0. The temperature behind the wall becomes the indoor 21.
        QVERIFY(box("Text10_5")->isHidden());
        QCOMPARE(form->model().KValue[5], 0.f);
        QCOMPARE(form->model().TempBehind[5], 21.f);
        QCOMPARE(box("Text21_5")->text(), QString("21"));
        QVERIFY(!list("Combo4_2")->isEnabled());
        QCOMPARE(list("Combo4_2")->currentIndex(), 0);
        QVERIFY(!markOf("Line5", 0)->isVisible());
        test::choose(list("Combo3_2"), 1);  // r: temperature behind typed
        QVERIFY(!box("Text10_5")->isHidden());
        QVERIFY(box("Text21_5")->isEnabled());
        // Changing from the inside type to r keeps the 21 as a starting value until the user types
        // another temperature.
        QCOMPARE(form->model().TempBehind[5], 21.f);
        type("Text21_5", "12");
        QCOMPARE(form->model().TempBehind[5], 12.f);
        // The last ceiling entry is an inside type too: its K box disappears and the temperature
        // behind it becomes 21.
        test::choose(list("Combo1"), 3);
        QVERIFY(box("Text10_1")->isHidden());
        QCOMPARE(form->model().TempBehind[1], 21.f);
        // Floor entry 5 lets the user type the temperature behind; the list index itself is what
        // FloorType stores.
        test::choose(list("Combo2"), 5);
        QVERIFY(box("Text21_2")->isEnabled());
        QCOMPARE(form->model().FloorType, 5);
        // A new indoor temperature follows into every "ti=tв" enclosure.
        typeAndLeave("Text12", "18");
        QCOMPARE(form->model().TempBehind[1], 18.f);
        QCOMPARE(box("Text21_1")->text(), QString("18"));
    }

    // A new air temperature brings the temperatures behind up to date and keeps every window
    // the student entered (they once all went back to 0); a new wall type still clears its own.
    void newAirTemperatureKeepsTheWindows_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<float>("indoor");
        QTest::addColumn<float>("outdoor");
        // Each row edits one air temperature and expects the other at its start-up value, 21 or
        // -28.
        QTest::newRow("tв") << "Text12"
                            << "18,5" << 18.5f << -28.f;
        QTest::newRow("tн") << "Text22"
                            << "-31" << 21.f << -31.f;
    }
    void newAirTemperatureKeepsTheWindows() {
        // This local name hides the member function box, hence the this->box calls below.
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(float, indoor);
        QFETCH(float, outdoor);
        // A widget gets the keyboard focus only in the active window. This test needs that because
        // it leaves the box with a real Tab key instead of test::leave.
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        windowsOnWall(0, 2, "1,2", "0,8", "1,5");
        windowsOnWall(3, 1, "1,5", "2", "");
        test::choose(list("Combo3_2"), 2);  // wall 5 inside: its temperature follows tв
        // A copy taken before the edit, against which the window entries are compared afterwards.
        const KomnarModel before = form->model();
        QLineEdit* b = this->box(box);
        b->setFocus(Qt::MouseFocusReason);
        QVERIFY(QTest::qWaitFor([&] { return b->hasFocus(); }));
        b->selectAll();
        QTest::keyClicks(b, typed);
        QTest::keyClick(b, Qt::Key_Tab);
        QVERIFY(!b->hasFocus());
        const KomnarModel& m = form->model();
        QCOMPARE(m.IndoorTemp, indoor);
        QCOMPARE(m.OutdoorTemp, outdoor);
        // The stored window entries are numbered 1 to 4, one for each wall, while the lists
        // checked further down count from 0.
        for (int i = 1; i <= 4; ++i) {
            QCOMPARE(m.windowCount(i), before.windowCount(i));
            QCOMPARE(m.WindowWidth[i], before.WindowWidth[i]);
            QCOMPARE(m.WindowOffset[i], before.WindowOffset[i]);
            QCOMPARE(m.WindowSpacing[i], before.WindowSpacing[i]);
        }
        QCOMPARE(m.windowCount(1), 2);
        QCOMPARE(m.windowCount(4), 1);
        QCOMPARE(list("Combo4_0")->currentIndex(), 2);
        QCOMPARE(list("Combo4_3")->currentIndex(), 1);
        QCOMPARE(this->box("Text8_0")->text(), QString("1,2"));
        QCOMPARE(this->box("Text6_0")->text(), QString("0,8"));
        QCOMPARE(this->box("Text7_0")->text(), QString("1,5"));
        QCOMPARE(this->box("Text8_3")->text(), QString("1,5"));
        QCOMPARE(this->box("Text6_3")->text(), QString("2"));
        for (const char* e : {"Text8_0", "Text6_0", "Text7_0", "Text8_3", "Text6_3"})
            QVERIFY(this->box(e)->isEnabled());
        QVERIFY(markOf("Line1", 1)->isVisible());
        QVERIFY(markOf("Line8", 0)->isVisible());
        QVERIFY(!markOf("Line8", 1)->isVisible());
        // The temperatures behind follow the air as the types say.
        for (int i : {1, 2, 3, 4, 6, 7}) QCOMPARE(m.TempBehind[i], outdoor);
        // Enclosure 5 was made an inside wall above, so it follows the indoor value; in the row
        // for 18.5 it shows 18.5 while the other six stay at -28.
        QCOMPARE(m.TempBehind[5], indoor);
        QCOMPARE(this->box("Text21_3")->text(), kvr::generalText(outdoor));
        QCOMPARE(this->box("Text21_5")->text(), kvr::generalText(indoor));
        QVERIFY(!button("Command5")->isEnabled());

        // Another type for wall 6 clears its windows, and only its.
        test::choose(list("Combo3_3"), 1);
        // List Combo3_3 belongs to window entry 4. Entry 1 has to keep its two windows and the 1.5
        // spacing.
        QCOMPARE(form->model().windowCount(4), 0);
        QCOMPARE(form->model().WindowWidth[4], 0.f);
        QVERIFY(!markOf("Line8", 0)->isVisible());
        QCOMPARE(form->model().windowCount(1), 2);
        QCOMPARE(form->model().WindowSpacing[1], 1.5f);
    }

    void calculationAndResultsButton() {
        enterKValues();
        // Windows on two walls make two more surfaces, so six enclosures become the eight checked
        // below. The number of windows on a wall does not matter for this count.
        windowsOnWall(0, 2, "1,2", "0,8", "1,5");
        windowsOnWall(2, 1, "1,5", "2", "");
        // Stays -1 as long as the viewer has not been opened for a module.
        int shown = -1;
        kvr::Forms::setViewerOpener(
            [&](std::optional<kvr::Module> m) { shown = m ? int(*m) : -1; });
        test::MessageLog log;
        // Sent to the form and not to the button, so it also proves that Enter reaches the default
        // button.
        QTest::keyClick(form, Qt::Key_Return);  // the default button
        QVERIFY(log.texts().isEmpty());
        QCOMPARE(quint8(kvr::Forms::project().resultsValid(kvr::komnar::KomnarModule)), quint8(1));
        QVERIFY(form->results());
        QCOMPARE(int(form->results()->SurfCount), 8);
        QCOMPARE(int(form->model().SurfCount), 8);
        QCOMPARE(form->model().KValue[8], 1.2f);
        QTest::mouseClick(button("Command5"), Qt::LeftButton);
        QCOMPARE(shown, int(kvr::komnar::KomnarModule));
        // Any accepted edit would do here; it drops the results and disables their button.
        type("Text3", "1,4");
        QVERIFY(!form->results());
        QVERIFY(!button("Command5")->isEnabled());
        // The viewer presses "Расчёт" while the form is hidden.
        QTest::mouseClick(button("Command4"), Qt::LeftButton);
        QVERIFY(form->isHidden());
        // Calculating must work without a visible form, and it makes the results available again.
        form->calculate();
        QVERIFY(form->results());
        // Removes the opener, which refers to the local variable shown.
        kvr::Forms::setViewerOpener({});
    }

    void refusalsOfTheForm_data() {
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("sill");
        QTest::addColumn<QString>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("message");
        // The room is 6 high at start-up. A window of 3 on a sill of 3 reaches exactly 6 and is
        // accepted; a sill of 3.1 gives 6.1 and is refused.
        QTest::newRow("top of window at room height") << "3"
                                                      << "3"
                                                      << "1" << 1 << QString();
        QTest::newRow("above") << "3"
                               << "3,1"
                               << "1" << 1
                               << "Верхняя точка окна больше высоты помещения. Расчёт остановлен!";
        // The top is at 6 + 0 = 6, so the height rule passes. Three windows of 2 × 6 cover 36 of
        // the 6 × 6 = 36 wall, and a completely filled wall is already refused.
        QTest::newRow("windows fill the wall")
            << "6"
            << "0"
            << "2" << 3 << "Площадь окон больше площади стены. Расчёт остановлен!";
    }
    void refusalsOfTheForm() {
        QFETCH(QString, height);
        QFETCH(QString, sill);
        QFETCH(QString, width);
        QFETCH(int, count);
        QFETCH(QString, message);
        // Valid K values keep the K message from appearing in place of the one under test.
        enterKValues();
        typeAndLeave("Text3", height);
        typeAndLeave("Text2", sill);
        windowsOnWall(0, count, width, "0,1", "0,1");
        test::MessageLog log;
        QTest::mouseClick(button("Command1"), Qt::LeftButton);
        // An empty message in the data row stands for an accepted run: nothing logged and the
        // results valid.
        QCOMPARE(log.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(quint8(kvr::Forms::project().resultsValid(kvr::komnar::KomnarModule)),
                 quint8(message.isEmpty() ? 1 : 0));
    }

    void refusedRunReportsTheSurfacesItBuilt() {
        enterKValues();
        windowsOnWall(0, 1, "1", "1", "");
        // The first wall gives surface 7 and this one surface 8, so the count is already 8 when
        // the missing spacing stops the run.
        windowsOnWall(2, 2, "1", "1", "0");  // no spacing: refused at wall 5
        test::MessageLog log;
        QTest::mouseClick(button("Command1"), Qt::LeftButton);
        QCOMPARE(log.last(), QString("Неверное расстояние между окнами. Расчёт остановлен!"));
        TextSurface page;
        page.clear();
        kvr::Forms::project().draw(kvr::komnar::KomnarModule, page);
        QVERIFY(page.line(12).startsWith("Число ограждений в помещении, шт.            8"));
        // The run stopped before it copied the window row to surface 8.
        QVERIFY(page.line(12).endsWith("Окно  8          0"));
        QVERIFY(page.page().contains("Расчёты не были проведены!"));
        // A room size refused: no surfaces.
        typeAndLeave("Text1", "0,5");
        QTest::mouseClick(button("Command1"), Qt::LeftButton);
        page.clear();
        kvr::Forms::project().draw(kvr::komnar::KomnarModule, page);
        QVERIFY(page.line(12).endsWith("Число ограждений в помещении, шт.            0"));
    }

    void saveAndOpenRoundTrip() {
        enterKValues();
        // A wall of type r with a typed temperature, and below it an inside floor, give the block
        // entries that differ from the start-up state.
        test::choose(list("Combo3_1"), 1);
        type("Text21_4", "5");
        test::choose(list("Combo2"), 6);
        const QByteArray block = test::savedBlock(kvr::komnar::KomnarModule);
        QCOMPARE(block.size(), KomnarBlockSize);
        const KomnarModel before = form->model();
        // Opened twice on purpose: lists that were filled again on opening would have grown, and
        // the counts below would no longer be 7, 3 and 4.
        test::openBlock(*form, kvr::komnar::KomnarModule, block);
        test::openBlock(*form, kvr::komnar::KomnarModule, block);
        QCOMPARE(test::savedBlock(kvr::komnar::KomnarModule), block);
        QCOMPARE(list("Combo3_1")->currentIndex(), 1);
        QCOMPARE(list("Combo2")->currentIndex(), 6);
        QCOMPARE(list("Combo2")->count(), 7);
        QCOMPARE(list("Combo3_1")->count(), 3);
        QCOMPARE(list("Combo4_3")->count(), 4);
        QVERIFY(box("Text21_4")->isEnabled());
        // Floor entry 6 is an inside type, so the K box of the floor is hidden after opening as
        // well.
        QVERIFY(box("Text10_2")->isHidden());
        QCOMPARE(box("Text21_4")->text(), QString("5"));
        QCOMPARE(box("Text10_3")->text(), QString("1,2"));
        QCOMPARE(form->model().KValue, before.KValue);
    }

    void openedWindowsStayAndShow() {
        KomnarModel read;
        read.IndoorTemp = 19;  // an air temperature read does not clear the windows
        read.OutdoorTemp = -22;
        read.WindowCount[2] = 2;
        read.WindowWidth[2] = 1.2f;
        read.WindowOffset[2] = 0.6f;
        read.WindowSpacing[2] = 1.1f;
        read.RoomWidth = 6.123457f;  // more characters than a user may type
        read.KValue[4] = -1;         // shown, not stored
        read.AirVelocity = 11;
        // Set beforehand so that the check for invalid results shows that opening a block resets
        // them.
        kvr::komnar::state(kvr::Forms::project()).ResultsValid = true;
        test::openBlock(*form, kvr::komnar::KomnarModule, saveKomnarBlock(read));
        // The form must end up with the same model as refreshKomnar gives for the data read,
        // compared through the saved blocks.
        const KomnarModel expected = refreshKomnar(read, QLocale());
        QCOMPARE(saveKomnarBlock(form->model()), saveKomnarBlock(expected));
        QCOMPARE(form->model().windowCount(2), 2);
        QCOMPARE(form->model().RoomWidth, 6.123457f);
        QCOMPARE(box("Text1")->text(), QString("6,123457"));
        QCOMPARE(box("Text10_4")->text(), QString("-1"));
        QCOMPARE(box("Text11")->text(), QString("0"));
        QCOMPARE(list("Combo4_1")->currentIndex(), 2);
        QVERIFY(markOf("Line7", 0)->isVisible());
        QVERIFY(markOf("Line7", 1)->isVisible());
        QVERIFY(!markOf("Line7", 2)->isVisible());
        for (const char* b : {"Text6_1", "Text7_1", "Text8_1"}) QVERIFY(box(b)->isEnabled());
        QCOMPARE(quint8(kvr::Forms::project().resultsValid(kvr::komnar::KomnarModule)), quint8(0));
        // Leaving a box keeps the whole value.
        box("Text1")->setFocus();
        test::leave(box("Text1"));
        QCOMPARE(form->model().RoomWidth, 6.123457f);
        // A long text read can still be shortened by the user.
        box("Text1")->setFocus();
        // Moves the cursor to the end without selecting, so Backspace removes one character and
        // not a selection.
        box("Text1")->end(false);
        QTest::keyClick(box("Text1"), Qt::Key_Backspace);
        QCOMPARE(box("Text1")->text(), QString("6,12345"));
        // The shortened text still has seven characters, more than typing allows, yet it is
        // accepted and stored.
        QCOMPARE(form->model().RoomWidth, 6.12345f);
    }
};

QTEST_MAIN(TestKomnarForm)
#include "test_komnar_form.moc"
