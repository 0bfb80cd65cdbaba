/*
 * Deletes rows that others hang on, always removing the rows that point at a row before the row
 * itself, each call inside a db::Transaction that becomes a savepoint under a caller's.
 * removeGuests does the core work. It collects the touched bookings, deletes their venue bookings
 * and Guests rows, then prices each touched booking again, rolling everything back on the first
 * refusal. removeFromBooking, deleteRoom and deleteRoomType build on it and pass a refusal up
 * unchanged, so their own transaction also ends uncommitted. deleteBooking and deleteCustomer pass
 * no settings, so no refusal can reach them.
 */
#include "domain/bookings/cascades.h"

#include "platform/database.h"

#include "domain/bookings/bookingrows.h"
#include "domain/bookings/modRoomFinancial.h"

namespace bookings {

QString goneMessage(qint64 bookingNo) {
    return QStringLiteral("Booking No: %1 no longer exists; it may have been cancelled at another desk.").arg(bookingNo);
}

QString customerGoneMessage() {
    return QStringLiteral("The chosen customer no longer exists; it may have been deleted at another desk.");
}

QString roomGoneMessage() {
    return QStringLiteral("The chosen room no longer exists; it may have been removed at another desk.");
}

bool bookingExists(const db::Connection& c, qint64 bookingNo) {
    return db::toLong(c.scalar(QStringLiteral("Select Count(*) From Bookings Where BookingNo = ?"), {bookingNo})) > 0;
}

bool roomExists(const db::Connection& c, qint64 roomNo) {
    return db::toLong(c.scalar(QStringLiteral("Select Count(*) From Rooms Where RoomNo = ?"), {roomNo})) > 0;
}

namespace {

// Reads the first column of every row into a list before the caller changes anything, skipping
// Nulls. Callers then loop over a fixed set of keys rather than a live recordset.
QList<qint64> keys(const db::Connection& c, const QString& sql, const db::Params& params) {
    QList<qint64> out;
    for (db::Recordset rs = c.open(sql, params); !rs.eof(); rs.moveNext())
        if (!rs.value(0).isNull()) out << db::toLong(rs.value(0));
    return out;
}

// The guest-row cascade; settings null when the bookings themselves go next (nothing is
// priced again, so nothing refuses it). Returning before the commit removes nothing.
WriteResult removeGuests(db::Connection& c, const QString& where, const db::Params& params,
                         const hotel::Settings* settings, QMap<qint64, QVariantMap>* repriced) {
    db::Transaction t(c);
    // Read before the deletes, because once the Guests rows are gone their bookings can no longer
    // be found. With settings null this list stays empty, so *settings is never dereferenced
    // below.
    const QList<qint64> touched =
        settings ? keys(c, QStringLiteral("Select Distinct BookingNo From Guests Where ") + where, params)
                 : QList<qint64>();
    // The venue bookings are found through the guests, so they go first.
    c.execute(QStringLiteral("Delete From VenueBookings Where GuestNo In (Select GuestNo From Guests Where %1)").arg(where),
              params);
    // The same where and params serve both statements, and each statement binds them on its own.
    c.execute(QStringLiteral("Delete From Guests Where ") + where, params);
    QMap<qint64, QVariantMap> money;
    for (qint64 b : touched) {
        const WriteResult priced = reprice(c, b, *settings);
        // A refusal returns before the commit, so the deletes above and any pricing already done
        // are rolled back.
        if (!priced.written()) return priced;
        if (!priced.money.isEmpty()) money.insert(b, priced.money);
    }
    t.commit();
    // *repriced is written only after the commit, so a refused call leaves the caller's map as it
    // was.
    if (repriced) *repriced = money;
    return {};
}

WriteResult removeFromBooking(db::Connection& c, qint64 bookingNo, const QString& where, const db::Params& params,
                              const hotel::Settings& settings) {
    db::Transaction t(c);
    // Checked inside the transaction, so the check and the deletion see the same rows.
    if (!bookingExists(c, bookingNo)) return {WriteResult::Outcome::Gone, goneMessage(bookingNo)};
    QMap<qint64, QVariantMap> repriced;
    WriteResult removed = removeGuests(c, where, params, &settings, &repriced);
    if (!removed.written()) return removed;
    t.commit();
    // QMap::value gives an empty map when this booking was not priced again.
    removed.money = repriced.value(bookingNo);
    return removed;
}

}  // namespace

WriteResult deleteGuests(db::Connection& c, const QString& where, const db::Params& params,
                         const hotel::Settings& settings, QMap<qint64, QVariantMap>* repriced) {
    // Always passes settings, so every touched booking is priced again.
    return removeGuests(c, where, params, &settings, repriced);
}

WriteResult removeRoom(db::Connection& c, qint64 bookingNo, qint64 roomNo, const hotel::Settings& settings) {
    return removeFromBooking(c, bookingNo, QStringLiteral("BookingNo = ? And RoomNo = ?"), {bookingNo, roomNo}, settings);
}

WriteResult removeAllRooms(db::Connection& c, qint64 bookingNo, const hotel::Settings& settings) {
    return removeFromBooking(c, bookingNo, QStringLiteral("BookingNo = ?"), {bookingNo}, settings);
}

bool deletePlaceholderCustomer(db::Connection& c, qint64 customerNo) {
    // customerNo is bound twice: once for the row and once for the Not Exists check, which runs in
    // the same statement as the delete.
    return c.execute(QStringLiteral("Delete From Customers Where CustomerNo = ? "
                                    "And Not Exists (Select 1 From Bookings Where Bookings.CustomerNo = ?)"),
                     {customerNo, customerNo}) > 0;
}

void deleteBooking(db::Connection& c, qint64 bookingNo, qint64 placeholderCustomerNo) {
    db::Transaction t(c);
    // Nothing is priced again, so nothing refuses it.
    removeGuests(c, QStringLiteral("BookingNo = ?"), {bookingNo}, nullptr, nullptr);
    c.execute(QStringLiteral("Delete From Payments Where BookingNo = ?"), {bookingNo});
    c.execute(QStringLiteral("Delete From Extras Where BookingNo = ?"), {bookingNo});
    c.execute(QStringLiteral("Delete From Bookings Where BookingNo = ?"), {bookingNo});
    // This must run after the Bookings row is gone; otherwise the Not Exists check would find this
    // very booking and keep the customer.
    if (placeholderCustomerNo != 0) deletePlaceholderCustomer(c, placeholderCustomerNo);
    modRoomFinancial::DeleteRoomFinancial(c, bookingNo);
    t.commit();
}

void deleteCustomer(db::Connection& c, qint64 customerNo) {
    db::Transaction t(c);
    for (qint64 b : keys(c, QStringLiteral("Select BookingNo From Bookings Where CustomerNo = ?"), {customerNo}))
        deleteBooking(c, b, 0);
    c.execute(QStringLiteral("Delete From Actions Where CustomerNo = ?"), {customerNo});
    c.execute(QStringLiteral("Delete From Customers Where CustomerNo = ?"), {customerNo});
    t.commit();
}

WriteResult deleteRoom(db::Connection& c, qint64 roomNo, const hotel::Settings& settings) {
    db::Transaction t(c);
    // No map is passed, so the money written by pricing again is not handed back to the caller.
    const WriteResult guests = removeGuests(c, QStringLiteral("RoomNo = ?"), {roomNo}, &settings, nullptr);
    if (!guests.written()) return guests;
    c.execute(QStringLiteral("Delete From Rooms Where RoomNo = ?"), {roomNo});
    t.commit();
    return {};
}

WriteResult deleteRoomType(db::Connection& c, qint64 roomTypeId, const hotel::Settings& settings) {
    db::Transaction t(c);
    for (qint64 room : keys(c, QStringLiteral("Select RoomNo From Rooms Where RoomTypeID = ?"), {roomTypeId})) {
        // One room refused is the whole type refused: nothing of it is removed.
        const WriteResult removed = deleteRoom(c, room, settings);
        if (!removed.written()) return removed;
    }
    // The rates and the type row go only after every room of the type is removed.
    c.execute(QStringLiteral("Delete From RoomRates Where RoomTypeID = ?"), {roomTypeId});
    c.execute(QStringLiteral("Delete From RoomTypes Where RoomTypeID = ?"), {roomTypeId});
    t.commit();
    return {};
}

}  // namespace bookings
