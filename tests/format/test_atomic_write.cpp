// The one writer of every file, and file names as the system's bytes. A write that the system
// refuses half-way is made real with a file-size limit (the same failure at the same place as
// a full disk, also where the test cannot mount one).
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

#include "format/AtomicWrite.h"
#include "format/FilePaths.h"
#include "project/ProjectFile.h"

using namespace kvr;

namespace {

QByteArray rawPath(const QTemporaryDir& dir, const QByteArray& name) {
    return QFile::encodeName(dir.path()) + '/' + name;
}

// The names in a folder as bytes (QDir would decode them).
QList<QByteArray> namesIn(const QByteArray& folder) {
    QList<QByteArray> names;
    if (DIR* d = ::opendir(folder.constData())) {
        while (const dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names << e->d_name;
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void writeRaw(const QByteArray& path, const QByteArray& bytes) {
    FILE* f = std::fopen(path.constData(), "wb");
    QVERIFY(f);
    QCOMPARE(std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), f),
             std::size_t(bytes.size()));
    std::fclose(f);
}

// Writes beyond `bytes` in any file fail with EFBIG while it lives.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit l = old_;
        l.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }

  private:
    rlimit old_{};
};

}  // namespace

class TestAtomicWrite : public QObject {
    Q_OBJECT
  private slots:
    void everyByteStringNamesItsFile() {
        QRandomGenerator rng(1221);
        for (int round = 0; round < 3000; ++round) {
            QByteArray b(1 + int(rng.bounded(12)), '\0');
            for (char& c : b) c = char(1 + rng.bounded(255));
            const QString name = decodePath(b);
            QCOMPARE(encodePath(name), b);
            // Valid UTF-8 reads as Qt reads it.
            if (QString::fromUtf8(b).toUtf8() == b) QCOMPARE(name, QString::fromUtf8(b));
        }
        QCOMPARE(encodePath(QStringLiteral("Иванов.kvr")), QByteArray("Иванов.kvr"));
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
        const QByteArray name("\xFF\xFE\n.kvr");
        const QString path = decodePath(rawPath(dir, name));
        QString error;
        QVERIFY2(saveFileAtomically(path, QByteArray("project"), &error), qPrintable(error));
        QCOMPARE(namesIn(QFile::encodeName(dir.path())), QList<QByteArray>{name});
        QVERIFY(isRegularFile(path));
        QCOMPARE(readFileBytes(path), std::optional<QByteArray>("project"));
        QVERIFY(sameFile(path, decodePath(rawPath(dir, name))));
        QVERIFY(!sameFile(path, decodePath(rawPath(dir, "\xFF.kvr"))));
    }

    void aWriteTheSystemRefusesKeepsTheOldFile() {
        QTemporaryDir dir;
        const QByteArray target = rawPath(dir, "work.kvr");
        const QByteArray old(5000, 'o');
        writeRaw(target, old);
        QString error;
        bool saved = true;
        {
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
        QCOMPARE(readFileBytes(decodePath(target)), std::optional<QByteArray>(old));
        QCOMPARE(namesIn(QFile::encodeName(dir.path())), QList<QByteArray>{"work.kvr"});
    }

    void keepsThePermissionsOfTheOldFile() {
        QTemporaryDir dir;
        const QByteArray target = rawPath(dir, "work.kvr");
        writeRaw(target, "old");
        QCOMPARE(::chmod(target.constData(), 0640), 0);
        QVERIFY(saveFileAtomically(decodePath(target), QByteArray("new")));
        struct stat st;
        QCOMPARE(::stat(target.constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0640);

        const QByteArray fresh = rawPath(dir, "fresh.kvr");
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
        QCOMPARE(::symlink("real.kvr", link.constData()), 0);
        QVERIFY(saveFileAtomically(decodePath(link), QByteArray("new")));
        struct stat st;
        QCOMPARE(::lstat(link.constData(), &st), 0);
        QVERIFY(S_ISLNK(st.st_mode));
        QCOMPARE(readFileBytes(decodePath(real)), std::optional<QByteArray>("new"));
        QCOMPARE(namesIn(QFile::encodeName(dir.path())),
                 (QList<QByteArray>{"link.kvr", "real.kvr"}));
    }

    void neverReplacesWhatIsNoRegularFile() {
        QTemporaryDir dir;
        const QByteArray fifo = rawPath(dir, "pipe.kvr");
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
        QVERIFY(!saveFileAtomically(QString(), QByteArray("x"), &error));
    }
};

QTEST_APPLESS_MAIN(TestAtomicWrite)
#include "test_atomic_write.moc"
