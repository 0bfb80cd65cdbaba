#pragma once
// Which rooms and bookings are busy in a period. Nothing about occupancy is stored: it
// is worked out each time from the bookings' Guests rows and their dates, by this one
// rule, wherever the program needs it (booking window, calendar, available rooms,
// rooms and guests, check-in, reports).
//
// A booking occupies the nights BookDate + i for i = 0 .. (days from BookDate to
// LeaveDate) - 1; the departure day is no night. A period From..To holds a night d when
// From <= d < To. Every booking with a Guests row counts, whatever its status
// (provisional and "Un-Available" bookings block their rooms too).

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace occupancy {

enum class Key { BookingNo, RoomNo };

// True when a stay from bookDate to leaveDate has a night d with from <= d < to.
// A stay whose departure is not after its arrival, or with a missing date, has no night.
bool hasNightIn(const QDate& bookDate, const QDate& leaveDate, const QDate& from, const QDate& to);

// The key (BookingNo or RoomNo) of every Guests row whose booking has a night in
// from..to, one entry per row, in room order (so a key may come more than once).
// leaveOut: a booking to ignore, 0 for none. Throws db::Error.
QList<qint64> busyKeys(db::Connection& c, const QDate& from, const QDate& to, Key key, qint64 leaveOut = 0);

// The same keys joined by "," for "In (...)" / "Not In (...)"; "0" when there is none,
// a key no row has, so the SQL stays valid.
QString busyList(db::Connection& c, const QDate& from, const QDate& to, Key key, qint64 leaveOut = 0);

// A Select of the numbers of the bookings with a night in from..to, each once, for an
// "In (...)" filter: the rule above in SQL on the stored dates, read through one date
// index, so the reports' queries never carry a list of every booking in the period.
// The dates are written into it as ISO literals (they come from QDate, never from
// typed text). Throws db::Error for a period without valid dates.
QString periodBookingsSql(db::Connection& c, const QDate& from, const QDate& to);

// Keys joined by ","; "0" for an empty list.
QString joinKeys(const QList<qint64>& keys);

// True when a room of bookingNo is held by another booking on a night of from..to.
// A booking without rooms has no conflict. A failure is a db::Error, never "no conflict".
bool roomConflicts(db::Connection& c, qint64 bookingNo, const QDate& from, const QDate& to);

}  // namespace occupancy
