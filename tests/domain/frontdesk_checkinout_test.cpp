// Checking guests in and out without the window: which rows each move writes, and what
// it says when the guest or the booking went at another desk.
#include "domain/frontdesk/checkinout.h"
#include "support/dbfixture.h"
#include "support/hotelrows.h"

namespace {

using frontdesk::GuestMove;

class GuestMoves : public HotelRows<DatabaseTest> {
protected:
    void SetUp() override {
        HotelRows<DatabaseTest>::SetUp();
        const qint64 type = addRoomType("Double");
        r1 = addRoom("101", type);
        r2 = addRoom("102", type);
        r3 = addRoom("103", type);
        booking = addBooking(addCustomer("Ann", "Lee"), "2026-12-09", "2026-12-12");
        g1 = addGuest(booking, r1);
        g2 = addGuest(booking, r2);
        other = addGuest(addBooking(addCustomer("Bob", "Ray"), "2026-12-09", "2026-12-10"), r3);
    }
    QString checkIn(qint64 guest) {
        return db::toText(conn().scalar("Select CheckIn From Guests Where GuestNo = ?", {guest}));
    }
    QString state(qint64 room) { return db::toText(conn().scalar("Select State From Rooms Where RoomNo = ?", {room})); }
    // The guests' CheckIn and the rooms' State, in the order g1, g2, other, r1, r2, r3.
    QStringList snapshot() { return {checkIn(g1), checkIn(g2), checkIn(other), state(r1), state(r2), state(r3)}; }

    qint64 r1 = 0, r2 = 0, r3 = 0, booking = 0, g1 = 0, g2 = 0, other = 0;
};

TEST_F(GuestMoves, EachMoveWritesItsGuestsAndRoomsOnly) {
    struct Case {
        const char* what;
        bool in;
        bool wholeBooking;
        QStringList after;
    };
    const Case cases[] = {
        {"one room in", true, false, {"Yes", "No", "No", "Occupied", "Vacant", "Vacant"}},
        {"the booking in", true, true, {"Yes", "Yes", "No", "Occupied", "Occupied", "Vacant"}},
        {"one room out", false, false, {"No", "Yes", "Yes", "Dirty", "Occupied", "Occupied"}},
        {"the booking out", false, true, {"No", "No", "Yes", "Dirty", "Dirty", "Occupied"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Checked out moves start from everybody in.
        conn().execute("Update Guests Set CheckIn = ?", {c.in ? "No" : "Yes"});
        conn().execute("Update Rooms Set State = ?", {c.in ? "Vacant" : "Occupied"});
        const GuestMove done = c.in ? frontdesk::checkIn(conn(), booking, r1, c.wholeBooking)
                                    : frontdesk::checkOut(conn(), booking, r1, c.wholeBooking);
        EXPECT_EQ(done, GuestMove::Done);
        EXPECT_EQ(snapshot(), c.after);
    }
}

TEST_F(GuestMoves, AGuestOrBookingGoneAtAnotherDeskWritesNothing) {
    // The guest moved from room 101 to 103 since the list was read.
    conn().execute("Update Guests Set RoomNo = ? Where GuestNo = ?", {r3, g1});
    const QStringList before = snapshot();
    EXPECT_EQ(frontdesk::checkIn(conn(), booking, r1, false), GuestMove::NoGuest);
    EXPECT_EQ(frontdesk::checkOut(conn(), booking, r1, false), GuestMove::NoGuest);
    EXPECT_EQ(snapshot(), before);

    // The booking was removed: whole or one room, it says so and no room changes.
    conn().execute("Delete From Guests Where BookingNo = ?", {booking});
    conn().execute("Delete From Bookings Where BookingNo = ?", {booking});
    for (bool whole : {false, true}) {
        SCOPED_TRACE(whole);
        EXPECT_EQ(frontdesk::checkIn(conn(), booking, r2, whole), GuestMove::BookingGone);
        EXPECT_EQ(frontdesk::checkOut(conn(), booking, r2, whole), GuestMove::BookingGone);
        EXPECT_EQ(state(r2), "Vacant");
    }
}

}  // namespace
