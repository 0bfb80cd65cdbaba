#include "frontdesk/clsInvoice.h"

#include "core/globals.h"
#include "platform/desktop/prompts.h"

clsInvoice::clsInvoice() = default;
clsInvoice::~clsInvoice() = default;

void clsInvoice::PrepareCustomerInvoice(int LetterID, int Taxable, qint64 BookingNo) {
    const std::optional<invoice::Letter> letter =
        invoice::build(connection_.open(), LetterID, Taxable == 1, BookingNo, app::HotelSettings, app::UserName);
    if (!letter) {
        prompts::inform(
            QStringLiteral("There is no invoice available.\n"
                           "Please make sure that the booking record is as complete as possible."));
        noInvoice_ = true;
        return;
    }
    // A user without a name signs as "General assistant", in this letter and from now on.
    app::UserName = invoice::signature(app::UserName);
    completeText_ = letter->complete;
    reportText_ = letter->report;
    customerEmail_ = letter->customerEmail;
    customerName_ = letter->customerName;
    noInvoice_ = false;
}
