// The installation (in a DESTDIR) and the .deb of the tests' own Release build, checked with
// Debian's own tools; as root also installed with apt-get, used, and removed again.
#include <unistd.h>

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "base/AppInfo.h"

namespace {

// Checks what the build installs by running outside tools through run() and comparing their output
// with values written here. The installed tree and the .deb must exist before the tests start,
// since no slot makes them; their places come in as compile-time macros. expectedFiles() is the
// one list of paths and modes, shared by the checks of the tree and of the archive, while
// desktopEntry() and manPageText() read the installed files again at each call. Slots share no
// state, so they can run singly or in any order. aptInstallsAndRemoves() works on the machine's
// own package system and is skipped without root.
const QString kRoot = QStringLiteral(KVR_PACKAGE_ROOT);
// One project serves as sample content for MIME detection and as input to the program's check and
// calc commands.
const QString kProject = QStringLiteral(KVR_FIXTURES "/project-known.kvr");
// Drives both the list of expected files and the pixel comparison, so a size added here needs an
// installed PNG of that size.
const QList<int> kIconSizes{16, 22, 24, 32, 48, 64, 128, 256};

struct Run {
    int code = -1;  // -1: did not start or did not end in time
    QString out, err;
};

// Starts the program directly, with no shell between, so paths with blanks or Cyrillic letters
// need no quoting. Blocks until the program ends; timeoutMs counts from the successful start.
Run run(const QString& program, const QStringList& args,
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
        int timeoutMs = 120000) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    // A tool that is not installed ends here: code stays -1 and both texts are empty, so a failure
    // message made of them is empty too.
    if (!p.waitForStarted(10000)) return r;
    if (!p.waitForFinished(timeoutMs)) {
        // The killed child is waited for before p goes out of scope. Whatever it had printed is
        // dropped, and err tells only of the timeout.
        p.kill();
        p.waitForFinished(5000);
        r.err = QStringLiteral("timed out");
        return r;
    }
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    // exitCode() means something only after a normal exit, so a crash is reported as -1 as well
    // and can't pass for a 0.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

// Asks dpkg on the machine running the tests. The output ends in a newline, which would otherwise
// get into the package's file name. If dpkg fails the result is empty.
QString architecture() {
    return run("dpkg", {"--print-architecture"}).out.trimmed();
}

// On an amd64 machine this gives kvr_<version>_amd64.deb in the package build directory. Both
// values go to a single arg() call, so a % sign in one would not be taken as a place for the
// other.
QString debFile() {
    return QStringLiteral(KVR_PACKAGE_BUILD "/kvr_%1_%2.deb")
        .arg(QString::fromUtf8(kvr::VersionText), architecture());
}

// Every file the installation holds, with its mode, relative to the prefix's parent.
QMap<QString, QString> expectedFiles() {
    QMap<QString, QString> files{
        {"usr/bin/kvr", "rwxr-xr-x"},
        {"usr/libexec/kvr/kvr-desktop", "rwxr-xr-x"},
        {"usr/share/applications/ru.kvr.KVR.desktop", "rw-r--r--"},
        {"usr/share/metainfo/ru.kvr.KVR.metainfo.xml", "rw-r--r--"},
        {"usr/share/mime/packages/kvr.xml", "rw-r--r--"},
        {"usr/share/man/man1/kvr.1.gz", "rw-r--r--"},
        {"usr/share/icons/hicolor/scalable/apps/kvr.svg", "rw-r--r--"},
    };
    for (int s : kIconSizes)
        files.insert(QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/kvr.png").arg(s),
                     "rw-r--r--");
    return files;
}

// Walks the nine bits in the order of a long directory listing, so 0644 becomes rw-r--r--. Qt's
// separate flags for the current user are left out, as they depend on who runs the test.
QString modeText(QFileDevice::Permissions p) {
    const std::pair<QFileDevice::Permission, char> bits[] = {
        {QFile::ReadOwner, 'r'}, {QFile::WriteOwner, 'w'}, {QFile::ExeOwner, 'x'},
        {QFile::ReadGroup, 'r'}, {QFile::WriteGroup, 'w'}, {QFile::ExeGroup, 'x'},
        {QFile::ReadOther, 'r'}, {QFile::WriteOther, 'w'}, {QFile::ExeOther, 'x'}};
    QString t;
    for (const auto& [bit, c] : bits) t += (p & bit) ? QChar::fromLatin1(c) : QLatin1Char('-');
    return t;
}

// A file that can't be opened gives an empty string, so callers see missing content and not a read
// error.
QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// "Key=value" lines of the desktop entry's main group.
QMap<QString, QString> desktopEntry() {
    QMap<QString, QString> keys;
    for (const QString& line :
         readText(kRoot + "/usr/share/applications/ru.kvr.KVR.desktop").split('\n')) {
        const qsizetype eq = line.indexOf('=');
        // Splits at the first '=', so a value may hold further ones: "Exec=kvr %f" has eq = 4 and
        // gives "Exec" and "kvr %f". Blank lines and group headings have no '=' and drop out. A
        // translated key keeps its suffix, as in "Comment[ru]".
        if (eq > 0 && !line.startsWith('#')) keys.insert(line.left(eq), line.mid(eq + 1));
    }
    return keys;
}

// The MIME type of a file by the database that `dataDirs` name, as desktop programs see it.
QString mimeTypeOf(const QString& file, const QString& dataDirs, const QString& home,
                   const QStringList& options = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both variables are replaced for the child only. With a data home of the test's own, types
    // registered by the user running the tests have no say in the answer.
    env.insert("XDG_DATA_DIRS", dataDirs);
    env.insert("XDG_DATA_HOME", home);
    return run("mimetype", QStringList{"--brief"} + options + QStringList{file}, env).out.trimmed();
}

// The manual page as a reader sees it, with the typographic hyphens and minus signs plain.
QString manPageText(QString* warnings = nullptr) {
    // Language and width are fixed because the tests match headings and indents by exact columns;
    // the terminal or locale of the caller must not change the wrapping. Without the pager
    // variables a user's own pager settings can't alter the text.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    env.insert("MANWIDTH", "100");
    env.remove("MANPAGER");
    env.remove("PAGER");
    // The option -l takes the page from the given file and not from the manual path, so a kvr page
    // already on the machine is not read by mistake. Formatter warnings arrive on stderr, apart
    // from the page.
    const Run r = run(
        "man", {"--warnings", "-E", "UTF-8", "-l", kRoot + "/usr/share/man/man1/kvr.1.gz"}, env);
    // A failed man gives a text that is never empty, even when it printed nothing, so comparing
    // the warnings with an empty string catches both cases. Callers that pass no pointer learn of
    // a failure only through the missing text.
    if (warnings) *warnings = r.code == 0 ? r.err : QStringLiteral("man failed: ") + r.err;
    QString text = r.out;
    // The formatter may set U+2212 or U+2010 for a typed '-'; searches for options such as
    // --printer would then miss.
    text.replace(QChar(0x2212), '-').replace(QChar(0x2010), '-');
    return text;
}

}  // namespace

class TestPackage : public QObject {
    Q_OBJECT
  private slots:
    void installedFiles_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("mode");
        // Kept in a variable because begin() and end() must belong to the same map; each call of
        // expectedFiles() builds a new one.
        const QMap<QString, QString> files = expectedFiles();
        for (auto it = files.begin(); it != files.end(); ++it)
            QTest::newRow(qPrintable(it.key())) << it.key() << it.value();
    }
    void installedFiles() {
        QFETCH(QString, path);
        QFETCH(QString, mode);
        const QFileInfo f(kRoot + '/' + path);
        QVERIFY2(f.isFile(), qPrintable(path));
        QVERIFY(f.size() > 0);
        QCOMPARE(modeText(f.permissions()), mode);
    }

    void nothingElseInstalled() {
        QStringList found;
        // Hidden and System bring in dot files, broken links and special files too, which a plain
        // file listing leaves out. Directories are not listed, so an empty one goes unnoticed
        // here.
        QDirIterator it(kRoot, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) found << QDir(kRoot).relativeFilePath(it.next());
        found.sort();
        QCOMPARE(found, expectedFiles().keys());
    }

    void desktopEntryValidates() {
        const Run r =
            run("desktop-file-validate", {kRoot + "/usr/share/applications/ru.kvr.KVR.desktop"});
        QCOMPARE(r.code, 0);
        // The validator says nothing at all: a hint too (one is that an entry of two main
        // categories shows twice in a menu) is a fault.
        const QString said = r.out + r.err;
        QVERIFY2(said.trimmed().isEmpty(), qPrintable(said));
    }

    void desktopEntryKeys_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("type") << "Type"
                              << "Application";
        QTest::newRow("name") << "Name"
                              << "KVR";
        QTest::newRow("command") << "Exec"
                                 << "kvr %f";
        QTest::newRow("icon") << "Icon"
                              << "kvr";
        // One main category, and the subject as an additional one.
        QTest::newRow("categories") << "Categories"
                                    << "Education;Physics;";
        QTest::newRow("file type") << "MimeType"
                                   << "application/x-kvr;";
        QTest::newRow("window class") << "StartupWMClass"
                                      << "kvr";
    }
    void desktopEntryKeys() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QCOMPARE(desktopEntry().value(key), value);
    }

    void desktopEntryRussianWithEnglishFallback_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("generic name") << "GenericName";
        QTest::newRow("comment") << "Comment";
    }
    void desktopEntryRussianWithEnglishFallback() {
        QFETCH(QString, key);
        const QMap<QString, QString> e = desktopEntry();
        // Ё and ё stand outside the ranges А-Я and а-я in Unicode, so they are named separately.
        static const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
        QVERIFY(e.value(key + "[ru]").contains(cyrillic));
        QVERIFY(!e.value(key).isEmpty());
        QVERIFY(!e.value(key).contains(cyrillic));
    }

    void metainfoValidates() {
        // With --no-net no link in the metainfo is fetched, so the result does not depend on a
        // network.
        const Run file =
            run("appstreamcli",
                {"validate", "--no-net", kRoot + "/usr/share/metainfo/ru.kvr.KVR.metainfo.xml"});
        QVERIFY2(file.code == 0, qPrintable(file.out + file.err));
        // The tree: the metainfo with the menu entry and icons it names.
        const Run tree = run("appstreamcli", {"validate-tree", "--no-net", kRoot + "/usr"});
        QVERIFY2(tree.code == 0, qPrintable(tree.out + tree.err));
        // Looked for apart from the exit code: a tree in which no metadata was found would have
        // had nothing validated.
        QVERIFY2(!tree.out.contains("dir-no-metadata-found"), qPrintable(tree.out));
    }

    void metainfoNamesWhatIsInstalled() {
        QXmlStreamReader xml(readText(kRoot + "/usr/share/metainfo/ru.kvr.KVR.metainfo.xml"));
        QString launchable, mediatype, binary, release;
        while (!xml.atEnd()) {
            // Only start tags matter. readElementText() then moves the reader on to the matching
            // end tag, so the loop goes on after that element. Of several releases the first in
            // the file is kept, hence the program's current version must stand first.
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            if (xml.name() == u"launchable")
                launchable = xml.readElementText();
            else if (xml.name() == u"mediatype")
                mediatype = xml.readElementText();
            else if (xml.name() == u"binary")
                binary = xml.readElementText();
            else if (xml.name() == u"release" && release.isEmpty())
                release = xml.attributes().value("version").toString();
        }
        // atEnd() is also true after a parse error, so only this tells a broken document from one
        // read to its end.
        QVERIFY(!xml.hasError());
        QVERIFY(QFileInfo::exists(kRoot + "/usr/share/applications/" + launchable));
        QCOMPARE(mediatype, QStringLiteral("application/x-kvr"));
        QVERIFY(QFileInfo::exists(kRoot + "/usr/bin/" + binary));
        QCOMPARE(release, QString::fromUtf8(kvr::VersionText));
    }

    // The installed type in a database of its own, with Debian's types beside it.
    void mimeTypeDetected_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("isProject");
        QFile f(kProject);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray project = f.readAll();
        // The rows part the two ways of recognition. A name ending in .kvr is enough in either
        // letter case, even over three bytes without the tag; the content is enough without a
        // suffix. A .txt name wins over text that begins with KVR1, and a tag moved by one byte no
        // longer counts.
        QTest::newRow("project") << "работа.kvr" << project << true;
        QTest::newRow("upper-case name") << "WORK.KVR" << project << true;
        QTest::newRow("content only") << "работа" << project << true;
        QTest::newRow("name only") << "empty.kvr" << QByteArray("\x01\x02\x03", 3) << true;
        QTest::newRow("text") << "notes.txt" << QByteArray("KVR1 is in the name") << false;
        QTest::newRow("tag not at the start") << "data" << ("\x01" + project) << false;
    }
    void mimeTypeDetected() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, isProject);
        QTemporaryDir tmp;
        const QString share = tmp.filePath("share");
        // The directory has to exist before the copy: cp -r then puts mime inside it as
        // share/mime. Without it share itself would become the copy, and the path given to
        // update-mime-database would be wrong.
        QVERIFY(QDir().mkpath(share));
        QVERIFY(run("cp", {"-r", kRoot + "/usr/share/mime", share}).code == 0);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_DIRS", share + ":/usr/share");
        const Run update = run("update-mime-database", {share + "/mime"}, env);
        QCOMPARE(update.code, 0);
        // Any word on stderr fails the test, so a complaint about the type's definition is caught
        // even when the exit code is 0.
        QCOMPARE(update.err, QString());
        const QString file = tmp.filePath(name);
        {
            // The inner block ends the file's life before the tool runs; content still in Qt's
            // buffer would otherwise be missing from what mimetype reads.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        const QString type = mimeTypeOf(file, share + ":/usr/share", tmp.filePath("home"));
        if (isProject)
            QCOMPARE(type, QStringLiteral("application/x-kvr"));
        else
            QVERIFY2(!type.isEmpty() && type != "application/x-kvr", qPrintable(type));
        // Leaves out the "name only" row, whose bytes hold no tag to find by content.
        if (isProject && content.startsWith("KVR1")) {
            // The tag alone tells it too.
            QCOMPARE(
                mimeTypeOf(file, share + ":/usr/share", tmp.filePath("home"), {"--magic-only"}),
                QStringLiteral("application/x-kvr"));
            QCOMPARE(
                mimeTypeOf(file, share + ":/usr/share", tmp.filePath("home"),
                           {"--describe", "--language=ru"}),
                QStringLiteral("Проект KVR: исходные данные расчётов по строительной теплофизике"));
        }
    }

    void manPageRendersCleanly() {
        QFile gz(kRoot + "/usr/share/man/man1/kvr.1.gz");
        QVERIFY(gz.open(QIODevice::ReadOnly));
        // A gzip header has two magic bytes, one for the method, one for flags and then four for
        // the time, so eight bytes reach just to the end of the time field at offset 4.
        const QByteArray head = gz.read(8);
        // gzip, and no time stamp in its header (the package builds the same twice).
        QCOMPARE(head.left(2), QByteArray("\x1f\x8b"));
        QCOMPARE(head.mid(4, 4), QByteArray(4, '\0'));
        QString warnings;
        const QString text = manPageText(&warnings);
        // Checked before the text, as it also holds the message of a man that failed.
        QCOMPARE(warnings, QString());
        QVERIFY(text.startsWith("KVR(1)"));
    }

    // What the command line knows; each appears in the synopsis and has its own entry.
    void manPageListsEveryCommand_data() {
        QTest::addColumn<QString>("command");
        for (const char* c :
             {"kvr calc", "kvr report", "--printer", "kvr dump", "kvr build", "kvr check", "--help",
              "--version", "--module", "--no-calc", "--dpi", "--locale", "--reports"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    // The page is cut in two at the heading КОМАНДЫ: the command must be named before it and have
    // a heading line after it. Such a line is indented by exactly 7 or 14 blanks and may name a
    // command first, so --printer is found in a heading like "kvr report ... --printer". A mention
    // inside running text at another indent does not count.
    void manPageListsEveryCommand() {
        QFETCH(QString, command);
        const QString text = manPageText();
        const qsizetype commands = text.indexOf("\nКОМАНДЫ\n");
        // Without this check a missing heading would go unnoticed: left(-1) and mid(-1) both give
        // the whole page.
        QVERIFY(commands > 0);
        QVERIFY2(text.left(commands).contains(command), "missing from the synopsis");
        // An entry: a heading line of a command, or of one of its options.
        QVERIFY2(text.mid(commands).contains(QRegularExpression(
                     "\n(?: {7}| {14})(?:kvr .*)?" + QRegularExpression::escape(command))),
                 "no entry under КОМАНДЫ");
    }

    // The program's own usage and the manual page agree.
    void manPageKnowsTheProgramsCommands() {
        const Run help = run(KVR_BINARY, {"--help"});
        QCOMPARE(help.code, 0);
        const QString text = manPageText();
        static const QRegularExpression line(QStringLiteral("^\\s+kvr (\\S+)"),
                                             QRegularExpression::MultilineOption);
        int seen = 0;
        for (auto m = line.globalMatch(help.out); m.hasNext();) {
            // Usage may list commands with commas, so "calc," is reduced to "calc" before the
            // search.
            const QString word = m.next().captured(1).remove(',');
            if (word.contains(".kvr")) continue;  // the window with a project
            QVERIFY2(text.contains("kvr " + word) || text.contains(word), qPrintable(word));
            ++seen;
        }
        // If the layout of the usage changed and the pattern matched nothing, the loop would check
        // nothing; the lower bound turns that into a failure.
        QVERIFY(seen >= 5);
    }

    // The check's verdict as its outputs write it: the table (terminal, CSV, HTML, window) in
    // Russian, JSON in its keys' language; the manual page names the same words.
    void manPageNamesTheChecksVerdicts_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("word");
        QTest::newRow("table, passes") << "table"
                                       << "проходит";
        QTest::newRow("table, fails") << "table"
                                      << "не проходит";
        QTest::newRow("JSON, passes") << "json"
                                      << "pass";
        QTest::newRow("JSON, fails") << "json"
                                     << "fail";
    }
    void manPageNamesTheChecksVerdicts() {
        QFETCH(QString, output);
        QFETCH(QString, word);
        const QString text = manPageText();
        // The search starts at the heading КОМАНДЫ so as to pass over the synopsis, which names
        // the same command. The entry is taken to run up to the heading КОД ЗАВЕРШЕНИЯ, which must
        // therefore come later in the page.
        const qsizetype from =
            text.indexOf(QRegularExpression("\n {7}kvr check "), text.indexOf("\nКОМАНДЫ\n"));
        const qsizetype to = text.indexOf("\nКОД ЗАВЕРШЕНИЯ\n");
        QVERIFY(from > 0 && to > from);
        // Joins the wrapped lines with single blanks; "не проходит" broken over two lines would
        // not be found otherwise.
        const QString entry = text.mid(from, to - from).simplified();
        const qsizetype json = entry.indexOf(QStringLiteral("в JSON"));
        QVERIFY2(json > 0, qPrintable(entry));
        // Table words in quotes before JSON's, JSON's after it.
        if (output == "table") {
            // The opening quote is part of the search, so «не проходит» does not satisfy the row
            // for «проходит».
            const qsizetype at = entry.indexOf("«" + word + "»");
            QVERIFY2(at > 0 && at < json, qPrintable(entry));
        } else {
            // Word boundaries keep "pass" from being found inside a longer word such as "passes".
            QVERIFY2(entry.indexOf(QRegularExpression("\\b" + word + "\\b"), json) > json,
                     qPrintable(entry));
        }
        // The installed program's own verdict on the tests' project is among them.
        QTemporaryDir dir;
        const QString json_ = dir.filePath("check.json");
        const Run table = run(kRoot + "/usr/bin/kvr", {"check", kProject});
        const Run written = run(kRoot + "/usr/bin/kvr", {"check", kProject, "-o", json_});
        QCOMPARE(table.code, 0);
        QCOMPARE(written.code, 0);
        const QString said = output == "table" ? table.out : readText(json_);
        static const QRegularExpression verdict(
            QStringLiteral("(не проходит|проходит|\"verdict\": *\"(pass|fail)\")"));
        const QRegularExpressionMatch m = verdict.match(said);
        QVERIFY2(m.hasMatch(), qPrintable(said));
        // The second group is set only by the JSON form: "verdict": "pass" gives pass. For the
        // table it is empty and the first group holds the Russian words.
        const QString shown = m.captured(2).isEmpty() ? m.captured(1) : m.captured(2);
        QVERIFY2(output == "table" ? entry.contains("«" + shown + "»") : entry.contains(shown),
                 qPrintable(shown));
    }

    void manPageExitStatuses_data() {
        QTest::addColumn<QString>("status");
        QTest::newRow("done") << "0";
        QTest::newRow("some files unread") << "1";
        QTest::newRow("wrong usage or unreadable file") << "2";
    }
    void manPageExitStatuses() {
        QFETCH(QString, status);
        const QString text = manPageText();
        const qsizetype from = text.indexOf("\nКОД ЗАВЕРШЕНИЯ\n");
        const qsizetype to = text.indexOf("\nОКРУЖЕНИЕ\n");
        QVERIFY(from > 0 && to > from);
        // An entry is 7 blanks, the digit, at least two blanks and some text on the same line, so
        // a 0, 1 or 2 within a sentence is not taken for one.
        QVERIFY(
            text.mid(from, to - from).contains(QRegularExpression("\n {7}" + status + " {2,}\\S")));
    }

    // The PNGs are the drawings rendered at their size (render.sh makes them).
    void iconsAreTheDrawings_data() {
        QTest::addColumn<int>("size");
        for (int s : kIconSizes) QTest::newRow(qPrintable(QString::number(s))) << s;
    }
    void iconsAreTheDrawings() {
        QFETCH(int, size);
        const QImage installed(
            kRoot + QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/kvr.png").arg(size));
        // A PNG that is missing or can't be read loads as a null image of size 0 x 0 and fails
        // here.
        QCOMPARE(installed.size(), QSize(size, size));
        QVERIFY(installed.hasAlphaChannel());
        QTemporaryDir tmp;
        // Sizes 16, 22 and 24 are rendered from the small drawing, 32 and above from the full one.
        // This limit has to agree with the script that makes the PNGs.
        const QString svg = QStringLiteral(KVR_SOURCE_DIR "/packaging/icons/") +
                            (size <= 24 ? "kvr-small.svg" : "kvr.svg");
        const QString png = tmp.filePath("r.png");
        const QString px = QString::number(size);
        QCOMPARE(run("rsvg-convert", {"-w", px, "-h", px, svg, "-o", png}).code, 0);
        // Both images are brought to one format, so a difference in how the files store their
        // pixels does not count as a difference in the picture.
        const QImage a = installed.convertToFormat(QImage::Format_ARGB32);
        const QImage b = QImage(png).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(b.size(), a.size());
        double diff = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                diff += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                        std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
            }
        // The mean difference per channel on the scale of 0 to 255. At 16 pixels there are 16 * 16
        // * 4 = 1024 values, so the sum must stay below 2048. Small differences between renderings
        // pass, a changed drawing with an old PNG should not.
        QVERIFY2(diff / (size * size * 4) < 2.0, "run packaging/icons/render.sh");
    }

    void debControl_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("name") << "Package"
                              << "kvr";
        QTest::newRow("version") << "Version" << QString::fromUtf8(kvr::VersionText);
        QTest::newRow("architecture") << "Architecture" << architecture();
        QTest::newRow("section") << "Section"
                                 << "science";
        QTest::newRow("priority") << "Priority"
                                  << "optional";
    }
    void debControl() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        // Asked for a single field, dpkg-deb prints its value without the name, so the output can
        // be compared as it is.
        const Run r = run("dpkg-deb", {"--field", debFile(), field});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.trimmed(), value);
    }

    void debDepends_data() {
        QTest::addColumn<QString>("package");
        QTest::addColumn<bool>("needed");
        // From the binary's libraries.
        for (const char* p : {"libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6",
                              "libqt6network6", "libcups2"})
            QTest::newRow(p) << QString::fromLatin1(p) << true;
        // Pages go to the print server through its client library: Qt's printing is not used.
        QTest::newRow("libqt6printsupport6") << QStringLiteral("libqt6printsupport6") << false;
        // What it loads or reads at run time.
        for (const char* p : {"qt6-qpa-plugins", "fonts-liberation2", "qt6-translations-l10n"})
            QTest::newRow(p) << QString::fromLatin1(p) << true;
        // A sanitizer build is no package.
        for (const char* p : {"libasan8", "libubsan1"})
            QTest::newRow(p) << QString::fromLatin1(p) << false;
    }
    void debDepends() {
        QFETCH(QString, package);
        QFETCH(bool, needed);
        const Run r = run("dpkg-deb", {"--field", debFile(), "Depends"});
        QCOMPARE(r.code, 0);
        QStringList names;
        // Cuts each entry at its first blank, so "libc6 (>= 2.38)" becomes "libc6". Of
        // alternatives joined by '|' only the first is kept. Names are then compared whole, so a
        // longer package name with the same beginning does not count.
        for (const QString& d : r.out.trimmed().split(',')) names << d.trimmed().section(' ', 0, 0);
        QCOMPARE(names.contains(package), needed);
    }

    void debHoldsTheInstallation() {
        const Run r = run("dpkg-deb", {"--contents", debFile()});
        QCOMPARE(r.code, 0);
        QMap<QString, QString> files;
        for (const QString& line : r.out.split('\n', Qt::SkipEmptyParts)) {
            // A line holds mode, owner, size, date, time and path, six fields after the padding is
            // squeezed. Splitting at blanks works because no installed path contains one.
            const QStringList f = line.simplified().split(' ');
            QVERIFY(f.size() >= 6);
            QCOMPARE(f[1], QStringLiteral("root/root"));
            QString path = f.last();
            // Archive paths start with "./", the keys of expectedFiles() do not. For files the
            // type letter is dropped as well, so "-rwxr-xr-x" is stored as "rwxr-xr-x";
            // directories are checked for their mode and not stored.
            if (path.startsWith("./")) path = path.mid(2);
            if (f[0].startsWith('d'))
                QCOMPARE(f[0], QStringLiteral("drwxr-xr-x"));
            else
                files.insert(path, f[0].mid(1));
        }
        QCOMPARE(files, expectedFiles());
    }

    // The triggers of Debian's caches do the work: no maintainer scripts.
    void debHasNoMaintainerScripts() {
        // The first argument after the script becomes $0, which spares quoting the path within the
        // script. The exit code of a pipeline is that of its last command, here tar.
        const Run r = run("sh", {"-c", "dpkg-deb --ctrl-tarfile \"$0\" | tar -t", debFile()});
        QCOMPARE(r.code, 0);
        QStringList members = r.out.split('\n', Qt::SkipEmptyParts);
        // The archive's own directory entry is no member of interest. The exact list that follows
        // also rejects additions that are not scripts, such as a triggers file.
        members.removeAll("./");
        members.sort();
        QCOMPARE(members, (QStringList{"./control", "./md5sums"}));
    }

    void debProgramRuns() {
        QTemporaryDir tmp;
        QCOMPARE(run("dpkg-deb", {"--extract", debFile(), tmp.path()}).code, 0);
        const QString kvr = tmp.filePath("usr/bin/kvr");
        QVERIFY(run("file", {kvr}).out.contains(", stripped"));
        const Run version = run(kvr, {"--version"});
        QCOMPARE(version.code, 0);
        QCOMPARE(version.out, QStringLiteral("KVR %1\n").arg(QString::fromUtf8(kvr::VersionText)));
        // The commands that draw nothing need QtCore alone; what draws goes on in the program
        // of the window, found where the package puts it.
        const QString needed = run("readelf", {"-d", kvr}).out;
        QVERIFY2(needed.contains("libQt6Core.so"), qPrintable(needed));
        for (const char* lib : {"libQt6Gui", "libQt6Widgets", "libQt6Network", "libcups"})
            QVERIFY2(!needed.contains(QLatin1String(lib)), qPrintable(needed));
        const QString desktop = tmp.filePath("usr/libexec/kvr/kvr-desktop");
        QVERIFY(run("file", {desktop}).out.contains(", stripped"));
        const QString page = tmp.filePath("page.txt");
        QProcessEnvironment headless = QProcessEnvironment::systemEnvironment();
        headless.remove("DISPLAY");
        headless.remove("QT_QPA_PLATFORM");
        const Run report =
            run(kvr, {"report", kProject, "--module", "rosna", "-o", page}, headless);
        QVERIFY2(report.code == 0, qPrintable(report.err));
        QVERIFY(QFileInfo(page).size() > 0);
    }

    // As a lab administrator would: apt-get installs it, a student uses it, it goes again.
    void aptInstallsAndRemoves() {
        if (geteuid() != 0) QSKIP("installing a package needs root (CI runs as root)");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Keeps a package's configuration from stopping to ask a question nobody would answer.
        env.insert("DEBIAN_FRONTEND", "noninteractive");
        // Another apt-get on this machine is waited for, a bounded time.
        const QStringList apt{"-y", "-q", "-o", "DPkg::Lock::Timeout=120"};
        // Set before the install because a failed check returns from the slot at once; the purge
        // then still runs, also after an install that stopped halfway. Its limit of 280 seconds
        // leaves time for work after the 120 seconds the lock may take, which the default limit
        // would not.
        auto remove = qScopeGuard([&] {
            run("apt-get", apt + QStringList{"purge", "kvr"}, env, 280000);
        });
        // The argument contains a slash, so apt-get takes it as a file and not as a package name.
        // With recommended packages left out, the checks below show that the hard dependencies are
        // enough.
        const Run install =
            run("apt-get", apt + QStringList{"install", "--no-install-recommends", debFile()}, env,
                280000);
        QVERIFY2(install.code == 0, qPrintable(install.out + install.err));

        const Run version = run("/usr/bin/kvr", {"--version"});
        QCOMPARE(version.out, QStringLiteral("KVR %1\n").arg(QString::fromUtf8(kvr::VersionText)));
        const Run calc = run("/usr/bin/kvr", {"calc", kProject, "--module", "rosna"});
        QCOMPARE(calc.code, 0);
        QVERIFY(calc.out.contains("\"rosna\"") && calc.out.contains("\"ok\": true"));

        QTemporaryDir tmp;
        const QString sample = tmp.filePath("работа.kvr");
        // Without a suffix only the content can tell the type, so the two copies test the name and
        // the tag in the system's database.
        const QString unnamed = tmp.filePath("работа");
        QVERIFY(QFile::copy(kProject, sample));
        QVERIFY(QFile::copy(kProject, unnamed));
        // The system's database, as a desktop without its own tools asks it.
        QProcessEnvironment desk = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                              "GNOME_DESKTOP_SESSION_ID", "XDG_DATA_DIRS"})
            desk.remove(v);
        // An empty data home keeps types registered by the current user out of the answers.
        desk.insert("XDG_DATA_HOME", tmp.filePath("home"));
        QCOMPARE(run("xdg-mime", {"query", "filetype", sample}, desk).out.trimmed(),
                 QStringLiteral("application/x-kvr"));
        QCOMPARE(run("xdg-mime", {"query", "filetype", unnamed}, desk).out.trimmed(),
                 QStringLiteral("application/x-kvr"));
        QCOMPARE(run("xdg-mime", {"query", "default", "application/x-kvr"}, desk).out.trimmed(),
                 QStringLiteral("ru.kvr.KVR.desktop"));

        // From here the purge is run openly so that its result can be checked; the guard would run
        // it a second time and ignore the outcome.
        remove.dismiss();
        const Run purge = run("apt-get", apt + QStringList{"purge", "kvr"}, env, 280000);
        QVERIFY2(purge.code == 0, qPrintable(purge.out + purge.err));
        QVERIFY(!QFileInfo::exists("/usr/bin/kvr"));
        // The sample still has its name and content, so another answer shows that the type left
        // the system's database together with the package.
        QVERIFY(run("xdg-mime", {"query", "filetype", sample}, desk).out.trimmed() !=
                "application/x-kvr");
    }
};

// No window or screen is needed: QImage works with a plain QCoreApplication, so the tests run on a
// machine without a display.
QTEST_GUILESS_MAIN(TestPackage)
#include "test_package.moc"
