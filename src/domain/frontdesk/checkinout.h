#pragma once
// Checking guests in and out: the guests the front desk lists, what a booking still
// owes, and the writes that mark guests in or out with their rooms' state.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Connection;
}

namespace frontdesk {

// One guest of a booking as the check-in and check-out lists show it: texts, and the
// dates as stored (the window shows them in the system's short form).
struct GuestRow {
    QString bookingNo, roomNo;
    QVariant bookDate, leaveDate;
    QString name, guestName, roomName, checkIn;
};

// The rows of qHotelCheckins the check-in and check-out lists show, read as one moment
// (a guest checked in at another desk meanwhile is in one of them, never in both or
// neither).
struct GuestLists {
    // Guests not checked in of the bookings with a night from a week before today to a
    // week after it, by arrival and room name.
    QList<GuestRow> arrivals;
    // Every guest checked in, whatever the dates, latest departure first, then room name.
    QList<GuestRow> inHouse;
};
GuestLists guestLists(db::Connection& c, const QDate& today);

// The booking's balance as its Payments row holds it; 0 without the row or for Null.
double balanceOwed(const db::Connection& c, qint64 bookingNo);

enum class GuestMove {
    Done,
    NoGuest,      // no guest of the booking in that room (moved at another desk): nothing written
    BookingGone,  // the booking was removed at another desk: nothing written
};

// Marks the guest of the booking's room checked in and the room Occupied, or with
// wholeBooking every guest of the booking and their rooms, in one transaction. The
// previous state is not consulted (the last desk to act wins); nothing is written when
// the booking has no such guest any more.
GuestMove checkIn(db::Connection& c, qint64 bookingNo, qint64 roomNo, bool wholeBooking);
// The same for a check-out: the guests are marked out and their rooms Dirty.
GuestMove checkOut(db::Connection& c, qint64 bookingNo, qint64 roomNo, bool wholeBooking);

}  // namespace frontdesk
