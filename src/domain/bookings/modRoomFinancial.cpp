/*
 * Prices one line per booked room and rewrites a booking's RoomFinancial rows. BuildRoomFinancial
 * deletes the old lines and reads each room's price, nights, discount and tax rate from
 * qRoomFinancial. It turns each room into a Line with priceLine and inserts it with
 * AddRoomFinancialLine, all inside one transaction.
 */
#include "domain/bookings/modRoomFinancial.h"

#include "platform/database.h"

#include "domain/bookings/bookingrows.h"
#include "domain/values.h"
#include "platform/money.h"

namespace modRoomFinancial {

Line priceLine(double nightlyPrice, int nights, double discountPercent, bool taxable, double taxRate) {
    // The steps in this order and in double precision; only the tax amount is rounded.
    Line l;
    // Example with 3 nights at 80, 10% discount and 20% tax: sub = 240, then 240 - 24 = 216,
    // taxContent = 43.2, total = 259.2.
    double sub = double(nights) * nightlyPrice;
    sub = sub - (sub / 100) * discountPercent;
    l.subtotal = sub;
    if (taxable) {
        l.tax = taxRate;
        l.taxContent = money::round2((sub / 100) * taxRate);
        l.total = l.taxContent + sub;
    } else {
        // Untaxed lines keep tax and taxContent at 0.
        l.total = sub;
    }
    return l;
}

void DeleteRoomFinancial(db::Connection& c, qint64 bookingNo) {
    c.execute(QStringLiteral("Delete From RoomFinancial Where BookingNo = ?"), {bookingNo});
}

void AddRoomFinancialLine(db::Connection& c, qint64 bookingNo, const QString& roomName, const QString& roomType,
                          const Line& line) {
    c.insert(QStringLiteral("RoomFinancial"),
             {QStringLiteral("BookingNo"), QStringLiteral("RoomName"), QStringLiteral("RoomType"),
              QStringLiteral("Subtotal"), QStringLiteral("Tax"), QStringLiteral("TaxContent"), QStringLiteral("Total")},
             {bookingNo, roomName, roomType, line.subtotal, line.tax, line.taxContent, line.total});
}

void BuildRoomFinancial(db::Connection& c, qint64 bookingNo, const hotel::Settings& settings) {
    // The delete and the rewrite share one transaction, so a failure leaves the old lines in
    // place.
    db::Transaction t(c);
    DeleteRoomFinancial(c, bookingNo);
    db::Recordset rs =
        c.open(QStringLiteral("Select RoomName, RoomType, PerPersonSubTotal, PerRoomSubTotal, Days, Tax, "
                              "Discount From qRoomFinancial Where BookingNo = ? Order By BookingNo, RoomName"),
               {bookingNo});
    // Rooms taken out of use earn nothing (mend 103): their lines are 0.
    const bool noCharge = db::toLong(c.scalar(QStringLiteral("Select Status From Bookings Where BookingNo = ?"),
                                              {bookingNo})) == bookings::UnavailableStatus;
    // Any other roomCalculation value prices per room.
    const bool perPerson = settings.roomCalculation == 1;
    const bool taxable = settings.taxable;
    for (; !rs.eof(); rs.moveNext()) {
        const double price =
            db::toDouble(rs.value(perPerson ? QStringLiteral("PerPersonSubTotal") : QStringLiteral("PerRoomSubTotal")));
        // A booking with the unavailable status still gets one line per room, with every amount 0.
        const Line line = noCharge ? Line{}
                                   : priceLine(price, int(db::toLong(rs.value(QStringLiteral("Days")))),
                                               db::toDouble(rs.value(QStringLiteral("Discount"))), taxable,
                                               db::toDouble(rs.value(QStringLiteral("Tax"))));
        AddRoomFinancialLine(c, bookingNo, NullToString(rs.value(QStringLiteral("RoomName"))),
                             NullToString(rs.value(QStringLiteral("RoomType"))), line);
    }
    t.commit();
}

}  // namespace modRoomFinancial
