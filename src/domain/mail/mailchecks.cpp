/*
 * Checks mail addresses, domains and IPv4 literals, resolves host names and sends one ICMP echo,
 * all as free functions. They share no state beyond function-local statics: the top-level-domain
 * list and the compiled patterns. Two address checks coexist: IsValidEmailAddress only demands one
 * "@" and a domain that IsValidDomain accepts, while wireMailbox parses the whole address by RFC
 * 5321 and returns the form written on the wire, and IsMailbox tests that form for non-empty. Ping
 * resolves non-literal names through GetIPAddress, packs the address with GetAddressNumber and
 * waits up to 255 ms; checkHost picks the domain rule, Ping or GetIPAddress by mode.
 */
#include "domain/mail/mailchecks.h"

#include "domain/textrules.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QUrl>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace mailchecks {

namespace {

// Counts C0 controls (below 32) and DEL (127) only; a C1 character (0x80 to 0x9F) is not caught
// here, and isAtext refuses those separately.
bool hasControl(const QString& s) {
    for (QChar c : s)
        if (c.unicode() < 32 || c.unicode() == 127) return true;
    return false;
}

// Internet checksum: big-endian 16-bit words are summed, an odd last byte counts as a high byte,
// carries are folded back in, and the result is complemented; e.g. the bytes 08 00 00 00 sum to
// 0x0800 and give 0xF7FF.
quint16 checksum(const unsigned char* data, size_t len) {
    quint32 sum = 0;
    for (size_t i = 0; i + 1 < len; i += 2) sum += (quint32(data[i]) << 8) | data[i + 1];
    if (len & 1) sum += quint32(data[len - 1]) << 8;
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<quint16>(~sum);
}

// Closes a descriptor however the caller leaves.
struct Fd {
    // -1 means nothing to close; Ping leaves it at -1 when both socket calls fail.
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

// Built once on first use; IsValidDomain splits it at blanks on each call, so a name matches only
// as a whole word.
const QString& topLevelDomains() {
    static const QString list = QStringLiteral(
        "AERO BIZ COM COOP EDU GOV INFO INT MIL MUSEUM NAME NET ORG PRO AC AD AE AF AG AI AL AM AN AO AQ AR "
        "AS AT AU AW AZ BA BB BD BE BF BG BH BI BJ BM BN BO BR BS BT BV BW BY BZ CA CC CD CF CG CH CI CK CL CM "
        "CN CO CR CU CV CX CY CZ DE DJ DK DM DO DZ EC EE EG EH ER ES ET FI FJ FK FM FO FR GA GD GE GF GG GH GI "
        "GL GM GN GP GQ GR GS GT GU GW GY HK HM HN HR HT HU ID IE IL IM IN IO IQ IR IS IT JE JM JO JP KE KG KH "
        "KI KM KN KP KR KW KY KZ LA LB LC LI LK LR LS LT LU LV LY MA MC MD MG MH MK ML MM MN MO MP MQ MR MS MT "
        "MU MV MW MX MY MZ NA NC NE NF NG NI NL NO NP NR NU NZ OM PA PE PF PG PH PK PL PM PN PR PS PT PW PY QA "
        "RE RO RU RW SA SB SC SD SE SG SH SI SJ SK SL SM SN SO SR ST SV SY SZ TC TD TF TG TH TJ TK TM TN TO TP "
        "TR TT TV TW TZ UA UG UK UM US UY UZ VA VC VE VG VI VN VU WF WS YE YT YU ZA ZM ZW");
    return list;
}

bool IsValidEmailAddress(const QString& address) {
    if (hasControl(address)) return false;
    const QStringList parts = address.split(QLatin1Char('@'));
    return parts.size() == 2 && IsValidDomain(parts[1]);
}

namespace {

// The RFC 5322 atext set for ASCII; 0x80 to 0x9F (the C1 controls) are refused, and anything from
// 0xA0 upwards is accepted.
bool isAtext(uint c) {
    if (c >= 0xA0) return true;  // RFC 6531: UTF-8 beyond ASCII (no C1 control)
    if (c >= 0x80) return false;
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QByteArrayView("!#$%&'*+-/=?^_`{|}~").contains(char(c));
}

// The 64-byte limit is measured in UTF-8, so a local part of 32 two-byte characters is the longest
// such one. A part that starts with a quote is read as one quoted string, anything else as
// dot-separated atoms.
bool isLocalPart(const QString& local) {
    const QList<uint> cs = local.toUcs4();
    if (cs.isEmpty() || local.toUtf8().size() > 64) return false;
    if (cs.first() == '"') {
        if (cs.size() < 2 || cs.last() != '"') return false;
        for (qsizetype i = 1; i + 1 < cs.size(); ++i) {
            const uint c = cs[i];
            if (c == '\\') {
                // After ++i, i is the escaped character; it must be printable ASCII and may not be
                // the last character, so the closing quote is never taken as escaped, e.g. "a\"
                // (quote, a, backslash, quote) is refused.
                if (++i + 1 >= cs.size() || cs[i] < 32 || cs[i] > 126) return false;
            } else if (!((c >= 32 && c <= 126 && c != '"') || c >= 0xA0)) {
                return false;
            }
        }
        return true;
    }
    // atomStart is true wherever an atom has yet to begin, so a leading dot, two dots in a row
    // ("a..b") and, through the final test, a trailing dot ("a.") are all refused.
    bool atomStart = true;
    for (const uint c : cs) {
        if (c == '.') {
            if (atomStart) return false;
            atomStart = true;
        } else if (isAtext(c)) {
            atomStart = false;
        } else {
            return false;
        }
    }
    return !atomStart;
}

// Each label is 1 to 63 letters, digits or hyphens, neither starting nor ending with a hyphen (the
// pattern's 0 to 61 inner characters plus two ends), and the whole name is at most 255 characters;
// a trailing dot leaves an empty label and fails.
bool isLdhDomain(const QString& ascii) {
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    if (ascii.isEmpty() || ascii.size() > 255) return false;
    for (const QString& l : ascii.split(QLatin1Char('.')))
        if (!label.match(l).hasMatch()) return false;
    return true;
}

// The domain as the wire takes it; empty when it is none.
QString wireDomain(const QString& domain) {
    // An address literal stays exactly as written, brackets included, once its inside parses.
    if (domain.startsWith(QLatin1Char('[')) && domain.endsWith(QLatin1Char(']'))) {
        const QString inner = domain.mid(1, domain.size() - 2);
        // The "IPv6:" tag is required, followed by a non-empty text that QHostAddress reads as
        // IPv6; "[IPv6:]" is refused.
        if (inner.startsWith(QLatin1String("IPv6:"), Qt::CaseInsensitive)) {
            const QHostAddress a(inner.mid(5));
            return !inner.mid(5).isEmpty() && a.protocol() == QAbstractSocket::IPv6Protocol ? domain : QString();
        }
        const QHostAddress a(inner);
        static const QRegularExpression dotted(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
        return dotted.match(inner).hasMatch() && a.protocol() == QAbstractSocket::IPv4Protocol ? domain : QString();
    }
    bool ascii = true;
    for (const QChar c : domain) ascii = ascii && c.unicode() < 0x80;
    // A name with any non-ASCII character is converted by QUrl::toAce to its "xn--" (IDNA) form,
    // which must then pass the same letter-digit-hyphen rule as a plain ASCII name.
    const QString wire = ascii ? domain : QString::fromLatin1(QUrl::toAce(domain));
    return isLdhDomain(wire) ? wire : QString();
}

}  // namespace

QString wireMailbox(const QString& address) {
    if (hasControl(address)) return {};
    // The last "@" separates the parts, because a quoted local part may itself hold "@"; an index
    // of 0 (empty local part) or -1 (no "@") is refused.
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at <= 0) return {};
    const QString local = address.left(at);
    if (!isLocalPart(local)) return {};
    const QString domain = wireDomain(address.mid(at + 1));
    if (domain.isEmpty()) return {};
    const QString wire = local + QLatin1Char('@') + domain;
    return wire.toUtf8().size() <= 254 ? wire : QString();
}

bool IsMailbox(const QString& address) { return !wireMailbox(address).isEmpty(); }

bool needsSmtpUtf8(const QString& address) {
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    // Only the local part counts, because the domain goes out in its ASCII form; with no "@", qMax
    // turns -1 into 0, the part is empty and the result is false.
    for (const QChar c : address.left(qMax(at, qsizetype(0))))
        if (c.unicode() >= 0x80) return true;
    return false;
}

bool IsValidDomain(const QString& domain) {
    const QString d = textrules::trimBlanks(domain).toUpper();
    if (d.isEmpty()) return false;
    if (hasControl(d)) return false;
    if (IsIPAddress(d)) return true;
    const QStringList parts = d.split(QLatin1Char('.'));
    if (parts.size() < 2) return false;
    // The last label is a top-level domain: one of the list, or any label of 2 to 63
    // letters (or an internationalised "XN--" label), so that .eu, .xyz and the newer
    // domains are not refused. A piece of a name in the list ("C", "OM" of "COM") and an
    // empty last label are no domain.
    const QString tld = parts.last();
    static const QRegularExpression label(QStringLiteral("^([A-Z]{2,63}|XN--[A-Z0-9-]{1,59})$"));
    return topLevelDomains().split(QLatin1Char(' ')).contains(tld) || label.match(tld).hasMatch();
}

bool IsIPAddress(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4) return false;
    for (int i = 0; i < 4; ++i) {
        const QString& p = parts[i];
        // With at most 10 digits the part always fits in a qulonglong, so the range test below
        // sees its true value.
        if (p.isEmpty() || p.size() > 10) return false;
        for (QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        const qulonglong v = p.toULongLong();
        if (v > (i == 0 ? 239u : 255u)) return false;
    }
    return true;
}

quint32 GetAddressNumber(const QString& dotted) {
    const QStringList parts = dotted.split(QLatin1Char('.'));
    if (parts.size() != 4) return 0;
    unsigned char bytes[4];
    // toUInt gives 0 for a part that is not a number, and the cast keeps only the low byte of a
    // larger value.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(parts[i].toUInt());
    quint32 v;
    std::memcpy(&v, bytes, 4);
    return v;
}

// An empty or all-blank name falls back to the machine's own host name.
QString GetIPAddress(const QString& hostName) {
    QString name = hostName.trimmed();
    if (name.isEmpty()) name = GetIPHost();
    if (name.isEmpty()) return {};
    addrinfo hints{};
    // Only IPv4 results are asked for, and only the first one returned is used.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    // Both a failing call and an empty result list give an empty text; the list is freed only
    // after the address has been copied out.
    if (::getaddrinfo(name.toUtf8().constData(), nullptr, &hints, &res) != 0 || !res) return {};
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(res->ai_addr);
    const bool ok = ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr;
    ::freeaddrinfo(res);
    return ok ? QString::fromLatin1(text) : QString();
}

QString GetIPHost() {
    char name[256] = {};
    // One byte is held back from the zero-filled buffer, so a name cut short still ends in a zero.
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return QString::fromLocal8Bit(name);
}

// All four outputs are set from the first echo reply the filters below accept; the result is true
// only when that reply came from the address that was asked.
bool Ping(QString& address, QString& roundTripTime, QString& dataSize, bool& dataMatch) {
    // A dotted literal is used as it is, and any other name is resolved to its first IPv4 address.
    const QString target = IsIPAddress(address) ? address : GetIPAddress(address);
    if (target.isEmpty()) return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = GetAddressNumber(target);

    // An unprivileged ICMP datagram socket where the system allows one, else a raw one.
    Fd sock;
    // The socket kind changes how replies are read: a raw socket delivers the IP header in front
    // of the ICMP message and sees every echo reply on the host.
    bool raw = false;
    sock.fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (sock.fd < 0) {
        sock.fd = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
        raw = true;
    }
    if (sock.fd < 0) return false;

    // The bytes run from 1 to 255, never 0, so the echoed data can be compared with memcmp and
    // told apart from other replies.
    unsigned char payload[32];
    for (unsigned char& b : payload) b = static_cast<unsigned char>(QRandomGenerator::global()->bounded(1, 256));
    const quint16 ident = static_cast<quint16>(QRandomGenerator::global()->generate());
    // The ICMP header: type 8 (echo request), code 0, a checksum field left at zero until it is
    // computed, the identifier in big-endian order, and sequence number 1.
    unsigned char packet[8 + sizeof payload] = {
        8, 0, 0, 0, static_cast<unsigned char>(ident >> 8), static_cast<unsigned char>(ident & 0xFF), 0, 1};
    std::memcpy(packet + 8, payload, sizeof payload);
    // The checksum covers the header, with its checksum field still zero, plus the payload, and is
    // stored big-endian in bytes 2 and 3.
    const quint16 sum = checksum(packet, sizeof packet);
    packet[2] = static_cast<unsigned char>(sum >> 8);
    packet[3] = static_cast<unsigned char>(sum & 0xFF);

    // The clock starts before sendto, so the round-trip time includes the send.
    QElapsedTimer clock;
    clock.start();
    if (::sendto(sock.fd, packet, sizeof packet, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0)
        return false;

    // All replies share the one 255 ms budget: the time left is worked out again on each turn, so
    // skipped replies use it up.
    constexpr int timeoutMs = 255;
    unsigned char reply[1500];
    while (true) {
        const int left = timeoutMs - static_cast<int>(clock.elapsed());
        if (left <= 0) return false;
        pollfd pfd{sock.fd, POLLIN, 0};
        // Both a poll that times out and a poll that fails end the echo as unanswered.
        if (::poll(&pfd, 1, left) <= 0) return false;
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n = ::recvfrom(sock.fd, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n <= 0) return false;
        size_t at = 0;
        if (raw) {
            if (n < 20) continue;
            // The low four bits of the first IP byte count header words of 4 bytes each; e.g. 0x45
            // gives an offset of 20.
            at = static_cast<size_t>(reply[0] & 0x0F) * 4;
        }
        if (static_cast<size_t>(n) < at + 8) continue;
        const unsigned char* icmp = reply + at;
        if (icmp[0] != 0) continue;  // not an echo reply
        // A datagram socket's identifier is the kernel's; a raw one sees every reply.
        if (raw && ((icmp[4] << 8) | icmp[5]) != ident) continue;
        // The data length is the reply minus the IP header (if any) and the 8-byte ICMP header;
        // the 32-byte payload gives 32.
        const size_t dataLen = static_cast<size_t>(n) - at - 8;
        // On a datagram socket, a reply whose data differs is still taken, and that difference is
        // reported through dataMatch.
        if (dataLen != sizeof payload || std::memcmp(icmp + 8, payload, sizeof payload) != 0) {
            if (raw) continue;  // someone else's echo
        }
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
        // The round-trip time is in whole milliseconds, measured from just before the send.
        roundTripTime = QString::number(clock.elapsed());
        address = QString::fromLatin1(text);
        dataSize = QString::number(dataLen) + QStringLiteral(" bytes");
        dataMatch = QString::fromLatin1(reinterpret_cast<const char*>(icmp + 8), static_cast<qsizetype>(dataLen))
                        .compare(QString::fromLatin1(reinterpret_cast<const char*>(payload), sizeof payload),
                                 Qt::CaseInsensitive) == 0;
        // The outputs are filled even when the answer came from another address, but only a reply
        // from the target counts as success.
        return from.sin_addr.s_addr == to.sin_addr.s_addr;
    }
}

// Mode 1 stores the value with its NUL characters removed but otherwise untouched; modes 2 and 3
// store the forms described for them in the header.
HostCheck checkHost(const QString& host, int mode) {
    QString value = host;
    value.remove(QChar(0));
    // The NULs are removed first, so a host made only of NULs counts as empty and is accepted with
    // an empty stored value.
    if (value.isEmpty()) return {true, value};
    switch (mode) {
    case 1: return {IsValidDomain(value), value};
    case 2: {
        QString address = value, rtt, size;
        bool match = false;
        // On success the stored value is the dotted address that answered, not the name that was
        // given; on failure nothing is stored.
        if (Ping(address, rtt, size, match)) return {true, address};
        return {false, QString()};
    }
    case 3: return {!GetIPAddress(value).isEmpty(), value.trimmed()};
    default: return {true, value};
    }
}

}  // namespace mailchecks
