// The dialog "Теплозащита ограждения" driven by keys: the building type list, the boxes, the
// place's figures of the right heating period, "Расчёт" with its verdicts and refusals, and
// "Применить толщину".
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "TestSupport.h"
#include "format/NumberText.h"
#include "rosna/frmThermal.h"
#include "tests/support/Models.h"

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

}  // namespace

class TestThermalForm : public QObject {
    Q_OBJECT
  private slots:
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
