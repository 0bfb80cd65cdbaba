// The set-up tables as their editors describe them, and the removals they run.
#include "domain/setup/setuptables.h"
#include "domain/venues/venuetables.h"
#include "support/dbfixture.h"
#include "support/hotelrows.h"

#include <functional>

namespace {

// One row of each set-up table: a type, room 101, a season, a rate, a venue with one detail, and a
// booking whose guest in room 101 has a venue booking on that detail.
class SetupTables : public HotelRows<DatabaseTest> {
protected:
    void SetUp() override {
        HotelRows<DatabaseTest>::SetUp();
        type = addRoomType("Double");
        room = addRoom("101", type);
        season = addSeason("Winter");
        rate = conn().insert("RoomRates", {"RoomTypeID", "SeasonID", "AdultRate", "ChildRate"}, {type, season, 80.0, 20.0});
        venue = venues::addVenue(conn(), "Restaurant");
        // addVenueDetail gives only success, so the new detail's key is read back as the highest
        // VenueDetailID.
        ASSERT_TRUE(venues::addVenueDetail(conn(), venue, "Table 1"));
        detail = db::toLong(conn().scalar("Select Max(VenueDetailID) From VenueDetails"));
        const qint64 booking = addBooking(addCustomer("Ann", "Lee"), "2026-12-09", "2026-12-11");
        conn().insert("VenueBookings", {"GuestNo", "VenueDetailID", "ArriveDate"},
                      {addGuest(booking, room), detail, "2026-12-10"});
    }
    qint64 type = 0, room = 0, season = 0, rate = 0, venue = 0, detail = 0;
};

// A list that left out a column Edit writes would compare it as Null and refuse every
// edit; one that left out the key would find no row at all.
TEST_F(SetupTables, EveryTableListsWhatItsEditAndDeleteCompareWith) {
    // A table's description, the key of the fixture's row in it, and the new values in the order
    // of the table's edited columns, e.g. 90.5 and 25.0 for the rate.
    struct Case {
        setup::Table table;
        qint64 key;
        QVariantList values;
    } cases[] = {
        {setup::roomTypesTable(), type, {"Twin"}},   {setup::roomsTable(), room, {"102"}},
        {setup::seasonsTable(), season, {"Summer"}}, {setup::roomRatesTable(), rate, {90.5, 25.0}},
        {venues::venuesTable(), venue, {"Bar"}},     {venues::venueDetailsTable(), detail, {"Table 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.name.toStdString());
        // A separate TableRows for each table, so shown keys from one case never carry into the
        // next.
        setup::TableRows rows(c.table);
        rows.read(conn());
        ASSERT_TRUE(rows.isShown(c.key));
        rows.update(conn(), c.key, c.values);
        // Each edited column is read back by the table's own key column and compared with the
        // value given at the same position.
        for (qsizetype i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(conn().scalar(
                          QString("Select %1 From %2 Where %3 = ?").arg(c.table.edited[i], c.table.name, c.table.keyColumn),
                          {c.key}),
                      c.values[i]);
        // Delete finds the row as listed once the list has been read again.
        rows.read(conn());
        bool cascaded = false;
        // This cascade does nothing; the case checks only that remove reached it for the listed
        // row.
        rows.remove(conn(), c.key, [&](db::Connection&, qint64) -> bookings::WriteResult {
            cascaded = true;
            return {};
        });
        EXPECT_TRUE(cascaded);
    }
}

TEST_F(SetupTables, EachRemovalIsAllOrNothingOnItsOwn) {
    struct Case {
        const char* refused;  // the table whose deletions fail
        std::function<void(db::Connection&)> remove;
    } cases[] = {
        {"Seasons", [this](db::Connection& c) { setup::deleteSeason(c, season); }},
        {"Venues", [this](db::Connection& c) { venues::deleteVenue(c, venue); }},
        {"VenueDetails", [this](db::Connection& c) { venues::deleteVenueDetail(c, detail); }},
    };
    // Counts seasons, rates, venues, details and venue bookings, joined with '/', so one string
    // shows any row a removal took.
    const QString counts =
        "Select (Select Count(*) From Seasons) || '/' || (Select Count(*) From RoomRates) || '/' || "
        "(Select Count(*) From Venues) || '/' || (Select Count(*) From VenueDetails) || '/' || "
        "(Select Count(*) From VenueBookings)";
    const QString before = db::toText(conn().scalar(counts));
    ASSERT_EQ(before, "1/1/1/1/1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        // Deletions from the named table abort. Each removal must throw, and the counts must stay
        // 1/1/1/1/1. The trigger is then dropped for the next case and for the final removals.
        conn().execute(
            QString("Create Trigger refuse Before Delete On %1 Begin Select RAISE(ABORT, 'locked'); End").arg(c.refused));
        EXPECT_THROW(c.remove(conn()), db::Error);
        EXPECT_EQ(db::toText(conn().scalar(counts)), before);
        conn().execute("Drop Trigger refuse");
    }
    // And each takes what hangs on its row.
    venues::deleteVenue(conn(), venue);
    // The final 0/0/0/0/0 shows that deleteSeason took the rate, and deleteVenue took the detail
    // and its venue booking.
    setup::deleteSeason(conn(), season);
    EXPECT_EQ(db::toText(conn().scalar(counts)), "0/0/0/0/0");
}

TEST_F(SetupTables, ARateIsAddedOnlyForATypeAndSeasonWithoutOne) {
    const qint64 summer = addSeason("Summer");
    // The type already has a Winter rate, so this one is refused.
    EXPECT_FALSE(setup::addRoomRate(conn(), type, season, 50, 10));
    // Another desk's rate arriving between the check and the insert.
    conn().execute(QString("Create Trigger otherdesk Before Insert On RoomRates When New.AdultRate = 55 Begin "
                           "Insert Into RoomRates (RoomTypeID, SeasonID, AdultRate, ChildRate) Values (%1, %2, 70, 15); "
                           "End")
                       .arg(type)
                       .arg(summer));
    // The trigger inserts a rate for the same type and season just before this insert. addRoomRate
    // returns false, and the count of 1 shows that neither the trigger's row nor its own stayed.
    EXPECT_FALSE(setup::addRoomRate(conn(), type, summer, 55, 10));
    conn().execute("Drop Trigger otherdesk");
    EXPECT_EQ(count("Select Count(*) From RoomRates"), 1);
    // With the trigger gone, the Summer rate is added once.
    EXPECT_TRUE(setup::addRoomRate(conn(), type, summer, 60, 12));
    EXPECT_EQ(count("Select Count(*) From RoomRates Where SeasonID = ? And AdultRate = 60", {summer}), 1);
}

}  // namespace
