#pragma once
// A file written whole or not at all. The bytes go to a temporary file created
// exclusively beside the target (never through a planted link); commit() checks every
// write, the flush, fsync and close, and only then renames the temporary file over the
// target and syncs the folder. On any failure, or when the writer is dropped without a
// commit, the temporary file is removed and the target is left exactly as it was.
// The temporary file is ".<target's name>.<tag>-<random>", the tag naming this copy of
// the program (platform/scratch.h); opening a writer first removes from the folder the
// temporaries that killed copies left there.
//
// (QSaveFile is not used: in Qt 6.4 its commit() reports success when the last flush
// fails on a full disk, and renames the short file over the target.)
#include <QByteArray>
#include <QDir>
#include <QString>

namespace safefile {

// The permission bits of the database file (app::databaseFile()), or 0600 when it
// cannot be read: every file made from the hotel's data gets no wider permissions.
unsigned dataMode();
// The permission bits of an existing file, or fallback when there is none.
unsigned modeOf(const QString& path, unsigned fallback);

class Writer {
public:
    // mode: the permission bits of the new file (the umask narrows them further).
    Writer(const QString& target, unsigned mode);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Creates the temporary file. False (errorString set) when it cannot, for example
    // when the folder is read-only or the target is a read-only file.
    bool open();
    // Buffered; false once any write has failed.
    bool write(const QByteArray& bytes);
    bool write(const char* data, qsizetype size);
    // Flushes, syncs and closes the temporary file and renames it over the target.
    // True only when the whole file is on disk under the target's name.
    bool commit();
    // Removes the temporary file; the target stays as it was.
    void discard();

    bool failed() const { return !error_.isEmpty(); }
    // "<target>: <reason>" of the first failure.
    QString errorString() const {
        return error_.isEmpty() ? QString() : QDir::toNativeSeparators(target_) + QStringLiteral(": ") + error_;
    }
    // The reason alone ("No space left on device").
    QString reason() const { return error_; }
    QString target() const { return target_; }
    // The temporary file, for a writer outside this class (a PDF engine) that writes
    // by name between open() and commit().
    QString temporaryPath() const { return temp_; }
    // Fails the writer with a reason of the caller's (what another writer reported).
    void fail(const QString& reason);

private:
    bool flushBuffer();
    void failErrno(int err);

    QString target_;
    unsigned mode_;
    QString temp_;
    int fd_ = -1;
    QByteArray buffer_;
    QString error_;
    bool committed_ = false;
};

// Writes bytes to path whole or not at all; false with *error ("<path>: <reason>").
bool writeWhole(const QString& path, const QByteArray& bytes, unsigned mode, QString* error);

namespace testing {
// The calls that put a written file on disk. Tests replace one to make it fail as a
// disk or a share can (an fsync or close that reports a lost write, a refused rename).
struct DiskCalls {
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
};
DiskCalls& diskCalls();
// Puts the system's own calls back.
void resetDiskCalls();
}  // namespace testing

}  // namespace safefile
