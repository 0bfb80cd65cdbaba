#pragma once
#include "core/forms.h"
#include "core/singleroweditor.h"
#include "domain/mail/letterdata.h"

#include <QDialog>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;
class clsSendMail;

namespace emailsending {

// Sets up a mail client for one sending, always the same properties in the same order.
// The log-on to the SMTP server is used only when both user name and password are
// given, the POP3 log-on only when asked for; nothing goes to the settings store.
void prepare(clsSendMail& mail, const EmailSettings& s, const QString& recipient, const QString& recipientName,
             const QString& subject, const QString& message);

// The failure message with the mail client's explanation (which never shows the
// password: the client masks it).
QString failureMessage(const QString& explanation);

// Runs just before each Send with the client as set up; tests point it at their own
// servers here. Empty by default.
void setBeforeSend(std::function<void(clsSendMail&)> hook);
void beforeSend(clsSendMail& mail);

}  // namespace emailsending

// "Email Settings": the sender, the SMTP server and its log-on, and the optional POP3
// log-on used to e-mail invoices (the one Emails row), with a test message to the
// sender's own address.
class frmEmailSettings : public SingleRowEditor, public DefaultInstance<frmEmailSettings> {
    Q_OBJECT
public:
    frmEmailSettings();
    ~frmEmailSettings() override;

    // Loads the Emails row, read-only.
    void loadinitialdata();
    // Sends the test message with what the boxes hold now (the test window's timer calls
    // it), and closes the test window when the sending has ended. Closing the test
    // window meanwhile ends the test.
    void TestEmail();
    void cmdTest_Click();

    // The test window is closing: a test still running is stopped at once, and quietly
    // (its user gave up on it): nothing of it is told, then or later.
    void testWindowClosing();

    // The mail client's events during a test.
    void poSendMail_Progress(int PercentComplete);
    void poSendMail_SendFailed(const QString& Explanation);
    void poSendMail_SendSuccesful();
    void poSendMail_Status(const QString& Status);

    QLabel* Label8 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Image1 = nullptr;
    QFrame* Line1 = nullptr;
    // txtEmail_i has the objectName "txtEmail_i"; its label is Labels[i] (Label1 to Label6).
    std::array<QLineEdit*, 6> txtEmail{};
    std::array<QLabel*, 6> Labels{};
    QLabel* Label7 = nullptr;
    QCheckBox* chkPopAuthentication = nullptr;
    QPushButton* cmdTest = nullptr;

protected:
    void SetEditable(bool editable) override;
    bool saveRow() override;

private:
    // The box was ticked or cleared by the user.
    void chkPopAuthentication_Click();

    std::unique_ptr<clsSendMail> poSendMail;
    bool testFailed_ = false;      // a failure was raised during the current test
    bool testCancelled_ = false;   // the user closed the test window during the test
    bool testWindowOpen_ = false;  // cmdTest_Click has the test window open
};

// "Email Settings Test": lists the mail client's steps while the test message goes out.
// Shown modally by the settings window's Test; its one-shot timer starts the test a
// second after the window has loaded.
class frmEmailTest : public QDialog, public DefaultInstance<frmEmailTest> {
    Q_OBJECT
public:
    frmEmailTest();
    ~frmEmailTest() override;

    void tmrEmailTest_Timer();
    // The status line at the end of the list, scrolled into view.
    void addLine(const QString& text);

    QListWidget* lstEmailTest = nullptr;
    QTimer* tmrEmailTest = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
};
