// The thermal-protection page on the text surface: each step's formula with its numbers and
// result, every layer's δ/λ, the verdicts and the thickness; the page without inputs and without
// results; the inputs' block and JSON.
#include <QtTest>

#include "page/Footer.h"
#include "page/TextSurface.h"
#include "rosna/ThermalBlock.h"
#include "rosna/ThermalJson.h"
#include "rosna/ThermalReport.h"
#include "tests/support/Models.h"

using namespace kvr;
using namespace kvr::rosna;

namespace {

// Makes the page write decimal commas, as in 2,99. The footer surface in writtenOut takes the same
// locale, since the two outputs are compared as text.
const QLocale russian(QLocale::Russian, QLocale::Russia);

// RegionFactor is left at its default, which the expected line "1·2,99" relies on. Each call
// returns a fresh copy, so a test can change its own freely.
ThermalModel example() {
    ThermalModel in;
    in.BuildingType = 1;
    in.HeatingDays = 205;
    in.HeatingTemp = -2.2f;
    in.DesignTemp = -26;
    return in;
}

// Null pointers go straight through to the report: a null `in` gives the page without inputs, a
// null `r` the page without results.
QString draw(const RosnaModel& wall, const ThermalModel* in, const ThermalResults* r) {
    TextSurface s;
    s.setLocale(russian);
    s.clear();
    ResRosnaThermal(s, StudentData{"Иванов", "Иван", "Иванович", "ТГВ-3-1"}, wall, in, r);
    return s.page();
}

}  // namespace

// Each test builds its own wall and inputs, so the order of the tests does not matter. The report
// clock is the one thing set for all of them.
class TestThermalReport : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        // A fixed time keeps whatever the report takes from its clock the same on every run.
        setReportClock([] { return QDateTime(QDate(2027, 1, 4), QTime(10, 0)); });
    }

    void writtenOut() {
        const RosnaModel wall = test::rosnaWall();
        const ThermalModel in = example();
        const ThermalOutcome out = calculateThermal(wall, in);
        // Must come before `&*out.results`, because a refused calculation leaves the optional
        // empty.
        QVERIFY(out.results);
        const QString page = draw(wall, &in, &*out.results);
        const QStringList expected = {
            "ГСОП = (tв − tот)·zот = (20,0 − (−2,2))·205 = 4551 °С·сут/год",
            "R0тр = a·ГСОП + b = 0,00035·4551 + 1,4 = 2,99 м²·°С/Вт",
            "R0норм = mр·R0тр = 1·2,99 = 2,99 м²·°С/Вт",
            // Every layer's δ/λ, from the outside.
            "слой 1: δ1/λ1 = 0,12/0,81 = 0,148 м²·°С/Вт",
            "слой 2: δ2/λ2 = 0,1/0,045 = 2,222 м²·°С/Вт",
            "слой 3: δ3/λ3 = 0,38/0,87 = 0,437 м²·°С/Вт",
            "слой 4: δ4/λ4 = 0,02/0,93 = 0,022 м²·°С/Вт",
            "= 0,9·(0,158 + 0,12/0,81 + 0,1/0,045 + 0,38/0,87 + 0,02/0,93) = 2,69 м²·°С/Вт",
            "Δt0 = (tв − tн)/(R0·αв) = (20,0 − (−26,0))/(2,69·8,7) = 1,97 °С",
            "τв = tв − Δt0 = 20,0 − 1,97 = 18,03 °С",
            "Δtн = 4,0 °С",
            "= 0,045·(2,99/0,9 − 0,158 − 0,12/0,81 − 0,38/0,87 − 0,02/0,93) = 0,115 м",
            "δокр = 0,12 м",
            "R0 ≥ R0норм: 2,69 ≥ 2,99 — условие не выполнено",
            "Δt0 ≤ Δtн: 1,97 ≤ 4,00 — условие выполнено",
            "— условие выполнено",
            "Требуемая толщина утеплителя δокр = 0,12 м",
        };
        // Checks presence, not order, and a failure prints the missing fragment. The thickness,
        // for example, is 0,115 m before rounding and goes up to 0,12 m.
        for (const QString& e : expected) QVERIFY2(page.contains(e), qPrintable(e));
        QVERIFY(!page.contains(QStringLiteral("Расчёты не были проведены!")));
        // The page keeps to its 90 lines: the footer stands on line 87.
        TextSurface footer;
        // The footer is drawn alone on a second surface, so its text is not repeated here. Body
        // text that displaced or overwrote that line would break the match.
        footer.setLocale(russian);
        prnAutors(footer);
        QCOMPARE(page.split('\n').at(87), footer.line(87));
    }

    void withoutInputs() {
        const QString page = draw(test::rosnaWall(), nullptr, nullptr);
        QVERIFY(page.contains(QStringLiteral("Исходные данные теплозащиты не заданы.")));
        QVERIFY(!page.contains(QStringLiteral("ГСОП")));
    }

    void withoutResults() {
        const ThermalModel in = example();
        const QString page = draw(test::rosnaWall(), &in, nullptr);
        QVERIFY(page.contains(QStringLiteral("Расчёты не были проведены!")));
        QVERIFY(page.contains(QStringLiteral("zот = 205 сут")));
        // The equals sign matters: only the worked formula must be absent, while withoutInputs
        // rules out any mention of ГСОП.
        QVERIFY(!page.contains(QStringLiteral("ГСОП =")));
    }

    // Type 4 without a dew point takes 7; type 5 has no limit.
    void limitsWithoutDewPoint() {
        RosnaModel wall = test::rosnaWall();
        // At 0 °С indoors and humidity 5 no dew point is found, yet the calculation must still
        // give results.
        wall.IndoorTemp[1] = 0;
        wall.IndoorHumidity[1] = 5;
        ThermalModel in = example();
        in.HeatingTemp = -10;
        in.DesignTemp = -20;
        in.BuildingType = 5;
        const ThermalOutcome out = calculateThermal(wall, in);
        QVERIFY(out.results);
        const QString page = draw(wall, &in, &*out.results);
        QVERIFY(page.contains(QStringLiteral("tр не определена")));
        // Without a limit the verdict is written in words, in place of the two numbers compared in
        // writtenOut.
        QVERIFY(page.contains(QStringLiteral("Δt0 ≤ Δtн: Δtн не ограничен — условие выполнено")));
    }

    void block() {
        ThermalModel in = example();
        // A value other than the default shows that the field itself is written.
        in.RegionFactor = 0.8f;
        const QByteArray b = thermalPayload(in);
        QCOMPARE(b.size(), ThermalPayloadSize);
        // Type, zот (16 bits), tот, tн, mр, little-endian.
        QCOMPARE(b.left(3), QByteArray("\x01\xcd\x00", 3));
        // The fields take 1 + 2 + 4 + 4 + 4 = 15 bytes, so mр starts at offset 11; 0.8f is
        // 0x3F4CCCCD, lowest byte first.
        QCOMPARE(b.mid(11, 4), QByteArray("\xcd\xcc\x4c\x3f", 4));
        QCOMPARE(openThermalPayload(b), std::optional<ThermalModel>(in));
        // The length must match exactly: 14 bytes and 16 bytes are both refused, not padded or
        // cut.
        QVERIFY(!openThermalPayload(b.left(14)));
        QVERIFY(!openThermalPayload(b + '\0'));
    }

    void json() {
        ThermalModel in = example();
        // Negative zero equals zero under ==, so the comparison of whole models below would not
        // notice a lost sign; signbit does.
        in.HeatingTemp = -0.0f;
        const QCborMap o = thermalModelToJson(in);
        QCOMPARE(o.keys().size(), 5);
        QCOMPARE(o.value(QStringLiteral("HeatingDays")).toInteger(), 205);
        QString error;
        const auto back = thermalModelFromJson(o, &error);
        QVERIFY2(back, qPrintable(error));
        QVERIFY(std::signbit(back->HeatingTemp));
        QCOMPARE(*back, in);
        // Each copy carries a single fault and leaves `o` intact, so the key named in the error
        // can only come from that fault.
        QCborMap missing = o;
        missing.remove(QStringLiteral("RegionFactor"));
        QVERIFY(!thermalModelFromJson(missing, &error));
        QVERIFY2(error.contains(QStringLiteral("thermal.RegionFactor")), qPrintable(error));
        QCborMap wrong = o;
        // Above the 16-bit maximum of 32767. Narrowed without a range check it would wrap to 70000
        // − 65536 = 4464 and pass for a plausible period.
        wrong[QStringLiteral("HeatingDays")] = 70000;
        QVERIFY(!thermalModelFromJson(wrong, &error));
        QVERIFY2(error.contains(QStringLiteral("thermal.HeatingDays")), qPrintable(error));
    }

    void calcJson() {
        const ThermalOutcome out = calculateThermal(test::rosnaWall(), example());
        const QCborMap o = thermalCalcJson(out);
        QCOMPARE(o.value(QStringLiteral("ok")).toBool(), true);
        const QCborMap r = o.value(QStringLiteral("results")).toMap();
        for (const char* key : {"GSOP", "R0_tr", "R0_norm", "R0", "dt0", "dt_n", "tau_v", "t_dew",
                                "InsulationLayer", "delta_tr", "delta_round", "passes"})
            QVERIFY2(r.contains(QString::fromLatin1(key)), key);
        QCOMPARE(r.value(QStringLiteral("GSOP")).toDouble(), 4551.0);
        // The default of true makes a missing key fail the test as well, since false is expected;
        // the refusal's "ok" below is read the same way.
        QCOMPARE(r.value(QStringLiteral("passes")).toMap().value(QStringLiteral("R0")).toBool(true),
                 false);
        ThermalModel bad = example();
        // Zero days counts as not given, so the outcome is a refusal with a message.
        bad.HeatingDays = 0;
        const QCborMap refused = thermalCalcJson(calculateThermal(test::rosnaWall(), bad));
        QCOMPARE(refused.value(QStringLiteral("ok")).toBool(true), false);
        QCOMPARE(refused.value(QStringLiteral("message")).toString(),
                 QStringLiteral("Не задана продолжительность отопительного периода"));
    }
};

QTEST_MAIN(TestThermalReport)
#include "test_thermal_report.moc"
