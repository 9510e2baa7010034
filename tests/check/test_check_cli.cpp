// `kvr check` over a group folder made here, run as the built program with no display: every
// output read back field by field against `kvr calc` of the same files, the CSV opened by a real
// spreadsheet, the HTML page sorted in a real browser.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <map>
#include <thread>

#include "GroupFixture.h"
#include "base/AppInfo.h"
#include "format/FilePaths.h"
#include "project/ProjectFile.h"
#include "tests/support/Programs.h"

using namespace kvr;
using namespace test::group;
using test::fixturePath;

namespace {

using test::headless;
using test::jsonOf;
using test::readAll;
using test::Run;
using test::writeFile;

// A group with its reports takes a while.
Run runKvr(const QStringList& args) {
    // The test:: qualifier is needed: an unqualified call would find this one-parameter function
    // first and not compile with two arguments.
    return test::runKvr(args, 120000);
}

// Every file under the folder with its size and modification time: nothing may change there.
QStringList snapshot(const QString& dir) {
    // Each entry becomes one string of path, size and time, so comparing two lists shows an added,
    // removed, renamed, resized or rewritten entry. The failure message then names the entry that
    // differs.
    QStringList list;
    // Hidden makes a leftover dot file show up, and System is what lists dangling links and pipes.
    // FollowSymlinks is left out on purpose: badFilesNeverStopTheRun puts a link to ".." in its
    // folder, and following it would walk in circles.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        // QFileInfo follows a link for size and time, so a link would be recorded by the state of
        // its target, which may be missing or lie outside the folder. The constants -1 and 0
        // reduce it to its name and the fact that it is a link.
        list << QStringLiteral("%1 %2 %3")
                    .arg(QDir(dir).relativeFilePath(fi.filePath()))
                    .arg(fi.isSymLink() ? -1 : fi.size())
                    .arg(fi.isSymLink() ? 0 : fi.lastModified().toMSecsSinceEpoch());
    }
    // QDirIterator promises no order, so two walks over an unchanged folder could differ without
    // the sort.
    list.sort();
    return list;
}

// One line of CSV by RFC 4180 (";" between fields); `pos` moves past its CRLF.
QStringList csvRecord(const QString& text, int& pos) {
    // A small state machine over one record. The text a;"b;""c" followed by CR LF gives two
    // fields, a and b;"c: the blank-free separator inside the quotes is content, and the doubled
    // quote becomes one. Calling it again with the same `pos` reads the next record.
    QStringList fields;
    QString field;
    bool quoted = false;
    while (pos < text.size()) {
        const QChar c = text[pos++];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a quote is ambiguous until the next character is seen: a second
                // quote means one literal quote, and anything else, the end of the text included,
                // closes the quoted part.
                if (pos < text.size() && text[pos] == QLatin1Char('"')) {
                    field += c;
                    ++pos;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(';')) {
            fields << field;
            field.clear();
        } else if (c == QLatin1Char('\r')) {
            // A line end inside quotes does not get here, since the quoted branch takes it as
            // content. For a CR as the very last character `pos` ends one past text.size(), so the
            // closing comparison in csvHoldsEveryKeyResult fails as well.
            if (pos >= text.size() || text[pos] != QLatin1Char('\n')) qWarning("CR without LF");
            ++pos;
            break;
        } else if (c == QLatin1Char('\n')) {
            // A bare LF still ends the record, so that the caller's field count fails near the
            // spot instead of the rest of the text running into one record.
            qWarning("LF without CR");
            break;
        } else {
            field += c;
        }
    }
    // The last field has no separator after it and is added here. A record with n separators thus
    // gives n + 1 fields, and an empty line gives one empty field, not none.
    fields << field;
    return fields;
}

float floatOf(const QJsonValue& v) {
    // JSON numbers come back as doubles. Narrowing both sides to 32 bits keeps a difference in the
    // printed digits of the same float from counting as a different value. A value that is no
    // number, null included, reads as 0, so callers that expect null have to test for it first.
    return static_cast<float>(v.toDouble());
}

// A number of the CSV under a comma locale, read back into the 32-bit value.
float commaFloat(const QString& s, bool* ok) {
    // QString::toFloat reads the C locale, so "1,25" has to become "1.25" first. The replacement
    // works on a copy because `s` is const. Text that already has a point would pass too, which is
    // why the caller checks for one beforehand.
    return QString(s).replace(QLatin1Char(','), QLatin1Char('.')).toFloat(ok);
}

QString findTool(const char* name) {
    // The result is empty when the program is not on the PATH, and the tests that need it turn
    // that into a skip, not a failure.
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// The page's DOM after a real browser loaded it in a window of 1280 × 900 pixels and ran
// `script` after the page's own scripts; empty when the browser did not finish in time.
QString inBrowser(const QString& chromium, const QString& pagePath, const QString& script,
                  const QString& workDir) {
    // The script goes in just before the end of the body, so the elements and scripts above it
    // have been parsed by the time it runs. A page without a closing body tag would be loaded with
    // no script added.
    QString page = QString::fromUtf8(test::readAll(pagePath));
    page.replace(QStringLiteral("</body>"),
                 QStringLiteral("<script>") + script + QStringLiteral("</script></body>"));
    // The script is added to a copy, so the page written by the program stays as it was for later
    // tests. The copy and the browser's profile both lie in `workDir` and go away with the
    // caller's temporary folder.
    const QString copy = workDir + QStringLiteral("/page.html");
    test::writeFile(copy, page.toUtf8());
    // With --dump-dom the browser prints the document as it stands after the scripts. That is how
    // a test gets its answer back: from the order of the rows, or from an attribute that its
    // script sets. A profile of its own keeps the run apart from a browser already in use.
    QStringList args{QStringLiteral("--headless"),
                     QStringLiteral("--disable-gpu"),
                     QStringLiteral("--no-first-run"),
                     QStringLiteral("--disable-background-networking"),
                     QStringLiteral("--disable-component-update"),
                     QStringLiteral("--disable-sync"),
                     QStringLiteral("--window-size=1280,900"),
                     QStringLiteral("--user-data-dir=") + workDir + QStringLiteral("/profile"),
                     QStringLiteral("--dump-dom"),
                     QStringLiteral("file://") + copy};
    // Chromium refuses to start as root while its sandbox is on, as happens in many containers.
    if (geteuid() == 0) args.prepend(QStringLiteral("--no-sandbox"));
    QProcess browser;
    browser.setProcessEnvironment(headless());
    browser.start(chromium, args);
    if (!browser.waitForFinished(120000)) {
        // The second wait collects the killed process before `browser` is destroyed. A browser
        // that could not be started also ends up here, because waitForFinished then returns false.
        browser.kill();
        browser.waitForFinished(5000);
        return {};
    }
    return QString::fromUtf8(browser.readAllStandardOutput());
}

// The isolates a text output puts around each file name.
const QString kFsi = QStringLiteral("\u2068");
// Closes the isolate that U+2068 opens. Both characters take no column on a terminal, so the tests
// remove them before they count positions.
const QString kPdi = QStringLiteral("\u2069");

// What the program writes to a real pseudo-terminal on its standard output or error, as the
// terminal gives it (each line end CR LF), and its exit status (-1 when it crashed or hung). The
// terminal has `columns` columns, or its own size for 0.
enum class Stream { Out, Err };
// The status stays -1 as well when no pseudo-terminal could be opened, so a caller that compares
// it with 0 fails instead of passing on an empty `seen`. `seen` holds just the stream that was
// connected to the terminal.
struct TerminalRun {
    int status = -1;
    QByteArray seen;
};
// The program gets the slave side as its standard output or error, while a thread here collects
// what arrives at the master side. The order matters: the size is set and the reader started
// before the program, and the reader is joined before the descriptors are closed and the result
// returned.
TerminalRun runOnTerminal(const QStringList& args, Stream stream, int columns = 0) {
    TerminalRun run;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    // The slave side can be opened only after grantpt and unlockpt have succeeded on the master.
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test itself.
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        qWarning("no pseudo-terminal");
        return run;
    }
    // The size is set before the program starts, so its first query already gets the wanted width.
    if (columns > 0) {
        winsize size{};
        size.ws_row = 50;
        size.ws_col = static_cast<unsigned short>(columns);
        ioctl(master, TIOCSWINSZ, &size);
    }
    // ptsname returns a pointer to a buffer that a later call may overwrite, so the name is copied
    // into a QString at once.
    const QString slave = QString::fromLocal8Bit(ptsname(master));
    // Held open here too, so that the terminal stays up until all is read.
    const int held = open(ptsname(master), O_RDWR | O_NOCTTY);
    // The terminal is read while the program writes, so that it never waits on a full one.
    fcntl(master, F_SETFL, O_NONBLOCK);
    // Set by this thread and read by the reader, hence atomic. `run.seen` needs no lock: the
    // reader alone touches it until join() returns.
    std::atomic<bool> done{false};
    std::thread reader([&] {
        char buf[4096];
        for (;;) {
            // Data is taken whenever there is some, whatever `done` says, so setting the flag does
            // not cut off bytes that are already waiting. EAGAIN means an empty terminal: before
            // `done` the thread sleeps 5 ms and tries again, afterwards it stops. Another error or
            // an end of file stops it too.
            const ssize_t n = read(master, buf, sizeof buf);
            if (n > 0) {
                run.seen.append(buf, int(n));
            } else if (n < 0 && errno == EAGAIN && !done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            } else {
                break;
            }
        }
    });
    QProcess p;
    p.setProcessEnvironment(headless());
    // One stream goes to the terminal and the other stays a pipe, so the program sees exactly one
    // of its two outputs as a terminal. The progress test relies on this for standard error and
    // the width test for standard output.
    if (stream == Stream::Out)
        p.setStandardOutputFile(slave);
    else
        p.setStandardErrorFile(slave);
    p.start(QStringLiteral(KVR_BINARY), args);
    if (p.waitForFinished(120000)) {
        // exitCode() has a meaning only after a normal exit, so a crash is reported as -1.
        run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    } else {
        p.kill();
        p.waitForFinished(5000);
        qWarning("kvr did not finish");
    }
    // What the program wrote last is read before the reader stops.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The flag comes first, or join() could wait forever on an idle terminal. Both descriptors are
    // closed after the join, because the thread still reads from `master` until then, and closing
    // the last slave side early can make that read fail with data outstanding.
    done = true;
    reader.join();
    close(held);
    close(master);
    return run;
}

// What the program writes on standard output when that is a terminal of `columns` columns, its
// line ends as the program wrote them.
QString onTerminal(const QStringList& args, int columns) {
    // The terminal driver turns each LF into CR LF. Taking the CRs out makes the text comparable
    // with what the program writes to a pipe.
    return QString::fromUtf8(runOnTerminal(args, Stream::Out, columns).seen)
        .remove(QLatin1Char('\r'));
}

}  // namespace

// QtTest runs the slots in the order of their declaration, and some of them build on that:
// jsonRecordsAreThoseOfCalc leaves its document in `json_`, against which the CSV and HTML tests
// compare, and htmlHoldsEveryKeyResult leaves the path of its page in `html_` for the sorting
// test. Moving those slots, or running a later one alone, takes its expected values away.
class TestCheckCli : public QObject {
    Q_OBJECT
  private slots:
    // When a check fails here, QtTest skips the test functions, so none of them runs against a
    // half-made group.
    void initTestCase() {
        QVERIFY(root_.isValid());
        // The folder name has Cyrillic letters and a blank, so each run with it also tries the
        // handling of such paths on the command line. `out_` lies beside the group, not in it:
        // reports written there must not show up in the snapshot of the group.
        group_ = root_.filePath(QStringLiteral("группа 1"));
        out_ = root_.filePath(QStringLiteral("выход"));
        QVERIFY(QDir().mkpath(out_));
        test::makeGroup(group_);
        // Taken last, when the fixture is complete. It is the state that cleanup() demands after
        // every test.
        before_ = snapshot(group_);
    }

    // QtTest calls this after each test function and each row of its data, also when that one
    // failed, so a change is reported by the test that made it. `before_` is not renewed, so the
    // tests after that one fail here as well.
    void cleanup() {
        // Nothing is ever written under PATH.
        QCOMPARE(snapshot(group_), before_);
    }

    void helpListsTheCommand() {
        const Run h = runKvr({QStringLiteral("--help")});
        QCOMPARE(h.status, 0);
        QVERIFY(h.out.contains("kvr check"));
    }

    // The expected numbers are not constants: each readable file is also run through `calc`, and
    // the record of `check` must agree with that output. Fixed expectations remain for what the
    // fixture decides, such as names, dates, verdicts and groups of equal input.
    void jsonRecordsAreThoseOfCalc() {
        const QString json = out_ + QStringLiteral("/группа.json");
        const Run r = runKvr({QStringLiteral("check"), group_, QStringLiteral("-o"), json});
        QCOMPARE(r.status, 1);  // the foreign file could not be read
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        const QJsonObject doc = jsonOf(readAll(json));
        const QJsonArray files = doc[QStringLiteral("files")].toArray();
        // The order is compared first and exactly, because the terminal test below walks through
        // the same list by position.
        QStringList order;
        for (const QJsonValue& f : files) order << f[QStringLiteral("file")].toString();
        QCOMPARE(order, kExpectedOrder);

        int read = 0, pass = 0;
        // Counts the successful calculations of each module as `calc` reports them. A module that
        // never succeeds reads as 0 through operator[]. The counts are compared with the summary
        // further down.
        std::map<QString, int> ok;
        for (const QJsonValue& v : files) {
            const QJsonObject rec = v.toObject();
            const QString file = rec[QStringLiteral("file")].toString();
            if (file == kForeign) {
                QCOMPARE(rec[QStringLiteral("ok")], QJsonValue(false));
                QCOMPARE(rec[QStringLiteral("error")].toString(), QString::fromUtf8(NotMyFileText));
                // Exactly "file", "ok" and "error": a file that could not be read must not carry
                // empty module blocks that look like results.
                QCOMPARE(rec.size(), 3);
                continue;
            }
            ++read;
            QCOMPARE(rec[QStringLiteral("ok")], QJsonValue(true));
            const Run c = runKvr({QStringLiteral("calc"), group_ + QLatin1Char('/') + file});
            // The status is 0 for Сидоров too, although his Komnar input is refused. A refusal is
            // a result inside the output, not a failure of the command.
            QCOMPARE(c.status, 0);
            const QJsonObject calc = jsonOf(c.out);
            for (const char* m : {"rosna", "volna", "komnar"}) {
                const QJsonObject mine = rec[QLatin1String(m)].toObject();
                const QJsonObject theirs = calc[QLatin1String(m)].toObject();
                QCOMPARE(mine[QStringLiteral("ok")], theirs[QStringLiteral("ok")]);
                if (!theirs[QStringLiteral("ok")].toBool()) {
                    QCOMPARE(mine[QStringLiteral("message")], theirs[QStringLiteral("message")]);
                    // A refused module holds "ok" and "message" and nothing else, so no stale
                    // number can stand beside a refusal.
                    QCOMPARE(mine.size(), 2);
                    continue;
                }
                ++ok[QLatin1String(m)];
                // `calc` nests the numbers under "results", while `check` puts its key values
                // directly into the module's object. That is why the two sides are indexed
                // differently from here on.
                const QJsonObject res = theirs[QStringLiteral("results")].toObject();
                if (!strcmp(m, "rosna")) {
                    const float vn = floatOf(res[QStringLiteral("Rp_vn")]);
                    const float tr1 = floatOf(res[QStringLiteral("Rp1_tr")]);
                    const float tr2 = floatOf(res[QStringLiteral("Rp2_tr")]);
                    QCOMPARE(floatOf(mine[QStringLiteral("Rp_vn")]), vn);
                    QCOMPARE(floatOf(mine[QStringLiteral("Rp1_tr")]), tr1);
                    QCOMPARE(floatOf(mine[QStringLiteral("Rp2_tr")]), tr2);
                    // The verdict is worked out again from the numbers of `calc`: the first value
                    // must reach both required ones, and equality passes. With 2.0 against 1.5 and
                    // 2.0 the wall passes; against 1.5 and 2.1 it fails.
                    const bool passes = vn >= tr1 && vn >= tr2;
                    pass += passes;
                    QCOMPARE(mine[QStringLiteral("verdict")].toString(),
                             passes ? QStringLiteral("pass") : QStringLiteral("fail"));
                } else if (!strcmp(m, "volna")) {
                    const QJsonArray steps = res[QStringLiteral("Steps")].toArray();
                    // Starting at infinity lets the first step set the minimum. The end value is
                    // simply Tn of the last step, so `Steps` must not be empty for a calculation
                    // that succeeded.
                    float lowest = INFINITY;
                    for (const QJsonValue& s : steps)
                        lowest = std::min(lowest, floatOf(s[QStringLiteral("Tn")]));
                    QCOMPARE(floatOf(mine[QStringLiteral("TnEnd")]),
                             floatOf(steps.last()[QStringLiteral("Tn")]));
                    QCOMPARE(floatOf(mine[QStringLiteral("TnMin")]), lowest);
                    QCOMPARE(mine[QStringLiteral("SwitchOffMark")],
                             res[QStringLiteral("SwitchOffMark")]);
                } else {
                    // Each row of SurfTemp holds more than the surfaces, and the two wanted
                    // temperatures stand behind them at positions that depend on the count. With
                    // SurfCount 6 the radiant one is row[7] and the air one row[8]; a fixed index
                    // would break for another number of surfaces.
                    const int n = res[QStringLiteral("SurfCount")].toInt();
                    const QJsonArray temps = res[QStringLiteral("SurfTemp")].toArray();
                    const QJsonArray loss = res[QStringLiteral("HeatLoss")].toArray();
                    for (int s = 0; s < 5; ++s) {
                        const QJsonArray row = temps[s].toArray();
                        QCOMPARE(mine[QStringLiteral("AirTemp")][s], row[n + 2]);
                        QCOMPARE(mine[QStringLiteral("RadTemp")][s], row[n + 1]);
                        QCOMPARE(mine[QStringLiteral("HeatLoss")][s], loss[s]);
                    }
                }
            }
        }
        // The six records less the foreign one. Without these two counts the loop would also pass
        // on a list in which too few files were read.
        QCOMPARE(read, 5);
        QCOMPARE(pass, 2);  // Иванов and Петров; Сидоров's wall fails

        // Looks a record up by its file name. An unknown name gives an empty object, so the
        // comparisons after it fail with a message and nothing is read out of range.
        auto rec = [&](const QString& file) {
            for (const QJsonValue& v : files)
                if (v[QStringLiteral("file")].toString() == file) return v.toObject();
            return QJsonObject();
        };
        const QJsonObject sid = rec(kSidorov);
        // The fixture stores the surname with leading blanks and the first name with a trailing
        // one. The record must show them trimmed and joined by single blanks, and the group name
        // trimmed as well.
        QCOMPARE(sid[QStringLiteral("student")].toString(),
                 QStringLiteral("Сидоров Семён Семёнович"));
        QCOMPARE(sid[QStringLiteral("group")].toString(), QStringLiteral("ТГВ-3-1"));
        // The fixture's 46741.25 is a count of days from 1899-12-30: the whole part gives 20
        // December 2027 and the quarter of a day gives 06:00.
        QCOMPARE(sid[QStringLiteral("saved")].toString(), QStringLiteral("2027-12-20T06:00:00"));
        QCOMPARE(sid[QStringLiteral("rosna")][QStringLiteral("verdict")].toString(),
                 QStringLiteral("fail"));
        QCOMPARE(
            sid[QStringLiteral("komnar")][QStringLiteral("message")].toString(),
            QStringLiteral("Неверные значения коэффициентов теплопередачи. Расчёт остановлен!"));
        // Here the stored number is 46742.5, one day later than Сидоров's date and with half a day
        // for 12:00.
        QCOMPARE(rec(kIvanov)[QStringLiteral("saved")].toString(),
                 QStringLiteral("2027-12-21T12:00:00"));
        QCOMPARE(rec(kIvanov)[QStringLiteral("rosna")][QStringLiteral("verdict")].toString(),
                 QStringLiteral("pass"));
        // A stored 0 is a valid date, the first day of that count. It must not be taken for a
        // missing one.
        QCOMPARE(rec(kExpectedOrder[0])[QStringLiteral("saved")].toString(),
                 QStringLiteral("1899-12-30T00:00:00"));
        // This project was saved with NaN as its date, which has no calendar form and comes out as
        // null.
        QCOMPARE(rec(kExpectedOrder[2])[QStringLiteral("saved")], QJsonValue(QJsonValue::Null));
        // The patronymic is empty in the fixture, and it must leave no trailing blank behind.
        QCOMPARE(rec(kExpectedOrder[2])[QStringLiteral("student")].toString(),
                 QStringLiteral("Новикова Нина"));

        // Only the two identical Rosna blocks match; the two new projects match nothing.
        for (const QJsonValue& v : files) {
            const QString file = v[QStringLiteral("file")].toString();
            if (file == kForeign) continue;
            const QJsonObject same = v[QStringLiteral("same_input")].toObject();
            // The size makes sure that a module without a match is present as null. A missing key
            // would read as undefined, which is not equal to the null expected below.
            QCOMPARE(same.size(), 3);
            // The number is that of the group, counted from 1. Иванов and Петров share it because
            // the fixture copies one Rosna block to the other. The two new projects are alike as
            // well, but unchanged new projects are not counted as copies.
            QCOMPARE(same[QStringLiteral("rosna")],
                     file == kIvanov || file == kPetrov ? QJsonValue(1) : QJsonValue());
            QCOMPARE(same[QStringLiteral("volna")], QJsonValue());
            QCOMPARE(same[QStringLiteral("komnar")], QJsonValue());
        }
        // The members of each group, once.
        const QJsonObject groups = doc[QStringLiteral("same_input")].toObject();
        // QJsonObject returns its keys sorted, so the alphabetical order here says nothing about
        // the order in which the program wrote them.
        QCOMPARE(groups.keys(), QStringList({QStringLiteral("komnar"), QStringLiteral("rosna"),
                                             QStringLiteral("volna")}));
        // Петров got another Volna end time and another room width in the fixture, so he shares
        // the Rosna block alone with Иванов. The members are listed in the order of the records.
        const QJsonArray rosnaGroups{QJsonObject{
            {QStringLiteral("group"), 1}, {QStringLiteral("files"), QJsonArray{kIvanov, kPetrov}}}};
        QCOMPARE(groups[QStringLiteral("rosna")].toArray(), rosnaGroups);
        QCOMPARE(groups[QStringLiteral("volna")].toArray(), QJsonArray());
        QCOMPARE(groups[QStringLiteral("komnar")].toArray(), QJsonArray());
        QCOMPARE(doc.keys(), QStringList({QStringLiteral("files"), QStringLiteral("same_input"),
                                          QStringLiteral("summary")}));

        // The totals must agree with the records above them: the successful modules with the
        // counts in `ok`, the passing walls with the two found in the loop.
        const QJsonObject sum = doc[QStringLiteral("summary")].toObject();
        QCOMPARE(sum[QStringLiteral("files")].toInt(), 6);
        QCOMPARE(sum[QStringLiteral("read")].toInt(), 5);
        QCOMPARE(sum[QStringLiteral("rosna")][QStringLiteral("ok")].toInt(), ok["rosna"]);
        QCOMPARE(sum[QStringLiteral("rosna")][QStringLiteral("pass")].toInt(), 2);
        QCOMPARE(sum[QStringLiteral("volna")][QStringLiteral("ok")].toInt(), ok["volna"]);
        QCOMPARE(sum[QStringLiteral("komnar")][QStringLiteral("ok")].toInt(), ok["komnar"]);
        QCOMPARE(ok["komnar"], 2);  // Сидоров's is refused, and so are the new projects'
        // With -o the table goes to the file, and standard output gets the summary line alone. The
        // two counts filled in come from the runs of `calc`.
        QCOMPARE(QString::fromUtf8(r.out).trimmed(),
                 QStringLiteral("Файлов: 6; прочитано: 5; не прочитано: 1. Rosna — рассчитано: %1, "
                                "проходят: 2. Volna — рассчитано: %2. Komnar — рассчитано: 2.")
                     .arg(ok["rosna"])
                     .arg(ok["volna"]));
        // Stored last: a failed check returns from the function earlier and leaves `json_` empty,
        // so the CSV test stops with its own message instead of comparing against a bad document.
        json_ = doc;
    }

    // Reads the CSV back with csvRecord and compares it column by column with the JSON of the
    // earlier run, which has itself been checked against `calc`.
    void csvHoldsEveryKeyResult() {
        QVERIFY2(!json_.isEmpty(), "needs the JSON of the run before");
        const QString csv = out_ + QStringLiteral("/группа.csv");
        const Run r = runKvr({QStringLiteral("check"), group_, QStringLiteral("-o"), csv,
                              QStringLiteral("--locale"), QStringLiteral("ru_RU")});
        QCOMPARE(r.status, 1);
        const QByteArray bytes = readAll(csv);
        // The byte order mark lets a spreadsheet recognise UTF-8.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.endsWith("\r\n"));
        // Equal counts mean that no LF stands without a CR before it, not even inside a quoted
        // field.
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        const QString text = QString::fromUtf8(bytes.mid(3));
        int pos = 0;
        const QStringList head = csvRecord(text, pos);
        // The layout that the indexes below rely on: 0 to 5 file, read or not, error, student,
        // group and date; 6 to 13 Rosna with its message in 13; 14 to 17 Volna with its message in
        // 17; 18 to 33 Komnar with its message in 33; 34 to 39 a pair for each module's equal
        // input. A new column shifts what follows it.
        QCOMPARE(head.size(), 40);
        QCOMPARE(head[0], QStringLiteral("Файл"));
        QCOMPARE(head[6], QStringLiteral("Rosna: Rп.вн"));
        QCOMPARE(head[10], QStringLiteral("Теплозащита: R0"));
        QCOMPARE(head[12], QStringLiteral("Теплозащита: вывод"));
        QCOMPARE(head[18], QStringLiteral("Komnar: t воздуха, воздушное"));
        const QJsonArray files = json_[QStringLiteral("files")].toArray();
        for (const QJsonValue& v : files) {
            // The lines of the CSV and the records of the JSON are paired by position, so both
            // outputs must list the files in the same order.
            const QStringList f = csvRecord(text, pos);
            QCOMPARE(f.size(), head.size());
            const QJsonObject rec = v.toObject();
            QCOMPARE(f[0], rec[QStringLiteral("file")].toString());
            if (!rec[QStringLiteral("ok")].toBool()) {
                QCOMPARE(f[1], QStringLiteral("нет"));
                QCOMPARE(f[2], rec[QStringLiteral("error")].toString());
                // An unreadable file still has a field for each column, all empty after its error
                // text, so the columns stay in line.
                for (int i = 3; i < f.size(); ++i) QCOMPARE(f[i], QString());
                continue;
            }
            QCOMPARE(f[1], QStringLiteral("да"));
            QCOMPARE(f[3], rec[QStringLiteral("student")].toString());
            QCOMPARE(f[4], rec[QStringLiteral("group")].toString());
            // The CSV writes the date with a blank where the JSON has the T. A null date turns
            // into an empty string here, and so demands an empty field.
            QCOMPARE(f[5], rec[QStringLiteral("saved")].toString().replace(QLatin1Char('T'),
                                                                           QLatin1Char(' ')));
            // Checks one numeric field. Null has to be tested first, since floatOf would make 0 of
            // it and an empty field would not match. A failed check leaves just this lambda, but
            // QtTest has marked the test as failed by then.
            auto number = [&](int column, const QJsonValue& expected) {
                if (expected.isNull()) {
                    QCOMPARE(f[column], QString());
                    return;
                }
                // A point would mean that the locale was ignored, and commaFloat would not notice,
                // because it accepts both separators.
                QVERIFY2(!f[column].contains(QLatin1Char('.')), qPrintable(f[column]));
                bool ok = false;
                QCOMPARE(commaFloat(f[column], &ok), floatOf(expected));
                QVERIFY(ok);
            };
            const QJsonObject rosna = rec[QStringLiteral("rosna")].toObject();
            if (rosna[QStringLiteral("ok")].toBool()) {
                number(6, rosna[QStringLiteral("Rp_vn")]);
                number(7, rosna[QStringLiteral("Rp1_tr")]);
                number(8, rosna[QStringLiteral("Rp2_tr")]);
                QCOMPARE(f[9], rosna[QStringLiteral("verdict")].toString() == QLatin1String("pass")
                                   ? QStringLiteral("проходит")
                                   : QStringLiteral("не проходит"));
                number(10, rosna[QStringLiteral("R0")]);
                number(11, rosna[QStringLiteral("R0_norm")]);
                // The group's projects hold no thermal-protection inputs.
                QVERIFY(rosna[QStringLiteral("thermal")].isNull());
                QCOMPARE(f[12], QStringLiteral("—"));
                QCOMPARE(f[13], QString());
            } else {
                // The seven columns 6 to 12 stay empty when the module is refused, and the reason
                // goes to column 13.
                QCOMPARE(f.mid(6, 7), QStringList(7, QString()));
                QCOMPARE(f[13], rosna[QStringLiteral("message")].toString());
            }
            const QJsonObject volna = rec[QStringLiteral("volna")].toObject();
            if (volna[QStringLiteral("ok")].toBool()) {
                number(14, volna[QStringLiteral("TnEnd")]);
                number(15, volna[QStringLiteral("TnMin")]);
                number(16, volna[QStringLiteral("SwitchOffMark")]);
                QCOMPARE(f[17], QString());
            } else {
                QCOMPARE(f[17], volna[QStringLiteral("message")].toString());
            }
            const QJsonObject komnar = rec[QStringLiteral("komnar")].toObject();
            if (komnar[QStringLiteral("ok")].toBool()) {
                for (int s = 0; s < 5; ++s) {
                    // Three blocks of five columns each: air temperatures from 18, radiant ones
                    // from 23, heat losses from 28. The last one filled is 32, right before the
                    // message in 33.
                    number(18 + s, komnar[QStringLiteral("AirTemp")][s]);
                    number(23 + s, komnar[QStringLiteral("RadTemp")][s]);
                    number(28 + s, komnar[QStringLiteral("HeatLoss")][s]);
                }
                QCOMPARE(f[33], QString());
            } else {
                QCOMPARE(f.mid(18, 15), QStringList(15, QString()));
                QCOMPARE(f[33], komnar[QStringLiteral("message")].toString());
            }
            // Each module's group and its size.
            const QJsonObject same = rec[QStringLiteral("same_input")].toObject();
            const QJsonObject groups = json_[QStringLiteral("same_input")].toObject();
            // Walks over the last six columns in pairs of group number and group size. After three
            // modules it stands at 40, the number of headings.
            int column = 34;
            const std::pair<const char*, const char*> modules[] = {
                {"rosna", "Rosna"}, {"volna", "Volna"}, {"komnar", "Komnar"}};
            for (const auto& [m, name] : modules) {
                QCOMPARE(head[column],
                         QStringLiteral("Одинаковые данные: %1, группа").arg(QLatin1String(name)));
                QCOMPARE(head[column + 1], QStringLiteral("Одинаковые данные: %1, файлов в группе")
                                               .arg(QLatin1String(name)));
                const QJsonValue n = same[QLatin1String(m)];
                if (n.isNull()) {
                    QCOMPARE(f[column], QString());
                    QCOMPARE(f[column + 1], QString());
                } else {
                    QCOMPARE(f[column], QString::number(n.toInt()));
                    // Groups are numbered from 1 and the array counts from 0, hence the
                    // subtraction. For Иванов the group is 1, element 0 holds two files, and the
                    // pair of fields reads 1 and 2.
                    const QJsonArray members =
                        groups[QLatin1String(m)][n.toInt() - 1][QStringLiteral("files")].toArray();
                    QCOMPARE(f[column + 1], QString::number(members.size()));
                }
                column += 2;
            }
        }
        // The records must use up the whole text, so a surplus line after the last file is
        // noticed.
        QCOMPARE(pos, text.size());
    }

    // A spreadsheet opens it as columns: LibreOffice Calc reads it with ";" and UTF-8 under a
    // Russian locale, and the numbers come back as numbers of the same value.
    void csvOpensAsColumnsInCalc() {
        const QString soffice = findTool("soffice");
        if (soffice.isEmpty()) QSKIP("LibreOffice is not installed (./test installs it)");
        QTemporaryDir work;
        const QString csv = work.filePath(QStringLiteral("группа.csv"));
        const Run r = runKvr({QStringLiteral("check"), group_, QStringLiteral("-o"), csv,
                              QStringLiteral("--locale"), QStringLiteral("ru_RU")});
        QCOMPARE(r.status, 1);
        QProcess lo;
        // HOME and the UserInstallation folder below both lie in the temporary folder, so the
        // conversion neither reads the user's settings nor meets a LibreOffice that is already
        // running.
        QProcessEnvironment env = headless();
        env.insert(QStringLiteral("HOME"), work.path());
        lo.setProcessEnvironment(env);
        lo.setWorkingDirectory(work.path());
        // In the filter options 59 and 34 are the character codes of the semicolon and the quote.
        // The target is flat XML, which can be parsed straight from the file without unpacking an
        // archive.
        lo.start(soffice,
                 {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                  QStringLiteral("-env:UserInstallation=file://") +
                      work.filePath(QStringLiteral("profile")),
                  QStringLiteral("--infilter=CSV:59,34,76,1,,1049"), QStringLiteral("--convert-to"),
                  QStringLiteral("fods"), QStringLiteral("--outdir"), work.path(), csv});
        if (!lo.waitForFinished(180000)) {
            lo.kill();
            lo.waitForFinished(5000);
            QFAIL("LibreOffice did not finish in time");
        }
        const QByteArray fods = readAll(work.filePath(QStringLiteral("группа.fods")));
        // An empty file stands for a conversion that failed, so the program's own error output
        // becomes the message.
        QVERIFY2(!fods.isEmpty(), lo.readAllStandardError().constData());

        // The cells of each row: value type, value and text.
        struct Cell {
            QString type, value, text;
        };
        std::vector<std::vector<Cell>> rows;
        QXmlStreamReader xml(fods);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            if (xml.name() == QLatin1String("table-row")) {
                rows.emplace_back();
            } else if (xml.name() == QLatin1String("table-cell") && !rows.empty()) {
                const auto a = xml.attributes();
                // Equal neighbouring cells are stored once with a repeat count, and the index of a
                // column is right only after they are expanded. An empty cell repeated 7 times
                // from column 6 covers columns 6 to 12. The filler behind the data can be repeated
                // to the edge of the sheet, so the expansion stops at 64, which is enough for the
                // 40 columns.
                const int repeat =
                    a.hasAttribute(QStringLiteral("table:number-columns-repeated"))
                        ? a.value(QStringLiteral("table:number-columns-repeated")).toInt()
                        : 1;
                // The attributes have to be read before readElementText, which moves the reader on
                // to the end of the cell.
                Cell c{a.value(QStringLiteral("office:value-type")).toString(),
                       a.value(QStringLiteral("office:value")).toString(), QString()};
                c.text = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                for (int i = 0; i < std::min(repeat, 64); ++i) rows.back().push_back(c);
            }
        }
        // The headings and six records. More rows are accepted, since a sheet can carry empty ones
        // after its data.
        QVERIFY(rows.size() >= 7);
        // The first and the last two headings together show that the line was split at each
        // separator and that the expansion of repeated cells kept the count.
        QCOMPARE(rows[0][0].text, QStringLiteral("Файл"));
        QCOMPARE(rows[0][38].text, QStringLiteral("Одинаковые данные: Komnar, группа"));
        QCOMPARE(rows[0][39].text, QStringLiteral("Одинаковые данные: Komnar, файлов в группе"));
        const QJsonArray files = json_[QStringLiteral("files")].toArray();
        for (int i = 0; i < files.size(); ++i) {
            // Row 0 holds the headings, so record i is in row i + 1.
            const std::vector<Cell>& row = rows[std::size_t(i + 1)];
            const QJsonObject rec = files[i].toObject();
            QCOMPARE(row[0].text, rec[QStringLiteral("file")].toString());
            if (!rec[QStringLiteral("ok")].toBool()) continue;
            QCOMPARE(row[3].text, rec[QStringLiteral("student")].toString());
            const QJsonObject rosna = rec[QStringLiteral("rosna")].toObject();
            if (rosna[QStringLiteral("ok")].toBool()) {
                // The type "float" is the point of this check: a number that the spreadsheet could
                // not read under the Russian locale would arrive as text, with the same characters
                // on the screen.
                QCOMPARE(row[6].type, QStringLiteral("float"));
                QCOMPARE(row[6].value.toFloat(), floatOf(rosna[QStringLiteral("Rp_vn")]));
            }
            const QJsonObject komnar = rec[QStringLiteral("komnar")].toObject();
            if (komnar[QStringLiteral("ok")].toBool()) {
                // Column 32 is 28 + 4, the last of the heat losses. A shift anywhere before it
                // would show here.
                QCOMPARE(row[32].type, QStringLiteral("float"));
                QCOMPARE(row[32].value.toFloat(), floatOf(komnar[QStringLiteral("HeatLoss")][4]));
            }
            if (!rec[QStringLiteral("saved")].isNull())
                QCOMPARE(row[5].type, QStringLiteral("date"));
        }
    }

    // Takes the page apart with two patterns and compares its rows with the JSON. The exact
    // numbers are taken from attributes and the displayed text is checked separately.
    void htmlHoldsEveryKeyResult() {
        const QString html = out_ + QStringLiteral("/группа.html");
        const Run r = runKvr({QStringLiteral("check"), group_, QStringLiteral("-o"), html,
                              QStringLiteral("--locale"), QStringLiteral("ru_RU")});
        QCOMPARE(r.status, 1);
        const QString page = QString::fromUtf8(readAll(html));
        // Self-contained: nothing would load from anywhere.
        for (const char* outside : {"http:", "https:", "src=", "<link", "@import", "url("})
            QVERIFY2(!page.contains(QLatin1String(outside)), outside);
        QVERIFY(page.contains(QStringLiteral("Content-Security-Policy")));
        QVERIFY(page.contains(QStringLiteral("Файлов: 6; прочитано: 5; не прочитано: 1")));

        // Captures the optional class, the number in the id and the content of the row.
        // `class="unreadable" id="r5"` gives "unreadable" and 5. The dot does not match a line
        // end, so a row has to stand on one line of the page to be found.
        const QRegularExpression rowRe(
            QStringLiteral("<tr( class=\"(\\w+)\")? id=\"r(\\d+)\"[^>]*>(.*?)</tr>"));
        const QRegularExpression cellRe(QStringLiteral("<td([^>]*)>(.*?)</td>"));
        const QJsonArray files = json_[QStringLiteral("files")].toArray();
        int rows = 0;
        for (auto m = rowRe.globalMatch(page); m.hasNext();) {
            const auto row = m.next();
            // The number in the id is the index of the record in the JSON, so a row finds its
            // record by id and not by its place on the page.
            const int i = row.captured(3).toInt();
            const QJsonObject rec = files[i].toObject();
            QStringList attrs, texts;
            for (auto c = cellRe.globalMatch(row.captured(4)); c.hasNext();) {
                const auto cell = c.next();
                attrs << cell.captured(1);
                texts << cell.captured(2);
            }
            // The same number of cells is required of the unreadable row, since the sorting script
            // addresses them by index. Column 4 starts the Rosna values, 11 the Volna values, 14
            // to 28 belong to Komnar, and 29 names the equal input.
            QCOMPARE(texts.size(), 30);
            // The cell is searched and not compared, because the name stands inside markup of its
            // own.
            QVERIFY2(texts[0].contains(rec[QStringLiteral("file")].toString().toHtmlEscaped()),
                     qPrintable(texts[0]));
            ++rows;
            if (!rec[QStringLiteral("ok")].toBool()) {
                QCOMPARE(row.captured(2), QStringLiteral("unreadable"));
                QCOMPARE(texts[1], QStringLiteral("Не прочитан: ") +
                                       rec[QStringLiteral("error")].toString().toHtmlEscaped());
                continue;
            }
            QCOMPARE(row.captured(2), QString());
            QCOMPARE(texts[1], rec[QStringLiteral("student")].toString());
            // Reads the unrounded number from the data-v attribute, which uses a point whatever
            // the locale. A missing attribute gives 0 and so fails against a result that is not 0.
            auto value = [&](int column) {
                const QRegularExpression v(QStringLiteral("data-v=\"([^\"]*)\""));
                return v.match(attrs[column]).captured(1).toFloat();
            };
            const QJsonObject rosna = rec[QStringLiteral("rosna")].toObject();
            if (rosna[QStringLiteral("ok")].toBool()) {
                QCOMPARE(value(4), floatOf(rosna[QStringLiteral("Rp_vn")]));
                QCOMPARE(value(5), floatOf(rosna[QStringLiteral("Rp1_tr")]));
                QCOMPARE(value(6), floatOf(rosna[QStringLiteral("Rp2_tr")]));
                const bool pass =
                    rosna[QStringLiteral("verdict")].toString() == QLatin1String("pass");
                QCOMPARE(attrs[7], pass ? QStringLiteral(" class=\"pass\"")
                                        : QStringLiteral(" class=\"fail\""));
                // Shown with the locale's separator, as the report prints it.
                QVERIFY2(texts[4].contains(QLatin1Char(',')), qPrintable(texts[4]));
                QCOMPARE(value(8), floatOf(rosna[QStringLiteral("R0")]));
                QCOMPARE(attrs[10], QStringLiteral(" class=\"none\""));
                QCOMPARE(texts[10], QStringLiteral("—"));
            } else {
                QVERIFY(attrs[4].contains(QStringLiteral("refused")));
                QCOMPARE(texts[4], rosna[QStringLiteral("message")].toString().toHtmlEscaped());
            }
            const QJsonObject volna = rec[QStringLiteral("volna")].toObject();
            if (volna[QStringLiteral("ok")].toBool()) {
                QCOMPARE(value(11), floatOf(volna[QStringLiteral("TnEnd")]));
                QCOMPARE(value(12), floatOf(volna[QStringLiteral("TnMin")]));
            } else {
                QVERIFY(attrs[11].contains(QStringLiteral("refused")));
            }
            const QJsonObject komnar = rec[QStringLiteral("komnar")].toObject();
            // Five columns each from 14, 19 and 24, up to 28. A refused module marks all five
            // columns of its first block.
            for (int s = 0; s < 5; ++s) {
                if (komnar[QStringLiteral("ok")].toBool()) {
                    QCOMPARE(value(14 + s), floatOf(komnar[QStringLiteral("AirTemp")][s]));
                    QCOMPARE(value(19 + s), floatOf(komnar[QStringLiteral("RadTemp")][s]));
                    QCOMPARE(value(24 + s), floatOf(komnar[QStringLiteral("HeatLoss")][s]));
                } else {
                    QVERIFY(attrs[14 + s].contains(QStringLiteral("refused")));
                }
            }
            // The full message is held in the title of the first Komnar cell.
            if (!komnar[QStringLiteral("ok")].toBool())
                QVERIFY(attrs[14].contains(
                    QStringLiteral("title=\"") +
                    komnar[QStringLiteral("message")].toString().toHtmlEscaped()));
            // The text gives the module, the group number as a link to the group's list further
            // down, and the size of the group in brackets.
            const QJsonValue same = rec[QStringLiteral("same_input")][QStringLiteral("rosna")];
            if (same.isNull())
                QCOMPARE(texts[29], QString());
            else
                QCOMPARE(texts[29], QStringLiteral("Rosna <a href=\"#same-rosna-1\">1</a> (2)"));
        }
        // Without this count the test would pass on a page in which the pattern finds no row at
        // all.
        QCOMPARE(rows, files.size());
        // Set after the checks, so the sorting test stops with its message when this one has
        // failed.
        html_ = html;
    }

    // A click on a heading sorts the table in a real browser (the page's own script).
    void htmlSortsInABrowser_data() {
        // `column` is the index of the heading cell, `clicks` the number of clicks on it, and
        // `order` the expected file names from top to bottom.
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QStringList>("order");
        // By Rп.вн: the smallest first, the records without a value last in file order.
        QTest::newRow("Rп.вн up") << 4 << 1
                                  << QStringList{kSidorov,          kIvanov,           kPetrov,
                                                 kExpectedOrder[0], kExpectedOrder[2], kForeign};
        // The second click turns the order round, but not for everything: Иванов and Петров have
        // the same value and keep their file order, and the records without a value stay at the
        // end.
        QTest::newRow("Rп.вн down")
            << 4 << 2 << QStringList{kIvanov,           kPetrov,           kSidorov,
                                     kExpectedOrder[0], kExpectedOrder[2], kForeign};
        // Новиков comes before Новикова, although their file names have nothing to do with that
        // order. The unreadable file has an error text in this column and is still placed last.
        QTest::newRow("student") << 1 << 1
                                 << QStringList{kIvanov, kExpectedOrder[0], kExpectedOrder[2],
                                                kPetrov, kSidorov,          kForeign};
    }
    void htmlSortsInABrowser() {
        QFETCH(int, column);
        QFETCH(int, clicks);
        QFETCH(QStringList, order);
        const QString chromium = findTool("chromium");
        if (chromium.isEmpty()) QSKIP("Chromium is not installed (./test installs it)");
        QVERIFY2(!html_.isEmpty(), "needs the page of the run before");
        QTemporaryDir work;
        // The page as written, and a teacher's clicks on the heading after it has loaded.
        QString clicksScript;
        for (int i = 0; i < clicks; ++i)
            clicksScript +=
                QStringLiteral("document.querySelector('#records tr.keys').cells[%1].click();")
                    .arg(column);
        const QString dom = inBrowser(chromium, html_, clicksScript, work.path());
        QVERIFY2(!dom.isEmpty(), "Chromium did not finish in time");
        const QJsonArray files = json_[QStringLiteral("files")].toArray();
        QStringList seen;
        // The ids move along with their rows, so reading them from top to bottom of the sorted
        // page gives the record numbers in the new order.
        const QRegularExpression rowRe(QStringLiteral("<tr[^>]* id=\"r(\\d+)\""));
        for (auto m = rowRe.globalMatch(dom); m.hasNext();)
            seen << files[m.next().captured(1).toInt()][QStringLiteral("file")].toString();
        QCOMPARE(seen, order);
        // An odd number of clicks ends ascending and an even number descending; the heading has to
        // announce this as well as show it.
        QVERIFY(dom.contains(clicks % 2 ? QStringLiteral("aria-sort=\"ascending\"")
                                        : QStringLiteral("aria-sort=\"descending\"")));
    }

    // In a browser 1280 pixels wide the table scrolls in its box with the file and the student in
    // view, a long message wraps in its cell, and the heading is dated in Russian whatever the
    // locale.
    void htmlReadsOnAScreen() {
        const QString chromium = findTool("chromium");
        if (chromium.isEmpty()) QSKIP("Chromium is not installed (./test installs it)");
        QTemporaryDir work;
        const QString html = work.filePath(QStringLiteral("группа.html"));
        // An English locale on purpose: the Russian month and the date with points below then
        // prove that neither follows the locale.
        const Run r = runKvr({QStringLiteral("check"), group_, QStringLiteral("-o"), html,
                              QStringLiteral("--locale"), QStringLiteral("en_US")});
        QCOMPARE(r.status, 1);
        const QString page = QString::fromUtf8(readAll(html));
        static const QRegularExpression made(
            QStringLiteral("<p class=\"made\">Составлено программой KVR [^:]+: \\d{1,2} "
                           "(января|февраля|марта|апреля|мая|июня|июля|августа|сентября|"
                           "октября|ноября|декабря) \\d{4} г\\., \\d\\d:\\d\\d</p>"));
        QVERIFY2(made.match(page).hasMatch(), qPrintable(page.left(900)));
        // The saved dates too, with the numbers of the locale.
        QVERIFY(page.contains(QStringLiteral(">20.12.2027 06:00:00</td>")));

        // His row is used because the refused Komnar input gives it a long message. The index is
        // also the number in the row's id.
        const int sidorov = int(kExpectedOrder.indexOf(kSidorov));
        // The script scrolls the box as far right as it goes, measures, and leaves seven numbers
        // in data-seen: the scroll position, the offset of the file cell from the box, the gap to
        // the student cell, the offset of the heading over it, the width of the message, its
        // number of line boxes, and how far the page is wider than the window.
        const QString script =
            QStringLiteral(
                "var w=document.getElementById('wrap');w.scrollLeft=w.scrollWidth;"
                "var box=w.getBoundingClientRect(),row=document.getElementById('r%1');"
                "var f=row.cells[0].getBoundingClientRect(),s=row.cells[1].getBoundingClientRect();"
                "var h=document.querySelector('#records tr.keys').cells[1].getBoundingClientRect();"
                "var msg=row.querySelector('td.msg'),m=msg.getBoundingClientRect();"
                "var lines=document.createRange();lines.selectNodeContents(msg);"
                "document.body.setAttribute('data-seen',[w.scrollLeft,f.left-box.left,"
                "s.left-f.right,h.left-s.left,m.width,lines.getClientRects().length,"
                "document.documentElement.scrollWidth-window.innerWidth].join(' '));")
                .arg(sidorov);
        const QString dom = inBrowser(chromium, html, script, work.path());
        QVERIFY2(!dom.isEmpty(), "Chromium did not finish in time");
        static const QRegularExpression seenRe(QStringLiteral("data-seen=\"([^\"]*)\""));
        const QStringList seen = seenRe.match(dom).captured(1).split(QLatin1Char(' '));
        // If the script fails, the attribute is missing and splitting the empty text gives a
        // single element. This check then stops the test before the indexes below are used.
        QCOMPARE(seen.size(), 7);
        QVERIFY2(seen[0].toDouble() > 300, "the table scrolls sideways in its box");
        // One pixel of tolerance, since the browser reports positions with fractions.
        QVERIFY2(std::abs(seen[1].toDouble()) <= 1, "the file at the box's left edge");
        QVERIFY2(std::abs(seen[2].toDouble()) <= 1, "the student right after it");
        QVERIFY2(std::abs(seen[3].toDouble()) <= 1, "its heading over it");
        // The limit comes to 222 pixels.
        QVERIFY2(seen[4].toDouble() <= 16 * 13 + 14, "a message no wider than its cell allows");
        QVERIFY2(seen[5].toDouble() >= 2, "and wrapped on lines of its own");
        QVERIFY2(seen[6].toDouble() <= 0, "the page itself does not scroll sideways");
    }

    // Reads the table from a pipe, where no width applies. The positions of the headings are taken
    // from the first line, and the records are cut at these positions, so no column width is
    // written down here.
    void terminalTableIsAligned() {
        const Run r = runKvr({QStringLiteral("check"), group_});
        QCOMPARE(r.status, 1);
        QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'));
        QCOMPARE(lines.takeLast(), QString());  // it ends with a line end
        const QString head = lines[0];
        const QStringList heads = {
            QStringLiteral("Файл"),      QStringLiteral("Студент"),
            QStringLiteral("Группа"),    QStringLiteral("Rosna"),
            QStringLiteral("Volna Tn"),  QStringLiteral("tв возд."),
            QStringLiteral("tв напол."), QStringLiteral("Одинаковые данные")};
        for (const QString& h : heads) QVERIFY2(head.contains(h), qPrintable(h));
        // Columns start where their headings start, counted in characters; the isolates around
        // each name take no column.
        const int student = int(head.indexOf(QStringLiteral("Студент")));
        const int group = int(head.indexOf(QStringLiteral("Группа")));
        const int rosna = int(head.indexOf(QStringLiteral("Rosna")));
        const int same = int(head.indexOf(QStringLiteral("Одинаковые данные")));
        // "Volna Tn" has 8 characters, so this is the position right after the heading. If the
        // heading starts at 60, a right-aligned number has its last digit at 67 and a blank at 68.
        const int volnaEnd = int(head.indexOf(QStringLiteral("Volna Tn"))) + 8;
        int at = 1;
        for (int i = 0; i < 6; ++i) {
            QString line = lines[at++];
            QVERIFY2(line.startsWith(kFsi + kExpectedOrder[i] + kPdi + QLatin1Char(' ')),
                     qPrintable(line));
            // Removed after the name has been checked with its isolates, and before positions are
            // counted, which the two invisible characters would shift.
            line.remove(kFsi).remove(kPdi);
            if (kExpectedOrder[i] == kForeign) {
                // An unreadable file has its error text from the second column to the end of the
                // line, and no lines with reasons follow it.
                QCOMPARE(line.mid(student),
                         QStringLiteral("не прочитан: ") + QString::fromUtf8(NotMyFileText));
                continue;
            }
            QVERIFY2(line[student - 1] == QLatin1Char(' ') && line[student] != QLatin1Char(' '),
                     qPrintable(line));
            QVERIFY2(line.mid(group).startsWith(QStringLiteral("ТГВ-3-1 ")), qPrintable(line));
            // Columns are separated by at least two blanks and "не проходит" contains one, so
            // cutting at the first double blank keeps the verdict whole.
            const QString verdict = line.mid(rosna).section(QStringLiteral("  "), 0, 0);
            QVERIFY2(QStringList({QStringLiteral("проходит"), QStringLiteral("не проходит"),
                                  QStringLiteral("ошибка")})
                         .contains(verdict),
                     qPrintable(line));
            // Numbers are right-aligned under their heading.
            QVERIFY2(line[volnaEnd - 1] != QLatin1Char(' ') && line[volnaEnd] == QLatin1Char(' '),
                     qPrintable(line));
            const bool copied = kExpectedOrder[i] == kIvanov || kExpectedOrder[i] == kPetrov;
            // Compared to the end of the line, so a record without equal input must have nothing
            // there, not even blanks.
            QCOMPARE(line.mid(same), copied ? QStringLiteral("Rosna 1 (2)") : QString());
            // Each refused module says "ошибка" in its column and its reason on a line below.
            QStringList reasons;
            while (lines[at].startsWith(QStringLiteral("  "))) reasons << lines[at++];
            // As many error cells as reason lines, so no refusal goes unexplained and no reason
            // lacks its cell. For Сидоров both counts are 1.
            QCOMPARE(int(line.count(QStringLiteral("ошибка"))), int(reasons.size()));
            static const QRegularExpression reasonRe(
                QStringLiteral("^  (Rosna|Volna|Komnar) не рассчитан: \\S.*\\S$"));
            for (const QString& why : reasons) {
                QVERIFY2(reasonRe.match(why).hasMatch(), qPrintable(why));
                // The closing words of the module's own message are left out, since the line
                // already begins by saying that the module was not calculated.
                QVERIFY2(!why.contains(QStringLiteral("Расчёт остановлен")), qPrintable(why));
            }
            if (kExpectedOrder[i] == kSidorov)
                QCOMPARE(reasons, QStringList{QStringLiteral(
                                      "  Komnar не рассчитан: Неверные значения коэффициентов "
                                      "теплопередачи")});
        }
        // Then each group's members once, and the summary.
        QCOMPARE(
            lines.mid(at),
            QStringList({QString(),
                         QStringLiteral("Одинаковые данные: файлы, в которых блок модуля "
                                        "совпадает байт в байт (новые проекты не в счёт)"),
                         QStringLiteral("Rosna, группа 1 (файлов: 2):"),
                         QStringLiteral("  ") + kFsi + kIvanov + kPdi,
                         QStringLiteral("  ") + kFsi + kPetrov + kPdi, QString(), lines.last()}));
        // The comparison above used the last line as its own expected value, which fixes its place
        // but not its content. The content is checked here.
        QVERIFY(
            lines.last().startsWith(QStringLiteral("Файлов: 6; прочитано: 5; не прочитано: 1.")));
        QVERIFY2(r.err.isEmpty(), r.err.constData());  // no progress: standard error is no terminal
    }

    // On a terminal the table fits its width: a shorter heading, the values on a line of their
    // own or a block per file, and nothing of the whole table is lost.
    void terminalFitsItsWidth_data() {
        // Three widths that are too narrow for the whole table, and one that holds it.
        QTest::addColumn<int>("columns");
        QTest::newRow("120 columns") << 120;
        QTest::newRow("80 columns") << 80;
        QTest::newRow("50 columns") << 50;
        QTest::newRow("wide enough for the table") << 250;
    }
    void terminalFitsItsWidth() {
        QFETCH(int, columns);
        const QStringList args{QStringLiteral("check"), group_, QStringLiteral("--locale"),
                               QStringLiteral("ru_RU")};
        const QString shown = onTerminal(args, columns);
        QVERIFY(!shown.isEmpty());
        QStringList lines = shown.split(QLatin1Char('\n'));
        QCOMPARE(lines.takeLast(), QString());
        for (const QString& line : lines) {
            // No wide characters in this group: a terminal column per character but the
            // isolates.
            const int width = int(QString(line).remove(kFsi).remove(kPdi).toUcs4().size());
            // Width is counted in code points, so a character stored as a surrogate pair would
            // count once.
            QVERIFY2(width <= columns, qPrintable(QStringLiteral("%1: %2").arg(width).arg(line)));
        }
        // Every word of the whole table's records, reasons, groups and summary is on the
        // terminal (the word "ошибка" of a refused module's cells aside).
        const Run piped = runKvr(args);
        QStringList full = QString::fromUtf8(piped.out).split(QLatin1Char('\n'));
        full.removeFirst();  // the headings
        // The words are counted, not just collected: each word of the piped table uses up one
        // occurrence on the terminal, so a name that stands in three places must be shown three
        // times. Additional words, such as repeated headings, do no harm.
        QMap<QString, int> words;
        for (const QString& w :
             shown.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            ++words[w];
        for (const QString& w :
             full.join(QLatin1Char(' '))
                 .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            if (w == QStringLiteral("ошибка")) continue;
            // A word that is not on the terminal is created with the count 0 and fails at once.
            QVERIFY2(words[w]-- > 0, qPrintable(w));
        }
        if (columns == 250) {
            // With enough room the two outputs are the same text, so being on a terminal changes
            // the layout through the width alone.
            QCOMPARE(shown, QString::fromUtf8(piped.out));
        } else {
            QVERIFY(shown.contains(QStringLiteral("Komnar не рассчитан: Неверные значения")));
            QVERIFY(shown.contains(QStringLiteral("Rosna, группа 1 (файлов: 2):")));
        }
    }

    // Names with an escape character and a right-to-left override reach no output raw: escaped
    // visibly, each in a direction of its own; JSON keeps the names themselves by its own rules.
    void hostileNamesReachNoOutputRaw() {
        QTemporaryDir dir;
        const QString group = dir.filePath(QStringLiteral("группа"));
        // Both files hold the same project, so they also form a group of equal input in each of
        // the three modules.
        const QByteArray project = readAll(fixturePath("project-known.kvr"));
        // The hexadecimal escape ends at the bracket, which is no hexadecimal digit, so the name
        // contains the character 0x1B followed by "[31m".
        const QString escape = QStringLiteral("a\x1b[31mb.kvr");
        const QString override = QStringLiteral("abc\u202Efdp.kvr");
        writeFile(group + QLatin1Char('/') + escape, project);
        writeFile(group + QLatin1Char('/') + override, project);
        const QStringList shown = {QStringLiteral("a\\x1B[31mb.kvr"),
                                   QStringLiteral("abc\\u202Efdp.kvr")};
        // Looks for the two characters used in the names here, and no others.
        const auto raw = [](const QString& text) {
            return text.contains(QChar(0x1b)) || text.contains(QChar(0x202E));
        };

        const Run table = runKvr({QStringLiteral("check"), group});
        QCOMPARE(table.status, 0);
        const QString text = QString::fromUtf8(table.out);
        QVERIFY2(!raw(text), qPrintable(text));
        // Its row and the lists of its groups: the two files are alike in all three modules.
        for (const QString& name : shown) QCOMPARE(int(text.count(kFsi + name + kPdi)), 4);

        // The three kinds of file show a name in their own way: the CSV at the start of a record,
        // the page in a bdi element, the JSON as the value of "file". The page must hold each name
        // four times, for its row and the lists of three groups.
        for (const char* suffix : {"csv", "html", "json"}) {
            const QString out = dir.filePath(QStringLiteral("out.") + QLatin1String(suffix));
            QCOMPARE(runKvr({QStringLiteral("check"), group, QStringLiteral("-o"), out}).status, 0);
            const QString written = QString::fromUtf8(readAll(out));
            // JSON shows the names escaped as every output does.
            QVERIFY2(strcmp(suffix, "json") ? !raw(written) : !written.contains(QChar(0x1b)),
                     suffix);
            if (!strcmp(suffix, "csv")) {
                for (const QString& name : shown)
                    QVERIFY2(written.contains(QStringLiteral("\r\n") + name + QLatin1Char(';')),
                             qPrintable(name));
            } else if (!strcmp(suffix, "html")) {
                for (const QString& name : shown)
                    QCOMPARE(int(written.count(QStringLiteral("<bdi>") + name.toHtmlEscaped() +
                                               QStringLiteral("</bdi>"))),
                             4);
            } else {
                QStringList names;
                for (const QJsonValue& v :
                     jsonOf(written.toUtf8())[QStringLiteral("files")].toArray())
                    names << v[QStringLiteral("file")].toString();
                names.sort();
                // The names read back from the JSON are in the form that printablePath gives, not
                // the raw names of the files. Both lists are sorted because the order of the two
                // records is not what is tested.
                QStringList expected{printablePath(escape), printablePath(override)};
                expected.sort();
                QCOMPARE(names, expected);
            }
        }
    }

    // One run writes both the PDFs and the page that links to them. The PDFs repeat the subfolders
    // of the group, each with the name of its project file and another extension.
    void reportsHoldFourPagesPerStudent() {
        const QString reports = out_ + QStringLiteral("/отчёты");
        const QString html = out_ + QStringLiteral("/со ссылками.html");
        const Run r = runKvr({QStringLiteral("check"), group_, QStringLiteral("--reports"), reports,
                              QStringLiteral("-o"), html});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        QStringList pdfs;
        // Hidden files are included so that a temporary file with a leading dot would be found.
        QDirIterator it(reports, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) pdfs << QDir(reports).relativeFilePath(it.next());
        pdfs.sort();
        // One per readable file, and nothing else (no temporary file left).
        QCOMPARE(pdfs, QStringList({QStringLiteral("Новый проект.pdf"),
                                    QStringLiteral("ТГВ-31/Иванов Иван.pdf"),
                                    QStringLiteral("ТГВ-31/Новый 2.pdf"),
                                    QStringLiteral("ТГВ-31/Петров Пётр.pdf"),
                                    QStringLiteral("ТГВ-31/вложенная папка/Сидоров Семён.pdf")}));
        const QString pdf = reports + QStringLiteral("/ТГВ-31/вложенная папка/Сидоров Семён.pdf");
        QProcess info;
        // The PDF tools are not looked up first as the browser is: without them the process does
        // not start, the wait returns false and the test fails.
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(60000));
        QVERIFY2(info.readAllStandardOutput().contains("Pages:           4"), "four pages");
        QProcess text;
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QString pages = QString::fromUtf8(text.readAllStandardOutput());
        // pdftotext ends each page with a form feed, so there can be an empty piece after the last
        // one. That is why the size is tested for at least four.
        const QStringList sheets = pages.split(QLatin1Char('\f'));
        QVERIFY(sheets.size() >= 4);
        QVERIFY(sheets[0].contains(QString::fromUtf8(RosnaCaption)));
        QVERIFY(sheets[1].contains(QStringLiteral("Графики влажностного режима ограждения")));
        QVERIFY(sheets[2].contains(QStringLiteral("Нестационарная теплопередача")));
        QVERIFY(sheets[3].contains(QString::fromUtf8(KomnarCaption)));
        for (int i = 0; i < 4; ++i)
            QVERIFY(sheets[i].contains(QStringLiteral("Сидоров Семён Семёнович")));
        // The refused Komnar calculation prints as in the viewer.
        QVERIFY(sheets[3].contains(QString::fromUtf8(NotCalculatedText)));
        // The notice belongs to the module that was refused and must not spread to the sheet of
        // another.
        QVERIFY(!sheets[0].contains(QString::fromUtf8(NotCalculatedText)));
        // The page links each file name to its PDF.
        const QString page = QString::fromUtf8(readAll(html));
        // The parts are encoded one by one so that the slashes between them stay separators. The
        // link is relative, starting at the folder of the page, where the report folder lies too.
        QStringList link;
        for (const char* part : {"отчёты", "ТГВ-31", "Иванов Иван.pdf"})
            link << QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(part)));
        QVERIFY(page.contains(QStringLiteral("<a href=\"%1\">").arg(link.join(QLatin1Char('/')))));
    }

    // The status is 0 when each file was read and 1 when at least one was not, or a named path
    // does not exist. Refused calculations do not count: the folder ТГВ-31 contains Сидоров's
    // refused Komnar input and gives 0.
    void exitStatus_data() {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<int>("status");
        QTest::newRow("with an unreadable file") << QStringList{QStringLiteral(".")} << 1;
        QTest::newRow("every file read") << QStringList{QStringLiteral("ТГВ-31")} << 0;
        QTest::newRow("files named one by one")
            << QStringList{kIvanov, QStringLiteral("Новый проект.kvr")} << 0;
        QTest::newRow("a foreign file named") << QStringList{kForeign} << 1;
        QTest::newRow("a path that does not exist") << QStringList{QStringLiteral("ТГВ-32")} << 1;
        // The same file is passed over when its folder is searched. Naming it on the command line
        // makes it a record, which then cannot be read.
        QTest::newRow("a text file named") << QStringList{QStringLiteral("заметки.txt")} << 1;
    }
    void exitStatus() {
        QFETCH(QStringList, paths);
        QFETCH(int, status);
        QProcess p;
        p.setProcessEnvironment(headless());
        // The paths of the rows are relative, so the program is started inside the group.
        p.setWorkingDirectory(group_);
        p.start(QStringLiteral(KVR_BINARY), QStringList{QStringLiteral("check")} + paths);
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), status);
        const QStringList lines =
            QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
        // The size is tested before the index below it. The text ends with a line end, so the last
        // piece is empty and the summary is the one before it.
        QVERIFY(lines.size() >= 3);
        QVERIFY(lines[lines.size() - 2].startsWith(QStringLiteral("Файлов: ")));
    }

    // Mistakes in the call, as opposed to problems with a file: each row must end with status 2, a
    // single line on standard error, nothing on standard output and no file written.
    void wrongUsage_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no path") << QStringList{QStringLiteral("check")};
        // By this time the folder holds the reports, pages and tables of the tests before, but no
        // project file.
        QTest::newRow("no project file in the folder")
            << QStringList{QStringLiteral("check"), out_};
        QTest::newRow("output of another kind") << QStringList{
            QStringLiteral("check"), group_, QStringLiteral("-o"), out_ + QStringLiteral("/x.doc")};
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("check"), group_, QStringLiteral("--fast")};
        QTest::newRow("reports without a folder")
            << QStringList{QStringLiteral("check"), group_, QStringLiteral("--reports")};
        QTest::newRow("unknown locale")
            << QStringList{QStringLiteral("check"), group_, QStringLiteral("--locale"),
                           QStringLiteral("qq_QQ_zz")};
        // Writing the result would destroy the named input. That the file survives is checked by
        // cleanup(), since it lies in the group.
        QTest::newRow("output over an input")
            << QStringList{QStringLiteral("check"), group_ + QStringLiteral("/ТГВ-31/список.json"),
                           QStringLiteral("-o"), group_ + QStringLiteral("/ТГВ-31/список.json")};
    }
    void wrongUsage() {
        QFETCH(QStringList, args);
        // Compared again after the run, so an output file created before the mistake was noticed
        // would show up.
        const QStringList before = snapshot(out_);
        const Run r = runKvr(args);
        QCOMPARE(r.status, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.endsWith('\n') && r.err.count('\n') == 1, r.err.constData());
        QCOMPARE(snapshot(out_), before);
    }

    // Whatever lies in the folder, the run ends with a record for it.
    void badFilesNeverStopTheRun() {
        QTemporaryDir dir;
        const QString bad = dir.filePath(QStringLiteral("плохие"));
        const QString outside = dir.filePath(QStringLiteral("снаружи"));
        const QByteArray project = readAll(fixturePath("project-known.kvr"));
        writeFile(outside + QStringLiteral("/чужак.kvr"), project);
        // The first 100 bytes of a project, which is the number that the expected message names.
        writeFile(bad + QStringLiteral("/короткий.kvr"), project.left(100));
        writeFile(bad + QStringLiteral("/пустой.kvr"), QByteArray());
        // A folder with the extension of a project gets an error record of its own, and the good
        // project inside it is still found and read.
        writeFile(bad + QStringLiteral("/папка.kvr/внутри.kvr"), project);
        // Opening a pipe for reading normally blocks until somebody writes to it, so a program
        // that did not look at the kind of file first would hang here.
        QVERIFY(mkfifo(QFile::encodeName(bad + QStringLiteral("/канал.kvr")).constData(), 0600) ==
                0);
        {
            // The block closes the file before the program runs. The shift needs a 64-bit operand:
            // 3 << 30 is 3221225472, which does not fit into a 32-bit int, and the expected
            // message shows that number.
            QFile huge(bad + QStringLiteral("/огромный.kvr"));
            QVERIFY(huge.open(QIODevice::WriteOnly));
            QVERIFY(huge.write(project) == project.size());
            QVERIFY(huge.resize(qint64(3) << 30));  // sparse: no disk is filled
        }
        QVERIFY(
            QFile::link(QStringLiteral("нет такого.kvr"), bad + QStringLiteral("/висячая.kvr")));
        QVERIFY(QFile::link(QStringLiteral("петля.kvr"), bad + QStringLiteral("/петля.kvr")));
        // A link to the parent folder, which would lead a search that follows links round in
        // circles. Neither this link nor the next one appears in the expected list: links to
        // folders are not entered and get no record.
        QVERIFY(QFile::link(QStringLiteral(".."), bad + QStringLiteral("/вверх")));
        QVERIFY(QFile::link(outside, bad + QStringLiteral("/наружу")));
        // This device delivers zeros without end, so reading it to its end would not finish.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), bad + QStringLiteral("/устройство.kvr")));
        QVERIFY(QFile::link(outside + QStringLiteral("/чужак.kvr"),
                            bad + QStringLiteral("/ссылка.kvr")));
        const QStringList before = snapshot(bad);

        const QString json = dir.filePath(QStringLiteral("out.json"));
        const Run r = runKvr({QStringLiteral("check"), bad, QStringLiteral("-o"), json});
        QCOMPARE(r.status, 1);
        QCOMPARE(snapshot(bad), before);
        // Reduces each record to "ok" or its error text under the file name. A map is enough,
        // since the order of the records is not tested here.
        std::map<QString, QString> got;
        for (const QJsonValue& v : jsonOf(readAll(json))[QStringLiteral("files")].toArray())
            got[v[QStringLiteral("file")].toString()] = v[QStringLiteral("ok")].toBool()
                                                            ? QStringLiteral("ok")
                                                            : v[QStringLiteral("error")].toString();
        const std::map<QString, QString> expected = {
            {QStringLiteral("висячая.kvr"), QStringLiteral("ссылка ведёт в никуда")},
            {QStringLiteral("канал.kvr"),
             QStringLiteral("это не обычный файл (канал, устройство или сокет)")},
            {QStringLiteral("короткий.kvr"),
             QStringLiteral("файл короче файла проекта (байт: 100 из 1545)")},
            {QStringLiteral("огромный.kvr"),
             QStringLiteral("слишком большой файл для файла проекта (байт: 3221225472)")},
            {QStringLiteral("папка.kvr"), QStringLiteral("это папка, а не файл проекта")},
            {QStringLiteral("папка.kvr/внутри.kvr"), QStringLiteral("ok")},
            {QStringLiteral("петля.kvr"), QStringLiteral("ссылка ведёт по кругу")},
            {QStringLiteral("пустой.kvr"), QStringLiteral("пустой файл")},
            // A link is listed as what it is, not read, wherever it leads.
            {QStringLiteral("ссылка.kvr"), QStringLiteral("это ссылка, а не файл проекта")},
            {QStringLiteral("устройство.kvr"), QStringLiteral("это ссылка, а не файл проекта")},
        };
        QCOMPARE(got, expected);
    }

    // A terminal sees one updating line with the count, the total and the file in hand; forty
    // files give forty PDFs.
    void progressOnATerminal() {
        QTemporaryDir dir;
        const QByteArray project = readAll(fixturePath("project-known.kvr"));
        // The numbers are padded to two digits, so that the order by name is also the order by
        // number.
        for (int i = 1; i <= 40; ++i)
            writeFile(dir.filePath(
                          QStringLiteral("группа/студент %1.kvr").arg(i, 2, 10, QLatin1Char('0'))),
                      project);
        const QString reports = dir.filePath(QStringLiteral("pdf"));
        const TerminalRun r =
            runOnTerminal({QStringLiteral("check"), dir.filePath(QStringLiteral("группа")),
                           QStringLiteral("--reports"), reports, QStringLiteral("-o"),
                           dir.filePath(QStringLiteral("группа.json"))},
                          Stream::Err);
        QCOMPARE(r.status, 0);
        const QString text = QString::fromUtf8(r.seen);
        QVERIFY2(text.contains(QStringLiteral(" из 40 — студент ")), qPrintable(text));
        // CR goes back to the start of the line and ESC [ K erases it to the end, which is how one
        // line can be rewritten. This test uses runOnTerminal directly because onTerminal removes
        // the CRs.
        QVERIFY(text.contains(QStringLiteral("\r\x1b[K")));
        QVERIFY(text.endsWith(QStringLiteral("\r\x1b[K")));  // the line is gone at the end
        QCOMPARE(QDir(reports).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 40);
    }

    // Ctrl+C ends the run between two PDFs: every file left is a whole PDF.
    void interruptLeavesOnlyWholeFiles() {
        QTemporaryDir dir;
        const QByteArray project = readAll(fixturePath("project-known.kvr"));
        for (int i = 1; i <= 40; ++i)
            writeFile(dir.filePath(QStringLiteral("группа/%1.kvr").arg(i)), project);
        const QString reports = dir.filePath(QStringLiteral("pdf"));
        // Started here and not through the helper, because the test needs the process while it is
        // still running.
        QProcess p;
        p.setProcessEnvironment(headless());
        p.start(QStringLiteral(KVR_BINARY),
                {QStringLiteral("check"), dir.filePath(QStringLiteral("группа")),
                 QStringLiteral("--reports"), reports});
        QVERIFY(p.waitForStarted(30000));
        // Waits until two PDFs are there, so that the signal arrives in the middle of the work and
        // not before it has begun. The deadline keeps the loop from running on when no PDF
        // appears.
        QDeadlineTimer deadline(120000);
        while (QDir(reports).entryList({QStringLiteral("*.pdf")}, QDir::Files).size() < 2 &&
               !deadline.hasExpired() && p.state() == QProcess::Running)
            QThread::msleep(5);
        QVERIFY(::kill(pid_t(p.processId()), SIGINT) == 0);
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished(5000);
            QFAIL("kvr did not stop");
        }
        // The program has to catch the signal and end by itself: a process killed by SIGINT would
        // be reported as a crash. The status 130 is the usual 128 plus the number of the signal,
        // 2.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 130);
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
                 QStringLiteral("kvr: Проверка прервана.\n"));
        QVERIFY(p.readAllStandardOutput().isEmpty());
        const QStringList left = QDir(reports).entryList(QDir::Files | QDir::Hidden);
        // Fewer than 40 shows that the run was really cut short; with all of them there the test
        // would prove nothing about an interruption.
        QVERIFY(left.size() >= 2 && left.size() < 40);
        for (const QString& name : left) {
            QVERIFY2(name.endsWith(QLatin1String(".pdf")), qPrintable(name));
            // A complete PDF ends with this marker, and trimming allows for a line end after it. A
            // file cut off while it was written would lack it.
            QVERIFY(readAll(reports + QLatin1Char('/') + name).trimmed().endsWith("%%EOF"));
        }
    }

  private:
    // Holds both the group and the output folder, and deletes them when the test object is
    // destroyed.
    QTemporaryDir root_;
    QString group_, out_;
    // The state of the group right after it was made, against which cleanup() compares.
    QStringList before_;
    // The document of the first JSON run, used as the expected values by the CSV and HTML tests.
    QJsonObject json_;
    // The path of the checked page, not its text. inBrowser reads the file anew and works on a
    // copy.
    QString html_;
};

// The application object made here has no graphical part, so the test itself needs no display. The
// include after it brings in the meta-object code, which is needed because the class with Q_OBJECT
// is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestCheckCli)
#include "test_check_cli.moc"
