// The headless commands, run as the built program with no display.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cmath>

#include "project/Modules.h"
#include "project/ProjectFile.h"
#include "tests/support/Files.h"
#include "tests/support/Programs.h"

namespace {

using test::jsonOf;
using test::Run;

// Gives indented UTF-8 text. It serves both as input for build and as the readable value in a
// failure message.
QByteArray jsonText(const QJsonObject& o) {
    return QJsonDocument(o).toJson();
}

// One line on standard error, and nothing on standard output.
bool oneErrorLine(const Run& r) {
    // An empty error stream fails because it does not end in a newline. A message spread over two
    // lines fails on the count, so a caller learns both that something was said and that it was
    // said once.
    return r.out.isEmpty() && r.err.endsWith('\n') && r.err.count('\n') == 1;
}

}  // namespace

// Runs the built program through test::runKvr and judges it from outside, by exit status, the two
// output streams and the files left on disk. Status 0 stands for a command carried out, including
// a calculation that ends in a refusal, and status 2 for a command or file that was turned down.
// Each slot with a _data twin runs once per row of that table. Rows share nothing, because init
// and cleanup give every run its own directory.
class TestCli : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this before each test function and again before each data row. The _data slots
    // run outside that span, when dir_ is null, so they must take their files from the fixtures
    // and not from dir_.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }
    void cleanup() {
        // Some tests make the temporary directory the current one. It has to be left before it is
        // deleted, since some platforms refuse to remove a current directory and the next test
        // would otherwise start in one that no longer exists.
        QDir::setCurrent(QDir::tempPath());
        // Destroying the QTemporaryDir deletes the directory with everything the test put in it.
        dir_.reset();
    }

    void versionAndHelp() {
        const Run v = test::runKvr({QStringLiteral("--version")});
        QCOMPARE(v.status, 0);
        // The whole output is compared, so the version, the newline and the absence of other text
        // are all fixed here and must change together with the program's version.
        QCOMPARE(v.out, QByteArray("KVR 1.0.10\n"));
        const Run h = test::runKvr({QStringLiteral("--help")});
        QCOMPARE(h.status, 0);
        QVERIFY(QString::fromUtf8(h.out).startsWith(QStringLiteral("Использование:")));
        for (const char* c : {"calc", "report", "dump", "build"}) QVERIFY(h.out.contains(c));
        // Every page `report` draws is named where the help lists them.
        const QByteArray pages = h.out.mid(h.out.indexOf("(M: "));
        // The search is cut at the first closing parenthesis after the marker, so a page key that
        // occurs elsewhere in the help does not count. Walking allReportPages makes a newly added
        // page fail here until the help names it.
        for (const kvr::ReportPage p : kvr::allReportPages())
            QVERIFY2(pages.left(pages.indexOf(')')).contains(kvr::pageEntry(p).key),
                     kvr::pageEntry(p).key);
    }

    // Apart from the fault named in the row, the arguments are meant to be good, with a real
    // project file where one is needed. That way the refusal comes from the fault under test.
    void wrongUsage_data() {
        QTest::addColumn<QStringList>("args");
        const QString k = test::fixturePath("project-known.kvr");
        QTest::newRow("dump without file") << QStringList{"dump"};
        QTest::newRow("dump two files") << QStringList{"dump", k, k};
        QTest::newRow("calc unknown module") << QStringList{"calc", k, "--module", "rosnaa"};
        QTest::newRow("calc option without value") << QStringList{"calc", k, "--module"};
        QTest::newRow("calc unknown option") << QStringList{"calc", k, "--fast"};
        QTest::newRow("report without module") << QStringList{"report", k, "-o", "x.txt"};
        QTest::newRow("report without output") << QStringList{"report", k, "--module", "rosna"};
        QTest::newRow("report to .doc")
            << QStringList{"report", k, "--module", "rosna", "-o", "x.doc"};
        // Zero is a well-formed number, so this row checks the range of the option and not its
        // parsing.
        QTest::newRow("report bad dpi")
            << QStringList{"report", k, "--module", "rosna", "-o", "x.png", "--dpi", "0"};
        QTest::newRow("report bad locale")
            << QStringList{"report", k, "--module", "rosna", "-o", "x.txt", "--locale", "qq_QQ_zz"};
        QTest::newRow("build without output")
            << QStringList{"build", test::fixturePath("project-known.json")};
        // A file that does not exist is answered in the same way as bad syntax: status 2 and one
        // line.
        QTest::newRow("dump missing file") << QStringList{"dump", "/nonexistent/x.kvr"};
        QTest::newRow("mistyped option") << QStringList{"--verison"};
        QTest::newRow("unknown short option") << QStringList{"-x", k};
    }
    void wrongUsage() {
        QFETCH(QStringList, args);
        // Rows name their outputs relatively, such as x.txt, so the test moves into its own empty
        // directory, where a file written by mistake would show up.
        QDir::setCurrent(dir_->path());
        const Run r = test::runKvr(args);
        QCOMPARE(r.status, 2);
        QVERIFY2(oneErrorLine(r), r.err.constData());
        // The directory was empty at the start, so an empty list means the refused command left no
        // file behind, not even a partial one.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList());
    }

    // A teacher writing forty reports into several folders must see which one failed.
    void unwritableOutputIsNamedInFull_data() {
        // One row per output format, because a failure to open the file has to be reported with
        // the same care whichever format is being written.
        QTest::addColumn<QString>("suffix");
        QTest::newRow("txt") << "txt";
        QTest::newRow("pdf") << "pdf";
        QTest::newRow("png") << "png";
    }
    void unwritableOutputIsNamedInFull() {
        QFETCH(QString, suffix);
        // The parent folder does not exist, so the file cannot be created. The space in the folder
        // name checks that the path is reported unbroken.
        const QString out = QStringLiteral("/nonexistent/group 1/r.") + suffix;
        const Run r = test::runKvr(
            {"report", test::fixturePath("project-known.kvr"), "--module", "rosna", "-o", out});
        QCOMPARE(r.status, 2);
        QVERIFY2(oneErrorLine(r), r.err.constData());
        // The complete path is looked for, not just r.txt, which would be the same in every
        // folder.
        QVERIFY2(QString::fromUtf8(r.err).contains(out), r.err.constData());
    }

    void notAProject_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("dump") << "dump";
        QTest::newRow("calc") << "calc";
        QTest::newRow("report") << "report";
    }
    void notAProject() {
        QFETCH(QString, command);
        QByteArray k = test::readAll(test::fixturePath("project-known.kvr"));
        // Six bytes replace six, so the length of the file and the offsets of all later fields
        // stay as they were and the header is the one thing wrong.
        k.replace(0, 6, "KVR2.0");
        const QString path = dir_->filePath(QStringLiteral("v2.kvr"));
        test::writeFile(path, k);
        QStringList args{command, path};
        // Without a module and an output, report would be turned down for wrong usage, also with
        // status 2, before the file itself was judged.
        if (command == QLatin1String("report"))
            args << QStringLiteral("--module") << QStringLiteral("rosna") << QStringLiteral("-o")
                 << dir_->filePath(QStringLiteral("r.txt"));
        const Run r = test::runKvr(args);
        QCOMPARE(r.status, 2);
        QVERIFY(oneErrorLine(r));
        // The text comes from the program's own constant, so rewording it needs no change here. It
        // also tells this refusal apart from others that end with status 2.
        QVERIFY(QString::fromUtf8(r.err).contains(QString::fromUtf8(kvr::NotMyFileText)));
        // This matters for the report row, the one that names r.txt as its output.
        QVERIFY(!QFileInfo::exists(dir_->filePath(QStringLiteral("r.txt"))));
    }

    // The line says what was refused, as the log does: the block, the field and its offset; and
    // why a file could not be read.
    void aRefusalSaysWhere_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("where");
        // Offset 0 holds the header, so the six bytes of the value overwrite the version at the
        // very start of the file.
        QTest::newRow("header") << 0 << QByteArray("KVR2.0")
                                << "(block head, field header, offset 0)";
        // A single byte with the value 11 goes in at offset 544, and the reader must name that
        // same offset when it refuses the count.
        QTest::newRow("Volna layers")
            << 544 << QByteArray(1, char(11)) << "(block volna, field LayerCount, offset 544)";
    }
    void aRefusalSaysWhere() {
        QFETCH(int, offset);
        QFETCH(QByteArray, value);
        QFETCH(QString, where);
        QByteArray k = test::readAll(test::fixturePath("project-known.kvr"));
        // The value overwrites as many bytes as it has, so nothing after it moves. An insertion
        // would shift later fields and the offset in the message would no longer point at the
        // fault.
        k.replace(offset, value.size(), value);
        const QString path = dir_->filePath(QStringLiteral("refused.kvr"));
        test::writeFile(path, k);
        const Run r = test::runKvr({QStringLiteral("dump"), path});
        QCOMPARE(r.status, 2);
        QVERIFY(oneErrorLine(r));
        // The newline is trimmed so that the position can be required at the very end of the line,
        // whatever wording comes before it.
        QVERIFY2(QString::fromUtf8(r.err).trimmed().endsWith(where), r.err.constData());
    }
    void anUnreadableFileSaysWhy() {
        // The directory is new and nothing is written to this name, so the file is certain to be
        // missing.
        const QString path = dir_->filePath(QStringLiteral("none.kvr"));
        const Run r = test::runKvr({QStringLiteral("calc"), path});
        QCOMPARE(r.status, 2);
        // The full line is compared, including the program prefix, the quoted path and the reason
        // after the colon.
        QCOMPARE(QString::fromUtf8(r.err),
                 QStringLiteral("kvr: Не удалось прочитать файл «%1»: файл не найден\n").arg(path));
    }

    void buildWritesTheKnownBytes() {
        // The fixture pair was made from the byte tables, independently of the program.
        const QString out = dir_->filePath(QStringLiteral("built.kvr"));
        const Run r =
            test::runKvr({QStringLiteral("build"), test::fixturePath("project-known.json"),
                          QStringLiteral("-o"), out});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        // Whole files are compared, so a wrong byte fails even where it would not alter any value
        // that dump shows.
        QCOMPARE(test::readAll(out), test::readAll(test::fixturePath("project-known.kvr")));
    }

    void dumpGivesTheKnownJson() {
        const Run r =
            test::runKvr({QStringLiteral("dump"), test::fixturePath("project-known.kvr")});
        QCOMPARE(r.status, 0);
        const QJsonObject expected = jsonOf(test::readAll(test::fixturePath("project-known.json")));
        const QJsonObject got = jsonOf(r.out);
        // Comparing key by key lets the failure name the key and print its value, which one
        // comparison of two large objects would not. A key missing from the dump reads as
        // undefined and fails here too.
        for (const QString& key : expected.keys())
            QVERIFY2(got.value(key) == expected.value(key),
                     qPrintable(key + QStringLiteral(": ") +
                                QString::fromUtf8(jsonText({{key, got.value(key)}}))));
        // The loop walks the expected keys and would pass over an extra one in the dump. Comparing
        // the key lists catches it.
        QCOMPARE(got.keys(), expected.keys());
    }

    // Each row is a complete project file that must survive the trip through JSON without losing a
    // bit. To cover a new oddity of the format, add its bytes as another row.
    void dumpAndBuildRoundTrip_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray k = test::readAll(test::fixturePath("project-known.kvr"));
        QTest::newRow("known") << k;
        // A default project with just the header set, written by the library itself, so its texts
        // are in the state they have before anyone fills them in.
        kvr::Project startUp;
        startUp.header = kvr::currentHeader();
        QTest::newRow("start-up, never written texts") << kvr::writeProject(startUp);
        QByteArray odd = k;
        // The replacement is exactly 16 characters, two blanks, six of version and eight blanks,
        // so the field is filled and nothing after it moves.
        odd.replace(0, 16, "  KVR1.7        ");  // accepted with leading blanks
        // The length is passed explicitly here and below. For the negative zeros it is essential,
        // as a literal starting with NUL would otherwise give an empty array.
        odd.replace(16, 8, QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
        odd[30] = char(0x98);
        odd[124] = 0;  // the city starts with NUL
        QTest::newRow("odd bytes") << odd;
        QByteArray negativeZero = k;
        // The city starts at 124 and the first thickness 201 bytes later, at 325. Skipping one
        // four-byte element gives 329 for Thickness(1). In little-endian order the sign bit sits
        // in the last byte, hence the 0x80 at the end.
        negativeZero.replace(124 + 201 + 4, 4, QByteArray("\0\0\0\x80", 4));  // Thickness(1) = -0
        // The same pattern in eight bytes. Minus zero equals zero as a number, so if the JSON
        // dropped the sign, just a comparison of bytes would notice.
        negativeZero.replace(16, 8, QByteArray("\0\0\0\0\0\0\0\x80", 8));     // saved = -0
        QTest::newRow("negative zero") << negativeZero;
        // Files of the format that the forms never write.
        for (const char* name :
             {"edge-counts-all-empty.kvr", "edge-counts-one-empty.kvr",
              "edge-counts-first-integer.kvr", "edge-non-finite.kvr", "edge-date-negative-zero.kvr",
              "edge-extreme-floats.kvr", "edge-date-subnormal.kvr", "edge-layers-zero.kvr"})
            QTest::newRow(name) << test::fixtureBytes(name);
    }
    // The path is in.kvr, then dump to in.json, then build to out.kvr. Since the result is
    // compared with the original bytes, whatever dump leaves out or rounds is found without
    // knowing the layout of the JSON.
    void dumpAndBuildRoundTrip() {
        QFETCH(QByteArray, bytes);
        const QString in = dir_->filePath(QStringLiteral("in.kvr"));
        const QString json = dir_->filePath(QStringLiteral("in.json"));
        const QString out = dir_->filePath(QStringLiteral("out.kvr"));
        test::writeFile(in, bytes);
        const Run d = test::runKvr({QStringLiteral("dump"), in});
        QCOMPARE(d.status, 0);
        test::writeFile(json, d.out);
        const Run b = test::runKvr({QStringLiteral("build"), json, QStringLiteral("-o"), out});
        QCOMPARE(b.status, 0);
        QCOMPARE(test::readAll(out), bytes);
        // Neither command may touch the project it was made from.
        QCOMPARE(test::readAll(in), bytes);
    }

    // Each row makes one change to a good document. The second column is a word the error line
    // must contain, normally the last name in the path, so that a user can find the field.
    void buildRefusals_data() {
        QTest::addColumn<QString>("change");  // key path = JSON value, or key path alone to remove
        QTest::addColumn<QString>("named");
        QTest::newRow("missing rosna") << "rosna"
                                       << "rosna";
        QTest::newRow("missing saved") << "saved"
                                       << "saved";
        QTest::newRow("student of three") << "student=[\"a\",\"b\",\"c\"]"
                                          << "student";
        QTest::newRow("student not texts") << "student=[1,2,3,4]"
                                           << "student";
        QTest::newRow("header a number") << "header=1"
                                         << "header";
        QTest::newRow("rosna a list") << "rosna=[]"
                                      << "rosna";
        QTest::newRow("missing rosna.City") << "rosna.City"
                                            << "City";
        // 300 is more than one byte can hold, so storing it unchecked would cut it to 44, which is
        // 300 - 256.
        QTest::newRow("rosna.LayerCount 300") << "rosna.LayerCount=300"
                                              << "LayerCount";
        QTest::newRow("rosna.LayerCount text") << "rosna.LayerCount=\"3\""
                                               << "LayerCount";
        QTest::newRow("rosna.Thickness short") << "rosna.Thickness=[0,1]"
                                               << "Thickness";
        // 256 is the first value past one byte and would wrap to 0 if it were simply cut.
        QTest::newRow("volna.PointCount 256") << "volna.PointCount=256"
                                              << "PointCount";
        QTest::newRow("komnar.CeilingType -1") << "komnar.CeilingType=-1"
                                               << "CeilingType";
        // A header the reader would refuse: build writes only files that kvr opens.
        QTest::newRow("header of version 2") << "header=\"KVR2.0\""
                                             << "header";
        QTest::newRow("header KVR1.10") << "header=\"KVR1.10\""
                                        << "header";
        // The doubled backslash leaves a JSON escape in the text, so the NUL comes into being when
        // the JSON is parsed and not in the C++ literal.
        QTest::newRow("header of NUL bytes") << "header=\"KVR1.0\\u0000\""
                                             << "header";
        QTest::newRow("header of another program") << "header=\"PK\\u0003\\u0004\""
                                                   << "header";
        // As a double this number is finite. The largest single is about 3.40282347e38 and values
        // from about 3.40282357e38 round up to infinity, so the check has to look at the number
        // after it is narrowed.
        QTest::newRow("number that rounds to infinity") << "rosna.UniformityR=3.4028236e38"
                                                        << "UniformityR";
        // 3F800000 is the single-precision pattern of 1.0. Its exponent bits are not all ones, so
        // it is no NaN although the text says so.
        QTest::newRow("NaN bits of a number") << "rosna.UniformityR=\"NaN:3F800000\""
                                              << "UniformityR";
    }
    void buildRefusals() {
        QFETCH(QString, change);
        QFETCH(QString, named);
        QJsonObject doc = jsonOf(test::readAll(test::fixturePath("project-known.json")));
        const qsizetype eq = change.indexOf(QLatin1Char('='));
        // The value is cut off before the split at dots. Otherwise the dot in header="KVR2.0"
        // would be taken for a step into a block.
        const QStringList path = change.left(eq < 0 ? change.size() : eq).split(QLatin1Char('.'));
        QJsonValue value;
        if (eq >= 0) {
            // The value may be a bare number, text or list, while jsonOf returns an object.
            // Wrapping 300 as {"v":300} lets the same parser read any of them.
            const QByteArray wrapped = "{\"v\":" + change.mid(eq + 1).toUtf8() + "}";
            value = jsonOf(wrapped).value(QStringLiteral("v"));
        }
        if (path.size() == 1) {
            if (eq < 0)
                doc.remove(path[0]);
            else
                doc.insert(path[0], value);
        } else {
            // toObject returns a copy, so the changed block has to be put back into the document
            // afterwards.
            QJsonObject inner = doc.value(path[0]).toObject();
            if (eq < 0)
                inner.remove(path[1]);
            else
                inner.insert(path[1], value);
            doc.insert(path[0], inner);
        }
        const QString json = dir_->filePath(QStringLiteral("in.json"));
        const QString out = dir_->filePath(QStringLiteral("out.kvr"));
        test::writeFile(json, jsonText(doc));
        const Run r = test::runKvr({QStringLiteral("build"), json, QStringLiteral("-o"), out});
        QCOMPARE(r.status, 2);
        QVERIFY(oneErrorLine(r));
        QVERIFY2(r.err.contains(named.toUtf8()), r.err.constData());
        // A refused document must not leave an output file, which could be mistaken for a finished
        // project.
        QVERIFY(!QFileInfo::exists(out));
    }

    void buildRefusesBrokenJson() {
        const QString json = dir_->filePath(QStringLiteral("in.json"));
        // The text stops after a colon, so parsing itself fails and no field can be blamed. One
        // line on standard error is still required.
        test::writeFile(json, "{\"header\": ");
        const Run r = test::runKvr({QStringLiteral("build"), json, QStringLiteral("-o"),
                                    dir_->filePath(QStringLiteral("o.kvr"))});
        QCOMPARE(r.status, 2);
        QVERIFY(oneErrorLine(r));
    }

    void neverWritesOverItsInput() {
        const QString json = dir_->filePath(QStringLiteral("in.json"));
        const QByteArray jsonBytes = test::readAll(test::fixturePath("project-known.json"));
        test::writeFile(json, jsonBytes);
        // Input and output are the same path. The bytes are compared afterwards because a refusal
        // that came after opening the file for writing would already have emptied it.
        Run r = test::runKvr({QStringLiteral("build"), json, QStringLiteral("-o"), json});
        QCOMPARE(r.status, 2);
        QVERIFY(oneErrorLine(r));
        QCOMPARE(test::readAll(json), jsonBytes);

        const QString kvrFile = dir_->filePath(QStringLiteral("in.kvr"));
        const QByteArray k = test::readAll(test::fixturePath("project-known.kvr"));
        test::writeFile(kvrFile, k);
        // The output below is given as ./in.kvr while the input is an absolute path. From this
        // directory both spellings lead to the same file, whose bytes must come through unchanged.
        QDir::setCurrent(dir_->path());
        r = test::runKvr({QStringLiteral("report"), kvrFile, QStringLiteral("--module"),
                          QStringLiteral("rosna"), QStringLiteral("-o"),
                          QStringLiteral("./in.kvr")});
        QCOMPARE(r.status, 2);
        QCOMPARE(test::readAll(kvrFile), k);
    }

    void calcPrintsTheModulesAskedFor() {
        const QString k = test::fixturePath("project-known.kvr");
        Run r = test::runKvr({QStringLiteral("calc"), k});
        QCOMPARE(r.status, 0);
        // QJsonObject returns its keys sorted, so the list is alphabetical and says nothing about
        // the order of calculation.
        QCOMPARE(jsonOf(r.out).keys(), (QStringList{"komnar", "rosna", "volna"}));
        for (const QString& m :
             {QStringLiteral("rosna"), QStringLiteral("volna"), QStringLiteral("komnar")}) {
            r = test::runKvr({QStringLiteral("calc"), k, QStringLiteral("--module"), m});
            QCOMPARE(r.status, 0);
            const QJsonObject o = jsonOf(r.out);
            QCOMPARE(o.keys(), QStringList{m});
            // Either value of ok is accepted, as this test is about which modules appear and not
            // about their results.
            QVERIFY(o.value(m).toObject().value(QStringLiteral("ok")).isBool());
        }
    }

    // Where E is evaluated below its formula's range the calculation is as before, the object
    // says so under "warnings" and the terminal hears it too; an ordinary wall has no such key.
    void calcWarnsBelowTheSaturationFormula() {
        const QString plain = dir_->filePath(QStringLiteral("plain.kvr"));
        // The unchanged wall is calculated first, to show that the warning further down is caused
        // by the cold months and not by the wall.
        Run r = test::runKvr({QStringLiteral("build"), test::fixturePath("rosna-two-layers.json"),
                              QStringLiteral("-o"), plain});
        QCOMPARE(r.status, 0);
        r = test::runKvr(
            {QStringLiteral("calc"), plain, QStringLiteral("--module"), QStringLiteral("rosna")});
        QCOMPARE(r.status, 0);
        QVERIFY(!jsonOf(r.out)
                     .value(QStringLiteral("rosna"))
                     .toObject()
                     .contains(QStringLiteral("warnings")));
        QVERIFY(r.err.isEmpty());

        // The same wall with three months at -45 °C (a test's own value).
        QJsonObject doc = jsonOf(test::readAll(test::fixturePath("rosna-two-layers.json")));
        QJsonObject rosna = doc.value(QStringLiteral("rosna")).toObject();
        QJsonArray months = rosna.value(QStringLiteral("MonthTemp")).toArray();
        // Months are indexed by their own number, so December is element 12 and element 0 is left
        // alone.
        for (int m : {1, 2, 12}) months[m] = -45;
        // The array and the block are copies, so each is stored back in its parent, the innermost
        // first.
        rosna[QStringLiteral("MonthTemp")] = months;
        doc[QStringLiteral("rosna")] = rosna;
        const QString json = dir_->filePath(QStringLiteral("cold.json"));
        const QString cold = dir_->filePath(QStringLiteral("cold.kvr"));
        test::writeRaw(QFile::encodeName(json), QJsonDocument(doc).toJson());
        QCOMPARE(test::runKvr({QStringLiteral("build"), json, QStringLiteral("-o"), cold}).status,
                 0);
        r = test::runKvr(
            {QStringLiteral("calc"), cold, QStringLiteral("--module"), QStringLiteral("rosna")});
        QCOMPARE(r.status, 0);
        const QJsonObject o = jsonOf(r.out).value(QStringLiteral("rosna")).toObject();
        // A warning does not stop the calculation: ok stays true and the exit status stays 0.
        QVERIFY(o.value(QStringLiteral("ok")).toBool());
        const QJsonArray w = o.value(QStringLiteral("warnings")).toArray();
        // Three months were made cold, yet a single warning is expected for the module.
        QCOMPARE(w.size(), qsizetype(1));
        QVERIFY(w.at(0).toString().contains(QStringLiteral("вне области формулы")));
        // Apart from the prefix, the terminal must show the very text that stands in the JSON, so
        // the two cannot drift apart.
        QCOMPARE(QString::fromUtf8(r.err).trimmed(),
                 QStringLiteral("kvr: Rosna: ") + w.at(0).toString());
    }

    void calcRosnaOnAJsonFixture() {
        // A brick of 0.1 m (λ 0.5, μ 0.1) outside 0.1 m of insulation (λ 0.05, μ 0.5), r 1;
        // three months at -10 °C, four at 0, five at 15, 5 hPa all year; 20 °C and 50 % inside;
        // ρw 100, Δw 5. Worked out from the formulas with each result rounded to single
        // precision: q = Rout/Rtotal = 0.2435/2.358, t1 = -10 + 30q, Rп1,тр = (eв - E)Rп.нар/(E -
        // eн).
        const QString kvrFile = dir_->filePath(QStringLiteral("two.kvr"));
        Run r = test::runKvr({QStringLiteral("build"), test::fixturePath("rosna-two-layers.json"),
                              QStringLiteral("-o"), kvrFile});
        QCOMPARE(r.status, 0);
        r = test::runKvr(
            {QStringLiteral("calc"), kvrFile, QStringLiteral("--module"), QStringLiteral("rosna")});
        QCOMPARE(r.status, 0);
        const QJsonObject rosna = jsonOf(r.out).value(QStringLiteral("rosna")).toObject();
        QCOMPARE(rosna.value(QStringLiteral("ok")).toBool(), true);
        const QJsonObject res = rosna.value(QStringLiteral("results")).toObject();
        // Layers are counted from 1, and the brick comes first.
        QCOMPARE(res.value(QStringLiteral("InsulationLayer")).toInt(), 2);
        QCOMPARE(res.value(QStringLiteral("z0")).toInt(), 91);
        QCOMPARE(res.value(QStringLiteral("z1")).toInt(), 3);
        QCOMPARE(res.value(QStringLiteral("z2")).toInt(), 4);
        QCOMPARE(res.value(QStringLiteral("z3")).toInt(), 5);
        // The figures can be checked against each other. Rp_nar + Rp_vn = 1.0053 + 0.2257 = 1.231,
        // which is Rp_o. E is the mean of E1, E2 and E3 weighted by 3, 4 and 5 months: (1093.66 +
        // 2833.01 + 8780.52) / 12 = 1058.93. The 5 hPa of the fixture appear as 500 in en.
        const struct {
            const char* key;
            double value;
        } expected[] = {
            {"dw", 0.1},           {"Rp_nar", 1.0053},  {"Rout", 0.2435},
            {"Rp_o", 1.231},       {"Rtotal", 2.358},   {"Rp_vn", 0.2257},
            {"tn0", -10},          {"tn1", -10},        {"tn2", 0},
            {"tn3", 15},           {"en", 500},         {"en0", 500},
            {"ev1", 1166.887},     {"ev2", 1166.887},   {"ev", 1166.887},
            {"t0", -6.902036},     {"t1", -6.902036},   {"t2", 2.0653095},
            {"t3", 15.516328},     {"E0", 364.5531},    {"E1", 364.5531},
            {"E2", 708.2515},      {"E3", 1756.103},    {"E", 1058.9316},
            {"Rp1_tr", 0.1941695}, {"eta", -29.425646}, {"Rp2_tr", 8.5169},
        };
        for (const auto& e : expected) {
            // A missing or non-numeric result becomes 1e30 and fails. With the usual default of 0
            // a missing tn2, expected to be 0, would pass unnoticed.
            const double got = res.value(QLatin1String(e.key)).toDouble(1e30);
            // The tolerance is relative for large values and absolute below 1. It allows about
            // 0.023 on ev, 1166.887, and 0.00002 on dw and on tn2, where a purely relative one
            // would demand an exact zero.
            QVERIFY2(std::fabs(got - e.value) <= 2e-5 * std::max(1.0, std::fabs(e.value)),
                     qPrintable(
                         QStringLiteral("%1 = %2, expected %3").arg(e.key).arg(got).arg(e.value)));
        }
    }

    // A module that declines its input has still given an answer, so the refusal is found in the
    // JSON with status 0, unlike a file or command that is turned down with status 2.
    void calcRefusalIsAResult() {
        // One layer only: the form's message, exit 0.
        const QString kvrFile = dir_->filePath(QStringLiteral("start.kvr"));
        kvr::Project startUp;
        startUp.header = kvr::currentHeader();
        test::writeFile(kvrFile, kvr::writeProject(startUp));
        const Run r = test::runKvr(
            {QStringLiteral("calc"), kvrFile, QStringLiteral("--module"), QStringLiteral("rosna")});
        QCOMPARE(r.status, 0);
        const QJsonObject rosna = jsonOf(r.out).value(QStringLiteral("rosna")).toObject();
        // The default is true, so a missing ok fails the test and is not taken for false.
        QCOMPARE(rosna.value(QStringLiteral("ok")).toBool(true), false);
        QCOMPARE(
            rosna.value(QStringLiteral("message")).toString(),
            QStringLiteral(
                "Ошибка в коэффициенте теплотехнической однородности >0...1. Расчёт остановлен."));
    }

    void reportAsText() {
        const QString out = dir_->filePath(QStringLiteral("r.txt"));
        const Run r =
            test::runKvr({QStringLiteral("report"), test::fixturePath("project-known.kvr"),
                          QStringLiteral("--module"), QStringLiteral("rosna"), QStringLiteral("-o"),
                          out, QStringLiteral("--no-calc")});
        QCOMPARE(r.status, 0);
        const QStringList lines = QString::fromUtf8(test::readAll(out)).split(QLatin1Char('\n'));
        // Splitting at newlines leaves an empty string after the last one. The count must also
        // come first, since the index used below relies on it.
        QCOMPARE(lines.size(), 91);  // 90 lines, each ended
        QVERIFY(
            lines.join(QLatin1Char('\n')).contains(QStringLiteral("Расчёты не были проведены!")));
        // Index 87 is the 88th line, so the place of the footer on the page is fixed along with
        // its text.
        QVERIFY(lines[87].startsWith(QStringLiteral("Программа расчётов KVR. Версия: 1.0.10")));
    }

    // The calculated 1166.887 is printed with two decimals, with a comma in ru_RU and a point in
    // en_US, and without a separator for thousands in either.
    void reportFollowsTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("number");
        QTest::newRow("ru_RU") << "ru_RU"
                               << "1166,89";
        QTest::newRow("en_US") << "en_US"
                               << "1166.89";
    }
    void reportFollowsTheLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, number);
        const QString kvrFile = dir_->filePath(QStringLiteral("two.kvr"));
        const QString out = dir_->filePath(QStringLiteral("r.txt"));
        QCOMPARE(test::runKvr({QStringLiteral("build"), test::fixturePath("rosna-two-layers.json"),
                               QStringLiteral("-o"), kvrFile})
                     .status,
                 0);
        const Run r = test::runKvr({QStringLiteral("report"), kvrFile, QStringLiteral("--module"),
                                    QStringLiteral("rosna"), QStringLiteral("-o"), out,
                                    QStringLiteral("--locale"), locale});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QByteArray());
        const QString page = QString::fromUtf8(test::readAll(out));
        // eв1 of the calculation, as the report prints it.
        QVERIFY2(page.contains(number), qPrintable(page));
        // The calculation runs without being asked for, since --no-calc is not given, so the note
        // about missing calculations must be absent.
        QVERIFY(!page.contains(QStringLiteral("Расчёты не были проведены!")));
    }

    // A refused calculation does not prevent the report. The page is written with its note that
    // nothing was calculated, the reason goes to standard error as one line, and the status stays
    // 0.
    void reportOfARefusedCalculation() {
        const QString kvrFile = dir_->filePath(QStringLiteral("start.kvr"));
        kvr::Project startUp;
        startUp.header = kvr::currentHeader();
        test::writeFile(kvrFile, kvr::writeProject(startUp));
        const QString out = dir_->filePath(QStringLiteral("r.txt"));
        const Run r = test::runKvr({QStringLiteral("report"), kvrFile, QStringLiteral("--module"),
                                    QStringLiteral("rosna"), QStringLiteral("-o"), out});
        QCOMPARE(r.status, 0);
        QVERIFY(oneErrorLine(r));
        QVERIFY(QString::fromUtf8(r.err).contains(QStringLiteral("Расчёт остановлен.")));
        QVERIFY(QString::fromUtf8(test::readAll(out))
                    .contains(QStringLiteral("Расчёты не были проведены!")));
    }

    void reportAsPdfAndPng() {
        const QString k = test::fixturePath("project-known.kvr");
        for (const char* m : {"rosna", "volna", "komnar"}) {
            const QString pdf = dir_->filePath(QStringLiteral("%1.pdf").arg(QLatin1String(m)));
            const QString png = dir_->filePath(QStringLiteral("%1.png").arg(QLatin1String(m)));
            Run r = test::runKvr({QStringLiteral("report"), k, QStringLiteral("--module"),
                                  QLatin1String(m), QStringLiteral("-o"), pdf});
            QCOMPARE(r.status, 0);
            const QByteArray doc = test::readAll(pdf);
            QVERIFY(doc.startsWith("%PDF-"));
            // Trimmed because a line break may follow the end marker.
            QVERIFY(doc.trimmed().endsWith("%%EOF"));
            r = test::runKvr({QStringLiteral("report"), k, QStringLiteral("--module"),
                              QLatin1String(m), QStringLiteral("-o"), png, QStringLiteral("--dpi"),
                              QStringLiteral("100")});
            QCOMPARE(r.status, 0);
            // The whole A4 sheet, 210 × 297 mm, at 100 dots an inch.
            const QByteArray image = test::readAll(png);
            QVERIFY(image.startsWith("\x89PNG"));
            // A PNG begins with an 8-byte signature, then the length and type of the first chunk,
            // 4 bytes each, so the width lies at byte 16 and the height at 20, both big-endian.
            // 210 mm / 25.4 × 100 is 826.8, rounded to 827, and 297 mm gives 1169.3, rounded to
            // 1169.
            QCOMPARE(qFromBigEndian<quint32>(image.constData() + 16), quint32(827));
            QCOMPARE(qFromBigEndian<quint32>(image.constData() + 20), quint32(1169));
        }
    }

  private:
    // Holds a directory from init to cleanup and is null in between. Paths built from it are of no
    // use once the test function has returned.
    std::unique_ptr<QTemporaryDir> dir_;
};

// Makes a main without a GUI application, so the tests themselves need no display either. The moc
// file is included after it because the Q_OBJECT class is defined in this source and not in a
// header.
QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
