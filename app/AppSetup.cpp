#include "app/AppSetup.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTranslator>

#include "base/AppInfo.h"

namespace kvr {

void setupApplication(QApplication& app) {
    app.setApplicationName(QStringLiteral("kvr"));
    app.setApplicationDisplayName(QString());
    app.setApplicationVersion(QString::fromUtf8(VersionText));
    // The name of the installed menu entry: Wayland takes the window's icon and name from it.
    app.setDesktopFileName(QStringLiteral("ru.kvr.KVR"));
    // Every window without an icon of its own shows the program's.
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/kvr.png").arg(size), QSize(size, size));
    app.setWindowIcon(icon);
    static QTranslator qtRussian;
    if (qtRussian.isEmpty() && qtRussian.load(QStringLiteral("qtbase_ru"),
                                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtRussian);
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
    QFont font(QStringLiteral("Liberation Sans"), 8);
    font.setStyleHint(QFont::SansSerif);
    app.setFont(font);
}

}  // namespace kvr
