#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

namespace {

QByteArray run(const QStringList& args, int* status = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral(KVR_BINARY), args);
    p.waitForFinished(60000);
    if (status) *status = p.exitCode();
    return p.readAllStandardOutput();
}

// Texts at their columns, as the text page places them.
QString placed(std::initializer_list<std::pair<int, QString>> parts) {
    QString l;
    for (const auto& [col, text] : parts) l = l.leftJustified(col, QLatin1Char(' ')) + text;
    return l;
}

}  // namespace

// `kvr calc` and `kvr report` of a Volna project built from a fixture.
class TestVolnaCli : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        project_ = dir_.filePath("brick.kvr");
        int status = -1;
        run({"build", QStringLiteral(KVR_FIXTURES "/volna-brick.json"), "-o", project_}, &status);
        QCOMPARE(status, 0);
    }

    void calcPrintsTheSteps() {
        int status = -1;
        const QJsonObject all =
            QJsonDocument::fromJson(run({"calc", project_, "--module", "volna"}, &status)).object();
        QCOMPARE(status, 0);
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
        const QJsonObject first = steps.first().toObject();
        QVERIFY(std::fabs(first.value("T1").toDouble() - (-25 + q / 23)) < 1e-4);
        QVERIFY(std::fabs(first.value("Tn").toDouble() - (20 - q / 8.7)) < 1e-4);
        QCOMPARE(first.value("Tin").toDouble(), 20.0);
        // Already below 12 °C at the start: the mark stands at time 0.
        QCOMPARE(r.value("SwitchOffMark").toDouble(-1), 0.0);
        for (int i = 0; i < steps.size(); ++i) {
            const QJsonObject s = steps[i].toObject();
            QCOMPARE(s.value("F").toInt(), i + 1);
            QVERIFY(std::fabs(s.value("tau0").toDouble() - 0.24 * i) < 1e-4);
            QCOMPARE(s.value("Tout").toDouble(), -25.0);
            if (i > 0)
                QCOMPARE(s.value("Tin").toDouble(), steps[i - 1].toObject().value("Tn").toDouble());
        }
        QCOMPARE(r.value("NodeTemp").toArray().last().toDouble(),
                 steps.last().toObject().value("Tn").toDouble());
    }

    void reportOnTheTextSurface() {
        const QString out = dir_.filePath("brick.txt");
        int status = -1;
        run({"report", project_, "--module", "volna", "-o", out, "--locale", "ru_RU"}, &status);
        QCOMPARE(status, 0);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
        QCOMPARE(lines.at(13), placed({{3, "1 .Кирпич"},
                                       {41, "0,38"},
                                       {57, "0,81"},
                                       {65, "(0,810)"},
                                       {82, "0,88"},
                                       {98, "1800"}}));
        QCOMPARE(lines.at(18), QStringLiteral("  Температура воздуха, градусы -25"));
        QCOMPARE(lines.at(23), QStringLiteral("[рисунок]"));
        run({"report", project_, "--module", "volna", "-o", out, "--no-calc"}, &status);
        QCOMPARE(status, 0);
        f.close();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(
            QString::fromUtf8(f.readAll()).contains(QStringLiteral("Расчёты не были проведены!")));
    }

  private:
    QTemporaryDir dir_;
    QString project_;
};

QTEST_GUILESS_MAIN(TestVolnaCli)
#include "test_volna_cli.moc"
