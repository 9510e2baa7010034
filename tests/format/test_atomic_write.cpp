// The one writer of every file, and file names as the system's bytes. A write that the system
// refuses half-way is made real with a file-size limit (the same failure at the same place as
// a full disk, also where the test cannot mount one).
#include <dirent.h>
#include <ftw.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

#include "format/AtomicWrite.h"
#include "format/FilePaths.h"
#include "project/ProjectFile.h"
#include "tests/support/Files.h"

using namespace kvr;

namespace {

using test::namesIn;
using test::writeRaw;

// The name is joined as bytes after the encoded folder path, so a name that is not valid UTF-8
// reaches the system unchanged.
QByteArray rawPath(const QTemporaryDir& dir, const QByteArray& name) {
    return QFile::encodeName(dir.path()) + '/' + name;
}

// lstat examines the link itself; stat would follow it, and S_ISLNK could then never hold. A path
// that cannot be examined counts as no link.
bool isLink(const QByteArray& path) {
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// readlink adds no terminating zero, so the length it returns must go into the QByteArray. A
// failure gives an empty array, which differs from every link text the tests set.
QByteArray linkText(const QByteArray& path) {
    char buf[4096];
    const ssize_t n = ::readlink(path.constData(), buf, sizeof buf);
    return n < 0 ? QByteArray() : QByteArray(buf, int(n));
}

// The mask drops the file type and keeps the permission, set-id and sticky bits. The -1 of a
// failed lstat equals no mode, so a missing file cannot pass a comparison.
int modeOf(const QByteArray& path) {
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Writes beyond `bytes` in any file fail with EFBIG while it lives.
class FileSizeLimit {
  public:
    // The limit holds for the whole process, not for one file, so an object of this class should
    // live only around the save under test.
    explicit FileSizeLimit(rlim_t bytes) {
        // By default SIGXFSZ ends the process. Only when it is ignored does the write return with
        // EFBIG. The destructor restores the limit but leaves the signal ignored.
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // Starting from a copy keeps the hard limit as it was. Only the soft limit is lowered, and
        // a process may raise that again up to the hard one without privileges, which the
        // destructor relies on.
        rlimit l = old_;
        l.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }

  private:
    rlimit old_{};
};

}  // namespace

// Most tests set up a fresh temporary folder, save through saveFileAtomically or saveFileBelow,
// and then check three things: the result with its error text, the content, and the list of names
// in the folder. The list is what reveals a temporary file left behind or a file made in the wrong
// place. The error texts are compared literally, so rewording a message means changing it here
// too.
class TestAtomicWrite : public QObject {
    Q_OBJECT
  private slots:
    void everyByteStringNamesItsFile() {
        // The fixed seed repeats the same names in each run, so a failing round can be reproduced.
        QRandomGenerator rng(1221);
        for (int round = 0; round < 3000; ++round) {
            QByteArray b(1 + int(rng.bounded(12)), '\0');
            // Values run from 1 to 255. Zero is left out because it ends a name in the system's
            // calls.
            for (char& c : b) c = char(1 + rng.bounded(255));
            const QString name = decodePath(b);
            // The round trip must hold for any bytes. The comparison with Qt below is made only
            // where Qt's own round trip gives b back, since fromUtf8 puts a replacement character
            // in place of invalid bytes and so loses them.
            QCOMPARE(encodePath(name), b);
            // Valid UTF-8 reads as Qt reads it.
            if (QString::fromUtf8(b).toUtf8() == b) QCOMPARE(name, QString::fromUtf8(b));
        }
        QCOMPARE(encodePath(QStringLiteral("Иванов.kvr")), QByteArray("Иванов.kvr"));
        // The bytes FF and FE occur nowhere in valid UTF-8, so they test that the QString form
        // still carries what it cannot decode.
        QCOMPARE(encodePath(decodePath("\xFF\xFE.kvr")), QByteArray("\xFF\xFE.kvr"));
    }

    void printableNames_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QByteArray("Иванов 1.kvr") << QStringLiteral("Иванов 1.kvr");
        QTest::newRow("newline") << QByteArray("a\nb.kvr") << QStringLiteral("a\\nb.kvr");
        QTest::newRow("tab and CR") << QByteArray("a\tb\r") << QStringLiteral("a\\tb\\r");
        QTest::newRow("escape sequence")
            << QByteArray("\x1B[31mred") << QStringLiteral("\\x1B[31mred");
        QTest::newRow("no UTF-8") << QByteArray("\xFF\xFE.kvr") << QStringLiteral("\\xFF\\xFE.kvr");
        // A real backslash is doubled so that it cannot be mistaken for an escape: this
        // four-character name shows two backslashes before the n, while the row with a true
        // newline shows one.
        QTest::newRow("backslash") << QByteArray("a\\nb") << QStringLiteral("a\\\\nb");
        QTest::newRow("next line U+0085") << QByteArray("a\xC2\x85") << QStringLiteral("a\\u0085");
        QTest::newRow("line separator")
            << QByteArray("a\xE2\x80\xA8") << QStringLiteral("a\\u2028");
        QTest::newRow("delete") << QByteArray("a\x7F") << QStringLiteral("a\\x7F");
    }
    void printableNames() {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        QCOMPARE(printablePath(decodePath(name)), shown);
    }

    void writesAndReadsAFileOfAnyName() {
        QTemporaryDir dir;
        // The name joins both hard cases, bytes that are no UTF-8 and a newline.
        const QByteArray name("\xFF\xFE\n.kvr");
        const QString path = decodePath(rawPath(dir, name));
        QString error;
        QVERIFY2(saveFileAtomically(path, QByteArray("project"), &error), qPrintable(error));
        // Exactly one entry with exactly these bytes: the name was not altered on the way, and no
        // temporary file remains.
        QCOMPARE(namesIn(QFile::encodeName(dir.path())), QList<QByteArray>{name});
        QVERIFY(isRegularFile(path));
        QCOMPARE(readFileBytes(path), std::optional<QByteArray>("project"));
        QVERIFY(sameFile(path, decodePath(rawPath(dir, name))));
        QVERIFY(!sameFile(path, decodePath(rawPath(dir, "\xFF.kvr"))));
        // The name does not survive Qt's ordinary decoding, so the tree is removed by a helper
        // that is given the path as bytes.
        test::removeTree(QFile::encodeName(dir.path()));
    }

    void aWriteTheSystemRefusesKeepsTheOldFile() {
        QTemporaryDir dir;
        const QByteArray target = rawPath(dir, "work.kvr");
        const QByteArray old(5000, 'o');
        writeRaw(target, old);
        QString error;
        // Starts as true, so that the check below passes only if the call itself reported failure.
        bool saved = true;
        {
            // The first 800 bytes fit and the second 800 cross the limit, as 1600 is more than
            // 1000. The block ends before the checks so that they run with the old limit restored.
            // The old file of 5000 bytes is longer than the limit, but a limit on writing does not
            // touch what is already stored.
            const FileSizeLimit limit(1000);
            // The writer does not look at the results of its writes: the helper does.
            saved = saveFileAtomically(
                decodePath(target),
                [](QIODevice& d) {
                    d.write(QByteArray(800, 'n'));
                    d.write(QByteArray(800, 'n'));
                    return true;
                },
                &error);
        }
        QVERIFY(!saved);
        QCOMPARE(error, QStringLiteral("файл слишком велик"));
        // All 5000 old bytes must be there: a save that truncated the target before writing would
        // fail here.
        QCOMPARE(readFileBytes(decodePath(target)), std::optional<QByteArray>(old));
        QCOMPARE(namesIn(QFile::encodeName(dir.path())), QList<QByteArray>{"work.kvr"});
    }

    void keepsThePermissionsOfTheOldFile() {
        QTemporaryDir dir;
        const QByteArray target = rawPath(dir, "work.kvr");
        writeRaw(target, "old");
        // The mode is set explicitly because the one a new file gets depends on the umask. With
        // the common umask 022 that would be 0644, so 0640 shows that the old mode was carried
        // over and not made anew.
        QCOMPARE(::chmod(target.constData(), 0640), 0);
        QVERIFY(saveFileAtomically(decodePath(target), QByteArray("new")));
        struct stat st;
        QCOMPARE(::stat(target.constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0640);

        const QByteArray fresh = rawPath(dir, "fresh.kvr");
        // The umask belongs to the process and may differ between machines. With 022 a new file
        // asked for with 0666 gets 0644, the value expected below.
        const mode_t mask = ::umask(022);
        QVERIFY(saveFileAtomically(decodePath(fresh), QByteArray("new")));
        ::umask(mask);
        QCOMPARE(::stat(fresh.constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0644);
    }

    void followsALink() {
        QTemporaryDir dir;
        const QByteArray real = rawPath(dir, "real.kvr");
        const QByteArray link = rawPath(dir, "link.kvr");
        writeRaw(real, "old");
        // The link's text is relative, so it is resolved from the folder that holds the link and
        // not from the working directory of the test.
        QCOMPARE(::symlink("real.kvr", link.constData()), 0);
        QVERIFY(saveFileAtomically(decodePath(link), QByteArray("new")));
        struct stat st;
        // The link must still be a link: renaming a new file over its name would have replaced it
        // and left real.kvr with the old content.
        QCOMPARE(::lstat(link.constData(), &st), 0);
        QVERIFY(S_ISLNK(st.st_mode));
        QCOMPARE(readFileBytes(decodePath(real)), std::optional<QByteArray>("new"));
        QCOMPARE(namesIn(QFile::encodeName(dir.path())),
                 (QList<QByteArray>{"link.kvr", "real.kvr"}));
    }

    void neverReplacesWhatIsNoRegularFile() {
        QTemporaryDir dir;
        const QByteArray fifo = rawPath(dir, "pipe.kvr");
        // Nobody reads from this pipe, and a plain open for writing waits for a reader. A save
        // that opened the target before looking at its type would hang here instead of failing.
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        QString error;
        QVERIFY(!saveFileAtomically(decodePath(fifo), QByteArray("x"), &error));
        QCOMPARE(error, QStringLiteral("это не обычный файл"));
        struct stat st;
        QCOMPARE(::stat(fifo.constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
        // As root the folder of a device could take a new file; the device must stay.
        QVERIFY(!saveFileAtomically(QStringLiteral("/dev/null"), QByteArray("x")));
        QCOMPARE(::stat("/dev/null", &st), 0);
        QVERIFY(S_ISCHR(st.st_mode));
        QCOMPARE(namesIn(QFile::encodeName(dir.path())), QList<QByteArray>{"pipe.kvr"});
        // An empty path names no file and must be refused as well; only the refusal is checked,
        // not its text.
        QVERIFY(!saveFileAtomically(QString(), QByteArray("x"), &error));
    }

    // The longest names a folder allows: the new file beside the target needs a name of its
    // own, not the target's with more after it.
    void longNamesAreWritten_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("fresh");  // no file of that name yet
        // A name of 255 bytes is the longest that common Linux file systems take. The shorter ones
        // leave 55, 9, 8 and 5 bytes for a suffix, so a temporary name formed by appending to the
        // target's would fit for some lengths and fail for others.
        for (int length : {200, 246, 247, 250, 255}) {
            QTest::addRow("%d bytes, new", length) << length << true;
            QTest::addRow("%d bytes, over the old", length) << length << false;
        }
    }
    void longNamesAreWritten() {
        QFETCH(int, length);
        QFETCH(bool, fresh);
        QTemporaryDir dir;
        // Cyrillic letters of two bytes each, so that the name is no ASCII either.
        QByteArray name = QByteArray("ф").repeated(length / 2);
        // Halving drops the odd byte: for 247 there are 123 letters, 246 bytes, and the x makes up
        // the last one. It goes in front so that the end of the name still falls on whole letters.
        if (name.size() < length) name.prepend('x');
        // Four bytes are exactly two Cyrillic letters, so no letter is cut in half and the size
        // stays the same.
        name.replace(name.size() - 4, 4, ".kvr");
        QCOMPARE(name.size(), length);
        const QByteArray target = rawPath(dir, name);
        if (!fresh) writeRaw(target, "old");
        QString error;
        QVERIFY2(saveFileAtomically(decodePath(target), QByteArray("new"), &error),
                 qPrintable(error));
        QCOMPARE(readFileBytes(decodePath(target)), std::optional<QByteArray>("new"));
        QCOMPARE(namesIn(QFile::encodeName(dir.path())), QList<QByteArray>{name});
        // The same below an open folder.
        const OpenFolder folder = OpenFolder::open(dir.path(), &error);
        QVERIFY2(folder.isOpen(), qPrintable(error));
        // By now the first save has made the file, so this one replaces an existing file in both
        // kinds of row.
        QVERIFY2(saveFileBelow(folder, decodePath(name), QByteArray("newer"), &error),
                 qPrintable(error));
        QCOMPARE(readFileBytes(decodePath(target)), std::optional<QByteArray>("newer"));
        QCOMPARE(namesIn(QFile::encodeName(dir.path())), QList<QByteArray>{name});
    }
    void aNameTooLongIsRefused() {
        QTemporaryDir dir;
        // 252 and 4 make 256 bytes, one more than a name may have.
        const QByteArray name = QByteArray(252, 'n') + ".kvr";
        QString error;
        QVERIFY(!saveFileAtomically(decodePath(rawPath(dir, name)), QByteArray("x"), &error));
        QCOMPARE(error, QStringLiteral("слишком длинное имя"));
        QCOMPARE(namesIn(QFile::encodeName(dir.path())), QList<QByteArray>{});
    }

    // A link that reaches no file is no file to replace: making one there would put the
    // content where the link's owner never meant it to be.
    void aLinkThatReachesNoFileIsRefused_data() {
        // The pairs lie flat in one list. The first pair in each row must be out.kvr, because the
        // test saves to that name and compares its link text with links[1].
        QTest::addColumn<QList<QByteArray>>("links");  // name, target, name, target …
        QTest::addColumn<QString>("why");
        QTest::newRow("dangling") << QList<QByteArray>{"out.kvr", "missing.kvr"}
                                  << QStringLiteral("ссылка ведёт в никуда");
        QTest::newRow("into a missing folder") << QList<QByteArray>{"out.kvr", "no/such/out.kvr"}
                                               << QStringLiteral("ссылка ведёт в никуда");
        QTest::newRow("to itself")
            << QList<QByteArray>{"out.kvr", "out.kvr"} << QStringLiteral("ссылка ведёт по кругу");
        QTest::newRow("a loop of two") << QList<QByteArray>{"out.kvr", "b", "b", "out.kvr"}
                                       << QStringLiteral("ссылка ведёт по кругу");
    }
    void aLinkThatReachesNoFileIsRefused() {
        QFETCH(QList<QByteArray>, links);
        QFETCH(QString, why);
        QTemporaryDir dir;
        // symlink does not ask whether its target exists, so dangling links and loops can be made
        // in any order. The text goes in as given, relative to the test's folder.
        for (qsizetype i = 0; i < links.size(); i += 2)
            QCOMPARE(::symlink(links[i + 1].constData(), rawPath(dir, links[i]).constData()), 0);
        const QList<QByteArray> before = namesIn(QFile::encodeName(dir.path()));
        const QByteArray target = rawPath(dir, "out.kvr");
        QString error;
        QVERIFY(!saveFileAtomically(decodePath(target), QByteArray("new"), &error));
        QCOMPARE(error, why);
        QVERIFY(isLink(target));
        QCOMPARE(linkText(target), links[1]);
        // The same names as before: neither the missing target nor a temporary file was created.
        QCOMPARE(namesIn(QFile::encodeName(dir.path())), before);
    }

    // A file without write permission stays, as the window's save leaves it. The superuser
    // could write it, so the permissions themselves are what is read.
    void aReadOnlyFileIsRefused_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("saved");
        QTest::newRow("0444") << 0444 << false;
        QTest::newRow("0400") << 0400 << false;
        QTest::newRow("0644") << 0644 << true;
        QTest::newRow("0600") << 0600 << true;
    }
    void aReadOnlyFileIsRefused() {
        QFETCH(int, mode);
        QFETCH(bool, saved);
        QTemporaryDir dir;
        const QByteArray target = rawPath(dir, "work.kvr");
        writeRaw(target, "old");
        QCOMPARE(::chmod(target.constData(), mode_t(mode)), 0);
        QString error;
        QCOMPARE(saveFileAtomically(decodePath(target), QByteArray("new"), &error), saved);
        QCOMPARE(readFileBytes(decodePath(target)),
                 std::optional<QByteArray>(saved ? "new" : "old"));
        // Holds for both outcomes: a refused save leaves the mode alone, and a successful one
        // gives the new file the mode of the old.
        QCOMPARE(modeOf(target), mode);
        if (!saved) QCOMPARE(error, QStringLiteral("файл только для чтения"));
        QCOMPARE(namesIn(QFile::encodeName(dir.path())), QList<QByteArray>{"work.kvr"});
        // Reached through a link, the file is the same.
        const QByteArray link = rawPath(dir, "link.kvr");
        // The link is made only now, since the list above expects work.kvr alone. The second save
        // must end as the first did, because the mode that decides is the target's and not the
        // link's.
        QCOMPARE(::symlink("work.kvr", link.constData()), 0);
        QCOMPARE(saveFileAtomically(decodePath(link), QByteArray("newer"), &error), saved);
        QCOMPARE(readFileBytes(decodePath(target)),
                 std::optional<QByteArray>(saved ? "newer" : "old"));
    }

    // The same refusal seen from outside: the built program must turn it into an exit code and a
    // message, and leave the file as it was.
    void buildOverAReadOnlyFileIsRefused() {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("сдано.kvr"));
        writeRaw(QFile::encodeName(target), "old");
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0444), 0);
        QProcess p;
        p.start(QStringLiteral(KVR_BINARY),
                {QStringLiteral("build"), QStringLiteral(KVR_FIXTURES "/project-known.json"),
                 QStringLiteral("-o"), target});
        // Also false when the program could not be started, so the exit code below is read only
        // after a real run.
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 2);
        // The whole of standard error is compared, so any further line of output, a warning
        // included, fails the test.
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
                 QStringLiteral("kvr: Не удалось записать файл «%1»: файл только для чтения\n")
                     .arg(target));
        QCOMPARE(readFileBytes(target), std::optional<QByteArray>("old"));
        QCOMPARE(modeOf(QFile::encodeName(target)), 0444);
        QCOMPARE(namesIn(QFile::encodeName(dir.path())), QList<QByteArray>{"сдано.kvr"});
    }

    // Below an open folder nothing is followed: whatever stands in the way is named and stays.
    void belowAFolderNothingIsFollowed_data() {
        QTest::addColumn<QString>("relative");
        // Doubles as the expected outcome: an empty text means the save must succeed, any other is
        // the exact error.
        QTest::addColumn<QString>("why");  // empty: written
        // Folder a exists already and b does not, so the path passes through one and has the other
        // made.
        QTest::newRow("new folders") << "a/b/c.pdf" << QString();
        QTest::newRow("a regular file of ours") << "mine.pdf" << QString();
        QTest::newRow("a link to a file outside")
            << "to-file.pdf" << QStringLiteral("это символическая ссылка");
        QTest::newRow("a dangling link")
            << "dangling.pdf" << QStringLiteral("это символическая ссылка");
        QTest::newRow("a link to a folder outside")
            << "to-folder/x.pdf"
            << QStringLiteral("«to-folder» — символическая ссылка, а не папка");
        // Followed, this path would climb out through the link and come down into the folder
        // outside, which does exist.
        QTest::newRow("a link up")
            << "up/outside/x.pdf" << QStringLiteral("«up» — символическая ссылка, а не папка");
        QTest::newRow("a file for a folder")
            << "mine.pdf/x.pdf" << QStringLiteral("«mine.pdf» — не папка");
        QTest::newRow("a pipe") << "pipe.pdf" << QStringLiteral("это не обычный файл");
        QTest::newRow("a folder") << "a" << QStringLiteral("это папка");
        QTest::newRow("a read-only file") << "ro.pdf" << QStringLiteral("файл только для чтения");
        QTest::newRow("parent") << "../x.pdf" << QStringLiteral("недопустимое имя папки");
    }
    void belowAFolderNothingIsFollowed() {
        QFETCH(QString, relative);
        QFETCH(QString, why);
        QTemporaryDir root;
        // Both folders lie side by side in one root, so anything that escapes from dir shows up in
        // the listings of outside or of root.
        const QByteArray dir = rawPath(root, "dir");
        const QByteArray outside = rawPath(root, "outside");
        QCOMPARE(::mkdir(dir.constData(), 0755), 0);
        QCOMPARE(::mkdir(outside.constData(), 0755), 0);
        writeRaw(outside + "/notes.txt", "the teacher's notes");
        writeRaw(dir + "/mine.pdf", "old");
        writeRaw(dir + "/ro.pdf", "old");
        // Only after the content is written, since an ordinary user could not open the file for
        // writing afterwards.
        QCOMPARE(::chmod((dir + "/ro.pdf").constData(), 0444), 0);
        QCOMPARE(::mkdir((dir + "/a").constData(), 0755), 0);
        QCOMPARE(
            ::symlink((outside + "/notes.txt").constData(), (dir + "/to-file.pdf").constData()), 0);
        QCOMPARE(::symlink("nowhere.pdf", (dir + "/dangling.pdf").constData()), 0);
        QCOMPARE(::symlink("../outside", (dir + "/to-folder").constData()), 0);
        QCOMPARE(::symlink("..", (dir + "/up").constData()), 0);
        QCOMPARE(::mkfifo((dir + "/pipe.pdf").constData(), 0600), 0);
        // Taken after everything is set up and before the save, so that any later difference comes
        // from the save.
        const QList<QByteArray> outsideBefore = namesIn(outside);
        const QList<QByteArray> rootBefore = namesIn(QFile::encodeName(root.path()));

        QString error;
        const OpenFolder folder = OpenFolder::open(decodePath(dir), &error);
        QVERIFY2(folder.isOpen(), qPrintable(error));
        const bool saved = saveFileBelow(folder, relative, QByteArray("%PDF"), &error);
        QCOMPARE(saved, why.isEmpty());
        if (saved)
            QCOMPARE(readFileBytes(decodePath(dir + '/' + relative.toUtf8())),
                     std::optional<QByteArray>("%PDF"));
        else
            QCOMPARE(error, why);
        // These checks run for each row, whether written or refused: nothing outside has changed,
        // and the links and the read-only file inside dir are still there.
        QCOMPARE(readFileBytes(decodePath(outside + "/notes.txt")),
                 std::optional<QByteArray>("the teacher's notes"));
        QCOMPARE(namesIn(outside), outsideBefore);
        QCOMPARE(namesIn(QFile::encodeName(root.path())), rootBefore);
        QVERIFY(isLink(dir + "/to-file.pdf") && isLink(dir + "/dangling.pdf"));
        // A save that followed the dangling link would have created this file.
        QVERIFY(!pathExists(decodePath(dir + "/nowhere.pdf")));
        QCOMPARE(readFileBytes(decodePath(dir + "/ro.pdf")), std::optional<QByteArray>("old"));
        // No new file beside the target is left.
        for (const QByteArray& name : namesIn(dir)) QVERIFY2(!name.startsWith(".kvr"), name);
    }

    // Another user's file is no file of ours to replace, even where the folder would let us.
    void anotherUsersFileStays() {
        if (::geteuid() != 0) QSKIP("a file of another user can be made only by root (CI runs so)");
        QTemporaryDir dir;
        const QByteArray target = rawPath(dir, "b.pdf");
        writeRaw(target, "the student's");
        // Root made the file, so its owner has to be changed to make it another user's. Only root
        // may give a file away, hence the skip above.
        QCOMPARE(::chown(target.constData(), 65534, 65534), 0);
        QString error;
        const OpenFolder folder = OpenFolder::open(dir.path(), &error);
        // The folder is root's own and root may write anything, so nothing in the system stops
        // this save: the refusal must come from a comparison of owners.
        QVERIFY(!saveFileBelow(folder, QStringLiteral("b.pdf"), QByteArray("%PDF"), &error));
        QCOMPARE(error, QStringLiteral("файл другого пользователя"));
        QCOMPARE(readFileBytes(decodePath(target)), std::optional<QByteArray>("the student's"));
        // By its full name (the user's own choice of a target) the file may be replaced.
        QVERIFY2(saveFileAtomically(decodePath(target), QByteArray("%PDF"), &error),
                 qPrintable(error));
    }

    // What is written through an open folder lands in it, whatever its name means by then.
    void anOpenFolderStaysTheSame() {
        QTemporaryDir root;
        const QByteArray dir = rawPath(root, "dir\xFF");
        const QByteArray moved = rawPath(root, "moved");
        const QByteArray outside = rawPath(root, "outside");
        QString error;
        // Neither dir nor sub exists yet, so both are made by this one call.
        QVERIFY2(makeFolders(decodePath(dir + "/sub"), &error), qPrintable(error));
        QCOMPARE(namesIn(QFile::encodeName(root.path())), QList<QByteArray>{"dir\xFF"});
        QCOMPARE(::mkdir(outside.constData(), 0755), 0);
        const OpenFolder folder = OpenFolder::open(decodePath(dir), &error);
        QVERIFY2(folder.isOpen(), qPrintable(error));
        // The folder is moved while it is open, and its old name then becomes a link to outside. A
        // save that looked the folder up again by its path would end in outside; one that keeps
        // hold of the opened folder ends in moved.
        QCOMPARE(::rename(dir.constData(), moved.constData()), 0);
        QCOMPARE(::symlink("outside", dir.constData()), 0);
        QVERIFY2(saveFileBelow(folder, QStringLiteral("sub/x.pdf"), QByteArray("%PDF"), &error),
                 qPrintable(error));
        QCOMPARE(readFileBytes(decodePath(moved + "/sub/x.pdf")),
                 std::optional<QByteArray>("%PDF"));
        QCOMPARE(namesIn(outside), QList<QByteArray>{});
        test::removeTree(QFile::encodeName(root.path()));
    }
};

// This main creates no application object. The one test that starts a process waits for it with a
// blocking call and needs no event loop.
QTEST_APPLESS_MAIN(TestAtomicWrite)
#include "test_atomic_write.moc"
