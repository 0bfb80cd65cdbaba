#pragma once
// The money lines of a booking: one RoomFinancial row per booked room with that room's
// share of the stay (net after discount, tax rate, tax amount, total), for the room
// financial report. They are derived from the rates each time the booking is saved and
// never edited one by one; the booking's extras and a hand-set total are not in them.
#include "domain/settings.h"

#include <QString>

namespace db {
class Connection;
}

namespace modRoomFinancial {

// One room's line, worked out from its nightly price.
struct Line {
    double subtotal = 0;    // nights x price, less the discount; not rounded
    double tax = 0;         // rate in percent; 0 when tax is off
    double taxContent = 0;  // rounded to two decimals; 0 when tax is off
    double total = 0;       // taxContent + subtotal
};
Line priceLine(double nightlyPrice, int nights, double discountPercent, bool taxable, double taxRate);

// Deletes the booking's lines. Joins the caller's transaction, if any.
void DeleteRoomFinancial(db::Connection& c, qint64 bookingNo);

// Deletes the booking's lines and writes them anew, in room-name order, priced per room
// or per person and taxed as the settings say. All or
// nothing: inside a caller's transaction it becomes part of that transaction.
void BuildRoomFinancial(db::Connection& c, qint64 bookingNo, const hotel::Settings& settings);

// Adds one line.
void AddRoomFinancialLine(db::Connection& c, qint64 bookingNo, const QString& roomName, const QString& roomType,
                          const Line& line);

}  // namespace modRoomFinancial
