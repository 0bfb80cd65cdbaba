#pragma once
// Real peers on loopback for the mail client: a scripted SMTP server, a POP3 server and
// a DNS server, each recording what the client sent. They run on the test's own thread
// and are served while the client's waits let the event loop run.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <functional>
#include <optional>

namespace mailtest {

// Sends the bytes now, or in pieces of `piece` bytes `gapMs` apart.
inline void sendTo(QTcpSocket* s, const QByteArray& bytes, int piece = 0, int gapMs = 0) {
    if (!s) return;
    if (piece <= 0) {
        s->write(bytes);
        s->flush();
        return;
    }
    QPointer<QTcpSocket> p(s);
    for (qsizetype i = 0, n = 0; i < bytes.size(); i += piece, ++n) {
        const QByteArray part = bytes.mid(i, piece);
        QTimer::singleShot(static_cast<int>(n) * gapMs, s, [p, part] {
            if (p) {
                p->write(part);
                p->flush();
            }
        });
    }
}

// The data section as the client meant it: the doubled leading dots undone.
inline QByteArray unstuff(const QByteArray& wire) {
    QList<QByteArray> lines = wire.split('\n');
    for (QByteArray& l : lines)
        if (l.startsWith("..")) l.remove(0, 1);
    return lines.join('\n');
}

class SmtpServer : public QObject {
public:
    explicit SmtpServer(const QHostAddress& address = QHostAddress::LocalHost) {
        listener.listen(address, 0);
        QObject::connect(&listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = listener.nextPendingConnection()) {
                ++connections;
                peer = s;
                buffer.clear();
                inData = false;
                authStep = 0;
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
                if (hangUpAtOnce) {
                    s->disconnectFromHost();
                    continue;
                }
                if (!greeting.isEmpty()) reply(s, greeting);
            }
        });
    }

    quint16 port() const { return listener.serverPort(); }

    // Replies; an empty reply says nothing.
    QByteArray greeting = "220 mail.quorvel.test ESMTP ready\r\n";
    QByteArray heloReply = "250 mail.quorvel.test\r\n";
    QByteArray ehloReply = "250-mail.quorvel.test Hello\r\n250-SIZE 10240000\r\n250-AUTH LOGIN PLAIN\r\n250 HELP\r\n";
    QByteArray userPrompt = "334 VXNlcm5hbWU6\r\n";
    QByteArray passwordPrompt = "334 UGFzc3dvcmQ6\r\n";
    QByteArray authResult = "235 2.7.0 Authentication successful\r\n";
    QByteArray dataReply = "354 End data with <CR><LF>.<CR><LF>\r\n";
    QByteArray endReply = "250 2.0.0 Ok: queued\r\n";
    // A reply of the test's own for a command line (nullopt: the default one).
    std::function<std::optional<QByteArray>(const QString& line)> script;
    // Replies go out in pieces of this many bytes, 15 ms apart (0: at once).
    int piece = 0;
    // Closes every connection as soon as it is made, before the greeting.
    bool hangUpAtOnce = false;
    // Stops reading once the data has begun, as a server that has stopped would: the
    // client's writes then pile up unsent.
    bool stallInData = false;
    // Stays connected after QUIT (a server slow to say goodbye).
    bool stayAfterQuit = false;

    QStringList lines;       // every line received outside the data, in order
    QList<QByteArray> data;  // each message's data section as sent (CR LF, dots doubled)
    int connections = 0;
    QPointer<QTcpSocket> peer;

private:
    void reply(QTcpSocket* s, const QByteArray& bytes) {
        if (!bytes.isEmpty()) sendTo(s, bytes, piece, 15);
    }

    void onData(QTcpSocket* s) {
        if (stallInData && inData) {
            s->setReadBufferSize(4096);
            return;
        }
        buffer += s->readAll();
        qsizetype nl;
        while ((nl = buffer.indexOf("\r\n")) >= 0) {
            if (stallInData && inData) return;
            const QByteArray line = buffer.left(nl);
            buffer.remove(0, nl + 2);
            if (inData) {
                if (line == ".") {
                    inData = false;
                    data << current;
                    lines << QStringLiteral(".");
                    respond(s, QStringLiteral("."), endReply);
                } else {
                    current += line + "\r\n";
                }
                continue;
            }
            const QString text = QString::fromLatin1(line);
            lines << text;
            if (authStep == 1) {
                authStep = 2;
                respond(s, text, passwordPrompt);
                continue;
            }
            if (authStep == 2) {
                authStep = 0;
                respond(s, text, authResult);
                continue;
            }
            const QString verb = text.section(QLatin1Char(' '), 0, 0).toUpper();
            if (verb == QLatin1String("HELO")) {
                respond(s, text, heloReply);
            } else if (verb == QLatin1String("EHLO")) {
                respond(s, text, ehloReply);
            } else if (verb == QLatin1String("AUTH")) {
                authStep = 1;
                respond(s, text, userPrompt);
            } else if (verb == QLatin1String("MAIL") || verb == QLatin1String("RCPT")) {
                respond(s, text, "250 2.1.0 Ok\r\n");
            } else if (verb == QLatin1String("DATA")) {
                current.clear();
                inData = respond(s, text, dataReply) && dataReply.startsWith("354");
            } else if (verb == QLatin1String("QUIT")) {
                respond(s, text, "221 2.0.0 Bye\r\n");
                if (!stayAfterQuit) s->disconnectFromHost();
            } else {
                respond(s, text, "500 5.5.2 Error: command not recognized\r\n");
            }
        }
    }

    // Sends the script's reply or the default; true when the default was used.
    bool respond(QTcpSocket* s, const QString& line, const QByteArray& fallback) {
        if (script) {
            if (auto r = script(line)) {
                reply(s, *r);
                return false;
            }
        }
        reply(s, fallback);
        return true;
    }

    QTcpServer listener;
    QByteArray buffer;
    QByteArray current;
    bool inData = false;
    int authStep = 0;
};

// Accepts connections as TLS-capable sockets, still unencrypted.
class TlsCapableListener : public QTcpServer {
protected:
    void incomingConnection(qintptr descriptor) override {
        auto* s = new QSslSocket(this);
        if (s->setSocketDescriptor(descriptor))
            addPendingConnection(s);
        else
            delete s;
    }
};

class Pop3Server : public QObject {
public:
    explicit Pop3Server(const QHostAddress& address = QHostAddress::LocalHost) {
        listener.listen(address, 0);
        QObject::connect(&listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = listener.nextPendingConnection()) {
                ++connections;
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
                if (!greeting.isEmpty()) sendTo(s, greeting);
            }
        });
    }
    quint16 port() const { return listener.serverPort(); }

    QByteArray greeting = "+OK POP3 server ready\r\n";  // empty: says nothing
    QByteArray passReply = "+OK Logged in.\r\n";
    // Set: the server answers CAPA with STLS and encrypts with this certificate and
    // key after it. Unset, CAPA is unknown to it, as to older servers.
    std::optional<QSslConfiguration> tls;
    QStringList lines;
    QStringList encryptedLines;  // the lines that came encrypted
    int connections = 0;

private:
    void onData(QTcpSocket* s) {
        buffer += s->readAll();
        qsizetype nl;
        while ((nl = buffer.indexOf("\r\n")) >= 0) {
            const QString line = QString::fromLatin1(buffer.left(nl));
            buffer.remove(0, nl + 2);
            lines << line;
            auto* secure = qobject_cast<QSslSocket*>(s);
            if (secure && secure->isEncrypted()) encryptedLines << line;
            if (line == QLatin1String("CAPA") && tls) {
                sendTo(s, "+OK Capability list follows\r\nUSER\r\nSTLS\r\n.\r\n");
            } else if (line == QLatin1String("STLS") && tls && secure) {
                sendTo(s, "+OK Begin TLS negotiation\r\n");
                secure->setSslConfiguration(*tls);
                secure->startServerEncryption();
            } else if (line.startsWith(QLatin1String("USER")))
                sendTo(s, "+OK\r\n");
            else if (line.startsWith(QLatin1String("PASS")))
                sendTo(s, passReply);
            else if (line.startsWith(QLatin1String("QUIT"))) {
                sendTo(s, "+OK Bye\r\n");
                s->disconnectFromHost();
            } else
                sendTo(s, "-ERR unknown command\r\n");
        }
    }
    TlsCapableListener listener;
    QByteArray buffer;
};

// A man in the middle: passes the dialogue between the client and the server, and
// takes STARTTLS out of what the server offers (RFC 3207 section 6), as an attacker on
// the hotel's network could.
class StrippingProxy : public QObject {
public:
    StrippingProxy(const QHostAddress& address, const QHostAddress& server, quint16 serverPort)
        : server_(server), serverPort_(serverPort) {
        listener.listen(address, 0);
        QObject::connect(&listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = listener.nextPendingConnection()) {
                auto* upstream = new QTcpSocket(client);
                auto* fromServer = new QByteArray;
                QObject::connect(client, &QObject::destroyed, this, [fromServer] { delete fromServer; });
                QObject::connect(client, &QTcpSocket::readyRead, this, [this, client, upstream] {
                    const QByteArray bytes = client->readAll();
                    for (const QByteArray& line : bytes.split('\n'))
                        if (!line.trimmed().isEmpty()) clientLines << QString::fromLatin1(line.trimmed());
                    upstream->write(bytes);
                });
                QObject::connect(upstream, &QTcpSocket::readyRead, this, [upstream, client, fromServer] {
                    *fromServer += upstream->readAll();
                    const qsizetype end = fromServer->lastIndexOf('\n') + 1;
                    QByteArray whole = fromServer->left(end);
                    fromServer->remove(0, end);
                    whole.replace("STARTTLS", "XXXXXXXA");
                    client->write(whole);
                });
                QObject::connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
                QObject::connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::disconnectFromHost);
                upstream->connectToHost(server_, serverPort_);
            }
        });
    }
    quint16 port() const { return listener.serverPort(); }
    QStringList clientLines;  // every line the client sent, as it sent it

private:
    QTcpServer listener;
    QHostAddress server_;
    quint16 serverPort_;
};

// One MX answer of a scripted DNS reply.
struct MxAnswer {
    int preference = 10;
    QByteArray exchange;  // the name's wire form (labels, a zero byte or a pointer)
    quint16 type = 15;
    QByteArray name = QByteArray("\xC0\x0C", 2);  // the owner: a pointer to the question
};

// The wire form of a name without compression.
inline QByteArray wireName(const QString& name) {
    QByteArray out;
    for (const QString& label : name.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        out += static_cast<char>(label.size());
        out += label.toLatin1();
    }
    out += '\0';
    return out;
}

// A reply to the query: its header with the answer count, its question, the answers.
inline QByteArray dnsReply(const QByteArray& query, const QList<MxAnswer>& answers, quint16 id = 0x11DF) {
    QByteArray r;
    auto put16 = [&r](int v) {
        r += static_cast<char>((v >> 8) & 0xFF);
        r += static_cast<char>(v & 0xFF);
    };
    put16(id);
    put16(0x8180);
    put16(1);
    put16(static_cast<int>(answers.size()));
    put16(0);
    put16(0);
    r += query.mid(12);  // the question as asked
    for (const MxAnswer& a : answers) {
        r += a.name;
        put16(a.type);
        put16(1);
        put16(0);
        put16(300);
        put16(static_cast<int>(a.exchange.size()) + 2);
        put16(a.preference);
        r += a.exchange;
    }
    return r;
}

class DnsServer : public QObject {
public:
    explicit DnsServer(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0) {
        socket.bind(address, port);
        QObject::connect(&socket, &QUdpSocket::readyRead, this, [this] {
            while (socket.hasPendingDatagrams()) {
                QHostAddress from;
                quint16 fromPort = 0;
                QByteArray q(static_cast<int>(socket.pendingDatagramSize()), '\0');
                socket.readDatagram(q.data(), q.size(), &from, &fromPort);
                queries << q;
                if (!answer) continue;
                const QByteArray r = answer(q);
                if (!r.isEmpty()) socket.writeDatagram(r, from, fromPort);
            }
        });
    }
    quint16 port() const { return socket.localPort(); }

    // Answers over TCP too, on the same address and port, each message behind its
    // length in two bytes. When another program holds that TCP port, both move to a
    // port free for both (so call it before the port is handed out); false when none.
    bool serveTcp() {
        const QHostAddress address = socket.localAddress();
        for (int tries = 0; !tcp.listen(address, port()); ++tries) {
            if (tries == 20 || !tcp.listen(address, 0)) return false;
            const quint16 both = tcp.serverPort();
            tcp.close();
            socket.close();
            if (!socket.bind(address, both)) socket.bind(address, 0);
        }
        QObject::connect(&tcp, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = tcp.nextPendingConnection()) {
                auto* in = new QByteArray;
                QObject::connect(s, &QObject::destroyed, this, [in] { delete in; });
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s, in] {
                    *in += s->readAll();
                    while (in->size() >= 2) {
                        const int n = (static_cast<unsigned char>((*in)[0]) << 8) | static_cast<unsigned char>((*in)[1]);
                        if (in->size() < 2 + n) break;
                        const QByteArray q = in->mid(2, n);
                        in->remove(0, 2 + n);
                        tcpQueries << q;
                        const QByteArray r = tcpAnswer ? tcpAnswer(q) : QByteArray();
                        if (r.isEmpty()) continue;
                        QByteArray framed;
                        framed += static_cast<char>(r.size() >> 8);
                        framed += static_cast<char>(r.size() & 0xFF);
                        s->write(framed + r);
                    }
                });
            }
        });
        return true;
    }

    // The reply to a query (empty: no reply).
    std::function<QByteArray(const QByteArray& query)> answer;
    std::function<QByteArray(const QByteArray& query)> tcpAnswer;
    QList<QByteArray> queries;
    QList<QByteArray> tcpQueries;
    QUdpSocket socket;
    QTcpServer tcp;
};

// A reply as a DNS server sends it over UDP when the whole does not fit the datagram:
// the first answers only, with the TC flag.
inline QByteArray truncatedReply(const QByteArray& query, const QList<MxAnswer>& answers, int kept) {
    QByteArray r = dnsReply(query, answers.mid(0, kept));
    r[2] = static_cast<char>(r[2] | 0x02);
    return r;
}

}  // namespace mailtest
