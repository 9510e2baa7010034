// kvr: the desktop program, or with a sub-command the headless tool.
#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <cstdio>

#include "cli/Cli.h"
#include "shell/AppSetup.h"
#include "shell/FileCommands.h"
#include "shell/Forms.h"
#include "shell/SingleInstance.h"
#include "shell/frmMaine.h"

namespace {

// Asks whether a display is named, not whether it answers. QT_QPA_PLATFORM counts because a
// platform such as offscreen needs no display server.
bool hasDisplay() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && kvr::isCliCommand(argv[1])) return kvr::runCli(argc, argv);

    // This has to come before QApplication, whose constructor ends the process when no platform
    // can be started.
    if (!hasDisplay()) {
        std::fputs("kvr: нет графического дисплея, главное окно открыть нельзя.\n"
                   "Без дисплея работают команды kvr calc, report, dump и build (см. kvr --help).\n",
                   stderr);
        return 2;
    }

    QApplication app(argc, argv);
    SingleInstance instance;
    if (!instance.acquire()) {
        QApplication::beep();
        return 0;
    }
    kvr::setupApplication(app);
    registerModules();

    frmMaine window;
    kvr::installFileCommands(window);
    window.show();
    // `kvr work.kvr`: the words after the program's name are its command line.
    const QString commandLine = kvr::windowCommandLine(argc, argv);
    if (!commandLine.isEmpty())
        QTimer::singleShot(0, &window, [&window, commandLine] {
            kvr::openProjectFromCommandLine(window, commandLine);
        });
    return app.exec();
}
