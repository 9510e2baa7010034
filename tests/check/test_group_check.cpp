// The group check's engine: files that change under it, files reached twice, the PDF names,
// the stored texts, a cancelled run, and the new project that the real program saves.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "TestSupport.h"
#include "app/AppSetup.h"
#include "app/FileCommands.h"
#include "app/frmMaine.h"
#include "check/CheckWriters.h"
#include "check/GroupCheck.h"
#include "format/FilePaths.h"
#include "format/JsonValues.h"
#include "tests/support/Files.h"
#include "ui/Forms.h"

using namespace kvr;
using namespace kvr::rosna;

namespace {

using test::readAll;
using test::writeFile;

QByteArray known() {
    return readAll(QStringLiteral(KVR_FIXTURES "/project-known.kvr"));
}

// Records as read, without files: the blocks of `known()` whose Rosna block is marked by `label`
// ('-' a new project's block, 'x' a file not read, any other letter its own block); the other
// blocks differ from file to file.
CheckResult recordsOf(const QString& labels) {
    CheckResult result;
    const QByteArray project = known();
    for (int i = 0; i < labels.size(); ++i) {
        CheckRecord r;
        r.file = QStringLiteral("s%1.kvr").arg(i, 3, 10, QLatin1Char('0'));
        const QChar label = labels[i];
        if (label == QLatin1Char('x')) {
            r.error = QStringLiteral("пустой файл");
        } else {
            QByteArray bytes = project;
            if (label == QLatin1Char('-'))
                bytes.replace(RosnaOffset, RosnaBlockSize,
                              newProjectBlock(kvr::rosna::RosnaModule));
            else
                bytes[RosnaOffset + 100] = char(label.unicode());
            bytes[VolnaOffset + 100] = char(i);
            bytes[KomnarOffset + 100] = char(i);
            r.bytes = bytes;
        }
        result.records.push_back(r);
    }
    linkRecords(result);
    return result;
}

QStringList namesOf(const std::vector<CheckSource>& sources) {
    QStringList names;
    for (const CheckSource& s : sources) names << s.file;
    return names;
}

}  // namespace

class TestGroupCheck : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        kvr::setupApplication(*qApp);
        QLocale::setDefault(QLocale::c());
        registerModules();
    }

    void fileThatVanishesGivesARecord() {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("a.kvr")), known());
        writeFile(dir.filePath(QStringLiteral("b.kvr")), known());
        const std::vector<CheckSource> sources = findProjectFiles({dir.path()});
        QCOMPARE(namesOf(sources), QStringList({QStringLiteral("a.kvr"), QStringLiteral("b.kvr")}));
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("b.kvr"))));
        const CheckResult result = checkFiles(sources, QLocale::c());
        QCOMPARE(result.records.size(), std::size_t(2));
        QVERIFY(result.records[0].read());
        QCOMPARE(result.records[1].error, QStringLiteral("файл не найден"));
        QCOMPARE(result.summary.files, 2);
        QCOMPARE(result.summary.read, 1);
    }

    // Empty window counts make a project shorter than the forms write it, an integer element 0
    // longer; each is a project to the check as it is to the program, and its whole Komnar
    // block counts for the same input.
    void everyLengthOfTheFormatIsRead_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::newRow("all counts empty") << "edge-counts-all-empty.kvr" << 1537;
        QTest::newRow("one count empty") << "edge-counts-one-empty.kvr" << 1543;
        QTest::newRow("element 0 an integer") << "edge-counts-first-integer.kvr" << 1547;
    }
    void everyLengthOfTheFormatIsRead() {
        QFETCH(QString, name);
        QFETCH(int, size);
        const QByteArray bytes = readAll(QStringLiteral(KVR_FIXTURES "/") + name);
        QCOMPARE(bytes.size(), size);
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("a.kvr")), bytes);
        writeFile(dir.filePath(QStringLiteral("b.kvr")), bytes);
        QByteArray other = bytes;
        other[size - 1] = char(other[size - 1] ^ 1);  // the last byte of the Komnar block
        writeFile(dir.filePath(QStringLiteral("c.kvr")), other);
        const CheckResult result = checkFiles(findProjectFiles({dir.path()}), QLocale::c());
        QCOMPARE(result.records.size(), std::size_t(3));
        for (const CheckRecord& r : result.records) QVERIFY2(r.read(), qPrintable(r.error));
        QCOMPARE(result.summary.read, 3);
        QCOMPARE(result.records[0].sameInput[2], 1);
        QCOMPARE(result.records[1].sameInput[2], 1);
        QCOMPARE(result.records[2].sameInput[2], 0);
        QCOMPARE(result.sameInput[2], std::vector<SameInputGroup>{SameInputGroup({0, 1})});
    }

    // A file reached twice would show one student as two with the same input.
    void eachFileIsTakenOnce() {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("г/a.kvr"));
        writeFile(a, known());
        QVERIFY(QFile::link(a, dir.filePath(QStringLiteral("г/b ссылка.kvr"))));
        QVERIFY(
            ::link(
                QFile::encodeName(a).constData(),
                QFile::encodeName(dir.filePath(QStringLiteral("г/c жёсткая.kvr"))).constData()) ==
            0);
        const QString folder = dir.filePath(QStringLiteral("г"));
        // The link is listed as a link, never read as a second copy.
        const std::vector<CheckSource> sources = findProjectFiles({folder});
        QCOMPARE(namesOf(sources),
                 QStringList({QStringLiteral("a.kvr"), QStringLiteral("b ссылка.kvr")}));
        QCOMPARE(sources[1].error, QStringLiteral("это ссылка, а не файл проекта"));
        // Named as a folder and as a file: the first is kept, each named with its PATH.
        QCOMPARE(namesOf(findProjectFiles({folder, a, folder + QStringLiteral("/")})),
                 QStringList({folder + QStringLiteral("/a.kvr"),
                              folder + QStringLiteral("/b ссылка.kvr")}));
    }

    void reportPathsStayInsideAndNeverClash() {
        std::vector<CheckRecord> records(6);
        const QStringList files = {QStringLiteral("a.kvr"),       QStringLiteral("a.KVR"),
                                   QStringLiteral("../../b.kvr"), QStringLiteral("/home/t/в/c.kvr"),
                                   QStringLiteral("d.kvr.txt"),   QStringLiteral("unread.kvr")};
        for (std::size_t i = 0; i < records.size(); ++i) records[i].file = files[qsizetype(i)];
        records[5].error = QStringLiteral("пустой файл");
        const std::vector<QString> paths = reportPaths(records, QStringLiteral("/out/pdf"));
        const std::vector<QString> expected = {
            QStringLiteral("/out/pdf/a.pdf"),         QStringLiteral("/out/pdf/a (2).pdf"),
            QStringLiteral("/out/pdf/b.pdf"),         QStringLiteral("/out/pdf/home/t/в/c.pdf"),
            QStringLiteral("/out/pdf/d.kvr.txt.pdf"), QString()};
        QCOMPARE(paths, expected);
    }

    // Stored texts reach a table without their NUL padding and without control characters.
    void storedTextsAreShownSafely() {
        QTemporaryDir dir;
        QByteArray bytes = known();
        QByteArray surname(25, '\0');
        surname.replace(0, 9, QByteArray("Ivan\x1b[2J", 8) + ';');
        bytes.replace(StudentOffset, 25, surname);
        writeFile(dir.filePath(QStringLiteral("x.kvr")), bytes);
        CheckResult result = checkFiles(findProjectFiles({dir.path()}), QLocale::c());
        QCOMPARE(result.records.size(), std::size_t(1));
        const CheckRecord& r = result.records[0];
        QVERIFY(r.read());
        QVERIFY(!r.student.contains(QChar(0)));
        QVERIFY(!r.student.contains(QChar(0x1b)));
        QVERIFY(r.student.startsWith(QStringLiteral("Ivan\uFFFD[2J;")));
        QVERIFY(!checkTable(result, QLocale::c()).contains(QChar(0x1b)));
        // The ";" travels quoted in the CSV.
        QVERIFY(QString::fromUtf8(checkCsv(result, QLocale::c()))
                    .contains(QStringLiteral(";\"Ivan\uFFFD[2J;")));
    }

    // Groups are numbered from 1 in the order of their first file; each file is in one group at
    // most, unique blocks, new projects and unread files in none.
    void groupsAreNumberedByTheirFirstFile_data() {
        QTest::addColumn<QString>("labels");
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("none alike") << "abc" << QList<int>{0, 0, 0};
        QTest::newRow("one pair") << "aba" << QList<int>{1, 0, 1};
        QTest::newRow("two groups, the later first seen second")
            << "bacabd" << QList<int>{1, 2, 0, 2, 1, 0};
        QTest::newRow("new projects match nothing") << "-a-a-" << QList<int>{0, 1, 0, 1, 0};
        QTest::newRow("unread files match nothing") << "xaxb" << QList<int>{0, 0, 0, 0};
        QTest::newRow("all alike") << "aaaaaa" << QList<int>{1, 1, 1, 1, 1, 1};
    }
    void groupsAreNumberedByTheirFirstFile() {
        QFETCH(QString, labels);
        QFETCH(QList<int>, numbers);
        const CheckResult result = recordsOf(labels);
        QList<int> got;
        for (const CheckRecord& r : result.records) got << r.sameInput[0];
        QCOMPARE(got, numbers);
        // The groups list each member once, in file order, and agree with the records.
        const std::vector<SameInputGroup>& groups = result.sameInput[0];
        const int largest =
            numbers.isEmpty() ? 0 : *std::max_element(numbers.begin(), numbers.end());
        QCOMPARE(int(groups.size()), largest);
        for (int n = 1; n <= largest; ++n) {
            SameInputGroup expected;
            for (int i = 0; i < numbers.size(); ++i)
                if (numbers[i] == n) expected.push_back(i);
            QVERIFY(expected.size() >= 2);
            QCOMPARE(groups[std::size_t(n - 1)], expected);
            QCOMPARE(
                result.groupOf(result.records[std::size_t(expected[0])], kvr::rosna::RosnaModule),
                &groups[std::size_t(n - 1)]);
        }
        for (std::size_t m = 1; m < 3; ++m) QVERIFY(result.sameInput[m].empty());
    }

    // However many files share their input, every output names each file a fixed number of times:
    // its record and its group's list.
    void outputsNameEachFileOnceMoreAtMost() {
        const CheckResult result = recordsOf(QString(300, QLatin1Char('a')));
        QCOMPARE(result.sameInput[0].size(), std::size_t(1));
        QCOMPARE(result.sameInput[0][0].size(), std::size_t(300));
        const QString name = QStringLiteral("s137.kvr");
        QCOMPARE(QString::fromUtf8(checkJson(result)).count(name), 2);
        QCOMPARE(QString::fromUtf8(checkHtml(result, QLocale::c())).count(name), 2);
        QCOMPARE(checkTable(result, QLocale::c()).count(name), 2);
        QCOMPARE(checkTable(result, QLocale::c(), 60).count(name), 2);
        QCOMPARE(QString::fromUtf8(checkCsv(result, QLocale::c())).count(name), 1);
        // The CSV gives the group and its size in the record.
        QVERIFY(QString::fromUtf8(checkCsv(result, QLocale::c()))
                    .contains(QStringLiteral(";1;300;;;;\r\n")));
    }

    // A file name reaches no output with a control character or a change of direction in it:
    // each is escaped visibly, and each name keeps its direction to itself.
    void hostileNamesAreShownVisibly_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("escape") << QStringLiteral("a\x1b[2Jb.kvr")
                                << QStringLiteral("a\\x1B[2Jb.kvr");
        QTest::newRow("right-to-left override")
            << QStringLiteral("abc\u202Efdp.kvr") << QStringLiteral("abc\\u202Efdp.kvr");
        QTest::newRow("isolates and embeddings") << QStringLiteral("a\u2066b\u2069\u202Ac.kvr")
                                                 << QStringLiteral("a\\u2066b\\u2069\\u202Ac.kvr");
        QTest::newRow("bell, delete and a C1 control")
            << QStringLiteral("a\x07\x7f\u0085.kvr") << QStringLiteral("a\\x07\\x7F\\u0085.kvr");
        QTest::newRow("line break") << QStringLiteral("a\nb.kvr") << QStringLiteral("a\\nb.kvr");
        QTest::newRow("a byte that is no character")
            << QStringLiteral("a") + QChar(0xDCFE) + QStringLiteral(".kvr")
            << QStringLiteral("a\\xFE.kvr");
        QTest::newRow("a right-to-left name")
            << QStringLiteral("שלום.kvr") << QStringLiteral("שלום.kvr");
    }
    void hostileNamesAreShownVisibly() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        CheckResult result = recordsOf(QStringLiteral("aax"));
        result.records[0].file = name;
        result.records[2].file = name;  // as an unread file too
        const auto clean = [](const QString& text) {
            for (const QChar c : text) {
                const char16_t v = c.unicode();
                const bool control = c.category() == QChar::Other_Control && v != '\n' && v != '\r';
                const bool direction = (v >= 0x202A && v <= 0x202E) || v == 0x2066 || v == 0x2067;
                if (control || direction || c.isSurrogate()) return false;
            }
            return true;
        };
        const QString fsi = QStringLiteral("\u2068"), pdi = QStringLiteral("\u2069");

        const QString html = QString::fromUtf8(checkHtml(result, QLocale::c()));
        QVERIFY(clean(html));
        QCOMPARE(
            html.count(QStringLiteral("<bdi>") + shown.toHtmlEscaped() + QStringLiteral("</bdi>")),
            3);  // its two rows and its group's list
        QVERIFY(!html.contains(fsi) && !html.contains(pdi));

        const QString csv = QString::fromUtf8(checkCsv(result, QLocale::c()));
        QVERIFY(clean(csv));
        QCOMPARE(csv.count(QStringLiteral("\r\n") + shown + QLatin1Char(';')), 2);

        for (int width : {0, 120, 40}) {
            const QString table = checkTable(result, QLocale::c(), width);
            // The isolates are the only marks of direction, one pair around each name.
            QString bare = table;
            bare.remove(fsi).remove(pdi);
            QVERIFY(clean(bare));
            QCOMPARE(table.count(fsi + shown + pdi), 3);
            QCOMPARE(table.count(fsi), table.count(pdi));
        }

        // JSON carries the name as every other output and message shows it: escaped.
        const std::optional<QCborValue> json = parseJson(checkJson(result));
        QVERIFY(json);
        QCOMPARE(json->toMap()[QStringLiteral("files")][0][QStringLiteral("file")].toString(),
                 printablePath(name));
    }

    // A text a spreadsheet would run as a formula is kept as a text.
    void csvNeverCarriesAFormula_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("field");
        QTest::newRow("formula") << "=HYPERLINK(\"x\").kvr"
                                 << "\"'=HYPERLINK(\"\"x\"\").kvr\"";
        QTest::newRow("plus") << "+1.kvr"
                              << "'+1.kvr";
        QTest::newRow("at") << "@x.kvr"
                            << "'@x.kvr";
        QTest::newRow("plain") << "ivanov.kvr"
                               << "ivanov.kvr";
    }
    void csvNeverCarriesAFormula() {
        QFETCH(QString, name);
        QFETCH(QString, field);
        CheckResult result;
        result.records.resize(1);
        result.records[0].file = name;
        result.records[0].error = QStringLiteral("пустой файл");
        linkRecords(result);
        const QString csv = QString::fromUtf8(checkCsv(result, QLocale::c()));
        QVERIFY2(csv.contains(QStringLiteral("\r\n") + field + QStringLiteral(";нет;")),
                 qPrintable(csv));
    }

    void cancelledRunKeepsWhatItRead() {
        QTemporaryDir dir;
        for (int i = 0; i < 5; ++i)
            writeFile(dir.filePath(QStringLiteral("%1.kvr").arg(i)), known());
        const std::vector<CheckSource> sources = findProjectFiles({dir.path()});
        int seen = 0;
        CheckObserver observer;
        observer.progress = [&](int done, int total, const QString&) {
            QCOMPARE(done, seen);
            QCOMPARE(total, 5);
            ++seen;
        };
        observer.cancelled = [&] { return seen == 2; };
        const CheckResult result = checkFiles(sources, QLocale::c(), observer);
        QVERIFY(result.cancelled);
        QCOMPARE(result.records.size(), std::size_t(2));
        // Same input among what was read.
        QCOMPARE(result.records[0].sameInput[0], 1);
        QCOMPARE(result.records[1].sameInput[0], 1);
        QCOMPARE(result.sameInput[0], std::vector<SameInputGroup>{SameInputGroup({0, 1})});
        QCOMPARE(result.summary.files, 2);
        QVERIFY(checkJson(result).contains("\"cancelled\": true"));
    }

    // Two students who saved without touching a module have not copied each other: the blocks
    // the real program saves for a new project are the ones the check ignores.
    void newProjectsOfTheProgramMatchNothing() {
        QTemporaryDir dir;
        QStringList saved;
        for (const char* name : {"Новиков", "Новикова"}) {
            kvr::Forms::destroyAll();
            frmMaine window;
            installFileCommands(window);
            test::MessageLog log;
            const QString path = dir.filePath(QString::fromUtf8(name) + QStringLiteral(".kvr"));
            test::FileAnswers files({path});
            window.Text1(0)->setText(QString::fromUtf8(name));
            window.findChild<QAction*>(QStringLiteral("mnuSave"))->trigger();
            QCOMPARE(log.texts(), QStringList());
            saved << path;
        }
        kvr::Forms::destroyAll();
        for (Module m : allModules())
            QCOMPARE(blockOf(readAll(saved[0]), m).toByteArray(), newProjectBlock(m));
        const CheckResult result = checkFiles(findProjectFiles({dir.path()}), QLocale::c());
        QCOMPARE(result.records.size(), std::size_t(2));
        for (const CheckRecord& r : result.records) {
            QVERIFY(r.read());
            for (int same : r.sameInput) QCOMPARE(same, 0);
        }
        for (const auto& groups : result.sameInput) QVERIFY(groups.empty());
    }
};

QTEST_MAIN(TestGroupCheck)
#include "test_group_check.moc"
