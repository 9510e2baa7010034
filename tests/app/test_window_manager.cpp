// The modal windows under a real window manager (Xvfb and openbox, started here with every wait
// bounded): they offer no minimise, one minimised all the same comes straight back, and a later
// start brings the modal window in front back to the front with the focus. Run with
// KVR_NO_WINDOW_MANAGER set (or without Xvfb and openbox), the same test checks what it can
// headless and skips the rest with its reason.
#include <xcb/xcb.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "ModuleLayout.h"
#include "app/AppSetup.h"
#include "app/FileCommands.h"
#include "app/SingleInstance.h"
#include "app/frmMaine.h"
#include "ui/Forms.h"
#include "ui/ModuleForm.h"
#include "ui/frmRes.h"

using namespace kvr;

using kvr::Module;

namespace {

// Why the window manager's checks do not run; empty when they do.
QString& noScreen() {
    static QString reason;
    return reason;
}

// The X server and the window manager of the run.
struct Screen {
    QProcess server, manager;
    ~Screen() {
        for (QProcess* p : {&manager, &server})
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000)) p->kill();
                p->waitForFinished(5000);
            }
    }
};

xcb_atom_t atomOn(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

xcb_window_t rootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The 32-bit values of a property (atoms, windows, cardinals, WM_STATE).
QList<quint32> propertyOn(xcb_connection_t* c, xcb_window_t w, const char* name) {
    QList<quint32> values;
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, atomOn(c, name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    if (r && r->format == 32) {
        const auto* v = static_cast<const quint32*>(xcb_get_property_value(r));
        for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i) values << v[i];
    }
    free(r);
    return values;
}

// Starts Xvfb and openbox; the reason when it cannot.
QString startScreen(Screen& screen) {
    if (qEnvironmentVariableIsSet("KVR_NO_WINDOW_MANAGER")) return "the headless run";
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString openbox = QStandardPaths::findExecutable("openbox");
    if (xvfb.isEmpty()) return "Xvfb is not installed";
    if (openbox.isEmpty()) return "openbox is not installed";
    // The server writes its display number when it is ready.
    screen.server.start(xvfb,
                        {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    QByteArray number;
    const QDeadlineTimer ready(20000);
    while (!number.contains('\n') && !ready.hasExpired() &&
           screen.server.state() != QProcess::NotRunning) {
        screen.server.waitForReadyRead(100);
        number += screen.server.readAllStandardOutput();
    }
    if (!number.contains('\n')) return "Xvfb did not start";
    const QByteArray display = ":" + number.trimmed();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromLatin1(display));
    screen.manager.setProcessEnvironment(env);
    screen.manager.start(openbox, {"--sm-disable"});
    xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return "cannot reach Xvfb";
    }
    // The manager is up when it names its check window on the root.
    const QDeadlineTimer managed(20000);
    bool up = false;
    while (!(up = !propertyOn(c, rootOf(c), "_NET_SUPPORTING_WM_CHECK").isEmpty()) &&
           !managed.hasExpired() && screen.manager.state() != QProcess::NotRunning)
        QThread::msleep(100);
    xcb_disconnect(c);
    if (!up) return "openbox did not start";
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    return QString();
}

xcb_connection_t* x() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}
QList<quint32> xProperty(xcb_window_t w, const char* name) {
    return propertyOn(x(), w, name);
}
xcb_window_t root() {
    return rootOf(x());
}
xcb_window_t idOf(QWidget* w) {
    return xcb_window_t(w->winId());
}

bool shownNormally(QWidget* w) {
    const QList<quint32> state = xProperty(idOf(w), "WM_STATE");
    return !state.isEmpty() && state[0] == 1;
}
xcb_window_t activeWindow() {
    const QList<quint32> a = xProperty(root(), "_NET_ACTIVE_WINDOW");
    return a.isEmpty() ? 0 : a[0];
}
// The active window once it has stayed the same for half a second and is one `wanted` takes (a
// starting program's focus may pass through none or another window first); 0 if it never does.
template <typename Wanted>
xcb_window_t settledActiveWindow(Wanted wanted, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    xcb_window_t last = activeWindow();
    QElapsedTimer since;
    since.start();
    while (!deadline.hasExpired()) {
        QTest::qWait(50);
        const xcb_window_t now = activeWindow();
        if (now != last) {
            last = now;
            since.restart();
        } else if (wanted(now) && since.elapsed() >= 500) {
            return now;
        }
    }
    return 0;
}

bool settlesOn(xcb_window_t w, int timeoutMs) {
    return settledActiveWindow([w](xcb_window_t a) { return a == w; }, timeoutMs) == w;
}

// Whether `upper` stands above `lower` in the manager's stacking order.
bool above(xcb_window_t upper, xcb_window_t lower) {
    const QList<quint32> order = xProperty(root(), "_NET_CLIENT_LIST_STACKING");
    return order.contains(upper) && order.contains(lower) &&
           order.indexOf(upper) > order.indexOf(lower);
}

// What the manager's minimise button does: asks it to iconify the window.
void minimiseByTheManager(QWidget* w) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = idOf(w);
    e.type = atomOn(x(), "WM_CHANGE_STATE");
    e.data.data32[0] = 3;  // IconicState
    xcb_send_event(x(), 0, root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(x());
}

// Notes whether its window was ever minimised, however briefly.
class MinimisedWatch : public QObject {
  public:
    bool seen = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange &&
            (static_cast<QWidget*>(watched)->windowState() & Qt::WindowMinimized))
            seen = true;
        return false;
    }
};

// The modal window of a row: a module form or the viewer.
QWidget* modalWindow(const QString& which) {
    if (which == "viewer") return &frmRes::instance();
    const Module m = which == "Rosna"   ? kvr::rosna::RosnaModule
                     : which == "Volna" ? kvr::volna::VolnaModule
                                        : kvr::komnar::KomnarModule;
    return kvr::Forms::module(m);
}

// Shows `w` as the program shows its forms: application-modal.
void showModal(QWidget* w) {
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
}

// A later start run to its end while this test's event loop serves it.
int laterStart(const QString& socket) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KVR_INSTANCE_SOCKET", socket);
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    p.setProcessEnvironment(env);
    p.start(KVR_BINARY, {});
    if (!p.waitForStarted(10000)) return -1;
    const QDeadlineTimer deadline(20000);
    while (p.state() != QProcess::NotRunning && !deadline.hasExpired()) QTest::qWait(20);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
        return -2;
    }
    return p.exitCode();
}

}  // namespace

class TestWindowManager : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        kvr::setupApplication(*qApp);
        registerModules();
    }
    void cleanup() {
        if (other_ && other_->state() != QProcess::NotRunning) {
            other_->kill();
            other_->waitForFinished(5000);
        }
        other_.reset();
        window_.reset();
        instance_.reset();
        dir_.reset();
        kvr::Forms::destroyAll();
        frmRes::destroyInstance();
    }

    void modalWindows_data() {
        QTest::addColumn<QString>("which");
        for (const char* w : {"Rosna", "Volna", "Komnar", "viewer"}) QTest::newRow(w) << w;
    }

    // No minimise button by the window's own flags, so that every manager that reads them
    // (the Motif hints Qt writes) offers none.
    void modalWindowsOfferNoMinimise_data() { modalWindows_data(); }
    void modalWindowsOfferNoMinimise() {
        QFETCH(QString, which);
        QWidget* w = modalWindow(which);
        QVERIFY(w);
        QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
        // Without it Qt adds the buttons of its own choice.
        QVERIFY(w->windowFlags() & Qt::CustomizeWindowHint);
        if (!noScreen().isEmpty()) return;
        showModal(w);
        QTRY_VERIFY_WITH_TIMEOUT(shownNormally(w), 10000);
        const QList<quint32> hints = xProperty(idOf(w), "_MOTIF_WM_HINTS");
        QVERIFY(hints.size() >= 2);
        // Functions given, and neither all of them nor minimising among them.
        QVERIFY(hints[0] & 1);
        QVERIFY(!(hints[1] & (1 | 8)));
    }

    // A manager that minimises a modal window all the same (openbox draws the button whatever a
    // window asks) gets it back at once, with the window below it.
    void minimisedModalComesBack_data() { modalWindows_data(); }
    void minimisedModalComesBack() {
        QFETCH(QString, which);
        window_ = std::make_unique<frmMaine>();
        window_->quitProgram = [] {};
        window_->show();
        QWidget* w = modalWindow(which);
        showModal(w);
        if (!noScreen().isEmpty()) {
            w->setWindowState(w->windowState() | Qt::WindowMinimized);
            QTRY_VERIFY_WITH_TIMEOUT(!(w->windowState() & Qt::WindowMinimized), 5000);
            QVERIFY(w->isVisible());
            QSKIP(qPrintable("under a window manager: " + noScreen()));
        }
        QVERIFY(settlesOn(idOf(w), 10000));
        MinimisedWatch watch;
        w->installEventFilter(&watch);
        // The manager minimises it (and the window below, openbox's way); it may pass over a
        // request that comes while it still settles the window, so ask until it does ...
        const QDeadlineTimer asked(10000);
        while (!watch.seen && !asked.hasExpired()) {
            minimiseByTheManager(w);
            QTest::qWait(250);
        }
        QVERIFY(watch.seen);
        // ... and it is back, in front, with the focus.
        QTRY_VERIFY_WITH_TIMEOUT(shownNormally(w), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(shownNormally(window_.get()), 10000);
        QVERIFY(settlesOn(idOf(w), 10000));
        QVERIFY(!(w->windowState() & Qt::WindowMinimized));
    }

    // Another program is in front; a later start brings back the program's modal window in
    // front (a form, or the viewer over it) with the focus, not only the main window below.
    void laterStartRaisesTheModalInFront_data() {
        QTest::addColumn<bool>("viewer");
        QTest::addColumn<bool>("minimised");
        QTest::newRow("a form") << false << false;
        QTest::newRow("the viewer over a form") << true << false;
        QTest::newRow("the form minimised") << false << true;
        QTest::newRow("the viewer minimised") << true << true;
    }
    void laterStartRaisesTheModalInFront() {
        if (!noScreen().isEmpty()) QSKIP(qPrintable(noScreen()));
        QFETCH(bool, viewer);
        QFETCH(bool, minimised);
        dir_ = std::make_unique<QTemporaryDir>();
        QTemporaryDir& dir = *dir_;
        const QString socket = dir.filePath("s");
        instance_ = std::make_unique<SingleInstance>(socket);
        QVERIFY(instance_->acquire() && instance_->listening());
        window_ = std::make_unique<frmMaine>();
        window_->quitProgram = [] {};
        kvr::installFileCommands(*window_);
        kvr::serveLaterStarts(*instance_, *window_);
        window_->show();
        QTRY_VERIFY_WITH_TIMEOUT(shownNormally(window_.get()), 10000);
        QWidget* form = modalWindow("Rosna");
        showModal(form);
        QWidget* front = form;
        if (viewer) {
            QTRY_VERIFY_WITH_TIMEOUT(shownNormally(form), 10000);
            front = &frmRes::instance();
            showModal(front);
        }
        QVERIFY(settlesOn(idOf(front), 10000));

        // Another program takes the focus: a second run of the program with a socket of its own.
        other_ = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KVR_INSTANCE_SOCKET", dir.filePath("other"));
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        other_->setProcessEnvironment(env);
        other_->start(KVR_BINARY, {});
        QVERIFY(other_->waitForStarted(10000));
        const QList<xcb_window_t> ours{idOf(window_.get()), idOf(form), idOf(front)};
        const xcb_window_t theirs =
            settledActiveWindow([&](xcb_window_t a) { return a != 0 && !ours.contains(a); }, 30000);
        QVERIFY(theirs != 0);
        if (minimised) {
            minimiseByTheManager(front);
            QTest::qWait(1000);
        }

        QCOMPARE(laterStart(socket), 0);
        QVERIFY(settlesOn(idOf(front), 10000));
        QVERIFY(shownNormally(front));
        QVERIFY(shownNormally(form));
        QVERIFY(shownNormally(window_.get()));
        QTRY_VERIFY_WITH_TIMEOUT(above(idOf(front), theirs), 10000);
        QVERIFY(above(idOf(front), idOf(window_.get())));
    }

  private:
    std::unique_ptr<SingleInstance> instance_;
    std::unique_ptr<frmMaine> window_;
    std::unique_ptr<QProcess> other_;
    std::unique_ptr<QTemporaryDir> dir_;
};

int main(int argc, char** argv) {
    Screen screen;
    noScreen() = startScreen(screen);
    if (!noScreen().isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int status = 0;
    {
        TestWindowManager test;
        status = QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "test_window_manager.moc"
