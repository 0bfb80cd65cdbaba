/*
 * Drives the room editor window as a user would, by typing, pasting, clicking rows and pressing
 * buttons, then checks its widgets and the Rooms, Guests, VenueBookings and Payments tables it
 * writes. Each test seeds its own rows through the EditorTest helpers, sets the access level and
 * opens the window. It queues the expected messages or input answers on prompts before the click
 * and calls prompts.verify after it. Table-driven tests reset the tables and unload the window at
 * the end of each case, so every case opens a fresh one. RoomCascade seeds rooms, bookings, venue
 * bookings, a rate and a payment, then checks what removing room 101 deletes and that a refused
 * delete leaves the snapshot unchanged.
 */
#include "setup/frmAddRemoveRooms.h"
#include "setup/tableeditors.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace editortest;

namespace {

// Compared exactly against the message box text; in the insert and edit cases, levels 1 and 2 get
// it and level 3 gets past it.
const QString Supervisor = "You need supervisor access level to carry out this command.";
const QString AttributeMessage = "Please enter a room attribute.\nFor example, Sea View, 3 bed etc...";
// Answered Yes in remove101 before any row is deleted.
const QString RemoveQuestion =
    "Are you sure you want to remove this room?\nRemoving this room will also delete the rooms booking history.";

class Rooms : public EditorTest {};

TEST_F(Rooms, WindowShowsItsCaptionsTypesAndRooms) {
    // Double is added before Attic, so the name-ordered combo puts Attic at index 0 and the Double
    // id must turn up at index 1.
    const qint64 dbl = addType("Double");
    addType("Attic");
    // Room 102 is inserted before 101, so the list reading 101, 102 shows that it is ordered by
    // name rather than by insertion.
    addRoom("102", dbl, "Sea View");
    addRoom("101", dbl, "Garden");
    frmAddRemoveRooms& w = open<frmAddRemoveRooms>();
    EXPECT_EQ(w.windowTitle(), "Add / Remove Room Names");
    EXPECT_EQ(w.Label8->text(), "Add / Remove Room Names");
    EXPECT_EQ(w.Label11->text(), "Add or Remove the room names used by the hotel, motel or guest house.");
    EXPECT_EQ(w.Frame1->title(), "New Room");
    EXPECT_EQ(w.Frame2->title(), "Current Rooms in Database");
    EXPECT_EQ(w.Label1->buddy(), w.txtRoomNo);
    EXPECT_EQ(w.Label2->buddy(), w.cboRoomType);
    EXPECT_EQ(w.Label3->buddy(), w.txtRoomAttribute);
    EXPECT_EQ(w.Label3->text(), "Room Attribute:");

    ASSERT_EQ(w.cboRoomType->count(), 2);
    EXPECT_EQ(w.cboRoomType->itemText(0), "Attic") << "ordered by name";
    EXPECT_EQ(w.cboRoomType->currentIndex(), 0);
    EXPECT_EQ(w.cboRoomType->itemData(1).toLongLong(), dbl);

    const QStringList headers = {"Room No", "Room Name", "Room Type", "Attribute", "Room State"};
    ASSERT_EQ(w.ListView1->columnCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(w.ListView1->headerItem()->text(i), headers[i]);
    EXPECT_TRUE(w.ListView1->isColumnHidden(0));
    EXPECT_TRUE(w.ListView1->isColumnHidden(4)) << "the state is kept but not shown";
    EXPECT_EQ(column(w.ListView1, 1), QStringList({"101", "102"}));
    EXPECT_EQ(column(w.ListView1, 2), QStringList({"Double", "Double"}));
    EXPECT_EQ(column(w.ListView1, 3), QStringList({"Garden", "Sea View"}));
    EXPECT_EQ(column(w.ListView1, 4), QStringList({"Vacant", "Vacant"}));
}

TEST_F(Rooms, InsertChecksInOrderAndStoresAVacantRoom) {
    // The rows follow the order of the window's checks: rights, then name, type and attribute.
    // Each row fails only at its own step, and the last row passes them all.
    struct Case {
        int level;
        bool withType;
        const char* name;
        const char* attribute;
        QString message;  // empty: added
    } cases[] = {
        {1, true, "101", "sea view", Supervisor},
        {2, true, "101", "sea view", Supervisor},
        {3, false, "  ", "", "Please enter a room name."},  // the name is checked before the type
        {3, false, "101", "sea view", "Please select a room type!"},
        {3, true, "101", "   ", AttributeMessage},
        {3, true, " 101a ", "  sea VIEW  ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Both tables are emptied on each pass, so a room added by an earlier case never shows up
        // later. With withType false the combo stays empty.
        conn().execute("Delete From Rooms");
        conn().execute("Delete From RoomTypes");
        if (c.withType) addType("Double");
        // Level 3 is the only level shown passing the supervisor check.
        app::UserAccessLevel = c.level;
        frmAddRemoveRooms& w = open<frmAddRemoveRooms>();
        // Focus goes to each box before keyClicks, so the characters pass through that box's key
        // handling.
        w.txtRoomNo->setFocus();
        keyClicks(w.txtRoomNo, c.name);
        w.txtRoomAttribute->setFocus();
        keyClicks(w.txtRoomAttribute, c.attribute);
        // Queued before the click, because the message appears while the click is handled.
        if (!c.message.isEmpty()) prompts.expectMessage(c.message, prompts::Icon::Information, "Brantmoor 2");
        mouseClick(w.cmdInsert);
        prompts.verify();
        if (c.message.isEmpty()) {
            // This reads the room name, type name, state and attribute together. The typed " 101a
            // " is stored as "101A" (trimmed, capitals from typing), and "  sea VIEW  " as "Sea
            // View" (trimmed, proper case).
            db::Recordset rs = conn().open("Select * From qRoomTypes");
            ASSERT_EQ(rs.recordCount(), 1);
            EXPECT_EQ(rs.value("RoomName").toString(), "101A");
            EXPECT_EQ(rs.value("RoomType").toString(), "Double");
            EXPECT_EQ(rs.value("State").toString(), "Vacant");
            EXPECT_EQ(rs.value("Attribute").toString(), "Sea View");
            EXPECT_EQ(w.txtRoomNo->text(), "");
            EXPECT_EQ(w.txtRoomAttribute->text(), "");
            EXPECT_EQ(w.cboRoomType->currentText(), "Double") << "the type stays chosen";
            // Focus returns to the room number box, ready for the next room.
            EXPECT_EQ(w.focusWidget(), w.txtRoomNo);
            EXPECT_EQ(column(w.ListView1, 1), QStringList({"101A"}));
        } else {
            // A refused insert leaves Rooms empty, whichever step refused it.
            EXPECT_EQ(count("Select Count(*) From Rooms"), 0);
        }
        // Closes the window, so the next case's open builds a new one under its own access level.
        frmAddRemoveRooms::unload();
    }
}

TEST_F(Rooms, TypedQuotesAreRefusedWhilePastedAndAnsweredNamesKeepThem) {
    const qint64 dbl = addType("Double");
    const qint64 room = addRoom("101", dbl);
    frmAddRemoveRooms& w = open<frmAddRemoveRooms>();

    // Typed: dropped with a beep, the rest in capitals.
    w.txtRoomNo->setFocus();
    // From o'k"b the apostrophe and the double quote are dropped with one beep each, which makes 2
    // beeps, and o, k and b come out as OKB.
    keyClicks(w.txtRoomNo, "o'k\"b");
    EXPECT_EQ(w.txtRoomNo->text(), "OKB");
    EXPECT_EQ(prompts.beeps(), 2);

    // Pasted: kept as it came, small letters and quotes included; typing on after it
    // leaves it alone. Insert stores it trimmed and otherwise unchanged.
    w.txtRoomNo->clear();
    // Pasted text skips the key handling, so its leading blank, small letters and quotes stay. The
    // " b" typed after it is still capitalised to " B".
    QGuiApplication::clipboard()->setText(" o'neill's \"suite\"");
    w.txtRoomNo->paste();
    keyClicks(w.txtRoomNo, " b");
    EXPECT_EQ(w.txtRoomNo->text(), " o'neill's \"suite\" B");
    // Still 2, because neither the paste nor the typed blank and b beeped.
    EXPECT_EQ(prompts.beeps(), 2);
    w.txtRoomAttribute->setText("Sea View");
    w.cmdInsert->click();
    // The new room is the one whose key differs from the seeded room. Its leading blank is gone
    // and the rest is unchanged.
    EXPECT_EQ(text("Select RoomName From Rooms Where RoomNo <> ?", {room}), "o'neill's \"suite\" B");

    // Answered in Edit's input box: stored in capitals with its quotes.
    click(w.ListView1, row(w.ListView1, 1, "101"));
    // An answer in the input box also skips the key filter. It is capitalised with its quotes and
    // trailing blank kept, whereas Insert trims.
    prompts.expectInput("Please enter the new room name.", "o'neill's \"bar\" ");
    w.cmdEdit->click();
    prompts.verify();
    EXPECT_EQ(text("Select RoomName From Rooms Where RoomNo = ?", {room}), "O'NEILL'S \"BAR\" ");
    EXPECT_EQ(column(w.ListView1, 1).contains("O'NEILL'S \"BAR\" "), true);
}

TEST_F(Rooms, EditRenamesInCapitalsAsAnswered) {
    const qint64 room = addRoom("101", addType("Double"));
    // answer nullptr means no input box is expected. An empty or blank answer leaves the stored
    // name as it was.
    struct Case {
        int level;
        bool clickRow;
        QString message;
        const char* answer;  // nullptr: not asked
        const char* stored;
    } cases[] = {
        {1, true, Supervisor, nullptr, "101"},
        {2, true, Supervisor, nullptr, "101"},
        {3, false, "Please select a room to be edited.", nullptr, "101"},
        {3, true, "", "", "101"},
        {3, true, "", "  ", "101"},
        {3, true, "", "suite 5 ", "SUITE 5 "},  // only the emptiness test trims
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "(none)");
        // Restores the name before each case, since the last case renames the room.
        conn().execute("Update Rooms Set RoomName = '101'");
        app::UserAccessLevel = c.level;
        frmAddRemoveRooms& w = open<frmAddRemoveRooms>();
        // With no clicked row, Edit has nothing to act on and asks for a selection.
        if (c.clickRow) click(w.ListView1, row(w.ListView1, 1, "101"));
        if (!c.message.isEmpty()) prompts.expectMessage(c.message, prompts::Icon::Information, "Brantmoor 2");
        if (c.answer) prompts.expectInput("Please enter the new room name.", c.answer);
        w.cmdEdit->click();
        prompts.verify();
        EXPECT_EQ(text("Select RoomName From Rooms Where RoomNo = ?", {room}), c.stored);
        frmAddRemoveRooms::unload();
    }
}

// Booking b has guest lines in 101 and 102, and a second booking has one line in 101. Each line
// has one venue booking. Double has one Winter rate, and b has a 240 payment priced with Winter,
// so removing 101 touches two lines across two bookings.
class RoomCascade : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        const qint64 dbl = addType("Double");
        const qint64 r101 = addRoom("101", dbl), r102 = addRoom("102", dbl);
        b = addBooking();
        addVenueBooking(addGuest(b, r101));
        addVenueBooking(addGuest(b, r102));
        addVenueBooking(addGuest(addBooking(), r101));
        const qint64 winter = addSeason("Winter");
        addRate(dbl, winter, 80, 20);
        conn().insert("Payments", {"BookingNo", "Total", "PricingRate"}, {b, 240.0, winter});
    }
    qint64 b = 0;  // completed, in 101 and 102, priced with Winter
    // Removes it as a user would; failure: the message expected after the question.
    void remove101(const QString& failure = {}) {
        frmAddRemoveRooms& w = open<frmAddRemoveRooms>();
        click(w.ListView1, row(w.ListView1, 1, "101"));
        // The Yes answer is queued first and the failure message second, matching the order in
        // which they appear.
        prompts.expectMessage(RemoveQuestion, prompts::Answer::Yes);
        if (!failure.isEmpty()) prompts.expectMessage(failure, prompts::Icon::Information, "Brantmoor 2");
        w.cmdDelete->click();
    }
};

TEST_F(RoomCascade, RemovesTheRoomsBookingLinesAndTheirVenueBookings) {
    remove101();
    // group_concat yields "102" only when room 102 alone is left.
    EXPECT_EQ(text("Select group_concat(RoomName) From Rooms"), "102");
    // Two of the three guest lines were in 101, so one line and its venue booking remain.
    EXPECT_EQ(count("Select Count(*) From Guests"), 1);
    EXPECT_EQ(count("Select Count(*) From VenueBookings"), 1);
    EXPECT_EQ(count("Select Count(*) From Bookings"), 2) << "the bookings stay";
    EXPECT_EQ(count("Select Count(*) From Payments"), 1);
    EXPECT_EQ(count("Select Count(*) From RoomRates"), 1) << "the type's rates stay";
    EXPECT_EQ(orphans(), 0);
}

// A booking that could not be priced without the room (its other room has no rate in its
// season any more) keeps it: the deletion is refused with the reason, not shown as a
// failure of the file, and nothing is removed.
TEST_F(RoomCascade, ABookingThatCouldNotBePricedWithoutTheRoomKeepsIt) {
    // With every rate gone, b's remaining room 102 has no Double rate for Winter, so b cannot be
    // re-priced without 101. The snapshot is taken after this delete, so only the removal is
    // compared.
    conn().execute("Delete From RoomRates");
    const QString before = snapshot();
    remove101(QString("Booking No: %1 cannot be priced, because the season \"Winter\" has no rate for the room type "
                      "\"Double\", so this change has not been saved and the booking keeps its amounts.\nChoose a "
                      "season that has a rate for each of its rooms (or enter the missing rate in Room Rates), click "
                      "Calc and OK, then make the change again.")
                  .arg(b));
    prompts.verify();
    EXPECT_EQ(snapshot(), before);
    // b keeps its 240 total.
    EXPECT_EQ(count("Select Count(*) From Payments Where BookingNo = ? And Total = 240", {b}), 1);
}

TEST_F(RoomCascade, AFailureAtAnyStepLeavesEverythingAsItWas) {
    // Each pass refuses deletes from one table the removal touches, and expects a message naming
    // that table.
    for (const char* table : {"VenueBookings", "Guests", "Rooms"}) {
        SCOPED_TRACE(table);
        // Taken before the trigger is installed, and compared after the refused removal.
        const QString before = snapshot();
        refuseDeletesFrom(table);
        remove101(QString("%1 cannot be changed now").arg(table));
        prompts.verify();
        EXPECT_EQ(snapshot(), before);
        // The trigger is dropped so the next pass refuses only its own table.
        conn().execute(QString("Drop Trigger refuse_%1").arg(table));
        frmAddRemoveRooms::unload();
    }
}

}  // namespace
