// The address check, the domain rule, the IPv4 literal test, the host checks by mode
// and the look-ups against the machine's own names.
#include "domain/mail/mailchecks.h"

#include <QStringList>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

using namespace mailchecks;

namespace {

bool icmpAvailable() {
    for (int type : {SOCK_DGRAM, SOCK_RAW}) {
        const int fd = ::socket(AF_INET, type, IPPROTO_ICMP);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
    }
    return false;
}

TEST(MailChecks, TopLevelDomainList) {
    const QStringList names = topLevelDomains().split(QLatin1Char(' '));
    EXPECT_EQ(topLevelDomains().size(), 791);
    EXPECT_EQ(names.size(), 257);
    EXPECT_EQ(names.first(), "AERO");
    EXPECT_EQ(names[13], "PRO");
    EXPECT_EQ(names[14], "AC");
    EXPECT_EQ(names.last(), "ZW");
}

TEST(MailChecks, EmailAddresses) {
    struct Case {
        const char* address;
        bool valid;
    } cases[] = {
        {"guest@hotel.com", true},
        {"Guest.Name@Mail.Hotel.CO.UK", true},
        {"@hotel.com", true},  // the part before "@" is not checked
        {"guest@ hotel.com ", true},
        {"guest@10.0.0.1", true},
        {"guest@hotel.om", true},
        {"guest@hotel.eu", true},  // top-level domains beyond the list
        {"guest@hotel.xyz", true},
        {"guest@hotel.xn--p1ai", true},
        {"guest@hotel.", false},   // an empty last label
        {"guest@hotel.c", false},  // one letter is no top-level domain
        {"guest@hotel.c0m", false},
        {"a@b@hotel.com", false},
        {"guest", false},
        {"", false},
        {"guest@localhost", false},  // one label
        {"guest@com", false},        // one label even when it is in the list
        {"guest@240.0.0.1", false},
        // A control character could end the command or header the address goes into.
        {"guest@hotel.com\r\nRCPT TO:<spy@evil.com>", false},
        {"x@a.com\r\nDATA\r\n.com", false},
        {"guest@hotel.com\n", false},
        {"guest@hotel\t.com", false},
        {"guest\r@hotel.com", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidEmailAddress(QString::fromLatin1(c.address)), c.valid) << c.address;
    EXPECT_TRUE(IsValidEmailAddress(QStringLiteral("guest@hotel.com")));
    EXPECT_FALSE(IsValidEmailAddress(QString::fromLatin1("guest@hotel.com\0x", 17)));
}

// One mailbox by RFC 5321's syntax, whole (with RFC 6531's characters beyond ASCII), as
// the wire gets it: the domain in its ASCII form. Anything that could read as a second
// address, end the angle brackets or the command is no mailbox.
TEST(MailChecks, MailboxSyntaxAndWireForm) {
    const struct {
        const char* address;
        const char* wire;  // "" when it is no mailbox
    } cases[] = {
        {"guest@example.co.uk", "guest@example.co.uk"},
        {"O'Neil.J+tag@Mail.Example.IE", "O'Neil.J+tag@Mail.Example.IE"},
        {"!#$%&'*+-/=?^_`{|}~@example.com", "!#$%&'*+-/=?^_`{|}~@example.com"},
        {"\"john smith, \\\"jr\\\"\"@example.com", "\"john smith, \\\"jr\\\"\"@example.com"},
        {"guest@[192.0.2.1]", "guest@[192.0.2.1]"},
        {"guest@[IPv6:2001:db8::1]", "guest@[IPv6:2001:db8::1]"},
        {"guest@ex\u00e4mple.co.uk", "guest@xn--exmple-cua.co.uk"},
        {"g\u00e4st@ex\u00e4mple.co.uk", "g\u00e4st@xn--exmple-cua.co.uk"},
        {"guest@10.0.0.1", "guest@10.0.0.1"},
        {"evil>, <guest@example.co.uk", ""},
        {"guest@example.co.uk>", ""},
        {"<guest@example.co.uk>", ""},
        {"guest@example.co.uk, spy@evil.com", ""},
        {"John Smith <guest@example.co.uk>", ""},
        {"a b@example.com", ""},
        {"guest@exa mple.com", ""},
        {"@example.com", ""},
        {"guest@", ""},
        {"guest", ""},
        {".guest@example.com", ""},
        {"guest.@example.com", ""},
        {"gu..est@example.com", ""},
        {"guest@-example.com", ""},
        {"guest@example-.com", ""},
        {"guest@example..com", ""},
        {"guest@example.com.", ""},
        {"guest@exa_mple.com", ""},
        {"\"unclosed@example.com", ""},
        {"\"a\"b\"@example.com", ""},
        {"guest@[192.0.2.300]", ""},
        {"guest@[IPv6:nonsense]", ""},
        {"guest(comment)@example.com", ""},
        {"guest@example.com\r\nRCPT TO:<spy@evil.com>", ""},
        {"gu\u0085est@example.com", ""},  // a C1 control
    };
    for (const auto& c : cases) {
        const QString address = QString::fromUtf8(c.address);
        EXPECT_EQ(mailchecks::wireMailbox(address), QString::fromUtf8(c.wire)) << c.address;
        EXPECT_EQ(mailchecks::IsMailbox(address), *c.wire != 0) << c.address;
    }
    EXPECT_FALSE(mailchecks::IsMailbox(QString(65, 'a') + "@example.com"));  // 64 bytes at most before "@"
    EXPECT_TRUE(mailchecks::IsMailbox(QString(64, 'a') + "@example.com"));
    EXPECT_FALSE(mailchecks::IsMailbox(QString::fromLatin1("guest@example.com\0x", 19)));
    EXPECT_TRUE(mailchecks::needsSmtpUtf8(QString::fromUtf8("g\u00e4st@example.com")));
    EXPECT_FALSE(mailchecks::needsSmtpUtf8(QString::fromUtf8("guest@ex\u00e4mple.com")));
}

TEST(MailChecks, IPv4Literals) {
    struct Case {
        const char* text;
        bool ip;
    } cases[] = {
        {"10.0.0.1", true},
        {"239.255.255.255", true},
        {"0.0.0.0", true},
        {"127.000.000.001", true},
        {"240.0.0.1", false},
        {"1.2.3.256", false},
        {"1.2.3", false},
        {"1.2.3.4.5", false},
        {"a.b.c.d", false},
        {"1..2.3", false},
        {"-1.2.3.4", false},
        {"1.2.3.4 ", false},
        {"", false},
        {"1e2.0.0.1", false},
        {"99999999999.1.1.1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsIPAddress(QString::fromLatin1(c.text)), c.ip) << c.text;

    const quint32 n = GetAddressNumber(QStringLiteral("192.168.1.20"));
    unsigned char b[4];
    std::memcpy(b, &n, 4);
    EXPECT_EQ(b[0], 192);
    EXPECT_EQ(b[1], 168);
    EXPECT_EQ(b[2], 1);
    EXPECT_EQ(b[3], 20);
    EXPECT_EQ(GetAddressNumber(QStringLiteral("1.2.3")), 0u);
}

TEST(MailChecks, LookUps) {
    EXPECT_EQ(GetIPAddress(QStringLiteral("localhost")), "127.0.0.1");
    EXPECT_EQ(GetIPAddress(QStringLiteral("  localhost ")), "127.0.0.1");
    EXPECT_EQ(GetIPAddress(QStringLiteral("127.0.0.1")), "127.0.0.1");
    EXPECT_TRUE(GetIPAddress(QStringLiteral("no-such-host.invalid")).isEmpty());
    EXPECT_FALSE(GetIPHost().isEmpty());
    // No name: the local machine's first address.
    EXPECT_EQ(GetIPAddress(), GetIPAddress(GetIPHost()));
    EXPECT_FALSE(GetIPAddress().isEmpty());
}

TEST(MailChecks, HostChecksByMode) {
    struct Case {
        const char* host;
        int mode;
        bool accepted;
        const char* stored;
    } cases[] = {
        {"", 1, true, ""},
        {"", 3, true, ""},
        {"mail.hotel.com", 1, true, "mail.hotel.com"},
        {"mailhost", 1, false, ""},
        {"192.168.0.10", 1, true, "192.168.0.10"},
        {" localhost ", 3, true, "localhost"},
        {"no-such-host.invalid", 3, false, ""},
        {"anything at all", 0, true, "anything at all"},
        {"anything at all", 7, true, "anything at all"},
    };
    for (const Case& c : cases) {
        const HostCheck r = checkHost(QString::fromLatin1(c.host), c.mode);
        EXPECT_EQ(r.accepted, c.accepted) << c.host << " mode " << c.mode;
        if (r.accepted) {
            EXPECT_EQ(r.stored, QLatin1String(c.stored)) << c.host;
        }
    }
    // NULs are removed before any check.
    const HostCheck nul = checkHost(QString::fromLatin1("mail.hotel\0.com", 15), 1);
    EXPECT_TRUE(nul.accepted);
    EXPECT_EQ(nul.stored, "mail.hotel.com");
}

TEST(MailChecks, PingLoopback) {
    if (!icmpAvailable()) GTEST_SKIP() << "the platform refuses ICMP sockets";
    QString address = QStringLiteral("localhost"), rtt, size;
    bool match = false;
    EXPECT_TRUE(Ping(address, rtt, size, match));
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_EQ(size, "32 bytes");
    EXPECT_TRUE(match);
    bool ok = false;
    EXPECT_GE(rtt.toInt(&ok), 0);
    EXPECT_TRUE(ok);

    // Mode 2 stores the address that answered.
    const HostCheck r = checkHost(QStringLiteral("localhost"), 2);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.stored, "127.0.0.1");
}

TEST(MailChecks, PingFailures) {
    // A name that does not resolve: false without sending anything.
    QString address = QStringLiteral("no-such-host.invalid"), rtt, size;
    bool match = false;
    EXPECT_FALSE(Ping(address, rtt, size, match));
    EXPECT_EQ(address, "no-such-host.invalid");
    EXPECT_FALSE(checkHost(QStringLiteral("no-such-host.invalid"), 2).accepted);

    // An address nobody answers for (TEST-NET-2): false once the echo's time-out has passed
    // (the wait: bench/waits_bench.cpp).
    address = QStringLiteral("198.51.100.1");
    EXPECT_FALSE(Ping(address, rtt, size, match));
}

}  // namespace
