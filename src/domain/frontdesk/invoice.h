#pragma once
// The text of one booking's customer letter (a deposit request, a booking confirmation
// or a final invoice). It computes no money: every amount comes as stored; it only
// selects, formats and lays out. Lines end in CR LF, labels and amounts are separated
// by TABs.
#include "domain/settings.h"

#include <QString>

#include <optional>

namespace db {
class Connection;
}

namespace invoice {

// Letter types (the LetterType code set).
enum LetterType { RequestDeposit = 1, BookingConfirmation = 2, FinalInvoice = 3 };

struct Letter {
    QString complete;       // the hotel's address block followed by the letter (word processors, e-mail body)
    QString report;         // the letter without the hotel's address block (the invoice layout's text)
    QString customerEmail;  // the customer's e-mail address
    QString customerName;   // Firstname, a blank and Surname (no title)
};

// The letter of type letterType for booking bookingNo. taxLines adds the sub-total and
// tax lines when the booking carries a tax rate. Room rates are per person or per room
// and amounts carry the currency symbol as settings say; the letter is signed by
// userName, "General assistant" when it is empty. A db::Error only for a failure of the
// database.
struct Built {
    enum class Outcome {
        Made,
        NoData,      // the booking has no invoice data (no customer or payment row)
        Unfinished,  // its payment was never completed (no pricing season yet): message
    };
    Outcome outcome = Outcome::NoData;
    QString message;  // for Unfinished: what the user is told
    Letter letter;    // for Made
};
Built build(const db::Connection& c, int letterType, bool taxLines, qint64 bookingNo, const hotel::Settings& settings,
            const QString& userName);

// Who signs a letter when the user has no name.
QString signature(const QString& userName);

// The name of a PayMethod code: 0 "Cash" ... 8 "Visa", any other value "Cash".
QString payMethodName(qint64 code);

// What the invoice and the letters print at their head from the hotel's row (Hotels,
// HotelNo 1).
struct Letterhead {
    // Name, first address line, town, county and postcode on a line each, the second
    // address line, telephone, e-mail and website only when given, then three empty
    // lines (CR LF); a Null counts as empty.
    QString address;
    QString logo;  // the logo file's path as stored
};
// The hotel's letterhead; empty when there is no row. Throws db::Error.
Letterhead letterhead(const db::Connection& c);

}  // namespace invoice
