// kvr-desktop: the desktop program, or with a sub-command the headless tool with every command;
// `kvr` (CoreMain.cpp) hands it what needs more than QtCore.
#include <QApplication>
#include <QDir>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/AppSetup.h"
#include "app/FileCommands.h"
#include "app/SingleInstance.h"
#include "app/frmMaine.h"
#include "cli/Cli.h"
#include "cli/DrawingCommands.h"
#include "ui/Forms.h"
#include "ui/PrintQueue.h"

namespace {

bool hasDisplay() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

[[noreturn]] void noDisplay() {
    std::fputs(
        "kvr: нет графического дисплея, главное окно открыть нельзя; без дисплея работают "
        "команды kvr calc, report, dump, build, check и catalogue (см. kvr --help).\n",
        stderr);
    std::fflush(stderr);
    std::_Exit(2);
}

// While the application connects to the display, Qt's messages are held back: a display that
// cannot be reached ends in Qt's fatal message (and a core dump), which becomes the notice of
// no display at all; once connected, what was held goes out as usual.
struct HeldMessage {
    QtMsgType type;
    QByteArray category, file, function;
    int line;
    QString text;
};
QList<HeldMessage>& held() {
    static QList<HeldMessage> messages;
    return messages;
}
QtMessageHandler& usualHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

void holdWhileConnecting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) noDisplay();
    held().push_back({type, context.category, context.file, context.function, context.line, text});
}

void connectionMade() {
    qInstallMessageHandler(usualHandler());
    for (const HeldMessage& m : std::exchange(held(), {})) {
        const QMessageLogContext context(m.file.constData(), m.line, m.function.constData(),
                                         m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (kvr::isCliCommand(argv[1]) || kvr::isMistypedCommand(argc, argv))) {
        kvr::installDrawingCommands();
        // `report --printer` prints through the viewer's own printing.
        kvr::setQueuePrinter(kvr::printReportOnQueue);
        return kvr::runCli(argc, argv);
    }

    if (!hasDisplay()) noDisplay();

    // The launcher's token for raising a window (Wayland); a later start hands it on.
    const QByteArray activationToken = qgetenv("XDG_ACTIVATION_TOKEN");
    usualHandler() = qInstallMessageHandler(holdWhileConnecting);
    QApplication app(argc, argv);
    connectionMade();
    // `kvr work.kvr`: the words after the program's name are its command line.
    const QString commandLine = kvr::windowCommandLine(argc, argv);
    kvr::SingleInstance instance;
    if (!instance.acquire()) {
        // The running program opens the file; a beep says that no running one took it.
        if (!instance.forward(kvr::absoluteCommandLine(commandLine, QDir::currentPath()),
                              activationToken))
            QApplication::beep();
        return 0;
    }
    kvr::setupApplication(app);
    kvr::registerModules();

    kvr::frmMaine window;
    kvr::installFileCommands(window);
    kvr::serveLaterStarts(instance, window);
    window.show();
    if (!commandLine.isEmpty())
        QTimer::singleShot(0, &window, [&window, commandLine] {
            kvr::openProjectFromCommandLine(window, commandLine);
        });
    return app.exec();
}
