// A booking's rooms as the rooms dialog lists them, and the removal of a room as listed,
// without the dialog: another desk's change of the room's guest since the listing keeps
// the room, a guest row removed there already is as good as removed.
#include "domain/bookings/bookingrooms.h"
#include "domain/bookings/bookingrows.h"
#include "bookings_fixture.h"

namespace {

class BookingRooms : public BookingsTest {
protected:
    void SetUp() override {
        BookingsTest::SetUp();
        const qint64 type = addRoomType("Double");
        room = addRoom("101", type);
        second = addRoom("102", type);
        free = addRoom("103", type);
        const qint64 season = addSeason("Winter");
        addRate(type, season, 45.5);
        booking = addBooking(addCustomer("Ann", "Lee"), "2026-12-09", "2026-12-10", 1);
        conn().execute("Update Payments Set PricingRate = ?, Discount = 0 Where BookingNo = ?", {season, booking});
        addGuest(booking, room, 1, 0, "Ann Lee");
        addGuest(booking, second, 1, 0, "Bea Lee");
        // Another booking holds the third room on another night only.
        addGuest(addBooking(addCustomer("Cy", "Roe"), "2026-12-10", "2026-12-11", 1), free);
    }
    qint64 guestRows() { return count("Select Count(*) From Guests Where BookingNo = ?", {booking}); }

    qint64 room = 0, second = 0, free = 0, booking = 0;
};

// The lists: the rooms free for the stay as stored, the booking's own rooms apart from
// them, and their guest rows by room.
TEST_F(BookingRooms, TheListsOfTheStayAsStored) {
    bookings::BookingRooms r = bookings::bookingRooms(conn(), booking);
    ASSERT_TRUE(r.there);
    EXPECT_EQ(r.arrival, d(2026, 12, 9));
    EXPECT_EQ(r.departure, d(2026, 12, 10));
    EXPECT_EQ(r.roomsWanted, 1);
    ASSERT_EQ(r.free.size(), 1);
    EXPECT_EQ(r.free[0], (QStringList{QString::number(free), "103", "Double", ""}));
    ASSERT_EQ(r.assigned.size(), 2);
    EXPECT_EQ(r.guests.keys(), (QList<qint64>{room, second}));
    EXPECT_EQ(r.guests.value(second).value("GuestName").toString(), "Bea Lee");

    // A stay moved at another desk onto the other booking's night: the third room is taken.
    conn().execute("Update Bookings Set BookDate = '2026-12-10', LeaveDate = '2026-12-11' Where BookingNo = ?", {booking});
    r = bookings::bookingRooms(conn(), booking);
    EXPECT_TRUE(r.free.isEmpty());

    conn().execute("Delete From Bookings Where BookingNo = ?", {booking});
    r = bookings::bookingRooms(conn(), booking);
    EXPECT_FALSE(r.there);
    EXPECT_TRUE(r.assigned.isEmpty());
    EXPECT_TRUE(r.guests.isEmpty());
}

TEST_F(BookingRooms, ARoomIsRemovedOnlyAsListed) {
    struct Case {
        const char* what;
        const char* elsewhere;  // what another desk did after the listing
        bool changed;
        qint64 rowsLeft;
        double total;  // the booking's total afterwards; 0: not priced again
    };
    const Case cases[] = {
        {"as listed", "", false, 1, 45.5},
        {"guest renamed", "Update Guests Set GuestName = 'Tom' Where RoomNo = ?", true, 2, 0},
        {"guests counted again", "Update Guests Set AdultCount = 2 Where RoomNo = ?", true, 2, 0},
        {"room removed already", "Delete From Guests Where RoomNo = ?", false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        conn().execute("Delete From Guests Where BookingNo = ?", {booking});
        conn().execute("Update Payments Set Total = Null Where BookingNo = ?", {booking});
        addGuest(booking, room, 1, 0, "Ann Lee");
        addGuest(booking, second, 1, 0, "Bea Lee");
        const QVariantMap listed = bookings::bookingRooms(conn(), booking).guests.value(second);
        if (*c.elsewhere) conn().execute(c.elsewhere, {second});

        const bookings::WriteResult done = bookings::removeListedRoom(conn(), booking, second, listed, settings);
        EXPECT_EQ(done.outcome == bookings::WriteResult::Outcome::Changed, c.changed);
        EXPECT_EQ(guestRows(), c.rowsLeft);
        EXPECT_EQ(count("Select Count(*) From Guests Where RoomNo = ?", {room}), 1) << "the other room stays";
        const QVariant total = conn().scalar("Select Total From Payments Where BookingNo = ?", {booking});
        if (c.total == 0) {
            EXPECT_TRUE(done.money.isEmpty());
            EXPECT_TRUE(total.isNull());
        } else {
            EXPECT_DOUBLE_EQ(done.money.value("Total").toDouble(), c.total);
            EXPECT_DOUBLE_EQ(db::toDouble(total), c.total);
        }
    }

    // A booking cancelled at another desk since: said to be gone, nothing removed.
    const QVariantMap listed = bookings::bookingRooms(conn(), booking).guests.value(room);
    conn().execute("Delete From Bookings Where BookingNo = ?", {booking});
    const bookings::WriteResult gone = bookings::removeListedRoom(conn(), booking, room, listed, settings);
    EXPECT_EQ(gone.outcome, bookings::WriteResult::Outcome::Gone) << "a booking that is gone";
    EXPECT_EQ(gone.message, bookings::goneMessage(booking));
    EXPECT_EQ(guestRows(), 1);
}

}  // namespace
