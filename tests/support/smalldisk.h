#pragma once
// A real, tiny file system for tests of full disks and read-only folders: a tmpfs of a
// few kilobytes mounted on a folder of the test's. The mount is made in a mount
// namespace of the test program's own (unshared once, by the main thread, which is the
// thread that writes the files), so nothing outside the test sees it. It needs root:
// without it the test skips with the reason (REQUIRE_SMALL_DISK).
#include <QByteArray>
#include <QString>

#include <cerrno>

class SmallDisk {
public:
    // Mounts a tmpfs of `bytes` on `folder` (created when missing).
    explicit SmallDisk(const QString& folder, qint64 bytes = 64 * 1024);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    QString why() const { return why_; }
    QString path() const { return folder_; }
    QString filePath(const QString& name) const;

    // A file of these bytes on the disk (while there is room).
    QString put(const QString& name, const QByteArray& bytes) const;
    // Fills the disk to the brim: every later write of data fails with ENOSPC.
    void fill() const;
    // Gives the space back.
    void empty() const;
    // The whole file system read-only (or writable again).
    bool setReadOnly(bool readOnly) const;

private:
    QString folder_;
    bool mounted_ = false;
    QString why_;
};

// Makes the test program's mounts its own (once; later calls give the first answer):
// empty when done, else why not.
QString privateMounts();

// The system's text for an error number, as the program shows it (in the locale's
// language: "No space left on device" under en_GB).
QString systemReason(int err);

#define REQUIRE_SMALL_DISK(disk)                                                                \
    do {                                                                                        \
        if (!(disk).mounted()) GTEST_SKIP() << "no small disk: " << (disk).why().toStdString(); \
    } while (0)
