// The mail dialogue without a socket: the reply reader fed bytes however the network
// cuts them, and the session driven by hand through a host that records what it did.
#include "domain/mail/mailsession.h"
#include "domain/mail/replyreader.h"

#include <gtest/gtest.h>

#include <functional>

using mail::Reply;
using mail::ReplyReader;
using mail::Session;
using mail::SessionHost;
using State = mail::Session::State;

namespace {

// Every reply the bytes make, fed in pieces of the given size.
QList<Reply> readAll(const QByteArray& bytes, int piece, bool list = false) {
    ReplyReader reader;
    if (list) reader.expectList();
    QList<Reply> out;
    for (qsizetype i = 0; i < bytes.size(); i += piece) {
        reader.feed(bytes.mid(i, piece));
        while (std::optional<Reply> r = reader.next()) out << *r;
    }
    return out;
}

TEST(ReplyReader, WholeRepliesWhateverThePieces) {
    const QByteArray ehlo = "250-mail.example.com Hello\r\n250-STARTTLS\r\n250-AUTH LOGIN PLAIN\r\n250 8BITMIME\r\n";
    for (int piece : {1, 3, 7, 1000}) {
        SCOPED_TRACE(piece);
        const QList<Reply> r = readAll(ehlo + "354 go ahead\n" + "221 bye\r\n", piece);
        ASSERT_EQ(r.size(), 3);
        EXPECT_EQ(r[0].code, "250");
        EXPECT_EQ(r[0].lines.size(), 4);
        EXPECT_EQ(r[0].extensions(), (QStringList{"STARTTLS", "AUTH", "8BITMIME"}));
        EXPECT_EQ(r[0].raw, ehlo);
        EXPECT_EQ(r[1].text(), "354 go ahead");  // a bare LF ends a line too
        EXPECT_EQ(r[2].text(), "221 bye");
    }
    // Unfinished: nothing yet, not even the finished lines of a reply that goes on.
    EXPECT_TRUE(readAll("250-first\r\n250 sec", 4).isEmpty());
    // A line that never ends is not waited for without bound.
    const QList<Reply> endless = readAll(QByteArray(ReplyReader::kLongestReply + 10, 'x'), 4096);
    ASSERT_EQ(endless.size(), 1);
    EXPECT_EQ(endless[0].raw.size(), ReplyReader::kLongestReply + 10);
}

TEST(ReplyReader, APop3ListUpToItsDot) {
    const QByteArray capa = "+OK Capability list follows\r\nUSER\r\n..hidden\r\nSTLS\r\n.\r\n+OK next\r\n";
    for (int piece : {1, 5, 1000}) {
        SCOPED_TRACE(piece);
        const QList<Reply> r = readAll(capa, piece, true);
        ASSERT_EQ(r.size(), 2);
        EXPECT_EQ(r[0].code, "+OK");
        EXPECT_EQ(r[0].list, (QStringList{"USER", ".hidden", "STLS"}));
        EXPECT_TRUE(r[1].list.isEmpty());  // only the reply after expectList is a list
    }
    // A refusal has no list: the reply after it is read as a line of its own.
    const QList<Reply> refused = readAll("-ERR unknown command\r\n+OK\r\n", 3, true);
    ASSERT_EQ(refused.size(), 2);
    EXPECT_EQ(refused[0].code, "-ER");
    EXPECT_EQ(refused[1].code, "+OK");
}

TEST(MailPeer, OnlyLoopbackCountsAsThisMachine) {
    const struct {
        const char* address;
        bool local;
    } cases[] = {
        {"127.0.0.1", true},   {"127.8.9.10", true},    {"::1", true},        {"::ffff:127.0.0.1", true},
        {"10.213.0.2", false}, {"192.168.1.20", false}, {"0.0.0.0", false},   {"::ffff:10.0.0.1", false},
        {"fe80::1", false},    {"2001:db8::25", false}, {"128.0.0.1", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(mail::onThisMachine(QHostAddress(QString(c.address))), c.local) << c.address;
}

// What the session did, in order, as the host saw it.
class RecordingHost : public SessionHost {
public:
    Link state = Link::Closed;
    bool local = false;
    QStringList sent;     // every line written
    QStringList actions;  // connect, tls, drop
    QStringList statuses;
    QStringList failures;
    qint64 timer = -1;

    void connectTo(const QString& host, quint16 port) override {
        actions << QStringLiteral("connect %1:%2").arg(host).arg(port);
        state = Link::Opening;
    }
    QString write(const QByteArray& bytes) override {
        if (state != Link::Open) return QStringLiteral("Socket not Open");
        for (const QByteArray& line : bytes.split('\n'))
            if (!line.isEmpty()) sent << QString::fromUtf8(line).remove(QLatin1Char('\r'));
        return {};
    }
    bool startTls(const QString& host) override {
        actions << QStringLiteral("tls ") + host;
        return true;
    }
    void drop(bool) override {
        actions << QStringLiteral("drop");
        state = Link::Closed;
    }
    Link link() const override { return state; }
    bool peerOnThisMachine() const override { return local; }
    void setTimer(qint64 ms) override { timer = ms; }
    void status(const QString& text) override { statuses << text; }
    void fail(const QString& error) override { failures << error; }
};

// A session with its plan and its recording host, and the server's side of the talk.
struct Dialogue {
    Dialogue() {
        plan.smtpHost = QStringLiteral("mail.example.com");
        plan.popHost = QStringLiteral("pop.example.com");
        plan.userName = QStringLiteral("desk");
        plan.password = QStringLiteral("s3cret");
        plan.heloDomain = QStringLiteral("grand-hotel.com");
        plan.sender = QStringLiteral("desk@grand-hotel.com");
        plan.recipients = QStringList{QStringLiteral("john@example.com")};
    }
    void accept() {
        host.state = SessionHost::Link::Open;
        session.connected();
    }
    // The server's reply, arriving three bytes at a time.
    void reply(const QByteArray& bytes) {
        for (qsizetype i = 0; i < bytes.size() && session.state() != State::Idle; i += 3)
            session.received(bytes.mid(i, 3));
    }
    // The server answers the greeting, and its EHLO with these extensions.
    void greet(const QByteArray& extensions) {
        accept();
        reply("220 mail.example.com ESMTP\r\n");
        reply("250-mail.example.com\r\n" + extensions + "250 HELP\r\n");
    }

    mail::SessionPlan plan;
    RecordingHost host;
    Session session{host};
};

class MailSession : public ::testing::Test, public Dialogue {};

TEST_F(MailSession, ASendingWithTlsAndLogOnWithoutASocket) {
    plan.logOn = true;
    session.open(plan, true);
    EXPECT_EQ(host.actions, QStringList{"connect mail.example.com:25"});
    EXPECT_EQ(host.timer, 40000);
    greet("250-STARTTLS\r\n");
    reply("220 2.0.0 Ready to start TLS\r\n");
    EXPECT_EQ(session.state(), State::Tls);
    EXPECT_EQ(host.actions.last(), "tls mail.example.com");
    session.encrypted();
    reply("250-mail.example.com\r\n250-AUTH LOGIN\r\n250 8BITMIME\r\n");
    reply("334 VXNlcm5hbWU6\r\n");
    reply("334 UGFzc3dvcmQ6\r\n");
    reply("235 2.7.0 Authentication successful\r\n");
    reply("250 2.1.0 Ok\r\n");
    reply("250 2.1.5 Ok\r\n");
    reply("354 End data with <CR><LF>.<CR><LF>\r\n");
    EXPECT_EQ(session.state(), State::Body);
    EXPECT_EQ(host.timer, -1);  // the client writes the message at its own pace
    session.bodyWritten();
    EXPECT_EQ(host.timer, 60000);
    reply("250 2.0.0 Ok: queued\r\n");
    EXPECT_EQ(session.state(), State::Accepted);
    EXPECT_TRUE(session.delivered());
    session.quit();
    reply("221 Bye\r\n");
    EXPECT_EQ(session.state(), State::Idle);

    EXPECT_EQ(host.sent,
              (QStringList{"EHLO grand-hotel.com", "STARTTLS", "EHLO grand-hotel.com", "AUTH LOGIN", "ZGVzaw==", "czNjcmV0",
                           "MAIL FROM: <desk@grand-hotel.com>", "RCPT TO: <john@example.com>", "DATA", ".", "QUIT"}));
    EXPECT_EQ(host.failures, QStringList{});
    EXPECT_EQ(host.statuses, (QStringList{"Connecting to SMTP Server (mail.example.com)...", "Initializing Communications...",
                                          "Securing Connection...", "Sending Login Authentication...", "Host Login OK!",
                                          "Sending Sender Information...", "Sending Recipient Information...",
                                          "Sending Message...", "Closing Connection..."}));
}

// A user name and password never go unencrypted over a connection that leaves this
// computer: the sending ends before the log-on, whether the server never offered
// encryption or the offer was removed on the way. A sending without a log-on, and one
// that stays on this computer, go on as before.
TEST_F(MailSession, NoLogOnInClearToAnotherComputer) {
    const QString smtpRefusal = QStringLiteral(
        "The mail server mail.example.com offered no encryption (STARTTLS), so the user name and password were "
        "not sent and the e-mail was not sent");
    const QString popRefusal = QStringLiteral(
        "The POP3 server pop.example.com offered no encryption (STLS), so the user name and password were not "
        "sent and the e-mail was not sent");
    const struct {
        const char* what;
        bool smtpLogOn, popLogOn, local;
        std::function<void(Dialogue&)> server;
        QString failure;  // its start; empty: none
        QStringList sent;
    } cases[] = {
        {"SMTP offers the log-on, no encryption",
         true,
         false,
         false,
         [](Dialogue& t) { t.greet("250-AUTH LOGIN PLAIN\r\n"); },
         smtpRefusal,
         {"EHLO grand-hotel.com", "QUIT"}},
        {"SMTP offers neither", true, false, false, [](Dialogue& t) { t.greet(""); }, smtpRefusal, {"EHLO grand-hotel.com", "QUIT"}},
        {"SMTP on this computer",
         true,
         false,
         true,
         [](Dialogue& t) { t.greet("250-AUTH LOGIN PLAIN\r\n"); },
         {},
         {"EHLO grand-hotel.com", "AUTH LOGIN"}},
        {"SMTP relay without a log-on",
         false,
         false,
         false,
         [](Dialogue& t) { t.greet(""); },
         {},
         {"EHLO grand-hotel.com", "MAIL FROM: <desk@grand-hotel.com>"}},
        {"POP3 that knows no CAPA",
         false,
         true,
         false,
         [](Dialogue& t) {
             t.accept();
             t.reply("+OK ready\r\n");
             t.reply("-ERR unknown command\r\n");
         },
         popRefusal,
         {"CAPA", "QUIT"}},
        {"POP3 without STLS in its list",
         false,
         true,
         false,
         [](Dialogue& t) {
             t.accept();
             t.reply("+OK ready\r\n");
             t.reply("+OK\r\nUSER\r\nSASL PLAIN\r\n.\r\n");
         },
         popRefusal,
         {"CAPA", "QUIT"}},
        {"POP3 on this computer",
         false,
         true,
         true,
         [](Dialogue& t) {
             t.accept();
             t.reply("+OK ready\r\n");
             t.reply("-ERR unknown command\r\n");
         },
         {},
         {"CAPA", "USER desk"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dialogue t;
        t.host.local = c.local;
        t.plan.logOn = c.smtpLogOn;
        t.plan.popLogOn = c.popLogOn;
        t.session.open(t.plan, true);
        c.server(t);
        if (c.failure.isEmpty()) {
            EXPECT_EQ(t.host.failures, QStringList{});
        } else {
            ASSERT_EQ(t.host.failures.size(), 1);
            EXPECT_TRUE(t.host.failures[0].startsWith(c.failure)) << t.host.failures[0].toStdString();
            EXPECT_TRUE(t.host.failures[0].contains(QLatin1String("(see Help)")));
            EXPECT_EQ(t.session.state(), State::Closing);
        }
        EXPECT_EQ(t.host.sent, c.sent);
        for (const QString& line : t.host.sent) EXPECT_FALSE(line.contains(QLatin1String("czNjcmV0")));
    }
}

// The user gives up: the connection is dropped at once and nothing more goes, not even
// a goodbye; what became of the message depends on how far it had gone.
TEST_F(MailSession, StoppingSaysWhatBecameOfTheMessage) {
    const struct {
        const char* what;
        int replies;  // how many of the server's replies came before the stop
        Session::Stop outcome;
    } cases[] = {
        {"connecting", -1, Session::Stop::Stopped},
        {"waiting for the greeting", 0, Session::Stop::Stopped},
        {"waiting for the recipient's answer", 3, Session::Stop::Stopped},
        {"writing the message", 5, Session::Stop::Stopped},
        {"the end of the data sent, not answered yet", 6, Session::Stop::Unconfirmed},
        {"the message taken", 7, Session::Stop::Sent},
        {"saying goodbye after the message was taken", 8, Session::Stop::Sent},
    };
    const QByteArray replies[] = {"220 ready\r\n",     "250 hello\r\n",
                                  "250 sender ok\r\n", "250 recipient ok\r\n",
                                  "354 go ahead\r\n",  "",
                                  "250 queued\r\n",    ""};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dialogue t;
        t.session.open(t.plan, true);
        if (c.replies >= 0) t.accept();
        for (int i = 0; i < c.replies; ++i) {
            if (i == 5)
                t.session.bodyWritten();
            else if (i == 7)
                t.session.quit();
            else
                t.reply(replies[i]);
        }
        const QStringList before = t.host.sent;
        EXPECT_EQ(t.session.stop(), c.outcome);
        EXPECT_EQ(t.session.state(), State::Idle);
        EXPECT_EQ(t.host.actions.last(), "drop");
        EXPECT_EQ(t.host.timer, -1);
        EXPECT_EQ(t.host.sent, before) << "nothing more is sent";
        EXPECT_EQ(t.host.failures, c.outcome == Session::Stop::Sent ? QStringList{} : QStringList{"Sending cancelled"});
        EXPECT_EQ(t.session.delivered(), c.outcome == Session::Stop::Sent);
        EXPECT_EQ(t.session.stop(), Session::Stop::Ended);  // once stopped, nothing runs
    }
}

// The waits are the session's timer: each step's time-out, the tries of a connection,
// and the log-on that the server never offers.
TEST_F(MailSession, TimeOuts) {
    plan.connectRetry = 3;
    plan.connectTimeout = 2;
    plan.logOn = true;
    host.local = true;
    session.open(plan, true);
    session.timeout();
    session.timeout();
    EXPECT_EQ(host.actions, QStringList{"connect mail.example.com:25"});  // one connection, still being made
    session.timeout();
    EXPECT_EQ(session.state(), State::Greeting);  // after the last try: the greeting once more
    EXPECT_EQ(host.timer, 2000);
    greet("");
    EXPECT_EQ(session.state(), State::AuthOffer);
    EXPECT_EQ(host.timer, 5000);
    session.timeout();
    EXPECT_EQ(host.statuses.mid(2, 2),
              (QStringList{"Login Not Supported by Host, Continuing...", "Sending Sender Information..."}));
    EXPECT_EQ(host.timer, 60000);
    session.timeout();
    EXPECT_EQ(host.failures, QStringList{"Timeout occurred: The SMTP Host did not respond to the request"});
    EXPECT_EQ(host.sent.last(), "QUIT");
    session.timeout();  // the goodbye is not waited for longer
    EXPECT_EQ(session.state(), State::Idle);
    EXPECT_EQ(host.failures.size(), 1);
}

// The advice that goes with a connection that could not be secured fits its cause:
// the trusted certificates only where trust is the fault.
TEST(TlsFailure, AdviceFitsTheCause) {
    const QString trust = QStringLiteral("must be added to this computer's trusted certificates");
    const QString name = QStringLiteral("The SMTP host must be the name the certificate is made out for");
    const QString expired = QStringLiteral("has expired, so adding it");
    const QString handshake = QStringLiteral("could not agree on how to encrypt");
    const QString later = QStringLiteral("Try again later");
    const struct {
        const char* what;
        mail::TlsEnd end;
        QList<QSslError> certificate;
        QStringList present, absent;
    } cases[] = {
        {"self-signed",
         mail::TlsEnd::Refused,
         {QSslError(QSslError::SelfSignedCertificate)},
         {trust, "self-signed"},
         {name, expired, handshake}},
        {"unknown authority", mail::TlsEnd::Refused, {QSslError(QSslError::UnableToGetLocalIssuerCertificate)}, {trust}, {name, expired}},
        {"another name", mail::TlsEnd::Refused, {QSslError(QSslError::HostNameMismatch)}, {name}, {trust, expired, handshake}},
        {"expired", mail::TlsEnd::Refused, {QSslError(QSslError::CertificateExpired)}, {expired, "renew"}, {trust, name, handshake}},
        {"expired and self-signed",
         mail::TlsEnd::Refused,
         {QSslError(QSslError::CertificateExpired), QSslError(QSslError::SelfSignedCertificate)},
         {expired, "the renewed certificate must then be added"},
         {name}},
        {"not valid yet",
         mail::TlsEnd::Refused,
         {QSslError(QSslError::CertificateNotYetValid)},
         {"not valid yet: check this computer's date and time"},
         {trust, expired}},
        {"revoked",
         mail::TlsEnd::Refused,
         {QSslError(QSslError::CertificateRevoked)},
         {"to check its certificate"},
         {trust, expired, name}},
        {"broken handshake", mail::TlsEnd::Refused, {}, {handshake, "wrong version number."}, {trust, "certificate"}},
        {"no answer", mail::TlsEnd::NoAnswer, {}, {"did not answer in time.", later}, {trust, "certificate"}},
        {"closed", mail::TlsEnd::Closed, {}, {"closed the connection.", later}, {trust, "certificate"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text =
            mail::tlsFailure(QStringLiteral("mail.example.com"), QStringLiteral("SMTP host"), c.end,
                             QStringLiteral("error:0A00010B:SSL routines::wrong version number"), c.certificate);
        EXPECT_TRUE(text.startsWith(
            QStringLiteral("The connection to mail.example.com could not be secured (TLS), so nothing was sent: ")))
            << text.toStdString();
        for (const QString& p : c.present) EXPECT_TRUE(text.contains(p, Qt::CaseInsensitive)) << text.toStdString();
        for (const QString& a : c.absent) EXPECT_FALSE(text.contains(a, Qt::CaseInsensitive)) << text.toStdString();
    }
}

}  // namespace
