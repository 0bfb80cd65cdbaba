// The rooms' housekeeping state: listed by room name, set outright, and a room removed
// at another desk is said to be gone.
#include "domain/frontdesk/roomstatus.h"
#include "bookings_fixture.h"

namespace {

using RoomStatus = BookingsTest;

TEST_F(RoomStatus, ListedByNameAndSetOutright) {
    const qint64 type = addRoomType("Double");
    const qint64 r2 = addRoom("B2", type, "Dirty");
    addRoom("A1", type, "Occupied");
    addRoom("C3", type);
    const auto listed = [&] {
        QStringList out;
        for (const frontdesk::RoomStatusRow& r : frontdesk::roomStatusList(conn()))
            out << r.roomName + " " + r.roomType + " " + r.state;
        return out;
    };
    EXPECT_EQ(listed(), (QStringList{"A1 Double Occupied", "B2 Double Dirty", "C3 Double Vacant"}));

    // Set whatever state another desk gave it meanwhile: the last desk wins.
    conn().execute("Update Rooms Set State = 'Occupied' Where RoomNo = ?", {r2});
    frontdesk::setRoomState(conn(), r2, "Vacant");
    EXPECT_EQ(db::toText(conn().scalar("Select State From Rooms Where RoomNo = ?", {r2})), "Vacant");

    conn().execute("Delete From Rooms Where RoomNo = ?", {r2});
    EXPECT_EQ(frontdesk::setRoomState(conn(), r2, "Dirty").outcome, bookings::WriteResult::Outcome::Gone);
    EXPECT_EQ(count("Select Count(*) From Rooms Where RoomNo = ?", {r2}), 0) << "nothing written back";
}

}  // namespace
