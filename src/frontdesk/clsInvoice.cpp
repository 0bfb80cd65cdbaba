#include "frontdesk/clsInvoice.h"

#include "core/globals.h"
#include "platform/desktop/prompts.h"

clsInvoice::clsInvoice() = default;
clsInvoice::~clsInvoice() = default;

bool clsInvoice::PrepareCustomerInvoice(int LetterID, int Taxable, qint64 BookingNo) {
    const invoice::Built built =
        invoice::build(connection_.open(), LetterID, Taxable == 1, BookingNo, app::HotelSettings, app::UserName);
    switch (built.outcome) {
    case invoice::Built::Outcome::Made: break;
    case invoice::Built::Outcome::NoData:
        prompts::inform(
            QStringLiteral("There is no invoice available.\n"
                           "Please make sure that the booking record is as complete as possible."));
        noInvoice_ = true;
        return true;
    case invoice::Built::Outcome::Unfinished: prompts::inform(built.message); return false;
    }
    // A user without a name signs as "General assistant", in this letter and from now on.
    app::UserName = invoice::signature(app::UserName);
    const invoice::Letter& letter = built.letter;
    completeText_ = letter.complete;
    reportText_ = letter.report;
    customerEmail_ = letter.customerEmail;
    customerName_ = letter.customerName;
    noInvoice_ = false;
    return true;
}
