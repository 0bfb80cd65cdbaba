#pragma once
// The invoice builder of the windows: the plain text of one booking's customer letter
// (a deposit request, a booking confirmation or a final invoice), built by the domain
// (domain/frontdesk/invoice.h) with the settings the program started with, signed by the
// user logged in.
//
// Use one object per letter: PrepareCustomerInvoice once, then ReturnNoInvoice, and the
// texts only when that is false.
#include "core/windowconnection.h"
#include "domain/frontdesk/invoice.h"

#include <QString>

#include <memory>

class clsInvoice {
public:
    // Letter types (the LetterType code set).
    enum {
        RequestDeposit = invoice::RequestDeposit,
        BookingConfirmation = invoice::BookingConfirmation,
        FinalInvoice = invoice::FinalInvoice
    };

    clsInvoice();
    ~clsInvoice();
    clsInvoice(const clsInvoice&) = delete;
    clsInvoice& operator=(const clsInvoice&) = delete;

    // Builds every text of letter LetterID for booking BookingNo; Taxable 1 adds the
    // sub-total and tax lines (when the booking carries a tax rate), any other value
    // leaves them out. A booking without invoice data (no customer or payment row)
    // shows "There is no invoice available." and marks the result as no invoice.
    // Signs with app::UserName, which becomes "General assistant" when empty.
    // False, after saying so, for a booking whose payment was never completed (no
    // pricing season yet); throws db::Error for database failures. The results keep
    // their previous values then.
    bool PrepareCustomerInvoice(int LetterID, int Taxable, qint64 BookingNo);

    bool ReturnNoInvoice() const { return noInvoice_; }
    // The hotel's address block followed by the letter (word processors, e-mail body).
    QString ReturnCompleteInvoice() const { return completeText_; }
    // The letter without the hotel's address block (the invoice layout's text).
    QString ReturnCompleteInvoiceReport() const { return reportText_; }
    QString ReturnInvoiceCustomerEmail() const { return customerEmail_; }
    // Firstname, a blank and Surname (no title).
    QString ReturnInvoiceCustomerName() const { return customerName_; }

    // The name of a PayMethod code: 0 "Cash" ... 8 "Visa", any other value "Cash".
    static QString payMethodName(qint64 code) { return invoice::payMethodName(code); }

private:
    WindowConnection connection_;

    bool noInvoice_ = false;
    QString completeText_;
    QString reportText_;
    QString customerEmail_;
    QString customerName_;
};
