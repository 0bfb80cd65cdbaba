/*
 * Reads the front desk's guest lists and a booking's balance, and marks guests in or out.
 * guestLists asks occupancy::busyList for the bookings with a night in the fortnight around today
 * and filters qHotelCheckins by them. guestRows turns each record into a GuestRow of texts.
 * checkIn and checkOut share one helper that updates Guests and Rooms in a transaction, committing
 * only when a guest row changed.
 */
#include "domain/frontdesk/checkinout.h"

#include "platform/database.h"

#include "domain/bookings/cascades.h"
#include "domain/bookings/occupancy.h"
#include "domain/values.h"

namespace frontdesk {
namespace {

QList<GuestRow> guestRows(db::Recordset rs) {
    QList<GuestRow> rows;
    for (; !rs.eof(); rs.moveNext())
        rows.append({NullToString(rs.value(QStringLiteral("BookingNo"))), NullToString(rs.value(QStringLiteral("RoomNo"))),
                     rs.value(QStringLiteral("BookDate")), rs.value(QStringLiteral("LeaveDate")),
                     NullToString(rs.value(QStringLiteral("Name"))), NullToString(rs.value(QStringLiteral("GuestName"))),
                     NullToString(rs.value(QStringLiteral("RoomName"))), NullToString(rs.value(QStringLiteral("CheckIn")))});
    return rows;
}

}  // namespace

GuestLists guestLists(db::Connection& c, const QDate& today) {
    // Held across both queries so that the two lists read one state of the file.
    const db::ReadTogether together(c);
    // The period is today-7 to today+7 with the end excluded, so nights today-7 through today+6
    // count. A repeated number is harmless inside In (...), and "0" keeps the SQL valid when
    // nothing is busy.
    const QString busy = occupancy::busyList(c, today.addDays(-7), today.addDays(7), occupancy::Key::BookingNo);
    GuestLists lists;
    // The busy list holds integer keys only.
    lists.arrivals = guestRows(c.open(QStringLiteral("Select * From qHotelCheckins Where BookingNo In (") + busy +
                                      QStringLiteral(") And CheckIn = 'No' Order By BookDate, RoomName")));
    lists.inHouse = guestRows(
        c.open(QStringLiteral("Select * From qHotelCheckins Where CheckIn = 'Yes' Order By LeaveDate Desc, RoomName")));
    return lists;
}

double balanceOwed(const db::Connection& c, qint64 bookingNo) {
    const db::Recordset rs = c.open(QStringLiteral("Select Balance From Payments Where BookingNo = ?"), {bookingNo});
    // Without a Payments row the balance is 0.
    return rs.eof() ? 0.0 : db::toDouble(rs.value(QStringLiteral("Balance")));
}

namespace {

// Sets the guests' CheckIn and their rooms' State: for the whole booking, or for the
// booking's guest in one room.
GuestMove move(db::Connection& c, qint64 bookingNo, qint64 roomNo, bool wholeBooking, const char* checkIn, const char* state) {
    // Only the fixed texts passed by checkIn and checkOut are spliced in; the numbers go as
    // parameters.
    const QString guests =
        QStringLiteral("Update Guests Set CheckIn = '%1' Where BookingNo = ?").arg(QLatin1String(checkIn));
    const QString rooms = QStringLiteral("Update Rooms Set State = '%1' Where RoomNo").arg(QLatin1String(state));
    db::Transaction t(c);
    int changed = 0;
    if (wholeBooking) {
        changed = c.execute(guests, {bookingNo});
        // Every room holding a guest of the booking gets the state, read from Guests in the same
        // transaction.
        c.execute(rooms + QStringLiteral(" In (Select RoomNo From Guests Where BookingNo = ?)"), {bookingNo});
    } else {
        changed = c.execute(guests + QStringLiteral(" And RoomNo = ?"), {bookingNo, roomNo});
        c.execute(rooms + QStringLiteral(" = ?"), {roomNo});
    }
    // No guest of the booking left to mark: no room changes either.
    if (changed > 0) {
        t.commit();
        return GuestMove::Done;
    }
    // Nothing changed: a booking that still exists has no such guest; otherwise it was removed.
    return bookings::bookingExists(c, bookingNo) ? GuestMove::NoGuest : GuestMove::BookingGone;
}

}  // namespace

GuestMove checkIn(db::Connection& c, qint64 bookingNo, qint64 roomNo, bool wholeBooking) {
    return move(c, bookingNo, roomNo, wholeBooking, "Yes", "Occupied");
}

GuestMove checkOut(db::Connection& c, qint64 bookingNo, qint64 roomNo, bool wholeBooking) {
    return move(c, bookingNo, roomNo, wholeBooking, "No", "Dirty");
}

}  // namespace frontdesk
