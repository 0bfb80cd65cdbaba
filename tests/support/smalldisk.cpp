#include "support/smalldisk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

QString reason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

const char* const kFiller = ".filler";

}  // namespace

// Once per test program: a mount namespace of its own, whose mounts reach nobody else.
QString privateMounts() {
    static const QString why = []() -> QString {
        if (::unshare(CLONE_NEWNS) != 0) return QStringLiteral("unshare(CLONE_NEWNS): ") + reason(errno);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("making the mounts private: ") + reason(errno);
        return {};
    }();
    return why;
}

QString systemReason(int err) { return reason(err); }

SmallDisk::SmallDisk(const QString& folder, qint64 bytes) : folder_(folder) {
    QDir().mkpath(folder);
    why_ = privateMounts();
    if (!why_.isEmpty()) return;
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
        why_ = QStringLiteral("mount -t tmpfs on %1: %2").arg(folder, reason(errno));
        return;
    }
    mounted_ = true;
}

SmallDisk::~SmallDisk() {
    if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

QString SmallDisk::filePath(const QString& name) const { return QDir(folder_).filePath(name); }

QString SmallDisk::put(const QString& name, const QByteArray& bytes) const {
    const QString path = filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(bytes);
        f.close();
    }
    return path;
}

void SmallDisk::fill() const {
    const int fd = ::open(QFile::encodeName(filePath(kFiller)).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    static const QByteArray block(4096, 'x');
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {}
    while (::write(fd, block.constData(), 1) > 0) {}
    ::close(fd);
}

void SmallDisk::empty() const { QFile::remove(filePath(kFiller)); }

bool SmallDisk::setReadOnly(bool readOnly) const {
    const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
    return ::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs", flags, nullptr) == 0;
}
