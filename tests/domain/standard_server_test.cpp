// The mail client against a standard SMTP server it was not written with (Debian's
// aiosmtpd on loopback): the log-on, and the message as a standards-following reader
// (Python's email package, binascii's uudecode) reads it back, byte for byte.
#include "domain/mail/clsSendMail.h"
#include "loopback_client.h"
#include "domain/mail/mailcompose.h"
#include "support/mail/postfix_peer.h"
#include "support/mail/standard_smtp.h"
#include "support/dbfixture.h"

#include <QDir>
#include <QJsonArray>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <memory>

using namespace mailtest;

namespace {

// Collects what a clsSendMail reports during one Send(): the number of SendSuccesful signals, and
// the text of each SendFailed and Status signal in the order they came. It is built after the
// client is set up and before Send(), and the checks read its fields once Send() has returned.
struct Outcome {
    explicit Outcome(clsSendMail& m) {
        // The lambdas capture this, so context is the receiver. When an Outcome is destroyed, its
        // context goes with it and Qt drops these connections, so a later signal from the client
        // cannot reach a freed Outcome.
        QObject::connect(&m, &clsSendMail::SendSuccesful, &context, [this] { ++successes; });
        QObject::connect(&m, &clsSendMail::SendFailed, &context, [this](const QString& e) { failures << e; });
        QObject::connect(&m, &clsSendMail::Status, &context, [this](const QString& s) { statuses << s; });
    }
    // Serves only as the context object of the connections. Since QObject cannot be copied,
    // Outcome cannot be copied either, which keeps the captured this valid.
    QObject context;
    int successes = 0;
    QStringList failures;
    QStringList statuses;
};

// Each test builds its own StandardSmtp or PostfixPeer server and one or more clients. Files to
// attach come from the inherited file(), which takes a name and bytes and returns a path.
class StandardServer : public DatabaseTest {
protected:
    // A client set up as the windows set it, pointed at the server.
    static std::unique_ptr<clsSendMail> client(const StandardSmtp& server) { return client(server.port); }
    // The 30 passed to loopbackClient is the time-out that AServerThatGoesAwayIsReportedAtOnce
    // sets apart from a closed connection. The HELO name "grand-hotel.com" that the tests expect
    // is the domain of this sender address. Tests override any of these settings before Send().
    static std::unique_ptr<clsSendMail> client(quint16 port) {
        auto m = loopbackClient(port, 30);
        m->setFrom(QStringLiteral("desk@grand-hotel.com"));
        m->setFromDisplayName(QStringLiteral("The Grand"));
        m->setRecipient(QStringLiteral("john@example.com"));
        m->setRecipientDisplayName(QStringLiteral("John Smith"));
        m->setSubject(QStringLiteral("The Grand Invoice. Booking Ref: 42"));
        m->setMessage(QStringLiteral("Dear John,\r\nThank you for your booking."));
        return m;
    }
    // The same seed always gives the same bytes, so a failing size can be replayed. bounded(256)
    // yields 0 to 255, so every byte value can occur. With n of 0 the result is empty.
    static QByteArray randomBytes(int n, quint32 seed) {
        QRandomGenerator g(seed);
        QByteArray b(n, '\0');
        for (char& c : b) c = static_cast<char>(g.bounded(256));
        return b;
    }
};

TEST_F(StandardServer, LogOn) {
    // The name holds a character beyond ASCII, so the log-on must carry the name as UTF-8.
    const QString greekUser = QStringLiteral("r\u00e9ception");
    // 13 characters, then 70 'x', for 83 characters. ä and ö take two bytes each and € takes
    // three, so the password is 87 bytes in UTF-8. It also contains spaces.
    const QString longPassword = QStringLiteral("P\u00e4ss w\u00f6rt \u20ac5 ") + QString(70, QLatin1Char('x'));
    struct Case {
        const char* what;
        QString serverUser, serverPassword;  // empty: the server offers no log-on
        bool useAuth;
        QString user, password;
        QString failure;   // empty: sent
        QString lastStep;  // a status the send must have shown
    } cases[] = {
        {"no log-on", {}, {}, false, {}, {}, {}, "Transmission Complete..."},
        {"AUTH LOGIN", "desk", "s3cret", true, "desk", "s3cret", {}, "Host Login OK!"},
        {"a name and a long password beyond ASCII", greekUser, longPassword, true, greekUser, longPassword, {}, "Host Login OK!"},
        {"wrong password", "desk", "s3cret", true, "desk", "S3CRET-not",
         "535 5.7.8 Authentication credentials invalid\r\n", "Host Login Failed!"},
        {"log-on asked of a server that offers none", {}, {}, true, "desk", "s3cret", {}, "Login Not Supported by Host, Continuing..."},
    };
    // Each case gets a fresh server, so received(), envelope(1) and logons() describe that case
    // alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty user and password start a server that offers no log-on. The last case relies on
        // that to ask for a log-on the server cannot give.
        StandardSmtp server(c.serverUser, c.serverPassword);
        // A port of 0 means the server did not start, and its error says why.
        ASSERT_NE(server.port, 0) << server.error.toStdString();
        auto m = client(server);
        m->setUseAuthentication(c.useAuth);
        m->setUserName(c.user);
        m->setPassword(c.password);
        Outcome out(*m);
        // Send() runs the whole dialogue before it returns, as the checks right after it rely on.
        m->Send();
        // lastStep may be any status the send showed, not only the last one. Joining the statuses
        // with '|' shows them all if the check fails.
        EXPECT_TRUE(out.statuses.contains(c.lastStep)) << out.statuses.join('|').toStdString();
        if (c.failure.isEmpty()) {
            EXPECT_EQ(out.failures, QStringList{});
            EXPECT_EQ(out.successes, 1);
            // Messages are numbered from 1 in the order the server received them.
            ASSERT_EQ(server.received(), 1);
            const QJsonObject envelope = server.envelope(1);
            EXPECT_EQ(envelope.value("mail_from").toString(), "desk@grand-hotel.com");
            EXPECT_EQ(envelope.value("helo").toString(), "grand-hotel.com");
            // When the server offers no log-on, none is recorded, even where the client asked for
            // one. In that case the client went on and sent without logging on.
            EXPECT_EQ(envelope.value("login").toString(), c.serverUser.isEmpty() ? QString() : c.user);
        } else {
            // The failure is the server's own 535 reply, exactly, with its CRLF.
            EXPECT_EQ(out.failures, QStringList{c.failure});
            EXPECT_EQ(out.successes, 0);
            EXPECT_EQ(server.received(), 0);
        }
        // What the server saw of the log-on.
        const QList<QJsonObject> logons = server.logons();
        // There is no log-on attempt unless the server offers log-on and the client asks for it.
        // The "no log-on" case meets both conditions, and the last case meets the first.
        if (c.serverUser.isEmpty() || !c.useAuth) {
            EXPECT_TRUE(logons.isEmpty());
        } else {
            // Exactly one LOGIN attempt is made, the wrong password included. For that case
            // accepted is false.
            ASSERT_EQ(logons.size(), 1);
            EXPECT_EQ(logons[0].value("mechanism").toString(), "LOGIN");
            EXPECT_EQ(logons[0].value("login").toString(), c.user);
            EXPECT_EQ(logons[0].value("accepted").toBool(), c.failure.isEmpty());
        }
        // The password is in nothing the client reports.
        for (const QString& text : out.failures + out.statuses) {
            // This check relies on maskSecret changing any text that contains the password.
            // Equality therefore shows that no status or failure repeats it, in any case, the
            // failing log-on included.
            EXPECT_EQ(mailcompose::maskSecret(text, c.password), text) << text.toStdString();
        }
    }
}

// A whole letter with names, subject and text in several scripts, and attachments of
// every awkward size: a standards-following reader gets every character and byte back.
TEST_F(StandardServer, WhatArrivesIsWhatWasSent) {
    // Built with no arguments, the server offers no log-on, and this test sets no credentials.
    StandardSmtp server;
    ASSERT_NE(server.port, 0) << server.error.toStdString();
    const QString fromName = QStringLiteral("H\u00f4tel \u201cZum L\u00f6wen\u201d \u2013 \u0141\u00f3d\u017a \u20ac");
    const QString toName =
        QStringLiteral("\u0396\u03c9\u03ae \u03a0\u03b1\u03c0\u03b1\u03b4\u03bf\u03c0\u03bf\u03cd\u03bb\u03bf\u03c5");
    const QString ccName = QStringLiteral("\u0418\u0432\u0430\u043d \u041f\u0435\u0442\u0440\u043e\u0432");
    // The subject ends in U+1F3E8, which lies beyond the BMP and so is a surrogate pair in
    // QString. The header encoding must keep the pair whole.
    const QString subject = QStringLiteral(
        "Rechnung \u2116 42 \u2013 Zimmer \u201eOst\u201c f\u00fcr \u0141ukasz, 3 N\u00e4chte "
        "\u00e0 \u20ac120 \u2014 \u0395\u03bb\u03bb\u03ac\u03b4\u03b1 \U0001F3E8");
    // 300 repeats of "été " make 1200 characters, which is 1800 bytes in UTF-8. As one line that
    // exceeds SMTP's 998-byte limit, so the client has to break it.
    QString longLine;
    for (int i = 0; i < 300; ++i) longLine += QStringLiteral("\u00e9t\u00e9 ");
    // The line holding only "." would end DATA unless the client doubles it, and "..two dots" must
    // keep both of its dots. The reader undoes the doubling, and the startsWith check below shows
    // both lines come back as written.
    const QString body = QStringLiteral(
                             "Dear \u0396\u03c9\u03ae,\r\n"
                             "Total: \u00a31,234.50 (\u20ac1.440,00) \u2013 \u201cpaid\u201d \u2018in full\u2019\r\n"
                             ".\r\n"
                             "..two dots\r\n") +
                         longLine + QStringLiteral("\r\n\u0421\u043f\u0430\u0441\u0438\u0431\u043e! \U0001F600");

    // The sizes cover one byte (0xff, which is not ASCII), an empty file, a large file whose
    // 200000 bytes leave a remainder of 2 by 3 (so base64 padding is needed), and 57 bytes, which
    // base64 turns into exactly 76 characters. The last file also has a name beyond ASCII.
    struct Attachment {
        QString name;
        QByteArray bytes;
        const char* type;
    } files[] = {
        {QStringLiteral("one.bin"), QByteArray(1, '\xff'), "application/octet-stream"},
        {QStringLiteral("empty.txt"), QByteArray(), "text/plain"},
        {QStringLiteral("plan.pdf"), randomBytes(200000, 7), "application/pdf"},
        {QStringLiteral("\u0141\u00f3d\u017a \u2116 7.pdf"), randomBytes(57, 9), "application/pdf"},
    };
    QStringList paths;
    for (const Attachment& a : files) paths << file(a.name, a.bytes);

    auto m = client(server);
    m->setFromDisplayName(fromName);
    m->setRecipient(QStringLiteral("zoe@example.gr"));
    m->setRecipientDisplayName(toName);
    m->setCcRecipient(QStringLiteral("ivan@example.ru"));
    m->setCcDisplayName(ccName);
    m->setBccRecipient(QStringLiteral("audit@grand-hotel.com"));
    m->setSubject(subject);
    m->setMessage(body);
    // The attachments go in as one string of paths separated by ';'.
    m->setAttachment(paths.join(';'));
    Outcome out(*m);
    m->Send();
    ASSERT_EQ(out.failures, QStringList{});
    ASSERT_EQ(server.received(), 1);

    // The server announced 8BITMIME: the text goes as it is, and marked so.
    EXPECT_EQ(server.envelope(1).value("mail_options").toArray(), QJsonArray{"BODY=8BITMIME"});
    // The recipients are To, Cc and Bcc in that order. Bcc reaches the server only here, in the
    // envelope; its header is checked to be empty below.
    EXPECT_EQ(server.envelope(1).value("rcpt_tos").toArray().toVariantList(),
              (QVariantList{"zoe@example.gr", "ivan@example.ru", "audit@grand-hotel.com"}));
    // No line longer than SMTP allows, and nothing unlabelled.
    for (const QByteArray& line : server.raw(1).split('\n')) EXPECT_LE(line.size(), 999);

    // This is the message as parsed by the Python email package, with its headers, parts and
    // defects, as JSON. An empty object would mean nothing was parsed.
    const QJsonObject msg = server.message(1);
    ASSERT_FALSE(msg.isEmpty());
    EXPECT_EQ(msg.value("error").toString(), "");
    EXPECT_EQ(msg.value("defects").toArray(), QJsonArray());
    EXPECT_EQ(headerOf(msg, "Subject"), subject);
    EXPECT_EQ(addressesOf(msg, "From"), (QStringList{fromName, "desk@grand-hotel.com"}));
    EXPECT_EQ(addressesOf(msg, "To"), (QStringList{toName, "zoe@example.gr"}));
    EXPECT_EQ(addressesOf(msg, "Cc"), (QStringList{ccName, "ivan@example.ru"}));
    EXPECT_EQ(headerOf(msg, "Bcc"), "");
    EXPECT_EQ(msg.value("content_type").toString(), "multipart/mixed");

    const QJsonArray parts = partsOf(msg);
    // One text part and then one part per file, in attachment order: 1 + 4 = 5.
    ASSERT_EQ(parts.size(), 1 + static_cast<int>(std::size(files)));
    const QJsonObject text = parts[0].toObject();
    EXPECT_EQ(text.value("content_type").toString(), "text/plain");
    EXPECT_EQ(text.value("charset").toString(), "utf-8");
    EXPECT_EQ(text.value("defects").toArray(), QJsonArray());
    // Every character back; the over-long line is cut after a blank, nothing more.
    QString received = text.value("text").toString();
    QString sent = body;
    EXPECT_EQ(received.remove("\r\n"), sent.remove("\r\n"));
    // The part before the long line must keep its line breaks exactly as sent.
    EXPECT_TRUE(text.value("text").toString().startsWith(
        QStringLiteral("Dear \u0396\u03c9\u03ae,\r\nTotal: \u00a31,234.50 (\u20ac1.440,00) \u2013 \u201cpaid\u201d "
                       "\u2018in full\u2019\r\n.\r\n..two dots\r\n")));

    for (qsizetype i = 0; i < static_cast<qsizetype>(std::size(files)); ++i) {
        SCOPED_TRACE(files[i].name.toStdString());
        // Offset by one because part 0 is the text.
        const QJsonObject part = parts[static_cast<int>(i) + 1].toObject();
        EXPECT_EQ(part.value("filename").toString(), files[i].name);
        EXPECT_EQ(part.value("disposition").toString(), "attachment");
        EXPECT_EQ(part.value("content_type").toString(), files[i].type);
        EXPECT_EQ(part.value("defects").toArray(), QJsonArray());
        // For empty.txt this is an empty array, so an empty file must still arrive as an empty
        // attachment.
        EXPECT_EQ(bytesOf(part), files[i].bytes);
    }
}

// The plain form with UUencoded files: every file comes back through binascii's
// uudecode, whatever its length, and the text beyond ASCII is labelled.
TEST_F(StandardServer, UUencodedFilesRoundTrip) {
    StandardSmtp server;
    ASSERT_NE(server.port, 0) << server.error.toStdString();
    QStringList paths;
    QList<QByteArray> contents;
    // The sizes sit on both sides of the 3-byte groups and of the 45-byte lines of the usual
    // uuencode layout, plus an empty file and a large one. Seeding with the size gives each file
    // different bytes.
    for (int size : {0, 1, 2, 3, 14, 44, 45, 46, 59, 200000}) {
        contents << randomBytes(size, static_cast<quint32>(size));
        paths << file(QStringLiteral("f%1.bin").arg(size), contents.last());
    }
    auto m = client(server);
    // Encode type 1 is the plain form with UUencoded files, as the trace in
    // ASevenBitServerGetsQuotedPrintable names it.
    m->setEncodeType(1);
    m->setMessage(QStringLiteral("Your invoice: \u20ac120 \u2013 \u0141\u00f3d\u017a."));
    m->setAttachment(paths.join(';'));
    Outcome out(*m);
    m->Send();
    ASSERT_EQ(out.failures, QStringList{});
    ASSERT_EQ(server.received(), 1);

    const QJsonObject msg = server.message(1);
    EXPECT_EQ(msg.value("defects").toArray(), QJsonArray());
    const QJsonArray parts = partsOf(msg);
    // In this form the files travel inside the text, so the reader sees a single part.
    ASSERT_EQ(parts.size(), 1);
    const QJsonObject text = parts[0].toObject();
    EXPECT_EQ(text.value("charset").toString(), "utf-8");
    EXPECT_TRUE(text.value("text").toString().startsWith(
        QStringLiteral("Your invoice: \u20ac120 \u2013 \u0141\u00f3d\u017a.\r\n")));
    // These are the uuencoded blocks the reader found in the text, one per file and in attachment
    // order.
    const QJsonArray blocks = text.value("uu").toArray();
    ASSERT_EQ(blocks.size(), contents.size());
    for (int i = 0; i < blocks.size(); ++i) {
        const QJsonObject b = blocks[i].toObject();
        SCOPED_TRACE(b.value("name").toString().toStdString());
        EXPECT_EQ(b.value("name").toString(), QFileInfo(paths[i]).fileName());
        // The reader also reports the mode from each block's begin line, and it must be 600.
        EXPECT_EQ(b.value("mode").toString(), "600");
        EXPECT_TRUE(b.value("error").isNull()) << b.value("error").toString().toStdString();
        // ended is true only if the block's end line was found, so a cut-off block fails this
        // check even if its bytes decoded.
        EXPECT_TRUE(b.value("ended").toBool());
        EXPECT_EQ(bytesOf(b), contents[i]);
    }
}

// A server that dies in the middle of the dialogue: the send ends at once, with one
// failure that says the connection was closed.
TEST_F(StandardServer, AServerThatGoesAwayIsReportedAtOnce) {
    StandardSmtp server;
    ASSERT_NE(server.port, 0) << server.error.toStdString();
    auto m = client(server);
    Outcome out(*m);
    // The server is killed as soon as the client reports the recipient stage, which is
    // mid-dialogue. This connection also uses out.context, so it ends together with out. The
    // server is declared first, so it outlives out.
    QObject::connect(m.get(), &clsSendMail::Status, &out.context, [&server](const QString& s) {
        if (s == QLatin1String("Sending Recipient Information...")) server.kill();
    });
    m->Send();
    // Not the 30 s time-out, whose failure would be the time-out's.
    EXPECT_EQ(out.successes, 0);
    // Only one failure is allowed, so the closed connection must not also be reported as a
    // time-out or as a second error.
    ASSERT_EQ(out.failures.size(), 1);
    EXPECT_TRUE(out.failures[0].contains(QStringLiteral("closed the connection"), Qt::CaseInsensitive))
        << out.failures[0].toStdString();
}

}  // namespace

namespace {

// A server that requires STARTTLS and takes the log-on only after it, with a
// certificate made for the test: the connection is encrypted before anything else
// (the password above all), and a certificate this computer does not trust, or one
// for another host, ends the send with one message that says so.
TEST_F(StandardServer, EncryptionBeforeTheLogOn) {
    SelfSignedCertificate cert;
    ASSERT_TRUE(cert.error.isEmpty()) << cert.error.toStdString();
    // The only name this certificate carries is mail.elsewhere.example, while the client connects
    // to 127.0.0.1. The host name check must therefore fail, even though the certificate is
    // trusted.
    SelfSignedCertificate otherHost(QStringLiteral("DNS:mail.elsewhere.example"));
    ASSERT_TRUE(otherHost.error.isEmpty()) << otherHost.error.toStdString();
    const QString body = QStringLiteral("Dear John,\r\nTotal: \u00a3120 \u2013 \u201cpaid\u201d \u20ac");
    struct Case {
        const char* what;
        const SelfSignedCertificate* served;
        bool trusted;
        bool useAuth;
        // reason is a substring the one failure must contain, compared regardless of case. An
        // empty reason means the send must succeed.
        const char* reason;  // empty: sent
    } cases[] = {
        {"trusted, with log-on", &cert, true, true, ""},
        {"trusted, without log-on", &cert, true, false, ""},
        {"not trusted", &cert, false, true, "self-signed"},
        {"for another host", &otherHost, true, true, "host name did not match"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The server requires STARTTLS, presents the given certificate and key, and takes the
        // log-on only after STARTTLS.
        StandardSmtp server(QStringLiteral("desk"), QStringLiteral("s3cret"),
                            {QStringLiteral("--tls"), c.served->certFile(), c.served->keyFile()});
        ASSERT_NE(server.port, 0) << server.error.toStdString();
        // These are the certificates the client trusts during this case. An empty list adds none,
        // which the "not trusted" case relies on.
        const TrustStore trust(c.trusted ? c.served->certificates : QList<QSslCertificate>());
        auto m = client(server);
        m->setUseAuthentication(c.useAuth);
        m->setUserName(QStringLiteral("desk"));
        m->setPassword(QStringLiteral("s3cret"));
        m->setMessage(body);
        // 300000 random bytes make the encrypted connection carry a large message, not just the
        // dialogue.
        const QByteArray plan = randomBytes(300000, 11);
        m->setAttachment(file(QStringLiteral("plan.pdf"), plan));
        Outcome out(*m);
        m->Send();
        // Every case, the failing ones included, reaches the securing step. A certificate fault is
        // therefore found during STARTTLS, not earlier.
        EXPECT_TRUE(out.statuses.contains(QStringLiteral("Securing Connection...")))
            << out.statuses.join('|').toStdString();
        for (const QString& text : out.failures + out.statuses)
            EXPECT_EQ(mailcompose::maskSecret(text, QStringLiteral("s3cret")), text) << text.toStdString();
        if (QString(c.reason).isEmpty()) {
            EXPECT_EQ(out.failures, QStringList{});
            EXPECT_EQ(out.successes, 1);
            ASSERT_EQ(server.received(), 1);
            // tls is true only if the message went over the encrypted connection.
            EXPECT_TRUE(server.envelope(1).value("tls").toBool());
            EXPECT_EQ(server.envelope(1).value("helo").toString(), "grand-hotel.com");
            const QList<QJsonObject> logons = server.logons();
            ASSERT_EQ(logons.size(), c.useAuth ? 1 : 0);
            if (c.useAuth) {
                // The log-on itself was made over the encrypted connection, so the password never
                // went in clear.
                EXPECT_TRUE(logons[0].value("tls").toBool());
                EXPECT_TRUE(logons[0].value("accepted").toBool());
                EXPECT_TRUE(out.statuses.contains(QStringLiteral("Host Login OK!")));
            }
            const QJsonArray parts = partsOf(server.message(1));
            ASSERT_EQ(parts.size(), 2);
            // The text arrives as the body plus one closing CRLF.
            EXPECT_EQ(parts[0].toObject().value("text").toString(), body + QStringLiteral("\r\n"));
            EXPECT_EQ(bytesOf(parts[1].toObject()), plan);
        } else {
            EXPECT_EQ(out.successes, 0);
            ASSERT_EQ(out.failures.size(), 1);
            // The failure names the address the client connected to, 127.0.0.1.
            EXPECT_TRUE(out.failures[0].startsWith(QStringLiteral("The connection to 127.0.0.1 could not be secured")))
                << out.failures[0].toStdString();
            EXPECT_TRUE(out.failures[0].contains(QString::fromLatin1(c.reason), Qt::CaseInsensitive))
                << out.failures[0].toStdString();
            EXPECT_EQ(server.received(), 0);
            // No log-on reached the server, so a connection that could not be secured never
            // carries the password.
            EXPECT_TRUE(server.logons().isEmpty());
        }
    }
}

// A server that does not take 8-bit data gets the text quoted-printable and the plain
// form's files inside it: every byte 7-bit, and a reader gets every character back.
TEST_F(StandardServer, ASevenBitServerGetsQuotedPrintable) {
    // This body has a line that starts with ".", a blank before a CRLF (which quoted-printable
    // must encode rather than leave trailing), and 200 € signs. Each € is 3 bytes, 9 characters
    // once encoded, so that line needs soft line breaks. The body ends without a CRLF.
    const QString body = QStringLiteral("Dear \u0396\u03c9\u03ae,\r\n.Total = \u00a31,234.50 \u2013 \u201cpaid\u201d \r\n") +
                         QString(200, QChar(0x20ac)) + QStringLiteral("\r\n..end");
    // This local name hides the inherited file(), which is why the call below uses this->file.
    const QByteArray file = randomBytes(500, 3);
    for (int encodeType : {0, 1}) {
        SCOPED_TRACE(encodeType == 0 ? "MIME" : "plain with UUencode");
        // With --seven-bit the server does not announce 8BITMIME, so the MAIL FROM carries no BODY
        // option, as the check below shows.
        StandardSmtp server({}, {}, {QStringLiteral("--seven-bit")});
        ASSERT_NE(server.port, 0) << server.error.toStdString();
        auto m = client(server);
        m->setEncodeType(encodeType);
        m->setMessage(body);
        m->setAttachment(this->file(QStringLiteral("\u0141\u00f3d\u017a.bin"), file));
        Outcome out(*m);
        m->Send();
        ASSERT_EQ(out.failures, QStringList{});
        ASSERT_EQ(server.received(), 1);
        EXPECT_EQ(server.envelope(1).value("mail_options").toArray(), QJsonArray());
        // 76 is the longest line quoted-printable allows, and split on '\n' leaves the CR on each
        // line.
        for (const QByteArray& line : server.raw(1).split('\n')) EXPECT_LE(line.size(), 77);  // 76 and the CR
        const QJsonObject msg = server.message(1);
        // ascii_only means every byte of the message was 7-bit, the uuencoded file included.
        EXPECT_TRUE(msg.value("ascii_only").toBool());
        EXPECT_EQ(msg.value("defects").toArray(), QJsonArray());
        const QJsonObject text = partsOf(msg)[0].toObject();
        EXPECT_EQ(text.value("transfer_encoding").toString(), "quoted-printable");
        EXPECT_EQ(text.value("defects").toArray(), QJsonArray());
        // The text starts with the body and one CRLF. In the plain form the uuencoded block
        // follows it.
        EXPECT_TRUE(text.value("text").toString().startsWith(body + QStringLiteral("\r\n")));
        if (encodeType == 1) {
            const QJsonArray blocks = text.value("uu").toArray();
            ASSERT_EQ(blocks.size(), 1);
            EXPECT_EQ(blocks[0].toObject().value("name").toString(), QStringLiteral("\u0141\u00f3d\u017a.bin"));
            EXPECT_EQ(bytesOf(blocks[0].toObject()), file);
        } else {
            EXPECT_EQ(bytesOf(partsOf(msg)[1].toObject()), file);
        }
    }
}

// An address is checked whole before any dialogue, whatever the validation setting: one
// that would read as two recipients never reaches the server. A domain beyond ASCII goes
// out in its ASCII form; a local part beyond ASCII only to a server that offers SMTPUTF8.
TEST_F(StandardServer, AddressesGoOutOnlyAsOneMailboxInAFormTheServerTakes) {
    {
        // This block gives its server a scope of its own. The five refusals below all run against
        // it, and none may reach it.
        StandardSmtp server;
        ASSERT_NE(server.port, 0) << server.error.toStdString();
        // Each refused address would read as two mailboxes, or would add text of its own to the
        // envelope command, as "> SIZE=1" would to MAIL FROM.
        const struct {
            const char* field;
            const char* address;
            const char* error;
        } refused[] = {
            {"to", "evil>, <guest@example.co.uk", "Missing or Invalid Recipient E-mail Address"},
            {"to", "guest@example.co.uk, spy@evil.com", "Missing or Invalid Recipient E-mail Address"},
            {"cc", "John <john@example.com>", "Invalid Cc: Recipient E-mail Address"},
            {"bcc", "spy@evil.com>", "Invalid Bcc: Recipient E-mail Address"},
            {"from", "desk@grand-hotel.com> SIZE=1", "Missing or Invalid Sender E-mail Address"},
        };
        for (const auto& c : refused) {
            SCOPED_TRACE(c.address);
            auto m = client(server);
            // Even with this setting at 0, the whole-address check still refuses these.
            m->setEmailAddressValidation(0);
            const QString a = QString::fromUtf8(c.address);
            if (qstrcmp(c.field, "to") == 0) m->setRecipient(a);
            if (qstrcmp(c.field, "cc") == 0) m->setCcRecipient(a);
            if (qstrcmp(c.field, "bcc") == 0) m->setBccRecipient(a);
            if (qstrcmp(c.field, "from") == 0) m->setFrom(a);
            Outcome out(*m);
            m->Send();
            EXPECT_EQ(out.successes, 0);
            // Each refusal ends in exactly one failure, the message for that field, with CRLF.
            EXPECT_EQ(out.failures, QStringList{QString::fromUtf8(c.error) + "\r\n"});
            // No status mentions connecting, so the address is refused before any connection is
            // made.
            EXPECT_FALSE(out.statuses.join('|').contains("Connect"))
                << "no dialogue: " << out.statuses.join('|').toStdString();
        }
        EXPECT_EQ(server.received(), 0);
    }

    const QString idnTo = QStringLiteral("guest@ex\u00e4mple.co.uk");
    const QString utf8To = QStringLiteral("g\u00e4st@example.co.uk");
    // Each pass has its own server, so the two sends of a pass are its messages 1 and 2.
    for (const bool offersUtf8 : {false, true}) {
        SCOPED_TRACE(offersUtf8 ? "SMTPUTF8 offered" : "no SMTPUTF8");
        StandardSmtp server({}, {}, offersUtf8 ? QStringList{"--smtputf8"} : QStringList{});
        ASSERT_NE(server.port, 0) << server.error.toStdString();
        // A domain beyond ASCII: its ASCII form, to any server, the sender's in EHLO too.
        auto m = client(server);
        m->setRecipient(idnTo);
        m->setFrom(QStringLiteral("desk@gr\u00e4nd-hotel.com"));
        Outcome out(*m);
        m->Send();
        ASSERT_EQ(out.failures, QStringList{});
        ASSERT_EQ(server.received(), 1);
        // Only the domain is converted to its ASCII form; the local part is unchanged.
        EXPECT_EQ(server.envelope(1).value("rcpt_tos").toArray(), QJsonArray({"guest@xn--exmple-cua.co.uk"}));
        EXPECT_EQ(server.envelope(1).value("mail_from").toString(), "desk@xn--grnd-hotel-r5a.com");
        // The EHLO name comes from the sender's domain, so it too goes in ASCII form.
        EXPECT_EQ(server.envelope(1).value("helo").toString(), "xn--grnd-hotel-r5a.com");
        EXPECT_FALSE(server.envelope(1).value("mail_options").toArray().contains("SMTPUTF8"));
        // The To header carries the same ASCII form as the envelope, after the display name.
        EXPECT_EQ(addressesOf(server.message(1), "To"), QStringList({"John Smith", "guest@xn--exmple-cua.co.uk"}));

        // A local part beyond ASCII: only where SMTPUTF8 is offered, else refused before MAIL FROM.
        auto u = client(server);
        u->setRecipient(utf8To);
        Outcome outU(*u);
        u->Send();
        // Without SMTPUTF8 the send fails naming the missing extension, and received() stays at 1:
        // nothing was sent after MAIL FROM was refused. continue skips the checks that need the
        // second message.
        if (!offersUtf8) {
            EXPECT_EQ(outU.successes, 0);
            ASSERT_EQ(outU.failures.size(), 1);
            EXPECT_TRUE(outU.failures[0].contains("offers no SMTPUTF8")) << outU.failures[0].toStdString();
            EXPECT_EQ(server.received(), 1);
            continue;
        }
        ASSERT_EQ(outU.failures, QStringList{});
        ASSERT_EQ(server.received(), 2);
        // Where SMTPUTF8 is offered, the envelope carries the local part as it is, and MAIL FROM
        // asks for SMTPUTF8.
        EXPECT_EQ(server.envelope(2).value("rcpt_tos").toArray(), QJsonArray({utf8To}));
        EXPECT_TRUE(server.envelope(2).value("mail_options").toArray().contains("SMTPUTF8"));
        // RFC 6532: the header holds the address as UTF-8.
        EXPECT_TRUE(server.raw(2).contains("To: \"John Smith\" <" + utf8To.toUtf8() + ">")) << server.raw(2).constData();
    }
}

// A NUL an older letter text kept never goes out, also where the body is sent as 8-bit.
TEST_F(StandardServer, NoNulGoesIntoAnEightBitBody) {
    StandardSmtp server;
    ASSERT_NE(server.port, 0) << server.error.toStdString();
    auto m = client(server);
    // The length is passed because the text has NULs inside it. "Dear Zoë," is 9 units, then NUL,
    // " your room" (10), NUL and " is ready." (10), for 31 in all.
    m->setMessage(QString::fromUtf16(u"Dear Zo\u00eb,\0 your room\0 is ready.", 31));
    Outcome out(*m);
    m->Send();
    ASSERT_EQ(out.failures, QStringList{});
    ASSERT_EQ(server.received(), 1);
    // The body went out as 8-bit here, which is the case the NUL check is about.
    EXPECT_TRUE(server.envelope(1).value("mail_options").toArray().contains("BODY=8BITMIME"));
    EXPECT_FALSE(server.raw(1).contains('\0'));
    // Removing the NULs leaves the text around them as it was. The bytes C3 AB are ë in UTF-8.
    EXPECT_TRUE(server.raw(1).contains("Dear Zo\xC3\xAB, your room is ready."));
}

// The same against Debian's Postfix: an address that is not one mailbox never reaches it,
// a domain beyond ASCII arrives in its ASCII form, a local part beyond ASCII arrives where
// SMTPUTF8 is offered and is refused before MAIL FROM where it is not, and no NUL arrives.
TEST_F(StandardServer, PostfixGetsOneMailboxInAFormItTakesAndNoNul) {
    for (const bool offersUtf8 : {true, false}) {
        SCOPED_TRACE(offersUtf8 ? "SMTPUTF8 offered" : "no SMTPUTF8");
        PostfixPeer postfix(offersUtf8);
        // Without a Postfix to run, the test is skipped rather than failed.
        if (!postfix.error.isEmpty()) GTEST_SKIP() << postfix.error.toStdString();

        // This overload takes a port, because a PostfixPeer is not a StandardSmtp.
        auto bad = client(postfix.port);
        bad->setEmailAddressValidation(0);
        bad->setRecipient(QStringLiteral("evil>, <guest@example.co.uk"));
        Outcome refused(*bad);
        bad->Send();
        // The refusal is the same as against aiosmtpd, so it happens before any dialogue.
        EXPECT_EQ(refused.failures, QStringList{"Missing or Invalid Recipient E-mail Address\r\n"});

        auto idn = client(postfix.port);
        idn->setRecipient(QStringLiteral("guest@ex\u00e4mple.co.uk"));
        // One send covers both checks: the domain beyond ASCII and the NULs.
        idn->setMessage(QString::fromUtf16(u"Dear Zo\u00eb,\0 your room\0 is ready.", 31));
        Outcome sent(*idn);
        idn->Send();
        EXPECT_EQ(sent.failures, QStringList{});

        const QString utf8To = QStringLiteral("g\u00e4st@example.co.uk");
        auto u = client(postfix.port);
        u->setRecipient(utf8To);
        Outcome outU(*u);
        u->Send();
        if (offersUtf8) {
            EXPECT_EQ(outU.failures, QStringList{});
        } else {
            ASSERT_EQ(outU.failures.size(), 1);
            EXPECT_TRUE(outU.failures[0].contains("offers no SMTPUTF8")) << outU.failures[0].toStdString();
        }

        // Postfix holds the IDN message, and with SMTPUTF8 also the one with the UTF-8 local part.
        // The log is shown if the count differs.
        const QList<PostfixPeer::Held> held = postfix.held(offersUtf8 ? 2 : 1);
        ASSERT_EQ(held.size(), offersUtf8 ? 2 : 1) << postfix.log().constData();
        QStringList recipients;
        for (const PostfixPeer::Held& h : held) {
            recipients << h.recipients;
            EXPECT_EQ(h.sender, "desk@grand-hotel.com");
            EXPECT_FALSE(h.message.contains('\0'));
            // The messages are told apart by their recipients, since the order they are held in is
            // not relied on.
            if (h.recipients == QStringList{"guest@xn--exmple-cua.co.uk"}) {
                EXPECT_TRUE(h.message.contains("To: \"John Smith\" <guest@xn--exmple-cua.co.uk>")) << h.message.constData();
                EXPECT_TRUE(h.message.contains("Dear Zo\xC3\xAB, your room is ready.")) << h.message.constData();
            } else {
                EXPECT_TRUE(h.message.contains("To: \"John Smith\" <" + utf8To.toUtf8() + ">")) << h.message.constData();
            }
        }
        // Sorted so that order does not matter. The expected list is already in sorted order,
        // because 'u' (0x75) sorts before 'ä' (0xE4) after the shared "g".
        recipients.sort();
        EXPECT_EQ(recipients, offersUtf8 ? QStringList({"guest@xn--exmple-cua.co.uk", utf8To})
                                         : QStringList{"guest@xn--exmple-cua.co.uk"});
        // The refused address must not appear anywhere in the Postfix log.
        EXPECT_FALSE(postfix.log().contains("evil")) << "the refused address never reached the server";
    }
}

}  // namespace

namespace {

// Each certificate fault gets the advice that helps with it: an expired certificate is
// said to have expired (adding it to the trusted ones would not help), one this
// computer does not know is to be added to its trusted certificates.
TEST_F(StandardServer, ACertificateFaultGetsTheAdviceThatHelps) {
    SelfSignedCertificate current;
    ASSERT_TRUE(current.error.isEmpty()) << current.error.toStdString();
    SelfSignedCertificate expired(QStringLiteral("DNS:localhost,IP:127.0.0.1"), -1);
    ASSERT_TRUE(expired.error.isEmpty()) << expired.error.toStdString();
    const QString addIt = QStringLiteral("its certificate must be added to this computer's trusted certificates");
    struct Case {
        const char* what;
        const SelfSignedCertificate* served;
        bool trusted;
        // present lists texts the single failure must contain and absent lists texts it must not,
        // each compared regardless of case.
        QStringList present, absent;
    } cases[] = {
        {"expired, though trusted",
         &expired,
         true,
         {"The certificate has expired",
          "has expired, so adding it to this computer's trusted certificates would not "
          "help: whoever looks after the mail server must renew it"},
         {addIt, "self-signed"}},
        {"not known to this computer", &current, false, {"self-signed", addIt}, {"expired"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandardSmtp server(QStringLiteral("desk"), QStringLiteral("s3cret"),
                            {QStringLiteral("--tls"), c.served->certFile(), c.served->keyFile()});
        ASSERT_NE(server.port, 0) << server.error.toStdString();
        // The expired certificate is trusted here, so its failure cannot come from trust. The
        // unknown one gets an empty store.
        const TrustStore trust(c.trusted ? c.served->certificates : QList<QSslCertificate>());
        auto m = client(server);
        m->setUseAuthentication(true);
        m->setUserName(QStringLiteral("desk"));
        m->setPassword(QStringLiteral("s3cret"));
        Outcome out(*m);
        m->Send();
        ASSERT_EQ(out.failures.size(), 1);
        const QString& text = out.failures[0];
        EXPECT_TRUE(text.startsWith(QStringLiteral("The connection to 127.0.0.1 could not be secured (TLS)")))
            << text.toStdString();
        for (const QString& p : c.present) EXPECT_TRUE(text.contains(p, Qt::CaseInsensitive)) << text.toStdString();
        for (const QString& a : c.absent) EXPECT_FALSE(text.contains(a, Qt::CaseInsensitive)) << text.toStdString();
        // Both faults stop the send before the log-on, so the password never reaches the server.
        EXPECT_TRUE(server.logons().isEmpty());
        EXPECT_EQ(server.received(), 0);
    }
}

}  // namespace
