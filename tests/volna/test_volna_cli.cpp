/*
 * Takes one Volna project through the `kvr` command line and checks exit statuses, the JSON
 * printed by `calc` and the text file written by `report`. The project is built once from a
 * fixture into a temporary directory before the other slots, because Qt Test runs `initTestCase`
 * first and skips the rest if it fails. The later slots share that project and do not depend on
 * each other.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "tests/support/Files.h"
#include "tests/support/PageLine.h"
#include "tests/support/Programs.h"

// `kvr calc` and `kvr report` of a Volna project built from a fixture.
class TestVolnaCli : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        project_ = dir_.filePath("brick.kvr");
        QCOMPARE(
            test::runKvr({"build", test::fixturePath("volna-brick.json"), "-o", project_}).status,
            0);
    }

    void calcPrintsTheSteps() {
        const test::Run calc = test::runKvr({"calc", project_, "--module", "volna"});
        QCOMPARE(calc.status, 0);
        const QJsonObject all = QJsonDocument::fromJson(calc.out).object();
        QCOMPARE(all.keys(), QStringList{"volna"});
        const QJsonObject v = all.value("volna").toObject();
        QVERIFY(v.value("ok").toBool());
        const QJsonObject r = v.value("results").toObject();
        QCOMPARE(r.value("NodeCount").toInt(), 39);
        QCOMPARE(r.value("AlphaInActive").toDouble(), 0.0);
        QCOMPARE(r.value("NodeTemp").toArray().size(), 39);
        const QJsonArray steps = r.value("Steps").toArray();
        QCOMPARE(steps.size(), 100);
        // Steady start between -25 and 20 °C through 1/23 + 0.38/0.81 + 1/8.7.
        const double q = 45 / (1 / 23.0 + 0.38 / 0.81 + 1 / 8.7);
        // The three resistances add up to 0.6276, so q is 45 / 0.6276 = 71.71. That puts the outer
        // surface at -25 + 3.12 = -21.88 °C and the inner one at 20 - 8.24 = 11.76 °C, which is
        // why the 12 °C mark checked below is at once reached.
        const QJsonObject first = steps.first().toObject();
        QVERIFY(std::fabs(first.value("T1").toDouble() - (-25 + q / 23)) < 1e-4);
        QVERIFY(std::fabs(first.value("Tn").toDouble() - (20 - q / 8.7)) < 1e-4);
        QCOMPARE(first.value("Tin").toDouble(), 20.0);
        // Already below 12 °C at the start: the mark stands at time 0.
        QCOMPARE(r.value("SwitchOffMark").toDouble(-1), 0.0);
        // F counts from 1 while the array counts from 0, and time advances 0.24 per step, so the
        // last step stands at 23.76. From the second step on, the inside air takes exactly the Tn
        // of the step before.
        for (int i = 0; i < steps.size(); ++i) {
            const QJsonObject s = steps[i].toObject();
            QCOMPARE(s.value("F").toInt(), i + 1);
            QVERIFY(std::fabs(s.value("tau0").toDouble() - 0.24 * i) < 1e-4);
            QCOMPARE(s.value("Tout").toDouble(), -25.0);
            if (i > 0)
                QCOMPARE(s.value("Tin").toDouble(), steps[i - 1].toObject().value("Tn").toDouble());
        }
        // The last node is the inner surface, so the final node temperatures must agree with the
        // last step.
        QCOMPARE(r.value("NodeTemp").toArray().last().toDouble(),
                 steps.last().toObject().value("Tn").toDouble());
    }

    void reportOnTheTextSurface() {
        const QString out = dir_.filePath("brick.txt");
        QCOMPARE(
            test::runKvr({"report", project_, "--module", "volna", "-o", out, "--locale", "ru_RU"})
                .status,
            0);
        // `split` keeps empty lines, so the indexes below are true line positions counted from 0.
        const QStringList lines = QString::fromUtf8(test::readAll(out)).split('\n');
        QCOMPARE(lines.at(13), test::pageLine({{3, "1 .Кирпич"},
                                               {41, "0,38"},
                                               {57, "0,81"},
                                               {65, "(0,810)"},
                                               {82, "0,88"},
                                               {98, "1800"}}));
        QCOMPARE(lines.at(18), QStringLiteral("  Температура воздуха, градусы -25"));
        QCOMPARE(lines.at(23), QStringLiteral("[рисунок]"));
        // This run writes to the same path, so the text read next must come from it and not from
        // the calculated report.
        QCOMPARE(
            test::runKvr({"report", project_, "--module", "volna", "-o", out, "--no-calc"}).status,
            0);
        QVERIFY(QString::fromUtf8(test::readAll(out))
                    .contains(QStringLiteral("Расчёты не были проведены!")));
    }

  private:
    QTemporaryDir dir_;
    QString project_;
};

QTEST_GUILESS_MAIN(TestVolnaCli)
#include "test_volna_cli.moc"
