#pragma once
#include "core/forms.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;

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

private:
    void notAvailable();

    qint64 bookingNo_ = 0;
};
