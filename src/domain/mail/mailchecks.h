#pragma once
// The mail client's address and host checks and its name services: the e-mail
// address check, the domain rule with its list of top-level domains, the IPv4 literal
// test, the three ways of checking a mail-server host, the ICMP echo and the name and
// address look-ups. None of them reports to the mail client's error list: each returns
// its answer and the client turns a refusal into its own error text.
#include <QString>
#include <QtGlobal>

namespace mailchecks {

// The top-level-domain list as one text of blank-separated names.
const QString& topLevelDomains();

// Exactly one "@" and a valid domain after it. The part before it is not checked.
// An address holding a control character (CR, LF, TAB, NUL, ...) is refused: it could
// end the SMTP command or header it is written into.
bool IsValidEmailAddress(const QString& address);
// The address is one mailbox by RFC 5321's syntax, whole: a local part of dot-separated
// atoms or one quoted string, "@", and a domain of letter-digit-hyphen labels or an
// address literal ("[192.0.2.1]", "[IPv6:…]"). Characters beyond ASCII are taken where
// RFC 6531 takes them (in atoms, quoted strings and domain labels), a domain's only when
// it has an ASCII (IDNA) form. Nothing else: no blank, comma, angle bracket or second
// address, so that what is written into "RCPT TO:<…>" or a header is one address.
bool IsMailbox(const QString& address);
// The address as it goes on the wire: its domain in its ASCII form (IDNA); empty when
// it is no mailbox.
QString wireMailbox(const QString& address);
// The local part holds characters beyond ASCII: only a server that offers SMTPUTF8
// takes the address.
bool needsSmtpUtf8(const QString& address);
// An IPv4 literal, or at least two labels whose last one occurs in the list text.
bool IsValidDomain(const QString& domain);
// Four dot-separated decimal numbers, the first at most 239, the others at most 255.
bool IsIPAddress(const QString& text);
// The dotted address as the 32-bit number whose bytes in memory are its four parts in
// order (network byte order); 0 unless it has four parts.
quint32 GetAddressNumber(const QString& dotted);

// The first IPv4 address of the name in dotted form, or of the local machine when the
// name is empty; empty when it does not resolve.
QString GetIPAddress(const QString& hostName = QString());
// The local machine's host name; empty on failure.
QString GetIPHost();

// One ICMP echo with 32 random bytes and a time-out of 255 ms. address is a host name
// or dotted address and becomes the address that answered; the other three are set
// from the reply. False when nothing answered, the name does not resolve, or the
// platform refuses ICMP sockets.
bool Ping(QString& address, QString& roundTripTime, QString& dataSize, bool& dataMatch);

// A mail-server host checked under a SMTPHostValidation mode: 1 the domain rule, 2 an
// echo (the stored value is the address that answered), 3 name resolution (the stored
// value is the trimmed name), any other value no check. An empty host is accepted.
struct HostCheck {
    bool accepted = false;
    QString stored;
};
HostCheck checkHost(const QString& host, int mode);

}  // namespace mailchecks
