#pragma once
// The rooms of one booking as its rooms dialogs show them: the rooms free for the stay
// beside those assigned to it, one room's guest row, and the removal of a room as the
// dialog listed it. Writing a room's guest row is saveGuest (bookingrows.h).
#include "domain/bookings/writeresult.h"
#include "domain/settings.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace db {
class Connection;
}

namespace bookings {

// A room's Guests row as the room dialog shows it.
struct RoomGuest {
    bool bookingThere = false;  // false: the booking was cancelled at another desk
    QVariantMap asRead;         // every column of the row; empty when the room has none
    // The row's values; nothing for a column that holds nothing (its box stays as it is).
    std::optional<QString> guestName;
    std::optional<qint64> adults, children;
};
// Reads whether the booking is there and its Guests row for roomNo, as one moment.
RoomGuest roomGuest(db::Connection& c, qint64 bookingNo, qint64 roomNo);

// A booking's rooms as the rooms dialog lists them, read as one moment.
struct BookingRooms {
    bool there = false;  // false: the booking is gone, and nothing else was read
    // The stay and the number of rooms wanted, as stored now.
    QDate arrival, departure;
    int roomsWanted = 0;
    // The rooms no booking (this one included) holds on a night of the stay: room number,
    // room name, room type, attribute, as shown.
    QList<QStringList> free;
    // The booking's rooms: room number, room name, guest name, as shown.
    QList<QStringList> assigned;
    // The booking's Guests rows by room, every column: what a removal must still find.
    QMap<qint64, QVariantMap> guests;
};
BookingRooms bookingRooms(db::Connection& c, qint64 bookingNo);

// What the user is told when a room's guest row was changed at another desk since the
// rooms dialog listed it, and so the room was kept.
QString listedRoomChangedMessage();
// Removes a room from a booking (removeRoom) only while its Guests row is exactly as
// listed (the user confirmed the removal of the room as listed); one removed at another
// desk already is as good as removed. Written, with the booking's money columns written
// in the result's money; or, with nothing removed, Changed (listedRoomChangedMessage) for
// a guest row changed since it was listed, Gone (goneMessage) for a booking that is gone,
// or Unpriceable. One transaction that holds the write lock from its start.
WriteResult removeListedRoom(db::Connection& c, qint64 bookingNo, qint64 roomNo, const QVariantMap& listed,
                             const hotel::Settings& settings);

}  // namespace bookings
