// `kvr calc` and `kvr report` of a room with windows on two walls, run as the built program.
#include <QCborMap>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "komnar/KomnarJson.h"
#include "komnar/KomnarRefresh.h"
#include "tests/support/Files.h"
#include "tests/support/ModuleLayout.h"
#include "tests/support/Programs.h"

using namespace kvr;
using namespace kvr::komnar;

// The project file is built once from the JSON fixture, and each test then runs the program on
// that file. The tests only read it, so their order does not matter.
class TestKomnarCli : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString project;

  private slots:
    // Runs before the tests; if the build fails here, Qt Test skips them all.
    void initTestCase() {
        QVERIFY(dir.isValid());
        project = dir.filePath("room.kvr");
        QCOMPARE(test::runKvr({"build", test::fixturePath("komnar-two-walls.json"), "-o", project})
                     .status,
                 0);
    }

    void calcGivesWhatTheFormWouldCompute() {
        const test::Run calc = test::runKvr({"calc", project, "--module", "komnar"});
        QCOMPARE(calc.status, 0);
        // Output that is no valid JSON gives an empty object, which the check of the keys then
        // catches.
        const QJsonObject all = QJsonDocument::fromJson(calc.out).object();
        QCOMPARE(all.keys(), QStringList{"komnar"});
        const QJsonObject k = all["komnar"].toObject();
        QVERIFY(k["ok"].toBool());
        const QJsonObject r = k["results"].toObject();
        // Six surfaces of the room and one group of windows for each of two walls, hence the two w
        // at the end of the codes.
        QCOMPARE(r["SurfCount"].toInt(), 8);
        QCOMPARE(r["SurfCode"].toString(), QString("cfprpuww"));
        // The room as the fixture holds it, through the refresh the form applies on opening.
        QString error;
        const auto model = komnarModelFromJson(
            QCborMap::fromJsonObject(
                QJsonDocument::fromJson(test::fixtureBytes("komnar-two-walls.json"))
                    .object()["komnar"]
                    .toObject()),
            &error);
        QVERIFY2(model, qPrintable(error));
        // The whole object is compared, so the program and the library must agree in every field,
        // not only in those checked above.
        QCOMPARE(k, komnarCalcJson(refreshKomnar(*model, QLocale::c())).toJsonObject());
        QCOMPARE(r["HeatLoss"].toArray().size(), 5);
    }

    void reportPage() {
        const QString out = dir.filePath("room.txt");
        QCOMPARE(
            test::runKvr({"report", project, "--module", "komnar", "-o", out, "--locale", "ru_RU"})
                .status,
            0);
        const QStringList lines = QString::fromUtf8(test::readAll(out)).split('\n');
        // A fixed line number and fixed padding: a change in the page's layout fails here even if
        // the values are right.
        QVERIFY(lines[12].startsWith("Число ограждений в помещении, шт.            8"));
        QVERIFY(lines[12].endsWith("Окно  8         -26"));
        QVERIFY(lines.contains("w - окно"));
        QVERIFY(!lines.contains("Расчёты не были проведены!"));
        // Written over the first report, so the notice found below can come only from this run.
        QCOMPARE(test::runKvr({"report", project, "--module", "komnar", "-o", out, "--no-calc",
                               "--locale", "ru_RU"})
                     .status,
                 0);
        QVERIFY(QString::fromUtf8(test::readAll(out))
                    .split('\n')
                    .contains("Расчёты не были проведены!"));
    }
};

QTEST_GUILESS_MAIN(TestKomnarCli)
#include "test_komnar_cli.moc"
