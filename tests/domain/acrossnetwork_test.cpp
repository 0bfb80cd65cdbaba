// The mail client and servers on two computers as far as it can tell: a private network
// of two namespaces (tests/support/mail/private_network.h). Over it no user name or password
// goes unencrypted, whether the server never offered encryption or a man in the middle
// took the offer away; a sending without a log-on, and one encrypted, go on as before.
#include "loopback_client.h"
#include "domain/mail/clsSendMail.h"
#include "support/mail/mail_servers.h"
#include "support/mail/private_network.h"
#include "support/mail/standard_smtp.h"
#include "support/dbfixture.h"

#include <memory>

using namespace mailtest;

namespace {

const QString kPassword = QStringLiteral("s3cret");
// The user name and password in Base64, the form an AUTH LOGIN exchange would carry them in, so
// that holdsTheLogOn can spot them.
const QString kUserBase64 = QString::fromLatin1(QByteArray("desk").toBase64());
const QString kPasswordBase64 = QString::fromLatin1(kPassword.toLatin1().toBase64());

// Counts SendSuccesful signals and collects SendFailed messages for the checks made right after
// Send(). Context is the receiver of both connections, so they end when the Outcome is destroyed.
struct Outcome {
    explicit Outcome(clsSendMail& m) {
        QObject::connect(&m, &clsSendMail::SendSuccesful, &context, [this] { ++successes; });
        QObject::connect(&m, &clsSendMail::SendFailed, &context, [this](const QString& e) { failures << e; });
    }
    QObject context;
    int successes = 0;
    QStringList failures;
};

class AcrossANetwork : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        net = std::make_unique<PrivateNetwork>();
        // Where the private network cannot be built, the test is skipped with the network's error
        // rather than failed.
        if (!net->ok()) GTEST_SKIP() << net->error.toStdString();
    }
    void TearDown() override {
        // The network is released before the base fixture tears down.
        net.reset();
        DatabaseTest::TearDown();
    }
    // A client as the windows set it up, sending to the other computer, with a log-on
    // when asked.
    static std::unique_ptr<clsSendMail> client(quint16 port, bool logOn) {
        auto m = loopbackClient(port, 5);
        m->setSMTPHost(PrivateNetwork::server.toString());
        m->setFrom(QStringLiteral("desk@grand-hotel.com"));
        m->setRecipient(QStringLiteral("john@example.com"));
        m->setSubject(QStringLiteral("The Grand Invoice. Booking Ref: 42"));
        m->setMessage(QStringLiteral("Dear John,\r\nThank you for your booking."));
        // The user name and password are always set, so this flag alone decides whether a log-on
        // may be attempted.
        m->setUseAuthentication(logOn);
        m->setUserName(QStringLiteral("desk"));
        m->setPassword(kPassword);
        return m;
    }
    // True if any line starts an AUTH command or holds the user name or password, in Base64 or in
    // plain text.
    static bool holdsTheLogOn(const QStringList& lines) {
        for (const QString& l : lines)
            if (l.startsWith(QLatin1String("AUTH")) || l.contains(kUserBase64) || l.contains(kPasswordBase64) ||
                l.contains(kPassword))
                return true;
        return false;
    }

    std::unique_ptr<PrivateNetwork> net;
};

TEST_F(AcrossANetwork, ALogOnIsRefusedWhereNoEncryptionIsOffered) {
    const QString refusal = QStringLiteral(
        "The mail server 10.213.0.2 offered no encryption (STARTTLS), so the user name and password were not sent "
        "and the e-mail was not sent");
    SelfSignedCertificate cert(QStringLiteral("IP:10.213.0.2"));
    ASSERT_TRUE(cert.error.isEmpty()) << cert.error.toStdString();
    // A reply offering both STARTTLS and AUTH. The scripted server sends it only in the "taken
    // out" cases, where the proxy strips STARTTLS before the client sees it.
    const QByteArray offersBoth = "250-mail.quorvel.test\r\n250-STARTTLS\r\n250-AUTH LOGIN PLAIN\r\n250 HELP\r\n";
    for (const char* what : {"a server that never offers it", "the offer taken out on the way",
                             "the offer of a standard server taken out on the way"}) {
        SCOPED_TRACE(what);
        const QString kind = QString::fromLatin1(what);
        std::unique_ptr<SmtpServer> scripted;
        std::unique_ptr<StandardSmtp> standard;
        std::unique_ptr<StrippingProxy> proxy;
        // Servers are built inside serverSide so that they listen on the server's side of the
        // private network; the standard server gets a certificate for TLS.
        net->serverSide([&] {
            if (kind.contains(QLatin1String("standard"))) {
                standard = std::make_unique<StandardSmtp>(
                    QStringLiteral("desk"), kPassword,
                    QStringList{QStringLiteral("--tls"), cert.certFile(), cert.keyFile(), QStringLiteral("--host"),
                                PrivateNetwork::server.toString()});
            } else {
                scripted = std::make_unique<SmtpServer>(PrivateNetwork::server);
                if (kind.contains(QLatin1String("taken out"))) scripted->ehloReply = offersBoth;
            }
        });
        if (standard) {
            ASSERT_NE(standard->port, 0) << standard->error.toStdString();
        }
        const quint16 serverPort = standard ? standard->port : scripted->port();
        if (kind.contains(QLatin1String("taken out")))
            net->serverSide([&] {
                // The proxy listens on the server address and forwards to serverPort, and the
                // client is pointed at the proxy instead.
                proxy = std::make_unique<StrippingProxy>(PrivateNetwork::server, PrivateNetwork::server, serverPort);
            });

        auto m = client(proxy ? proxy->port() : serverPort, true);
        Outcome out(*m);
        m->Send();
        EXPECT_EQ(out.successes, 0);
        ASSERT_EQ(out.failures.size(), 1);
        EXPECT_TRUE(out.failures[0].startsWith(refusal)) << out.failures[0].toStdString();
        // With a proxy, the lines are read from what the client sent to the proxy. Only EHLO and
        // QUIT may appear: the client gives up before any AUTH or MAIL.
        const QStringList seen = proxy ? proxy->clientLines : scripted->lines;
        EXPECT_EQ(seen, (QStringList{"EHLO grand-hotel.com", "QUIT"}));
        EXPECT_FALSE(holdsTheLogOn(seen));
        if (scripted) {
            EXPECT_TRUE(scripted->data.isEmpty());
        }
        if (standard) {
            EXPECT_TRUE(standard->logons().isEmpty());
            EXPECT_EQ(standard->received(), 0);
        }
    }
}

TEST_F(AcrossANetwork, APop3LogOnIsRefusedWhereNoStlsIsOffered) {
    std::unique_ptr<SmtpServer> smtp;
    std::unique_ptr<Pop3Server> pop;
    net->serverSide([&] {
        smtp = std::make_unique<SmtpServer>(PrivateNetwork::server);
        pop = std::make_unique<Pop3Server>(PrivateNetwork::server);
    });
    auto m = client(smtp->port(), false);
    m->setPOP3Host(PrivateNetwork::server.toString());
    m->setPOP3Port(pop->port());
    // The POP3 log-on is checked before the mail is sent. CAPA shows no STLS, so the client quits,
    // and the SMTP server is never contacted.
    m->setUsePopAuthentication(true);
    Outcome out(*m);
    m->Send();
    ASSERT_EQ(out.failures.size(), 1);
    EXPECT_TRUE(out.failures[0].startsWith(QStringLiteral(
        "The POP3 server 10.213.0.2 offered no encryption (STLS), so the user name and password were not sent and "
        "the e-mail was not sent")))
        << out.failures[0].toStdString();
    EXPECT_EQ(pop->lines, (QStringList{"CAPA", "QUIT"}));
    EXPECT_EQ(smtp->connections, 0);
    EXPECT_EQ(out.successes, 0);
}

// A relay that needs no log-on is used as before, and a server that offers encryption
// gets the log-on over it.
TEST_F(AcrossANetwork, WithoutALogOnOrEncryptedTheSendingGoesOn) {
    std::unique_ptr<SmtpServer> relay;
    net->serverSide([&] { relay = std::make_unique<SmtpServer>(PrivateNetwork::server); });
    {
        // No log-on is asked for, so the relay gets the message over a plain connection.
        auto m = client(relay->port(), false);
        Outcome out(*m);
        m->Send();
        EXPECT_EQ(out.failures, QStringList{});
        EXPECT_EQ(out.successes, 1);
        EXPECT_EQ(relay->data.size(), 1);
    }

    SelfSignedCertificate cert(QStringLiteral("IP:10.213.0.2"));
    ASSERT_TRUE(cert.error.isEmpty()) << cert.error.toStdString();
    std::unique_ptr<StandardSmtp> server;
    net->serverSide([&] {
        server = std::make_unique<StandardSmtp>(QStringLiteral("desk"), kPassword,
                                                QStringList{QStringLiteral("--tls"), cert.certFile(), cert.keyFile(),
                                                            QStringLiteral("--host"), PrivateNetwork::server.toString()});
    });
    ASSERT_NE(server->port, 0) << server->error.toStdString();
    // Lets the client accept the self-signed certificate, so the log-on can go over the encrypted
    // connection.
    const TrustStore trust(cert.certificates);
    auto m = client(server->port, true);
    Outcome out(*m);
    m->Send();
    EXPECT_EQ(out.failures, QStringList{});
    EXPECT_EQ(out.successes, 1);
    ASSERT_EQ(server->logons().size(), 1);
    // The single log-on recorded was made over TLS and was accepted.
    EXPECT_TRUE(server->logons()[0].value("tls").toBool());
    EXPECT_TRUE(server->logons()[0].value("accepted").toBool());
    EXPECT_EQ(server->received(), 1);
}

}  // namespace
