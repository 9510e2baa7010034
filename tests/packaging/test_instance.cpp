// A later start hands its file to the running program: first with this test as the running
// program (its window is at hand), then with two real programs, also after a killed run.
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>

#include "TestSupport.h"
#include "app/AppSetup.h"
#include "app/FileCommands.h"
#include "app/SingleInstance.h"
#include "app/frmMaine.h"
#include "base/AppInfo.h"
#include "project/ProjectFile.h"
#include "rosna/RosnaModule.h"
#include "tests/support/Programs.h"
#include "ui/Forms.h"
#include "ui/ModuleForm.h"

using namespace kvr;

namespace {

// Checks how a start of the program passes its command line to a copy that already runs, and what
// that copy does with it. In some slots serve() turns the test process into the running copy, and
// later starts reach it as child processes through laterStart() or as a request written straight
// to the socket by handOver(). The other process tests run both sides as children and judge them
// by exit code and logged text. The sides meet at a socket path inside a temporary folder that
// init() makes afresh. Where the test process serves, its waits must run the event loop, or nobody
// answers.
const QString kProject = QStringLiteral(KVR_FIXTURES "/project-known.kvr");
// The surname stored in that project, as the window shows it after opening.
const QString kSurname = QStringLiteral("Иванов");

// One run of the real program; killed when the test leaves, whatever happened.
class Program {
  public:
    Program(const QString& socket, const QStringList& args, const QString& folder = QString()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("KVR_INSTANCE_SOCKET", socket);
        // waitForOutput() finds its texts in what the child prints, so info messages of this
        // category have to be switched on.
        env.insert("QT_LOGGING_RULES", "kvr.instance.info=true");
        process.setProcessEnvironment(env);
        if (!folder.isEmpty()) process.setWorkingDirectory(folder);
        // Qt logs to standard error by default on a terminal-less run, while command results may
        // come on standard output; merged, both land in the one text that output() returns.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(KVR_BINARY, args);
    }
    ~Program() {
        // A failed check leaves the slot early with the child still running. Killing it and
        // waiting for its end here keeps it from outliving the socket folder, which cleanup()
        // removes later.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // Reads the output until `text` shows; false after `ms`.
    bool waitForOutput(const QString& text, int ms = 30000) {
        // Looks at the text first and at the clock and process state after, so a text already read
        // counts even when the child has ended. A child that stops without printing it fails the
        // wait at once.
        const QDeadlineTimer deadline(ms);
        while (!output().contains(text)) {
            if (deadline.hasExpired() || process.state() == QProcess::NotRunning) return false;
            // Blocks without running this test's event loop. That suits slots where another child
            // is the running program; after serve() it would keep the test from answering.
            process.waitForReadyRead(100);
        }
        return true;
    }
    QString output() {
        // readAll() empties the process buffer, so what was read is added to the log. A search
        // therefore covers the whole run, and a text found once is found again by later checks.
        log_ += QString::fromLocal8Bit(process.readAll());
        return log_;
    }
    QProcess process;

  private:
    QString log_;
};

// A later start run to its end while this test's event loop serves it.
int laterStart(const QString& socket, const QStringList& args, const QString& folder = QString()) {
    Program p(socket, args, folder);
    // Results below zero mean that no exit code was obtained: -1 not started within 10 s, -2 still
    // running after 20 s (the destructor then kills it), -3 crashed.
    if (!p.process.waitForStarted(10000)) return -1;
    // qWait() runs the event loop between looks at the child. A blocking waitForFinished() would
    // stall both sides, since the child waits for an answer that this same thread has to give.
    const QDeadlineTimer deadline(20000);
    while (p.process.state() != QProcess::NotRunning && !deadline.hasExpired()) QTest::qWait(20);
    if (p.process.state() != QProcess::NotRunning) return -2;
    return p.process.exitStatus() == QProcess::NormalExit ? p.process.exitCode() : -3;
}

// Hands `commandLine` over as a later start does, serving this test's event loop (the running
// program) until it is taken; false when it is not within 5 s.
bool handOver(const QString& socket, const QString& commandLine) {
    QLocalSocket peer;
    peer.connectToServer(socket);
    // The system completes the connection as soon as the server listens, so this blocking wait
    // works although the server side in this same thread has not run yet.
    if (!peer.waitForConnected(5000)) return false;
    peer.write(test::laterStartRequest(commandLine));
    peer.flush();
    const QDeadlineTimer deadline(5000);
    // One loop moves both ends: it lets the instance read the request and answer, and lets this
    // socket receive the answer.
    while (peer.bytesAvailable() < 1 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The answer to a request that was taken is a single byte. No byte by the deadline gives
    // false.
    return peer.bytesAvailable() == 1;
}

}  // namespace

// Holds what one test row works with. init() fills the folder and paths, serve() adds the instance
// and window when a slot needs them, and cleanup() drops all of it, so no row sees the state of
// another.
class TestInstance : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { kvr::setupApplication(*qApp); }

    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        // A Unix socket path may be only about a hundred bytes long, and the temporary folder
        // already uses part of that; a one-letter name leaves room.
        socket_ = dir_->filePath(QStringLiteral("s"));
        project_ = dir_->filePath(QStringLiteral("работа.kvr"));
        // Tests open this copy, so the fixture itself stays as it is.
        QVERIFY(QFile::copy(kProject, project_));
    }
    // Runs after failed rows too. The window goes before the instance that serves it, and the
    // folder goes last because the socket, its lock and the opened projects lie in it. In slots
    // that never called serve() the first two resets do nothing.
    void cleanup() {
        window_.reset();
        instance_.reset();
        kvr::Forms::destroyAll();
        dir_.reset();
    }

    void absoluteCommandLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("absolute");
        QTest::newRow("relative") << "a.kvr"
                                  << "/w/a.kvr";
        QTest::newRow("in a sub-folder") << "g/a b.kvr"
                                         << "/w/g/a b.kvr";
        QTest::newRow("absolute") << "/x/a.kvr"
                                  << "/x/a.kvr";
        // The folder goes inside the opening quote, so the result is still one quoted name.
        QTest::newRow("quoted relative") << "\"a b.kvr\""
                                         << "\"/w/a b.kvr\"";
        QTest::newRow("quoted absolute") << "\"/x/a.kvr\""
                                         << "\"/x/a.kvr\"";
        // The rules drop the last character whatever it is; it stays the last.
        QTest::newRow("no closing quote") << "\"a.kvr"
                                          << "\"/w/a.kvr";
        // An empty line must stay empty: with the folder added, a start without a file would look
        // like a start with one.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("quotes only") << "\"\""
                                     << "\"\"";
    }
    void absoluteCommandLine() {
        QFETCH(QString, line);
        QFETCH(QString, absolute);
        QCOMPARE(kvr::absoluteCommandLine(line, QStringLiteral("/w")), absolute);
    }

    void forwardedFileOpens_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("relative");
        QTest::newRow("absolute") << "a.kvr" << false;
        QTest::newRow("relative to the later start") << "a.kvr" << true;
        QTest::newRow("blanks and Cyrillic") << "работа Иванова.KVR" << false;
    }
    void forwardedFileOpens() {
        QVERIFY(serve());
        QFETCH(QString, name);
        QFETCH(bool, relative);
        const QString path = dir_->filePath(name);
        QVERIFY(QFile::copy(kProject, path));
        test::MessageLog log;
        // Minimised first, so that the checks at the end can tell that the hand-over brought the
        // window back.
        window_->showMinimized();
        // The relative row passes the bare name and starts the child in the temporary folder. The
        // name has to be resolved against the child's folder, as this process runs in another one.
        QCOMPARE(laterStart(socket_, {relative ? name : path}, relative ? dir_->path() : QString()),
                 0);
        // The child may exit before the file is open, so the surname is polled for rather than
        // compared once.
        QTRY_COMPARE_WITH_TIMEOUT(window_->Text1(0)->text(), kSurname, 10000);
        QCOMPARE(log.texts(), QStringList());
        QVERIFY(!window_->isMinimized());
        QVERIFY(window_->isVisible());
    }

    void laterStartWithoutFileOnlyRaises() {
        QVERIFY(serve());
        test::MessageLog log;
        // A marker: opening or resetting a project would overwrite this text.
        window_->Text1(0)->setText(QStringLiteral("typed"));
        window_->showMinimized();
        QCOMPARE(laterStart(socket_, {}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!window_->isMinimized(), 10000);
        // Gives an unwanted opening that comes late the time to show before the text is compared.
        QTest::qWait(300);
        QCOMPARE(window_->Text1(0)->text(), QStringLiteral("typed"));
        QCOMPARE(log.texts(), QStringList());
    }

    void forwardedNameRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing project") << "gone.kvr" << false;
        // This file is a copy of a good project, so only its name can be the reason for the
        // refusal.
        QTest::newRow("other extension") << "notes.txt" << true;
    }
    void forwardedNameRefused() {
        QVERIFY(serve());
        QFETCH(QString, name);
        QFETCH(bool, exists);
        const QString path = dir_->filePath(name);
        if (exists) QVERIFY(QFile::copy(kProject, path));
        test::MessageLog log;
        // The later start ends with 0 even for a refused name: it has handed the line over, and
        // the refusal is shown by the running program, here in this process.
        QCOMPARE(laterStart(socket_, {path}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(log.texts(), QStringList{QString::fromUtf8(NotKvrNameText)},
                                  10000);
        QCOMPARE(window_->Text1(0)->text(), QString());
        // Refused, never created.
        QCOMPARE(QFileInfo::exists(path), exists);
    }

    // The file waits while a modal form or window is open, and the student is told so at once;
    // the newest file is the one that opens.
    void fileWaitsWhileAModalFormIsOpen_data() {
        QTest::addColumn<bool>("moduleForm");
        QTest::newRow("a module form") << true;
        QTest::newRow("another modal window") << false;
    }
    void fileWaitsWhileAModalFormIsOpen() {
        QFETCH(bool, moduleForm);
        QVERIFY(serve());
        const QString older = dir_->filePath(QStringLiteral("older.kvr"));
        const QString path = dir_->filePath(QStringLiteral("a.kvr"));
        QVERIFY(QFile::copy(kProject, older));
        QVERIFY(QFile::copy(kProject, path));
        test::freshForms();
        std::unique_ptr<QDialog> other;
        QWidget* form = nullptr;
        if (moduleForm) {
            form = kvr::Forms::module(kvr::rosna::RosnaModule);
        } else {
            // The window is the parent, but the local pointer deletes the dialog at the end of the
            // slot, before cleanup() deletes the window, so it is not deleted twice.
            other = std::make_unique<QDialog>(window_.get());
            other->setWindowTitle(QStringLiteral("Окно"));
            form = other.get();
        }
        QVERIFY(form);
        form->setWindowModality(Qt::ApplicationModal);
        // show() with the modality set returns at once, where exec() would hold the slot until the
        // dialog closes.
        form->show();
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == form, 5000);
        test::MessageLog log;
        // The notice names the file without its folder, set between two invisible Unicode
        // direction isolates. For a window other than a module form it also quotes the window
        // title.
        const QString waits = moduleForm ? QStringLiteral(
                                               "Проект «\u2068%1\u2069» будет открыт после "
                                               "закрытия формы.")
                                         : QStringLiteral(
                                               "Проект «\u2068%1\u2069» будет открыт после "
                                               "закрытия окна «Окно».");
        QCOMPARE(laterStart(socket_, {older}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(log.texts(), QStringList{waits.arg("older.kvr")}, 10000);
        QCOMPARE(log.calls()[0].icon, MsgIcon::Information);
        QCOMPARE(laterStart(socket_, {path}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(log.texts().size(), 2, 10000);
        QCOMPARE(log.texts()[1], waits.arg("a.kvr"));
        // Both starts have been announced by now, yet the project field is still empty: neither
        // file has opened under the modal form.
        QCOMPARE(window_->Text1(0)->text(), QString());
        QVERIFY(!window_->isMinimized());
        // Hiding the form ends the modal state, and that alone must set off the opening; no
        // further start comes.
        form->hide();
        QTRY_COMPARE_WITH_TIMEOUT(window_->Text1(0)->text(), kSurname, 10000);
        // Only the newest file opened.
        QCOMPARE(window_->projectPath(), path);
        // If the older file were still queued, it would open in this pause and change the path.
        QTest::qWait(300);
        QCOMPARE(window_->projectPath(), path);
        QCOMPARE(log.texts().size(), 2);
    }

    // Starts that come while a refusal box waits for its answer wait too, and then only the
    // newest is opened: a burst of starts does not end in a box for each.
    void startsDuringABoxCoalesce() {
        QVERIFY(serve());
        const QString newest = dir_->filePath(QStringLiteral("newest.kvr"));
        QVERIFY(QFile::copy(kProject, newest));
        QStringList texts;
        int handed = 0;
        kvr::setMessageHook([&](const MessageCall& call) {
            // The text is added before the size is tested, so the burst runs for the first box
            // only. A further box would just be recorded instead of starting another burst.
            texts << call.text;
            // While the first box is up: 20 starts of missing files, then the newest.
            if (texts.size() == 1)
                for (int i = 0; i <= 20; ++i)
                    handed += handOver(
                        socket_,
                        i == 20 ? newest : dir_->filePath(QStringLiteral("gone-%1.kvr").arg(i)));
            return QMessageBox::Ok;
        });
        // The hook refers to locals of this slot and a failed check returns early, so it is
        // removed on every way out.
        auto unhook = qScopeGuard([] { kvr::setMessageHook(nullptr); });
        QVERIFY(handOver(socket_, dir_->filePath(QStringLiteral("gone.kvr"))));
        QTRY_COMPARE_WITH_TIMEOUT(window_->Text1(0)->text(), kSurname, 10000);
        QCOMPARE(handed, 21);
        QTest::qWait(500);
        // The one box belongs to the first missing file. The 20 that followed were replaced by the
        // newest and raised none.
        QCOMPARE(texts, QStringList{QString::fromUtf8(NotKvrNameText)});
    }

    void malformedRequestsAreDropped_data() {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray huge;
        // Only the four length bytes are sent, announcing 2147483647 bytes; the request must be
        // turned down on the length alone.
        QDataStream(&huge, QIODevice::WriteOnly) << quint32(0x7fffffff);
        QByteArray wrongTag;
        {
            QByteArray body;
            QDataStream(&body, QIODevice::WriteOnly)
                << quint32(0x12345678) << QString("x.kvr") << QByteArray();
            // The length is the true size of the body, 4 + 14 + 4 = 22 bytes, so the tag is the
            // only thing wrong with this request.
            QDataStream(&wrongTag, QIODevice::WriteOnly) << quint32(body.size());
            wrongTag += body;
        }
        QByteArray cut;
        // The frame is complete by its own count: 8 bytes, a tag and a text length. That length
        // promises 40 bytes of text, and none follow.
        QDataStream(&cut, QIODevice::WriteOnly) << quint32(8) << quint32(0x4b565231) << quint32(40);
        QTest::newRow("a length past the limit") << huge;
        QTest::newRow("a wrong tag") << wrongTag;
        QTest::newRow("a text cut short") << cut;
    }
    void malformedRequestsAreDropped() {
        QVERIFY(serve());
        QFETCH(QByteArray, bytes);
        QLocalSocket peer;
        peer.connectToServer(socket_);
        QVERIFY(peer.waitForConnected(5000));
        peer.write(bytes);
        peer.flush();
        QTRY_COMPARE_WITH_TIMEOUT(peer.state(), QLocalSocket::UnconnectedState, 10000);
        // No answer byte came before the connection closed, so the sender cannot mistake the drop
        // for a request that was taken.
        QCOMPARE(peer.bytesAvailable(), 0);
        // The program still takes a sound request.
        const QString path = dir_->filePath(QStringLiteral("a.kvr"));
        QVERIFY(QFile::copy(kProject, path));
        QCOMPARE(laterStart(socket_, {path}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(window_->Text1(0)->text(), kSurname, 10000);
    }

    void silentPeerIsDropped() {
        QVERIFY(serve());
        QLocalSocket peer;
        peer.connectToServer(socket_);
        QVERIFY(peer.waitForConnected(5000));
        // Half of the four-byte length, then silence. The size is given because a plain string
        // write would stop at the first zero byte. No fault can be found in the data, so only a
        // time limit can end this connection.
        peer.write("\0\0", 2);
        peer.flush();
        QTRY_COMPARE_WITH_TIMEOUT(peer.state(), QLocalSocket::UnconnectedState, 15000);
    }

    // The running program's window and every other window show the program's icon.
    void windowIconOfEveryWindow() {
        QVERIFY(serve());
        const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
        for (int s : {16, 22, 24, 32, 48, 64, 128, 256})
            QVERIFY2(sizes.contains(QSize(s, s)), qPrintable(QString::number(s)));
        QDialog form(window_.get());
        // Equal cache keys mean that the windows use the application's icon itself, not another
        // one that looks alike.
        const qint64 key = QApplication::windowIcon().cacheKey();
        QCOMPARE(window_->windowIcon().cacheKey(), key);
        QCOMPARE(form.windowIcon().cacheKey(), key);
        // The 16-pixel picture is the one drawn for that size.
        const QImage small =
            QImage(QStringLiteral(KVR_SOURCE_DIR "/packaging/icons/hicolor/16x16/kvr.png"))
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Both pictures are brought to one pixel format first, since images in different formats
        // do not compare equal.
        QCOMPARE(QApplication::windowIcon()
                     .pixmap(QSize(16, 16))
                     .toImage()
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 small);
        // Wayland finds the icon through the menu entry of this name.
        QVERIFY(QFileInfo::exists(QStringLiteral(KVR_SOURCE_DIR "/packaging/") +
                                  QGuiApplication::desktopFileName() + QStringLiteral(".desktop")));
    }

    // Both programs real: the first runs until killed.
    void laterStartHandsItsFileOver() {
        Program first(socket_, {});
        // The second start must not come earlier: until the first one listens, there is nobody to
        // take the file.
        QVERIFY2(first.waitForOutput("listening on " + socket_), qPrintable(first.output()));
        Program second(socket_, {QStringLiteral("работа.kvr")}, dir_->path());
        QVERIFY(second.process.waitForFinished(20000));
        QCOMPARE(second.process.exitCode(), 0);
        // The second got a bare name and its own working folder, so the full path in the first
        // one's log shows that the name was made absolute before it was opened.
        QVERIFY2(first.waitForOutput("opened " + project_), qPrintable(first.output()));
        QCOMPARE(first.process.state(), QProcess::Running);
    }

    void killedRunIsTakenOver() {
        {
            Program killed(socket_, {});
            QVERIFY2(killed.waitForOutput("listening on " + socket_), qPrintable(killed.output()));
            ::kill(pid_t(killed.process.processId()), SIGKILL);
            // Waits until the process is really gone; a holder still alive would make the next
            // start a later start instead of a takeover.
            QVERIFY(killed.process.waitForFinished(10000));
        }
        // The killed run left its socket and its lock behind.
        QVERIFY(QFileInfo::exists(socket_));
        QVERIFY(QFileInfo::exists(socket_ + ".lock"));
        Program next(socket_, {});
        // Listening on the same path shows that the leftovers did not stop the new run, and the
        // start after it shows that the new run also takes files.
        QVERIFY2(next.waitForOutput("listening on " + socket_), qPrintable(next.output()));
        Program second(socket_, {project_});
        QVERIFY(second.process.waitForFinished(20000));
        QCOMPARE(second.process.exitCode(), 0);
        QVERIFY2(next.waitForOutput("opened " + project_), qPrintable(next.output()));
    }

    void headlessCommandsAreNotForwarded() {
        Program first(socket_, {});
        QVERIFY2(first.waitForOutput("listening on " + socket_), qPrintable(first.output()));
        Program version(socket_, {QStringLiteral("--version")});
        QVERIFY(version.process.waitForFinished(20000));
        QCOMPARE(version.process.exitCode(), 0);
        QVERIFY(version.output().contains(QStringLiteral("KVR ") +
                                          QString::fromUtf8(kvr::VersionText)));
        Program calc(socket_, {QStringLiteral("calc"), project_, QStringLiteral("--module"),
                               QStringLiteral("rosna")});
        QVERIFY(calc.process.waitForFinished(60000));
        QCOMPARE(calc.process.exitCode(), 0);
        QVERIFY(calc.output().contains("\"rosna\""));
        // Time for a forwarded start to be logged by the first program, so that the missing text
        // means something.
        QTest::qWait(300);
        QVERIFY2(!first.output().contains("another start"), qPrintable(first.output()));
    }

    // A mistyped command is refused on the terminal and never reaches the running program.
    void mistypedCommandIsNotForwarded() {
        Program first(socket_, {});
        QVERIFY2(first.waitForOutput("listening on " + socket_), qPrintable(first.output()));
        Program typo(socket_, {QStringLiteral("chek"), QStringLiteral("group")}, dir_->path());
        QVERIFY(typo.process.waitForFinished(20000));
        QCOMPARE(typo.process.exitCode(), 2);
        // Output channels are merged, so this also demands that nothing, not even a log line, is
        // printed before the message.
        QVERIFY2(typo.output().startsWith("kvr: неизвестная команда «chek»\n"),
                 qPrintable(typo.output()));
        QTest::qWait(300);
        QVERIFY2(!first.output().contains("another start"), qPrintable(first.output()));
    }

    // A live holder of the lock that never answers: the later start gives up in bounded time.
    void laterStartEndsWhenNobodyAnswers() {
        // The test holds the lock but opens no socket, so the child can neither become the running
        // program nor reach one.
        QLockFile lock(socket_ + ".lock");
        QVERIFY(lock.tryLock(0));
        QElapsedTimer clock;
        clock.start();
        Program second(socket_, {project_});
        QVERIFY(second.process.waitForFinished(30000));
        QCOMPARE(second.process.exitCode(), 0);
        QVERIFY(clock.elapsed() < 30000);
    }

  private:
    // This test is the running program: its window takes the later starts.
    bool serve() {
        // The lock and the socket are both needed before a window is made; without either, serve()
        // returns false and the slot fails at its first check.
        instance_ = std::make_unique<SingleInstance>(socket_);
        if (!instance_->acquire() || !instance_->listening()) return false;
        window_ = std::make_unique<frmMaine>();
        // Replaced by a function that does nothing, so that a quit asked for by the window does
        // not end the test process.
        window_->quitProgram = [] {};
        installFileCommands(*window_);
        serveLaterStarts(*instance_, *window_);
        window_->show();
        return true;
    }

    std::unique_ptr<QTemporaryDir> dir_;
    QString socket_, project_;
    std::unique_ptr<SingleInstance> instance_;
    // Declared after the instance, so it is also destroyed before it should cleanup() not have
    // run, the same order as there.
    std::unique_ptr<frmMaine> window_;
};

// Creates the application object that initTestCase() sets up, then runs the slots. The moc include
// below is needed because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestInstance)
#include "test_instance.moc"
