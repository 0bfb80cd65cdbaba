#include "domain/frontdesk/roomstatus.h"

#include "platform/database.h"

#include "domain/values.h"

namespace frontdesk {

QList<RoomStatusRow> roomStatusList(const db::Connection& c) {
    QList<RoomStatusRow> rows;
    for (db::Recordset rs = c.open(QStringLiteral("Select * From qRoomCleaning Order By RoomName")); !rs.eof(); rs.moveNext())
        rows.append({NullToString(rs.value(QStringLiteral("RoomNo"))), NullToString(rs.value(QStringLiteral("RoomName"))),
                     NullToString(rs.value(QStringLiteral("RoomType"))),
                     NullToString(rs.value(QStringLiteral("Attribute"))), NullToString(rs.value(QStringLiteral("State")))});
    return rows;
}

bookings::WriteResult setRoomState(db::Connection& c, qint64 roomNo, const QString& state) {
    // Nothing as read to compare: the state is set outright, and only a room that is gone
    // refuses it (in the words the rule gives for a record that is not there).
    try {
        c.updateRow(QStringLiteral("Rooms"), QStringLiteral("RoomNo = ?"), {roomNo}, {{QStringLiteral("State"), state}}, {});
    } catch (const db::Conflict& e) {
        return {e.gone() ? bookings::WriteResult::Outcome::Gone : bookings::WriteResult::Outcome::Changed, e.description()};
    }
    return {};
}

}  // namespace frontdesk
