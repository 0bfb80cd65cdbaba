#pragma once
// A private network for the mail tests, so that a server is another computer as far as
// the client can tell: two network namespaces of their own joined by a veth pair, this
// desk at 10.213.0.1 and the servers at 10.213.0.2. While the object lives the test's
// thread is in the desk's namespace; sockets and processes made inside serverSide() are
// in the servers'. Nothing outside sees either. It needs root and iproute2 (from
// scripts/install-deps); without them error says why, and the test skips.
#include <QByteArray>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace mailtest {

class PrivateNetwork {
public:
    inline static const QHostAddress desk{QStringLiteral("10.213.0.1")};
    inline static const QHostAddress server{QStringLiteral("10.213.0.2")};

    PrivateNetwork() {
        ip_ = QStandardPaths::findExecutable(QStringLiteral("ip"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                                                    QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
        if (geteuid() != 0) {
            error = QStringLiteral("a private network needs root");
            return;
        }
        if (ip_.isEmpty()) {
            error = QStringLiteral("ip (iproute2, from scripts/install-deps) is not installed");
            return;
        }
        original_ = ownNamespace();
        if (original_ < 0 || !unshareNet()) return;
        servers_ = ownNamespace();
        if (!ip({"link", "set", "lo", "up"}) || !unshareNet()) return;
        desk_ = ownNamespace();
        const QString serversPath = QStringLiteral("/proc/%1/fd/%2").arg(getpid()).arg(servers_);
        if (!ip({"link", "set", "lo", "up"}) || !ip({"link", "add", "qvdesk", "type", "veth", "peer", "name", "qvserver"}) ||
            !ip({"link", "set", "qvserver", "netns", serversPath}) ||
            !ip({"addr", "add", "10.213.0.1/24", "dev", "qvdesk"}) || !ip({"link", "set", "qvdesk", "up"}))
            return;
        if (!enter(servers_) || !ip({"addr", "add", "10.213.0.2/24", "dev", "qvserver"}) ||
            !ip({"link", "set", "qvserver", "up"}) || !enter(desk_))
            return;
        // The pair carries packets once both ends are up.
        for (int i = 0; i < 200 && !carrier(); ++i) QThread::msleep(10);
        if (!carrier()) error = QStringLiteral("the veth pair did not come up");
    }
    ~PrivateNetwork() {
        if (original_ >= 0) setns(original_, CLONE_NEWNET);
        for (int fd : {original_, servers_, desk_})
            if (fd >= 0) ::close(fd);
    }
    PrivateNetwork(const PrivateNetwork&) = delete;
    PrivateNetwork& operator=(const PrivateNetwork&) = delete;

    bool ok() const { return error.isEmpty() && desk_ >= 0; }

    // Runs make in the servers' namespace: what it listens on or starts is theirs.
    template <typename Make>
    void serverSide(Make make) {
        if (!enter(servers_)) return;
        make();
        enter(desk_);
    }

    QString error;

private:
    int ownNamespace() {
        const int fd = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        if (fd < 0) error = QStringLiteral("/proc/thread-self/ns/net: ") + QString::fromLocal8Bit(std::strerror(errno));
        return fd;
    }
    bool unshareNet() {
        if (unshare(CLONE_NEWNET) == 0) return true;
        error = QStringLiteral("no network namespace of its own: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    bool enter(int fd) {
        if (setns(fd, CLONE_NEWNET) == 0) return true;
        error = QStringLiteral("setns: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    bool ip(const QStringList& args) {
        QProcess p;
        p.start(ip_, args);
        if (p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return true;
        error = QStringLiteral("ip ") + args.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                QString::fromLocal8Bit(p.readAllStandardError()).trimmed() + p.errorString();
        return false;
    }
    bool carrier() {
        QProcess p;
        p.start(ip_, {QStringLiteral("-o"), QStringLiteral("link"), QStringLiteral("show"), QStringLiteral("qvdesk")});
        p.waitForFinished(10000);
        return p.readAllStandardOutput().contains("LOWER_UP");
    }

    QString ip_;
    int original_ = -1;
    int servers_ = -1;
    int desk_ = -1;
};

}  // namespace mailtest
