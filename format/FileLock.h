#pragma once
// An exclusive lock over a folder's files while one program reads and replaces one of them, so
// that two programs adding to the same file never lose each other's part. The platform's calls
// stay in FileLock.cpp.
#include <QString>

namespace kvr {

class FolderLock {
  public:
    // Waits at most `waitMs` for the lock of `folder`; isLocked() says whether it was taken.
    FolderLock(const QString& folder, int waitMs);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool isLocked() const { return locked_; }
    // Why it was not taken.
    const QString& error() const { return error_; }

  private:
    int fd_ = -1;
    bool locked_ = false;
    QString error_;
};

}  // namespace kvr
