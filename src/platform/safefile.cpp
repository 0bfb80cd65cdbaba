#include "platform/safefile.h"

#include "platform/appstate.h"
#include "platform/scratch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace safefile {

namespace {
constexpr qsizetype kBufferSize = 64 * 1024;

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

QString reasonOf(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

constexpr testing::DiskCalls kSystemCalls{::fsync, ::close, std::rename};
testing::DiskCalls g_calls = kSystemCalls;

// The target's name as the temporary file begins with it, shortened so that the whole
// name (with the tag, the random part and SQLite's "-journal") stays within the 255
// bytes a folder entry may have.
QString shortenedName(QString name) {
    while (encoded(name).size() > 160) name.chop(1);
    return name;
}
}  // namespace

namespace testing {
DiskCalls& diskCalls() { return g_calls; }
void resetDiskCalls() { g_calls = kSystemCalls; }
}  // namespace testing

unsigned modeOf(const QString& path, unsigned fallback) {
    struct stat st {};
    if (::stat(encoded(path).constData(), &st) != 0) return fallback;
    return unsigned(st.st_mode) & 0666u;
}

unsigned dataMode() { return modeOf(app::databaseFile(), 0600u); }

Writer::Writer(const QString& target, unsigned mode) : target_(target), mode_(mode & 0666u) {}

Writer::~Writer() {
    if (!committed_) discard();
}

void Writer::fail(const QString& reason) {
    if (error_.isEmpty()) error_ = reason;
}

void Writer::failErrno(int err) { fail(reasonOf(err)); }

bool Writer::open() {
    if (fd_ >= 0 || failed()) return !failed();
    const QFileInfo info(target_);
    const QByteArray target = encoded(target_);
    struct stat st {};
    if (::stat(target.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            failErrno(EISDIR);
            return false;
        }
        // A file marked read-only stays as it is, also for a user whom the system
        // would let replace it.
        if (::access(target.constData(), W_OK) != 0) {
            failErrno(errno);
            return false;
        }
        if ((st.st_mode & 0222) == 0) {
            failErrno(EACCES);
            return false;
        }
    }
    const QString folder = info.absolutePath();
    // What killed copies left here goes first, so their half-written files do not stay.
    scratch::removeLeftoversIn(folder);
    const QString prefix = folder + QStringLiteral("/.") + shortenedName(info.fileName()) + QLatin1Char('.') +
                           scratch::ownTag() + QLatin1Char('-');
    int err = EEXIST;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        const QString temp = prefix + QString::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFull, 36);
        fd_ = ::open(encoded(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(mode_));
        err = errno;
        if (fd_ >= 0) {
            temp_ = temp;
            return true;
        }
    }
    failErrno(err);
    return false;
}

bool Writer::flushBuffer() {
    const char* p = buffer_.constData();
    qsizetype left = buffer_.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            failErrno(errno);
            return false;
        }
        p += n;
        left -= n;
    }
    buffer_.clear();
    return true;
}

bool Writer::write(const char* data, qsizetype size) {
    if (failed()) return false;
    if (fd_ < 0) {
        fail(QStringLiteral("the file is not open"));
        return false;
    }
    buffer_.append(data, size);
    if (buffer_.size() >= kBufferSize) return flushBuffer();
    return true;
}

bool Writer::write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }

bool Writer::commit() {
    if (!failed() && fd_ < 0) fail(QStringLiteral("the file is not open"));
    if (failed()) {
        discard();
        return false;
    }
    bool ok = flushBuffer();
    if (ok && g_calls.fsync(fd_) != 0) {
        failErrno(errno);
        ok = false;
    }
    if (ok) {
        // A writer that wrote by name must have written this very file.
        struct stat mine {
        }, named{};
        if (::fstat(fd_, &mine) != 0 || ::lstat(encoded(temp_).constData(), &named) != 0 ||
            mine.st_ino != named.st_ino || mine.st_dev != named.st_dev) {
            fail(QStringLiteral("the temporary file was replaced while it was written"));
            ok = false;
        }
    }
    const int fd = fd_;
    fd_ = -1;
    if (g_calls.close(fd) != 0 && ok) {
        failErrno(errno);
        ok = false;
    }
    if (ok && g_calls.rename(encoded(temp_).constData(), encoded(target_).constData()) != 0) {
        failErrno(errno);
        ok = false;
    }
    if (!ok) {
        discard();
        return false;
    }
    temp_.clear();
    committed_ = true;
    // The rename itself is on disk only once the folder is.
    const int dir = ::open(encoded(QFileInfo(target_).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        const int rc = g_calls.fsync(dir);
        const int err = errno;
        ::close(dir);
        if (rc != 0 && err == EIO) {
            failErrno(err);
            return false;
        }
    }
    return true;
}

void Writer::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.isEmpty()) {
        ::unlink(encoded(temp_).constData());
        temp_.clear();
    }
    buffer_.clear();
}

bool writeWhole(const QString& path, const QByteArray& bytes, unsigned mode, QString* error) {
    Writer w(path, mode);
    if (w.open() && w.write(bytes) && w.commit()) return true;
    if (error) *error = w.errorString();
    return false;
}

}  // namespace safefile
