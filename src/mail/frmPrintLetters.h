#pragma once
#include "core/forms.h"
#include "core/windowconnection.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class clsSendMail;

// The invoice window: one booking's customer letter (deposit request, booking
// confirmation or final invoice), with or without its tax lines, previewed, printed,
// e-mailed or sent to a word processor.
class frmPrintLetters : public QDialog, public DefaultInstance<frmPrintLetters> {
    Q_OBJECT
public:
    frmPrintLetters();
    ~frmPrintLetters() override;

    // Prepares the window for a booking: the two lists with their first entries
    // selected and the booking number in the caption.
    void loadinitialdata(qint64 bookingNo);

    qint64 bookingNo() const { return bookingNo_; }

    // The letter to a word processor, or by e-mail to the customer.
    void cmdWord_Click();
    void cmdOpenOffice_Click();
    void cmdSendEmail_Click();

    // The mail client's events while the invoice is e-mailed.
    void poSendMail_Progress(int PercentComplete);
    void poSendMail_SendFailed(const QString& Explanation);
    void poSendMail_SendSuccesful();
    void poSendMail_Status(const QString& Status);

    // Writes text as a new text document in a folder of its own under the system's
    // temporary folder: a flat OpenDocument file, one paragraph per line, in 12-point
    // type. Returns its path, or an empty path with the reason in error.
    static QString writeTextDocument(const QString& text, const QString& baseName, QString* error);

    QTabWidget* TabStrip1 = nullptr;
    QGroupBox* fraOptions = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cboInvoiceType = nullptr;
    QLabel* Label6 = nullptr;
    QComboBox* cboTaxContent = nullptr;
    QLabel* Label7 = nullptr;
    QPushButton* cmdPreview = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label23 = nullptr;
    QPushButton* cmdSendEmail = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* cmdWord = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* cmdOpenOffice = nullptr;
    QLabel* Label5 = nullptr;
    QProgressBar* PrintProgressBar = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdHelp = nullptr;

protected:
    // Closing while the invoice goes out stops the sending at once and says what became
    // of it, before the window goes.
    void closeEvent(QCloseEvent* event) override;

private:
    // True (with a beep) while an e-mail is still going out: a second action would
    // release the client in the middle of its sending.
    bool sending();
    // The progress bar from 0 to 100, at 0 and shown.
    void showProgress();

    // Preview: the letter in the invoice layout, shown modally for printing.
    void cmdPreview_Click();
    // Builds the letter of the chosen type and tax choice and keeps its texts; false
    // when there is no invoice or the preparation failed (its description was shown).
    bool prepareInvoice();
    void loadInvoiceLogo(const QString& path);

    qint64 bookingNo_ = 0;

    WindowConnection connection_;
    QString hotelAddress_;  // the address block of the last preview

    // The results of the last preparation of the letter.
    bool noInvoice_ = false;
    QString completeInvoice_;
    QString completeInvoiceReport_;
    QString customerEmail_;
    QString customerName_;

    // The e-mail going out, and what its events need.
    std::unique_ptr<clsSendMail> poSendMail;
    bool sendFailed_ = false;
    bool sendStopped_ = false;  // the user closed the window during the sending
};
