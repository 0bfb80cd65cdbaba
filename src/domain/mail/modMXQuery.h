#pragma once
// The mail client's own resolver: the mail exchanger of a domain by one DNS query of
// type MX over UDP to the machine's first DNS server (asked again over TCP when the
// answer did not fit the datagram), and the reverse lookup of an IPv4 address. The
// wait for the answer is a local event loop woken by the socket. The servers and the
// machine's domain come from /etc/resolv.conf and are read once, on the first query.
//
// The reply is read with every length checked against the datagram: a truncated or
// malformed reply (a name running past the end, a compression pointer loop, a label
// of a reserved kind) is an error, never a read outside the buffer. Replies whose ID,
// flags or source do not match the query are ignored.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace modMXQuery {

// A failure of the query: number 20000, source "MXQuery".
class Error : public std::runtime_error {
public:
    explicit Error(const QString& description);
    int number() const { return 20000; }
    QString source() const { return QStringLiteral("MXQuery"); }
    const QString& description() const { return description_; }

private:
    QString description_;
};

// The host name of the domain's mail exchanger with the lowest preference (the
// machine's own domain when empty); empty when there is none. Throws Error.
QString MXQuery(const QString& domain);
// The name registered for a dotted IPv4 address; empty when none or not an address.
QString GetHostNameFromIP(const QString& dotted);
// Finds the DNS servers and the machine's domain.
void GetDNSInfo();

// What GetDNSInfo found.
const QStringList& DNSServers();
QString LocalDomain();
QString LocalBaseDomain();

// The query's parts, for tests and for MXQuery itself.
// The domain as DNS labels ending in a zero byte; throws "No Valid Domain Specified"
// for an empty label (a trailing "." is dropped) or one longer than 63 bytes.
QByteArray EncodeDNSName(const QString& domain);
// The whole query datagram: ID 0x11DF, recursion desired, one question of type MX.
QByteArray BuildQuery(const QString& domain);
// Reads a name at pos and moves pos past it (past the pointer when the name ends in
// one). Throws Error on a malformed name.
QString ReadDNSName(const QByteArray& message, int& pos);
// The exchanger with the lowest preference among the reply's answers (the walk stops
// at the first answer that is not MX); throws Error on a malformed reply.
QString ParseMXAnswers(const QByteArray& message);
// The answer count of a reply (0 when too short to hold one).
int AnswerCount(const QByteArray& message);

// Servers and domain of a resolv.conf text: the "nameserver" addresses in order
// (several on one line count one by one), and the "domain", or else the first "search"
// domain (the later line wins, as the resolver reads them).
struct ResolverConfig {
    QStringList servers;
    QString domain;
};
ResolverConfig parseResolvConf(const QString& text);

// Test seams: the configuration file read by GetDNSInfo (default /etc/resolv.conf),
// the DNS port (53), how long to wait for the reply (5000 ms), and forgetting what
// GetDNSInfo found.
void setResolvConfPath(const QString& path);
void setServerPort(quint16 port);
void setReplyTimeout(int milliseconds);
void reset();

}  // namespace modMXQuery
