#include "support/shares.h"

#include "support/smalldisk.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>

#include <cerrno>
#include <functional>
#include <cstring>
#include <net/if.h>
#include <pwd.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <csignal>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString reason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Once per test program: a network namespace of its own, with only its loopback, so
// the SSH server and its clients reach nothing else and nothing else reaches them.
QString privateNetwork() {
    static const QString why = []() -> QString {
        if (::unshare(CLONE_NEWNET) != 0) return QStringLiteral("unshare(CLONE_NEWNET): ") + reason(errno);
        const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (s < 0) return QStringLiteral("socket: ") + reason(errno);
        ifreq ifr{};
        std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
        QString failed;
        if (::ioctl(s, SIOCGIFFLAGS, &ifr) != 0) failed = QStringLiteral("SIOCGIFFLAGS lo: ") + reason(errno);
        ifr.ifr_flags |= IFF_UP;
        if (failed.isEmpty() && ::ioctl(s, SIOCSIFFLAGS, &ifr) != 0)
            failed = QStringLiteral("bringing lo up: ") + reason(errno);
        ::close(s);
        return failed;
    }();
    return why;
}

// The mount's entry in this process's mount table, empty when there is none.
QString mountType(const QString& point) {
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString type;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        const qsizetype dash = parts.indexOf(QByteArray("-"));
        if (dash > 4 && dash + 1 < parts.size() && QString::fromUtf8(parts[4]) == point)
            type = QString::fromUtf8(parts[dash + 1]);
    }
    return type;
}

bool waitFor(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(20);
    }
    return true;
}

bool run(const QString& program, const QStringList& args, QString* why) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *why = QStringLiteral("%1 %2: %3").arg(program, args.join(' '), QString::fromLocal8Bit(p.readAll()));
        return false;
    }
    return true;
}

void stop(std::unique_ptr<QProcess>& p) {
    if (!p) return;
    if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
    }
    p.reset();
}

// A child that ends with the test program, even when the test program is killed.
std::unique_ptr<QProcess> child() {
    auto p = std::make_unique<QProcess>();
    p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    return p;
}

void unmount(const QString& point) { ::umount2(QFile::encodeName(point).constData(), MNT_DETACH); }

}  // namespace

// ---- sshfs ----------------------------------------------------------------------------

SshShare::SshShare(const QString& folder) : folder_(folder) {
    static int instances = 0;
    port_ = 2222 + instances++;
    const QString sshd = QStringLiteral("/usr/sbin/sshd");
    if (!QFileInfo(sshd).isExecutable() || QStandardPaths::findExecutable("sshfs").isEmpty() ||
        QStandardPaths::findExecutable("ssh-keygen").isEmpty()) {
        why_ = QStringLiteral("sshd, sshfs or ssh-keygen is missing (Debian packages openssh-server, sshfs)");
        return;
    }
    if (!QFileInfo::exists("/dev/fuse")) {
        why_ = QStringLiteral("/dev/fuse is missing");
        return;
    }
    if (QString w = privateMounts(); !w.isEmpty()) {
        why_ = w;
        return;
    }
    if (QString w = privateNetwork(); !w.isEmpty()) {
        why_ = w;
        return;
    }
    QDir d(folder);
    d.mkpath(QStringLiteral("server"));
    d.mkpath(QStringLiteral("keys"));
    const QString keys = d.filePath(QStringLiteral("keys"));
    for (const char* name : {"host", "client"})
        if (!run(QStringLiteral("ssh-keygen"),
                 {"-q", "-t", "ed25519", "-N", "", "-f", QDir(keys).filePath(QString::fromLatin1(name))}, &why_))
            return;
    QFile::copy(QDir(keys).filePath("client.pub"), QDir(keys).filePath("authorized_keys"));
    // The server's privilege separation folder, which its package's service would make.
    QDir().mkpath(QStringLiteral("/run/sshd"));
    QFile config(QDir(keys).filePath("sshd_config"));
    if (!config.open(QIODevice::WriteOnly)) {
        why_ = QStringLiteral("cannot write the SSH server's settings");
        return;
    }
    config.write(QStringLiteral("Port %1\nListenAddress 127.0.0.1\nHostKey %2\nAuthorizedKeysFile %3\n"
                                "PidFile none\nStrictModes no\nUsePAM no\nPermitRootLogin prohibit-password\n"
                                "Subsystem sftp internal-sftp\n")
                     .arg(port_)
                     .arg(QDir(keys).filePath("host"), QDir(keys).filePath("authorized_keys"))
                     .toUtf8());
    config.close();
    sshd_ = child();
    sshd_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sshd_->setStandardOutputFile(QProcess::nullDevice());
    sshd_->start(sshd, {"-D", "-f", config.fileName(), "-o", "LogLevel=ERROR"});
    const bool listening = waitFor(
        [this] {
            QTcpSocket s;
            s.connectToHost(QStringLiteral("127.0.0.1"), quint16(port_));
            return s.waitForConnected(200);
        },
        10000);
    if (!listening) why_ = QStringLiteral("the SSH server did not start on 127.0.0.1:%1").arg(port_);
}

SshShare::~SshShare() {
    for (Mount& m : mounts_) {
        stop(m.sshfs);
        unmount(m.point);
    }
    stop(sshd_);
}

QString SshShare::serverFolder() const { return QDir(folder_).filePath(QStringLiteral("server")); }

bool SshShare::startSshfs(int i) {
    Mount& m = mounts_[size_t(i)];
    const passwd* pw = ::getpwuid(::getuid());
    const QString user = pw ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("root");
    QString options = QStringLiteral(
                          "IdentityFile=%1,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,"
                          "BatchMode=yes,LogLevel=ERROR,port=%2")
                          .arg(QDir(folder_).filePath("keys/client"))
                          .arg(port_);
    if (!m.options.isEmpty()) options += ',' + m.options;
    m.sshfs = child();
    m.sshfs->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m.sshfs->setStandardOutputFile(QProcess::nullDevice());
    m.sshfs->start(QStringLiteral("sshfs"),
                   {"-f", "-o", options, QStringLiteral("%1@127.0.0.1:%2").arg(user, serverFolder()), m.point});
    if (!waitFor([&m] { return mountType(m.point) == QLatin1String("fuse.sshfs"); }, 15000)) {
        why_ = QStringLiteral("sshfs did not mount %1").arg(m.point);
        stop(m.sshfs);
        return false;
    }
    return true;
}

int SshShare::mount(const QString& mountPoint, const QString& options) {
    if (!ready()) return -1;
    QDir().mkpath(mountPoint);
    mounts_.push_back({QFileInfo(mountPoint).canonicalFilePath(), options, nullptr});
    return startSshfs(int(mounts_.size()) - 1) ? int(mounts_.size()) - 1 : -1;
}

void SshShare::kill(int i, const QString& seen) {
    Mount& m = mounts_[size_t(i)];
    if (m.sshfs) {
        m.sshfs->kill();
        m.sshfs->waitForFinished(5000);
    }
    // The kernel answers from what it has cached for a moment.
    for (const QString& path : {m.point, seen}) {
        if (path.isEmpty()) continue;
        const QByteArray name = QFile::encodeName(path);
        waitFor(
            [&name] {
                struct stat st {};
                return ::stat(name.constData(), &st) != 0;
            },
            5000);
    }
}

bool SshShare::mountAgain(int i) {
    Mount& m = mounts_[size_t(i)];
    stop(m.sshfs);
    unmount(m.point);
    return startSshfs(i);
}

// ---- the failing file system -------------------------------------------------------------

FaultShare::FaultShare(const QString& folder) : folder_(folder) {
#ifndef QUORVEL_FAULTFS
    why_ = QStringLiteral("the failing file system was not built (Debian package libfuse3-dev)");
#else
    if (!QFileInfo::exists("/dev/fuse")) {
        why_ = QStringLiteral("/dev/fuse is missing");
        return;
    }
    if (QString w = privateMounts(); !w.isEmpty()) {
        why_ = w;
        return;
    }
    QDir(folder).mkpath(QStringLiteral("files"));
    QDir(folder).mkpath(QStringLiteral("share"));
    start();
#endif
}

FaultShare::~FaultShare() {
    if (fs_ && fs_->state() != QProcess::NotRunning) {
        fs_->terminate();  // unmounts
        if (!fs_->waitForFinished(5000)) fs_->kill();
    }
    fs_.reset();
    unmount(path());
}

QString FaultShare::path() const { return QDir(folder_).filePath(QStringLiteral("share")); }
QString FaultShare::filesFolder() const { return QDir(folder_).filePath(QStringLiteral("files")); }

bool FaultShare::start() {
#ifdef QUORVEL_FAULTFS
    fs_ = child();
    fs_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fs_->start(QStringLiteral(QUORVEL_FAULTFS), {filesFolder(), path()});
    QByteArray said;
    const bool up = waitFor(
        [&] {
            fs_->waitForReadyRead(50);
            said += fs_->readAll();
            return said.contains("ready\n") || fs_->state() == QProcess::NotRunning;
        },
        10000);
    if (!up || !said.contains("ready\n")) {
        why_ = QStringLiteral("the failing file system did not mount on %1").arg(path());
        return false;
    }
    return true;
#else
    return false;
#endif
}

void FaultShare::command(const QString& line) {
    if (!fs_ || fs_->state() != QProcess::Running) return;
    fs_->write((line + '\n').toUtf8());
    QByteArray said;
    waitFor(
        [&] {
            fs_->waitForReadyRead(50);
            said += fs_->readAll();
            return said.contains("ok\n");
        },
        5000);
}

void FaultShare::kill() {
    if (fs_) {
        fs_->kill();
        fs_->waitForFinished(5000);
    }
}

bool FaultShare::mountAgain() {
    kill();
    unmount(path());
    return start();
}
