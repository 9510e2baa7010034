// The picker driven from the real forms: typing in its filter, choosing with the keyboard or
// the mouse, taking with Enter or a double-click; every box it fills, the results it
// invalidates, what it says about a name cut or a value missing, and the files it skips.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableWidget>
#include <QtTest>
#include <functional>

#include "CatalogueTree.h"
#include "TestSupport.h"
#include "app/AppSetup.h"
#include "catalog/CataloguePicker.h"
#include "format/FixedText.h"
#include "project/Project.h"
#include "rosna/frmRosna.h"
#include "ui/Forms.h"
#include "volna/frmVolna.h"

using namespace kvr;
using namespace kvr::rosna;
using namespace kvr::volna;

using kvr::CataloguePicker;
using kvr::Module;

namespace {

// Materials and places with the values the tests declare (not figures of any norm).
const char* const kMaterials =
    "Название;Краткое название;Плотность;Теплоёмкость;Теплопроводность А;Теплопроводность Б;"
    "Паропроницаемость;Источник\n"
    "Материал Ёлочный;Ёлочный;1500;0,75;0,625;0,875;0,125;таблица Т\n"
    "Материал Ежовый;;700;1,25;0,25;0,375;;таблица Е\n"
    "Материал с названием длиннее двадцати пяти знаков;;900;1;0,5;;0,5;таблица Д\n";

// Month m, counted from 0, gets t0 + 2m + 0.5 degrees and m + 1.25 hPa. For t0 = -20 that runs
// from -19,5 to 2,5 and from 1,25 to 12,25. With gap set, m = 5 is left empty, which is column e6.
QString placeRow(const QString& name, int t0, bool gap = false) {
    QStringList cells{name};
    // The number is printed with a point whatever the locale and then given the comma that these
    // files use.
    for (int m = 0; m < 12; ++m) cells << QString::number(t0 + m * 2 + 0.5).replace('.', ',');
    for (int m = 0; m < 12; ++m)
        cells << ((gap && m == 5) ? QString() : QString::number(m + 1) + ",25");
    cells << QStringLiteral("таблица П");
    return cells.join(';');
}

// The headings carry their units, as in "t1, °С", so the tests also rely on the reader knowing a
// column when a unit follows its name. The second place is the one with the missing e6.
QByteArray places() {
    QStringList h{QStringLiteral("Пункт")};
    for (int m = 1; m <= 12; ++m) h << QStringLiteral("t%1, °С").arg(m);
    for (int m = 1; m <= 12; ++m) h << QStringLiteral("e%1, гПа").arg(m);
    h << QStringLiteral("Источник");
    return (h.join(';') + "\r\n" + placeRow(QStringLiteral("Пункт Тёплый"), -20) + "\r\n" +
            placeRow(QStringLiteral("Пункт Холодный"), -30, true) + "\r\n")
        .toUtf8();
}

// Runs `act` on the picker once it is shown modally; the wait is bounded.
void whenPickerShows(std::function<void(CataloguePicker&)> act) {
    // Call this before the click that opens the picker: the click does not return until the dialog
    // closes, and the timer fires inside the dialog's own event loop. The counter is on the heap
    // because this function has returned long before the first tick.
    auto* timer = new QTimer;
    auto* tries = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        auto* p = qobject_cast<CataloguePicker*>(QApplication::activeModalWidget());
        // A tick comes every 10 ms and the 500th one without a picker gives up, so the wait lasts
        // about five seconds.
        if (!p && ++*tries < 500) return;
        // The timer is stopped before the callback runs, because the waits in it process events
        // and could otherwise start it again. It is removed with deleteLater since it is still
        // emitting the signal being handled here.
        timer->stop();
        timer->deleteLater();
        delete tries;
        if (!p) {
            // A warning alone does not fail a test; the checks that follow the click have to
            // notice that nothing was picked. Some other modal window is closed here because the
            // click would otherwise wait for it without end.
            qWarning("the picker was not shown");
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
            return;
        }
        // The picker takes the keyboard once its window is active.
        if (!QTest::qWaitForWindowActive(p)) qWarning("the picker did not become active");
        // A failed check inside the callback returns only from the callback, so control comes back
        // here and the dialog can still be closed.
        act(*p);
        // Whatever the test did, the picker never stays open.
        if (p->isVisible()) p->reject();
    });
    timer->start(10);
}

// These helpers find the controls by object name, so renaming one in the picker breaks the tests
// at run time and not when compiling.
QLineEdit* filterOf(CataloguePicker& p) {
    return p.findChild<QLineEdit*>(QStringLiteral("filter"));
}
QTableWidget* tableOf(CataloguePicker& p) {
    return p.findChild<QTableWidget*>(QStringLiteral("entries"));
}
// The label is used without a check, so the name passed must be that of a label in the picker.
QString labelOf(CataloguePicker& p, const char* name) {
    return p.findChild<QLabel*>(QString::fromLatin1(name))->text();
}
int visibleRows(CataloguePicker& p) {
    int n = 0;
    // The filter hides rows and leaves them in the table, so rowCount() does not change with the
    // typed text. Row numbers keep counting the hidden rows too.
    for (int r = 0; r < tableOf(p)->rowCount(); ++r) n += !tableOf(p)->isRowHidden(r);
    return n;
}

// Types as a student would, Cyrillic letters included.
void typeText(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        // keyClick takes a plain char, which cannot hold a Cyrillic letter. Such a letter is sent
        // as a key press whose event text carries it, and that text is what a line edit inserts.
        if (ch.unicode() < 0x80) {
            QTest::keyClick(w, ch.toLatin1());
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
        }
    }
}

// The control that the Tab key moves to from `from`.
QWidget* nextTabStop(QWidget* from) {
    QWidget* w = from->nextInFocusChain();
    // Follows the focus chain as Tab does, passing over controls that refuse Tab, are hidden or
    // are disabled. The form must be shown first, because children of a hidden window do not count
    // as visible. If nothing else qualifies, the starting control comes back.
    while (w != from && (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled()))
        w = w->nextInFocusChain();
    return w;
}

bool valid(Module m) {
    return kvr::Forms::project().resultsValid(m);
}

}  // namespace

// Each test runs a pick from end to end. It prepares a form from Forms, arms whenPickerShows with
// the steps to take in the dialog, and then presses the form's button, which returns after the
// dialog has closed. What was taken is then checked in the boxes, in the model behind them and in
// the validity of the results. Forms, settings and catalogue folders are shared by the process, so
// init and cleanup renew them around each test.
class TestCataloguePicker : public QObject {
    Q_OBJECT

    test::PrivateSettings config_;
    // Held by pointer so that the folders can be made afresh for a test and removed at its end,
    // while the test object itself lives on for all of them.
    std::unique_ptr<test::CatalogueTree> tree_;

    template <class Form>
    static QLineEdit* box(Form* f, const QString& name) {
        // The word template is required because the form's type is a parameter here; without it
        // the compiler reads the angle bracket as a comparison.
        return f->template findChild<QLineEdit*>(name);
    }
    template <class Form>
    static QPushButton* button(Form* f, const char* name) {
        return f->template findChild<QPushButton*>(QString::fromLatin1(name));
    }

    // A Rosna wall that calculates, typed into the form.
    frmRosna* calculatedRosna() {
        auto* f = static_cast<frmRosna*>(kvr::Forms::module(kvr::rosna::RosnaModule));
        // The number after the underscore is the month for Text12 and Text14. Only some of the
        // months are typed; the others keep what the form starts with.
        const char* const wall[][2] = {
            {"Text10", "0,9"},     {"Text1_1", "20"},  {"Text2_1", "55"},   {"Text1_2", "22"},
            {"Text2_2", "60"},     {"Text15", "125"},  {"Text13", "3"},     {"Text12_1", "-19"},
            {"Text12_2", "-17,2"}, {"Text12_7", "19"}, {"Text14_1", "1,6"}, {"Text14_7", "15,3"},
        };
        const auto type = [&](const QString& name, const QString& text) {
            test::typeInto(box(f, name), text);
            test::leave(box(f, name));
        };
        for (const auto& row : wall) type(QString::fromLatin1(row[0]), QString::fromUtf8(row[1]));
        button(f, "Command2")->click();
        QComboBox* layers = f->findChild<QComboBox*>(QStringLiteral("Combo2"));
        // The cells are name, thickness, conductivity and permeability, typed into Text6, Text7,
        // Text5 and Text8.
        const char* const layer[2][4] = {{"Кирпич", "0,12", "0,81", "0,11"},
                                         {"Минвата", "0,1", "0,045", "0,3"}};
        // The loop ends with the second layer selected, list index 1, and the material tests build
        // on that. The model counts layers from 1, so a pick made afterwards lands in
        // Conductivity[2] and leaves the 0.81 in Conductivity[1] alone.
        for (int k = 0; k < 2; ++k) {
            test::choose(layers, k);
            type("Text6", QString::fromUtf8(layer[k][0]));
            type("Text7", QString::fromUtf8(layer[k][1]));
            type("Text5", QString::fromUtf8(layer[k][2]));
            type("Text8", QString::fromUtf8(layer[k][3]));
        }
        // This press calculates. Tests that need results to lose check that they are valid right
        // after calling this function.
        button(f, "Command1")->click();
        return f;
    }

  private slots:
    void initTestCase() {
        // The private settings must be ready before anything else here, since the picker stores
        // its choice of conditions and init() clears the whole store.
        QVERIFY(config_.ready());
        // The remembered choice of the tests never mixes with the user's.
        kvr::setupApplication(*qApp);
        // The forms are typed into and read with decimal commas, so the default locale must be
        // Russian whatever the machine uses. The expected texts in the place test are formatted
        // through the same default.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        // Modules have to be registered before a test can ask Forms for a form.
        registerModules();
    }
    void init() {
        // The choice between А and Б outlives a picker. Left uncleared, the Б picked in the
        // keyboard test would make later tests read conductivity from the wrong column.
        QSettings(QStringLiteral("KVR"), QStringLiteral("kvr")).clear();
        tree_ = std::make_unique<test::CatalogueTree>();
        // Materials go to the system folder and places to the home folder, so both levels are
        // used; the place test checks the home path shown in the picker.
        tree_->write("system", "materials.csv", kMaterials);
        tree_->write("home", "places.csv", places());
        kvr::Forms::destroyAll();
    }
    void cleanup() {
        // Qt Test calls this after a failed test too, so a test that stopped halfway leaves no
        // form with typed data to the next one.
        kvr::Forms::destroyAll();
        tree_.reset();
    }

    void buttonsStandBesideTheirBoxes() {
        auto* r = static_cast<frmRosna*>(kvr::Forms::module(kvr::rosna::RosnaModule));
        QPushButton* city = button(r, "CommandCity");
        QVERIFY(city);
        QCOMPARE(city->text(), QStringLiteral("…"));
        QCOMPARE(city->toolTip(), QStringLiteral("Выбрать пункт из справочника"));
        // The city's button is a child of the line edit itself, so it lies inside the box and not
        // next to it on the form.
        QCOMPARE(city->parentWidget(), box(r, "Text11"));
        QPushButton* material = button(r, "CommandMaterial");
        QCOMPARE(material->toolTip(), QStringLiteral("Материал из справочника"));
        QCOMPARE(material->accessibleName(), QStringLiteral("Материал из справочника"));
        auto* v = static_cast<frmVolna*>(kvr::Forms::module(kvr::volna::VolnaModule));
        QCOMPARE(button(v, "CommandMaterial")->toolTip(),
                 QStringLiteral("Материал из справочника"));
        // Tab goes from the city box to its button, from the layer list to the material's
        // button and on to the material's name.
        r->show();
        QVERIFY(QTest::qWaitForWindowExposed(r));
        QCOMPARE(nextTabStop(box(r, "Text11")), city);
        QCOMPARE(nextTabStop(r->findChild<QComboBox*>(QStringLiteral("Combo2"))), material);
        QCOMPARE(nextTabStop(material), box(r, "Text6"));
        r->hide();
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v));
        QCOMPARE(nextTabStop(v->findChild<QComboBox*>(QStringLiteral("Combo2"))),
                 button(v, "CommandMaterial"));
        QCOMPARE(nextTabStop(button(v, "CommandMaterial")), box(v, "Text1"));
    }

    // The climate: typed in the filter (case, ё/е and blanks ignored), taken with Enter; the
    // city and all 24 monthly boxes are set as typing sets them, and the results go.
    void rosnaPlace() {
        // Starts from a finished calculation: without valid results beforehand, the checks at the
        // end that they are gone would pass for nothing.
        frmRosna* f = calculatedRosna();
        QVERIFY(valid(kvr::rosna::RosnaModule));
        QVERIFY(button(f, "Command5")->isEnabled());
        whenPickerShows([](CataloguePicker& p) {
            QCOMPARE(p.windowTitle(), QStringLiteral("Справочник климата"));
            QCOMPARE(visibleRows(p), 2);
            // The typed text differs from "Пункт Тёплый" in case, has е for ё and stops in the
            // middle of a word, and it must still leave just that place.
            typeText(filterOf(p), QStringLiteral("ПУНКТ тепл"));
            QCOMPARE(visibleRows(p), 1);
            QCOMPARE(labelOf(p, "source"), QStringLiteral("Источник: таблица П"));
            QVERIFY(labelOf(p, "file").endsWith("/home/kvr/catalogues/places.csv"));
            QCOMPARE(labelOf(p, "written"),
                     QStringLiteral("В «Район строительства» запишется: «Пункт Тёплый»"));
            // Row 0 holds temperatures and row 1 pressures, with the months as columns. January is
            // -20 + 0.5 = -19,5 and December's pressure is 12,25, so both ends of the table are
            // looked at.
            auto* months = p.findChild<QTableWidget*>(QStringLiteral("months"));
            QCOMPARE(months->item(0, 0)->text(), QStringLiteral("-19,5"));
            QCOMPARE(months->item(1, 11)->text(), QStringLiteral("12,25"));
            QTest::keyClick(filterOf(p), Qt::Key_Return);
        });
        button(f, "CommandCity")->click();
        QCOMPARE(box(f, "Text11")->text(), QStringLiteral("Пункт Тёплый"));
        // The model keeps the city as 25 Windows-1251 bytes. The whole field is decoded and the
        // padding after the shorter name is trimmed before comparing.
        QCOMPARE(kvr::decodeCp1251(QByteArrayView(f->model().City.data(), 25)).trimmed(),
                 QStringLiteral("Пункт Тёплый"));
        for (int m = 1; m <= 12; ++m) {
            // Repeats the formula of placeRow() for months counted from 1: for m = 12 it gives -20
            // + 22 + 0.5 = 2.5 and 12.25. Halves and quarters are exact in a float, so the model's
            // values can match them exactly.
            const float t = -20.0f + float(2 * (m - 1)) + 0.5f;
            const float e = float(m) + 0.25f;
            QCOMPARE(box(f, QStringLiteral("Text12_%1").arg(m))->text(),
                     QLocale().toString(t, 'g', 7));
            QCOMPARE(box(f, QStringLiteral("Text14_%1").arg(m))->text(),
                     QLocale().toString(e, 'g', 7));
            QCOMPARE(f->model().MonthTemp[std::size_t(m)], t);
            QCOMPARE(f->model().MonthVapourPressure[std::size_t(m)], e);
        }
        // The picked values replaced the ones the results were calculated from, so the module must
        // no longer count as calculated, and Command5 is disabled again.
        QVERIFY(!valid(kvr::rosna::RosnaModule));
        QVERIFY(!button(f, "Command5")->isEnabled());
    }

    // A month the catalogue lacks leaves its box as it was, and the picker says so.
    void rosnaPlaceWithAGap() {
        auto* f = static_cast<frmRosna*>(kvr::Forms::module(kvr::rosna::RosnaModule));
        // The box gets a value of its own first, so that a box left alone can be told from one
        // that was cleared or set to zero.
        test::typeInto(box(f, "Text14_6"), QStringLiteral("7,5"));
        whenPickerShows([](CataloguePicker& p) {
            typeText(filterOf(p), QStringLiteral("холод"));
            QCOMPARE(labelOf(p, "note"),
                     QStringLiteral("Нет значений e6: их поля останутся как были."));
            // Sent to the table and with the keypad's Enter, where the place test above uses
            // Return in the filter, so both keys and both controls are shown to take the entry.
            QTest::keyClick(tableOf(p), Qt::Key_Enter);
        });
        button(f, "CommandCity")->click();
        QCOMPARE(box(f, "Text11")->text(), QStringLiteral("Пункт Холодный"));
        QCOMPARE(box(f, "Text14_6")->text(), QStringLiteral("7,5"));
        QCOMPARE(f->model().MonthVapourPressure[6], 7.5f);
        // July still gets its own 7.25, so the empty June cell did not shift the months after it.
        QCOMPARE(f->model().MonthVapourPressure[7], 7.25f);
    }

    // Keyboard only: Tab to the button, Enter opens, the arrows move the choice while the
    // filter keeps the focus, Tab to the conditions, Б with an arrow key, Enter takes.
    void rosnaMaterialByKeyboard() {
        frmRosna* f = calculatedRosna();
        QVERIFY(valid(kvr::rosna::RosnaModule));
        QComboBox* layers = f->findChild<QComboBox*>(QStringLiteral("Combo2"));
        QCOMPARE(layers->currentIndex(), 1);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        // Keyboard focus can only be followed on a form that is on screen, hence the show and the
        // wait just before.
        layers->setFocus();
        QTest::keyClick(layers, Qt::Key_Tab);
        QPushButton* material = button(f, "CommandMaterial");
        QCOMPARE(QApplication::focusWidget(), material);
        whenPickerShows([](CataloguePicker& p) {
            // Focus may reach the filter only after further events have been handled, so this
            // check waits and retries; typing goes on once it has arrived.
            QTRY_COMPARE(QApplication::focusWidget(), filterOf(p));
            typeText(filterOf(p), QStringLiteral("материал е"));
            QCOMPARE(visibleRows(p), 2);  // Ёлочный and Ежовый
            QCOMPARE(p.currentMaterial()->name, QStringLiteral("Материал Ёлочный"));
            QTest::keyClick(filterOf(p), Qt::Key_Down);
            // The first match is current after filtering, and the arrows pressed in the filter
            // move the current row of the table. Going down and back up shows both directions.
            QCOMPARE(p.currentMaterial()->name, QStringLiteral("Материал Ежовый"));
            QTest::keyClick(filterOf(p), Qt::Key_Up);
            QCOMPARE(p.currentMaterial()->name, QStringLiteral("Материал Ёлочный"));
            QCOMPARE(QApplication::focusWidget(), filterOf(p));
            QTest::keyClick(filterOf(p), Qt::Key_Tab);
            auto* a = p.findChild<QRadioButton*>(QStringLiteral("conditionA"));
            QCOMPARE(QApplication::focusWidget(), a);
            QVERIFY(a->isChecked());
            // An arrow key in a radio group moves both the check mark and the focus. That is why
            // the Enter below is sent to whichever widget has the focus now, and not to the button
            // for А.
            QTest::keyClick(a, Qt::Key_Right);
            QCOMPARE(p.condition(), kvr::Condition::B);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        // Enter on the button opens the dialog, so this call returns only after the callback above
        // has run and the picker has closed.
        QTest::keyClick(material, Qt::Key_Return);
        QCOMPARE(box(f, "Text6")->text(), QStringLiteral("Ёлочный"));
        // The entry has 0,625 for А and 0,875 for Б, so this figure shows that the condition
        // chosen in the picker decided the column.
        QCOMPARE(box(f, "Text5")->text(), QStringLiteral("0,875"));
        QCOMPARE(box(f, "Text8")->text(), QStringLiteral("0,125"));
        QCOMPARE(f->model().Conductivity[2], 0.875f);
        QCOMPARE(f->model().VapourPermeability[2], 0.125f);
        // Layer 1 is untouched, the thickness too.
        QCOMPARE(f->model().Conductivity[1], 0.81f);
        QCOMPARE(box(f, "Text7")->text(), QStringLiteral("0,1"));
        QVERIFY(!valid(kvr::rosna::RosnaModule));
        QVERIFY(!button(f, "Command5")->isEnabled());

        // The choice of Б is remembered; Escape takes nothing.
        const QByteArray before = test::savedBlock(kvr::rosna::RosnaModule);
        whenPickerShows([](CataloguePicker& p) {
            QVERIFY(p.findChild<QRadioButton*>(QStringLiteral("conditionB"))->isChecked());
            typeText(filterOf(p), QStringLiteral("ежов"));
            QTest::keyClick(filterOf(p), Qt::Key_Escape);
        });
        material->click();
        QCOMPARE(test::savedBlock(kvr::rosna::RosnaModule), before);
        QCOMPARE(box(f, "Text6")->text(), QStringLiteral("Ёлочный"));
        QCOMPARE(QSettings(QStringLiteral("KVR"), QStringLiteral("kvr"))
                     .value(QStringLiteral("catalogue/conductivity"))
                     .toString(),
                 QStringLiteral("B"));
    }

    // A value the entry lacks (μ) leaves its box; the picker says so before the pick.
    void rosnaMaterialWithoutPermeability() {
        // A fresh form has its first layer selected, so this pick is checked at index 1 of the
        // model and not at 2 as in the test above.
        auto* f = static_cast<frmRosna*>(kvr::Forms::module(kvr::rosna::RosnaModule));
        test::typeInto(box(f, "Text8"), QStringLiteral("0,3"));
        whenPickerShows([](CataloguePicker& p) {
            typeText(filterOf(p), QStringLiteral("ежов"));
            QCOMPARE(labelOf(p, "note"),
                     QStringLiteral("Нет значений μ: их поля останутся как были."));
            // The short name is absent: the name goes into the layer.
            QCOMPARE(labelOf(p, "written"),
                     QStringLiteral("В имя слоя запишется: «Материал Ежовый»"));
            QTest::keyClick(filterOf(p), Qt::Key_Return);
        });
        button(f, "CommandMaterial")->click();
        QCOMPARE(box(f, "Text6")->text(), QStringLiteral("Материал Ежовый"));
        // This is the value for А: init() cleared the remembered choice, so the picker is back at
        // its first condition.
        QCOMPARE(box(f, "Text5")->text(), QStringLiteral("0,25"));
        QCOMPARE(box(f, "Text8")->text(), QStringLiteral("0,3"));
        QCOMPARE(f->model().VapourPermeability[1], 0.3f);
    }

    // Volna: name, conductivity, specific heat and density of the selected layer, taken with
    // a double-click; the results and the graph go.
    void volnaMaterial() {
        auto* f = static_cast<frmVolna*>(kvr::Forms::module(kvr::volna::VolnaModule));
        const auto enter = [&](const char* name, const char* text) {
            test::typeInto(box(f, QString::fromLatin1(name)), QString::fromUtf8(text));
            test::leave(box(f, QString::fromLatin1(name)));
        };
        // Writing the first pair out in full fixes the type of the list, and the other braces are
        // converted to it.
        for (const auto& [name, text] : {std::pair{"Text3", "0,38"},
                                         {"Text5", "0,81"},
                                         {"Text6", "0,88"},
                                         {"Text27", "1800"},
                                         {"Text28", "24"},
                                         {"Text8", "23"},
                                         {"Text7", "8,7"},
                                         {"Text11", "-25"}})
            enter(name, text);
        auto* tabs = f->findChild<QTabBar*>(QStringLiteral("TabStrip1"));
        tabs->setCurrentIndex(1);
        test::typeInto(box(f, "Text19"), QStringLiteral("20"));
        test::typeInto(box(f, "Text25"), QStringLiteral("12"));
        tabs->setCurrentIndex(0);
        // Messages are recorded from here on. An empty log after the press shows that the input
        // was accepted without complaint.
        test::MessageLog log;
        button(f, "Command1")->click();
        QVERIFY2(log.calls().empty(), qPrintable(log.last()));
        QVERIFY(valid(kvr::volna::VolnaModule));
        // There must be a graph now, or its size of 0 at the end of the test would say nothing
        // about the pick.
        QVERIFY(f->graph().size() > 0);

        whenPickerShows([](CataloguePicker& p) {
            QCOMPARE(p.windowTitle(), QStringLiteral("Справочник материалов"));
            // Capitals and blanks at both ends must not matter: only "Материал Ёлочный" is left.
            typeText(filterOf(p), QStringLiteral("  ЁЛОЧ "));
            QCOMPARE(visibleRows(p), 1);
            QTableWidget* t = tableOf(p);
            // The row comes from the table and is not assumed to be 0, because rows hidden by the
            // filter keep their numbers. The cell's rectangle is in viewport coordinates, so the
            // mouse events go to the viewport.
            const int row = t->currentRow();
            const QRect cell = t->visualItemRect(t->item(row, 0));
            // A double-click as the system delivers it: a click, then the second press.
            QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, cell.center());
        });
        button(f, "CommandMaterial")->click();
        QCOMPARE(box(f, "Text1")->text(), QStringLiteral("Ёлочный"));
        QCOMPARE(box(f, "Text5")->text(), QStringLiteral("0,625"));
        QCOMPARE(box(f, "Text6")->text(), QStringLiteral("0,75"));
        QCOMPARE(box(f, "Text27")->text(), QStringLiteral("1500"));
        // Thickness belongs to the layer and not to the material, so the typed 0,38 must survive
        // the pick.
        QCOMPARE(box(f, "Text3")->text(), QStringLiteral("0,38"));
        const VolnaModel& m = f->model();
        QCOMPARE(m.Conductivity[1], 0.625f);
        QCOMPARE(m.HeatCapacity[1], 0.75f);
        QCOMPARE(m.Density[1], 1500.0f);
        QCOMPARE(kvr::decodeCp1251(QByteArrayView(m.LayerName[1].data(), 25)).trimmed(),
                 QStringLiteral("Ёлочный"));
        QVERIFY(!valid(kvr::volna::VolnaModule));
        QVERIFY(!button(f, "Command5")->isEnabled());
        QCOMPARE(f->graph().size(), 0u);
    }

    // A name longer than the field's 25 characters is cut, and the picker says so.
    void longNameIsCut() {
        auto* f = static_cast<frmVolna*>(kvr::Forms::module(kvr::volna::VolnaModule));
        whenPickerShows([](CataloguePicker& p) {
            typeText(filterOf(p), QStringLiteral("длиннее"));
            // The full name is shown beside the shortened one, so the user can see what is lost
            // before taking it.
            QCOMPARE(labelOf(p, "name"),
                     QStringLiteral("Материал с названием длиннее двадцати пяти знаков"));
            // "Материал с названием " is 21 characters with its blanks, and "длин" fills the field
            // up to 25. This entry has no short name, so its long one is what goes into the layer.
            QCOMPARE(labelOf(p, "written"),
                     QStringLiteral("В имя слоя запишется: «Материал с названием длин»"));
            QVERIFY2(labelOf(p, "note").contains(QStringLiteral(
                         "Название длиннее 25 знаков: записаны будут только первые 25.")),
                     qPrintable(labelOf(p, "note")));
            QTest::keyClick(filterOf(p), Qt::Key_Return);
        });
        button(f, "CommandMaterial")->click();
        QCOMPARE(box(f, "Text1")->text(), QStringLiteral("Материал с названием длин"));
    }

    // Nothing found: nothing to take, Enter leaves the picker open.
    void nothingFound() {
        auto* f = static_cast<frmVolna*>(kvr::Forms::module(kvr::volna::VolnaModule));
        bool stillOpen = false;
        // The flag can be captured by reference because the click below does not return before
        // this callback has finished.
        whenPickerShows([&stillOpen](CataloguePicker& p) {
            typeText(filterOf(p), QStringLiteral("нет такого"));
            QCOMPARE(visibleRows(p), 0);
            QVERIFY(!p.findChild<QPushButton*>(QStringLiteral("take"))->isEnabled());
            QCOMPARE(labelOf(p, "written"), QStringLiteral("Ничего не найдено."));
            QTest::keyClick(filterOf(p), Qt::Key_Return);
            // The state is only recorded here and checked after the click. A callback that never
            // ran leaves the flag false, so that case fails too.
            stillOpen = p.isVisible();
            // Emptying the filter shows everything again.
            filterOf(p)->clear();
            QCOMPARE(visibleRows(p), 6 + 3);
            QTest::keyClick(filterOf(p), Qt::Key_Escape);
        });
        button(f, "CommandMaterial")->click();
        QVERIFY(stillOpen);
        QCOMPARE(box(f, "Text1")->text(), QString());
    }

    // A file that cannot serve is named in one message and skipped; the same file is not named
    // again at the next pick.
    void brokenFileNamedOnce() {
        const QString broken = tree_->write("home", "broken-for-picker.csv", "не справочник\n");
        auto* f = static_cast<frmVolna*>(kvr::Forms::module(kvr::volna::VolnaModule));
        // The log must exist before the first pick, because the message about the broken file
        // comes during it.
        test::MessageLog log;
        whenPickerShows([](CataloguePicker& p) {
            QCOMPARE(visibleRows(p), 6 + 3);
            QTest::keyClick(filterOf(p), Qt::Key_Escape);
        });
        button(f, "CommandMaterial")->click();
        QCOMPARE(log.calls().size(), std::size_t(1));
        QCOMPARE(log.calls()[0].icon, kvr::MsgIcon::Warning);
        // With a single file the heading is in the singular, followed by the full path and the
        // reason.
        QVERIFY2(log.last().startsWith("Справочник не прочитан и пропущен:\r" + broken + " — "),
                 qPrintable(log.last()));
        whenPickerShows([](CataloguePicker& p) { QTest::keyClick(filterOf(p), Qt::Key_Escape); });
        button(f, "CommandMaterial")->click();
        // The log has not been emptied, so a count that is still one means that the second pick
        // added no message.
        QCOMPARE(log.calls().size(), std::size_t(1));
    }

    // A file read with problems serves its good rows; the picker says where to look.
    void fileWithProblemsIsSaid() {
        // "много" is no number, which makes the one error counted in the note, yet the row is kept
        // for its name and its permeability of 0,5.
        const QString partial = tree_->write(
            "home", "partial.csv",
            "Название;Теплопроводность А;Паропроницаемость\nМатериал Частичный;много;0,5\n");
        auto* f = static_cast<frmVolna*>(kvr::Forms::module(kvr::volna::VolnaModule));
        whenPickerShows([partial](CataloguePicker& p) {
            typeText(filterOf(p), QStringLiteral("частичн"));
            QCOMPARE(visibleRows(p), 1);
            // λА is missing because its cell was rejected, c and ρ because the file has no such
            // columns. The note speaks of λА since condition А is the one selected.
            QCOMPARE(labelOf(p, "note"),
                     "Нет значений λА, c, ρ: их поля останутся как были.\nВ файле " + partial +
                         " есть ошибки (1), строки или значения с ними не прочитаны; их "
                         "перечислит kvr catalogue check.");
            QTest::keyClick(filterOf(p), Qt::Key_Return);
        });
        button(f, "CommandMaterial")->click();
        QCOMPARE(box(f, "Text1")->text(), QStringLiteral("Материал Частичный"));
        // The box still shows the 0 of a fresh form: a rejected cell is treated like an absent one
        // and writes nothing.
        QCOMPARE(box(f, "Text5")->text(), QStringLiteral("0"));
    }

    // Without a department's file the picker says that what it lists is only the sample.
    void sampleSaysItIsOne() {
        tree_ = std::make_unique<test::CatalogueTree>();
        auto* f = static_cast<frmRosna*>(kvr::Forms::module(kvr::rosna::RosnaModule));
        whenPickerShows([](CataloguePicker& p) {
            QCOMPARE(visibleRows(p), 6);
            QVERIFY(labelOf(p, "note").startsWith(
                QStringLiteral("Это встроенный образец из нескольких материалов, а не справочник "
                               "кафедры")));
            QCOMPARE(labelOf(p, "file"), QStringLiteral("Файл: встроенный образец"));
            QTest::keyClick(filterOf(p), Qt::Key_Escape);
        });
        button(f, "CommandMaterial")->click();
        // A callback serves one picker only, so the second dialog needs its own, armed before the
        // second click.
        whenPickerShows([](CataloguePicker& p) {
            QCOMPARE(visibleRows(p), 0);
            QVERIFY(labelOf(p, "note").startsWith(
                QStringLiteral("В справочнике нет ни одного пункта")));
            QTest::keyClick(filterOf(p), Qt::Key_Escape);
        });
        button(f, "CommandCity")->click();
        // Both dialogs were left with Escape, so the city is still the one a fresh form starts
        // with.
        QCOMPARE(box(f, "Text11")->text(), QStringLiteral("Москва"));
    }
};

// The forms and the picker are widgets, so this main has to create a QApplication, unlike the one
// for the file tests.
QTEST_MAIN(TestCataloguePicker)
#include "test_catalogue_picker.moc"
