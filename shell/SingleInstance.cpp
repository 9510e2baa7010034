#include "shell/SingleInstance.h"

#include <QDir>

SingleInstance::SingleInstance(const QString& lockPath)
    : lock_(std::make_unique<QLockFile>(lockPath.isEmpty() ? defaultLockPath() : lockPath)) {
    // A lock whose process has died is taken over at once (QLockFile checks the owner's PID);
    // a live owner is never timed out.
    lock_->setStaleLockTime(0);
}

bool SingleInstance::acquire() { return lock_->tryLock(0); }

QString SingleInstance::defaultLockPath() {
    const QString user = qEnvironmentVariable("USER", QStringLiteral("user"));
    return QDir::temp().filePath(QStringLiteral("kvr-%1.lock").arg(user));
}
