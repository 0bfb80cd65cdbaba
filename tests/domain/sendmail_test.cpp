// The mail client against real servers on loopback: the SMTP dialogue, AUTH LOGIN, the
// POP3 log-on, the MX lookup, the message as the server receives it, and every way a
// send can fail (each reported through SendFailed, never as a success).
#include "domain/mail/clsSendMail.h"
#include "loopback_client.h"
#include "domain/mail/modMXQuery.h"
#include "support/mail/mail_servers.h"
#include "platform/registry.h"
#include "platform/sysclock.h"
#include "support/mail/standard_smtp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSslKey>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace mailtest;

namespace {

// The exact text a failed reply wait reports, line end included; the cases below compare the whole
// failure list with it.
const QString kTimeout = QStringLiteral("Timeout occurred: The SMTP Host did not respond to the request\r\n");

// Records what one client signals during a test: successes are counted, and failure texts,
// statuses and progress values are kept in the order they arrive.
struct Events {
    explicit Events(clsSendMail& m) {
        // Each connection is bound to context, so a recorder that goes out of scope stops
        // recording; tests that make a second recorder for the same client rely on this.
        QObject::connect(&m, &clsSendMail::SendSuccesful, &context, [this] { ++successes; });
        QObject::connect(&m, &clsSendMail::SendFailed, &context, [this](const QString& e) { failures << e; });
        QObject::connect(&m, &clsSendMail::Status, &context, [this](const QString& s) { statuses << s; });
        QObject::connect(&m, &clsSendMail::Progress, &context, [this](int p) { progress << p; });
    }
    QObject context;  // the connections end with the recorder
    int successes = 0;
    QStringList failures;
    QStringList statuses;
    QList<int> progress;
};

// A received message: its header lines (unfolded lines kept as sent) and its body.
struct Received {
    // unstuff removes the doubled leading dots first, so header and body are compared as the
    // caller wrote them. The head keeps the CRLF of its last line, and the body starts after the
    // blank line.
    explicit Received(const QByteArray& wire) {
        const QByteArray data = unstuff(wire);
        const qsizetype cut = data.indexOf("\r\n\r\n");
        head = QString::fromLatin1(data.left(cut + 2));
        body = data.mid(cut + 4);
    }
    // SkipEmptyParts drops the empty piece after the head's final CRLF; a line folded with a
    // leading tab stays a line of its own.
    QStringList headerLines() const { return head.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts); }
    // Gives the value of the first line that starts with the name and ": ", matched in case. An
    // absent header gives (none), so a compare with an expected value fails instead of matching an
    // empty one.
    QString header(const QString& name) const {
        for (const QString& l : headerLines())
            if (l.startsWith(name + QStringLiteral(": "))) return l.mid(name.size() + 2);
        return QStringLiteral("(none)");
    }
    QString head;
    QByteArray body;
};

// The parts of a multipart body: each part's header text and its content.
struct Part {
    QString head;
    QByteArray content;
};
// Splits a multipart body at its --boundary lines. Text before the first separator is skipped, and
// the walk stops at the closing --boundary--.
QList<Part> partsOf(const QByteArray& body, const QString& boundary) {
    QList<Part> parts;
    const QByteArray sep = "--" + boundary.toLatin1();
    QList<QByteArray> chunks;
    qsizetype at = body.indexOf(sep);
    while (at >= 0) {
        const qsizetype start = at + sep.size();
        // A separator followed by -- is the closing one: nothing after it is a part.
        if (body.mid(start, 2) == "--") break;
        const qsizetype next = body.indexOf(sep, start);
        // A chunk starts after the separator's own CRLF and runs up to the next separator, so it
        // keeps the CRLF just before that separator. With no next separator it runs to the end of
        // the body.
        chunks << body.mid(start + 2, (next < 0 ? body.size() : next) - start - 2);
        at = next;
    }
    for (const QByteArray& c : chunks) {
        // Each part's header text ends at its first blank line, and its content follows that line.
        const qsizetype cut = c.indexOf("\r\n\r\n");
        parts << Part{QString::fromLatin1(c.left(cut)), c.mid(cut + 4)};
    }
    return parts;
}

// Decodes uuencoded lines so the client's encoder can be checked by round trip; the caller cuts
// off the begin and end lines.
QByteArray uudecode(const QByteArray& lines) {
    QByteArray out;
    for (QByteArray l : lines.split('\n')) {
        if (l.endsWith('\r')) l.chop(1);
        if (l.isEmpty()) continue;
        // The first character gives the line's byte count, less 32 and masked to six bits, so 'M'
        // gives 45 and the backquote gives 0.
        const int n = (l[0] - 32) & 63;
        QByteArray bytes;
        // Four characters give three bytes; a group cut short at the line's end counts its missing
        // characters as 0.
        for (qsizetype i = 1; i + 1 < l.size(); i += 4) {
            auto v = [&](qsizetype k) { return k < l.size() ? (l[k] - 32) & 63 : 0; };
            const int a = v(i), b = v(i + 1), c = v(i + 2), d = v(i + 3);
            bytes += static_cast<char>((a << 2) | (b >> 4));
            bytes += static_cast<char>(((b & 15) << 4) | (c >> 2));
            bytes += static_cast<char>(((c & 3) << 6) | d);
        }
        // Only the line's count is kept, which drops the padding of its last group: a one-byte
        // line decodes three bytes and keeps one.
        out += bytes.left(n);
    }
    return out;
}

// Each test runs against its own user registry file in a temporary directory and at a fixed local
// time.
class SendMail : public ::testing::Test {
protected:
    void SetUp() override {
        // The client's stored settings go to user.reg in this test's directory, so no test reads
        // what another wrote.
        qputenv("QUORVEL_USER_REG", QDir(dir.path()).filePath(QStringLiteral("user.reg")).toUtf8());
        // The fixed clock makes the Date header predictable: 9 December 2026, 10:00 local time, a
        // Wednesday.
        sysclock::setFixed(QDateTime(QDate(2026, 12, 9), QTime(10, 0)));
    }
    // Everything set up here or by the tests is put back. The clock runs again and the registry
    // points where nothing exists. The resolver's file, port and reply wait get their usual
    // values, so a later test does not reach this test's DNS server.
    void TearDown() override {
        sysclock::setFixed(QDateTime());
        qputenv("QUORVEL_USER_REG", "/nonexistent/quorvel-test/user.reg");
        modMXQuery::setResolvConfPath(QStringLiteral("/etc/resolv.conf"));
        modMXQuery::setServerPort(53);
        modMXQuery::setReplyTimeout(5000);
    }

    // A client set up the way the invoice window sets it, pointed at the test server.
    std::unique_ptr<clsSendMail> client(const SmtpServer& smtp) {
        // The client most tests use: a sender, one recipient with a display name, a subject and a
        // CRLF message, priority 3, no receipt and no content base.
        auto m = loopbackClient(smtp.port(), 2);
        m->setFrom(QStringLiteral("desk@hotel-example.com"));
        m->setFromDisplayName(QStringLiteral("Hotel Bellevue"));
        m->setRecipient(QStringLiteral("jane@example.com"));
        m->setRecipientDisplayName(QStringLiteral("Jane Smith"));
        m->setSubject(QStringLiteral("Hotel Bellevue Invoice. Booking Ref: 42"));
        m->setMessage(QStringLiteral("Dear Jane,\r\nThank you for your booking."));
        m->setContentBase(QString());
        m->setPriority(3);
        m->setReceipt(false);
        return m;
    }

    // Writes bytes to a file in the test's directory and gives its path; a file that cannot be
    // opened fails the test, but its path is still returned.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(dir.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // The same client logging on to the POP3 server first.
    std::unique_ptr<clsSendMail> popClient(const SmtpServer& smtp, const Pop3Server& pop) {
        // Adds a POP3 log-on against the loopback POP3 server, with the user name and password the
        // POP3 tests expect on the wire.
        auto m = client(smtp);
        m->setPOP3Host(QStringLiteral("127.0.0.1"));
        m->setPOP3Port(pop.port());
        m->setUsePopAuthentication(true);
        m->setUserName(QStringLiteral("frontdesk"));
        m->setPassword(QStringLiteral("s3cret"));
        return m;
    }

    // The first word of each line, so a command's arguments stay out of the compare: "MAIL FROM:
    // <...>" gives MAIL, and the data's end line gives ".".
    static QStringList verbs(const QStringList& lines) {
        QStringList out;
        for (const QString& l : lines) out << l.section(QLatin1Char(' '), 0, 0);
        return out;
    }

    // Holds the registry file, the attachments and the resolver file; it is removed with the
    // fixture.
    QTemporaryDir dir;
};

// A new object's values when nothing is stored in this test's registry file.
TEST_F(SendMail, NewObjectDefaults) {
    clsSendMail m;
    EXPECT_EQ(m.SMTPPort(), 25);
    EXPECT_EQ(m.SMTPHostValidation(), 3);
    EXPECT_EQ(m.EmailAddressValidation(), 1);
    EXPECT_EQ(m.ConnectTimeout(), 40);
    EXPECT_EQ(m.MessageTimeout(), 60);
    EXPECT_EQ(m.ConnectRetry(), 4);
    EXPECT_EQ(m.MaxRecipients(), 100);
    EXPECT_EQ(m.Priority(), 3);
    EXPECT_EQ(m.Delimiter(), ";");
    EXPECT_EQ(m.EncodeType(), 0);
    EXPECT_FALSE(m.PersistentSettings());
    EXPECT_FALSE(m.AsHTML());
    EXPECT_TRUE(m.SMTPHost().isEmpty());
    m.Shutdown();  // does nothing
    EXPECT_EQ(m.SMTPPort(), 25);
}

TEST_F(SendMail, PropertyRules) {
    clsSendMail m;
    // An out-of-range retry count is ignored and the previous value kept: 25 and 0 leave 4, and 20
    // is taken.
    m.setConnectRetry(25);
    EXPECT_EQ(m.ConnectRetry(), 4);
    m.setConnectRetry(0);
    EXPECT_EQ(m.ConnectRetry(), 4);
    m.setConnectRetry(20);
    EXPECT_EQ(m.ConnectRetry(), 20);
    // The connect time-out follows the same rule: 0 and 121 leave 40.
    m.setConnectTimeout(0);
    EXPECT_EQ(m.ConnectTimeout(), 40);
    m.setConnectTimeout(121);
    EXPECT_EQ(m.ConnectTimeout(), 40);
    // Negative counts and time-outs are taken as their size: -5 gives 5 and -30 gives 30.
    m.setMaxRecipients(-5);
    EXPECT_EQ(m.MaxRecipients(), 5);
    m.setMessageTimeout(-30);
    EXPECT_EQ(m.MessageTimeout(), 30);
    // Spaces around the delimiter are removed from a recipient list.
    m.setRecipient(QStringLiteral("jane@example.com; bob@example.com"));
    EXPECT_EQ(m.Recipient(), "jane@example.com;bob@example.com");
    // Spaces, tabs and line breaks are removed from display names everywhere, not only at the
    // ends.
    m.setRecipientDisplayName(QStringLiteral(" Jane\tSmith ;Bob\r\nJones"));
    EXPECT_EQ(m.RecipientDisplayName(), "JaneSmith;BobJones");
    // Only the first character of a delimiter is taken, and the recipient list already set is
    // joined again with it.
    m.setDelimiter(QStringLiteral(",;"));
    EXPECT_EQ(m.Delimiter(), ",");
    EXPECT_EQ(m.Recipient(), "jane@example.com,bob@example.com");  // joined with the new one
    m.setDelimiter(QString());
    m.setCcRecipient(QStringLiteral("a@example.com;b@example.com"));
    EXPECT_EQ(m.CcRecipient(), "a@example.com;b@example.com");  // one entry
    m.setContentBase(QStringLiteral("www.hotel-example.com\\images"));
    EXPECT_EQ(m.ContentBase(), "http://www.hotel-example.com/images/");
    m.setContentBase(QStringLiteral("HTTP://x.com/"));
    EXPECT_EQ(m.ContentBase(), "HTTP://x.com/");
    m.setPriority(2);
    EXPECT_EQ(m.Priority(), 2);
    m.setFrom(QStringLiteral("  desk@hotel-example.com "));
    EXPECT_EQ(m.from(), "desk@hotel-example.com");
    m.setFromDisplayName(QStringLiteral(" Desk "));
    EXPECT_EQ(m.FromDisplayName(), "Desk");
    // A port above 65535 is ignored.
    m.setSMTPPort(70000);
    EXPECT_EQ(m.SMTPPort(), 25);
    m.setSMTPHostValidation(1);
    m.setSMTPHost(QStringLiteral("mailhost"));  // refused: keeps its value
    EXPECT_TRUE(m.SMTPHost().isEmpty());
    // A trailing NUL is cut from the host name before it is checked and stored.
    m.setSMTPHost(QString::fromLatin1("mail.hotel-example.com\0", 23));
    EXPECT_EQ(m.SMTPHost(), "mail.hotel-example.com");
    m.setSMTPHostValidation(3);
    EXPECT_EQ(m.SMTPHost(), "mail.hotel-example.com");  // checked again, kept on refusal
    // Some helpers are called directly: base64 text decoding, the content type taken from a file's
    // extension before the caller's fallback, address checking and name lookup.
    EXPECT_EQ(m.DecodeBase64String(QStringLiteral("VXNlcm5hbWU6")), "Username:");
    EXPECT_EQ(m.GetContentType(QStringLiteral("logo.gif"), QStringLiteral("x/y")), "image/gif");
    EXPECT_TRUE(m.IsValidEmailAddress(QStringLiteral("a@b.com")));
    EXPECT_EQ(m.GetIPAddress(QStringLiteral("localhost")), "127.0.0.1");
}

// Errors found by the setters are kept until Send and reported there as one SendFailed, one
// CRLF-ended line each, before any connection is made.
TEST_F(SendMail, ErrorsGatheredBySettingsAreReportedOnce) {
    SmtpServer smtp;
    auto m = client(smtp);
    Events ev(*m);
    m->setRecipient(QStringLiteral("not an address"));
    // Two invalid recipients in a row give one recipient line, not two.
    m->setRecipient(QStringLiteral("still@not"));
    m->setCcRecipient(QStringLiteral("cc@"));
    // One invalid address in a Bcc list fails the whole list.
    m->setBccRecipient(QStringLiteral("ok@example.com;bad"));
    m->setSMTPPort(0);
    m->setAttachment(QDir(dir.path()).filePath(QStringLiteral("missing.pdf")));
    m->Send();
    ASSERT_EQ(ev.failures.size(), 1);
    EXPECT_EQ(ev.failures[0],
              "Missing or Invalid Recipient E-mail Address\r\n"
              "Invalid Cc: Recipient E-mail Address\r\n"
              "Invalid Bcc: Recipient E-mail Address\r\n"
              "Invalid Remote Port\r\n"
              "The file you tried to attach does not exist\r\n");
    EXPECT_EQ(ev.successes, 0);
    EXPECT_EQ(smtp.connections, 0);

    // The report empties the list; setting the values right clears their texts.
    m->setRecipient(QStringLiteral("bad"));
    // The invalid value just before is replaced. The valid one clears its text, and clearing Cc,
    // Bcc and the attachment clears theirs, so the send goes through.
    m->setRecipient(QStringLiteral("jane@example.com"));
    m->setCcRecipient(QString());
    m->setBccRecipient(QString());
    m->setAttachment(QString());
    m->Send();
    // The first report emptied the list, so the texts it gave are not reported again.
    EXPECT_EQ(ev.failures.size(), 1);
    EXPECT_EQ(ev.successes, 1);
}

// Checks that Send itself makes, also before any connection.
TEST_F(SendMail, ChecksBeforeSending) {
    SmtpServer smtp;
    {
        clsSendMail m;
        Events ev(m);
        // An object with no sender and no recipient reports both at once.
        m.Send();
        EXPECT_EQ(ev.failures, QStringList{"Missing or Invalid Sender E-mail Address\r\n"
                                           "No Recipient E-mail Address Specified\r\n"});
    }
    auto m = client(smtp);
    Events ev(*m);
    m->setAsHTML(true);
    // EncodeType 1 is not MIME, so HTML cannot be sent with it.
    m->setEncodeType(1);
    // One recipient is allowed, and the To and Cc addresses count together, two in all.
    m->setMaxRecipients(1);
    m->setCcRecipient(QStringLiteral("cc@example.com"));
    m->Send();
    EXPECT_EQ(ev.failures, QStringList{"Sending HTML requires MIME encoding\r\nToo many recipients\r\n"});
    EXPECT_EQ(ev.successes, 0);
    EXPECT_EQ(smtp.connections, 0);
}

// Settings are written to the user registry only while PersistentSettings is on, and a new object
// reads them back when the stored flag is on.
TEST_F(SendMail, PersistentSettings) {
    // The file the fixture named for the client's user registry.
    const QString store = QString::fromUtf8(qgetenv("QUORVEL_USER_REG"));
    {
        clsSendMail m;
        m.setSMTPHostValidation(0);
        m.setSMTPHost(QStringLiteral("mail.hotel-example.com"));
        m.setPersistentSettings(false);
        m.setFrom(QStringLiteral("desk@hotel-example.com"));
    }
    EXPECT_FALSE(QFile::exists(store));  // nothing written while the setting is off
    {
        clsSendMail m;
        // Switched on first, so each setter after it writes its value.
        m.setPersistentSettings(true);
        m.setSMTPHostValidation(0);
        m.setSMTPHost(QStringLiteral("mail.hotel-example.com"));
        m.setSMTPPort(2525);
        m.setFrom(QStringLiteral("desk@hotel-example.com"));
        m.setUserName(QStringLiteral("frontdesk"));
        m.setPassword(QStringLiteral("s3cret"));
        m.setUseAuthentication(true);
        // A negative count is read back as 7 by the next object.
        m.setMaxRecipients(-7);
        m.setConnectRetry(99);           // saved as given, though not taken
        m.setPersistentSettings(false);  // writes nothing: the store keeps "true"
    }
    QFile f(store);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[HKEY_CURRENT_USER\\Software\\Quillmere\\Settings]"))) << text.toStdString();
    // The password is set while saving is on, yet it is never written.
    EXPECT_FALSE(text.contains(QStringLiteral("s3cret")));
    // The flag is stored as the text -1 for true.
    EXPECT_TRUE(text.contains(QStringLiteral("\"PersistentSettings\"=\"-1\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"ConnectRetry\"=\"99\"")));

    // A new object reads the stored values because the stored flag is on; the password comes back
    // empty because it was never stored.
    clsSendMail again;
    EXPECT_TRUE(again.PersistentSettings());
    EXPECT_EQ(again.SMTPHost(), "mail.hotel-example.com");
    EXPECT_EQ(again.SMTPPort(), 2525);
    EXPECT_EQ(again.SMTPHostValidation(), 0);
    EXPECT_EQ(again.from(), "desk@hotel-example.com");
    EXPECT_EQ(again.userName(), "frontdesk");
    EXPECT_TRUE(again.password().isEmpty());
    EXPECT_TRUE(again.UseAuthentication());
    EXPECT_EQ(again.MaxRecipients(), 7);
    EXPECT_EQ(again.ConnectRetry(), 99);  // read back without a check
}

// Stored values that are not usable numbers fall back to the defaults.
TEST_F(SendMail, StoredTextsThatAreNotNumbersGiveTheDefaults) {
    registry::Key k;
    ASSERT_EQ(registry::createKey(registry::Hive::CurrentUser, QStringLiteral("Software\\Quillmere\\Settings"), &k),
              registry::Success);
    // PersistentSettings stored as 1 counts as on, so the other values are read.
    registry::setValue(k, QStringLiteral("PersistentSettings"), registry::RegSz, registry::stringData("1"));
    registry::setValue(k, QStringLiteral("RemotePort"), registry::RegSz, registry::stringData("many"));
    // A stored 0 recipients is not taken either: the default 100 stays.
    registry::setValue(k, QStringLiteral("MaxRecipients"), registry::RegSz, registry::stringData("0"));
    // True, written as a word, turns the setting on.
    registry::setValue(k, QStringLiteral("UsePopAuthentication"), registry::RegSz, registry::stringData("True"));
    registry::setValue(k, QStringLiteral("EncodeType"), registry::RegDword, registry::dwordData(1));
    clsSendMail m;
    EXPECT_EQ(m.SMTPPort(), 25);
    EXPECT_EQ(m.MaxRecipients(), 100);
    EXPECT_TRUE(m.UsePopAuthentication());
    EXPECT_EQ(m.EncodeType(), 0);  // not a text: the default
}

// A full send to a server that accepts everything, with To, Cc and two Bcc addresses.
TEST_F(SendMail, DialogueOfASuccessfulSend) {
    SmtpServer smtp;
    auto m = client(smtp);
    m->setCcRecipient(QStringLiteral("cc@example.com"));
    m->setCcDisplayName(QStringLiteral("Front Office"));
    m->setBccRecipient(QStringLiteral("bcc@example.com ; audit@example.com"));
    Events ev(*m);
    m->Send();

    EXPECT_EQ(ev.successes, 1);
    EXPECT_TRUE(ev.failures.isEmpty()) << ev.failures.join(QStringLiteral("|")).toStdString();
    // EHLO names the sender's domain. RCPT goes out for To, Cc and each Bcc address in that order,
    // with the spaces around the Bcc delimiter removed.
    EXPECT_EQ(smtp.lines, (QStringList{"EHLO hotel-example.com", "MAIL FROM: <desk@hotel-example.com>",
                                       "RCPT TO: <jane@example.com>", "RCPT TO: <cc@example.com>",
                                       "RCPT TO: <bcc@example.com>", "RCPT TO: <audit@example.com>", "DATA", ".", "QUIT"}));
    // One status per step, in the order of the dialogue.
    EXPECT_EQ(ev.statuses, (QStringList{"Connecting to SMTP Server (127.0.0.1)...", "Initializing Communications...",
                                        "Sending Sender Information...", "Sending Recipient Information...",
                                        "Sending Message...", "Transmission Complete...", "Closing Connection..."}));
    ASSERT_FALSE(ev.progress.isEmpty());
    EXPECT_EQ(ev.progress.last(), 100);
    // Progress stays between 0 and 100 and ends at 100; the loop checks that it never falls, for
    // every value but the first and the last.
    for (qsizetype i = 0; i < ev.progress.size(); ++i) {
        EXPECT_GE(ev.progress[i], 0);
        EXPECT_LE(ev.progress[i], 100);
        if (i > 0 && i + 1 < ev.progress.size()) {
            EXPECT_GE(ev.progress[i], ev.progress[i - 1]);
        }
    }

    ASSERT_EQ(smtp.data.size(), 1);
    const Received r(smtp.data[0]);
    // The sign of this machine's time zone at the fixed time, so the Date header's check holds in
    // any zone.
    const QString zone = QDateTime(QDate(2026, 12, 9), QTime(10, 0)).offsetFromUtc() >= 0 ? "+" : "-";
    // The Message-ID differs on each send, so only its shape is checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^<\\d{17}\\.[A-Za-z0-8]{20}@localhost>$"))
                    .match(r.header(QStringLiteral("Message-ID")))
                    .hasMatch())
        << r.head.toStdString();
    EXPECT_EQ(r.header(QStringLiteral("From")), "\"Hotel Bellevue\" <desk@hotel-example.com>");
    EXPECT_EQ(r.header(QStringLiteral("To")), "\"Jane Smith\" <jane@example.com>");
    EXPECT_EQ(r.header(QStringLiteral("Cc")), "\"Front Office\" <cc@example.com>");
    // Bcc addresses go only into RCPT commands.
    EXPECT_FALSE(r.head.contains(QStringLiteral("bcc@"))) << "Bcc addresses appear in no header";
    EXPECT_EQ(r.header(QStringLiteral("Subject")), "Hotel Bellevue Invoice. Booking Ref: 42");
    EXPECT_TRUE(r.header(QStringLiteral("Date")).startsWith(QStringLiteral("Wed, 9 Dec 2026 10:00:00 ") + zone));
    EXPECT_EQ(r.header(QStringLiteral("MIME-Version")), "1.0");
    EXPECT_EQ(r.header(QStringLiteral("Content-Transfer-Encoding")), "7bit");
    // The message gets a final CRLF on the wire.
    EXPECT_EQ(r.body, QByteArray("Dear Jane,\r\nThank you for your booking.\r\n"));
}

// Lines that begin with "." are doubled on the wire, whatever the text's line ends, so
// the server sees one message whose text is the caller's, and no command smuggled in it.
TEST_F(SendMail, DotStuffingOnTheWire) {
    // The message mixes LF, CRLF and a lone CR. It holds lines that are a single dot, lines that
    // start with dots and lines that read like commands.
    SmtpServer smtp;
    auto m = client(smtp);
    m->setMessage(QStringLiteral("Dear guest,\n.\n..two\r\n.three\r\n.\r\nQUIT\n.\nMAIL FROM: <spy@evil.test>\rEnd"));
    Events ev(*m);
    m->Send();
    EXPECT_EQ(ev.successes, 1);
    ASSERT_EQ(smtp.data.size(), 1);
    // The captured data does not include the end of the message, so a lone-dot line here would be
    // one the client did not double.
    EXPECT_FALSE(smtp.data[0].contains("\r\n.\r\n"));
    const QRegularExpression bare(QStringLiteral("[^\\r]\\n|\\r[^\\n]"));
    EXPECT_FALSE(bare.match(QString::fromLatin1(smtp.data[0])).hasMatch()) << "bare CR or LF on the wire";
    EXPECT_EQ(Received(smtp.data[0]).body,
              QByteArray("Dear guest,\r\n.\r\n..two\r\n.three\r\n.\r\nQUIT\r\n.\r\nMAIL FROM: <spy@evil.test>\r\nEnd\r\n"));
    // The MAIL FROM line inside the text stays text: the dialogue holds a single MAIL command.
    EXPECT_EQ(verbs(smtp.lines).count(QStringLiteral("MAIL")), 1);
}

TEST_F(SendMail, RefusedRecipientStopsTheSend) {
    SmtpServer smtp;
    // Counts RCPT commands so that only the second is refused; an empty optional gives the
    // server's usual reply.
    int rcpt = 0;
    smtp.script = [&rcpt](const QString& line) -> std::optional<QByteArray> {
        if (line.startsWith(QLatin1String("RCPT")) && ++rcpt == 2)
            return QByteArray("550 5.1.1 <bob@example.com>: Recipient address rejected\r\n");
        return std::nullopt;
    };
    auto m = client(smtp);
    m->setRecipient(QStringLiteral("jane@example.com;bob@example.com;ann@example.com"));
    Events ev(*m);
    QElapsedTimer clock;
    clock.start();
    m->Send();
    // The server's refusal text, exactly as sent, is the failure.
    EXPECT_EQ(ev.failures, QStringList{"550 5.1.1 <bob@example.com>: Recipient address rejected\r\n"});
    EXPECT_EQ(ev.successes, 0);
    // No third RCPT and no DATA follow the refusal, but the goodbye still goes out.
    EXPECT_EQ(verbs(smtp.lines), (QStringList{"EHLO", "MAIL", "RCPT", "RCPT", "QUIT"}));
    EXPECT_TRUE(ev.statuses.contains(QStringLiteral("Closing Connection...")));
    EXPECT_LT(clock.elapsed(), 1500);  // the server's goodbye is read, not waited out
}

// Every failure of the server or the network ends in SendFailed with its explanation,
// and never in SendSuccesful.
TEST_F(SendMail, ServerFailuresAreNeverSuccesses) {
    // Each case changes one reply of the server and gives the expected failure text and the
    // commands the server must see. Every list ends in QUIT, because the client says goodbye after
    // each failure.
    struct Case {
        const char* what;
        std::function<void(SmtpServer&)> setUp;
        QString explanation;
        QStringList verbs;
    } cases[] = {
        {"greeting refused",
         [](SmtpServer& s) { s.greeting = "554 5.3.2 No service\r\n"; },
         QStringLiteral("554 5.3.2 No service\r\n"),
         {"QUIT"}},
        {"no greeting", [](SmtpServer& s) { s.greeting.clear(); }, kTimeout, {"QUIT"}},
        {"EHLO and HELO refused",
         [](SmtpServer& s) { s.ehloReply = s.heloReply = "501 5.5.4 Syntax error\r\n"; },
         QStringLiteral("501 5.5.4 Syntax error\r\n"),
         {"EHLO", "HELO", "QUIT"}},
        {"no answer to MAIL FROM",
         [](SmtpServer& s) {
             // An empty reply means no answer, so the client's reply wait runs out.
             s.script = [](const QString& l) -> std::optional<QByteArray> {
                 if (l.startsWith(QLatin1String("MAIL"))) return QByteArray();
                 return std::nullopt;
             };
         },
         kTimeout,
         {"EHLO", "MAIL", "QUIT"}},
        {"DATA refused",
         [](SmtpServer& s) { s.dataReply = "554 5.5.1 No valid recipients\r\n"; },
         QStringLiteral("554 5.5.1 No valid recipients\r\n"),
         {"EHLO", "MAIL", "RCPT", "DATA", "QUIT"}},
        {"DATA refused, goodbye unanswered",
         [](SmtpServer& s) {
             // The goodbye's wait outlasts the time-out of the wait it interrupted:
             // still one report.
             s.dataReply = "554 5.5.1 No valid recipients\r\n";
             s.script = [](const QString& l) -> std::optional<QByteArray> {
                 if (l == QLatin1String("QUIT")) return QByteArray();
                 return std::nullopt;
             };
         },
         QStringLiteral("554 5.5.1 No valid recipients\r\n"),
         {"EHLO", "MAIL", "RCPT", "DATA", "QUIT"}},
        {"message refused",
         [](SmtpServer& s) { s.endReply = "554 5.7.1 Message rejected as spam\r\n"; },
         QStringLiteral("554 5.7.1 Message rejected as spam\r\n"),
         {"EHLO", "MAIL", "RCPT", "DATA", ".", "QUIT"}},
        {"message not acknowledged",
         [](SmtpServer& s) { s.endReply.clear(); },
         kTimeout,
         {"EHLO", "MAIL", "RCPT", "DATA", ".", "QUIT"}},
        {"temporary failure",
         [](SmtpServer& s) { s.endReply = "451 4.3.0 Try again later\r\n"; },
         QStringLiteral("451 4.3.0 Try again later\r\n"),
         {"EHLO", "MAIL", "RCPT", "DATA", ".", "QUIT"}},
    };
    for (Case& c : cases) {
        SmtpServer smtp;
        c.setUp(smtp);
        auto m = client(smtp);
        // One-second waits and a single try keep the time-out cases short; the time-out must still
        // be the only failure.
        m->setConnectTimeout(1);
        m->setConnectRetry(1);
        m->setMessageTimeout(1);
        Events ev(*m);
        m->Send();
        EXPECT_EQ(ev.successes, 0) << c.what;
        EXPECT_EQ(ev.failures, QStringList{c.explanation}) << c.what;
        EXPECT_EQ(verbs(smtp.lines), c.verbs) << c.what;
        // No case reaches the end of the send.
        EXPECT_FALSE(ev.statuses.contains(QStringLiteral("Transmission Complete..."))) << c.what;
    }
}

// A server that hangs up in the middle of the dialogue ends the send at once with one
// failure that says so (or with what the server said before it went), not after the
// time-out.
TEST_F(SendMail, AHangUpEndsTheSendAtOnce) {
    // The failure text for a connection the server closed.
    const QString closed = QStringLiteral("The SMTP Host closed the connection\r\n");
    // Hangs up (after saying `last`, when given) on the command starting with `verb`.
    auto hangUpOn = [](SmtpServer& s, const char* verb, QByteArray last = {}) {
        // Writes last, which may be empty, before closing, so the client gets the server's reason
        // first when there is one. The empty reply holds back the usual one, and peer is checked
        // before use.
        s.script = [&s, verb, last](const QString& l) -> std::optional<QByteArray> {
            if (!l.startsWith(QLatin1String(verb))) return std::nullopt;
            if (s.peer) {
                s.peer->write(last);
                s.peer->disconnectFromHost();
            }
            return QByteArray();
        };
    };
    struct Case {
        const char* what;
        std::function<void(SmtpServer&)> setUp;
        QString explanation;
        QStringList verbs;
    } cases[] = {
        {"before the greeting", [](SmtpServer& s) { s.hangUpAtOnce = true; }, closed, {}},
        {"after EHLO", [&](SmtpServer& s) { hangUpOn(s, "EHLO"); }, closed, {"EHLO"}},
        {"after MAIL FROM", [&](SmtpServer& s) { hangUpOn(s, "MAIL"); }, closed, {"EHLO", "MAIL"}},
        {"after the data", [&](SmtpServer& s) { hangUpOn(s, "."); }, closed, {"EHLO", "MAIL", "RCPT", "DATA", "."}},
        {"saying why",
         [&](SmtpServer& s) { hangUpOn(s, "RCPT", "421 4.3.2 Shutting down\r\n"); },
         QStringLiteral("421 4.3.2 Shutting down\r\n"),
         {"EHLO", "MAIL", "RCPT"}},
    };
    for (Case& c : cases) {
        SmtpServer smtp;
        c.setUp(smtp);
        auto m = client(smtp);
        m->setConnectTimeout(30);
        m->setMessageTimeout(30);
        Events ev(*m);
        m->Send();  // a client that waited out its 30 s would fail with the time-out instead
        EXPECT_EQ(ev.successes, 0) << c.what;
        EXPECT_EQ(ev.failures, QStringList{c.explanation}) << c.what;
        // No QUIT follows a hang-up: the connection is already gone.
        EXPECT_EQ(verbs(smtp.lines), c.verbs) << c.what;
    }

    // Hung up while the attachment's lines go out.
    SmtpServer smtp;
    // At DATA a timer aborts the server's side of the connection 50 ms later, while the attachment
    // is still going out.
    smtp.script = [&smtp](const QString& l) -> std::optional<QByteArray> {
        if (l.startsWith(QLatin1String("DATA")) && smtp.peer) {
            QTimer::singleShot(50, smtp.peer, [&smtp] {
                if (smtp.peer) smtp.peer->abort();
            });
        }
        return std::nullopt;
    };
    // 20 MiB, so the attachment is still being written when the abort comes.
    QByteArray big(20 * 1024 * 1024, 'x');
    auto m = client(smtp);
    m->setAttachment(file(QStringLiteral("big.bin"), big));
    m->setMessageTimeout(30);
    Events ev(*m);
    m->Send();  // a client that waited out its 30 s would fail with the time-out instead
    EXPECT_EQ(ev.successes, 0);
    ASSERT_EQ(ev.failures.size(), 1);
    // Either text is accepted, because whether the socket reports a close or a reset depends on
    // timing.
    EXPECT_TRUE(ev.failures[0].contains(QStringLiteral("closed the connection"), Qt::CaseInsensitive) ||
                ev.failures[0].contains(QStringLiteral("reset"), Qt::CaseInsensitive))
        << ev.failures[0].toStdString();
}

// One send, one failure report: replies that are still on their way after the first
// failure, and the goodbye's, belong to it.
TEST_F(SendMail, OneFailureReportPerSend) {
    // MAIL gets two replies in one write and QUIT gets a complaint; only the first refusal may be
    // reported.
    SmtpServer smtp;
    smtp.script = [](const QString& l) -> std::optional<QByteArray> {
        if (l.startsWith(QLatin1String("MAIL")))
            return QByteArray("550 5.7.1 First refusal\r\n500 5.5.2 Second complaint\r\n");
        if (l == QLatin1String("QUIT")) return QByteArray("500 5.5.2 Third complaint\r\n");
        return std::nullopt;
    };
    auto m = client(smtp);
    Events ev(*m);
    m->Send();
    EXPECT_EQ(ev.failures, QStringList{"550 5.7.1 First refusal\r\n"});
    EXPECT_EQ(ev.successes, 0);

    // The next send of the same object reports its own failure again.
    m->Send();
    EXPECT_EQ(ev.failures.size(), 2);
}

TEST_F(SendMail, ConnectionFailures) {
    // A port that was just free: the probe listens on a port the system picks and frees it at the
    // end of the scope, so a connect there is expected to be refused.
    quint16 closedPort;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    struct Case {
        const char* what;
        QString host;
        quint16 port;
        QString explanation;
    } cases[] = {
        {"refused", QStringLiteral("127.0.0.1"), closedPort, QStringLiteral("Connection refused\r\n")},
        {"unknown host", QStringLiteral("no-such-host.invalid"), 25, QStringLiteral("Host not found\r\n")},
    };
    // This server is only used to make a client; host and port are then set to the failing ones.
    SmtpServer unused;
    for (const Case& c : cases) {
        auto m = client(unused);
        m->setSMTPHost(c.host);
        m->setSMTPPort(c.port);
        m->setConnectTimeout(5);
        Events ev(*m);
        m->Send();
        EXPECT_EQ(ev.successes, 0) << c.what;
        EXPECT_EQ(ev.failures, QStringList{c.explanation}) << c.what;
        // The status names the host as given, before any lookup.
        EXPECT_EQ(ev.statuses.first(), QStringLiteral("Connecting to SMTP Server (") + c.host + QStringLiteral(")..."));
    }
}

// A log-on with AUTH LOGIN: the user name and then the password go out as base64 answers, each on
// its own line, between EHLO and MAIL FROM.
TEST_F(SendMail, AuthLogin) {
    SmtpServer smtp;
    auto m = client(smtp);
    m->setUseAuthentication(true);
    m->setUserName(QStringLiteral("frontdesk"));
    // 29 + 60 = 89 characters, whose base64 is 120 characters, longer than a 76-character base64
    // line.
    const QString longPassword = QStringLiteral("correct horse battery staple ") + QString(60, QLatin1Char('x'));
    m->setPassword(longPassword);
    Events ev(*m);
    m->Send();
    EXPECT_EQ(ev.successes, 1);
    ASSERT_GE(smtp.lines.size(), 5);
    EXPECT_EQ(smtp.lines[0], "EHLO hotel-example.com");
    EXPECT_EQ(smtp.lines[1], "AUTH LOGIN");
    EXPECT_EQ(smtp.lines[2], "ZnJvbnRkZXNr");
    // A password longer than one base64 line still goes as one answer.
    EXPECT_EQ(smtp.lines[3], QString::fromLatin1(longPassword.toLatin1().toBase64()));
    EXPECT_TRUE(smtp.lines[4].startsWith(QLatin1String("MAIL FROM")));
    EXPECT_TRUE(ev.statuses.contains(QStringLiteral("Sending Login Authentication...")));
    EXPECT_TRUE(ev.statuses.contains(QStringLiteral("Host Login OK!")));
}

// Each case ends the log-on in a different way. In every case the password answer is sent once and
// QUIT follows.
TEST_F(SendMail, AuthLoginRefusals) {
    struct Case {
        const char* what;
        std::function<void(SmtpServer&)> setUp;
        QString explanation;
        QStringList lines;
        QString lastStatus;
    } cases[] = {
        {"credentials refused",
         [](SmtpServer& s) { s.authResult = "535 5.7.8 Authentication failed\r\n"; },
         QStringLiteral("535 5.7.8 Authentication failed\r\n"),
         {"EHLO hotel-example.com", "AUTH LOGIN", "ZnJvbnRkZXNr", "czNjcmV0", "QUIT"},
         "Host Login Failed!"},
        {"a third prompt is refused, the password is not sent again",
         [](SmtpServer& s) {
             // The server answers the password with one more prompt. The client answers with *,
             // which cancels, and the server's cancellation is reported.
             s.authResult = "334 UGFzc3dvcmQ6\r\n";
             s.script = [](const QString& l) -> std::optional<QByteArray> {
                 if (l == QLatin1String("*")) return QByteArray("501 5.7.0 Authentication cancelled\r\n");
                 return std::nullopt;
             };
         },
         QStringLiteral("501 5.7.0 Authentication cancelled\r\n"),
         {"EHLO hotel-example.com", "AUTH LOGIN", "ZnJvbnRkZXNr", "czNjcmV0", "*", "QUIT"},
         "Host Login Failed!"},
        {"no answer to the log-in",
         [](SmtpServer& s) { s.authResult.clear(); },
         QStringLiteral("Host Login Failed!\r\n"),
         {"EHLO hotel-example.com", "AUTH LOGIN", "ZnJvbnRkZXNr", "czNjcmV0", "QUIT"},
         "Closing Connection..."},
        {"a prompt outside the log-on",
         [](SmtpServer& s) {
             // A 334 prompt in reply to MAIL FROM is not an acceptance: its text is reported as
             // the failure.
             s.script = [](const QString& l) -> std::optional<QByteArray> {
                 if (l.startsWith(QLatin1String("MAIL"))) return QByteArray("334 UGFzc3dvcmQ6\r\n");
                 return std::nullopt;
             };
         },
         QStringLiteral("334 UGFzc3dvcmQ6\r\n"),
         {"EHLO hotel-example.com", "AUTH LOGIN", "ZnJvbnRkZXNr", "czNjcmV0", "MAIL FROM: <desk@hotel-example.com>", "QUIT"},
         "Closing Connection..."},
    };
    // Every case must end with no success and exactly one failure text.
    for (Case& c : cases) {
        SmtpServer smtp;
        c.setUp(smtp);
        auto m = client(smtp);
        m->setUseAuthentication(true);
        m->setUserName(QStringLiteral("frontdesk"));
        m->setPassword(QStringLiteral("s3cret"));
        Events ev(*m);
        m->Send();
        EXPECT_EQ(ev.successes, 0) << c.what;
        EXPECT_EQ(ev.failures, QStringList{c.explanation}) << c.what;
        EXPECT_EQ(smtp.lines, c.lines) << c.what;
        // The last status shows whether the log-on itself failed or the send ended after it.
        EXPECT_EQ(ev.statuses.last(), c.lastStatus) << c.what;
    }
}

// A server that offers STARTTLS never gets the log-on unencrypted: when it refuses the
// encryption or the handshake fails, the send ends with one failure before AUTH.
TEST_F(SendMail, NoLogOnWithoutTheEncryptionOffered) {
    // The EHLO reply offers STARTTLS and AUTH, and the client must ask for encryption as its
    // second command, before any log-on.
    struct Case {
        const char* what;
        QByteArray startTlsReply;
        QString failureStart;
    } cases[] = {
        {"STARTTLS refused", "454 4.7.0 TLS not available due to temporary reason\r\n",
         QStringLiteral("454 4.7.0 TLS not available")},
        {"no TLS after the go-ahead", "220 2.0.0 Ready to start TLS\r\n",
         QStringLiteral("The connection to 127.0.0.1 could not be secured (TLS), so nothing was sent: ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmtpServer smtp;
        smtp.ehloReply = "250-mail.quorvel.test\r\n250-STARTTLS\r\n250-AUTH LOGIN PLAIN\r\n250 HELP\r\n";
        // c is taken by reference and lives through the whole loop iteration.
        smtp.script = [&c](const QString& l) -> std::optional<QByteArray> {
            if (l == QLatin1String("STARTTLS")) return c.startTlsReply;
            return std::nullopt;
        };
        auto m = client(smtp);
        m->setUseAuthentication(true);
        m->setUserName(QStringLiteral("frontdesk"));
        m->setPassword(QStringLiteral("s3cret"));
        m->setConnectTimeout(1);
        Events ev(*m);
        QElapsedTimer clock;
        clock.start();
        m->Send();
        // The one-second wait and no goodbye keep the send under 1.8 s.
        EXPECT_LT(clock.elapsed(), 1800);  // the handshake's wait, and no goodbye after it
        EXPECT_EQ(ev.successes, 0);
        ASSERT_EQ(ev.failures.size(), 1);
        EXPECT_TRUE(ev.failures[0].startsWith(c.failureStart)) << ev.failures[0].toStdString();
        // STARTTLS is the second command.
        EXPECT_EQ(smtp.lines.mid(0, 2), (QStringList{"EHLO hotel-example.com", "STARTTLS"}));
        EXPECT_FALSE(verbs(smtp.lines).contains(QStringLiteral("AUTH")));
        // The password answer of the log-on dialogue never reaches the server.
        EXPECT_FALSE(smtp.lines.contains(QStringLiteral("czNjcmV0")));
        EXPECT_FALSE(verbs(smtp.lines).contains(QStringLiteral("MAIL")));
    }
}

// Once the server has taken the message, what goes wrong with the goodbye (a complaint
// about QUIT, a connection reset) changes nothing: the e-mail was sent and is reported
// so, never as a failure.
TEST_F(SendMail, AGoodbyeThatGoesWrongLeavesTheMessageSent) {
    // An empty complaint stands for a reset: the server aborts at QUIT instead of answering.
    for (const char* complaint : {"500 5.5.2 Error: command not recognized\r\n", ""}) {
        SCOPED_TRACE(*complaint ? "a complaint about QUIT" : "the connection reset at QUIT");
        SmtpServer smtp;
        // The server stays after QUIT so that it can complain or reset.
        smtp.stayAfterQuit = true;
        smtp.script = [&smtp, complaint](const QString& l) -> std::optional<QByteArray> {
            if (l != QLatin1String("QUIT")) return std::nullopt;
            if (!*complaint && smtp.peer) smtp.peer->abort();
            return QByteArray(complaint);
        };
        auto m = client(smtp);
        Events ev(*m);
        m->Send();
        // The complaint or reset after QUIT raises no failure.
        EXPECT_EQ(ev.failures, QStringList{});
        EXPECT_EQ(ev.successes, 1);
        EXPECT_EQ(smtp.data.size(), 1);
    }
}

// A handshake that breaks, or that the server never finishes, is no certificate fault:
// its message says what happened and gives no advice about certificates.
TEST_F(SendMail, AFailedHandshakeIsNotBlamedOnTheCertificate) {
    // With garbage true the server writes plain text where the TLS handshake should be. With false
    // the handshake goes unanswered until the client's wait runs out.
    struct Case {
        const char* what;
        bool garbage;  // the server answers the handshake with what is no TLS
        QStringList present;
    } cases[] = {
        {"broken handshake", true, {"could not agree on how to encrypt the connection (the TLS handshake failed)"}},
        {"no answer", false, {"the server did not answer in time.", "Try again later"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmtpServer smtp;
        smtp.ehloReply = "250-mail.quorvel.test\r\n250-STARTTLS\r\n250 HELP\r\n";
        // The plain text follows the go-ahead by 100 ms, after the client has had the 220 reply.
        smtp.script = [&smtp, &c](const QString& l) -> std::optional<QByteArray> {
            if (l != QLatin1String("STARTTLS")) return std::nullopt;
            if (c.garbage)
                QTimer::singleShot(100, &smtp, [&smtp] {
                    if (smtp.peer) smtp.peer->write("This is no TLS at all, only plain words.\r\n");
                });
            return QByteArray("220 2.0.0 Ready to start TLS\r\n");
        };
        auto m = client(smtp);
        // One-second waits keep the unanswered handshake short.
        m->setConnectTimeout(1);
        Events ev(*m);
        m->Send();
        EXPECT_EQ(ev.successes, 0);
        ASSERT_EQ(ev.failures.size(), 1);
        const QString& text = ev.failures[0];
        EXPECT_TRUE(
            text.startsWith(QStringLiteral("The connection to 127.0.0.1 could not be secured (TLS), so nothing "
                                           "was sent: ")))
            << text.toStdString();
        for (const QString& p : c.present) EXPECT_TRUE(text.contains(p)) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("certificate"), Qt::CaseInsensitive)) << text.toStdString();
        // No mail goes over a connection that could not be secured.
        EXPECT_FALSE(verbs(smtp.lines).contains(QStringLiteral("MAIL")));
    }
}

// Replies that arrive in pieces, and multi-line replies split across arrivals, are
// read as whole replies.
TEST_F(SendMail, RepliesInPieces) {
    SmtpServer smtp;
    // piece set to 5 makes the server split its replies. With authentication on, the multi-line
    // EHLO reply and the log-on prompts are split too.
    smtp.piece = 5;
    auto m = client(smtp);
    m->setUseAuthentication(true);
    m->setUserName(QStringLiteral("frontdesk"));
    m->setPassword(QStringLiteral("s3cret"));
    Events ev(*m);
    m->Send();
    EXPECT_EQ(ev.failures, QStringList{});
    EXPECT_EQ(ev.successes, 1);
    EXPECT_TRUE(ev.statuses.contains(QStringLiteral("Host Login OK!")));
}

TEST_F(SendMail, NoValueStartsAHeaderOrACommand) {
    SmtpServer smtp;
    auto m = client(smtp);
    // Address validation is off, so only the line breaks can stop these addresses.
    m->setEmailAddressValidation(0);
    // An address that holds a line break is no mailbox: refused before any dialogue.
    m->setFrom(QStringLiteral("desk@hotel-example.com>\nRCPT TO:<spy@evil.test"));
    m->setRecipient(QStringLiteral("jane@example.com>\nRCPT TO:<spy@evil.test"));
    m->setReplyToAddress(QStringLiteral("r@hotel-example.com\rBcc: spy@evil.test"));
    {
        Events refused(*m);
        m->Send();
        EXPECT_EQ(refused.successes, 0);
        EXPECT_EQ(refused.failures.size(), 1);
        // Nothing reached the server: the refusal came before the dialogue.
        EXPECT_TRUE(smtp.lines.isEmpty());
    }
    m->setFrom(QStringLiteral("desk@hotel-example.com"));
    m->setRecipient(QStringLiteral("jane@example.com"));
    m->setReplyToAddress(QStringLiteral("r@hotel-example.com"));
    // The display names and subject now carry line breaks followed by header text; the send must
    // go ahead with that text kept inside its own header.
    m->setRecipientDisplayName(QStringLiteral("Jane\nBcc: spy@evil.test"));
    m->setFromDisplayName(QStringLiteral("Desk\r\nX-Evil: 1"));
    m->setSubject(QStringLiteral("Invoice\r\nBcc: spy@evil.test\n\nfake body"));
    Events ev(*m);
    m->Send();
    EXPECT_EQ(ev.successes, 1);
    EXPECT_EQ(verbs(smtp.lines), (QStringList{"EHLO", "MAIL", "RCPT", "DATA", ".", "QUIT"}));
    // The values added no recipient.
    for (const QString& l : smtp.lines) EXPECT_FALSE(l.startsWith(QLatin1String("RCPT TO:<spy"))) << l.toStdString();
    ASSERT_EQ(smtp.data.size(), 1);
    const Received r(smtp.data[0]);
    const QRegularExpression allowed(QStringLiteral(
        "^(Message-ID|From|To|Subject|Reply-to|Date|MIME-Version|Content-Type|Content-Transfer-Encoding): |^\t"));
    // Every header line is one of the headers the client writes or a folded line starting with a
    // tab; a Bcc or X-Evil line would fail here.
    for (const QString& line : r.headerLines()) EXPECT_TRUE(allowed.match(line).hasMatch()) << line.toStdString();
    // The body is the message alone: the blank line in the subject did not start a body of its
    // own.
    EXPECT_EQ(r.body, QByteArray("Dear Jane,\r\nThank you for your booking.\r\n"));
}

TEST_F(SendMail, ConnectKeepsTheConnectionOpen) {
    SmtpServer smtp;
    auto m = client(smtp);
    Events ev(*m);
    // Connect opens the dialogue, and the two Sends that follow use it with no goodbye between
    // them.
    ASSERT_TRUE(m->Connect());
    m->Send();
    m->setSubject(QStringLiteral("Second"));
    m->Send();
    EXPECT_EQ(ev.successes, 2);
    EXPECT_EQ(smtp.connections, 1);
    // There is no second EHLO and no QUIT between the sends: the second MAIL follows the first
    // message's end.
    EXPECT_EQ(verbs(smtp.lines), (QStringList{"EHLO", "MAIL", "RCPT", "DATA", ".", "MAIL", "RCPT", "DATA", "."}));
    ASSERT_EQ(smtp.data.size(), 2);
    EXPECT_EQ(Received(smtp.data[1]).header(QStringLiteral("Subject")), "Second");
    // Disconnect says the goodbye that the sends left out.
    m->Disconnect();
    EXPECT_EQ(smtp.lines.last(), "QUIT");

    // Destroying an object whose connection is still open says goodbye too.
    SmtpServer other;
    {
        // n is destroyed at the end of this scope with its connection still open.
        auto n = client(other);
        ASSERT_TRUE(n->Connect());
    }
    EXPECT_EQ(verbs(other.lines), (QStringList{"EHLO", "QUIT"}));
}

TEST_F(SendMail, MimeAttachments) {
    SmtpServer smtp;
    // Byte i is i*31+7 modulo 256. Because 31 is odd, any 256 bytes in a row hold every value,
    // including NUL, CR, LF and the dot.
    QByteArray pdf(5000, '\0');
    for (int i = 0; i < pdf.size(); ++i) pdf[i] = static_cast<char>(i * 31 + 7);
    const QString txt = file(QStringLiteral("notes.txt"), "Room 12\r\nLate arrival\r\n");
    const QString bin = file(QStringLiteral("plan.pdf"), pdf);
    auto m = client(smtp);
    // Two attachments in one list, joined with the delimiter.
    m->setAttachment(txt + QStringLiteral(";") + bin);
    EXPECT_EQ(m->Attachment(), txt + QStringLiteral(";") + bin);
    Events ev(*m);
    m->Send();
    EXPECT_EQ(ev.successes, 1);
    EXPECT_TRUE(ev.statuses.contains(QStringLiteral("Sending Attachment, notes.txt...")));
    EXPECT_TRUE(ev.statuses.contains(QStringLiteral("Sending Attachment, plan.pdf...")));
    EXPECT_EQ(ev.progress.last(), 100);
    ASSERT_EQ(smtp.data.size(), 1);
    const Received r(smtp.data[0]);
    EXPECT_EQ(r.header(QStringLiteral("Content-Type")), "multipart/mixed;");
    // The boundary is made for each message, so only its form is checked: two groups of eight
    // hexadecimal digits.
    const QRegularExpressionMatch b =
        QRegularExpression(QStringLiteral("\tboundary=\"(----_=_NextPart_000_[0-9A-F]{8}\\.[0-9A-F]{8})\"")).match(r.head);
    ASSERT_TRUE(b.hasMatch()) << r.head.toStdString();
    EXPECT_TRUE(r.body.startsWith("This is a multi-part message in MIME format.\r\n"));
    EXPECT_TRUE(r.body.endsWith("--" + b.captured(1).toLatin1() + "--\r\n"));
    const QList<Part> parts = partsOf(r.body, b.captured(1));
    // The message text and then the two files, in the order given.
    ASSERT_EQ(parts.size(), 3);
    EXPECT_TRUE(parts[0].head.startsWith(QLatin1String("Content-Type: text/plain;")));
    // The text part ends with its own CRLF and the one before the next boundary.
    EXPECT_EQ(parts[0].content, QByteArray("Dear Jane,\r\nThank you for your booking.\r\n\r\n"));
    // A .txt file is typed text/plain from its extension and sent as base64, with its name in both
    // headers.
    EXPECT_TRUE(parts[1].head.contains(QLatin1String("Content-Type: text/plain;\r\n\tname=\"notes.txt\"")));
    EXPECT_TRUE(parts[1].head.contains(QLatin1String("Content-Disposition: attachment;\r\n\tfilename=\"notes.txt\"")));
    EXPECT_EQ(QByteArray::fromBase64(parts[1].content), QByteArray("Room 12\r\nLate arrival\r\n"));
    EXPECT_TRUE(parts[2].head.contains(QLatin1String("Content-Type: application/pdf;")));
    // A file that no HTML refers to gets no Content-ID.
    EXPECT_FALSE(parts[2].head.contains(QLatin1String("Content-ID")));
    EXPECT_EQ(QByteArray::fromBase64(parts[2].content), pdf);
    // Splitting on LF leaves each line's CR, so 77 allows 76 base64 characters.
    for (const QByteArray& line : parts[2].content.split('\n')) EXPECT_LE(line.size(), 77);
}

TEST_F(SendMail, HtmlWithAnEmbeddedImage) {
    SmtpServer smtp;
    // The length is given so the bytes after the first NUL are kept.
    const QByteArray gif("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14);
    const QString logo = file(QStringLiteral("logo.gif"), gif);
    auto m = client(smtp);
    m->setAsHTML(true);
    m->setContentBase(QStringLiteral("www.hotel-example.com"));
    // The message names logo.gif twice: once as text and once as an image source under a path.
    m->setMessage(QStringLiteral("<html><body><p>logo.gif below</p><img src=\"images/logo.gif\"></body></html>"));
    m->setAttachment(logo);
    Events ev(*m);
    m->Send();
    EXPECT_EQ(ev.successes, 1);
    EXPECT_TRUE(ev.statuses.contains(QStringLiteral("Sending Embedded File, logo.gif...")));
    const Received r(smtp.data.value(0));
    // An HTML body with an embedded file goes as multipart/related.
    EXPECT_EQ(r.header(QStringLiteral("Content-Type")), "multipart/related;");
    const QString boundary = QRegularExpression(QStringLiteral("boundary=\"([^\"]+)\"")).match(r.head).captured(1);
    const QList<Part> parts = partsOf(r.body, boundary);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_TRUE(parts[0].head.startsWith(QLatin1String("Content-Type: text/html;")));
    // The content base is normalized as PropertyRules shows.
    EXPECT_TRUE(parts[0].head.contains(QLatin1String("Content-Base: \"http://www.hotel-example.com/\"")));
    // Only the image source is rewritten to the file's cid; the text naming the file stays as it
    // was.
    EXPECT_TRUE(parts[0].content.contains("<p>logo.gif below</p><img src=\"cid:logo.gif\">"));
    // The Content-ID is the file name, matching the cid in the HTML.
    EXPECT_TRUE(parts[1].head.contains(QLatin1String("Content-ID: <logo.gif>")));
    EXPECT_EQ(QByteArray::fromBase64(parts[1].content), gif);
}

TEST_F(SendMail, PlainTextWithUUencodedFiles) {
    SmtpServer smtp;
    // a's 46 bytes make a full line of 45 and a line of 1. b's 59 bytes make a line of 45 and one
    // of 14, whose count character is 32 + 14.
    QByteArray a(46, 'A'), b(59, '\0');
    for (int i = 0; i < b.size(); ++i) b[i] = static_cast<char>(255 - i);
    const QString fa = file(QStringLiteral("a.bin"), a);
    const QString fb = file(QStringLiteral("b.bin"), b);  // its last line starts with "."
    auto m = client(smtp);
    // EncodeType 1 sends the files uuencoded in a plain body with no MIME headers.
    m->setEncodeType(1);
    m->setAttachment(fa + QStringLiteral(";") + fb);
    Events ev(*m);
    m->Send();
    EXPECT_EQ(ev.successes, 1);
    const Received r(smtp.data.value(0));
    EXPECT_FALSE(r.head.contains(QLatin1String("MIME-Version")));
    EXPECT_FALSE(r.head.contains(QLatin1String("Content-")));
    const QByteArray body = r.body;
    const qsizetype beginA = body.indexOf("begin 600 a.bin\r\n");
    const qsizetype beginB = body.indexOf("begin 600 b.bin\r\n");
    ASSERT_GE(beginA, 0);
    ASSERT_GT(beginB, beginA);
    // The body is the message, a blank line, and then each file between its begin and end lines.
    EXPECT_TRUE(body.startsWith("Dear Jane,\r\nThank you for your booking.\r\n\r\nbegin 600 a.bin"));
    // 17 is the length of the begin line with its CRLF; the slice runs up to the end line.
    const QByteArray uuA = body.mid(beginA + 17, body.indexOf("end\r\n", beginA) - beginA - 17);
    const QByteArray uuB = body.mid(beginB + 17, body.indexOf("end\r\n", beginB) - beginB - 17);
    // M counts 45 bytes and ! counts 1.
    EXPECT_TRUE(uuA.startsWith('M'));
    EXPECT_TRUE(uuA.split('\n')[1].startsWith('!'));
    EXPECT_TRUE(uuA.endsWith("\r\n`\r\n")) << "the zero-length line before end";
    EXPECT_EQ(uudecode(uuA), a);
    // b decodes whole, so the dot doubled on the wire was undone in Received and none of its bytes
    // changed on the way.
    EXPECT_EQ(uudecode(uuB), b);
    EXPECT_TRUE(body.endsWith("`\r\nend\r\n"));
}

// 8-bit text goes out as it is, marked on MAIL FROM, only to a server that announced
// 8BITMIME; to any other it goes quoted-printable, every byte of it 7-bit.
TEST_F(SendMail, EightBitText) {
    // The text holds characters beyond ASCII, a line starting with a dot, an equals sign and a
    // trailing space, and each needs its own care in quoted-printable.
    const QString text = QStringLiteral("Total: \u20ac120 \u2013 merci\r\n.Fin = done ");
    for (bool offered : {true, false}) {
        SCOPED_TRACE(offered ? "8BITMIME offered" : "8BITMIME not offered");
        SmtpServer smtp;
        // Only the offering server lists 8BITMIME in its EHLO reply.
        if (offered) smtp.ehloReply = "250-mail.quorvel.test\r\n250-8BITMIME\r\n250 HELP\r\n";
        auto m = client(smtp);
        m->setSubject(QStringLiteral("Caf\u00e9 Bellevue!"));
        m->setFromDisplayName(QStringLiteral("H\u00f4tel Bellevue"));
        m->setMessage(text);
        Events ev(*m);
        m->Send();
        EXPECT_EQ(ev.successes, 1);
        EXPECT_TRUE(smtp.lines.contains(offered ? "MAIL FROM: <desk@hotel-example.com> BODY=8BITMIME"
                                                : "MAIL FROM: <desk@hotel-example.com>"));
        const Received r(smtp.data.value(0));
        // Non-ASCII headers go as UTF-8 encoded words whether or not 8BITMIME is offered.
        EXPECT_EQ(r.header(QStringLiteral("Subject")), "=?UTF-8?B?Q2Fmw6kgQmVsbGV2dWUh?=");
        EXPECT_EQ(r.header(QStringLiteral("From")), "=?UTF-8?B?SMO0dGVsIEJlbGxldnVl?= <desk@hotel-example.com>");
        EXPECT_TRUE(r.head.contains(QStringLiteral("\tcharset=\"utf-8\"")));
        if (offered) {
            EXPECT_EQ(r.header(QStringLiteral("Content-Transfer-Encoding")), "8bit");
            // The text goes out as its UTF-8 bytes with the final CRLF.
            EXPECT_EQ(r.body, (text + QStringLiteral("\r\n")).toUtf8());
        } else {
            EXPECT_EQ(r.header(QStringLiteral("Content-Transfer-Encoding")), "quoted-printable");
            // In quoted-printable the euro sign and the dash go as their UTF-8 bytes. The line's
            // leading dot goes as =2E, so it needs no doubling; the equals sign goes as =3D and
            // the trailing space as =20.
            EXPECT_EQ(r.body, QByteArray("Total: =E2=82=AC120 =E2=80=93 merci\r\n=2EFin =3D done=20\r\n"));
            EXPECT_TRUE(std::all_of(smtp.data[0].begin(), smtp.data[0].end(), [](char c) { return c > 0; }));
        }
    }
}

// The waits serve the interface: a handler that asks the client to send again while it
// sends starts nothing, and the running sending ends as it would have.
TEST_F(SendMail, NoSecondSendWhileOneIsRunning) {
    // A status handler tries a second Connect and Send in the middle of the first send.
    SmtpServer smtp;
    auto m = client(smtp);
    Events ev(*m);
    bool again = true;
    QObject::connect(m.get(), &clsSendMail::Status, &ev.context, [&](const QString& s) {
        if (s != QLatin1String("Sending Recipient Information...")) return;
        // Connect refuses while a send is running.
        again = m->Connect();
        m->Send();
    });
    m->Send();
    EXPECT_FALSE(again);
    EXPECT_EQ(ev.failures, QStringList{});
    EXPECT_EQ(ev.successes, 1);
    EXPECT_EQ(smtp.connections, 1);
    // One connection and one dialogue: the inner Send started nothing.
    EXPECT_EQ(verbs(smtp.lines), (QStringList{"EHLO", "MAIL", "RCPT", "DATA", ".", "QUIT"}));
}

// A server that does not know EHLO is greeted with HELO, and the send goes on.
TEST_F(SendMail, AServerWithoutEhloGetsHelo) {
    SmtpServer smtp;
    // A 502 reply to EHLO sends the client to HELO.
    smtp.ehloReply = "502 5.5.1 Command not implemented\r\n";
    auto m = client(smtp);
    Events ev(*m);
    m->Send();
    EXPECT_EQ(ev.failures, QStringList{});
    EXPECT_EQ(ev.successes, 1);
    EXPECT_EQ(verbs(smtp.lines), (QStringList{"EHLO", "HELO", "MAIL", "RCPT", "DATA", ".", "QUIT"}));
}

TEST_F(SendMail, Pop3LogOnBeforeSmtp) {
    SmtpServer smtp;
    Pop3Server pop;
    // A POP3 log-on runs before the SMTP connection opens.
    auto m = popClient(smtp, pop);
    Events ev(*m);
    m->Send();
    EXPECT_EQ(ev.successes, 1);
    // A server that knows no CAPA (it answers -ERR) gets the log-on as it always was.
    EXPECT_EQ(pop.lines, (QStringList{"CAPA", "USER frontdesk", "PASS s3cret", "QUIT"}));
    ASSERT_GE(ev.statuses.size(), 3);
    // The POP3 log-on is announced as a success before the SMTP connection starts.
    EXPECT_EQ(ev.statuses.mid(0, 3),
              (QStringList{"Connecting to POP3 Server (127.0.0.1)...", "POP3 Authentication Successful...",
                           "Connecting to SMTP Server (127.0.0.1)..."}));
    EXPECT_EQ(smtp.lines.first(), "EHLO hotel-example.com");
}

TEST_F(SendMail, Pop3Refusals) {
    SmtpServer smtp;
    {
        Pop3Server pop;
        // The server refuses the password.
        pop.passReply = "-ERR [AUTH] Invalid password\r\n";
        auto m = client(smtp);
        m->setPOP3Host(QStringLiteral("127.0.0.1"));
        m->setPOP3Port(pop.port());
        m->setUsePopAuthentication(true);
        m->setUserName(QStringLiteral("frontdesk"));
        m->setPassword(QStringLiteral("wrong"));
        Events ev(*m);
        m->Send();
        EXPECT_EQ(ev.successes, 0);
        // The POP3 server's refusal is reported as it was sent, and no SMTP connection follows.
        EXPECT_EQ(ev.failures, QStringList{"-ERR [AUTH] Invalid password\r\n"});
        EXPECT_FALSE(ev.statuses.contains(QStringLiteral("POP3 Authentication Successful...")));
    }
    {
        auto m = client(smtp);
        // A POP3 log-on is asked for with no POP3 host set.
        m->setUsePopAuthentication(true);
        Events ev(*m);
        m->Send();
        EXPECT_EQ(ev.failures, QStringList{"Invalid or Missing POP3 Host Name\r\n"});
    }
    // Neither refusal got as far as SMTP.
    EXPECT_EQ(smtp.connections, 0);
}

// A POP3 server that offers STLS gets it before the user name and password, with its
// certificate checked; one this computer does not trust ends the send before either
// is sent.
TEST_F(SendMail, Pop3StlsBeforeThePassword) {
    // A self-signed certificate, which this machine trusts only in the first round.
    SelfSignedCertificate cert;
    ASSERT_TRUE(cert.error.isEmpty()) << cert.error.toStdString();
    QFile keyFile(cert.keyFile());
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    QSslConfiguration serverSide = QSslConfiguration::defaultConfiguration();
    serverSide.setLocalCertificate(cert.certificates.value(0));
    serverSide.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    // The server does not ask the client for a certificate.
    serverSide.setPeerVerifyMode(QSslSocket::VerifyNone);
    for (bool trusted : {true, false}) {
        SCOPED_TRACE(trusted ? "trusted" : "not trusted");
        // The trust store is set for one round; the second round trusts nothing.
        const TrustStore trust(trusted ? cert.certificates : QList<QSslCertificate>());
        SmtpServer smtp;
        Pop3Server pop;
        pop.tls = serverSide;
        auto m = popClient(smtp, pop);
        Events ev(*m);
        m->Send();
        if (trusted) {
            EXPECT_EQ(ev.failures, QStringList{});
            EXPECT_EQ(ev.successes, 1);
            EXPECT_EQ(pop.lines, (QStringList{"CAPA", "STLS", "USER frontdesk", "PASS s3cret", "QUIT"}));
            // USER, PASS and QUIT went over the encrypted link.
            EXPECT_EQ(pop.encryptedLines, (QStringList{"USER frontdesk", "PASS s3cret", "QUIT"}));
            EXPECT_TRUE(ev.statuses.contains(QStringLiteral("POP3 Authentication Successful...")));
        } else {
            EXPECT_EQ(ev.successes, 0);
            ASSERT_EQ(ev.failures.size(), 1);
            EXPECT_TRUE(ev.failures[0].startsWith(QStringLiteral("The connection to 127.0.0.1 could not be secured")))
                << ev.failures[0].toStdString();
            // Neither the user name nor the password was sent, and no SMTP connection followed.
            EXPECT_EQ(pop.lines, (QStringList{"CAPA", "STLS"}));
            EXPECT_EQ(smtp.connections, 0);
        }
    }
}

// A POP3 server that never finishes its dialogue does not stop the send, but its
// log-on is not announced as a success.
TEST_F(SendMail, Pop3ServerThatDoesNotAnswer) {
    SmtpServer smtp;
    Pop3Server pop;
    // A POP3 server that sends no greeting.
    pop.greeting.clear();
    auto m = client(smtp);
    // One-second waits make the stalled POP3 log-on give up quickly.
    m->setConnectTimeout(1);
    m->setPOP3Host(QStringLiteral("127.0.0.1"));
    m->setPOP3Port(pop.port());
    m->setUsePopAuthentication(true);
    Events ev(*m);
    m->Send();
    // The send goes on to SMTP and succeeds.
    EXPECT_EQ(ev.successes, 1);
    EXPECT_EQ(pop.connections, 1);
    EXPECT_FALSE(ev.statuses.contains(QStringLiteral("POP3 Authentication Successful...")));
    EXPECT_EQ(smtp.data.size(), 1);
}

class SendMailMx : public SendMail {
protected:
    void pointResolverAt(const DnsServer& dns) {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("resolv.conf"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nameserver 127.0.0.1\ndomain hotel-example.com\n");
        f.close();
        modMXQuery::setResolvConfPath(path);
        modMXQuery::setServerPort(dns.port());
        modMXQuery::setReplyTimeout(1000);
    }
};

TEST_F(SendMailMx, NoHostSendsToTheExchanger) {
    SmtpServer smtp;
    DnsServer dns;
    // One exchanger, with preference 10, whose name is the loopback address.
    dns.answer = [](const QByteArray& q) { return dnsReply(q, {{10, wireName("127.0.0.1")}}); };
    pointResolverAt(dns);
    auto m = client(smtp);
    m->setSMTPHost(QString());
    Events ev(*m);
    m->Send();
    EXPECT_EQ(ev.successes, 1);
    EXPECT_EQ(dns.queries.size(), 1);
    ASSERT_GE(ev.statuses.size(), 2);
    EXPECT_EQ(ev.statuses[0], "Performing MX Query");
    EXPECT_EQ(ev.statuses[1], "Connecting to SMTP Server (127.0.0.1)...");
    // The exchanger found becomes the object's SMTPHost.
    EXPECT_EQ(m->SMTPHost(), "127.0.0.1");
}

// The exchanger of a whole answer too big for a datagram, not the best of its first
// part (which points where no server is).
TEST_F(SendMailMx, TheBestExchangerOfAnAnswerTooBigForADatagram) {
    SmtpServer smtp;
    DnsServer dns;
    ASSERT_TRUE(dns.serveTcp()) << "TCP port " << dns.port() << " is taken";
    QList<MxAnswer> all;
    // 29 records with preferences 74 down to 46 point where no server is. The record with
    // preference 5, the best, comes last.
    for (int i = 0; i < 29; ++i) all << MxAnswer{74 - i, wireName("127.0.0.3")};
    all << MxAnswer{5, wireName("127.0.0.1")};
    // Over UDP the answer is truncated and the full list comes only over TCP, so only the TCP
    // answer holds the best exchanger.
    dns.answer = [&all](const QByteArray& q) { return truncatedReply(q, all, 6); };
    dns.tcpAnswer = [&all](const QByteArray& q) { return dnsReply(q, all); };
    pointResolverAt(dns);
    auto m = client(smtp);
    m->setSMTPHost(QString());
    Events ev(*m);
    m->Send();
    EXPECT_EQ(ev.failures, QStringList{});
    EXPECT_EQ(ev.successes, 1);
    // The lowest preference won.
    EXPECT_EQ(m->SMTPHost(), "127.0.0.1");
    EXPECT_EQ(smtp.data.size(), 1);
}

TEST_F(SendMailMx, NoExchangerIsReported) {
    SmtpServer smtp;
    DnsServer dns;
    // An answer that holds no exchanger.
    dns.answer = [](const QByteArray& q) { return dnsReply(q, {}); };
    pointResolverAt(dns);
    auto m = client(smtp);
    m->setSMTPHost(QString());
    Events ev(*m);
    m->Send();
    EXPECT_EQ(ev.successes, 0);
    EXPECT_EQ(ev.failures, QStringList{"Invalid or Missing SMTP Host Name\r\n"});
    EXPECT_EQ(ev.statuses, QStringList{"Performing MX Query"});

    // A server that does not answer: its failure is a status, the send's a report.
    dns.answer = nullptr;
    // The DNS server no longer answers, and the MX lookup's state is reset before the next send.
    modMXQuery::reset();
    Events ev2(*m);
    m->Send();
    // The failed lookup shows up as a status; the send's failure is the missing host.
    EXPECT_EQ(ev2.statuses, (QStringList{"Performing MX Query", "Problem receiving MX query"}));
    EXPECT_EQ(ev2.failures, QStringList{"Invalid or Missing SMTP Host Name\r\n"});
    EXPECT_EQ(smtp.connections, 0);
}

TEST_F(SendMail, MXQueryMethodReportsThroughStatus) {
    DnsServer dns;
    dns.answer = [](const QByteArray& q) { return dnsReply(q, {{10, wireName("mx.guests-example.org")}}); };
    const QString path = QDir(dir.path()).filePath(QStringLiteral("resolv.conf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // There is no domain line this time.
    f.write("nameserver 127.0.0.1\n");
    f.close();
    modMXQuery::setResolvConfPath(path);
    modMXQuery::setServerPort(dns.port());
    clsSendMail m;
    Events ev(m);
    // Spaces around the domain are trimmed, and the best exchanger's name is returned.
    EXPECT_EQ(m.MXQuery(QStringLiteral("  guests-example.org ")), "mx.guests-example.org");
    // a.io gives no exchanger, and the status No Valid Domain Specified follows its query status.
    EXPECT_EQ(m.MXQuery(QStringLiteral("a.io")), QString());
    EXPECT_EQ(ev.statuses, (QStringList{"Performing MX Query, Domain: guests-example.org",
                                        "Performing MX Query, Domain: a.io", "No Valid Domain Specified"}));
}

}  // namespace
