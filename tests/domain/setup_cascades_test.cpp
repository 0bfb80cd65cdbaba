// The set-up editors' removal of a room and of a room type: what hangs on the row goes
// with it (the booked rooms, their venue bookings; a type's rooms and rates), the
// bookings stay and are priced again without the room, nothing else is touched, and a
// failure at any step leaves everything as it was.
#include "domain/bookings/cascades.h"
#include "bookings_fixture.h"

#include <functional>
#include <vector>

namespace {

class SetupCascades : public BookingsTest {
protected:
    // Two types with two rooms each and a rate each, a season; booking one holds 101 and
    // 201 (completed, priced), booking two holds 102; each booked room has a venue booking.
    void SetUp() override {
        BookingsTest::SetUp();
        dbl = addRoomType("Double");
        twin = addRoomType("Twin");
        r101 = addRoom("101", dbl);
        r102 = addRoom("102", dbl);
        r201 = addRoom("201", twin);
        r202 = addRoom("202", twin);
        season = addSeason("Winter");
        addRate(dbl, season, 40);
        addRate(twin, season, 30);
        const qint64 customer = addCustomer("Ann", "Lee");
        one = addBooking(customer, "2026-12-10", "2026-12-11", 1);
        conn().execute(
            "Update Payments Set PricingRate = ?, Discount = 0, Total = 70, Deposit = 20, Balance = 50 "
            "Where BookingNo = ?",
            {season, one});
        two = addBooking(customer, "2026-12-10", "2026-12-12", 1);
        const qint64 venue = conn().insert("Venues", {"VenueName"}, {"Restaurant"});
        detail = conn().insert("VenueDetails", {"VenueID", "Description"}, {venue, "Table 1"});
        for (const auto& [b, room] : {std::pair{one, r101}, {one, r201}, {two, r102}}) {
            const qint64 guest = addGuest(b, room);
            conn().insert("VenueBookings", {"GuestNo", "VenueDetailID", "ArriveDate", "ArriveTime"},
                          {guest, detail, "2026-12-10", "19:00:00"});
        }
    }
    QString names(const QString& sql) { return db::toText(conn().scalar(sql)); }
    QString roomsBooked() {
        return names("Select group_concat(RoomNo) From (Select RoomNo From Guests Order By RoomNo)");
    }
    qint64 orphans() {
        return count("Select Count(*) From VenueBookings Where GuestNo Not In (Select GuestNo From Guests)") +
               count("Select Count(*) From Guests Where RoomNo Not In (Select RoomNo From Rooms)") +
               count("Select Count(*) From Rooms Where RoomTypeID Not In (Select RoomTypeID From RoomTypes)") +
               count("Select Count(*) From RoomRates Where RoomTypeID Not In (Select RoomTypeID From RoomTypes)");
    }
    // Every row of the tables a cascade touches, as text.
    QString snapshot() {
        QString out;
        for (const char* table : {"RoomTypes", "Rooms", "RoomRates", "Guests", "VenueBookings", "Bookings", "Payments"}) {
            out += QLatin1String(table) + ':';
            for (db::Recordset rs = conn().open(QString("Select * From %1 Order By 1").arg(table)); !rs.eof(); rs.moveNext())
                for (int i = 0; i < rs.fieldCount(); ++i) out += db::toText(rs.value(i)) + '|';
            out += '\n';
        }
        return out;
    }
    qint64 dbl = 0, twin = 0, r101 = 0, r102 = 0, r201 = 0, r202 = 0, season = 0, one = 0, two = 0, detail = 0;
};

TEST_F(SetupCascades, ARoomTakesItsBookedNightsAndTheirVenueBookingsAndNothingElse) {
    bookings::deleteRoom(conn(), r101, settings);
    EXPECT_EQ(names("Select group_concat(RoomName) From (Select RoomName From Rooms Order By RoomName)"), "102,201,202");
    EXPECT_EQ(roomsBooked(), QString("%1,%2").arg(r102).arg(r201));
    EXPECT_EQ(count("Select Count(*) From VenueBookings"), 2);
    EXPECT_EQ(count("Select Count(*) From Bookings"), 2) << "the bookings stay";
    EXPECT_EQ(count("Select Count(*) From RoomRates"), 2) << "the type's rates stay";
    EXPECT_EQ(count("Select Count(*) From RoomTypes"), 2);
    EXPECT_EQ(orphans(), 0);
    // The completed booking is priced for the room it still holds: one night of 30.
    EXPECT_DOUBLE_EQ(db::toDouble(conn().scalar("Select Total From Payments Where BookingNo = ?", {one})), 30.0);
    EXPECT_DOUBLE_EQ(db::toDouble(conn().scalar("Select Balance From Payments Where BookingNo = ?", {one})), 10.0);

    // A room nobody booked goes alone.
    const QString before = roomsBooked();
    bookings::deleteRoom(conn(), r202, settings);
    EXPECT_FALSE(bookings::roomExists(conn(), r202));
    EXPECT_EQ(roomsBooked(), before);
}

TEST_F(SetupCascades, ARoomTypeTakesItsRoomsTheirBookedNightsAndItsRatesOnly) {
    bookings::deleteRoomType(conn(), dbl, settings);
    EXPECT_EQ(names("Select group_concat(RoomType) From RoomTypes"), "Twin");
    EXPECT_EQ(names("Select group_concat(RoomName) From (Select RoomName From Rooms Order By RoomName)"), "201,202");
    EXPECT_EQ(roomsBooked(), QString::number(r201));
    EXPECT_EQ(count("Select Count(*) From VenueBookings"), 1);
    EXPECT_EQ(count("Select Count(*) From RoomRates Where RoomTypeID = ?", {twin}), 1);
    EXPECT_EQ(count("Select Count(*) From RoomRates"), 1);
    EXPECT_EQ(count("Select Count(*) From Bookings"), 2);
    EXPECT_EQ(count("Select Count(*) From Seasons"), 1);
    EXPECT_EQ(orphans(), 0);
    EXPECT_DOUBLE_EQ(db::toDouble(conn().scalar("Select Total From Payments Where BookingNo = ?", {one})), 30.0);
}

// A deletion refused at any step (a full disk, a lock) is a db::Error and leaves every
// row as it was.
TEST_F(SetupCascades, AFailureAtAnyStepLeavesEverythingAsItWas) {
    const struct {
        const char* what;
        std::function<void()> remove;
        std::vector<const char*> tables;
    } cases[] = {
        {"room", [&] { bookings::deleteRoom(conn(), r101, settings); }, {"VenueBookings", "Guests", "Rooms"}},
        {"room type",
         [&] { bookings::deleteRoomType(conn(), dbl, settings); },
         {"VenueBookings", "Guests", "Rooms", "RoomRates", "RoomTypes"}},
    };
    for (const auto& c : cases) {
        for (const char* table : c.tables) {
            SCOPED_TRACE(std::string(c.what) + ", " + table);
            const QString before = snapshot();
            conn().execute(QString("Create Trigger refuse Before Delete On %1 Begin Select RAISE(ABORT, "
                                   "'%1 cannot be changed now'); End")
                               .arg(table));
            EXPECT_THROW(c.remove(), db::Error);
            EXPECT_EQ(snapshot(), before);
            conn().execute("Drop Trigger refuse");
        }
    }
}

}  // namespace
