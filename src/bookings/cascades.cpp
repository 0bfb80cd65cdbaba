#include "bookings/cascades.h"

#include "bookings/bookingrows.h"
#include "bookings/modRoomFinancial.h"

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

namespace {

QList<qint64> keys(const db::Connection& c, const QString& sql, const db::Params& params) {
    QList<qint64> out;
    for (db::Recordset rs = c.open(sql, params); !rs.eof(); rs.moveNext())
        if (!rs.value(0).isNull()) out << db::toLong(rs.value(0));
    return out;
}

// The guest-row cascade; priceAgain false when the bookings themselves go next.
QMap<qint64, QVariantMap> removeGuests(db::Connection& c, const QString& where, const db::Params& params, bool priceAgain) {
    db::Transaction t(c);
    const QList<qint64> touched =
        priceAgain ? keys(c, QStringLiteral("Select Distinct BookingNo From Guests Where ") + where, params)
                   : QList<qint64>();
    // The venue bookings are found through the guests, so they go first.
    c.execute(QStringLiteral("Delete From VenueBookings Where GuestNo In (Select GuestNo From Guests Where %1)").arg(where),
              params);
    c.execute(QStringLiteral("Delete From Guests Where ") + where, params);
    QMap<qint64, QVariantMap> money;
    for (qint64 b : touched) {
        const QVariantMap m = repriceIfCompleted(c, b);
        if (!m.isEmpty()) money.insert(b, m);
    }
    t.commit();
    return money;
}

QVariantMap removeFromBooking(db::Connection& c, qint64 bookingNo, const QString& where, const db::Params& params) {
    db::Transaction t(c);
    if (!bookingExists(c, bookingNo)) throw db::Conflict(goneMessage(bookingNo), true);
    const QVariantMap money = removeGuests(c, where, params, true).value(bookingNo);
    t.commit();
    return money;
}

}  // namespace

QMap<qint64, QVariantMap> deleteGuests(db::Connection& c, const QString& where, const db::Params& params) {
    return removeGuests(c, where, params, true);
}

QVariantMap removeRoom(db::Connection& c, qint64 bookingNo, qint64 roomNo) {
    return removeFromBooking(c, bookingNo, QStringLiteral("BookingNo = ? And RoomNo = ?"), {bookingNo, roomNo});
}

QVariantMap removeAllRooms(db::Connection& c, qint64 bookingNo) {
    return removeFromBooking(c, bookingNo, QStringLiteral("BookingNo = ?"), {bookingNo});
}

bool deletePlaceholderCustomer(db::Connection& c, qint64 customerNo) {
    return c.execute(QStringLiteral("Delete From Customers Where CustomerNo = ? "
                                    "And Not Exists (Select 1 From Bookings Where Bookings.CustomerNo = ?)"),
                     {customerNo, customerNo}) > 0;
}

void deleteBooking(db::Connection& c, qint64 bookingNo, qint64 placeholderCustomerNo) {
    db::Transaction t(c);
    removeGuests(c, QStringLiteral("BookingNo = ?"), {bookingNo}, false);
    c.execute(QStringLiteral("Delete From Payments Where BookingNo = ?"), {bookingNo});
    c.execute(QStringLiteral("Delete From Extras Where BookingNo = ?"), {bookingNo});
    c.execute(QStringLiteral("Delete From Bookings Where BookingNo = ?"), {bookingNo});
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

void deleteRoom(db::Connection& c, qint64 roomNo) {
    db::Transaction t(c);
    removeGuests(c, QStringLiteral("RoomNo = ?"), {roomNo}, true);
    c.execute(QStringLiteral("Delete From Rooms Where RoomNo = ?"), {roomNo});
    t.commit();
}

void deleteRoomType(db::Connection& c, qint64 roomTypeId) {
    db::Transaction t(c);
    for (qint64 room : keys(c, QStringLiteral("Select RoomNo From Rooms Where RoomTypeID = ?"), {roomTypeId}))
        deleteRoom(c, room);
    c.execute(QStringLiteral("Delete From RoomRates Where RoomTypeID = ?"), {roomTypeId});
    c.execute(QStringLiteral("Delete From RoomTypes Where RoomTypeID = ?"), {roomTypeId});
    t.commit();
}

}  // namespace bookings
