#include "domain/bookings/availability.h"

#include "platform/database.h"

#include "domain/bookings/occupancy.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace bookings {

namespace {

// The latest arrival of any booking of each of the rooms (qAvailableRooms' LastBooked),
// without reading the rooms' histories.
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
    // The newest guest row of each with an arrival gives one of the room's arrivals (a
    // room without one has none: Null), so its latest lies between that and `since`:
    // the arrivals from `since` down to it hold it (walked below, shared by the rooms).
    // Which is cheaper is the room's choice: its own bookings read whole cost about two
    // pages each (its guest row and its booking, each on a page of its own), the walk
    // about a page for every eleven bookings the hotel has had since (the arrival index
    // and the guests' index), estimated by the bookings numbered after that row's. Its
    // bookings are counted only as far as that choice needs.
    constexpr qint64 WalkedPerOwn = 26;
    const qint64 newestNo = db::toLong(c.scalar(QStringLiteral("SELECT max(BookingNo) FROM Bookings")));
    QList<qint64> booked, floors, whole;
    for (qint64 room : older) {
        const QVariant floor = c.scalar(
            QStringLiteral("SELECT Guests.BookingNo FROM Guests CROSS JOIN Bookings ON Bookings.BookingNo = Guests.BookingNo "
                           "WHERE Guests.RoomNo = ? AND Bookings.BookDate IS NOT NULL ORDER BY Guests.GuestNo DESC LIMIT 1"),
            {room});
        if (floor.isNull()) continue;
        const qint64 enough = (newestNo - db::toLong(floor)) / WalkedPerOwn + 1;
        const qint64 own = db::toLong(c.scalar(
            QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM Guests WHERE RoomNo = ? LIMIT ?)"), {room, enough}));
        if (own < enough) {
            whole << room;
        } else {
            booked << room;
            floors << db::toLong(floor);
        }
    }
    if (!whole.isEmpty())
        for (db::Recordset rs = c.open(QStringLiteral("SELECT Guests.RoomNo, max(Bookings.BookDate) FROM Guests CROSS JOIN Bookings ON "
                                                      "Bookings.BookingNo = Guests.BookingNo WHERE Guests.RoomNo IN (") +
                                       occupancy::joinKeys(whole) + QStringLiteral(") GROUP BY Guests.RoomNo"));
             !rs.eof(); rs.moveNext())
            last.insert(db::toLong(rs.value(0)), rs.value(1));
    if (booked.isEmpty()) return last;
    // Walking the arrivals down from `since` to the earliest of those arrivals, the first
    // booking met of each room is its latest (the one found above comes at the latest);
    // the walk stops once every room has its own. It reads the bookings since the rooms
    // were last booked, never those before.
    const QVariant lowest = c.scalar(QStringLiteral("SELECT min(BookDate) FROM Bookings WHERE BookingNo IN (") +
                                     occupancy::joinKeys(floors) + QStringLiteral(")"));
    int found = 0;
    for (db::Cursor rows = c.cursor(QStringLiteral("SELECT Guests.RoomNo, Bookings.BookDate FROM Bookings CROSS JOIN Guests "
                                                   "ON Guests.BookingNo = Bookings.BookingNo WHERE Bookings.BookDate >= ? "
                                                   "AND Bookings.BookDate < ? AND Guests.RoomNo IN (") +
                                        occupancy::joinKeys(booked) + QStringLiteral(") ORDER BY Bookings.BookDate DESC"),
                                    {lowest, since});
         found < booked.size() && rows.next();) {
        const qint64 room = db::toLong(rows.value(0));
        if (last.contains(room)) continue;
        last.insert(room, rows.value(1));
        ++found;
    }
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
    const db::ReadTogether together(c);  // the free rooms and their arrivals as of one moment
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
