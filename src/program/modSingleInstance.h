#pragma once
#include <QString>

#include <memory>

class QLockFile;

// Refuses a second running copy of the program for the same user on the same machine.
class SingleInstanceGuard {
public:
    // lockPath: the lock file; empty gives the user's runtime folder.
    explicit SingleInstanceGuard(const QString& lockPath = {});
    ~SingleInstanceGuard();
    // True when this is the only copy (the guard then holds the lock until destroyed).
    bool acquire();
    static QString defaultLockPath();

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};
