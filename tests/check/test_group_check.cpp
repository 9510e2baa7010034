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
#include "tests/support/Files.h"
#include "ui/Forms.h"

using namespace kvr;

namespace {

using test::readAll;
using test::writeFile;

QByteArray known() {
    return readAll(QStringLiteral(KVR_FIXTURES "/project-known.kvr"));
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
        QCOMPARE(result.records[0].sameInput[2], std::vector<int>{1});
        QCOMPARE(result.records[2].sameInput[2], std::vector<int>{});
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
        result.summary = linkRecords(result.records);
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
        QCOMPARE(result.records[0].sameInput[0], std::vector<int>{1});
        QCOMPARE(result.summary.files, 2);
        QVERIFY(checkJson(result).contains("\"cancelled\": true"));
    }

    // Two students who saved without touching a module have not copied each other: the blocks
    // the real program saves for a new project are the ones the check ignores.
    void newProjectsOfTheProgramMatchNothing() {
        QTemporaryDir dir;
        QStringList saved;
        for (const char* name : {"Новиков", "Новикова"}) {
            Forms::destroyAll();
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
        Forms::destroyAll();
        for (Module m : AllModules)
            QCOMPARE(blockOf(readAll(saved[0]), int(m)).toByteArray(), newProjectBlock(m));
        const CheckResult result = checkFiles(findProjectFiles({dir.path()}), QLocale::c());
        QCOMPARE(result.records.size(), std::size_t(2));
        for (const CheckRecord& r : result.records) {
            QVERIFY(r.read());
            for (const auto& same : r.sameInput) QVERIFY(same.empty());
        }
    }
};

QTEST_MAIN(TestGroupCheck)
#include "test_group_check.moc"
