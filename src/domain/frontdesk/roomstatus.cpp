#include "domain/frontdesk/roomstatus.h"

namespace frontdesk {

db::Recordset roomStatusList(const db::Connection& c) {
    return c.open(QStringLiteral("Select * From qRoomCleaning Order By RoomName"));
}

void setRoomState(db::Connection& c, qint64 roomNo, const QString& state) {
    // Nothing as read to compare: the state is set outright.
    c.updateRow(QStringLiteral("Rooms"), QStringLiteral("RoomNo = ?"), {roomNo}, {{QStringLiteral("State"), state}}, {});
}

}  // namespace frontdesk
