#pragma once
// One running program per user: a lock file whose owner's death frees it.
#include <QLockFile>
#include <memory>

class SingleInstance {
public:
    // Default: the user's lock in the temporary folder.
    explicit SingleInstance(const QString& lockPath = QString());
    // False when another live instance holds the lock.
    bool acquire();

    static QString defaultLockPath();

private:
    std::unique_ptr<QLockFile> lock_;
};
