/*
 * Finds the preferred mail exchanger of a domain by sending a hand-built DNS MX query to the first
 * name server listed in a resolv.conf-style file. Process-wide State caches the servers and local
 * domains that GetDNSInfo reads; query() fills it on first use and reset() clears it. The reply
 * comes over UDP, or again over TCP when it is truncated, and it is decoded by ParseMXAnswers and
 * ReadDNSName. Every malformed or missing reply is thrown as Error through fail(). A domain with
 * no answers is retried one label shorter while it lies below the local base domain.
 */
#include "domain/mail/modMXQuery.h"

#include "domain/mail/localwait.h"
#include "domain/textrules.h"

#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace modMXQuery {

namespace {

constexpr quint16 kQueryId = 0x11DF;
constexpr int kReplyBuffer = 2048;
constexpr int kMaxNameLength = 255;

// Shared by every call; path, port and timeout stay in place when reset() clears the servers and
// domains.
struct State {
    QStringList servers;
    QString localDomain;
    QString localBaseDomain;
    QString configPath = QStringLiteral("/etc/resolv.conf");
    quint16 port = 53;
    int timeoutMs = 5000;
};

State& state() {
    static State s;
    return s;
}

[[noreturn]] void fail(const char* description) { throw Error(QString::fromLatin1(description)); }

// Big-endian read that throws when the two bytes are out of range, so any offset computed from a
// bad reply ends in Error, not an out-of-bounds read.
quint16 read16(const QByteArray& m, int pos) {
    if (pos < 0 || pos + 2 > m.size()) fail("Problem receiving MX query");
    return static_cast<quint16>((static_cast<unsigned char>(m[pos]) << 8) | static_cast<unsigned char>(m[pos + 1]));
}

// Keeps the last two labels: "ns1.example.org" gives "example.org", and "localhost" is returned as
// is.
QString baseDomainOf(const QString& domain) {
    const QStringList labels = domain.split(QLatin1Char('.'));
    if (labels.size() < 2) return domain;
    return labels[labels.size() - 2] + QLatin1Char('.') + labels.last();
}

// The server's address: a literal, or the first address its name resolves to (IPv4
// first). Null when neither works.
QHostAddress resolveHostAddress(const QString& text) {
    QHostAddress literal;
    if (literal.setAddress(text)) return literal;
    const QHostInfo info = QHostInfo::fromName(text);
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol) return a;
    return info.addresses().isEmpty() ? QHostAddress() : info.addresses().first();
}

// Whether the datagram is the server's answer to our query.
bool isOurReply(const QNetworkDatagram& d, const QHostAddress& server, quint16 port) {
    // Twelve bytes is the DNS header; the ID must match the one BuildQuery sets and the QR bit
    // must mark a response.
    const QByteArray data = d.data();
    if (data.size() < 12) return false;
    if (!d.senderAddress().isEqual(server, QHostAddress::ConvertV4MappedToIPv4) || d.senderPort() != static_cast<int>(port))
        return false;
    if (read16(data, 0) != kQueryId) return false;
    return (static_cast<unsigned char>(data[2]) & 0x80) != 0;  // a response
}

// The TC flag in the header's third byte.
bool truncated(const QByteArray& reply) { return reply.size() >= 3 && (static_cast<unsigned char>(reply[2]) & 0x02); }

// The query again over TCP (RFC 1035 4.2.2, RFC 7766): each message behind its length
// in two bytes. The whole answer, or an error.
QByteArray askOverTcp(const QByteArray& datagram, const QHostAddress& server, quint16 port, int timeoutMs) {
    QTcpSocket socket;
    QByteArray in;
    bool failed = false;
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { in += socket.readAll(); });
    // A close by the server after it has answered is not counted as a failure; completeness is
    // judged from the bytes received.
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &socket, [&](QAbstractSocket::SocketError e) {
        failed = failed || e != QAbstractSocket::RemoteHostClosedError;
    });
    // Complete once the two-byte length prefix and that many bytes have arrived.
    auto complete = [&] { return in.size() >= 2 && in.size() >= 2 + read16(in, 0); };
    // Stops waiting on error, on a complete answer or on disconnection, whichever comes first.
    LocalWait wait([&] { return failed || complete() || socket.state() == QAbstractSocket::UnconnectedState; });
    wait.wakeOn(&socket, &QTcpSocket::readyRead);
    wait.wakeOn(&socket, &QTcpSocket::errorOccurred);
    wait.wakeOn(&socket, &QTcpSocket::disconnected);
    wait.wakeOn(&socket, &QTcpSocket::connected);
    QByteArray message;
    message += static_cast<char>(datagram.size() >> 8);
    message += static_cast<char>(datagram.size() & 0xFF);
    message += datagram;
    socket.connectToHost(server, port);
    socket.write(message);  // goes out once connected
    wait.run(timeoutMs);
    if (!complete()) fail("Problem receiving MX query");
    const QByteArray reply = in.mid(2, read16(in, 0));
    // The reply gets the same header checks as a UDP datagram.
    if (reply.size() < 12 || read16(reply, 0) != kQueryId || !(static_cast<unsigned char>(reply[2]) & 0x80))
        fail("Problem receiving MX query");
    return reply;
}

QString query(const QString& domainGiven) {
    State& s = state();
    if (s.servers.isEmpty()) GetDNSInfo();
    if (s.servers.isEmpty()) fail("No DNS entries found, MX Query cannot contine.");
    // With no domain given, the resolver's local domain is asked for; names under five characters,
    // such as "a.bc", are refused.
    QString domain = domainGiven.isEmpty() ? s.localDomain : domainGiven;
    if (domain.size() < 5) fail("No Valid Domain Specified");
    const QByteArray datagram = BuildQuery(domain);

    // Only the first listed server is asked. A server name that cannot be resolved gives an empty
    // result, not an Error.
    const QHostAddress server = resolveHostAddress(s.servers.first());
    if (server.isNull()) return {};
    QUdpSocket socket;
    const qint64 sent = socket.writeDatagram(datagram, server, s.port);
    if (sent <= 0) fail("Problem sending MX query");

    // Waits for the answer with the interface still served; anything that is not the
    // server's answer to this query is ignored.
    QByteArray reply;
    auto take = [&] {
        while (reply.isEmpty() && socket.hasPendingDatagrams()) {
            const QNetworkDatagram d = socket.receiveDatagram(kReplyBuffer);
            if (isOurReply(d, server, s.port)) reply = d.data();
        }
    };
    QObject::connect(&socket, &QUdpSocket::readyRead, &socket, take);
    LocalWait wait([&] { return !reply.isEmpty(); });
    wait.wakeOn(&socket, &QUdpSocket::readyRead);
    // Collects any datagram that is already pending before waiting, since its readyRead may have
    // gone already.
    take();
    // A false return from run is taken as no answer before the timeout.
    if (!wait.run(s.timeoutMs)) fail("Problem receiving MX query");
    // An answer cut to fit a datagram is asked for whole.
    if (truncated(reply)) reply = askOverTcp(datagram, server, s.port, s.timeoutMs);

    if (AnswerCount(reply) != 0) return ParseMXAnswers(reply);
    // No answers: try the parent domain while still below the machine's base domain.
    const qsizetype at = s.localBaseDomain.isEmpty() ? -1 : domain.indexOf(s.localBaseDomain);
    if (at > 0) {
        const qsizetype dot = domain.indexOf(QLatin1Char('.'));
        if (dot >= 0) return query(domain.mid(dot + 1));
    }
    return {};
}

}  // namespace

Error::Error(const QString& description) : std::runtime_error(description.toStdString()), description_(description) {}

// "mx.example.org." becomes 2 "mx" 7 "example" 3 "org" 0, which is 16 bytes. Empty labels, labels
// over 63 bytes and names over 255 bytes are refused.
QByteArray EncodeDNSName(const QString& domain) {
    QString d = domain;
    if (d.endsWith(QLatin1Char('.'))) d.chop(1);
    QByteArray out;
    for (const QString& label : d.split(QLatin1Char('.'))) {
        const QByteArray bytes = label.toLatin1();
        if (bytes.isEmpty() || bytes.size() > 63) fail("No Valid Domain Specified");
        out += static_cast<char>(bytes.size());
        out += bytes;
    }
    if (out.size() + 1 > kMaxNameLength) fail("No Valid Domain Specified");
    out += '\0';
    return out;
}

// Header with recursion desired (0x0100), one question and no other records, then the name, QTYPE
// 15 (MX) and QCLASS 1 (IN).
QByteArray BuildQuery(const QString& domain) {
    QByteArray q;
    auto put16 = [&q](quint16 v) {
        q += static_cast<char>(v >> 8);
        q += static_cast<char>(v & 0xFF);
    };
    put16(kQueryId);
    put16(0x0100);
    put16(1);
    put16(0);
    put16(0);
    put16(0);
    q += EncodeDNSName(domain);
    put16(15);
    put16(1);
    return q;
}

// Follows compression pointers. pos moves past the name where it starts, which is two bytes past
// the first pointer when there is one. Each pointer must lead before itself and before the last
// target, so loops cannot occur. wireLength starts at 1 for the closing zero and is capped at 255
// bytes.
QString ReadDNSName(const QByteArray& message, int& pos) {
    QStringList labels;
    int wireLength = 1;
    int at = pos;
    int limit = message.size();  // a pointer must lead strictly before the last one's target
    bool jumped = false;
    while (true) {
        if (at < 0 || at >= message.size()) fail("Problem receiving MX query");
        const auto len = static_cast<unsigned char>(message[at]);
        if (len == 0) {
            if (!jumped) pos = at + 1;
            break;
        }
        if ((len & 0xC0) == 0xC0) {
            const int target = (read16(message, at) & 0x3FFF);
            if (target >= limit || target >= at) fail("Problem receiving MX query");
            if (!jumped) pos = at + 2;
            jumped = true;
            limit = target;
            at = target;
            continue;
        }
        if (len & 0xC0) fail("Problem receiving MX query");  // reserved label kinds
        if (at + 1 + len > message.size()) fail("Problem receiving MX query");
        wireLength += 1 + len;
        if (wireLength > kMaxNameLength) fail("Problem receiving MX query");
        labels << QString::fromLatin1(message.constData() + at + 1, len);
        at += 1 + len;
    }
    return labels.join(QLatin1Char('.'));
}

// ANCOUNT at offset 6; a message shorter than a header counts as none.
int AnswerCount(const QByteArray& message) { return message.size() < 12 ? 0 : read16(message, 6); }

QString ParseMXAnswers(const QByteArray& message) {
    if (message.size() < 12) fail("Problem receiving MX query");
    const int questions = read16(message, 4);
    const int answers = read16(message, 6);
    int pos = 12;
    // Each question is its name followed by 4 bytes of type and class.
    for (int i = 0; i < questions; ++i) {
        ReadDNSName(message, pos);
        if (pos + 4 > message.size()) fail("Problem receiving MX query");
        pos += 4;
    }
    QString best;
    int bestPreference = -1;
    for (int i = 0; i < answers; ++i) {
        ReadDNSName(message, pos);
        // The type is at pos, the class at pos+2, the TTL at pos+4 and RDLENGTH at pos+8. Reading
        // stops at the first record that is not MX.
        const quint16 type = read16(message, pos);
        if (type != 15) break;
        const int rdLength = read16(message, pos + 8);
        const int rdata = pos + 10;
        const int end = rdata + rdLength;
        // Three bytes is the least an MX record can hold: a 2-byte preference and the root name.
        if (rdLength < 3 || end > message.size()) fail("Problem receiving MX query");
        const int preference = read16(message, rdata);
        int namePos = rdata + 2;
        const QString exchange = textrules::trimBlanks(ReadDNSName(message, namePos));
        if (namePos > end) fail("Problem receiving MX query");
        // Lowest preference wins and ties keep the earlier record: preferences 20 then 10 give the
        // second exchange. An empty exchange is skipped.
        if (!exchange.isEmpty() && (bestPreference < 0 || preference < bestPreference)) {
            best = exchange;
            bestPreference = preference;
        }
        // Moves on by RDLENGTH whatever length the name had.
        pos = end;
    }
    return best;
}

ResolverConfig parseResolvConf(const QString& text) {
    ResolverConfig c;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        QString line = raw;
        // Text from "#" or ";" onward is dropped.
        const qsizetype hash = line.indexOf(QRegularExpression(QStringLiteral("[#;]")));
        if (hash >= 0) line.truncate(hash);
        const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() < 2) continue;
        // One nameserver line may list several servers. For domain and search lines, only the
        // first word counts and the last such line wins.
        if (words[0] == QLatin1String("nameserver"))
            c.servers << words.mid(1);
        else if (words[0] == QLatin1String("domain") || words[0] == QLatin1String("search"))
            c.domain = words[1];
    }
    return c;
}

void GetDNSInfo() {
    State& s = state();
    QString text;
    QFile f(s.configPath);
    // An unreadable file leaves no servers, and query() then fails.
    if (f.open(QIODevice::ReadOnly)) text = QString::fromLocal8Bit(f.readAll());
    const ResolverConfig c = parseResolvConf(text);
    s.servers = c.servers;
    QString domain = c.domain;
    if (domain.endsWith(QLatin1Char('.'))) domain.chop(1);
    s.localDomain = domain;
    // Without a domain line, the first server's reverse name stands in: "ns1.example.org" gives
    // local domain "example.org", and the base domain is taken from the full name.
    if (domain.isEmpty() && !s.servers.isEmpty()) {
        domain = GetHostNameFromIP(s.servers.first());
        const qsizetype dot = domain.indexOf(QLatin1Char('.'));
        s.localDomain = dot >= 0 ? domain.mid(dot + 1) : QString();
    }
    s.localBaseDomain = baseDomainOf(domain);
}

const QStringList& DNSServers() { return state().servers; }
QString LocalDomain() { return state().localDomain; }
QString LocalBaseDomain() { return state().localBaseDomain; }

QString MXQuery(const QString& domain) { return query(domain); }

QString GetHostNameFromIP(const QString& dotted) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // IPv4 dotted text only. NI_NAMEREQD makes the lookup fail, and give an empty result, when the
    // address has no name, instead of returning the numbers.
    if (::inet_pton(AF_INET, dotted.trimmed().toLatin1().constData(), &a.sin_addr) != 1) return {};
    char host[NI_MAXHOST] = {};
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&a), sizeof a, host, sizeof host, nullptr, 0, NI_NAMEREQD) != 0)
        return {};
    return textrules::trimBlanks(QString::fromLatin1(host)).left(256);
}

void setResolvConfPath(const QString& path) {
    state().configPath = path;
    // Clears the cache so that the next query reads the new file.
    reset();
}
void setServerPort(quint16 port) { state().port = port; }
void setReplyTimeout(int milliseconds) { state().timeoutMs = milliseconds; }
void reset() {
    State& s = state();
    s.servers.clear();
    s.localDomain.clear();
    s.localBaseDomain.clear();
}

}  // namespace modMXQuery
