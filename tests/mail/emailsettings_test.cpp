// The e-mail settings window: the one Emails row, edited by supervisors, and the test
// message to the sender's own address against SMTP and POP3 servers on loopback.
#include "client_as_set.h"
#include "core/globals.h"
#include "program/mdiMainForm.h"
#include "domain/mail/clsSendMail.h"
#include "mail/frmEmailSettings.h"
#include "support/mail/mail_servers.h"
#include "support/mail/standard_smtp.h"
#include "platform/desktop/launcher.h"
#include "setup/frmSettings.h"
#include "support/fixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <optional>
#include <stdexcept>

using namespace mailtest;

namespace {

// The exact texts the window is expected to show; Failed ends in a line break and the server's
// reason follows it, as in Failed + "550 5.1.1 Mailbox unavailable\n".
const QString Supervisor = "You need supervisor access level to carry out this command.";
const QString SaveQuestion = "Would you like to save the email settings?";
const QString Sent = "Test Email Sent Successfully!";
const QString Failed = "Your attempt to send mail failed for the following reason. \n";
// The body the test window sends; the standard-server test expects it back with one extra CRLF at
// its end.
const QString TestMessage =
    "This is a test message from the brantmoor.\r\nReceiving this email confirms that the "
    "email settings you have set are correct.";

// Runs the queued deferred deletes now, so a window that was closed or unloaded is really
// destroyed before a test asks isLoaded.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Polls done while letting the event loop run, so sockets, timers and modal dialogs can make
// progress; gives up after ms, 15 s by default, and returns done's final value so the caller can
// tell success from a time-out.
bool waitUntil(const std::function<bool()>& done, int ms = 15000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The short sleep keeps the loop from spinning at full speed while no events are pending.
        QThread::msleep(2);
    }
    return done();
}

// Replaces a box's text as a user selecting it all and typing would.
void retype(QLineEdit* box, const QString& text) {
    // Clearing and typing go through key events, so the window sees the change as a user's edit
    // and not as a programmatic setText.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Records each URL it is asked to open instead of opening it, reports every program start as done
// and no program as present; the help test installs it with setLauncher.
class RecordingLauncher : public launcher::Launcher {
public:
    bool openUrl(const QUrl& url, QString*) override {
        urls << url;
        return true;
    }
    bool startProgram(const QString&, const QStringList&, QString*) override { return true; }
    bool programExists(const QString&) override { return false; }
    QList<QUrl> urls;
};

// Each test starts as a supervisor with scripted SMTP and POP3 servers on loopback, and every send
// the window makes is redirected to them through the before-send hook set in SetUp.
class EmailSettingsWindow : public QuorvelTest {
protected:
    void SetUp() override {
        QuorvelTest::SetUp();
        // Supervisor by default, since Edit is refused below that level; the tests for lower
        // levels lower it themselves.
        app::UserAccessLevel = app::Supervisor;
        // The hook runs on each client the window builds, before it sends: it points the client at
        // the loopback servers, cuts both timeouts to 5 so a stalled server fails quickly, and
        // keeps a copy of the client's properties for later checks.
        emailsending::setBeforeSend([this](clsSendMail& m) {
            // A nonzero standardPort sends to the StandardSmtp instead of the scripted server; 0
            // means there is none.
            m.setSMTPPort(standardPort ? standardPort : smtp.port());
            m.setPOP3Port(pop.port());
            m.setConnectTimeout(5);
            m.setMessageTimeout(5);
            // emplace replaces any earlier copy, so asSet always holds the settings of the latest
            // send.
            asSet.emplace(m);
            // Runs after the window's own handler: the test window is still open then.
            QObject::connect(&m, &clsSendMail::SendSuccesful, &context,
                             [this] { testWindowShownAtSuccess = frmEmailTest::isShown(); });
            // Lets a test act inside the hook on the send of its choice, for instance by throwing.
            if (duringSend) duringSend(m);
        });
    }
    // The hook is cleared first because it captures this fixture; the windows are then unloaded
    // and their deletes run before the launcher and access level are reset for the next test.
    void TearDown() override {
        emailsending::setBeforeSend(nullptr);
        frmEmailTest::unload();
        frmEmailSettings::unload();
        frmSettings::unload();
        mdiMainForm::unload();
        flushDeletes();
        launcher::setLauncher(nullptr);
        app::UserAccessLevel = 0;
        QuorvelTest::TearDown();
    }

    // Writes the seven settings of the single Emails row, EmailNo 1, in the order FromName,
    // FromAddress, SmtpHost, UserName, Password, PopHost, PopAuthentication; values needs seven
    // entries, with QVariant() for Null.
    void setRow(const QVariantList& values) {
        conn().execute(
            "Update Emails Set FromName = ?, FromAddress = ?, SmtpHost = ?, UserName = ?, Password = ?, "
            "PopHost = ?, PopAuthentication = ? Where EmailNo = 1",
            values);
    }
    // The row's seven values joined by "|".
    std::string row() {
        // A missing row gives an empty string, which the failed-save test compares against.
        db::Recordset rs = conn().open("Select * From Emails Where EmailNo = 1");
        if (rs.eof()) return {};
        QStringList out;
        // Each value goes through db::toText in the same column order as setRow, so six empty
        // texts and PopAuthentication 0 read "||||||0".
        for (const char* c : {"FromName", "FromAddress", "SmtpHost", "UserName", "Password", "PopHost", "PopAuthentication"})
            out << db::toText(rs.value(c));
        return out.join('|').toStdString();
    }
    // The window is a single instance: calling open again without unload reloads and reshows that
    // same window.
    static frmEmailSettings& open() {
        frmEmailSettings& w = frmEmailSettings::instance();
        w.loadinitialdata();
        w.show();
        return w;
    }
    // The six box texts, then "ticked" or "clear" for the POP check box, joined by "|"; six empty
    // boxes with the box cleared give "||||||clear".
    static std::string shown(frmEmailSettings& w) {
        QStringList t;
        for (QLineEdit* b : w.txtEmail) t << b->text();
        t << (w.chkPopAuthentication->isChecked() ? "ticked" : "clear");
        return t.join('|').toStdString();
    }
    // Which of the six boxes and the check box are enabled, as "EEEEE-E" style text.
    static std::string enabled(frmEmailSettings& w) {
        std::string s;
        // Goes in tab order rather than index order: boxes 0 to 4, then the check box, then the
        // POP host box 5, so "EEEEEE-" means everything open except the POP host.
        for (int i = 0; i < 5; ++i) s += w.txtEmail[i]->isEnabled() ? 'E' : '-';
        s += w.chkPopAuthentication->isEnabled() ? 'E' : '-';
        s += w.txtEmail[5]->isEnabled() ? 'E' : '-';
        return s;
    }
    // Clicks the centre of the indicator where the style draws it, so the click lands on the tick
    // itself and not somewhere on its long caption.
    static void clickTick(QCheckBox* box) {
        QStyleOptionButton opt;
        opt.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
    }

    // What the test window showed.
    struct TestRun {
        // Each field is filled inside the modal handler while the test window is open;
        // closedByTheTest stays false if the window was still visible when the 15 s wait ran out.
        bool opened = false;
        bool timerArmed = false;
        QStringList lines;
        bool selectionCleared = false;
        bool closedByTheTest = false;
    };
    // Presses Test and lets the test window's timer start the test; fast skips the
    // timer's second. expectations queues the prompts that come while it is open.
    TestRun runTest(frmEmailSettings& w, const std::function<void()>& expectations = {}, bool fast = true) {
        TestRun r;
        // The handler runs when the window opens the test window modally: it checks the timer and
        // list exist, waits for the window to close itself, then reads the log. Returning 0 ends
        // the handler early if either child is missing.
        prompts.expectModal("frmEmailTest", [&](QDialog& d) {
            r.opened = true;
            auto* timer = d.findChild<QTimer*>("tmrEmailTest");
            auto* list = d.findChild<QListWidget*>("lstEmailTest");
            EXPECT_NE(timer, nullptr);
            EXPECT_NE(list, nullptr);
            if (!timer || !list) return 0;
            // Read before fast restarts the timer, so it reports the window's own one-second
            // setting.
            r.timerArmed = timer->isActive() && timer->interval() == 1000;
            if (fast) timer->start(1);
            // The test window is expected to close itself when its send ends; the list is read
            // only after that, so it holds the whole run.
            r.closedByTheTest = waitUntil([&] { return !d.isVisible(); });
            EXPECT_FALSE(timer->isActive());  // it fired once
            for (int i = 0; i < list->count(); ++i) r.lines << list->item(i)->text();
            r.selectionCleared = list->selectedItems().isEmpty();
            return 0;
        });
        // Queued after the modal expectation and before the click, in the order the prompts are
        // expected to come.
        if (expectations) expectations();
        w.cmdTest->click();
        // r is already filled here because the modal handler runs within the click.
        return r;
    }

    // Scripted loopback SMTP server; lines holds the commands it received and data each message it
    // accepted.
    SmtpServer smtp;
    quint16 standardPort = 0;  // the port of a StandardSmtp to send to instead of smtp
    Pop3Server pop;
    // Context object for the hook's connection and the single shots, so Qt drops them when the
    // fixture goes.
    QObject context;
    std::optional<ClientAsSet> asSet;
    bool testWindowShownAtSuccess = false;
    std::function<void(clsSendMail&)> duringSend;
};

// Checks captions, label buddies, the password echo mode, the buttons' left-to-right order and the
// full tab chain through the open window.
TEST_F(EmailSettingsWindow, ShowsItsControlsInOrder) {
    frmEmailSettings& w = open();
    EXPECT_EQ(w.windowTitle(), "Email Settings");
    EXPECT_EQ(w.Label8->text(), "Email Settings");
    EXPECT_EQ(w.Label11->text(), "Configure the settings to be able to email customer invoices.");
    EXPECT_NE(w.Image1, nullptr);
    EXPECT_NE(w.Line1, nullptr);
    const char* captions[6] = {"From name:", "From address:", "SMTP host:", "User name:", "Password:", "POP host:"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(w.txtEmail[i]->objectName(), QString("txtEmail_%1").arg(i));
        EXPECT_EQ(w.Labels[i]->objectName(), QString("Label%1").arg(i + 1));
        EXPECT_EQ(w.Labels[i]->text(), captions[i]);
        EXPECT_EQ(w.Labels[i]->buddy(), w.txtEmail[i]);
    }
    EXPECT_EQ(w.Label7->text(), "POP authentication:");
    EXPECT_EQ(w.Label7->buddy(), w.chkPopAuthentication);
    EXPECT_EQ(w.chkPopAuthentication->text(), "Tick if your email server needs to logon before sending email.");
    EXPECT_EQ(w.txtEmail[4]->echoMode(), QLineEdit::Password);
    for (int i : {0, 1, 2, 3, 5}) EXPECT_EQ(w.txtEmail[i]->echoMode(), QLineEdit::Normal);
    const QStringList buttons = {"cmdEdit", "cmdTest", "cmdSave", "cmdHelp", "cmdClose"};
    const QStringList buttonCaptions = {"Edit", "Test", "Save", "Help", "Close"};
    for (int i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(w.findChild<QPushButton*>(buttons[i])->text(), buttonCaptions[i]);
    // Left to right as the tab order goes.
    for (int i = 1; i < buttons.size(); ++i)
        EXPECT_LT(w.findChild<QPushButton*>(buttons[i - 1])->x(), w.findChild<QPushButton*>(buttons[i])->x());

    // Edit opens the boxes so the tab order can be followed through them.
    w.cmdEdit->click();
    // Ticking and enabling box 5 directly puts the POP host into the chain whatever the row holds.
    w.chkPopAuthentication->setChecked(true);
    w.txtEmail[5]->setEnabled(true);
    const QStringList order = {
        "txtEmail_0", "txtEmail_1", "txtEmail_2", "txtEmail_3", "txtEmail_4", "chkPopAuthentication",
        "txtEmail_5", "cmdEdit",    "cmdTest",    "cmdSave",    "cmdHelp",    "cmdClose"};
    QWidget* at = w.txtEmail[0];
    QStringList walked{at->objectName()};
    // Walks the focus chain from the first box, skipping widgets that take no Tab focus such as
    // labels, and records the next eleven names; a null link shows as "(none)".
    for (int i = 1; i < order.size(); ++i) {
        at = at->nextInFocusChain();
        while (at && !(at->focusPolicy() & Qt::TabFocus)) at = at->nextInFocusChain();
        walked << (at ? at->objectName() : "(none)");
    }
    EXPECT_EQ(walked, order);

    // instance creates the test window without showing it; its one-second timer is already running
    // then, and it has no buttons at all.
    frmEmailTest& t = frmEmailTest::instance();
    EXPECT_EQ(t.windowTitle(), "Email Settings Test");
    EXPECT_EQ(t.tmrEmailTest->interval(), 1000);
    EXPECT_TRUE(t.tmrEmailTest->isActive());
    EXPECT_TRUE(t.findChildren<QPushButton*>().isEmpty());
}

TEST_F(EmailSettingsWindow, OpensReadOnlyWithTheRowAndClosesWithoutAQuestion) {
    setRow({"The Grand", "desk@grand-hotel.com", "mail.grand-hotel.com", "desk", "s3cret", "pop.grand-hotel.com", 1});
    frmEmailSettings& w = open();
    EXPECT_EQ(shown(w), "The Grand|desk@grand-hotel.com|mail.grand-hotel.com|desk|s3cret|pop.grand-hotel.com|ticked");
    EXPECT_EQ(w.txtEmail[4]->displayText(), "******");  // the password masked
    EXPECT_EQ(enabled(w), "-------");
    EXPECT_FALSE(w.cmdSave->isEnabled());
    EXPECT_TRUE(w.cmdTest->isEnabled());
    EXPECT_EQ(w.focusWidget(), w.cmdEdit) << "the boxes are locked until Edit; Space on Help opened the help";
    w.cmdClose->click();  // no question expected
    flushDeletes();
    EXPECT_FALSE(frmEmailSettings::isLoaded());
}

TEST_F(EmailSettingsWindow, TheTickFollowsTheStoredYesNoValue) {
    // Each stored PopAuthentication value, number, text or Null, is read as yes or no: 1, -1 and
    // "True" tick the box, while 0, Null and "False" clear it.
    const struct {
        QVariant stored;
        bool ticked;
    } cases[] = {{1, true}, {-1, true}, {"True", true}, {0, false}, {QVariant(), false}, {"False", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        // Only PopAuthentication varies; the other six columns are Null and must show as empty
        // boxes.
        setRow({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), c.stored});
        frmEmailSettings& w = open();
        EXPECT_EQ(shown(w), std::string("||||||") + (c.ticked ? "ticked" : "clear"));  // Nulls show empty
        EXPECT_FALSE(w.cmdSave->isEnabled());
        // Unloaded so the next case's open reads its row into a fresh window.
        frmEmailSettings::unload();
    }
}

TEST_F(EmailSettingsWindow, EditNeedsASupervisorAndOpensThePopHostOnlyWhenTicked) {
    // Levels 1 and 2 are below supervisor: Edit shows the Supervisor message and leaves all seven
    // controls closed.
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        app::UserAccessLevel = level;
        frmEmailSettings& w = open();
        prompts.expectMessage(Supervisor, prompts::Icon::Information, "");
        w.cmdEdit->click();
        EXPECT_EQ(enabled(w), "-------");
        // Typing into the closed boxes does nothing.
        QTest::keyClicks(w.txtEmail[0], "x");
        EXPECT_FALSE(w.cmdSave->isEnabled());
        frmEmailSettings::unload();
    }
    app::UserAccessLevel = app::Supervisor;
    // As a supervisor the POP host box opens only when the stored value ticks the box: 0 gives
    // "EEEEEE-", 1 gives "EEEEEEE".
    for (int ticked : {0, 1}) {
        SCOPED_TRACE(ticked);
        setRow({"", "", "", "", "", "", ticked});
        frmEmailSettings& w = open();
        w.cmdEdit->click();
        EXPECT_EQ(enabled(w), ticked ? "EEEEEEE" : "EEEEEE-");
        EXPECT_FALSE(w.cmdSave->isEnabled());  // Edit alone is no change
        // One letter typed in the user-name box is enough to enable Save.
        QTest::keyClicks(w.txtEmail[3], "d");
        EXPECT_TRUE(w.cmdSave->isEnabled());
        frmEmailSettings::unload();
    }
}

TEST_F(EmailSettingsWindow, TickingWithMouseOrKeyboardOpensThePopHostAndEnablesSave) {
    for (bool mouse : {true, false}) {
        SCOPED_TRACE(mouse ? "mouse" : "keyboard");
        frmEmailSettings& w = open();
        w.cmdEdit->click();
        // The same toggle by a mouse click on the indicator or by Space on the check box; both
        // must open box 5 and enable Save.
        const auto toggle = [&] {
            if (mouse)
                clickTick(w.chkPopAuthentication);
            else
                QTest::keyClick(w.chkPopAuthentication, Qt::Key_Space);
        };
        toggle();
        EXPECT_TRUE(w.chkPopAuthentication->isChecked());
        EXPECT_TRUE(w.txtEmail[5]->isEnabled());
        EXPECT_TRUE(w.cmdSave->isEnabled());
        // Ticking back does not undo the change, so Close still asks whether to save.
        toggle();
        EXPECT_FALSE(w.chkPopAuthentication->isChecked());
        EXPECT_FALSE(w.txtEmail[5]->isEnabled());
        // Either way the change is offered at Close, never lost without a word.
        prompts.expectMessage(SaveQuestion, prompts::Icon::Information, "", prompts::Answer::No);
        w.cmdClose->click();
        flushDeletes();
        EXPECT_FALSE(frmEmailSettings::isLoaded());
    }
}

TEST_F(EmailSettingsWindow, SaveWritesTheTrimmedEntriesExactlyAsTyped) {
    frmEmailSettings& w = open();
    w.cmdEdit->click();
    clickTick(w.chkPopAuthentication);
    // Each text carries leading or trailing spaces plus quotes, semicolons or SQL-like text; the
    // row must hold them trimmed and otherwise unchanged.
    const QStringList typed = {"  O'Brien's \"Inn\"; Bar ",       " desk@obriens-inn.ie", "smtp.obriens-inn.ie  ",
                               " Robert'); Drop Table Emails;--", " pa ss'\"word ",       " pop.obriens-inn.ie "};
    for (int i = 0; i < 6; ++i) retype(w.txtEmail[i], typed[i]);
    w.cmdSave->click();
    EXPECT_EQ(row(),
              "O'Brien's \"Inn\"; Bar|desk@obriens-inn.ie|smtp.obriens-inn.ie|Robert'); Drop Table Emails;--|"
              "pa ss'\"word|pop.obriens-inn.ie|1");
    // After a save the window is read-only again and Save is off until the next change.
    EXPECT_EQ(enabled(w), "-------");
    EXPECT_FALSE(w.cmdSave->isEnabled());

    // All blank and the box cleared: six empty texts and False; nothing is refused.
    w.cmdEdit->click();
    clickTick(w.chkPopAuthentication);
    // Only the first five are blanked; box 5 was closed by the untick and keeps its stored text.
    for (int i = 0; i < 5; ++i) retype(w.txtEmail[i], "   ");
    w.cmdSave->click();
    EXPECT_EQ(row(), "|||||pop.obriens-inn.ie|0");  // the POP host box was closed, not emptied
    w.cmdEdit->click();
    // Box 5 can be emptied only while open: tick it, clear it, then untick so the flag is still
    // saved as 0.
    clickTick(w.chkPopAuthentication);
    retype(w.txtEmail[5], "");
    clickTick(w.chkPopAuthentication);
    w.cmdSave->click();
    EXPECT_EQ(row(), "||||||0");
}

TEST_F(EmailSettingsWindow, CloseOffersToSaveAndAFailedSaveKeepsTheEdits) {
    setRow({"The Grand", "desk@grand-hotel.com", "", "", "", "", 0});
    {
        frmEmailSettings& w = open();
        w.cmdEdit->click();
        retype(w.txtEmail[0], "The Grand Hotel");
        prompts.expectMessage(SaveQuestion, prompts::Icon::Information, "", prompts::Answer::Yes);
        w.cmdClose->click();
        flushDeletes();
        EXPECT_FALSE(frmEmailSettings::isLoaded());
        EXPECT_EQ(row(), "The Grand Hotel|desk@grand-hotel.com|||||0");
    }
    {
        frmEmailSettings& w = open();
        w.cmdEdit->click();
        retype(w.txtEmail[0], "Not kept");
        prompts.expectMessage(SaveQuestion, prompts::Icon::Information, "", prompts::Answer::No);
        w.cmdClose->click();
        flushDeletes();
        EXPECT_EQ(row(), "The Grand Hotel|desk@grand-hotel.com|||||0");
    }
    {
        frmEmailSettings& w = open();
        w.cmdEdit->click();
        retype(w.txtEmail[0], "Edited");
        conn().execute("Delete From Emails");  // gone meanwhile: the save is a failure, never a silent success
        prompts.expectMessage("Either BOF or EOF is True, or the current record has been deleted.");
        w.cmdSave->click();
        // The failed save leaves the window in edit with the typed text, so the user can still
        // save it later.
        EXPECT_TRUE(w.cmdSave->isEnabled());
        EXPECT_EQ(enabled(w), "EEEEEE-");
        EXPECT_EQ(w.txtEmail[0]->text(), "Edited");
        EXPECT_EQ(row(), "");
    }
}

TEST_F(EmailSettingsWindow, TheTestSendsWhatTheBoxesHoldToTheSenderItself) {
    setRow({"The Grand", "desk@grand-hotel.com", "127.0.0.1", "", "", "", 0});
    frmEmailSettings& w = open();
    w.cmdEdit->click();
    // The spaces around each entry show that the test trims the boxes just as Save does.
    retype(w.txtEmail[0], "  The Grand Hotel ");
    retype(w.txtEmail[1], " frontdesk@grand-hotel.com  ");
    retype(w.txtEmail[2], " 127.0.0.1 ");
    // Not saved: the test uses the boxes, the row stays as it was.
    const TestRun r = runTest(
        w, [&] { prompts.expectMessage(Sent, prompts::Icon::Information, ""); }, false);
    // fast was false, so the window's own one-second timer started this send.
    EXPECT_TRUE(r.opened);
    EXPECT_TRUE(r.timerArmed);
    EXPECT_TRUE(r.closedByTheTest);
    EXPECT_TRUE(testWindowShownAtSuccess);
    flushDeletes();
    EXPECT_FALSE(frmEmailTest::isLoaded());
    EXPECT_EQ(row(), "The Grand|desk@grand-hotel.com|127.0.0.1||||0");
    EXPECT_TRUE(w.cmdSave->isEnabled());  // the window's state is untouched
    EXPECT_EQ(enabled(w), "EEEEEE-");

    ASSERT_TRUE(asSet.has_value());
    const ClientAsSet& m = *asSet;
    // The client as the test sets it up: the sender is also the recipient and its display name,
    // plain text, priority 3, no receipt, no SMTP log-on with blank user name and password, and no
    // persistent settings.
    EXPECT_EQ(m.smtpHostValidation, 0);
    EXPECT_EQ(m.emailAddressValidation, 1);
    EXPECT_EQ(m.delimiter, ";");
    EXPECT_FALSE(m.usePop);
    EXPECT_EQ(m.pop3Host, "");
    EXPECT_EQ(m.smtpHost, "127.0.0.1");
    EXPECT_EQ(m.from, "frontdesk@grand-hotel.com");
    EXPECT_EQ(m.fromDisplayName, "The Grand Hotel");
    EXPECT_EQ(m.recipient, "frontdesk@grand-hotel.com");
    EXPECT_EQ(m.recipientDisplayName, "frontdesk@grand-hotel.com");
    EXPECT_EQ(m.subject, "Email Settings Test");
    EXPECT_EQ(m.message, TestMessage);
    EXPECT_FALSE(m.asHtml);
    EXPECT_EQ(m.contentBase, "");
    EXPECT_EQ(m.encodeType, 0);
    EXPECT_EQ(m.priority, 3);
    EXPECT_FALSE(m.receipt);
    EXPECT_FALSE(m.useAuth);
    EXPECT_FALSE(m.persistent);
    // Nothing is written to a user.reg file in the fixture's directory.
    EXPECT_FALSE(QFile::exists(QDir(dir()).filePath("user.reg")));

    // The scripted server saw the sender's own address as recipient and exactly one message
    // carrying the subject header.
    EXPECT_TRUE(smtp.lines.contains("RCPT TO: <frontdesk@grand-hotel.com>"));
    ASSERT_EQ(smtp.data.size(), 1);
    EXPECT_TRUE(smtp.data[0].contains("\r\nSubject: Email Settings Test\r\n"));
    // The client's steps, listed as they came, the last in view and nothing left selected.
    ASSERT_FALSE(r.lines.isEmpty());
    EXPECT_EQ(r.lines.first(), "Connecting to SMTP Server (127.0.0.1)...");
    EXPECT_TRUE(r.lines.contains("Sending Message..."));
    EXPECT_TRUE(r.lines.contains("Transmission Complete..."));
    // Transmission Complete must come straight after Sending Message, with no step between them.
    EXPECT_EQ(r.lines.indexOf("Transmission Complete..."), r.lines.indexOf("Sending Message...") + 1);
    EXPECT_TRUE(r.selectionCleared);
}

TEST_F(EmailSettingsWindow, TheTestLogsOnOnlyAsTheBoxesAsk) {
    // SMTP log-on happens only when both user name and password are given; the POP flag alone
    // decides the POP session, which uses the same user name and password.
    const struct {
        const char* user;
        const char* password;
        int pop;
        bool smtpLogOn;
    } cases[] = {{"desk", "", 0, false}, {"", "s3cret", 0, false}, {"desk", "s3cret", 0, true}, {"desk", "s3cret", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.password + "/" + std::to_string(c.pop));
        setRow({"The Grand", "desk@grand-hotel.com", "127.0.0.1", c.user, c.password, "127.0.0.1", c.pop});
        frmEmailSettings& w = open();
        // The servers and the copy are shared by all cases, so each case starts them empty.
        smtp.lines.clear();
        pop.lines.clear();
        asSet.reset();
        runTest(w, [&] { prompts.expectMessage(Sent); });
        ASSERT_TRUE(asSet.has_value());
        EXPECT_EQ(asSet->useAuth, c.smtpLogOn);
        EXPECT_EQ(asSet->userName, c.smtpLogOn ? QString(c.user) : QString());
        EXPECT_EQ(smtp.lines.contains("AUTH LOGIN"), c.smtpLogOn);
        EXPECT_EQ(asSet->usePop, c.pop == 1);
        EXPECT_EQ(asSet->pop3Host, c.pop ? "127.0.0.1" : "");
        EXPECT_EQ(pop.lines, c.pop ? QStringList({"CAPA", "USER desk", "PASS s3cret", "QUIT"}) : QStringList());
        // Both windows are unloaded between cases so the next open reads the row set for it.
        frmEmailTest::unload();
        frmEmailSettings::unload();
        flushDeletes();
    }
}

TEST_F(EmailSettingsWindow, AFailedTestShowsTheReasonOnceClosesTheTestWindowAndHidesThePassword) {
    setRow({"The Grand", "desk@grand-hotel.com", "127.0.0.1", "desk", "s3cret", "", 0});
    // A server that echoes the password, upper-cased, in clear and in base64.
    smtp.authResult = "535 5.7.8 Bad credentials desk:S3CRET " + QByteArray("s3cret").toBase64().toUpper() + "\r\n";
    frmEmailSettings& w = open();
    // The expected reason shows both echoes, the clear one and the base64 one, as eight asterisks
    // each, while the user name stays readable.
    const TestRun r = runTest(w, [&] {
        prompts.expectMessage(Failed + "535 5.7.8 Bad credentials desk:******** ********\n", prompts::Icon::Information, "");
    });
    EXPECT_TRUE(r.closedByTheTest);
    // Only the failure message appears, with no success message after it.
    EXPECT_EQ(prompts.messages().size(), 1);
    EXPECT_FALSE(prompts.messages().contains(Sent));
    // No line of the test window's log holds the password in clear.
    for (const QString& line : r.lines) EXPECT_FALSE(line.contains("s3cret")) << line.toStdString();
    EXPECT_TRUE(r.lines.contains("Host Login Failed!"));

    // A refused recipient, and a sender that is no address at all.
    setRow({"The Grand", "desk@grand-hotel.com", "127.0.0.1", "", "", "", 0});
    // Unloaded so the reopened window reads the row without a user name or password.
    frmEmailSettings::unload();
    frmEmailSettings& again = open();
    // Refuses RCPT and leaves every other command to the server's default replies.
    smtp.script = [](const QString& line) -> std::optional<QByteArray> {
        if (line.startsWith("RCPT")) return QByteArray("550 5.1.1 Mailbox unavailable\r\n");
        return std::nullopt;
    };
    runTest(again, [&] { prompts.expectMessage(Failed + "550 5.1.1 Mailbox unavailable\n"); });
    again.cmdEdit->click();
    // The sender box now holds no address, so the client refuses before sending and gives two
    // reasons on separate lines, sender and recipient, since the recipient is the sender.
    retype(again.txtEmail[1], "desk at grand hotel");
    const TestRun bad = runTest(again, [&] {
        prompts.expectMessage(Failed +
                              "Missing or Invalid Sender E-mail Address\n"
                              "Missing or Invalid Recipient E-mail Address\n");
    });
    EXPECT_TRUE(bad.closedByTheTest);
}

// The test against a standard mail server that asks for a log-on: with the right
// password the message arrives as sent; with a wrong one, one failure message, at once,
// without the password.
TEST_F(EmailSettingsWindow, TheTestLogsOnToAStandardServer) {
    // A standard SMTP server on loopback that accepts this user's log-on; port 0 means it failed
    // to start, and error then says why.
    StandardSmtp server("desk", "s3cret");
    ASSERT_NE(server.port, 0) << server.error.toStdString();
    // From now on the before-send hook sends to this server instead of the scripted one.
    standardPort = server.port;
    // The non-ASCII dash in the name checks that the display name arrives intact in the From
    // header.
    setRow({"The Grand \u2013 Brantmoor", "desk@grand-hotel.com", "127.0.0.1", "desk", "s3cret", "", 0});
    frmEmailSettings& w = open();
    const TestRun r = runTest(w, [&] { prompts.expectMessage(Sent); });
    EXPECT_TRUE(r.closedByTheTest);
    EXPECT_TRUE(r.lines.contains("Host Login OK!")) << r.lines.join('|').toStdString();
    ASSERT_EQ(server.received(), 1);
    EXPECT_EQ(server.envelope(1).value("login").toString(), "desk");
    const QJsonObject msg = server.message(1);
    EXPECT_EQ(headerOf(msg, "Subject"), "Email Settings Test");
    // To lists the sender's address twice because it is also used as the recipient's display name.
    EXPECT_EQ(addressesOf(msg, "From"), (QStringList{"The Grand \u2013 Brantmoor", "desk@grand-hotel.com"}));
    EXPECT_EQ(addressesOf(msg, "To"), (QStringList{"desk@grand-hotel.com", "desk@grand-hotel.com"}));
    ASSERT_EQ(partsOf(msg).size(), 1);
    EXPECT_EQ(partsOf(msg)[0].toObject().value("text").toString(), TestMessage + "\r\n");

    w.cmdEdit->click();
    // Only the letter case differs; the server refuses the log-on and no second message arrives.
    retype(w.txtEmail[4], "S3cret");
    const TestRun wrong = runTest(w, [&] {
        prompts.expectMessage(Failed + "535 5.7.8 Authentication credentials invalid\n", prompts::Icon::Information, "");
    });
    EXPECT_TRUE(wrong.closedByTheTest);
    EXPECT_EQ(prompts.messages().size(), 2);
    EXPECT_TRUE(wrong.lines.contains("Host Login Failed!"));
    EXPECT_EQ(server.received(), 1);
}

// Closing the test window while its message goes out ends the test at once and quietly;
// a click on Test meanwhile is not lost: it runs the next test once this one has ended.
TEST_F(EmailSettingsWindow, ClosingTheTestWindowEndsTheRunningTest) {
    setRow({"The Grand", "desk@grand-hotel.com", "127.0.0.1", "", "", "", 0});
    frmEmailSettings& w = open();
    // The server never answers the first sender: while the test waits for it, the user
    // closes the test window and at once clicks Test again.
    int mails = 0;
    bool closed = false;
    // mails++ > 0 lets only the first MAIL command into this branch; every later one gets the
    // default reply, so the second test can finish.
    smtp.script = [&](const QString& line) -> std::optional<QByteArray> {
        if (!line.startsWith("MAIL") || mails++ > 0) return std::nullopt;
        // Runs from the event loop while the client waits, tied to context so it cannot fire after
        // the fixture is gone.
        QTimer::singleShot(100, &context, [&] {
            closed = true;
            frmEmailTest::loaded()->close();
            w.cmdTest->click();
        });
        return QByteArray();
    };
    QElapsedTimer clock;
    clock.start();
    const TestRun first = runTest(w);
    EXPECT_TRUE(closed);
    EXPECT_LT(clock.elapsed(), 3000);           // not the 5 s the server is waited for
    EXPECT_TRUE(prompts.messages().isEmpty());  // the user gave up: nothing to tell
    EXPECT_FALSE(first.lines.contains("Transmission Complete..."));

    // The second click's test runs once the first has ended, and gives its result.
    TestRun second;
    // The second test window opens from the queued click after runTest has returned, so its
    // handler is queued only now and the test waits for the Sent prompt instead of relying on a
    // click.
    prompts.expectModal("frmEmailTest", [&](QDialog& d) {
        second.opened = true;
        d.findChild<QTimer*>("tmrEmailTest")->start(1);
        second.closedByTheTest = waitUntil([&] { return !d.isVisible(); });
        return 0;
    });
    prompts.expectMessage(Sent);
    EXPECT_TRUE(waitUntil([&] { return prompts.messages().size() == 1; }, 10000));
    EXPECT_TRUE(second.opened);
    EXPECT_TRUE(second.closedByTheTest);
    // One message in all: the first test never reached its data.
    EXPECT_EQ(smtp.data.size(), 1);
}

TEST_F(EmailSettingsWindow, AnErrorDuringTheTestIsShownAndLeavesTheTestWindowOpen) {
    setRow({"The Grand", "desk@grand-hotel.com", "127.0.0.1", "", "", "", 0});
    frmEmailSettings& w = open();
    bool thrown = false;
    // Throws only on the first send, so the later run goes through normally.
    duringSend = [&](clsSendMail&) {
        if (thrown) return;
        thrown = true;
        throw db::Error("The settings could not be read.");
    };
    prompts.expectModal("frmEmailTest", [&](QDialog& d) {
        d.findChild<QTimer*>("tmrEmailTest")->start(1);
        // The error must be shown while the test window is still open; the handler then closes it
        // itself.
        waitUntil([&] { return prompts.messages().size() == 1; });
        EXPECT_TRUE(d.isVisible());
        d.close();
        return 0;
    });
    prompts.expectMessage("The settings could not be read.");
    w.cmdTest->click();
    flushDeletes();
    EXPECT_FALSE(frmEmailTest::isLoaded());
    // The throw came from the hook before any connection was made, so the server saw no command.
    EXPECT_TRUE(smtp.lines.isEmpty());

    // The client was released: the next test runs.
    runTest(w, [&] { prompts.expectMessage(Sent); });
    EXPECT_EQ(smtp.data.size(), 1);
}

// A programming error during the test is not shown as the test's message: it goes on
// to the program's last-resort handler, and the next test runs.
TEST_F(EmailSettingsWindow, AProgrammingErrorDuringTheTestIsNotSwallowed) {
    setRow({"The Grand", "desk@grand-hotel.com", "127.0.0.1", "", "", "", 0});
    frmEmailSettings& w = open();
    bool thrown = false;
    duringSend = [&](clsSendMail&) {
        if (thrown) return;
        thrown = true;
        throw std::logic_error("index out of range");
    };
    // The timer is stopped and its slot called directly so the exception reaches the test rather
    // than the event loop.
    frmEmailTest& t = frmEmailTest::instance();
    t.tmrEmailTest->stop();
    EXPECT_THROW(t.tmrEmailTest_Timer(), std::logic_error);
    EXPECT_TRUE(prompts.messages().isEmpty());
    // Unloaded so runTest gets a fresh test window.
    frmEmailTest::unload();
    runTest(w, [&] { prompts.expectMessage(Sent); });
    EXPECT_EQ(smtp.data.size(), 1);
}

TEST_F(EmailSettingsWindow, AReadOnlyUserSeesTheSettingsAndMayTestButNotChangeThem) {
    setRow({"The Grand", "desk@grand-hotel.com", "127.0.0.1", "desk", "s3cret", "", 0});
    app::UserAccessLevel = 1;
    frmEmailSettings& w = open();
    EXPECT_EQ(w.txtEmail[0]->text(), "The Grand");
    EXPECT_EQ(w.txtEmail[4]->displayText(), "******");
    prompts.expectMessage(Supervisor);
    w.cmdEdit->click();
    EXPECT_EQ(enabled(w), "-------");
    // Testing is allowed at level 1 and uses the stored settings, and the row stays unchanged.
    runTest(w, [&] { prompts.expectMessage(Sent); });
    EXPECT_EQ(smtp.data.size(), 1);
    EXPECT_EQ(row(), "The Grand|desk@grand-hotel.com|127.0.0.1|desk|s3cret||0");
}

TEST_F(EmailSettingsWindow, TheConfigurationWindowOpensItAndHelpShowsItsPage) {
    setRow({"Harbour View", "", "", "", "", "", 0});
    app::UserAccessLevel = 1;
    frmSettings& s = frmSettings::instance();
    s.loadinitialdata();
    // The configuration window opens the settings window modally; the handler checks it shows the
    // row read-only and rejects it.
    prompts.expectModal("frmEmailSettings", [](QDialog& d) {
        EXPECT_EQ(d.findChild<QLineEdit*>("txtEmail_0")->text(), "Harbour View");
        EXPECT_FALSE(d.findChild<QPushButton*>("cmdSave")->isEnabled());
        return int(QDialog::Rejected);
    });
    s.cmdEmailSettings->click();
    flushDeletes();
    EXPECT_FALSE(frmEmailSettings::isLoaded());

    RecordingLauncher l;
    launcher::setLauncher(&l);
    mdiMainForm::instance();
    open().cmdHelp->click();
    ASSERT_EQ(l.urls.size(), 1);
    // The help page opened is the one under the fixture's directory, and the source tree holds a
    // page with the same name.
    EXPECT_EQ(l.urls[0].toLocalFile(), QDir(dir()).filePath("help/emailsettings.html"));
    EXPECT_TRUE(QFile::exists(QStringLiteral(QUORVEL_SOURCE_DIR "/help/emailsettings.html")));
}

// A password changed at another desk after this window read the row, if only in letter
// case, is not overwritten by a save of the other settings.
TEST_F(EmailSettingsWindow, ASaveOverAnotherDesksChangeIsRefused) {
    setRow({"Harbour View", "desk@example.com", "smtp.example.com", "desk", "secret", "", 0});
    frmEmailSettings& w = open();
    w.cmdEdit->click();
    w.txtEmail[0]->setText("Harbour View Hotel");
    conn().execute("Update Emails Set Password = 'SECRET' Where EmailNo = 1");  // another desk
    prompts.expectMessage(
        "These details were changed at another desk after this window read them, so they have not "
        "been saved.\nPlease close the window and open it again to see the changes.");
    w.cmdSave->click();
    // The other desk's password is kept and the new name is not saved, while Save stays on so the
    // edit is not lost.
    EXPECT_EQ(row(), "Harbour View|desk@example.com|smtp.example.com|desk|SECRET||0");
    EXPECT_TRUE(w.cmdSave->isEnabled());
}

}  // namespace
