// The resolver: the query's bytes, the reading of replies (compressed names included),
// replies that are truncated or malicious, and whole queries against a DNS server on
// loopback.
#include "domain/mail/modMXQuery.h"
#include "support/mail/mail_servers.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mailtest;

namespace {

// Wraps a literal that may hold zero bytes; the length is needed because a plain C string would
// end at the first zero.
QByteArray raw(const char* s, int n) { return QByteArray(s, n); }

// Shows the wire form a name is encoded to and the whole query built around it.
TEST(MXQueryMessage, QueryBytes) {
    // Each label is written as its length byte followed by its characters, and a zero byte closes
    // the name, so "example.com" takes 1 + 7 + 1 + 3 + 1 = 13 bytes.
    EXPECT_EQ(modMXQuery::EncodeDNSName(QStringLiteral("example.com")), raw("\x07"
                                                                            "example\x03"
                                                                            "com\x00",
                                                                            13));
    // A single trailing dot adds no empty label: the name still ends with just one zero byte, 1 +
    // 4 + 1 + 7 + 1 + 3 + 1 = 18 bytes.
    EXPECT_EQ(modMXQuery::EncodeDNSName(QStringLiteral("mail.example.com.")), raw("\x04"
                                                                                  "mail\x07"
                                                                                  "example\x03"
                                                                                  "com\x00",
                                                                                  18));
    const QByteArray q = modMXQuery::BuildQuery(QStringLiteral("example.com"));
    // A 12-byte header, the 13-byte name and 4 bytes of question type and class make 29.
    EXPECT_EQ(q.size(), 29);
    // The query is the same bytes on every call, so a test server can compare a received query
    // with BuildQuery's output.
    EXPECT_EQ(q, raw("\x11\xDF\x01\x00\x00\x01\x00\x00\x00\x00\x00\x00"
                     "\x07"
                     "example\x03"
                     "com\x00"
                     "\x00\x0F\x00\x01",
                     29));
    // Empty labels (leading, doubled or trailing after the dot) and an over-long label must all be
    // rejected.
    for (const char* bad : {"a..example.com", ".example.com", "example.com..",
                            "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.com"}) {
        // Reaching ADD_FAILURE means nothing was thrown; the catch checks all three fields the
        // Error carries.
        try {
            modMXQuery::EncodeDNSName(QString::fromLatin1(bad));
            ADD_FAILURE() << bad;
        } catch (const modMXQuery::Error& e) {
            EXPECT_EQ(e.description(), "No Valid Domain Specified");
            EXPECT_EQ(e.number(), 20000);
            EXPECT_EQ(e.source(), "MXQuery");
        }
    }
}

// The question every hand-built reply answers; its name starts at byte 12, right after the header,
// which is where the 0xC0 0x0C compression pointers in the cases lead.
QByteArray query() { return modMXQuery::BuildQuery(QStringLiteral("hotel-example.com")); }

// Each MxAnswer is a preference, the exchanger's name bytes and, optionally, a record type; the
// expected result is the lowest preference's name, the first of a tie, or empty when no usable MX
// record is found.
TEST(MXQueryReply, LowestPreferenceWins) {
    struct Case {
        const char* what;
        QList<MxAnswer> answers;
        const char* best;
    } cases[] = {
        {"20, 10, 10: the first of 10",
         {{20, wireName("mx20.hotel-example.com")},
          {10, wireName("mx10a.hotel-example.com")},
          {10, wireName("mx10b.hotel-example.com")}},
         "mx10a.hotel-example.com"},
        {"first answer a CNAME", {{10, wireName("alias.hotel-example.com"), 5}, {10, wireName("mx.hotel-example.com")}}, ""},
        {"exchanger all pointer", {{5, raw("\xC0\x0C", 2)}}, "hotel-example.com"},
        {"label then pointer",
         {{5, raw("\x04"
                  "mail\xC0\x0C",
                  7)}},
         "mail.hotel-example.com"},
        {"uncompressed then compressed",
         {{30, wireName("backup.hotel-example.com")},
          {5, raw("\x02"
                  "mx\xC0\x0C",
                  5)}},
         "mx.hotel-example.com"},
        {"empty exchanger skipped", {{1, raw("\x00", 1)}, {9, wireName("real.hotel-example.com")}}, "real.hotel-example.com"},
        {"blank exchanger skipped", {{1, raw("\x01 \x00", 3)}, {9, wireName("real.hotel-example.com")}}, "real.hotel-example.com"},
        {"type 271 is not MX", {{10, wireName("x.hotel-example.com"), 0x010F}}, ""},
        {"no answers", {}, ""},
    };
    // An Error thrown for any case is reported as a failure of that case, so the loop still runs
    // every other case.
    for (const Case& c : cases) {
        const QByteArray reply = dnsReply(query(), c.answers);
        try {
            EXPECT_EQ(modMXQuery::ParseMXAnswers(reply), QLatin1String(c.best)) << c.what;
        } catch (const modMXQuery::Error& e) {
            ADD_FAILURE() << c.what << ": " << e.description().toStdString();
        }
    }
}

// Builds a compression pointer whose target is an exchanger name inside the answer section rather
// than the question.
TEST(MXQueryReply, PointerIntoAnEarlierAnswer) {
    // The second exchanger points at the first one's name.
    QByteArray reply = dnsReply(query(), {{20, wireName("relay.hotel-example.com")}});
    // With one answer, the exchanger's name is the reply's last bytes, so its offset is the
    // reply's size minus the name's length.
    const int first = static_cast<int>(reply.size()) - static_cast<int>(wireName("relay.hotel-example.com").size());
    QByteArray ptr;
    // A compression pointer sets the top two bits and splits the 14-bit offset over two bytes: the
    // high part here, the low byte next.
    ptr += static_cast<char>(0xC0 | (first >> 8));
    ptr += static_cast<char>(first & 0xFF);
    // The first answer's bytes come before the second's and the header keeps its size, so the
    // offset worked out above still lands on the first name.
    QByteArray two = dnsReply(query(), {{20, wireName("relay.hotel-example.com")},
                                        {3, raw("\x03"
                                                "top",
                                                4) +
                                                ptr}});
    EXPECT_EQ(modMXQuery::ParseMXAnswers(two), "top.relay.hotel-example.com");
}

// Parses and expects a failure of the resolver's own kind, never anything else.
void expectRefused(const QByteArray& reply, const char* what) {
    // Any result counts as a failure; only a resolver Error with this description passes, and an
    // exception of another kind escapes to fail the test.
    try {
        const QString r = modMXQuery::ParseMXAnswers(reply);
        ADD_FAILURE() << what << " gave " << r.toStdString();
    } catch (const modMXQuery::Error& e) {
        EXPECT_EQ(e.description(), "Problem receiving MX query") << what;
    }
}

// Cuts, bad pointers, bad label kinds and bad lengths must each end in the resolver's own refusal.
TEST(MXQueryReply, MalformedRepliesAreRefused) {
    const QByteArray good = dnsReply(query(), {{10, wireName("mx.hotel-example.com")}});
    // Every truncation of a good reply.
    for (int n = 0; n < good.size(); ++n) {
        // Tries every prefix shorter than the whole reply.
        QByteArray cut = good.left(n);
        // A prefix with a complete header for which AnswerCount reports no answers is skipped,
        // because such a cut is not required to fail.
        if (n >= 12 && modMXQuery::AnswerCount(cut) == 0) continue;
        try {
            modMXQuery::ParseMXAnswers(cut);
            ADD_FAILURE() << "truncated at " << n;
        } catch (const modMXQuery::Error&) {}
    }
    // A pointer whose target offset lies beyond the reply.
    expectRefused(dnsReply(query(), {{10, raw("\xC0\x30", 2)}}), "pointer past the end");
    // Bytes 12 and 13, the start of the question name, are replaced by a pointer to offset 12, so
    // that name points at itself.
    expectRefused(dnsReply(query(), {{10, raw("\x02"
                                              "mx\xC0\x0C",
                                              5)}})
                      .replace(12, 2, raw("\xC0\x0C", 2)),
                  "pointer to itself");
    {
        // Two names pointing at each other.
        QByteArray r = dnsReply(query(), {{10, raw("\xC0\x0C", 2)}});
        // The exchanger is the last two bytes, a pointer to the question name; the question name
        // is then made to point back at the exchanger. The single offset byte holds because the
        // reply is shorter than 256 bytes.
        const int at = static_cast<int>(r.size()) - 2;
        r[12] = static_cast<char>(0xC0);
        r[13] = static_cast<char>(at);
        expectRefused(r, "pointer loop");
    }
    // A length byte whose top two bits are 01 is a label kind that DNS reserves, not a length.
    expectRefused(dnsReply(query(), {{10, raw("\x42"
                                              "mx\x00",
                                              4)}}),
                  "reserved label kind");
    // The length byte claims 63 characters but only three follow.
    expectRefused(dnsReply(query(), {{10, raw("\x3F"
                                              "abc",
                                              4)}}),
                  "label past the end");
    {
        // Bytes 6 and 7 of the header hold the answer count; byte 7 is its low byte.
        QByteArray r = good;
        r[7] = static_cast<char>(0xFF);  // 255 answers announced, one there
        expectRefused(r, "answer count too high");
    }
    {
        QByteArray r = good;
        // The RDATA is a 2-byte preference and the name, so the 2-byte RDLENGTH ends 4 bytes
        // before the name; this is its high byte.
        const int rdlength = static_cast<int>(r.size()) - static_cast<int>(wireName("mx.hotel-example.com").size()) - 4;
        r[rdlength] = 0x7F;  // RDLENGTH beyond the datagram
        expectRefused(r, "RDLENGTH too long");
        // RDLENGTH becomes 2, room for the preference alone.
        r[rdlength] = 0x00;
        r[rdlength + 1] = 0x02;  // RDATA too short for a preference and a name
        expectRefused(r, "RDLENGTH too short");
    }
    {
        // An owner name of more than 255 bytes.
        QByteArray r = dnsReply(query(), {});
        QByteArray chain;
        for (int i = 0; i < 40; ++i) chain += raw("\x3F", 1) + QByteArray(63, 'a');
        chain += '\0';
        r += chain;
        expectRefused(r.replace(6, 2, raw("\x00\x01", 2)), "overlong owner name");
    }
}

// Random bytes and random damage to good replies: a refusal or an answer, never a
// crash, a hang or an exception of another kind.
TEST(MXQueryReply, FuzzedRepliesNeverCrash) {
    // A fixed seed makes every run go through the same rounds, so a failure can be repeated.
    QRandomGenerator rng(20261209);
    const QByteArray good = dnsReply(query(), {{20, wireName("mx20.hotel-example.com")},
                                               {10, raw("\x02"
                                                        "mx\xC0\x0C",
                                                        5)},
                                               {30, raw("\xC0\x0C", 2)}});
    int answered = 0, refused = 0;
    // A third of the rounds are random bytes of 0 to 199 length; the rest overwrite 1 to 5 random
    // bytes of a good reply, and every fifth of all rounds is also cut short.
    for (int round = 0; round < 30000; ++round) {
        QByteArray r;
        if (round % 3 == 0) {
            r.resize(static_cast<qsizetype>(rng.bounded(0, 200)));
            for (char& c : r) c = static_cast<char>(rng.bounded(256));
            // On odd rounds the answer count's high byte is zeroed, keeping the count at most 255
            // so parsing reaches the records more often.
            if (r.size() > 7 && round % 2) r[6] = 0;  // keep the answer count small sometimes
        } else {
            r = good;
            const int flips = static_cast<int>(rng.bounded(1, 6));
            for (int i = 0; i < flips; ++i)
                r[rng.bounded(static_cast<int>(r.size()))] = static_cast<char>(rng.bounded(256));
            if (round % 5 == 0) r.truncate(rng.bounded(static_cast<int>(r.size())));
        }
        try {
            const QString best = modMXQuery::ParseMXAnswers(r);
            // ASSERT stops at the first bad round instead of repeating the failure thousands of
            // times; an answer is never longer than 255 characters.
            ASSERT_LE(best.size(), 255);
            ++answered;
        } catch (const modMXQuery::Error& e) {
            ASSERT_EQ(e.description(), "Problem receiving MX query");
            ++refused;
        }
    }
    // Both counts above zero show the damage reaches both outcomes, so neither path goes untested.
    EXPECT_GT(answered, 0);
    EXPECT_GT(refused, 0);
}

// Each nameserver address is collected, several on one line included; text after # is dropped;
// search takes its first entry; where both appear, the later search line sets the domain; tabs and
// blank lines are tolerated.
TEST(MXQueryConfig, ResolvConf) {
    struct Case {
        const char* text;
        QStringList servers;
        const char* domain;
    } cases[] = {
        {"nameserver 10.0.0.53\nnameserver 10.0.0.54\ndomain hotel-example.com\n", {"10.0.0.53", "10.0.0.54"}, "hotel-example.com"},
        {"# local\nsearch desk.hotel-example.com other.test\nnameserver 192.168.1.1 # router\n",
         {"192.168.1.1"},
         "desk.hotel-example.com"},
        {"nameserver 10.0.0.1 10.0.0.2\n", {"10.0.0.1", "10.0.0.2"}, ""},
        {"domain a.test\nsearch b.test\n", {}, "b.test"},
        {"options ndots:2\n\n  nameserver\t10.1.1.1  \n", {"10.1.1.1"}, ""},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        const modMXQuery::ResolverConfig r = modMXQuery::parseResolvConf(QString::fromLatin1(c.text));
        EXPECT_EQ(r.servers, c.servers) << c.text;
        EXPECT_EQ(r.domain, QLatin1String(c.domain)) << c.text;
    }
}

// A resolver pointed at the DNS server of the test through its own resolv.conf.
class MXQueryLive : public ::testing::Test {
protected:
    // The resolver's file path, server port and reply time-out are process-wide settings, so each
    // test points them at its own file and server.
    void configure(const QString& text) {
        const QString path = dir.filePath(QStringLiteral("resolv.conf"));
        QFile f(path);
        // ASSERT in a helper only leaves the helper, so a failed open still lets the test go on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toLatin1());
        f.close();
        modMXQuery::setResolvConfPath(path);
        modMXQuery::setServerPort(dns.port());
        modMXQuery::setReplyTimeout(1000);
    }
    // Puts back the values the other tests and the program rely on, since the settings outlive
    // this fixture.
    void TearDown() override {
        modMXQuery::setResolvConfPath(QStringLiteral("/etc/resolv.conf"));
        modMXQuery::setServerPort(53);
        modMXQuery::setReplyTimeout(5000);
    }
    // Returns the description of the Error, or "(no error)" if MXQuery returned normally.
    QString error(const QString& domain) {
        try {
            modMXQuery::MXQuery(domain);
        } catch (const modMXQuery::Error& e) {
            return e.description();
        }
        return QStringLiteral("(no error)");
    }
    // The question name follows the 12-byte header; ReadDNSName moves pos past it.
    static QString questionOf(const QByteArray& q) {
        int pos = 12;
        return modMXQuery::ReadDNSName(q, pos);
    }

    QTemporaryDir dir;
    DnsServer dns;
};

TEST_F(MXQueryLive, AnswerOfTheServer) {
    configure(QStringLiteral("nameserver 127.0.0.1\ndomain hotel-example.com\n"));
    // The second exchanger points at the question name, so the expected answer follows whatever
    // domain was asked.
    dns.answer = [](const QByteArray& q) {
        return dnsReply(q, {{20, wireName("backup.hotel-example.com")},
                            {10, raw("\x02"
                                     "mx\xC0\x0C",
                                     5)}});
    };
    // Preference 10 beats 20, giving "mx." before the asked domain.
    EXPECT_EQ(modMXQuery::MXQuery(QStringLiteral("guests-example.org")), "mx.guests-example.org");
    ASSERT_EQ(dns.queries.size(), 1);
    EXPECT_EQ(dns.queries[0], modMXQuery::BuildQuery(QStringLiteral("guests-example.org")));
    EXPECT_EQ(modMXQuery::DNSServers(), QStringList{"127.0.0.1"});
    EXPECT_EQ(modMXQuery::LocalDomain(), "hotel-example.com");
    EXPECT_EQ(modMXQuery::LocalBaseDomain(), "hotel-example.com");

    // No domain: the machine's own.
    EXPECT_EQ(modMXQuery::MXQuery(QString()), "mx.hotel-example.com");
    ASSERT_EQ(dns.queries.size(), 2);
    // An empty domain asks for the domain given in resolv.conf.
    EXPECT_EQ(questionOf(dns.queries[1]), "hotel-example.com");
}

TEST_F(MXQueryLive, ParentDomainsBelowTheBaseDomain) {
    configure(QStringLiteral("nameserver 127.0.0.1\ndomain front.desk.hotel-example.com\n"));
    // The base domain stays empty until a query has found it.
    EXPECT_EQ(modMXQuery::LocalBaseDomain(), QString());  // found on the first query
    dns.answer = [](const QByteArray& q) {
        int pos = 12;
        const QString name = modMXQuery::ReadDNSName(q, pos);
        if (name == QLatin1String("hotel-example.com")) return dnsReply(q, {{10, wireName("mail.hotel-example.com")}});
        return dnsReply(q, {});
    };
    // Each failing name is retried without its leftmost label until one has an MX record, and that
    // domain becomes the base domain.
    EXPECT_EQ(modMXQuery::MXQuery(QStringLiteral("a.b.hotel-example.com")), "mail.hotel-example.com");
    QStringList asked;
    for (const QByteArray& q : dns.queries) asked << questionOf(q);
    EXPECT_EQ(asked, (QStringList{"a.b.hotel-example.com", "b.hotel-example.com", "hotel-example.com"}));
    EXPECT_EQ(modMXQuery::LocalBaseDomain(), "hotel-example.com");

    // The base domain itself, and a domain outside it, are not retried.
    dns.queries.clear();
    dns.answer = [](const QByteArray& q) { return dnsReply(q, {}); };
    // Asking the base domain itself, or a domain outside it, makes just one query each, as the
    // count of 2 shows.
    EXPECT_EQ(modMXQuery::MXQuery(QStringLiteral("hotel-example.com")), QString());
    EXPECT_EQ(modMXQuery::MXQuery(QStringLiteral("mail.guests-example.org")), QString());
    EXPECT_EQ(dns.queries.size(), 2);
}

TEST_F(MXQueryLive, Failures) {
    configure(QStringLiteral("domain hotel-example.com\n"));
    // Without a nameserver line the query fails before anything is sent; the message is compared
    // as the code gives it.
    EXPECT_EQ(error(QStringLiteral("hotel-example.com")), "No DNS entries found, MX Query cannot contine.");

    configure(QStringLiteral("nameserver 127.0.0.1\ndomain a.io\n"));
    // Short domains like these are refused before any question goes out, as the empty query list
    // shows.
    EXPECT_EQ(error(QStringLiteral("x.io")), "No Valid Domain Specified");
    EXPECT_EQ(error(QString()), "No Valid Domain Specified");  // the machine's domain is 4 characters
    EXPECT_TRUE(dns.queries.isEmpty());

    // A server that never answers: the receiving error once the reply time-out has passed
    // (the wait: bench/waits_bench.cpp), the question asked once.
    EXPECT_EQ(error(QStringLiteral("hotel-example.com")), "Problem receiving MX query");
    // Only one query was sent: no retry after the time-out.
    EXPECT_EQ(dns.queries.size(), 1);

    // A reply cut short is refused the same way.
    dns.answer = [](const QByteArray& q) {
        // The header's flag byte is given a fixed value and the last 5 bytes are cut, so the
        // exchanger's name ends early.
        QByteArray r = dnsReply(q, {{10, wireName("mx.hotel-example.com")}});
        r[2] = static_cast<char>(0x81);
        return r.left(r.size() - 5);
    };
    EXPECT_EQ(error(QStringLiteral("hotel-example.com")), "Problem receiving MX query");
}

TEST_F(MXQueryLive, AnswersNotFromTheServerAreIgnored) {
    configure(QStringLiteral("nameserver 127.0.0.1\ndomain hotel-example.com\n"));
    // Bound on loopback so its replies come from a port other than the server's.
    QUdpSocket spoofer;
    spoofer.bind(QHostAddress::LocalHost, 0);
    // Before the real answer the querying socket gets one from another port, one with
    // another ID and one that is not a response.
    QObject::disconnect(&dns.socket, &QUdpSocket::readyRead, nullptr, nullptr);
    // Replaces the server's handler: for each query three false answers go out before the real
    // one, and the resolver must skip all three.
    QObject::connect(&dns.socket, &QUdpSocket::readyRead, &dns, [&] {
        while (dns.socket.hasPendingDatagrams()) {
            QHostAddress from;
            quint16 fromPort = 0;
            QByteArray q(static_cast<int>(dns.socket.pendingDatagramSize()), '\0');
            dns.socket.readDatagram(q.data(), q.size(), &from, &fromPort);
            dns.queries << q;
            spoofer.writeDatagram(dnsReply(q, {{1, wireName("evil.example")}}), from, fromPort);
            // The extra argument gives the reply another ID than the query's.
            dns.socket.writeDatagram(dnsReply(q, {{1, wireName("evil.example")}}, 0x1234), from, fromPort);
            QByteArray notResponse = dnsReply(q, {{1, wireName("evil.example")}});
            // Byte 2 is overwritten so the reply is not marked as a response.
            notResponse[2] = 0x01;
            dns.socket.writeDatagram(notResponse, from, fromPort);
            dns.socket.writeDatagram(dnsReply(q, {{10, wireName("mx.hotel-example.com")}}), from, fromPort);
        }
    });
    EXPECT_EQ(modMXQuery::MXQuery(QStringLiteral("hotel-example.com")), "mx.hotel-example.com");
    // The false answers caused no second query.
    EXPECT_EQ(dns.queries.size(), 1);
}

TEST_F(MXQueryLive, OnlyTheFirstServerIsAsked) {
    // Two servers on one line: the query goes to the first only.
    DnsServer second(QHostAddress(QStringLiteral("127.0.0.2")), dns.port());
    if (second.port() != dns.port()) GTEST_SKIP() << "127.0.0.2 cannot be bound here";
    second.answer = [](const QByteArray& q) { return dnsReply(q, {{1, wireName("wrong.example")}}); };
    configure(QStringLiteral("nameserver 127.0.0.1 127.0.0.2\ndomain hotel-example.com\n"));
    dns.answer = [](const QByteArray& q) { return dnsReply(q, {{10, wireName("mx.hotel-example.com")}}); };
    EXPECT_EQ(modMXQuery::MXQuery(QStringLiteral("hotel-example.com")), "mx.hotel-example.com");
    EXPECT_EQ(modMXQuery::DNSServers(), (QStringList{"127.0.0.1", "127.0.0.2"}));
    // Only the first server saw a query, though both are listed.
    EXPECT_EQ(dns.queries.size(), 1);
    EXPECT_TRUE(second.queries.isEmpty());
}

// An answer too big for a datagram comes truncated (TC): it is asked again over TCP
// and the best exchanger of the whole answer is chosen; without an answer over TCP the
// cut one is not taken for the whole.
TEST_F(MXQueryLive, ATruncatedAnswerIsAskedAgainOverTcp) {
    // TCP is served on the same port as the datagrams.
    ASSERT_TRUE(dns.serveTcp()) << "TCP port " << dns.port() << " is taken";
    configure(QStringLiteral("nameserver 127.0.0.1\ndomain hotel-example.com\n"));
    QList<MxAnswer> all;
    // Twenty-nine exchangers with preferences 74 down to 46, then the best at 5 last, so only the
    // full TCP answer contains it.
    for (int i = 0; i < 29; ++i) all << MxAnswer{74 - i, wireName(QStringLiteral("mx%1.hotel-example.com").arg(i))};
    all << MxAnswer{5, wireName("best.hotel-example.com")};
    // The datagram carries a truncated part of the list, built by truncatedReply.
    dns.answer = [&all](const QByteArray& q) { return truncatedReply(q, all, 6); };
    dns.tcpAnswer = [&all](const QByteArray& q) { return dnsReply(q, all); };
    EXPECT_EQ(modMXQuery::MXQuery(QStringLiteral("hotel-example.com")), "best.hotel-example.com");
    EXPECT_EQ(dns.queries.size(), 1);
    ASSERT_EQ(dns.tcpQueries.size(), 1);
    // The TCP question is the same bytes as the one sent by datagram.
    EXPECT_EQ(dns.tcpQueries[0], dns.queries[0]);

    // Without a TCP answer the truncated datagram is refused rather than taken as complete, though
    // the TCP question is still asked.
    dns.tcpAnswer = nullptr;
    EXPECT_EQ(error(QStringLiteral("hotel-example.com")), "Problem receiving MX query");
    EXPECT_EQ(dns.tcpQueries.size(), 2);
}

TEST(MXQueryReverse, HostNameOfAnAddress) {
    EXPECT_EQ(modMXQuery::GetHostNameFromIP(QStringLiteral("127.0.0.1")), "localhost");
    EXPECT_EQ(modMXQuery::GetHostNameFromIP(QStringLiteral("not an address")), QString());
    EXPECT_EQ(modMXQuery::GetHostNameFromIP(QString()), QString());
}

}  // namespace
