#pragma once
// The rows of one booking: writing the provisional booking, keeping its Bookings row in
// step with the booking window, and the delete cascade that removes a booking with
// everything hanging on it. Each change of several rows is one transaction.
#include "platform/database.h"

#include <QDate>
#include <QString>

namespace bookings {

// The surname of the placeholder customer a provisional booking belongs to.
inline const QString PlaceholderSurname = QStringLiteral("New booking");
// BookingStatus of a booking that is still being entered.
constexpr int ProvisionalStatus = 3;

// The columns of a Bookings row that the booking window keeps in step.
struct BookingFields {
    qint64 customerNo = 0;
    QDate bookDate, leaveDate;
    int status = ProvisionalStatus;
    int rooms = 1, adults = 1, children = 0, cars = 0;
    QString notes;
};

struct NewBooking {
    qint64 customerNo = 0;
    qint64 bookingNo = 0;
};

// Writes a provisional booking: the placeholder customer, the Bookings row (status 3,
// the dates and counts of fields; its customer, status and notes are ignored), a
// Guests row "No Name" for roomNo unless it is 0, and the Payments row holding only
// BookingNo. All or nothing.
NewBooking createProvisionalBooking(db::Connection& c, const BookingFields& fields, qint64 roomNo);

// Writes fields to the booking's Bookings row (BookingDate untouched). A row that is
// gone, or was changed at another desk since it was read, is a db::Error.
void writeBookingRow(db::Connection& c, qint64 bookingNo, const BookingFields& fields);

// Deletes the placeholder customer unless a booking still points at it (the picker
// lists placeholders too, so another booking may have been given it). Returns whether
// it was deleted. Runs inside the caller's transaction, if any.
bool deletePlaceholderCustomer(db::Connection& c, qint64 customerNo);

// Deletes a booking in one transaction: the venue bookings of its guests, its Guests,
// Payments, Extras and Bookings rows, its placeholder customer when
// placeholderCustomerNo is not 0 (see deletePlaceholderCustomer), and its RoomFinancial
// lines. A booking that is already gone deletes nothing and is no error.
void deleteBooking(db::Connection& c, qint64 bookingNo, qint64 placeholderCustomerNo);

}  // namespace bookings
