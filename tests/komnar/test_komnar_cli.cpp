// `kvr calc` and `kvr report` of a room with windows on two walls, run as the built program.
#include <QCborMap>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "komnar/KomnarJson.h"
#include "komnar/KomnarRefresh.h"

namespace {

QByteArray runKvr(const QStringList& args, int* status) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KVR_BINARY), args);
    if (!p.waitForFinished(60000)) qFatal("kvr did not finish");
    *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

}  // namespace

class TestKomnarCli : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString project;

  private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        project = dir.filePath("room.kvr");
        int status = -1;
        runKvr({"build", KVR_FIXTURES "/komnar-two-walls.json", "-o", project}, &status);
        QCOMPARE(status, 0);
    }

    void calcGivesWhatTheFormWouldCompute() {
        int status = -1;
        const QJsonObject all =
            QJsonDocument::fromJson(runKvr({"calc", project, "--module", "komnar"}, &status))
                .object();
        QCOMPARE(status, 0);
        QCOMPARE(all.keys(), QStringList{"komnar"});
        const QJsonObject k = all["komnar"].toObject();
        QVERIFY(k["ok"].toBool());
        const QJsonObject r = k["results"].toObject();
        QCOMPARE(r["SurfCount"].toInt(), 8);
        QCOMPARE(r["SurfCode"].toString(), QString("cfprpuww"));
        // The room as the fixture holds it, through the refresh the form applies on opening.
        QFile f(KVR_FIXTURES "/komnar-two-walls.json");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QString error;
        const auto model = komnarModelFromJson(
            QCborMap::fromJsonObject(
                QJsonDocument::fromJson(f.readAll()).object()["komnar"].toObject()),
            &error);
        QVERIFY2(model, qPrintable(error));
        QCOMPARE(k, komnarCalcJson(refreshKomnar(*model, QLocale::c())).toJsonObject());
        QCOMPARE(r["HeatLoss"].toArray().size(), 5);
    }

    void reportPage() {
        int status = -1;
        const QString out = dir.filePath("room.txt");
        runKvr({"report", project, "--module", "komnar", "-o", out, "--locale", "ru_RU"}, &status);
        QCOMPARE(status, 0);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
        QVERIFY(lines[12].startsWith("Число ограждений в помещении, шт.            8"));
        QVERIFY(lines[12].endsWith("Окно  8         -26"));
        QVERIFY(lines.contains("w - окно"));
        QVERIFY(!lines.contains("Расчёты не были проведены!"));
        runKvr(
            {"report", project, "--module", "komnar", "-o", out, "--no-calc", "--locale", "ru_RU"},
            &status);
        QCOMPARE(status, 0);
        QFile again(out);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QVERIFY(
            QString::fromUtf8(again.readAll()).split('\n').contains("Расчёты не были проведены!"));
    }
};

QTEST_GUILESS_MAIN(TestKomnarCli)
#include "test_komnar_cli.moc"
