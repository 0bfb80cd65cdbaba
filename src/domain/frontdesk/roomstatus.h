#pragma once
// The rooms' housekeeping state (Vacant, Occupied, Dirty) as the room status window
// shows and sets it.
#include "domain/bookings/writeresult.h"

#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace frontdesk {

// One room as the room status window lists it, each value as its text.
struct RoomStatusRow {
    QString roomNo, roomName, roomType, attribute, state;
};

// Every room with its name, type, attribute and state (qRoomCleaning), by room name.
QList<RoomStatusRow> roomStatusList(const db::Connection& c);

// Sets the room's state code. The state it had is not the user's to keep: the last desk
// to act wins. Written; or Gone for a room removed at another desk, and nothing is
// written.
bookings::WriteResult setRoomState(db::Connection& c, qint64 roomNo, const QString& state);

}  // namespace frontdesk
