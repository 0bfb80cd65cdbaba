#pragma once
// The one deletion of each kind of row that others hang on: a booking, a customer, the
// Guests rows of booked rooms, a room and a room type. Each removes what hangs on its row
// first (so nothing is left pointing at a row that is gone) and is one transaction, or a
// savepoint of the caller's. A completed booking that loses a room is priced again in the
// same transaction (reprice), so its money never prices a room it no longer holds; one
// that cannot be priced without it (mend 102) refuses the whole deletion, which is then
// rolled back and returned as the outcome (Unpriceable, unpriceableMessage). Every window
// that deletes such rows goes through here.
#include "domain/bookings/writeresult.h"
#include "domain/settings.h"

#include <QMap>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace db {
class Connection;
}

namespace bookings {

// What is said, wherever a user meets a row that another desk has removed.
QString goneMessage(qint64 bookingNo);
QString customerGoneMessage();
QString roomGoneMessage();

// Whether the booking's Bookings row is there.
bool bookingExists(const db::Connection& c, qint64 bookingNo);
// Whether the room's Rooms row is there.
bool roomExists(const db::Connection& c, qint64 roomNo);

// Removes the Guests rows that where (a condition on Guests, with its bound params)
// picks, and the venue bookings of those guests before them; every completed booking
// that lost a row is priced again. Written, with the money columns written by booking in
// *repriced; or Unpriceable, and nothing is removed.
WriteResult deleteGuests(db::Connection& c, const QString& where, const QVariantList& params,
                         const hotel::Settings& settings, QMap<qint64, QVariantMap>* repriced = nullptr);

// Takes one room, or every room, out of a booking (deleteGuests). Written, with the
// booking's money columns written in the result's money (empty when nothing was priced);
// or, with nothing removed, Gone (goneMessage) for a booking that is gone, or Unpriceable.
WriteResult removeRoom(db::Connection& c, qint64 bookingNo, qint64 roomNo, const hotel::Settings& settings);
WriteResult removeAllRooms(db::Connection& c, qint64 bookingNo, const hotel::Settings& settings);

// Deletes the placeholder customer unless a booking still points at it (the picker
// lists placeholders too, so another booking may have been given it). Returns whether
// it was deleted.
bool deletePlaceholderCustomer(db::Connection& c, qint64 customerNo);

// Deletes a booking: the venue bookings of its guests, its Guests, Payments, Extras and
// Bookings rows, its placeholder customer when placeholderCustomerNo is not 0 (see
// deletePlaceholderCustomer), and its RoomFinancial lines. A booking that is already
// gone deletes nothing and is no error.
void deleteBooking(db::Connection& c, qint64 bookingNo, qint64 placeholderCustomerNo);

// Deletes a customer: each of its bookings (deleteBooking), its Actions rows and the
// Customers row.
void deleteCustomer(db::Connection& c, qint64 customerNo);

// Deletes a room: its Guests rows (deleteGuests, so the bookings that held it are priced
// again) and the Rooms row. Written; or Unpriceable when a booking that held it could not
// be priced without it, and nothing is removed.
WriteResult deleteRoom(db::Connection& c, qint64 roomNo, const hotel::Settings& settings);

// Deletes a room type: each of its rooms (deleteRoom), its RoomRates and the RoomTypes
// row. Written; or Unpriceable (one of its rooms refused), and nothing is removed.
WriteResult deleteRoomType(db::Connection& c, qint64 roomTypeId, const hotel::Settings& settings);

}  // namespace bookings
