#pragma once
// Which rooms are free for a period, by the one night rule (occupancy.h): as the booking
// window's Search counts them by room type, and as the available-rooms window lists them.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Connection;
}

namespace bookings {

// The rooms of one room type that no booking holds on a night of the period.
struct FreeRoomType {
    qint64 rooms = 0;
    QString roomType;
};
// One line per room type with a free room (none when every room is taken). Throws db::Error.
QList<FreeRoomType> freeRoomTypes(db::Connection& c, const QDate& from, const QDate& to);

// A room no booking holds on a night of the period, with its latest arrival.
struct AvailableRoom {
    qint64 roomNo = 0;
    QString roomName, roomType, attribute;
    QVariant lastBooked;  // the latest arrival of any booking of the room, as stored; Null when never booked
};
// Every such room, in the file's order. The latest arrivals are found without reading
// every booking of the hotel's history: the bookings from a month before today (and
// those ahead) give them for every room booked since; for the others the arrivals are
// walked down from there to the room's newest booking, so a room idle for a long time
// costs the hotel's bookings of that time (one never booked, a look-up), never those
// before. Throws db::Error.
QList<AvailableRoom> availableRooms(db::Connection& c, const QDate& from, const QDate& to, const QDate& today);

}  // namespace bookings
