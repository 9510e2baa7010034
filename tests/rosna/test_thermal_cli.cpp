// The thermal-protection check through the headless commands: dump and build of "thermal",
// rosna.thermal of calc, the page rosna-thermal of report, the group check's columns and PDFs,
// and a damaged block that opens with a warning.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/support/Files.h"
#include "tests/support/Programs.h"

namespace {

QString fixture(const char* name) {
    return test::fixturePath(name);
}

// Text that does not parse gives an empty object, and lookups in it yield undefined values, so the
// checks fail without a crash.
QJsonObject json(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

}  // namespace

// The slots share one temporary directory, which is removed with the object. Each slot writes its
// files before reading them and needs nothing from another slot.
class TestThermalCli : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

  private slots:
    void dumpAndBuild() {
        const test::Run plain = test::runKvr({"dump", fixture("project-known.kvr")});
        QCOMPARE(plain.status, 0);
        QVERIFY(!json(plain.out).contains("thermal"));
        const test::Run d = test::runKvr({"dump", fixture("rosna-thermal.kvr")});
        QCOMPARE(d.status, 0);
        // QJsonObject keeps its keys sorted, so the order of the blocks is lost here; that is why
        // the position of "thermal" is looked up in the raw output.
        const QJsonObject o = json(d.out);
        QCOMPARE(o.keys().size(), 7);
        // After "komnar", in the file's order.
        QVERIFY(d.out.indexOf("\"thermal\"") > d.out.indexOf("\"komnar\""));
        const QJsonObject t = o["thermal"].toObject();
        QCOMPARE(t["BuildingType"].toInt(), 2);
        QCOMPARE(t["HeatingDays"].toInt(), 214);
        QCOMPARE(float(t["HeatingTemp"].toDouble()), -3.1f);
        const QString in = dir_.filePath("thermal.json"), out = dir_.filePath("thermal.kvr");
        test::writeFile(in, d.out);
        QCOMPARE(test::runKvr({"build", in, "-o", out}).status, 0);
        // Byte equality shows that a dump carries everything the file holds: whatever it left out
        // or rounded could not come back in the build.
        QCOMPARE(test::readAll(out), test::fixtureBytes("rosna-thermal.kvr"));
        // A wrong value is refused, naming the key.
        QJsonObject bad = o;
        // Nested JSON objects are values, not references: the changed copy has to be put back
        // under its key, and t and o themselves stay as they were.
        QJsonObject badThermal = t;
        badThermal["HeatingDays"] = "много";
        bad["thermal"] = badThermal;
        test::writeFile(in, QJsonDocument(bad).toJson());
        const test::Run refused = test::runKvr({"build", in, "-o", dir_.filePath("bad.kvr")});
        QCOMPARE(refused.status, 2);
        QVERIFY2(refused.err.contains("thermal.HeatingDays"), refused.err.constData());
    }

    void calc() {
        const test::Run r =
            test::runKvr({"calc", fixture("rosna-thermal.kvr"), "--module", "rosna"});
        QCOMPARE(r.status, 0);
        const QJsonObject t = json(r.out)["rosna"].toObject()["thermal"].toObject();
        QVERIFY(t["ok"].toBool());
        const QJsonObject res = t["results"].toObject();
        // tв 20 (the fixture's), tот −3,1, zот 214: ГСОП = 23,1·214; type 2.
        QCOMPARE(float(res["GSOP"].toDouble()), float(23.1 * 214));
        // The inner cast repeats the rounding of ГСОП to float before it enters the next formula:
        // 0,00035·4943,4 + 1,4 ≈ 3,130.
        QCOMPARE(float(res["R0_tr"].toDouble()), float(0.00035 * double(float(23.1 * 214)) + 1.4));
        QCOMPARE(res["InsulationLayer"].toInt(), 2);
        QVERIFY(res["passes"].toObject().contains("dew"));
        const test::Run plain = test::runKvr({"calc", fixture("project-known.kvr")});
        // Without the inputs the key is absent altogether, not present with a null.
        QVERIFY(!json(plain.out)["rosna"].toObject().contains("thermal"));
    }

    void report() {
        const QString txt = dir_.filePath("thermal.txt");
        // The locale is named because the checks below look for decimal commas, as in "20,0".
        QCOMPARE(test::runKvr({"report", fixture("rosna-thermal.kvr"), "--module", "rosna-thermal",
                               "-o", txt, "--locale", "ru_RU"})
                     .status,
                 0);
        const QString page = QString::fromUtf8(test::readAll(txt));
        QVERIFY(page.contains("ГСОП = (tв − tот)·zот = (20,0 − (−3,1))·214 = 4943 °С·сут/год"));
        QVERIFY(page.contains("условие выполнено"));
        QVERIFY(page.contains("δокр = "));
        // Writes over the same text file, so the checks below see the new page. A project with
        // inputs but no calculation and one without inputs get different notices, and both
        // commands end with status 0.
        QCOMPARE(test::runKvr({"report", fixture("rosna-thermal.kvr"), "--module", "rosna-thermal",
                               "-o", txt, "--no-calc"})
                     .status,
                 0);
        QVERIFY(test::readAll(txt).contains("Расчёты не были проведены!"));
        QCOMPARE(test::runKvr({"report", fixture("project-known.kvr"), "--module", "rosna-thermal",
                               "-o", txt})
                     .status,
                 0);
        QVERIFY(test::readAll(txt).contains("Исходные данные теплозащиты не заданы."));
        const QString pdf = dir_.filePath("thermal.pdf");
        QCOMPARE(test::runKvr({"report", fixture("rosna-thermal.kvr"), "--module", "rosna-thermal",
                               "-o", pdf})
                     .status,
                 0);
        // The text is taken back out of the PDF by the pdftotext tool, which must be installed
        // where the tests run.
        QVERIFY(test::runTool("pdftotext", {pdf, "-"}).contains("Теплозащита ограждения"));
    }

    // A cut block: the three blocks open, the command does its work and says so on stderr.
    void cutBlockWarns() {
        const QString cut = dir_.filePath("cut.kvr");
        // The last three bytes go, which leaves the thermal block at the end of the file
        // incomplete.
        test::writeFile(cut, test::fixtureBytes("rosna-thermal.kvr").chopped(3));
        const test::Run r = test::runKvr({"dump", cut});
        QCOMPARE(r.status, 0);
        QVERIFY(!json(r.out).contains("thermal"));
        QVERIFY2(r.err.contains("Файл открыт без части дополнительных данных"), r.err.constData());
        // Both fixtures hold the same wall, so the undamaged project serves as the measure of what
        // the cut file must still give.
        QCOMPARE(json(r.out)["rosna"],
                 json(test::runKvr({"dump", fixture("project-known.kvr")}).out)["rosna"]);
    }

    // R0, R0норм and the verdict in every output; "—" without inputs; the PDF gets the page
    // after the graphs only where the project holds the inputs.
    void groupCheck() {
        // The command takes a whole directory, so the group has one of its own: dir_ collects
        // output files. The prefixes a- and b- give the order on which files[0] and files[1] rely.
        QTemporaryDir group;
        QFile::copy(fixture("rosna-thermal.kvr"), group.filePath("a-thermal.kvr"));
        QFile::copy(fixture("project-known.kvr"), group.filePath("b-plain.kvr"));
        const QString out = dir_.filePath("group.json");
        const QString reports = dir_.filePath("reports");
        QCOMPARE(test::runKvr({"check", group.path(), "-o", out, "--reports", reports}).status, 0);
        const QJsonArray files = json(test::readAll(out))["files"].toArray();
        QCOMPARE(files.size(), 2);
        const QJsonObject a = files[0].toObject()["rosna"].toObject();
        const QJsonObject b = files[1].toObject()["rosna"].toObject();
        QCOMPARE(a["thermal"].toString(), QStringLiteral("pass"));
        QVERIFY(a["R0_norm"].isDouble());
        QVERIFY(a["R0"].isDouble());
        // isNull() is false for a missing key, so the column must be there with a null in it.
        QVERIFY(b["thermal"].isNull());
        QVERIFY(b["R0_norm"].isNull());
        // The wall is the same in both projects, and its R0 does not depend on the thermal inputs.
        QCOMPARE(a["R0"], b["R0"]);

        // The ending of the output name picks the format: .json above, .csv and .html here.
        // Without -o the table goes to standard output.
        const QString csv = dir_.filePath("group.csv");
        QCOMPARE(test::runKvr({"check", group.path(), "-o", csv}).status, 0);
        const QString csvText = QString::fromUtf8(test::readAll(csv));
        QVERIFY(csvText.contains("Теплозащита: R0норм"));
        // The separators on both sides make this match a whole cell, so "не проходит" would not
        // pass for it.
        QVERIFY(csvText.contains(";проходит;"));
        QVERIFY(csvText.contains(";—;"));
        const QString html = dir_.filePath("group.html");
        QCOMPARE(test::runKvr({"check", group.path(), "-o", html}).status, 0);
        QVERIFY(test::readAll(html).contains("R0норм"));
        const test::Run table = test::runKvr({"check", group.path()});
        QVERIFY(table.out.contains("теплозащита"));
        QVERIFY(table.out.contains("—"));

        // pdftotext ends each page with a form feed, so the split leaves an empty piece after the
        // last page. Both lists have it, and the difference of one in their sizes is one page.
        const QStringList withInputs =
            test::runTool("pdftotext", {"-layout", reports + "/a-thermal.pdf", "-"}).split('\f');
        const QStringList without =
            test::runTool("pdftotext", {"-layout", reports + "/b-plain.pdf", "-"}).split('\f');
        QCOMPARE(withInputs.size(), without.size() + 1);
        // Index 1 is the second page, the graphs; the thermal page follows it as the third.
        QVERIFY(withInputs[1].contains("Графики влажностного режима ограждения"));
        QVERIFY(withInputs[2].contains("Теплозащита ограждения"));
        QVERIFY(!without.join("").contains("Теплозащита ограждения"));
    }
};

// A core application without a display is enough here: the tests start programs and read their
// output.
QTEST_GUILESS_MAIN(TestThermalCli)
#include "test_thermal_cli.moc"
