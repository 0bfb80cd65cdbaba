#pragma once
// A mail server this project did not write: Debian's aiosmtpd, unmodified, started by
// tests/support/mail/smtp_peer.py on loopback at a free port with a mailbox folder of its own,
// and stopped when the object goes. What it received is read back with Python's email
// package (headers decoded, MIME parts, attachments, UUencode through binascii).
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace mailtest {

// Debian's Python, which has the python3-aiosmtpd package (not a private one on PATH).
inline const QString kDebianPython = QStringLiteral("/usr/bin/python3");
inline QString peerScript() { return QStringLiteral(QUORVEL_SOURCE_DIR "/tests/support/mail/smtp_peer.py"); }

// Runs the peer script with the arguments and returns its standard output.
inline QByteArray runPeer(const QStringList& args, QString* error = nullptr) {
    QProcess p;
    p.start(kDebianPython, QStringList{peerScript()} + args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error) *error = QString::fromUtf8(p.readAllStandardError()) + p.errorString();
        return {};
    }
    return p.readAllStandardOutput();
}

// A certificate and key made for the test by openssl, for 127.0.0.1 and localhost (or
// the names given), signed by itself: no trust store knows it. With days below 0 it
// ended that many days after it began, now: it has expired (and is signed by an
// authority of its own, below).
class SelfSignedCertificate {
public:
    explicit SelfSignedCertificate(const QString& names = QStringLiteral("DNS:localhost,IP:127.0.0.1"), int days = 2) {
        const QString subject = QStringLiteral("/CN=Quorvel test mail server");
        if (days > 0) {
            run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                 QStringLiteral("-nodes"), QStringLiteral("-days"), QString::number(days), QStringLiteral("-subj"),
                 subject, QStringLiteral("-addext"), QStringLiteral("subjectAltName=") + names,
                 QStringLiteral("-keyout"), keyFile(), QStringLiteral("-out"), certFile()});
        } else {
            // "req -x509" takes no days below 1, "x509 -req" does. The certificate is
            // signed by an authority made for it, which certificates then holds: a trust
            // store that takes the authority finds no fault but the expiry.
            const QString authorityKey = dir.filePath(QStringLiteral("authority-key.pem"));
            const QString request = dir.filePath(QStringLiteral("request.pem"));
            const QString extensions = dir.filePath(QStringLiteral("extensions.cnf"));
            QFile ext(extensions);
            if (ext.open(QIODevice::WriteOnly)) ext.write("subjectAltName=" + names.toLatin1() + "\n");
            ext.close();
            if (run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                     QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"),
                     QStringLiteral("-subj"), QStringLiteral("/CN=Quorvel test authority"), QStringLiteral("-keyout"),
                     authorityKey, QStringLiteral("-out"), authorityFile()}) &&
                run({QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-newkey"),
                     QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-subj"), subject,
                     QStringLiteral("-keyout"), keyFile(), QStringLiteral("-out"), request}))
                run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request,
                     QStringLiteral("-CA"), authorityFile(), QStringLiteral("-CAkey"), authorityKey,
                     QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QString::number(days),
                     QStringLiteral("-extfile"), extensions, QStringLiteral("-out"), certFile()});
            if (error.isEmpty()) certificates = QSslCertificate::fromPath(authorityFile());
            return;
        }
        if (error.isEmpty()) certificates = QSslCertificate::fromPath(certFile());
    }
    QString certFile() const { return dir.filePath(QStringLiteral("cert.pem")); }
    QString keyFile() const { return dir.filePath(QStringLiteral("key.pem")); }
    QString authorityFile() const { return dir.filePath(QStringLiteral("authority.pem")); }

    QTemporaryDir dir;
    QList<QSslCertificate> certificates;
    QString error;

private:
    bool run(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral("openssl"), args);
        if (p.waitForFinished(30000) && p.exitCode() == 0) return true;
        error = QStringLiteral("openssl (from scripts/install-deps) made no certificate: ") +
                QString::fromUtf8(p.readAllStandardError()) + p.errorString();
        return false;
    }
};

// While it lives, new TLS connections trust only the given certificates (none: the
// system's trust store as it is), as a hotel's computer with them added would.
class TrustStore {
public:
    explicit TrustStore(const QList<QSslCertificate>& trusted) : before_(QSslConfiguration::defaultConfiguration()) {
        QSslConfiguration c = before_;
        if (!trusted.isEmpty()) c.setCaCertificates(trusted);
        QSslConfiguration::setDefaultConfiguration(c);
    }
    ~TrustStore() { QSslConfiguration::setDefaultConfiguration(before_); }
    TrustStore(const TrustStore&) = delete;
    TrustStore& operator=(const TrustStore&) = delete;

private:
    QSslConfiguration before_;
};

class StandardSmtp {
public:
    // With a user, the server offers AUTH LOGIN (and PLAIN) and accepts that user with
    // that password only; without one it offers no log-on. Further arguments of
    // smtp_peer.py: "--tls" CERT KEY (STARTTLS required, the log-on only after it),
    // "--seven-bit" (no 8BITMIME), "--host" ADDRESS (where it listens).
    explicit StandardSmtp(const QString& user = {}, const QString& password = {}, const QStringList& options = {}) {
        QStringList args{peerScript(), mailbox.path()};
        if (!user.isEmpty()) args << user << password;
        args << options;
        process.start(kDebianPython, args);
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        while (!out.contains('\n') && clock.elapsed() < 20000 && process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(200);
            out += process.readAllStandardOutput();
        }
        if (out.startsWith("PORT ")) port = static_cast<quint16>(out.mid(5).trimmed().toUInt());
        if (port == 0)
            error = QStringLiteral("The SMTP server (python3-aiosmtpd, from scripts/install-deps) did not start: ") +
                    QString::fromUtf8(process.readAllStandardError()) + process.errorString();
    }
    ~StandardSmtp() { stop(); }
    StandardSmtp(const StandardSmtp&) = delete;
    StandardSmtp& operator=(const StandardSmtp&) = delete;

    // Ends the server (its input closes), or kills it when it does not end.
    void stop() {
        if (process.state() == QProcess::NotRunning) return;
        process.closeWriteChannel();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(2000);
        }
    }
    // The server process dies at once, as a crashed or restarted server would.
    void kill() {
        process.kill();
        process.waitForFinished(2000);
    }

    // How many messages arrived.
    int received() const {
        return static_cast<int>(QDir(mailbox.path()).entryList({QStringLiteral("*.json")}, QDir::Files).size() -
                                (QFile::exists(path("logons.json")) ? 1 : 0));
    }
    // Message n (from 1) as it arrived, its envelope, and what Python's email reads in it.
    QByteArray raw(int n) const { return read(path(QStringLiteral("%1.eml").arg(n))); }
    QJsonObject envelope(int n) const {
        return QJsonDocument::fromJson(read(path(QStringLiteral("%1.json").arg(n)))).object();
    }
    QJsonObject message(int n) const {
        QString err;
        const QByteArray out = runPeer({QStringLiteral("--read"), path(QStringLiteral("%1.eml").arg(n))}, &err);
        QJsonObject o = QJsonDocument::fromJson(out).object();
        if (o.isEmpty()) o.insert(QStringLiteral("error"), err);
        return o;
    }
    // Every log-on attempt: {mechanism, login, accepted, tls}.
    QList<QJsonObject> logons() const {
        QList<QJsonObject> out;
        for (const QByteArray& line : read(path(QStringLiteral("logons.json"))).split('\n'))
            if (!line.trimmed().isEmpty()) out << QJsonDocument::fromJson(line).object();
        return out;
    }

    QTemporaryDir mailbox;
    QProcess process;
    quint16 port = 0;
    QString error;

private:
    QString path(const QString& name) const { return QDir(mailbox.path()).filePath(name); }
    static QByteArray read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// A decoded header of a message read back (empty when absent).
inline QString headerOf(const QJsonObject& message, const QString& name) {
    for (const QJsonValue& h : message.value(QStringLiteral("headers")).toArray())
        if (h.toObject().value(QStringLiteral("name")).toString().compare(name, Qt::CaseInsensitive) == 0)
            return h.toObject().value(QStringLiteral("value")).toString();
    return {};
}
// The display names and addresses of an address header, in turn.
inline QStringList addressesOf(const QJsonObject& message, const QString& name) {
    QStringList out;
    for (const QJsonValue& h : message.value(QStringLiteral("headers")).toArray()) {
        if (h.toObject().value(QStringLiteral("name")).toString().compare(name, Qt::CaseInsensitive) != 0) continue;
        for (const QJsonValue& a : h.toObject().value(QStringLiteral("addresses")).toArray())
            out << a.toArray().at(0).toString() << a.toArray().at(1).toString();
    }
    return out;
}
inline QJsonArray partsOf(const QJsonObject& message) { return message.value(QStringLiteral("parts")).toArray(); }
inline QByteArray bytesOf(const QJsonObject& part, const char* key = "data") {
    return QByteArray::fromBase64(part.value(QLatin1String(key)).toString().toLatin1());
}

}  // namespace mailtest
