// The cascades that take rooms out of a booking (the rooms dialog's Remove and Remove
// All, the guest-row cascade, set-up's Delete of a room or room type) say what they came
// to as an outcome the caller switches over: a booking cancelled at another desk (Gone),
// a booking that could not be priced without the room (Unpriceable), or Written. Nothing
// of a refused cascade is written; only a failure of the file itself is thrown.
#include "domain/bookings/bookingrooms.h"
#include "domain/bookings/bookingrows.h"
#include "domain/bookings/cascades.h"
#include "domain/setup/setuptables.h"
#include "domain/setup/tablerows.h"
#include "bookings_fixture.h"

#include <functional>

namespace {

using Outcome = bookings::WriteResult::Outcome;

class Cascades : public BookingsTest {
protected:
    // Fresh rows for each case, beside those of the cases before (which must stay as
    // they are): a completed booking of one night in a Double (40) and a Twin (30) at
    // its season's rates, 20 paid, each guest with a venue booking.
    void book() {
        const QString n = QString::number(++round);
        dbl = addRoomType("Double " + n);
        const qint64 twin = addRoomType("Twin " + n);
        room = addRoom("101-" + n, dbl);
        const qint64 other = addRoom("201-" + n, twin);
        season = addSeason("Winter " + n);
        addRate(dbl, season, 40);
        addRate(twin, season, 30);
        b = addBooking(addCustomer("Ann", "Lee"), "2026-12-10", "2026-12-11", 1);
        conn().execute("Update Payments Set PricingRate = ?, Discount = 0, Deposit = 20 Where BookingNo = ?", {season, b});
        const qint64 venue = conn().insert("Venues", {"VenueName"}, {"Restaurant " + n});
        const qint64 detail = conn().insert("VenueDetails", {"VenueID", "Description"}, {venue, "Table 1"});
        for (qint64 r : {room, other})
            conn().insert("VenueBookings", {"GuestNo", "VenueDetailID", "ArriveDate", "ArriveTime"},
                          {addGuest(b, r), detail, "2026-12-10", "19:00:00"});
        ASSERT_TRUE(bookings::reprice(conn(), b, settings).written());
        ASSERT_DOUBLE_EQ(total(), 70.0);
    }
    double total() { return db::toDouble(conn().scalar("Select Total From Payments Where BookingNo = ?", {b})); }
    // Every row of every table a cascade or the pricing touches, as text.
    QString snapshot() {
        QString out;
        for (const char* table : {"RoomTypes", "Rooms", "RoomRates", "Seasons", "Guests", "VenueBookings", "Bookings",
                                  "Payments", "RoomFinancial"}) {
            out += QLatin1String(table) + ':';
            for (db::Recordset rs = conn().open(QString("Select * From %1 Order By 1").arg(table)); !rs.eof(); rs.moveNext())
                for (int i = 0; i < rs.fieldCount(); ++i) out += db::toText(rs.value(i)) + '|';
            out += '\n';
        }
        return out;
    }

    int round = 0;
    qint64 dbl = 0, room = 0, season = 0, b = 0;
};

TEST_F(Cascades, EachTakingOfARoomSaysWhatItCameToAndARefusalWritesNothing) {
    // Read when the booking was made, before another desk's change: the rooms dialog's
    // list and the set-up editors' lists.
    QVariantMap listed;
    setup::TableRows rooms{setup::roomsTable()}, roomTypes{setup::roomTypesTable()};
    QMap<qint64, QVariantMap> repriced;
    const struct {
        const char* what;
        std::function<bookings::WriteResult()> change;
        Outcome cancelled;  // when the booking was cancelled at another desk meanwhile
        Outcome unpriced;   // when its season was removed, with its rates, meanwhile
        double total;       // the booking's Total once written
        bool money;         // the result holds the money columns written
    } changes[] = {
        {"Remove", [&] { return bookings::removeListedRoom(conn(), b, room, listed, settings); }, Outcome::Gone,
         Outcome::Unpriceable, 30, true},
        {"removeRoom", [&] { return bookings::removeRoom(conn(), b, room, settings); }, Outcome::Gone,
         Outcome::Unpriceable, 30, true},
        // A booking without rooms needs no rate.
        {"Remove All", [&] { return bookings::removeAllRooms(conn(), b, settings); }, Outcome::Gone, Outcome::Written, 0, true},
        {"the guest-row cascade",
         [&] { return bookings::deleteGuests(conn(), "RoomNo = ?", {room}, settings, &repriced); }, Outcome::Written,
         Outcome::Unpriceable, 30, false},
        {"set-up's Delete of a room",
         [&] {
             return rooms.remove(conn(), room,
                                 [&](db::Connection& c, qint64 key) { return bookings::deleteRoom(c, key, settings); });
         },
         Outcome::Written, Outcome::Unpriceable, 30, false},
        {"set-up's Delete of a room type",
         [&] {
             return roomTypes.remove(
                 conn(), dbl, [&](db::Connection& c, qint64 key) { return bookings::deleteRoomType(c, key, settings); });
         },
         Outcome::Written, Outcome::Unpriceable, 30, false},
    };
    enum class Meanwhile { Nothing, Cancelled, SeasonRemoved };
    for (Meanwhile meanwhile : {Meanwhile::Nothing, Meanwhile::Cancelled, Meanwhile::SeasonRemoved}) {
        for (const auto& c : changes) {
            SCOPED_TRACE(std::string(c.what) + ", meanwhile " + std::to_string(int(meanwhile)));
            book();
            listed = bookings::bookingRooms(conn(), b).guests.value(room);
            rooms.read(conn());
            roomTypes.read(conn());
            repriced.clear();
            if (meanwhile == Meanwhile::Cancelled) bookings::deleteBooking(conn(), b, 0);
            if (meanwhile == Meanwhile::SeasonRemoved) setup::deleteSeason(conn(), season);
            const QString before = snapshot();

            bookings::WriteResult r;
            // An outcome, never a failure a `catch (const db::Error&)` would show.
            ASSERT_NO_THROW(r = c.change());
            const Outcome expected = meanwhile == Meanwhile::Nothing     ? Outcome::Written
                                     : meanwhile == Meanwhile::Cancelled ? c.cancelled
                                                                         : c.unpriced;
            EXPECT_EQ(r.outcome, expected);
            if (expected == Outcome::Gone) {
                EXPECT_EQ(r.message, bookings::goneMessage(b));
            } else if (expected == Outcome::Unpriceable) {
                // As the user has been told it since mend 102.
                EXPECT_EQ(r.message,
                          QString("Booking No: %1 cannot be priced, because the season it is priced with no longer "
                                  "exists (it may have been removed in set-up), so this change has not been saved and "
                                  "the booking keeps its amounts.\nChoose a season that has a rate for each of its "
                                  "rooms (or enter the missing rate in Room Rates), click Calc and OK, then make the "
                                  "change again.")
                              .arg(b));
            }
            if (!r.written()) {
                EXPECT_EQ(snapshot(), before) << "a refused cascade writes nothing";
                continue;
            }
            EXPECT_TRUE(r.message.isEmpty());
            EXPECT_EQ(count("Select Count(*) From Guests Where RoomNo = ?", {room}), 0);
            EXPECT_EQ(count("Select Count(*) From VenueBookings Where GuestNo Not In (Select GuestNo From Guests)"), 0);
            if (meanwhile == Meanwhile::Cancelled) continue;
            EXPECT_DOUBLE_EQ(total(), c.total);
            EXPECT_DOUBLE_EQ(db::toDouble(conn().scalar("Select Balance From Payments Where BookingNo = ?", {b})),
                             c.total - 20);
            if (c.money) {
                EXPECT_DOUBLE_EQ(r.money.value("Total").toDouble(), c.total);
            }
        }
    }
    // The guest-row cascade gives the money written by booking.
    book();
    ASSERT_TRUE(bookings::deleteGuests(conn(), "RoomNo = ?", {room}, settings, &repriced).written());
    EXPECT_EQ(repriced.keys(), QList<qint64>{b});
    EXPECT_DOUBLE_EQ(repriced.value(b).value("Total").toDouble(), 30.0);
}

// A failure of the file itself is still a db::Error, and leaves every row as it was.
TEST_F(Cascades, AFailureOfTheFileIsStillThrownAndWritesNothing) {
    book();
    const QVariantMap listed = bookings::bookingRooms(conn(), b).guests.value(room);
    const std::function<bookings::WriteResult()> changes[] = {
        [&] { return bookings::removeListedRoom(conn(), b, room, listed, settings); },
        [&] { return bookings::removeAllRooms(conn(), b, settings); },
        [&] { return bookings::deleteRoomType(conn(), dbl, settings); },
    };
    for (const char* refused : {"VenueBookings", "Payments"}) {
        conn().execute(QString("Create Trigger refuse Before %1 On %2 Begin Select RAISE(ABORT, 'The disk is full'); End")
                           .arg(QString(refused) == "Payments" ? "Update" : "Delete", refused));
        for (const auto& change : changes) {
            SCOPED_TRACE(refused);
            const QString before = snapshot();
            EXPECT_THROW(change(), db::Error);
            EXPECT_EQ(snapshot(), before);
        }
        conn().execute("Drop Trigger refuse");
    }
}

}  // namespace
