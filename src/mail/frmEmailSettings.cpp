#include "mail/frmEmailSettings.h"

#include "core/formparts.h"
#include "core/modCommonFunctions.h"
#include "domain/mail/clsSendMail.h"
#include "platform/dberror.h"
#include "platform/failure.h"
#include "platform/desktop/prompts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------
// Sending with the e-mail settings

namespace emailsending {
namespace {

std::function<void(clsSendMail&)>& hook() {
    static std::function<void(clsSendMail&)> h;
    return h;
}

}  // namespace

void prepare(clsSendMail& mail, const EmailSettings& s, const QString& recipient, const QString& recipientName,
             const QString& subject, const QString& message) {
    // The host is taken as given: checking it here would refuse a server the hotel's
    // own network can reach.
    mail.setSMTPHostValidation(0);
    mail.setEmailAddressValidation(1);
    mail.setDelimiter(QStringLiteral(";"));
    if (s.popAuthentication) {
        mail.setPOP3Host(s.popHost);
        mail.setUsePopAuthentication(true);
    } else {
        mail.setUsePopAuthentication(false);
    }
    mail.setSMTPHost(s.smtpHost);
    mail.setFrom(s.fromAddress);
    mail.setFromDisplayName(s.fromName);
    mail.setRecipient(recipient);
    mail.setRecipientDisplayName(recipientName);
    mail.setSubject(subject);
    mail.setMessage(message);
    mail.setAsHTML(false);
    mail.setContentBase(QString());
    mail.setEncodeType(0);
    mail.setPriority(3);
    mail.setReceipt(false);
    if (s.userName.isEmpty() || s.password.isEmpty()) {
        mail.setUseAuthentication(false);
    } else {
        mail.setUseAuthentication(true);
        mail.setUserName(s.userName);
        mail.setPassword(s.password);
    }
    mail.setPersistentSettings(false);
}

QString failureMessage(const QString& explanation) {
    QString reason = explanation;
    reason.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return QStringLiteral("Your attempt to send mail failed for the following reason. ") + QLatin1Char('\n') + reason;
}

void setBeforeSend(std::function<void(clsSendMail&)> h) { hook() = std::move(h); }

void beforeSend(clsSendMail& mail) {
    if (hook()) hook()(mail);
}

}  // namespace emailsending

// ---------------------------------------------------------------------------
// The settings window

// The boxes txtEmail_0 to txtEmail_5 show the first six e-mail fields in their order,
// the tick the seventh.
static_assert(setup::EmailField::PopHost == 5 && setup::EmailField::PopAuthentication == 6);

namespace {

const char* const kLabels[6] = {"From name:", "From address:", "SMTP host:", "User name:", "Password:", "POP host:"};

}  // namespace

frmEmailSettings::frmEmailSettings()
    : SingleRowEditor(QStringLiteral("Would you like to save the email settings?"), QStringLiteral("emailsettings"),
                      setup::SingleRow::emails()) {
    setObjectName(QStringLiteral("frmEmailSettings"));
    setWindowTitle(QStringLiteral("Email Settings"));

    const formparts::Heading h = formparts::heading(
        this, QStringLiteral("Image1"), QStringLiteral(":/tb_settings.png"), QStringLiteral("Label8"),
        QStringLiteral("Email Settings"), QStringLiteral("Label11"),
        QStringLiteral("Configure the settings to be able to email customer invoices."), QStringLiteral("Line1"));
    Label8 = h.title;
    Label11 = h.line;
    Image1 = h.picture;
    Line1 = h.rule;

    for (int i = 0; i < 6; ++i) {
        txtEmail[i] = new QLineEdit(this);
        txtEmail[i]->setObjectName(QStringLiteral("txtEmail_%1").arg(i));
        txtEmail[i]->setMinimumWidth(formparts::scaled(280));
        Labels[i] = formparts::label(this, QStringLiteral("Label%1").arg(i + 1), QString::fromLatin1(kLabels[i]));
        Labels[i]->setBuddy(txtEmail[i]);
        watch(txtEmail[i]);
    }
    txtEmail[4]->setEchoMode(QLineEdit::Password);
    txtEmail[4]->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    chkPopAuthentication =
        new QCheckBox(QStringLiteral("Tick if your email server needs to logon before sending email."), this);
    chkPopAuthentication->setObjectName(QStringLiteral("chkPopAuthentication"));
    Label7 = formparts::label(this, QStringLiteral("Label7"), QStringLiteral("POP authentication:"));
    Label7->setBuddy(chkPopAuthentication);

    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (int i = 0; i < 5; ++i, ++row) {
        grid->addWidget(Labels[i], row, 0);
        grid->addWidget(txtEmail[i], row, 1);
    }
    grid->addWidget(Label7, row, 0);
    grid->addWidget(chkPopAuthentication, row++, 1);
    grid->addWidget(Labels[5], row, 0);
    grid->addWidget(txtEmail[5], row++, 1);

    cmdTest = formparts::button(this, QStringLiteral("cmdTest"), QStringLiteral("Test"));
    cmdTest->setAccessibleDescription(QStringLiteral("Send a test message to the from address"));
    QBoxLayout* buttons = buttonRow();
    buttons->insertWidget(buttons->indexOf(cmdEdit) + 1, cmdTest);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(h.layout);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QWidget* order[] = {txtEmail[0], txtEmail[1], txtEmail[2], txtEmail[3], txtEmail[4], chkPopAuthentication,
                        txtEmail[5], cmdEdit,     cmdTest,     cmdSave,     cmdHelp,     cmdClose};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    // A tick given with the mouse or the keyboard is a change to save either way: one
    // that left Save disabled would be lost at Close without a question.
    connect(chkPopAuthentication, &QCheckBox::clicked, this, [this] { chkPopAuthentication_Click(); });
    connect(cmdTest, &QPushButton::clicked, this, &frmEmailSettings::cmdTest_Click);

    // Read-only until a supervisor presses Edit.
    SetEditable(false);
}

frmEmailSettings::~frmEmailSettings() = default;

void frmEmailSettings::SetEditable(bool editable) {
    for (int i = 0; i < 5; ++i) txtEmail[i]->setEnabled(editable);
    chkPopAuthentication->setEnabled(editable);
    // The POP host matters only while the POP log-on is ticked.
    txtEmail[5]->setEnabled(editable && chkPopAuthentication->isChecked());
}

void frmEmailSettings::chkPopAuthentication_Click() {
    txtEmail[5]->setEnabled(chkPopAuthentication->isChecked());
    changed();
}

void frmEmailSettings::loadinitialdata() {
    forgetRow();
    try {
        if (const auto row = readRow(openConnection())) {
            for (int i = 0; i < 6; ++i) txtEmail[i]->setText(NullToString(row->at(i)));
            chkPopAuthentication->setChecked(letterdata::isTrue(row->at(setup::EmailField::PopAuthentication)));
        }
    } catch (const db::Error& e) {
        prompts::inform(e.description());
    }
    // The filling is no change of the user's, also when the loading stopped half-way.
    loadingDone();
}

bool frmEmailSettings::saveRow() {
    setup::SingleRow::Values values;
    for (int i = 0; i < 6; ++i) values.append(txtEmail[i]->text().trimmed());
    values.append(chkPopAuthentication->isChecked() ? 1 : 0);
    return writeRow(openConnection(), values);
}

void frmEmailSettings::cmdTest_Click() {
    // The test window of a test that is still ending (closed while its message went
    // out) is still running its modal loop further up: a second modal run of it would
    // do nothing. The click is taken again once that one has ended.
    if (testWindowOpen_) {
        QTimer::singleShot(10, this, &frmEmailSettings::cmdTest_Click);
        return;
    }
    testWindowOpen_ = true;
    frmEmailTest& t = frmEmailTest::instance();
    QPointer<frmEmailTest> alive(&t);
    prompts::showModal(t);
    if (alive) frmEmailTest::unload();
    testWindowOpen_ = false;
}

void frmEmailSettings::testWindowClosing() {
    // Closed by the test itself at its end, or after its failure: nothing to end.
    if (!poSendMail || testFailed_) return;
    testCancelled_ = true;
    poSendMail->Cancel();
}

void frmEmailSettings::TestEmail() {
    // One test at a time: a second Send would release the client still sending.
    if (poSendMail) return;
    EmailSettings s;
    s.fromName = txtEmail[0]->text().trimmed();
    s.fromAddress = txtEmail[1]->text().trimmed();
    s.smtpHost = txtEmail[2]->text().trimmed();
    s.userName = txtEmail[3]->text().trimmed();
    s.password = txtEmail[4]->text().trimmed();
    s.popHost = txtEmail[5]->text().trimmed();
    s.popAuthentication = chkPopAuthentication->isChecked();

    testFailed_ = false;
    testCancelled_ = false;
    poSendMail = std::make_unique<clsSendMail>();
    clsSendMail* mail = poSendMail.get();
    connect(mail, &clsSendMail::Progress, this, &frmEmailSettings::poSendMail_Progress);
    connect(mail, &clsSendMail::SendFailed, this, &frmEmailSettings::poSendMail_SendFailed);
    connect(mail, &clsSendMail::SendSuccesful, this, &frmEmailSettings::poSendMail_SendSuccesful);
    connect(mail, &clsSendMail::Status, this, &frmEmailSettings::poSendMail_Status);
    // Released however the sending ends, also by an exception going to the caller.
    struct Release {
        frmEmailSettings* w;
        ~Release() { w->poSendMail.reset(); }
    } release{this};

    emailsending::prepare(*mail, s, s.fromAddress, s.fromAddress, QStringLiteral("Email Settings Test"),
                          QStringLiteral("This is a test message from the brantmoor.") + QStringLiteral("\r\n") +
                              QStringLiteral("Receiving this email ") +
                              QStringLiteral("confirms that the email settings you have set are correct."));
    emailsending::beforeSend(*mail);
    mail->Send();
    poSendMail.reset();  // ended: closing the test window now cancels nothing
    if (frmEmailTest* t = frmEmailTest::loaded()) t->close();
}

void frmEmailSettings::poSendMail_Progress(int) {}

void frmEmailSettings::poSendMail_SendFailed(const QString& Explanation) {
    // The user who closed the test window has given up on it: no message about it.
    if (testCancelled_) return;
    testFailed_ = true;
    prompts::inform(emailsending::failureMessage(Explanation));
    if (frmEmailTest* t = frmEmailTest::loaded()) t->close();
}

void frmEmailSettings::poSendMail_SendSuccesful() {
    // A sending that has reported a failure is never announced as a success.
    if (testFailed_ || testCancelled_) return;
    prompts::inform(QStringLiteral("Test Email Sent Successfully!"));
}

void frmEmailSettings::poSendMail_Status(const QString& Status) {
    if (frmEmailTest* t = frmEmailTest::loaded()) t->addLine(Status);
}

// ---------------------------------------------------------------------------
// The test window

frmEmailTest::frmEmailTest() {
    setObjectName(QStringLiteral("frmEmailTest"));
    setWindowTitle(QStringLiteral("Email Settings Test"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    lstEmailTest = new QListWidget(this);
    lstEmailTest->setObjectName(QStringLiteral("lstEmailTest"));
    lstEmailTest->setAccessibleName(QStringLiteral("Progress of the test"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lstEmailTest);
    resize(formparts::scaled(420), formparts::scaled(220));

    tmrEmailTest = new QTimer(this);
    tmrEmailTest->setObjectName(QStringLiteral("tmrEmailTest"));
    tmrEmailTest->setInterval(1000);
    connect(tmrEmailTest, &QTimer::timeout, this, &frmEmailTest::tmrEmailTest_Timer);
    tmrEmailTest->start();
}

frmEmailTest::~frmEmailTest() = default;

void frmEmailTest::tmrEmailTest_Timer() {
    tmrEmailTest->stop();  // the test runs once
    frmEmailSettings* settings = frmEmailSettings::loaded();
    if (!settings) {
        close();  // nothing to test
        return;
    }
    try {
        settings->TestEmail();
    } catch (const app::Failure& e) {
        prompts::inform(e.description());
    }
}

void frmEmailTest::closeEvent(QCloseEvent* event) {
    if (frmEmailSettings* settings = frmEmailSettings::loaded()) settings->testWindowClosing();
    QDialog::closeEvent(event);
}

void frmEmailTest::addLine(const QString& text) {
    lstEmailTest->addItem(text);
    // In view, and nothing left marked: the list is a log, not a choice.
    lstEmailTest->scrollToItem(lstEmailTest->item(lstEmailTest->count() - 1));
    lstEmailTest->clearSelection();
}
