// A set-up table's rows as its editor lists them, and Edit and Delete against the row
// as listed: the rooms, listed through a view that adds their types' names.
#include "domain/setup/setuptables.h"
#include "domain/setup/tablerows.h"
#include "support/dbfixture.h"
#include "support/hotelrows.h"

#include <functional>

namespace {

// A type "Double" with two rooms, Lee and Oak, that differ in Attribute. The list is read in
// SetUp, so each test starts with both rooms shown.
class TableRowsTest : public HotelRows<DatabaseTest> {
protected:
    void SetUp() override {
        HotelRows<DatabaseTest>::SetUp();
        dbl = addRoomType("Double");
        // Attribute is set so that a change to a column Edit does not write can be told apart from
        // one it does.
        room = conn().insert("Rooms", {"RoomName", "RoomTypeID", "State", "Attribute"}, {"Lee", dbl, "Vacant", "Sea View"});
        other = conn().insert("Rooms", {"RoomName", "RoomTypeID", "State", "Attribute"}, {"Oak", dbl, "Vacant", "Garden"});
        rows.read(conn());
    }
    QString roomName(qint64 r) { return db::toText(conn().scalar("Select RoomName From Rooms Where RoomNo = ?", {r})); }

    // Lists the rooms through the rooms table's description. update and remove act only on keys
    // found by its last read.
    setup::TableRows rows{setup::roomsTable()};
    qint64 dbl = 0, room = 0, other = 0;
};

// Each read replaces the set of shown keys rather than adding to it, so Oak, deleted before the
// second read, is no longer shown. forget() clears them all.
TEST_F(TableRowsTest, TheListKeepsEveryListedRowAndForgetsThemAtTheNextRead) {
    EXPECT_TRUE(rows.isShown(room));
    EXPECT_TRUE(rows.isShown(other));
    conn().execute("Delete From Rooms Where RoomNo = ?", {other});
    const QList<QVariantList> listed = rows.read(conn());
    ASSERT_EQ(listed.size(), 1);
    // Each listed row is a list of values: the key at index 0, and at index 2 the type's name
    // added by the view.
    EXPECT_EQ(db::toLong(listed[0][0]), room) << "the rows come back as listed, key first";
    EXPECT_EQ(db::toText(listed[0][2]), "Double");
    EXPECT_TRUE(rows.isShown(room));
    EXPECT_FALSE(rows.isShown(other));
    rows.forget();
    EXPECT_FALSE(rows.isShown(room));
}

// Edit with one value renames the room. It is refused when RoomName, its written column, no longer
// holds what was listed, and it reports Gone when the row was deleted.
TEST_F(TableRowsTest, EditWritesOnlyWhileTheColumnsItWritesHoldWhatWasListed) {
    struct Case {
        const char* meanwhile;  // another desk's change since the list was read
        bool written;
        bool gone;
    } cases[] = {
        {"", true, false},
        {"Update Rooms Set RoomName = 'LEE' Where RoomNo = ?", false, false},   // the case counts
        {"Update Rooms Set Attribute = 'Pool' Where RoomNo = ?", true, false},  // not a column Edit writes
        {"Update RoomTypes Set RoomType = 'Twin'", true, false},                // a name the view adds
        {"Delete From Rooms Where RoomNo = ?", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        // An empty statement means no change. A statement with a '?' is bound to Lee's key.
        if (*c.meanwhile)
            conn().execute(c.meanwhile, QString(c.meanwhile).contains('?') ? db::Params{room} : db::Params{});
        if (c.written) {
            EXPECT_TRUE(rows.update(conn(), room, {"WILLOW"}).written());
            EXPECT_EQ(roomName(room), "WILLOW");
        } else {
            // Outcome Gone is expected only for the deleted row; the name change must give some
            // other refusal.
            const bookings::WriteResult r = rows.update(conn(), room, {"WILLOW"});
            if (r.written())
                ADD_FAILURE() << "written over another desk's change";
            else
                EXPECT_EQ(r.outcome == bookings::WriteResult::Outcome::Gone, c.gone);
            EXPECT_NE(roomName(room), "WILLOW");
        }
        // Oak is never touched, whatever happened to Lee.
        EXPECT_EQ(roomName(other), "Oak");
        // Afresh for the next case.
        conn().execute("Delete From Rooms Where RoomNo = ?", {room});
        conn().execute(
            "Insert Into Rooms (RoomNo, RoomName, RoomTypeID, State, Attribute) Values (?, 'Lee', ?, "
            "'Vacant', 'Sea View')",
            {room, dbl});
        conn().execute("Update RoomTypes Set RoomType = 'Double'");
        rows.read(conn());
    }
}

// Unlike Edit, Delete compares every column of the table, so an Attribute change refuses it; the
// type name added by the view is not compared. When the row is already gone, the cascade still
// runs.
TEST_F(TableRowsTest, DeleteRemovesOnlyTheRowAsListedAndOneGoneAlreadyStillGetsItsCascade) {
    struct Case {
        const char* meanwhile;
        bool removed;  // the cascade ran
    } cases[] = {
        {"", true},
        {"Update Rooms Set Attribute = 'Pool' Where RoomNo = ?", false},  // every column of the table counts
        {"Update Rooms Set RoomName = 'LEE' Where RoomNo = ?", false},
        {"Update RoomTypes Set RoomType = 'Twin'", true},  // a name the view adds does not
        {"Delete From Rooms Where RoomNo = ?", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        if (*c.meanwhile)
            conn().execute(c.meanwhile, QString(c.meanwhile).contains('?') ? db::Params{room} : db::Params{});
        QList<qint64> cascaded;
        // Records each key it is called with and deletes the room itself, so the test sees both
        // whether the cascade was reached and its effect.
        const auto cascade = [&](db::Connection& cn, qint64 key) -> bookings::WriteResult {
            cascaded << key;
            cn.execute("Delete From Rooms Where RoomNo = ?", {key});
            return {};
        };
        if (c.removed) {
            rows.remove(conn(), room, cascade);
            EXPECT_EQ(cascaded, QList<qint64>({room}));
            EXPECT_EQ(count("Select Count(*) From Rooms Where RoomNo = ?", {room}), 0);
        } else {
            // A refused remove returns Changed without calling the cascade.
            EXPECT_EQ(rows.remove(conn(), room, cascade).outcome, bookings::WriteResult::Outcome::Changed);
            EXPECT_TRUE(cascaded.isEmpty());
            EXPECT_EQ(count("Select Count(*) From Rooms Where RoomNo = ?", {room}), 1);
        }
        EXPECT_EQ(count("Select Count(*) From Rooms Where RoomNo = ?", {other}), 1);
        conn().execute("Delete From Rooms Where RoomNo = ?", {room});
        conn().execute(
            "Insert Into Rooms (RoomNo, RoomName, RoomTypeID, State, Attribute) Values (?, 'Lee', ?, "
            "'Vacant', 'Sea View')",
            {room, dbl});
        conn().execute("Update RoomTypes Set RoomType = 'Double'");
        rows.read(conn());
    }
}

// The cascade deletes the guest and the room and then throws. Both rows are still there
// afterwards, so remove runs the cascade as one unit that is undone on the exception.
TEST_F(TableRowsTest, ADeleteThatFailsPartWayRemovesNothing) {
    const qint64 booking = addBooking(addCustomer("Ann", "Lee"), "2026-12-09", "2026-12-11");
    addGuest(booking, room);
    const auto cascade = [](db::Connection& cn, qint64 key) -> bookings::WriteResult {
        cn.execute("Delete From Guests Where RoomNo = ?", {key});
        cn.execute("Delete From Rooms Where RoomNo = ?", {key});
        throw db::Error("The disk is full");
    };
    EXPECT_THROW(rows.remove(conn(), room, cascade), db::Error);
    EXPECT_EQ(count("Select Count(*) From Rooms Where RoomNo = ?", {room}), 1);
    EXPECT_EQ(count("Select Count(*) From Guests Where RoomNo = ?", {room}), 1);
    // Nothing is left open: the next change goes through.
    rows.remove(conn(), room, [](db::Connection& cn, qint64 key) -> bookings::WriteResult {
        cn.execute("Delete From Guests Where RoomNo = ?", {key});
        cn.execute("Delete From Rooms Where RoomNo = ?", {key});
        return {};
    });
    EXPECT_EQ(count("Select Count(*) From Rooms Where RoomNo = ?", {room}), 0);
}

// Elm is added after the list was read, so it is not shown. Both update and remove throw
// db::Error, and the cascade is never called.
TEST_F(TableRowsTest, ARowTheListDidNotReadIsNeitherWrittenNorRemoved) {
    const qint64 later =
        conn().insert("Rooms", {"RoomName", "RoomTypeID", "State", "Attribute"}, {"Elm", dbl, "Vacant", "Garden"});
    bool cascaded = false;
    EXPECT_THROW(rows.update(conn(), later, {"ASH"}), db::Error);
    EXPECT_THROW(rows.remove(conn(), later,
                             [&](db::Connection&, qint64) -> bookings::WriteResult {
                                 cascaded = true;
                                 return {};
                             }),
                 db::Error);
    EXPECT_FALSE(cascaded);
    EXPECT_EQ(roomName(later), "Elm");
}

}  // namespace
