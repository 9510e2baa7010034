// A student's files against the teacher's: links and pipes planted where the PDFs go, links out
// of the group, names that are no UTF-8. The program runs as built, its arguments passed as
// bytes; the window is driven as a teacher would.
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <map>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "app/AppSetup.h"
#include "app/FileCommands.h"
#include "app/frmMaine.h"
#include "check/GroupCheck.h"
#include "check/GroupCheckWindow.h"
#include "format/FilePaths.h"
#include "page/Footer.h"
#include "tests/support/Files.h"
#include "tests/support/Programs.h"
#include "ui/Forms.h"

// Each test starts from a fresh temporary tree in which the folder home stands beside a group of
// three students. The test plants links, pipes or odd names with raw system calls. It then runs
// the program, drives the window or calls the checking functions directly, and compares the
// messages, the records and what stands on disk. Paths are kept as QByteArray, and decodePath
// turns them into QString only where Qt code needs one. The tree, home() and group() hold only
// between init() and cleanup().
extern char** environ;

using namespace kvr;

namespace {

using test::jsonOf;
using test::namesIn;
using test::Run;
using test::writeRaw;

// Reads through a plain descriptor, so the bytes of the name reach the system unchanged. Links are
// followed here, unlike in what(). A file that cannot be opened gives an empty array, just as an
// empty file does, so callers compare with known content or look for the "%PDF" at its start.
QByteArray slurp(const QByteArray& path) {
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    char buf[65536];
    // read() gives 0 at the end and -1 on an error, and both end the loop. A file longer than the
    // buffer is gathered in several rounds.
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) bytes.append(buf, qsizetype(n));
    ::close(fd);
    return bytes;
}

// What stands at the name, not followed: "link → target", "pipe", "file: bytes", "folder".
QByteArray what(const QByteArray& path) {
    struct stat st;
    // lstat looks at the name itself, so a link that leads nowhere is still reported as a link.
    // "none" means that the name could not be examined at all.
    if (::lstat(path.constData(), &st) != 0) return "none";
    if (S_ISLNK(st.st_mode)) {
        char buf[4096];
        // readlink writes no closing zero, so the length it returns has to go to QByteArray. The
        // -1 of a failure becomes an empty target.
        const ssize_t n = ::readlink(path.constData(), buf, sizeof buf);
        return "link → " + QByteArray(buf, n < 0 ? 0 : int(n));
    }
    // Pipes are sorted out before slurp() is reached: opening one for reading would wait for a
    // writer.
    if (S_ISFIFO(st.st_mode)) return "pipe";
    if (S_ISDIR(st.st_mode)) return "folder";
    // The owner's number is part of the text, so a file replaced by one with the same bytes but
    // another owner compares as different.
    return "file of " + QByteArray::number(st.st_uid) + ": " + slurp(path);
}

// The records of a JSON output by file.
std::map<QString, QJsonObject> recordsOf(const QJsonObject& json) {
    // The map sorts by name, whatever the order in the JSON. If two records carried the same name,
    // the later one would replace the earlier.
    std::map<QString, QJsonObject> out;
    for (const QJsonValue& v : json[QStringLiteral("files")].toArray())
        out[v[QStringLiteral("file")].toString()] = v.toObject();
    return out;
}

// The names come out in the map's sorted order, so expected lists must be written sorted too.
QStringList namesOf(const std::map<QString, QJsonObject>& records) {
    QStringList names;
    for (const auto& [name, record] : records) names << name;
    return names;
}

// The students' files made in init() hold these same bytes, so a difference between their outcomes
// comes from what the test planted.
QByteArray project() {
    return test::fixtureBytes("project-known.kvr");
}

// Gives null when no child has that object name, so the name must match the one set in the window.
QPushButton* button(QWidget* w, const char* name) {
    return w->findChild<QPushButton*>(QLatin1String(name));
}

}  // namespace

class TestGroupLinks : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        // A failure here ends the run before init() gets to clear any settings.
        QVERIFY(config_.ready() && scratch_.isValid());
        kvr::setupApplication(*qApp);
        QLocale::setDefault(QLocale::c());
        registerModules();
        // A fixed clock keeps the date and time out of what can differ between two runs.
        setReportClock([] { return QDateTime(QDate(2026, 12, 21), QTime(9, 30)); });
    }
    void init() {
        // Clears what an earlier test left in the settings, so that the next window starts without
        // a remembered folder.
        QSettings(QStringLiteral("KVR"), QStringLiteral("kvr")).clear();
        root_ = std::make_unique<QTemporaryDir>();
        QVERIFY(root_->isValid());
        at_ = QFile::encodeName(root_->path());
        // The teacher's own folder beside the group, and the group of three students.
        QCOMPARE(::mkdir(home().constData(), 0755), 0);
        // The witness of the tests: if a planted link were written through, this text or the list
        // of names in home would change.
        writeRaw(home() + "/notes.txt", "заметки преподавателя");
        QCOMPARE(::mkdir(group().constData(), 0755), 0);
        for (const char* student : {"ivanov", "petrov", "sidorov"}) {
            QCOMPARE(::mkdir((group() + '/' + student).constData(), 0755), 0);
            writeRaw(group() + '/' + student + "/work.kvr", project());
        }
    }
    // Runs after each test and each data row. The windows go first, while the files they were
    // shown still exist, then the tree by its byte path, and the QTemporaryDir last.
    void cleanup() {
        GroupCheckWindow::destroyInstance();
        kvr::Forms::destroyAll();
        test::removeTree(at_);
        root_.reset();
    }

    // Whatever a student plants where a PDF must go is refused for that student alone, and
    // nothing outside the reports folder changes.
    void reportsFollowNoLink_data() {
        // The word in this column selects a branch in the test below, so the two spellings must
        // agree. A word without a branch would plant nothing.
        QTest::addColumn<QByteArray>("plant");
        // With true the target is group/petrov/work.pdf, and init() has already made petrov. With
        // false an empty reports folder is used, so that the name petrov itself is free to be
        // planted.
        QTest::addColumn<bool>("intoGroup");  // --reports names the group folder itself
        QTest::addColumn<QString>("why");     // empty: the PDF is written
        QTest::newRow("a link to the teacher's file")
            << QByteArray("file link") << true << QStringLiteral("это символическая ссылка");
        QTest::newRow("a link to a folder outside")
            << QByteArray("folder link") << false
            << QStringLiteral("«petrov» — символическая ссылка, а не папка");
        QTest::newRow("a link that leads nowhere yet")
            << QByteArray("dangling link") << true << QStringLiteral("это символическая ссылка");
        QTest::newRow("a pipe") << QByteArray("pipe") << true
                                << QStringLiteral("это не обычный файл");
        QTest::newRow("a file where the folder goes")
            << QByteArray("file for folder") << false << QStringLiteral("«petrov» — не папка");
        QTest::newRow("another user's file")
            << QByteArray("foreign file") << true << QStringLiteral("файл другого пользователя");
        // The new PDF takes the name; the teacher's file behind the other name stays.
        QTest::newRow("a hard link to the teacher's file")
            << QByteArray("hard link") << true << QString();
    }
    void reportsFollowNoLink() {
        QFETCH(QByteArray, plant);
        QFETCH(bool, intoGroup);
        QFETCH(QString, why);
        const QByteArray reports = intoGroup ? group() : at_ + "/reports";
        if (!intoGroup) QCOMPARE(::mkdir(reports.constData(), 0755), 0);
        const QByteArray target = reports + "/petrov/work.pdf";
        if (plant == "file link") {
            // A relative link is resolved from the folder that holds it: from group/petrov two
            // steps up lead to the root of the tree, then down to home/notes.txt.
            QCOMPARE(::symlink("../../home/notes.txt", target.constData()), 0);
        } else if (plant == "folder link") {
            // One step up is enough here, since this link lies directly in reports. Followed, it
            // would put the PDF into home.
            QCOMPARE(::symlink("../home", (reports + "/petrov").constData()), 0);
        } else if (plant == "dangling link") {
            // Nothing exists at home/new.pdf yet, so writing through this link would create it,
            // and the list of names in home at the end would show it.
            QCOMPARE(::symlink("../../home/new.pdf", target.constData()), 0);
        } else if (plant == "pipe") {
            // A plain open of this name for writing would wait for a reader, so the kind of file
            // has to be found out without such an open.
            QCOMPARE(::mkfifo(target.constData(), 0666), 0);
        } else if (plant == "file for folder") {
            writeRaw(reports + "/petrov", "не папка");
        } else if (plant == "foreign file") {
            // Skips this one row; the other rows still run.
            if (::geteuid() != 0) QSKIP("a file of another user can be made only by root");
            writeRaw(target, "файл студента");
            // The test runs as user 0 at this point, so any other number makes the file someone
            // else's.
            QCOMPARE(::chown(target.constData(), 65534, 65534), 0);
        } else if (plant == "hard link") {
            // Both names now stand for one file. Writing in place would change notes.txt as well;
            // only putting a new file under this name leaves the teacher's text alone.
            QCOMPARE(::link((home() + "/notes.txt").constData(), target.constData()), 0);
        }
        // Taken before the run and compared after it. For two of the plants the obstacle is petrov
        // itself, for the others it is the PDF's name inside petrov.
        const QByteArray planted = plant == "folder link" || plant == "file for folder"
                                       ? what(reports + "/petrov")
                                       : what(target);

        // Lies at the root of the tree, so it appears in neither home nor a student's folder when
        // their names are listed below.
        const QByteArray json = at_ + "/check.json";
        const Run r =
            test::runKvrRaw({"check", group(), "--reports", reports, "-o", json}, {}, 120000);
        const QString shown = QString::fromUtf8(target);
        if (why.isEmpty()) {
            QCOMPARE(r.status, 0);
            QVERIFY2(r.err.isEmpty(), r.err.constData());
        } else {
            // One refused PDF is enough for status 2, although the other students' PDFs are
            // written.
            QCOMPARE(r.status, 2);
            // The whole error stream is compared, so a second line, or a message about another
            // student, fails the test. The path is the PDF's own even where the reason names the
            // folder petrov.
            QCOMPARE(QString::fromUtf8(r.err),
                     QStringLiteral("kvr: Не удалось записать файл «%1»: %2\n").arg(shown, why));
        }
        const std::map<QString, QJsonObject> records = recordsOf(jsonOf(slurp(json)));
        // A refused PDF does not cost petrov his record: the three projects were read and are
        // listed.
        QCOMPARE(namesOf(records),
                 QStringList({QStringLiteral("ivanov/work.kvr"), QStringLiteral("petrov/work.kvr"),
                              QStringLiteral("sidorov/work.kvr")}));
        for (const char* student : {"ivanov", "sidorov"}) {
            const QString file = QString::fromLatin1(student) + QStringLiteral("/work.kvr");
            const QByteArray pdf = reports + '/' + student + "/work.pdf";
            QCOMPARE(records.at(file)[QStringLiteral("report")].toString(), QString::fromUtf8(pdf));
            QVERIFY(slurp(pdf).startsWith("%PDF"));
        }
        const QJsonObject petrov = records.at(QStringLiteral("petrov/work.kvr"));
        if (why.isEmpty()) {
            QVERIFY(slurp(target).startsWith("%PDF"));
        } else {
            QCOMPARE(petrov[QStringLiteral("report_error")].toString(),
                     QStringLiteral("Не удалось записать файл «%1»: %2").arg(shown, why));
            // The same choice of name as for planted. Equal texts mean the same kind, link target
            // or owner, and content as before the run.
            QCOMPARE(plant == "folder link" || plant == "file for folder"
                         ? what(reports + "/petrov")
                         : what(target),
                     planted);
        }
        // The teacher's folder is as it was.
        QCOMPARE(namesIn(home()), QList<QByteArray>{"notes.txt"});
        QCOMPARE(slurp(home() + "/notes.txt"), QByteArray("заметки преподавателя"));
        // No new file beside any target is left.
        for (const char* student : {"ivanov", "petrov", "sidorov"})
            for (const QByteArray& name : namesIn(reports + '/' + student))
                QVERIFY2(!name.startsWith('.'), name.constData());
    }

    // The window writes the PDFs the same way.
    void theWindowFollowsNoLinkEither() {
        QCOMPARE(::symlink("../../home/notes.txt", (group() + "/petrov/work.pdf").constData()), 0);
        frmMaine main;
        installFileCommands(main);
        GroupCheckWindow& w = showGroupCheck(main);
        {
            // The spy is made before the click, so a signal sent early is not missed. The block
            // ends before a second spy and a second set of answers are made for the PDFs.
            QSignalSpy done(&w, &GroupCheckWindow::scanFinished);
            test::FileAnswers files({decodePath(group())});
            QTest::mouseClick(button(&w, "chooseFolder"), Qt::LeftButton);
            QVERIFY(done.wait(60000));
        }
        QSignalSpy done(&w, &GroupCheckWindow::reportsFinished);
        test::FileAnswers files({decodePath(group())});
        test::MessageLog log;
        QTest::mouseClick(button(&w, "writePdfs"), Qt::LeftButton);
        QVERIFY(done.wait(120000));
        // One message for the whole batch, not one for each student.
        QCOMPARE(log.calls().size(), std::size_t(1));
        // The message separates its lines by a carriage return: first the count, then one line for
        // each PDF that failed, here two lines in all.
        const QStringList lines = log.last().split(QLatin1Char('\r'));
        QCOMPARE(lines, QStringList({QStringLiteral("Не удалось записать PDF: 1 из 3."),
                                     QStringLiteral("Не удалось записать файл «%1»: это "
                                                    "символическая ссылка")
                                         .arg(QString::fromUtf8(group() + "/petrov/work.pdf"))}));
        QCOMPARE(slurp(home() + "/notes.txt"), QByteArray("заметки преподавателя"));
        QVERIFY(slurp(group() + "/ivanov/work.pdf").startsWith("%PDF"));
        QVERIFY(slurp(group() + "/sidorov/work.pdf").startsWith("%PDF"));
    }

    // A link in the group is listed as what it is and never read, wherever it leads.
    void linksInTheGroupAreNotRead() {
        const QByteArray big = home() + "/big.kvr";
        // 3 << 20 adds 3145728 bytes after a valid project. The record must still give the link as
        // the reason, not the size or the content.
        writeRaw(big, project() + QByteArray(3 << 20, 'x'));
        writeRaw(home() + "/other.kvr", project());
        const QByteArray g = group() + "/petrov";
        QCOMPARE(::symlink("/etc/passwd", (g + "/passwd.kvr").constData()), 0);
        QCOMPARE(::symlink(big.constData(), (g + "/big.kvr").constData()), 0);
        QCOMPARE(::symlink("../../home/other.kvr", (g + "/other.kvr").constData()), 0);
        // This target is an ordinary project inside the same group, and the link is refused all
        // the same.
        QCOMPARE(::symlink("../ivanov/work.kvr", (g + "/copy.kvr").constData()), 0);
        QCOMPARE(::symlink("../../home", (g + "/folder.kvr").constData()), 0);
        QCOMPARE(::symlink("missing.kvr", (g + "/dangling.kvr").constData()), 0);
        // The link names itself, so following it never arrives at a file.
        QCOMPARE(::symlink("loop.kvr", (g + "/loop.kvr").constData()), 0);
        const CheckResult result =
            checkFiles(findProjectFiles({decodePath(group())}), QLocale::c());
        std::map<QString, QString> got;
        for (const CheckRecord& r : result.records)
            got[r.file] = r.read() ? QStringLiteral("ok") : r.error;
        const QString link = QStringLiteral("это ссылка, а не файл проекта");
        // Five links share one reason, wherever they lead. The dangling one and the loop have
        // texts of their own, and the three real files read normally.
        const std::map<QString, QString> expected = {
            {QStringLiteral("ivanov/work.kvr"), QStringLiteral("ok")},
            {QStringLiteral("petrov/big.kvr"), link},
            {QStringLiteral("petrov/copy.kvr"), link},
            {QStringLiteral("petrov/dangling.kvr"), QStringLiteral("ссылка ведёт в никуда")},
            {QStringLiteral("petrov/folder.kvr"), link},
            {QStringLiteral("petrov/loop.kvr"), QStringLiteral("ссылка ведёт по кругу")},
            {QStringLiteral("petrov/other.kvr"), link},
            {QStringLiteral("petrov/passwd.kvr"), link},
            {QStringLiteral("petrov/work.kvr"), QStringLiteral("ok")},
            {QStringLiteral("sidorov/work.kvr"), QStringLiteral("ok")},
        };
        QCOMPARE(got, expected);

        // A file that became a link after the walk is not read either.
        const QByteArray swapped = group() + "/sidorov/work.kvr";
        // The walk sees an ordinary file here. The name is swapped for a link only afterwards, so
        // checkFile has to look again when it reads and cannot rely on what the walk found.
        const std::vector<CheckSource> walked =
            findProjectFiles({decodePath(group() + "/sidorov")});
        QCOMPARE(walked.size(), std::size_t(1));
        QCOMPARE(::unlink(swapped.constData()), 0);
        QCOMPARE(::symlink("../../home/other.kvr", swapped.constData()), 0);
        QCOMPARE(checkFile(walked[0], QLocale::c()).error, link);
        // A PATH the teacher names is followed, link or not.
        const std::vector<CheckSource> named = findProjectFiles({decodePath(swapped)});
        QCOMPARE(named.size(), std::size_t(1));
        // This flag is what differs from the walked source above: the same link, refused there, is
        // read here.
        QVERIFY(named[0].given);
        const CheckRecord r = checkFile(named[0], QLocale::c());
        QVERIFY2(r.read(), qPrintable(r.error));
    }

    // Names as bytes through the walk, the records, the outputs and the PDFs: two names that
    // differ in a byte that is no UTF-8 stay two, and each PDF gets its own name.
    void namesThatAreNoUtf8() {
        // The byte FF occurs nowhere in UTF-8, so a conversion that replaced it would lose the
        // name of the folder.
        const QByteArray folder = at_ + "/гр\xFF";
        const QByteArray reports = at_ + "/отч\xFE";
        QCOMPARE(::mkdir(folder.constData(), 0755), 0);
        writeRaw(folder + "/a\xFE.kvr", project());
        writeRaw(folder + "/a\xFD.kvr", project());
        const QByteArray json = at_ + "/check.json";
        Run r = test::runKvrRaw({"check", folder, "--reports", reports, "-o", json}, {}, 120000);
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        // The reports folder was not made by the test, so the program created it under the exact
        // bytes given.
        QCOMPARE(namesIn(reports), (QList<QByteArray>{"a\xFD.pdf", "a\xFE.pdf"}));
        QVERIFY(slurp(reports + "/a\xFE.pdf").startsWith("%PDF"));
        QVERIFY(slurp(reports + "/a\xFD.pdf").startsWith("%PDF"));
        // A name converted on the way would show up here as an additional folder beside the true
        // one.
        QCOMPARE(namesIn(at_),
                 (QList<QByteArray>{"check.json", "group", "home", "гр\xFF", "отч\xFE"}));
        const std::map<QString, QJsonObject> records = recordsOf(jsonOf(slurp(json)));
        // In the records the bad byte is spelled out as four characters: a backslash, x, F and D.
        QCOMPARE(namesOf(records),
                 QStringList({QStringLiteral("a\\xFD.kvr"), QStringLiteral("a\\xFE.kvr")}));
        const QString shownReports = printablePath(decodePath(reports));
        for (const char* name : {"a\\xFD", "a\\xFE"}) {
            const QJsonObject o = records.at(QLatin1String(name) + QStringLiteral(".kvr"));
            QVERIFY(o[QStringLiteral("ok")].toBool());
            QCOMPARE(
                o[QStringLiteral("report")].toString(),
                shownReports + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".pdf"));
        }

        // The terminal's table and a file named on its own.
        r = test::runKvrRaw({"check", folder}, {}, 120000);
        QCOMPARE(r.status, 0);
        const QString table = QString::fromUtf8(r.out);
        // Each name stands isolated in its direction on the terminal.
        QVERIFY2(table.contains(QStringLiteral("\n\u2068a\\xFD.kvr\u2069 ")) &&
                     table.contains(QStringLiteral("\n\u2068a\\xFE.kvr\u2069 ")),
                 r.out.constData());
        // Named on its own, the file is listed by its full path instead of a path relative to a
        // folder.
        r = test::runKvrRaw({"check", folder + "/a\xFE.kvr", "-o", json}, {}, 120000);
        QCOMPARE(r.status, 0);
        QCOMPARE(namesOf(recordsOf(jsonOf(slurp(json)))),
                 QStringList{printablePath(decodePath(folder + "/a\xFE.kvr"))});

        // The page links each name to its PDF byte for byte.
        const QByteArray html = at_ + "/check.html";
        r = test::runKvrRaw({"check", folder, "--reports", reports, "-o", html}, {}, 120000);
        QCOMPARE(r.status, 0);
        const QByteArray page = slurp(html);
        // The links are relative to the page, which lies beside the reports folder. Each byte is
        // encoded by itself: the letters о, т, ч give D0 BE, D1 82, D1 87, and the lone FE follows
        // as %FE.
        for (const char* href :
             {"href=\"%D0%BE%D1%82%D1%87%FE/a%FD.pdf\"", "href=\"%D0%BE%D1%82%D1%87%FE/a%FE.pdf\""})
            QVERIFY2(page.contains(href), href);

        // A folder that does not exist is named so, as it is.
        r = test::runKvrRaw({"check", at_ + "/нет\xFF"}, {}, 120000);
        // Status 1 here, against 2 for a run in which only a PDF failed. The message is looked for
        // on standard output.
        QCOMPARE(r.status, 1);
        QVERIFY2(QString::fromUtf8(r.out).startsWith(QStringLiteral("Файл")), r.out.constData());
        QVERIFY2(r.out.contains(printablePath(decodePath(at_ + "/нет\xFF")).toUtf8()),
                 r.out.constData());
    }

    void theWindowShowsEachName() {
        const QByteArray folder = at_ + "/гр\xFF";
        QCOMPARE(::mkdir(folder.constData(), 0755), 0);
        writeRaw(folder + "/a\xFE.kvr", project());
        writeRaw(folder + "/a\xFD.kvr", project());
        frmMaine main;
        installFileCommands(main);
        GroupCheckWindow& w = showGroupCheck(main);
        QSignalSpy done(&w, &GroupCheckWindow::scanFinished);
        test::FileAnswers files({decodePath(folder)});
        QTest::mouseClick(button(&w, "chooseFolder"), Qt::LeftButton);
        QVERIFY(done.wait(60000));
        QStringList names;
        const QAbstractItemModel* m = w.model();
        for (int row = 0; row < m->rowCount(); ++row)
            names << m->index(row, CheckTableModel::column(CheckField::File)).data().toString();
        QCOMPARE(names, QStringList({QStringLiteral("a\\xFD.kvr"), QStringLiteral("a\\xFE.kvr")}));
        // Reading succeeds only if the name, once turned into a QString, still leads back to the
        // right bytes on disk.
        for (const CheckRecord& r : w.result().records) QVERIFY2(r.read(), qPrintable(r.error));
    }

  private:
    QByteArray home() const { return at_ + "/home"; }
    QByteArray group() const { return at_ + "/group"; }
    QByteArray scratch() const { return QFile::encodeName(scratch_.path()); }

    // Declared first, so it is built before the other members and destroyed after them.
    test::PrivateSettings config_;
    QTemporaryDir scratch_;
    std::unique_ptr<QTemporaryDir> root_;
    QByteArray at_;
};

// The moc file is included because a class with Q_OBJECT is defined in this source file and not in
// a header.
QTEST_MAIN(TestGroupLinks)
#include "test_group_links.moc"
