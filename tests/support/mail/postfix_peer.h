#pragma once
// A second mail server this project did not write: Debian's Postfix, run as a private
// instance of its own (its own configuration, queue and log in a temporary folder,
// listening on 127.0.0.1 at a free port), never the system's service. Every message it
// takes is put on hold, so nothing is delivered anywhere, and is read back from the hold
// queue with postcat: the envelope Postfix recorded and the message as it arrived.
// Postfix starts as root and drops to its own user; without root or without Postfix the
// peer is not started and error says why (the tests skip).
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mailtest {

class PostfixPeer {
public:
    // smtpUtf8: whether the server offers SMTPUTF8 (addresses beyond ASCII, RFC 6531).
    explicit PostfixPeer(bool smtpUtf8 = true) {
        if (::geteuid() != 0) {
            error = QStringLiteral("Postfix starts as root only");
            return;
        }
        const passwd* owner = ::getpwnam("postfix");
        if (!QFile::exists(QStringLiteral("/usr/sbin/postfix")) || !owner) {
            error = QStringLiteral("Postfix (from scripts/install-deps) is not installed");
            return;
        }
        {
            QTcpServer probe;  // a free port
            if (!probe.listen(QHostAddress::LocalHost, 0)) {
                error = probe.errorString();
                return;
            }
            port = probe.serverPort();
        }
        const QString d = dir.path();
        ::chmod(QFile::encodeName(d).constData(), 0755);  // Postfix's own user reads the queue
        QDir(d).mkpath(QStringLiteral("etc"));
        QDir(d).mkpath(QStringLiteral("queue"));
        QDir(d).mkpath(QStringLiteral("data"));
        if (::chown(QFile::encodeName(d + QStringLiteral("/data")).constData(), owner->pw_uid, owner->pw_gid) != 0) {
            error = QStringLiteral("chown of the data folder failed");
            return;
        }
        write(QStringLiteral("etc/main.cf"),
              QStringLiteral("compatibility_level = 3.6\n"
                             "queue_directory = %1/queue\n"
                             "data_directory = %1/data\n"
                             "maillog_file_prefixes = %1\n"
                             "maillog_file = %1/maillog\n"
                             "mail_owner = postfix\n"
                             "setgid_group = postdrop\n"
                             "myhostname = mail.quorvel.test\n"
                             "mydomain = quorvel.test\n"
                             "mydestination =\n"
                             "inet_interfaces = 127.0.0.1\n"
                             "inet_protocols = ipv4\n"
                             "mynetworks = 127.0.0.0/8\n"
                             "smtpd_relay_restrictions = permit_mynetworks, reject\n"
                             // Everything taken is held: nothing is delivered.
                             "smtpd_recipient_restrictions = check_client_access static:HOLD, permit_mynetworks, "
                             "reject\n"
                             "alias_maps =\n"
                             "alias_database =\n"
                             "local_recipient_maps =\n"
                             "biff = no\n"
                             "smtputf8_enable = %2\n")
                  .arg(d, smtpUtf8 ? QStringLiteral("yes") : QStringLiteral("no")));
        QString master = QStringLiteral("127.0.0.1:%1 inet n - n - - smtpd\n").arg(port);
        for (const char* service :
             {"pickup unix n - n 60 1 pickup", "cleanup unix n - n - 0 cleanup", "qmgr unix n - n 300 1 qmgr",
              "rewrite unix - - n - - trivial-rewrite", "bounce unix - - n - 0 bounce", "defer unix - - n - 0 bounce",
              "trace unix - - n - 0 bounce", "verify unix - - n - 1 verify", "flush unix n - n 1000? 0 flush",
              "proxymap unix - - n - - proxymap", "showq unix n - n - - showq", "error unix - - n - - error",
              "retry unix - - n - - error", "discard unix - - n - - discard", "smtp unix - - n - - smtp",
              "anvil unix - - n - 1 anvil", "scache unix - - n - 1 scache", "postlog unix-dgram n - n - 1 postlogd"})
            master += QLatin1String(service) + QLatin1Char('\n');
        write(QStringLiteral("etc/master.cf"), master);
        if (!postfix(QStringLiteral("start"))) return;
        started_ = true;
        // Listening once a connection is taken.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            if (s.waitForConnected(500)) return;
            QThread::msleep(100);
        }
        error = QStringLiteral("Postfix did not listen: ") + QString::fromUtf8(read(QStringLiteral("maillog")));
    }
    ~PostfixPeer() {
        if (started_) postfix(QStringLiteral("stop"));
    }
    PostfixPeer(const PostfixPeer&) = delete;
    PostfixPeer& operator=(const PostfixPeer&) = delete;

    struct Held {
        QString sender;
        QStringList recipients;
        QByteArray message;  // headers and body, lines ended by LF, as postcat gives them
    };
    // The messages on hold, once there are at least `expected` (waiting up to 10 s).
    QList<Held> held(int expected) const {
        QElapsedTimer clock;
        clock.start();
        QStringList files;
        for (;;) {
            files.clear();
            const QString hold = dir.filePath(QStringLiteral("queue/hold"));
            for (const QString& f : QDir(hold).entryList(QDir::Files)) files << QDir(hold).filePath(f);
            if (files.size() >= expected || clock.elapsed() > 10000) break;
            QThread::msleep(100);
        }
        QList<Held> out;
        for (const QString& f : files) {
            Held h;
            for (const QByteArray& line : postcat({QStringLiteral("-e"), f}).split('\n')) {
                if (line.startsWith("sender: ")) h.sender = QString::fromUtf8(line.mid(8));
                if (line.startsWith("recipient: ")) h.recipients << QString::fromUtf8(line.mid(11));
            }
            h.message = postcat({QStringLiteral("-b"), QStringLiteral("-h"), f});
            out << h;
        }
        return out;
    }
    // What Postfix logged (every connection, command count and refusal).
    QByteArray log() const { return read(QStringLiteral("maillog")); }

    QTemporaryDir dir;
    quint16 port = 0;
    QString error;

private:
    void write(const QString& name, const QString& text) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::WriteOnly)) f.write(text.toUtf8());
    }
    QByteArray read(const QString& name) const {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool postfix(const QString& command) {
        QProcess p;
        p.start(QStringLiteral("/usr/sbin/postfix"), {QStringLiteral("-c"), dir.filePath(QStringLiteral("etc")), command});
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return true;
        error = QStringLiteral("postfix %1 failed: ").arg(command) + QString::fromUtf8(p.readAllStandardError()) +
                QString::fromUtf8(read(QStringLiteral("maillog")));
        return false;
    }
    QByteArray postcat(const QStringList& args) const {
        QProcess p;
        p.start(QStringLiteral("/usr/sbin/postcat"),
                QStringList{QStringLiteral("-c"), dir.filePath(QStringLiteral("etc"))} + args);
        p.waitForFinished(30000);
        return p.readAllStandardOutput();
    }

    bool started_ = false;
};

}  // namespace mailtest
