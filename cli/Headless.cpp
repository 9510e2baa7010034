#include "cli/Headless.h"

namespace kvr {

std::optional<QLocale> namedLocale(const QString& name) {
    const QLocale locale(name);
    // Qt answers an unknown name with the C locale.
    if (locale == QLocale::c() && name != QLatin1String("C") && name != QLatin1String("POSIX"))
        return std::nullopt;
    return locale;
}

std::unique_ptr<QGuiApplication> startDrawing(int& argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) errorLine(text);
    });
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace kvr
