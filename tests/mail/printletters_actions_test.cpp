// The invoice window's e-mail (against SMTP and POP3 servers on loopback) and its two
// word-processor actions (Word, which this platform lacks, and Writer through a
// scripted launcher), with the progress bar they drive.
#include "program/mdiMainForm.h"
#include "frontdesk/clsInvoice.h"
#include "frontdesk/invoice_fixture.h"
#include "domain/mail/clsSendMail.h"
#include "mail/frmEmailSettings.h"
#include "mail/frmPrintLetters.h"
#include "domain/mail/mailcompose.h"
#include "client_as_set.h"
#include "support/mail/mail_servers.h"
#include "support/mail/standard_smtp.h"
#include "platform/desktop/launcher.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QXmlStreamReader>

#include <optional>
#include <stdexcept>

using namespace mailtest;

namespace {

// Shown by all three actions when the booking has no invoice to write; none of them shows the bar
// above 0 first.
const QString NoInvoice =
    "There is no invoice available.\n"
    "Please make sure that the booking record is as complete as possible.";
const QString Sent = "Customer invoice sent successfully!";
// Every send failure starts with this and is followed by the client's explanation and a newline,
// e.g. Failed + "554 5.7.1 Message refused\n".
const QString Failed = "Your attempt to send mail failed for the following reason. \n";
const QString NoWord = "This functionality requires Microsoft Word to be installed on the machine!";
const QString NoWriter = "This functionality requires Open Office to be installed on the machine!";

// The paragraphs of a flat OpenDocument text file, blanks and tabs restored, and the
// font sizes its styles give.
struct Document {
    // One entry per text:p element, with text:s and text:tab expanded back to blanks and tabs.
    QStringList paragraphs;
    // Every fo:font-size value found anywhere in the file, styles included.
    QStringList fontSizes;
    // Set only after the whole file has been read without an XML error; stays false when the file
    // cannot be opened.
    bool wellFormed = false;
};
// Rebuilds each paragraph's text from its character data plus its space and tab elements, so runs
// of blanks that the file stores as elements compare as the letter had them.
Document readDocument(const QString& path) {
    Document d;
    QFile f(path);
    // An unopenable file returns an empty Document that is not well formed.
    if (!f.open(QIODevice::ReadOnly)) return d;
    const QString text = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
    const QString fo = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
    QXmlStreamReader xml(&f);
    bool inParagraph = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.namespaceUri() == text && xml.name() == u"p") {
                d.paragraphs << QString();
                inParagraph = true;
            } else if (inParagraph && xml.namespaceUri() == text && xml.name() == u"s") {
                // A space element with c="3" adds three blanks; with no c attribute it adds one.
                const QStringView c = xml.attributes().value(text, "c");
                d.paragraphs.last() += QString(c.isEmpty() ? 1 : c.toInt(), ' ');
            } else if (inParagraph && xml.namespaceUri() == text && xml.name() == u"tab") {
                d.paragraphs.last() += '\t';
            }
            // Checked on every start element, inside a paragraph or not, so font sizes set in
            // style definitions are collected too.
            if (xml.attributes().hasAttribute(fo, "font-size"))
                d.fontSizes << xml.attributes().value(fo, "font-size").toString();
        } else if (xml.isEndElement() && xml.namespaceUri() == text && xml.name() == u"p") {
            inParagraph = false;
        } else if (xml.isCharacters() && inParagraph) {
            // Text from child elements such as spans is appended as well, as inParagraph stays
            // true until the paragraph ends.
            d.paragraphs.last() += xml.text().toString();
        }
    }
    d.wellFormed = !xml.hasError();
    return d;
}

// What Writer would be started with.
class WriterLauncher : public launcher::Launcher {
public:
    // Names programExists reports as present; left empty, every program counts as missing.
    QStringList installed;
    // When false, startProgram fails with a message naming the program, which the window should
    // show as it stands.
    bool startWorks = true;
    struct Start {
        QString program;
        QStringList args;
    };
    // Each start that succeeds, in order, with its arguments.
    QList<Start> started;
    bool openUrl(const QUrl&, QString*) override { return true; }
    bool startProgram(const QString& program, const QStringList& args, QString* error) override {
        if (!startWorks) {
            if (error) *error = QStringLiteral("The program %1 could not be started.").arg(program);
            return false;
        }
        started << Start{program, args};
        return true;
    }
    bool programExists(const QString& program) override { return installed.contains(program); }
};

class InvoiceActions : public InvoiceTest {
protected:
    void SetUp() override {
        InvoiceTest::SetUp();
        // Sender settings with a loopback SMTP host, no log-on and no POP host; tests change
        // single columns from here.
        conn().execute(
            "Update Emails Set FromName = 'The Grand', FromAddress = 'desk@grand-hotel.com', "
            "SmtpHost = '127.0.0.1', UserName = '', Password = '', PopHost = '', PopAuthentication = 0");
        // Called with the client just before it sends: the ports go to the test servers, timeouts
        // shrink to 5, the client's settings are copied into asSet, and the bar's visibility at
        // that moment is kept.
        emailsending::setBeforeSend([this](clsSendMail& m) {
            // A non-zero standardPort sends to a StandardSmtp instead of the scripted server.
            m.setSMTPPort(standardPort ? standardPort : smtp.port());
            m.setPOP3Port(pop.port());
            m.setConnectTimeout(5);
            m.setMessageTimeout(5);
            asSet.emplace(m);
            barShownDuringSend = window().PrintProgressBar->isVisible();
            // Lets a test act on the client while the send is under way.
            if (duringSend) duringSend(m);
        });
        // Records each value the bar takes with its visibility then; watch is the receiver
        // context, so the connection ends when the fixture goes.
        QObject::connect(window().PrintProgressBar, &QProgressBar::valueChanged, &watch,
                         [this](int v) { bar << qMakePair(v, window().PrintProgressBar->isVisible()); });
        window().loadinitialdata(booking);
        window().show();
    }
    void TearDown() override {
        emailsending::setBeforeSend(nullptr);
        launcher::setLauncher(nullptr);
        // TMPDIR goes back to its value at construction, or is unset when that value was null;
        // some tests point it elsewhere.
        if (!savedTmp.isNull())
            qputenv("TMPDIR", savedTmp);
        else
            qunsetenv("TMPDIR");
        frmPrintLetters::unload();
        mdiMainForm::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Removes the whole folder around each Writer document, not just the file.
        for (const QString& path : documents) QDir(QFileInfo(path).path()).removeRecursively();
        InvoiceTest::TearDown();
    }
    static frmPrintLetters& window() { return frmPrintLetters::instance(); }

    // Combo indexes are 0-based: type 0 is the first letter, type 2 the final invoice.
    void choose(int type, int tax) {
        window().cboInvoiceType->setCurrentIndex(type);
        window().cboTaxContent->setCurrentIndex(tax);
    }
    // Builds the expected text through clsInvoice directly; letter numbers here are 1-based, so
    // choose(2, ...) pairs with completeLetter(3, ...).
    QString completeLetter(int letter, int tax) {
        clsInvoice inv;
        inv.PrepareCustomerInvoice(letter, tax, booking);
        return inv.ReturnCompleteInvoice();
    }
    // The values the bar was set to, each with whether it showed then.
    QList<QPair<int, bool>> shownValues() const {
        QList<QPair<int, bool>> out;
        for (const auto& b : bar)
            if (b.second) out << b;
        return out;
    }
    // Read when the fixture is built, before any test changes TMPDIR.
    QByteArray savedTmp = qgetenv("TMPDIR");

    SmtpServer smtp;
    quint16 standardPort = 0;  // the port of a StandardSmtp to send to instead of smtp
    Pop3Server pop;
    // Empty until a send reaches the hook; tests reset it to prove that a new send got that far.
    std::optional<ClientAsSet> asSet;
    bool barShownDuringSend = false;
    std::function<void(clsSendMail&)> duringSend;
    QObject watch;
    // Every (value, visible) pair in the order set; tests clear it before each action they check.
    QList<QPair<int, bool>> bar;
    // Paths of the Writer documents made, whose folders TearDown removes.
    QStringList documents;
};

TEST_F(InvoiceActions, EmailsTheChosenLetterToTheCustomerWithTheEighteenSettings) {
    choose(2, 1);  // Final Invoice, Show Tax Content
    prompts.expectMessage(Sent, prompts::Icon::Information, "");
    window().cmdSendEmail->click();

    ASSERT_TRUE(asSet.has_value());
    const ClientAsSet& m = *asSet;
    EXPECT_EQ(m.smtpHostValidation, 0);
    EXPECT_EQ(m.emailAddressValidation, 1);
    EXPECT_EQ(m.delimiter, ";");
    EXPECT_EQ(m.pop3Host, "");
    EXPECT_FALSE(m.usePop);
    EXPECT_EQ(m.smtpHost, "127.0.0.1");
    EXPECT_EQ(m.from, "desk@grand-hotel.com");
    EXPECT_EQ(m.fromDisplayName, "The Grand");
    EXPECT_EQ(m.recipient, "john@example.com");
    EXPECT_EQ(m.recipientDisplayName, "John Smith");
    EXPECT_EQ(m.subject, QString("The Grand Invoice. Booking Ref: %1").arg(booking));
    // Combo index 2 is letter 3; the body is that complete letter passed through
    // PrepareMessageText.
    EXPECT_EQ(m.message, mailcompose::PrepareMessageText(completeLetter(3, 1)));
    EXPECT_TRUE(m.message.contains("INVOICE"));
    EXPECT_TRUE(m.message.startsWith("The Grand\r\n1 Quay Road"));  // with the hotel's address block
    EXPECT_FALSE(m.asHtml);
    EXPECT_EQ(m.contentBase, "");
    EXPECT_EQ(m.encodeType, 0);
    EXPECT_EQ(m.priority, 3);
    EXPECT_FALSE(m.receipt);
    EXPECT_FALSE(m.useAuth);
    EXPECT_FALSE(m.persistent);
    EXPECT_FALSE(QFile::exists(QDir(dir()).filePath("user.reg")));  // nothing kept in the settings store

    // What the server received.
    EXPECT_TRUE(smtp.lines.contains("EHLO grand-hotel.com"));
    EXPECT_TRUE(smtp.lines.contains("MAIL FROM: <desk@grand-hotel.com>"));
    EXPECT_TRUE(smtp.lines.contains("RCPT TO: <john@example.com>"));
    ASSERT_EQ(smtp.data.size(), 1);
    EXPECT_TRUE(
        smtp.data[0].contains(QString("\r\nSubject: The Grand Invoice. Booking Ref: %1\r\n").arg(booking).toLatin1()));

    // The bar showed from 0 while the message went out, and is gone at the end.
    EXPECT_TRUE(barShownDuringSend);
    // The last visible value is 100, yet the bar is hidden once the send ends.
    ASSERT_FALSE(shownValues().isEmpty());
    EXPECT_EQ(shownValues().last().first, 100);
    EXPECT_FALSE(window().PrintProgressBar->isVisible());
    EXPECT_TRUE(window().isVisible());
}

// The invoice through a standard mail server that asks for a log-on: the customer gets
// the letter as it was written (the pound sign, the hotel's name beyond ASCII), under
// a subject and names a standards-following reader shows as they were set.
TEST_F(InvoiceActions, EmailsTheInvoiceThroughAStandardServerWithLogOn) {
    // Sending to this server needs the log-on desk with password s3cret.
    StandardSmtp server("desk", "s3cret");
    ASSERT_NE(server.port, 0) << server.error.toStdString();
    standardPort = server.port;
    // A sender name beyond ASCII checks the encoding of the Subject and From headers.
    conn().execute("Update Emails Set FromName = ?, UserName = 'desk', Password = 's3cret'",
                   {QStringLiteral("The Grand \u2013 \u0141\u00f3d\u017a")});
    conn().execute("Update Customers Set Firstname = ? Where CustomerNo = ?", {QStringLiteral("J\u00f8rgen"), customer});
    choose(2, 1);
    prompts.expectMessage(Sent, prompts::Icon::Information, "");
    window().cmdSendEmail->click();
    ASSERT_EQ(server.received(), 1);
    EXPECT_EQ(server.envelope(1).value("login").toString(), "desk");
    EXPECT_EQ(server.envelope(1).value("rcpt_tos").toArray(), QJsonArray({"john@example.com"}));

    const QJsonObject msg = server.message(1);
    // The server's own parser found no defects in the message.
    EXPECT_EQ(msg.value("defects").toArray(), QJsonArray());
    EXPECT_EQ(headerOf(msg, "Subject"),
              QStringLiteral("The Grand \u2013 \u0141\u00f3d\u017a Invoice. Booking Ref: %1").arg(booking));
    EXPECT_EQ(addressesOf(msg, "From"),
              (QStringList{QStringLiteral("The Grand \u2013 \u0141\u00f3d\u017a"), "desk@grand-hotel.com"}));
    ASSERT_EQ(partsOf(msg).size(), 1);
    const QJsonObject text = partsOf(msg)[0].toObject();
    EXPECT_EQ(text.value("charset").toString(), "utf-8");
    QString letter = completeLetter(3, 1);
    // Line ends are normalised on both sides; the received text carries one extra trailing
    // newline.
    letter.replace("\r\n", "\n");
    QString received = text.value("text").toString();
    received.replace("\r\n", "\n");
    EXPECT_EQ(received, letter + "\n");
    EXPECT_TRUE(received.contains(QStringLiteral("\u00a3"))) << "the letter's money keeps its pound sign";
    EXPECT_TRUE(received.contains(QStringLiteral("J\u00f8rgen")));
    EXPECT_EQ(addressesOf(msg, "To"), (QStringList{QStringLiteral("J\u00f8rgen Smith"), "john@example.com"}));
    EXPECT_FALSE(window().PrintProgressBar->isVisible());

    // A wrong password: one failure message, at once, and nothing sent.
    conn().execute("Update Emails Set Password = 'S3cret'");
    // The password differs only in case; the failure quotes the server's 535 reply.
    prompts.expectMessage(Failed + "535 5.7.8 Authentication credentials invalid\n");
    window().cmdSendEmail->click();
    // One message for the earlier success and one for this failure, and the server still has a
    // single message.
    EXPECT_EQ(prompts.messages().size(), 2);
    EXPECT_EQ(server.received(), 1);
}

TEST_F(InvoiceActions, LogsOnOnlyWithBothUserNameAndPassword) {
    const struct {
        const char* user;
        const char* password;
        bool logOn;
    } cases[] = {{"desk", "s3cret", true}, {"desk", "", false}, {"", "s3cret", false}, {"", "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.password);
        conn().execute("Update Emails Set UserName = ?, Password = ?", {c.user, c.password});
        // Cleared per case so the AUTH check sees only this send.
        smtp.lines.clear();
        asSet.reset();
        prompts.expectMessage(Sent);
        window().cmdSendEmail->click();
        ASSERT_TRUE(asSet.has_value());
        EXPECT_EQ(asSet->useAuth, c.logOn);
        // Credentials reach the client only when both are present; otherwise both stay empty
        // strings.
        EXPECT_EQ(asSet->userName, c.logOn ? QString(c.user) : QString());
        EXPECT_EQ(asSet->password, c.logOn ? QString(c.password) : QString());
        EXPECT_EQ(smtp.lines.contains("AUTH LOGIN"), c.logOn);
        EXPECT_TRUE(smtp.lines.contains("EHLO grand-hotel.com"));
        if (c.logOn) {
            // AUTH LOGIN sends the user name and password as base64 lines.
            EXPECT_TRUE(smtp.lines.contains(QString::fromLatin1(QByteArray("desk").toBase64())));
            EXPECT_TRUE(smtp.lines.contains(QString::fromLatin1(QByteArray("s3cret").toBase64())));
        }
    }
}

TEST_F(InvoiceActions, LogsOnToThePopServerOnlyWhenAskedTo) {
    conn().execute("Update Emails Set UserName = 'desk', Password = 's3cret', PopHost = '127.0.0.1'");
    for (int ticked : {0, 1}) {
        SCOPED_TRACE(ticked);
        conn().execute("Update Emails Set PopAuthentication = ?", {ticked});
        // pop.lines is cleared per pass, so an unticked pass must leave it empty.
        pop.lines.clear();
        asSet.reset();
        prompts.expectMessage(Sent);
        window().cmdSendEmail->click();
        ASSERT_TRUE(asSet.has_value());
        EXPECT_EQ(asSet->usePop, ticked == 1);
        // Without the tick the POP host stays at the client's default.
        EXPECT_EQ(asSet->pop3Host, ticked ? "127.0.0.1" : "");
        EXPECT_EQ(pop.lines, ticked ? QStringList({"CAPA", "USER desk", "PASS s3cret", "QUIT"}) : QStringList());
    }
    // Only the ticked pass connected to the POP server.
    EXPECT_EQ(pop.connections, 1);
}

TEST_F(InvoiceActions, AFailedSendingShowsTheClientsExplanationAndNeverASuccess) {
    const struct {
        const char* name;
        std::function<void()> arrange;
        QString explanation;
    } cases[] = {
        {"recipient refused",
         [this] {
             // A reply returned here replaces the server's normal one; nullopt leaves it to the
             // server.
             smtp.script = [](const QString& line) -> std::optional<QByteArray> {
                 if (line.startsWith("RCPT")) return QByteArray("550 5.1.1 <john@example.com>: Recipient rejected\r\n");
                 return std::nullopt;
             };
         },
         "550 5.1.1 <john@example.com>: Recipient rejected\n"},
        {"message refused after its data",
         [this] {
             smtp.script = nullptr;
             smtp.endReply = "554 5.7.1 Message refused\r\n";
         },
         "554 5.7.1 Message refused\n"},
        {"customer without an address",
         [this] {
             // Cases run in order on one fixture, so this one puts back the end-of-data reply the
             // previous case changed.
             smtp.endReply = "250 2.0.0 Ok: queued\r\n";
             conn().execute("Update Customers Set EmailAddress = '' Where CustomerNo = ?", {customer});
         },
         "No Recipient E-mail Address Specified\n"},
        {"customer with a broken address",
         [this] {
             conn().execute("Update Customers Set EmailAddress = 'john at example' Where CustomerNo = ?", {customer});
         },
         "Missing or Invalid Recipient E-mail Address\n"},
        {"settings row never delivered",
         [this] {
             // Puts back a valid address for every customer, so only the missing settings row
             // makes this case fail.
             conn().execute("Update Customers Set EmailAddress = 'john@example.com'");
             conn().execute("Delete From Emails");
         },
         "Missing or Invalid Sender E-mail Address\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // Cleared so the bar check covers this case's send only.
        bar.clear();
        prompts.expectMessage(Failed + c.explanation, prompts::Icon::Information, "");
        window().cmdSendEmail->click();
        // A failure never also shows the success message.
        EXPECT_FALSE(prompts.messages().contains(Sent));
        EXPECT_FALSE(window().PrintProgressBar->isVisible());
        prompts.verify();
    }
}

TEST_F(InvoiceActions, ThePasswordNeverShowsInAMessage) {
    conn().execute("Update Emails Set UserName = 'desk', Password = 's3cret'");
    // A server that echoes what it was sent, in clear and in base64.
    smtp.authResult = "535 5.7.8 Authentication failed for desk/s3cret (" + QByteArray("s3cret").toBase64() + ")\r\n";
    prompts.expectMessageContaining("Authentication failed");
    window().cmdSendEmail->click();
    ASSERT_EQ(prompts.messages().size(), 1);
    const QString shown = prompts.messages().first();
    EXPECT_TRUE(shown.startsWith(Failed)) << shown.toStdString();
    EXPECT_FALSE(shown.contains("s3cret")) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QString::fromLatin1(QByteArray("s3cret").toBase64()))) << shown.toStdString();
    // The clear and the base64 forms are each replaced by eight asterisks; the user name stays
    // visible.
    EXPECT_TRUE(shown.contains("Authentication failed for desk/******** (********)")) << shown.toStdString();
    EXPECT_FALSE(window().PrintProgressBar->isVisible());
}

TEST_F(InvoiceActions, AnUnreadableSettingsTableShowsItsErrorAndHidesTheBar) {
    conn().execute("Drop Table Emails");
    prompts.expectMessageContaining("Emails");
    window().cmdSendEmail->click();
    EXPECT_FALSE(prompts.messages().contains(Sent));
    EXPECT_FALSE(window().PrintProgressBar->isVisible());
    // The failed read stops before any connection is made.
    EXPECT_EQ(smtp.connections, 0);
}

TEST_F(InvoiceActions, AnotherActionWhileTheInvoiceGoesOutIsRefused) {
    int clicks = 0;
    // On the first Status signal during the send all four buttons are clicked once; the counter
    // makes later signals do nothing.
    duringSend = [&](clsSendMail& m) {
        QObject::connect(&m, &clsSendMail::Status, &watch, [&] {
            if (clicks++ > 0) return;
            for (QPushButton* b : {window().cmdSendEmail, window().cmdWord, window().cmdOpenOffice, window().cmdPreview})
                b->click();
        });
    };
    prompts.expectMessage(Sent);
    window().cmdSendEmail->click();
    // Each refused click beeps once, four in all, and only the one message went out.
    EXPECT_EQ(prompts.beeps(), 4);
    EXPECT_EQ(smtp.data.size(), 1);
    EXPECT_EQ(smtp.connections, 1);
    EXPECT_FALSE(window().PrintProgressBar->isVisible());
}

// Closing the window while the invoice goes out ends the sending at once — the
// connection dropped, nothing more sent — and says, before the window goes, what became
// of the invoice; nothing of that sending is said after it.
TEST_F(InvoiceActions, ClosingTheWindowDuringTheSendingStopsItAndSaysWhatBecameOfIt) {
    const QString stopped =
        "Sending was stopped before the mail server had all of the invoice, so it has not been e-mailed to the "
        "customer.";
    const QString unconfirmed =
        "Sending was stopped after the mail server had received all of the invoice, but before it confirmed that it "
        "accepted it, so the invoice may or may not reach the customer.\nPlease ask the customer before sending it "
        "again.";
    // Clicks Close 100 ms later, from the event loop that runs while the client waits on the
    // server.
    auto closeSoon = [] { QTimer::singleShot(100, [] { window().cmdClose->click(); }); };
    const struct {
        const char* what;
        const char* silentAfter;  // the server says nothing after this command ("": after connecting)
        QString message;
        QStringList verbs;  // what the server received, in all
    } cases[] = {
        {"a server that never greets", "", stopped, {}},
        {"no answer to DATA", "DATA", stopped, {"EHLO", "MAIL", "RCPT", "DATA"}},
        {"no answer to the end of the data", ".", unconfirmed, {"EHLO", "MAIL", "RCPT", "DATA", "."}},
        {"no answer to the goodbye", "QUIT", Sent, {"EHLO", "MAIL", "RCPT", "DATA", ".", "QUIT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh server per case, so the connection and received lines cover this case only.
        SmtpServer server;
        const QString silentAfter = QString::fromLatin1(c.silentAfter);
        // With no greeting the client waits at connect, and the close is scheduled from the hook
        // instead.
        if (silentAfter.isEmpty()) server.greeting.clear();
        // Keeps the connection open after QUIT, so the case silent after the goodbye is tested
        // rather than a server that hangs up.
        server.stayAfterQuit = true;
        // On the named command it schedules the close and returns an empty reply, leaving the
        // client waiting.
        server.script = [&](const QString& line) -> std::optional<QByteArray> {
            if (silentAfter.isEmpty() || line.section(' ', 0, 0) != silentAfter) return std::nullopt;
            closeSoon();
            return QByteArray();
        };
        duringSend = [&](clsSendMail& m) {
            m.setSMTPPort(server.port());
            if (silentAfter.isEmpty()) closeSoon();
        };
        // The previous case closed the window, so it is loaded and shown again here.
        if (!window().isVisible()) {
            window().loadinitialdata(booking);
            window().show();
        }
        const qsizetype shownBefore = prompts.messages().size();
        prompts.expectMessage(c.message, prompts::Icon::Information, "");
        window().cmdSendEmail->click();
        // By the time the click returns, the window is no longer shown.
        EXPECT_FALSE(frmPrintLetters::isShown());
        // The connection is gone and nothing more came; no message follows.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Either no client ever connected or its connection has been closed.
        EXPECT_TRUE(!server.peer || server.peer->state() == QAbstractSocket::UnconnectedState);
        QStringList verbs;
        for (const QString& l : server.lines) verbs << l.section(' ', 0, 0);
        EXPECT_EQ(verbs, c.verbs);
        prompts.verify();
        // Exactly one message came from this sending, the one about what became of it.
        EXPECT_EQ(prompts.messages().size(), shownBefore + 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The close has also unloaded the window once deferred deletes run.
        EXPECT_FALSE(frmPrintLetters::isLoaded());
    }
}

// A programming error met while the invoice goes out is not passed off as one of the
// window's messages: it goes on to the program's last-resort handler, and the window
// is left ready for the next sending.
TEST_F(InvoiceActions, AProgrammingErrorIsNotSwallowed) {
    // Throws only on the first send, so the second send checks the window is usable again.
    bool thrown = false;
    duringSend = [&](clsSendMail&) {
        if (thrown) return;
        thrown = true;
        throw std::logic_error("index out of range");
    };
    // Called directly, not through click(), so the exception reaches EXPECT_THROW.
    EXPECT_THROW(window().cmdSendEmail_Click(), std::logic_error);
    // No message was shown for it, and the bar was hidden although the send did not finish.
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_FALSE(window().PrintProgressBar->isVisible());
    prompts.expectMessage(Sent);
    window().cmdSendEmail_Click();
    EXPECT_EQ(smtp.data.size(), 1);
}

TEST_F(InvoiceActions, WithoutInvoiceDataEveryActionShowsOnlyTheBuildersMessage) {
    WriterLauncher writer;
    writer.installed = {"soffice"};
    launcher::setLauncher(&writer);
    // A booking without a payment row: there is no invoice to write.
    window().loadinitialdata(conn().insert("Bookings", {"CustomerNo", "BookDate", "LeaveDate", "Status"},
                                           {customer, "2026-12-09", "2026-12-10", 1}));
    // E-mail, Word and Writer each meet the same missing invoice and stop at the same message.
    for (QPushButton* b : {window().cmdSendEmail, window().cmdWord, window().cmdOpenOffice}) {
        SCOPED_TRACE(b->objectName().toStdString());
        bar.clear();
        prompts.expectMessage(NoInvoice, prompts::Icon::Information, "");
        b->click();
        prompts.verify();
        // Every value the bar took stays at 0 whether shown or not.
        EXPECT_FALSE(window().PrintProgressBar->isVisible());
        // E-mail shows no bar at all; the word processors show it at 0 before asking.
        for (const auto& v : bar) EXPECT_EQ(v.first, 0);
    }
    EXPECT_EQ(smtp.connections, 0);
    // Nothing was sent and no program was started.
    EXPECT_TRUE(writer.started.isEmpty());
}

TEST_F(InvoiceActions, WordIsNotOnThisMachine) {
    choose(1, 0);
    prompts.expectMessage(NoWord, prompts::Icon::Information, "");
    window().cmdWord->click();
    // The bar showed only 20 before the missing program was reported, then hid.
    EXPECT_EQ(shownValues(), (QList<QPair<int, bool>>{{20, true}}));
    EXPECT_FALSE(window().PrintProgressBar->isVisible());
}

TEST_F(InvoiceActions, WriterGetsANewDocumentHoldingTheChosenLetter) {
    const struct {
        QStringList installed;
        const char* program;
    } cases[] = {{{"soffice", "libreoffice"}, "soffice"}, {{"libreoffice"}, "libreoffice"}};
    // One case checks which name is used when both are installed, the other the name used when
    // only the second is.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        WriterLauncher writer;
        writer.installed = c.installed;
        launcher::setLauncher(&writer);
        // Each action reads the lists afresh.
        for (const auto& letter : {std::pair{0, 0}, std::pair{2, 1}}) {
            // Each pass chooses a letter and tax setting afresh, checking the action reads the
            // combos each time.
            choose(letter.first, letter.second);
            bar.clear();
            writer.started.clear();
            window().cmdOpenOffice->click();
            ASSERT_EQ(writer.started.size(), 1);
            EXPECT_EQ(writer.started[0].program, c.program);
            ASSERT_EQ(writer.started[0].args.size(), 2);
            EXPECT_EQ(writer.started[0].args[0], "-n");  // a new, untitled document
            const QString path = writer.started[0].args[1];
            documents << path;
            // The file name ends with the booking reference and the .fodt extension.
            EXPECT_TRUE(path.endsWith(QString("Booking %1.fodt").arg(booking))) << path.toStdString();
            EXPECT_TRUE(QFileInfo(path).absolutePath().startsWith(QDir::tempPath()));
            const Document d = readDocument(path);
            EXPECT_TRUE(d.wellFormed);
            // The complete letter and one empty line after it, in 12-point type.
            const QString letterText = completeLetter(letter.first + 1, letter.second);
            // Splits on each line-end form, one paragraph per line.
            QStringList expected = letterText.split(QRegularExpression("\r\n|\r|\n"));
            // The document has one empty paragraph after the letter.
            expected << "";
            EXPECT_EQ(d.paragraphs, expected);
            EXPECT_TRUE(d.paragraphs.first().startsWith("The Grand"));
            // Only the final invoice, combo index 2, contains "INVOICE".
            EXPECT_EQ(d.paragraphs.join('\n').contains("INVOICE"), letter.first == 2);
            EXPECT_FALSE(d.fontSizes.isEmpty());
            for (const QString& size : d.fontSizes) EXPECT_EQ(size, "12pt");
            // The bar steps through 20, 50, 70 and 100 while visible, then hides.
            EXPECT_EQ(shownValues(), (QList<QPair<int, bool>>{{20, true}, {50, true}, {70, true}, {100, true}}));
            EXPECT_FALSE(window().PrintProgressBar->isVisible());
        }
        launcher::setLauncher(nullptr);
    }
}

TEST_F(InvoiceActions, WriterMissingOrFailingIsReportedAndNothingIsLeftShowing) {
    WriterLauncher writer;
    launcher::setLauncher(&writer);
    prompts.expectMessage(NoWriter, prompts::Icon::Information, "");
    window().cmdOpenOffice->click();
    // With no program installed, only 20 is shown before the message.
    EXPECT_EQ(shownValues(), (QList<QPair<int, bool>>{{20, true}}));
    EXPECT_FALSE(window().PrintProgressBar->isVisible());

    writer.installed = {"soffice"};
    writer.startWorks = false;
    // The start failure message is shown as startProgram gave it.
    prompts.expectMessage("The program soffice could not be started.");
    window().cmdOpenOffice->click();
    EXPECT_FALSE(window().PrintProgressBar->isVisible());

    // A letter that cannot be written never reaches Writer as an empty document.
    writer.startWorks = true;
    // A plain file used as the temporary folder cannot hold a letter folder.
    const QString plainFile = QDir(dir()).filePath("not-a-folder");
    QFile f(plainFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // One path does not exist and the other is a file; both must stop the write.
    for (const QString& tmp : {QDir(dir()).filePath("no/such/folder"), plainFile}) {
        SCOPED_TRACE(tmp.toStdString());
        // TearDown puts TMPDIR back after these changes.
        qputenv("TMPDIR", tmp.toUtf8());
        prompts.expectMessageContaining("The letter could not be written to the temporary folder");
        window().cmdOpenOffice->click();
        prompts.verify();
        EXPECT_TRUE(writer.started.isEmpty());
        EXPECT_FALSE(window().PrintProgressBar->isVisible());
    }
    EXPECT_TRUE(QDir().entryList({"quorvel-letter-*"}).isEmpty());  // nothing left in the current folder
}

TEST(TextDocument, KeepsBlanksTabsAndEveryCharacterALetterCanHold) {
    // Leading, double and trailing blanks, tabs, XML-special characters and characters beyond
    // ASCII must survive, with "\r\n" and "\n" both ending lines.
    const QString text = QString(
                             "  Two leading blanks\r\nA  double and a triple   blank\r\n\tTab first\r\n"
                             "Label:\t  £1,234.50\r\nR&D <Suite> \"Ltd\" 'x'\r\nZoë Ærø ЖЕ 東京 \xF0\x9F\x8F\xA8\r\n"
                             "bell\x07 gone\nlast line  \n") +
                         QChar(0xFFFF);
    QString error;
    const QString path = frmPrintLetters::writeTextDocument(text, "Letter", &error);
    ASSERT_FALSE(path.isEmpty()) << error.toStdString();
    const Document d = readDocument(path);
    // The folder is removed before the checks, so a failed expectation still leaves nothing
    // behind.
    QDir(QFileInfo(path).path()).removeRecursively();
    EXPECT_TRUE(d.wellFormed);
    // The control character after "bell" and the final QChar(0xFFFF) do not appear, and the
    // trailing newline leaves an empty last paragraph.
    EXPECT_EQ(d.paragraphs,
              (QStringList{"  Two leading blanks", "A  double and a triple   blank", "\tTab first",
                           "Label:\t  £1,234.50", "R&D <Suite> \"Ltd\" 'x'",
                           QString::fromUtf8("Zoë Ærø ЖЕ 東京 \xF0\x9F\x8F\xA8"), "bell gone", "last line  ", ""}));
}

}  // namespace
