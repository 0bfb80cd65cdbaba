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

void setRoomState(db::Connection& c, qint64 roomNo, const QString& state) {
    // Nothing as read to compare: the state is set outright.
    c.updateRow(QStringLiteral("Rooms"), QStringLiteral("RoomNo = ?"), {roomNo}, {{QStringLiteral("State"), state}}, {});
}

}  // namespace frontdesk
