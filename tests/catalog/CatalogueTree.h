#pragma once
// A temporary tree of catalogue folders, pointed at by XDG_DATA_DIRS and XDG_DATA_HOME while
// it lives, and the catalogue files the tests write into it with the values they declare.
#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include "Files.h"

namespace test {

class CatalogueTree {
  public:
    CatalogueTree() {
        if (!root_.isValid()) qFatal("no temporary folder");
        oldDirs_ = qgetenv("XDG_DATA_DIRS");
        oldHome_ = qgetenv("XDG_DATA_HOME");
        hadDirs_ = qEnvironmentVariableIsSet("XDG_DATA_DIRS");
        hadHome_ = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        // Two system folders, the first one the more important, as XDG_DATA_DIRS lists them.
        qputenv("XDG_DATA_DIRS",
                QFile::encodeName(root_.filePath(QStringLiteral("site")) + QLatin1Char(':') +
                                  root_.filePath(QStringLiteral("system"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root_.filePath(QStringLiteral("home"))));
    }
    ~CatalogueTree() {
        if (hadDirs_)
            qputenv("XDG_DATA_DIRS", oldDirs_);
        else
            qunsetenv("XDG_DATA_DIRS");
        if (hadHome_)
            qputenv("XDG_DATA_HOME", oldHome_);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    CatalogueTree(const CatalogueTree&) = delete;
    CatalogueTree& operator=(const CatalogueTree&) = delete;

    // The catalogue folder of "site" (most important system folder), "system" or "home".
    QString folder(const char* which) const {
        return root_.filePath(QString::fromLatin1(which) + QStringLiteral("/kvr/catalogues"));
    }
    QString write(const char* which, const QString& name, const QByteArray& bytes) const {
        const QString path = folder(which) + QLatin1Char('/') + name;
        writeFile(path, bytes);
        return path;
    }
    QString path() const { return root_.path(); }

  private:
    QTemporaryDir root_;
    QByteArray oldDirs_, oldHome_;
    bool hadDirs_ = false, hadHome_ = false;
};

// LibreOffice Calc run headless with a profile of its own, every wait bounded; false when it
// did not produce `expected`.
inline bool runCalc(const QString& work, const QStringList& args, const QString& expected,
                    QByteArray* log) {
    QProcess lo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("HOME"), work);
    // A Russian spreadsheet: numbers with the decimal comma.
    env.insert(QStringLiteral("LANG"), QStringLiteral("ru_RU.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
    lo.setProcessEnvironment(env);
    lo.setWorkingDirectory(work);
    lo.setProcessChannelMode(QProcess::MergedChannels);
    QStringList all{
        QStringLiteral("--headless"), QStringLiteral("--norestore"),
        QStringLiteral("-env:UserInstallation=file://") + work + QStringLiteral("/profile")};
    all << args;
    lo.start(QStandardPaths::findExecutable(QStringLiteral("soffice")), all);
    if (!lo.waitForFinished(180000)) {
        lo.kill();
        lo.waitForFinished(5000);
        *log = "LibreOffice did not finish in time";
        return false;
    }
    *log = lo.readAll();
    return QFile::exists(expected);
}

}  // namespace test
