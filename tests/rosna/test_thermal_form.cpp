// The dialog "Теплозащита ограждения" driven by keys: the building type list, the boxes, the
// place's figures of the right heating period, "Расчёт" with its verdicts and refusals, and
// "Применить толщину".
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "TestSupport.h"
#include "app/AppSetup.h"
#include "catalog/CataloguePicker.h"
#include "format/NumberText.h"
#include "project/Project.h"
#include "rosna/RosnaModule.h"
#include "rosna/frmRosna.h"
#include "rosna/frmThermal.h"
#include "tests/catalog/CatalogueTree.h"
#include "tests/support/Models.h"
#include "ui/Forms.h"

using namespace kvr;
using namespace kvr::rosna;

namespace {

QPushButton* button(QWidget* w, const char* name) {
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}
QString resultsText(QWidget* w) {
    return w->findChild<QLabel*>(QStringLiteral("Label7"))->text();
}

// Tabs from the building type list to the box of that name; false when it is never reached.
bool tabTo(QWidget* dialog, const QString& name) {
    for (int i = 0; i < 12; ++i) {
        QWidget* f = QApplication::focusWidget();
        if (f && f->objectName() == name) return true;
        QTest::keyClick(f ? f : dialog, Qt::Key_Tab);
    }
    return false;
}

// Runs `act` on the thermal dialog once it is shown modally; the wait is bounded, and the
// dialog never stays open.
void whenDialogShows(std::function<void(frmThermal&)> act) {
    auto* timer = new QTimer;
    auto* tries = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        auto* d = qobject_cast<frmThermal*>(QApplication::activeModalWidget());
        if (!d && ++*tries < 500) return;
        timer->stop();
        timer->deleteLater();
        delete tries;
        if (!d) {
            qWarning("the dialog was not shown");
            return;
        }
        act(*d);
        if (d->isVisible()) d->reject();
    });
    timer->start(10);
}

// Places with the figures the test declares (made-up values, not those of any norm): one with
// both heating periods and the coldest five days, one with the months alone.
QByteArray thermalPlaces() {
    QStringList h{QStringLiteral("Пункт")};
    for (int m = 1; m <= 12; ++m) h << QStringLiteral("t%1").arg(m);
    for (int m = 1; m <= 12; ++m) h << QStringLiteral("e%1").arg(m);
    h << QStringLiteral("zот") << QStringLiteral("tот") << QStringLiteral("zот10")
      << QStringLiteral("tот10") << QStringLiteral("tн5") << QStringLiteral("Источник");
    const auto row = [](const char* name, const char* heating) {
        QStringList cells{QString::fromUtf8(name)};
        for (int m = 0; m < 12; ++m) cells << QString::number(m * 2 - 11) + QStringLiteral(",5");
        for (int m = 0; m < 12; ++m) cells << QString::number(m + 2) + QStringLiteral(",25");
        cells << QString::fromUtf8(heating) << QStringLiteral("таблица Т");
        return cells.join(';');
    };
    return (h.join(';') + "\r\n" + row("Пункт Тестовый", "191;-4,25;213;-3,5;-26") + "\r\n" +
            row("Пункт Безотопительный", ";;;;") + "\r\n")
        .toUtf8();
}

// Presses "…" of the dialog and in the climate picker types `filter`, takes the place it leaves
// by the picker's button.
void pickByFilter(frmThermal& d, const QString& filter, const QString& expected) {
    test::whenModalShows<CataloguePicker>([filter, expected](CataloguePicker& p) {
        auto* box = p.findChild<QLineEdit*>(QStringLiteral("filter"));
        QVERIFY(box);
        test::typeInto(box, filter);
        QCOMPARE(p.shownEntries(), 1);
        QVERIFY(p.currentPlace());
        QCOMPARE(p.currentPlace()->name, expected);
        QTest::mouseClick(p.findChild<QPushButton*>(QStringLiteral("take")), Qt::LeftButton);
    });
    QTest::mouseClick(button(&d, "CommandPlace"), Qt::LeftButton);
}

}  // namespace

class TestThermalForm : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        kvr::setupApplication(*qApp);
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }
    void init() { setThermalPlacePicker({}); }

    // Typed from the keyboard alone: type by the list's keys, the boxes by Tab, "Расчёт" by
    // Enter (the default button); the verdicts and the thickness show in the dialog.
    void typedByKeys() {
        const RosnaModel wall = test::rosnaWall();
        frmThermal d(wall, std::nullopt);
        std::vector<ThermalModel> edits;
        d.inputChanged = [&](const ThermalModel& m) { edits.push_back(m); };
        test::activate(&d);
        auto* list = d.findChild<QComboBox*>(QStringLiteral("Combo1"));
        list->setFocus();
        QCOMPARE(list->currentIndex(), 0);
        QVERIFY(!d.input());
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex(), 2);
        QVERIFY(d.input());
        QCOMPARE(int(d.input()->BuildingType), 3);
        QVERIFY(tabTo(&d, "Text1"));
        QTest::keyClicks(QApplication::focusWidget(), "205");
        QVERIFY(tabTo(&d, "Text2"));
        QTest::keyClicks(QApplication::focusWidget(), "-2,2");
        QVERIFY(tabTo(&d, "Text3"));
        QTest::keyClicks(QApplication::focusWidget(), "-26");
        QVERIFY(tabTo(&d, "Text4"));
        QCOMPARE(test::boxOf(&d, "Text4")->text(), QStringLiteral("1"));
        const ThermalModel in = *d.input();
        QCOMPARE(in.HeatingDays, std::int16_t(205));
        QCOMPARE(in.HeatingTemp, -2.2f);
        QCOMPARE(in.DesignTemp, -26.0f);
        QCOMPARE(in.RegionFactor, 1.0f);
        QCOMPARE(edits.back(), in);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(d.results());
        const ThermalOutcome expected = calculateThermal(wall, in);
        QCOMPARE(d.results()->R0_norm, expected.results->R0_norm);
        const QString shown = resultsText(&d);
        QVERIFY2(shown.contains(QStringLiteral("условие выполнено")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("δокр = ") +
                                formatNumber(expected.results->delta_round, "0.00")),
                 qPrintable(shown));
        QVERIFY(button(&d, "Command2")->isEnabled());

        // A typed change puts the verdicts out of date.
        test::typeInto(test::boxOf(&d, "Text4"), "0,8");
        QVERIFY(!d.results());
        QVERIFY(resultsText(&d).isEmpty());
        QVERIFY(!button(&d, "Command2")->isEnabled());
        QCOMPARE(d.input()->RegionFactor, 0.8f);
    }

    void applyThickness() {
        RosnaModel wall = test::rosnaWall();
        ThermalModel in;
        in.HeatingDays = 205;
        in.HeatingTemp = -2.2f;
        in.DesignTemp = -26;
        frmThermal d(wall, in);
        QCOMPARE(test::boxOf(&d, "Text1")->text(), QStringLiteral("205"));
        QCOMPARE(test::boxOf(&d, "Text2")->text(), generalText(-2.2f));
        int layer = 0;
        float thickness = 0;
        d.applyThickness = [&](int k, float t) {
            layer = k;
            thickness = t;
            wall.Thickness[std::size_t(k)] = t;
        };
        QVERIFY(!button(&d, "Command2")->isEnabled());
        QTest::mouseClick(button(&d, "Command1"), Qt::LeftButton);
        QVERIFY(d.results());
        const float round = d.results()->delta_round;
        QTest::mouseClick(button(&d, "Command2"), Qt::LeftButton);
        QCOMPARE(layer, 2);
        QCOMPARE(thickness, round);
        QVERIFY(!d.results());
        QVERIFY(!button(&d, "Command2")->isEnabled());
        // On the thicker wall the resistance now meets the requirement.
        QTest::mouseClick(button(&d, "Command1"), Qt::LeftButton);
        QVERIFY(d.results());
        QVERIFY(d.results()->passR0);
        QVERIFY(d.results()->delta_tr <= round);
    }

    void refusalNamesTheBox() {
        const RosnaModel wall = test::rosnaWall();
        frmThermal d(wall, std::nullopt);
        test::MessageLog log;
        QTest::mouseClick(button(&d, "Command1"), Qt::LeftButton);
        QCOMPARE(log.last(), QStringLiteral("Не задана продолжительность отопительного периода"));
        QVERIFY(!d.results());
        // Pressing "Расчёт" alone gives the project no inputs.
        QVERIFY(!d.input());
        test::typeInto(test::boxOf(&d, "Text1"), "205");
        test::typeInto(test::boxOf(&d, "Text2"), "25");
        QTest::mouseClick(button(&d, "Command1"), Qt::LeftButton);
        QVERIFY2(log.last().contains(QStringLiteral("tот")), qPrintable(log.last()));
    }

    // "…" fills zот, tот and tн from the place: the ≤ 10 °С figures for type 2, and a change of
    // type afterwards takes the other period's.
    void placeFigures() {
        const RosnaModel wall = test::rosnaWall();
        setThermalPlacePicker([](QWidget*) {
            ThermalPlace p;
            p.name = QStringLiteral("Тестовый");
            p.heatingDays = 200;
            p.heatingTemp = -3.5;
            p.heatingDays10 = 220;
            p.heatingTemp10 = -2.5;
            p.designTemp = -27;
            return std::optional<ThermalPlace>(p);
        });
        frmThermal d(wall, std::nullopt);
        test::choose(d.findChild<QComboBox*>(QStringLiteral("Combo1")), 1);
        QTest::mouseClick(button(&d, "CommandPlace"), Qt::LeftButton);
        QCOMPARE(d.input()->HeatingDays, std::int16_t(220));
        QCOMPARE(d.input()->HeatingTemp, -2.5f);
        QCOMPARE(d.input()->DesignTemp, -27.0f);
        QCOMPARE(test::boxOf(&d, "Text1")->text(), QStringLiteral("220"));
        test::choose(d.findChild<QComboBox*>(QStringLiteral("Combo1")), 0);
        QCOMPARE(d.input()->HeatingDays, std::int16_t(200));
        QCOMPARE(d.input()->HeatingTemp, -3.5f);
    }

    // A place without the figures leaves the boxes to the student and says so.
    void placeWithoutFigures() {
        const RosnaModel wall = test::rosnaWall();
        setThermalPlacePicker([](QWidget*) {
            ThermalPlace p;
            p.name = QStringLiteral("Пустой");
            return std::optional<ThermalPlace>(p);
        });
        frmThermal d(wall, std::nullopt);
        test::MessageLog log;
        QTest::mouseClick(button(&d, "CommandPlace"), Qt::LeftButton);
        QVERIFY(log.last().contains(QStringLiteral("Пустой")));
        QVERIFY(test::boxOf(&d, "Text1")->text().isEmpty());
        QVERIFY(!d.input());
    }

    // "…" with the real climate picker over a catalogue of the test's own: the place's
    // ≤ 8 °С period and coldest five days for type 1, its ≤ 10 °С period once the type is 2; a
    // place without the figures empties the boxes and says so.
    void catalogueFigures() {
        test::CatalogueTree tree;
        tree.write("home", "places.csv", thermalPlaces());
        const RosnaModel wall = test::rosnaWall();
        frmThermal d(wall, std::nullopt);
        QComboBox* type = d.findChild<QComboBox*>(QStringLiteral("Combo1"));
        test::choose(type, 1);
        test::choose(type, 0);
        test::MessageLog log;
        pickByFilter(d, QStringLiteral("тестов"), QStringLiteral("Пункт Тестовый"));
        QCOMPARE(log.calls().size(), std::size_t(0));
        QCOMPARE(test::boxOf(&d, "Text1")->text(), QStringLiteral("191"));
        QCOMPARE(test::boxOf(&d, "Text2")->text(), QStringLiteral("-4,25"));
        QCOMPARE(test::boxOf(&d, "Text3")->text(), QStringLiteral("-26"));
        QVERIFY(d.input());
        QCOMPARE(d.input()->HeatingDays, std::int16_t(191));
        QCOMPARE(d.input()->HeatingTemp, -4.25f);
        QCOMPARE(d.input()->DesignTemp, -26.0f);

        test::choose(type, 1);
        QCOMPARE(test::boxOf(&d, "Text1")->text(), QStringLiteral("213"));
        QCOMPARE(test::boxOf(&d, "Text2")->text(), QStringLiteral("-3,5"));
        QCOMPARE(test::boxOf(&d, "Text3")->text(), QStringLiteral("-26"));
        QCOMPARE(d.input()->HeatingDays, std::int16_t(213));
        QCOMPARE(d.input()->HeatingTemp, -3.5f);

        pickByFilter(d, QStringLiteral("безотоп"), QStringLiteral("Пункт Безотопительный"));
        for (const char* name : {"Text1", "Text2", "Text3"})
            QVERIFY2(test::boxOf(&d, name)->text().isEmpty(), name);
        QCOMPARE(d.input()->HeatingDays, std::int16_t(0));
        QCOMPARE(d.input()->DesignTemp, 0.0f);
        QCOMPARE(log.calls().size(), std::size_t(1));
        QCOMPARE(log.calls()[0].icon, kvr::MsgIcon::Information);
        QVERIFY2(log.last().contains(QStringLiteral("«Пункт Безотопительный» нет части данных")),
                 qPrintable(log.last()));
    }

    // From the Rosna form: the button by the keyboard, the inputs into the document (and so into
    // the unsaved-changes question), the thickness into the layer's box as typed, the results out
    // of date.
    void fromTheRosnaForm() {
        test::freshForms();
        kvr::Forms::setModuleFactory(kvr::rosna::RosnaModule, [] { return new frmRosna; });
        kvr::Project& doc = kvr::Forms::project();
        kvr::rosna::model(doc) = test::rosnaWall();
        auto* form = static_cast<frmRosna*>(kvr::Forms::module(kvr::rosna::RosnaModule));
        QVERIFY(form);
        form->showOpened();
        doc.markKept();
        QVERIFY(!doc.modified());
        test::MessageLog log;
        button(form, "Command1")->click();
        QVERIFY(doc.resultsValid(kvr::rosna::RosnaModule));

        QPushButton* thermal = button(form, "CommandThermal");
        QVERIFY(thermal);
        QCOMPARE(thermal->text(), QStringLiteral("Теплозащита…"));
        QVERIFY(thermal->focusPolicy() & Qt::TabFocus);
        bool inChain = false;
        for (QWidget* w = form->nextInFocusChain(); w != form; w = w->nextInFocusChain())
            inChain = inChain || w == thermal;
        QVERIFY(inChain);

        float applied = 0;
        whenDialogShows([&](frmThermal& d) {
            test::typeInto(test::boxOf(&d, "Text1"), "205");
            test::typeInto(test::boxOf(&d, "Text2"), "-2,2");
            test::typeInto(test::boxOf(&d, "Text3"), "-26");
            QTest::mouseClick(button(&d, "Command1"), Qt::LeftButton);
            if (d.results()) applied = d.results()->delta_round;
            QTest::mouseClick(button(&d, "Command2"), Qt::LeftButton);
            QTest::mouseClick(button(&d, "Command3"), Qt::LeftButton);
        });
        thermal->setFocus();
        QTest::keyClick(thermal, Qt::Key_Space);
        QCOMPARE(log.texts(), QStringList());
        QCOMPARE(applied, 0.12f);
        const auto& in = kvr::rosna::document(doc).thermal;
        QVERIFY(in);
        QCOMPARE(in->HeatingDays, std::int16_t(205));
        QVERIFY(doc.modified());
        // The thickness stands in layer 2's box as typed, and the results are out of date.
        QCOMPARE(kvr::rosna::model(doc).Thickness[2], 0.12f);
        QCOMPARE(form->findChild<QComboBox*>(QStringLiteral("Combo2"))->currentText(),
                 QStringLiteral("2"));
        QCOMPARE(test::boxOf(form, "Text7")->text(), generalText(0.12f));
        QVERIFY(!doc.resultsValid(kvr::rosna::RosnaModule));
        QVERIFY(!button(form, "Command5")->isEnabled());
        // The check's page after Rosna's "Расчёт": the wall now passes.
        button(form, "Command1")->click();
        const auto out = kvr::rosna::document(doc).thermalOutcome();
        QVERIFY(out && out->results);
        QVERIFY(out->results->passR0);
        // The dialog opens again with the inputs kept.
        whenDialogShows([&](frmThermal& d) {
            QCOMPARE(test::boxOf(&d, "Text1")->text(), QStringLiteral("205"));
            QCOMPARE(test::boxOf(&d, "Text2")->text(), QStringLiteral("-2,2"));
            d.accept();
        });
        thermal->click();
        kvr::Forms::destroyAll();
    }

    void closeKeepsInputs() {
        const RosnaModel wall = test::rosnaWall();
        frmThermal d(wall, std::nullopt);
        test::typeInto(test::boxOf(&d, "Text1"), "190");
        QTest::mouseClick(button(&d, "Command3"), Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.input()->HeatingDays, std::int16_t(190));
    }
};

QTEST_MAIN(TestThermalForm)
#include "test_thermal_form.moc"
