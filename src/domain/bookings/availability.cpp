#include "domain/bookings/availability.h"

#include "platform/database.h"

#include "domain/bookings/occupancy.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace bookings {

namespace {

// The latest arrival of any booking of each of the rooms (qAvailableRooms' LastBooked).
QHash<qint64, QVariant> lastArrivals(const db::Connection& c, const QList<qint64>& rooms, const QDate& today) {
    QHash<qint64, QVariant> last;
    if (rooms.isEmpty()) return last;
    const QString since = db::dateText(today.addDays(-31));
    db::Recordset recent = c.open(
        QStringLiteral("SELECT Guests.RoomNo, max(Bookings.BookDate) AS LastBooked FROM Bookings CROSS JOIN Guests "
                       "ON Guests.BookingNo = Bookings.BookingNo WHERE Bookings.BookDate >= ? GROUP BY Guests.RoomNo"),
        {since});
    for (; !recent.eof(); recent.moveNext()) last.insert(db::toLong(recent.value(0)), recent.value(1));
    QList<qint64> older;
    for (qint64 room : rooms)
        if (!last.contains(room)) older << room;
    if (older.isEmpty()) return last;
    db::Recordset rest =
        c.open(QStringLiteral("SELECT Guests.RoomNo, max(Bookings.BookDate) AS LastBooked FROM Guests CROSS JOIN Bookings "
                              "ON Bookings.BookingNo = Guests.BookingNo WHERE Guests.RoomNo In (") +
               occupancy::joinKeys(older) + QStringLiteral(") GROUP BY Guests.RoomNo"));
    for (; !rest.eof(); rest.moveNext()) last.insert(db::toLong(rest.value(0)), rest.value(1));
    return last;
}

}  // namespace

QList<FreeRoomType> freeRoomTypes(db::Connection& c, const QDate& from, const QDate& to) {
    const QString busy = occupancy::busyList(c, from, to, occupancy::Key::RoomNo);
    db::Recordset rs = c.open(QStringLiteral("Select Count(Rooms.RoomNo) As RoomNoCount, RoomType From RoomTypes "
                                             "INNER JOIN Rooms ON RoomTypes.RoomTypeID = Rooms.RoomTypeID "
                                             "Where (Rooms.RoomNo) Not In (") +
                              busy + QStringLiteral(") Group By RoomType"));
    QList<FreeRoomType> types;
    for (; !rs.eof(); rs.moveNext())
        types << FreeRoomType{db::toLong(rs.value(QStringLiteral("RoomNoCount"))),
                              db::toText(rs.value(QStringLiteral("RoomType")))};
    return types;
}

QList<AvailableRoom> availableRooms(db::Connection& c, const QDate& from, const QDate& to, const QDate& today) {
    const QList<qint64> busy = occupancy::busyKeys(c, from, to, occupancy::Key::RoomNo);
    // A room held by several bookings comes once per booking; once is enough for Not In.
    QList<qint64> taken(QSet<qint64>(busy.cbegin(), busy.cend()).values());
    std::sort(taken.begin(), taken.end());
    // The free rooms (the view's LastBooked, which reads the whole history, comes from
    // lastArrivals instead).
    db::Recordset rs =
        c.open(QStringLiteral("SELECT RoomNo, RoomName, RoomType, Attribute From qAvailableRooms Where RoomNo Not In (") +
               occupancy::joinKeys(taken) + QStringLiteral(")"));
    QList<AvailableRoom> rooms;
    rooms.reserve(rs.recordCount());
    QList<qint64> free;
    free.reserve(rs.recordCount());
    for (; !rs.eof(); rs.moveNext()) {
        AvailableRoom r;
        r.roomNo = db::toLong(rs.value(QStringLiteral("RoomNo")));
        r.roomName = db::toText(rs.value(QStringLiteral("RoomName")));
        r.roomType = db::toText(rs.value(QStringLiteral("RoomType")));
        r.attribute = db::toText(rs.value(QStringLiteral("Attribute")));
        free << r.roomNo;
        rooms << r;
    }
    const QHash<qint64, QVariant> last = lastArrivals(c, free, today);
    for (AvailableRoom& r : rooms) r.lastBooked = last.value(r.roomNo);
    return rooms;
}

}  // namespace bookings
