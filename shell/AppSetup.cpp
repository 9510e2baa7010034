/*
 * Names the application and gives it its version, Russian texts for Qt's own dialogs, a style and
 * a font.
 */
#include "shell/AppSetup.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTranslator>

#include "shell/AppInfo.h"

namespace kvr {

void setupApplication(QApplication& app) {
    app.setApplicationName(QStringLiteral("kvr"));
    app.setApplicationDisplayName(QString());
    app.setApplicationVersion(QString::fromUtf8(VersionText));
    // Static because the application keeps only a pointer to it; a translator already filled by an
    // earlier call is not loaded and installed again.
    static QTranslator qtRussian;
    if (qtRussian.isEmpty() &&
        qtRussian.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtRussian);
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
    QFont font(QStringLiteral("Liberation Sans"), 8);
    font.setStyleHint(QFont::SansSerif);
    app.setFont(font);
}

}  // namespace kvr
