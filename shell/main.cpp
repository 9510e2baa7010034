// kvr: the desktop program, or with a sub-command the headless tool.
#include <QApplication>
#include <QDir>
#include <QStringList>
#include <QTimer>
#include <cstdio>

#include "cli/Cli.h"
#include "report/PrintQueue.h"
#include "shell/AppSetup.h"
#include "shell/FileCommands.h"
#include "shell/Forms.h"
#include "shell/SingleInstance.h"
#include "shell/frmMaine.h"

namespace {

bool hasDisplay() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && kvr::isCliCommand(argv[1])) {
        // `report --printer` prints through the viewer's own printing.
        kvr::setQueuePrinter(kvr::printReportOnQueue);
        return kvr::runCli(argc, argv);
    }

    if (!hasDisplay()) {
        std::fputs("kvr: нет графического дисплея, главное окно открыть нельзя.\n"
                   "Без дисплея работают команды kvr calc, report, dump, build и check\n"
                   "(см. kvr --help).\n",
                   stderr);
        return 2;
    }

    // The launcher's token for raising a window (Wayland); a later start hands it on.
    const QByteArray activationToken = qgetenv("XDG_ACTIVATION_TOKEN");
    QApplication app(argc, argv);
    // `kvr work.kvr`: the words after the program's name are its command line.
    const QString commandLine = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
    SingleInstance instance;
    if (!instance.acquire()) {
        // The running program opens the file; a beep says that no running one took it.
        if (!instance.forward(kvr::absoluteCommandLine(commandLine, QDir::currentPath()),
                              activationToken))
            QApplication::beep();
        return 0;
    }
    kvr::setupApplication(app);
    registerModules();

    frmMaine window;
    kvr::installFileCommands(window);
    kvr::serveLaterStarts(instance, window);
    window.show();
    if (!commandLine.isEmpty())
        QTimer::singleShot(0, &window, [&window, commandLine] {
            kvr::openProjectFromCommandLine(window, commandLine);
        });
    return app.exec();
}
