#pragma once
// Real network file systems for tests of a shared database file, mounted in the test
// program's own mount namespace (support/smalldisk.h) and, for sshfs, talking to an SSH
// server on loopback in a network namespace of the program's own. They need root, the
// Debian packages sshfs, openssh-server and fuse3, and /dev/fuse: without them the test
// skips with the reason (REQUIRE_SHARE).
#include <QProcess>
#include <QString>

#include <memory>
#include <vector>

// A folder on the test's machine shared over SFTP (sshfs) and mounted at any number of
// mount points, as the desks of several machines would mount it.
class SshShare {
public:
    // The shared folder is `folder`/server; nothing is mounted yet.
    explicit SshShare(const QString& folder);
    ~SshShare();
    SshShare(const SshShare&) = delete;
    SshShare& operator=(const SshShare&) = delete;

    bool ready() const { return why_.isEmpty(); }
    QString why() const { return why_; }
    QString serverFolder() const;

    // Mounts the shared folder at `mountPoint` (made when missing); its number, -1 on
    // failure (why() says why).
    int mount(const QString& mountPoint, const QString& options = {});
    // Ends mount i's sshfs process at once (SIGKILL), as a connection that breaks: the
    // mount stays, and every use of it fails with ENOTCONN once what the kernel cached
    // has expired (a second): returns when the mount point, and seen (a file on the
    // share) when given, answer so.
    void kill(int i, const QString& seen = {});
    // Mount i again after kill: the dead mount is taken away and sshfs started afresh.
    bool mountAgain(int i);

private:
    bool startSshfs(int i);
    QString folder_;
    QString why_;
    int port_ = 0;
    std::unique_ptr<QProcess> sshd_;
    struct Mount {
        QString point;
        QString options;
        std::unique_ptr<QProcess> sshfs;
    };
    std::vector<Mount> mounts_;
};

// A folder passed through a FUSE file system of the tests' own (tests/support/faultfs),
// which fails on command.
class FaultShare {
public:
    // Serves `folder`/files at `folder`/share.
    explicit FaultShare(const QString& folder);
    ~FaultShare();
    FaultShare(const FaultShare&) = delete;
    FaultShare& operator=(const FaultShare&) = delete;

    bool ready() const { return why_.isEmpty(); }
    QString why() const { return why_; }
    QString path() const;         // the mount point
    QString filesFolder() const;  // the folder behind it

    // Every call fails with err (0: none).
    void fail(int err) { command(QStringLiteral("fail %1").arg(err)); }
    // Only the calls that change a file fail with err.
    void failWrites(int err) { command(QStringLiteral("writes %1").arg(err)); }
    // Only fsync fails with err: a commit cannot put the change on disk.
    void failSyncs(int err) { command(QStringLiteral("syncs %1").arg(err)); }
    void heal() { command(QStringLiteral("heal")); }
    // The file system's process ends at once (SIGKILL): the mount stays, without its server.
    void kill();
    // Mounted afresh after kill.
    bool mountAgain();

private:
    bool start();
    void command(const QString& line);
    QString folder_;
    QString why_;
    std::unique_ptr<QProcess> fs_;
};

#define REQUIRE_SHARE(share)                                                                          \
    do {                                                                                              \
        if (!(share).ready()) GTEST_SKIP() << "no share to test on: " << (share).why().toStdString(); \
    } while (0)
