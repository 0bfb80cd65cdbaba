// The rooms and guests of a booking: the free and assigned rooms, assigning, editing
// and removing them, and the guest row of one room.
#include "bookings/updown.h"
#include "core/listview.h"
#include "platform/desktop/launcher.h"
#include "window_fixture.h"

#include <QFile>

#include <functional>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// These are the exact prompt texts the rooms window must show. expectMessage compares them word
// for word.
const QString kNoRoom = "No room has been selected!";
const QString kRemoveOne =
    "Are you sure you want to remove this room?\nRemoving this room will also remove any venue bookings made.";
const QString kRemoveAll =
    "Are you sure you want to remove all rooms?\nRemoving all rooms will also remove any venue bookings made.";
const QString kNobody = "Please select one or more people that will stay in the room!";

// Every test has one room type, Double, and every room added here uses it unless a test says
// otherwise.
class AssignRooms : public BookingWindowTest {
protected:
    void SetUp() override {
        BookingWindowTest::SetUp();
        type = addRoomType("Double");
    }
    // A booking of Ann Lee from the 10th to the 13th wanting rooms rooms.
    qint64 booking(int rooms) {
        // The booking covers the nights of the 10th, 11th and 12th. Another stay that ends on the
        // 10th does not overlap it.
        const qint64 b = addBooking(addCustomer("Ann", "Lee"), "2026-12-10", "2026-12-13");
        // RoomCount is the wanted count that the window compares with the assigned rooms. For
        // example, 2 wanted with 1 assigned keeps Assign enabled, while 2 with 2 disables it.
        conn().execute("Update Bookings Set RoomCount = ? Where BookingNo = ?", {rooms, b});
        // Priced in a season with a rate for its rooms, as a completed booking is.
        if (!season) {
            // The season and its rate are created once per test and shared by every booking made
            // after that. The names Winter and Double come back in the refusal message tested
            // below.
            season = addSeason("Winter");
            addRate(type, season, 50, 0);
        }
        // This ties the booking's payment to that season, so removing a room reprices the booking
        // with the Winter rate.
        conn().execute("Update Payments Set PricingRate = ? Where BookingNo = ?", {season, b});
        return b;
    }
    frmAssignRooms& open(qint64 b) {
        frmAssignRooms& a = frmAssignRooms::instance();
        // Booking b is loaded before show, so the window appears already filled.
        a.loadinitialdata(b);
        a.show();
        return a;
    }
    qint64 venueBooking(qint64 guest) {
        // Each venue booking uses detail 1 and a date inside the stay. The tests only count these
        // rows by GuestNo to see whether a removal took them along.
        return conn().insert("VenueBookings", {"GuestNo", "VenueDetailID", "ArriveDate"}, {guest, 1, "2026-12-11"});
    }
    // Answers the single-room dialog: the name typed, the counts stepped, then Assign.
    void expectRoomDialog(const QString& name, int adultSteps = 0, int childSteps = 0) {
        // The callback runs when frmAssignRoom opens modally, and its return value is used as the
        // dialog's result. With step counts of 0 the counts stay as loaded.
        prompts.expectModal("frmAssignRoom", [=](QDialog& d) {
            auto& r = static_cast<frmAssignRoom&>(d);
            r.txtGuestName->setText(name);
            r.UpDownAdults->stepBy(adultSteps);
            r.UpDownChildren->stepBy(childSteps);
            r.cmdAssign->click();
            return r.result();
        });
    }
    // season stays 0 until the first booking() call creates it, and every later booking reuses
    // that season.
    qint64 type = 0, season = 0;
};

TEST_F(AssignRooms, FreeRoomsAreThoseNoBookingHoldsOnANightOfTheStay) {
    const qint64 b = booking(2);
    const qint64 other = addCustomer("Bo", "Ray");
    const qint64 oneNight = addRoom("A", type), leavesOnArrival = addRoom("B", type), free = addRoom("C", type);
    const qint64 mine = addRoom("D", type), provisional = addRoom("E", type);
    addRoom("F", 999);  // its type is gone: not offered
    // Room A is taken on the 11th, a night of Ann's stay, so it is not offered.
    addGuest(addBooking(other, "2026-12-11", "2026-12-12", 2), oneNight);
    // Room B's other stay ends on the 10th, the day Ann arrives, so room B is still free.
    addGuest(addBooking(other, "2026-12-08", "2026-12-10"), leavesOnArrival);
    // Room E is held from the 12th, which is one night of the stay, so it is taken whatever the
    // last addBooking argument is.
    addGuest(addBooking(other, "2026-12-12", "2026-12-20", 3), provisional);
    // Room D is Ann's own room, so it appears in the assigned list instead of the free one.
    addGuest(b, mine, 1, 0, "Ann Lee");

    frmAssignRooms& a = open(b);
    EXPECT_EQ(a.windowTitle(), "Assign Rooms");
    EXPECT_EQ(a.arrival(), d(2026, 12, 10));
    EXPECT_EQ(a.departure(), d(2026, 12, 13));
    // Both lists hide column 0, which holds the room key. Column 1 is the room name, and column 2
    // is the type in ListView1 and the guest in ListView2.
    ASSERT_EQ(a.freeList()->columnCount(), 4);
    EXPECT_EQ(a.ListView1->headerItem()->text(1), "Room Name");
    EXPECT_TRUE(a.ListView1->isColumnHidden(0));
    EXPECT_EQ(a.ListView2->headerItem()->text(2), "Guest Name");
    EXPECT_TRUE(a.ListView2->isColumnHidden(0));
    // Only B and C are free, because A and E clash, D is already assigned, and F has no type.
    EXPECT_EQ(column(a.ListView1, 1), QStringList({"B", "C"}));
    EXPECT_EQ(column(a.ListView1, 0), QStringList({QString::number(leavesOnArrival), QString::number(free)}));
    EXPECT_EQ(column(a.ListView1, 2), QStringList({"Double", "Double"}));
    EXPECT_EQ(column(a.ListView2, 1), QStringList({"D"}));
    EXPECT_EQ(column(a.ListView2, 2), QStringList({"Ann Lee"}));
    // 2 rooms are wanted and 1 is assigned, so Assign stays enabled.
    EXPECT_EQ(a.lblRoomsToAssign->text(), "Total number of rooms to assign: 2");
    EXPECT_EQ(a.lblRoomsAssigned->text(), "Total number of assigned rooms: 1");
    EXPECT_TRUE(a.cmdAssign->isEnabled());

    // With nobody in the hotel every room with a type is offered; nothing is assigned.
    conn().execute("Delete From Guests");
    a.refreshList();
    // F is still left out because room type 999 does not exist.
    EXPECT_EQ(column(a.ListView1, 1), QStringList({"A", "B", "C", "D", "E"}));
    EXPECT_EQ(a.ListView2->topLevelItemCount(), 0);
    EXPECT_EQ(a.lblRoomsAssigned->text(), "Total number of assigned rooms: 0");
    // A header click flips the order, which later refreshes keep.
    a.ListView1->header()->sectionClicked(1);
    a.refreshList();
    EXPECT_EQ(column(a.ListView1, 1), QStringList({"E", "D", "C", "B", "A"}));
}

TEST_F(AssignRooms, AssignStopsAtTheWantedCountAndRemovingOneRoomTakesItsVenueBookings) {
    const qint64 b = booking(2);
    const qint64 r1 = addRoom("1", type), r2 = addRoom("2", type);
    const qint64 g1 = addGuest(b, r1, 1, 0, "Ann Lee");
    const qint64 g2 = addGuest(b, r2, 1, 0, "Tom Lee");
    venueBooking(g1);
    venueBooking(g2);
    frmAssignRooms& a = open(b);
    // 2 rooms are wanted and 2 are assigned, so Assign is disabled from the start.
    EXPECT_FALSE(a.cmdAssign->isEnabled());
    EXPECT_EQ(a.lblRoomsAssigned->text(), "Total number of assigned rooms: 2");

    // The assigned row whose column 1 reads "1" is selected. The ASSERT stops the test if no such
    // row is found.
    ASSERT_TRUE(clickRow(a.ListView2, 1, "1"));
    EXPECT_EQ(a.selectedAssignedRoom(), r1);
    // Answering No must leave both guest rows of the booking in place.
    prompts.expectMessage(kRemoveOne, prompts::Icon::Exclamation, "", prompts::Answer::No);
    a.cmdRemove->click();
    EXPECT_EQ(count("Select Count(*) From Guests Where BookingNo = ?", {b}), 2);

    // The same row is still selected, so this time Yes removes room 1's guest row and only that
    // guest's venue booking.
    prompts.expectMessage(kRemoveOne, prompts::Icon::Exclamation, "", prompts::Answer::Yes);
    a.cmdRemove->click();
    EXPECT_EQ(count("Select Count(*) From Guests Where GuestNo = ?", {g1}), 0);
    EXPECT_EQ(count("Select Count(*) From VenueBookings Where GuestNo = ?", {g1}), 0);
    EXPECT_EQ(count("Select Count(*) From VenueBookings Where GuestNo = ?", {g2}), 1);
    EXPECT_TRUE(a.cmdAssign->isEnabled());
    EXPECT_EQ(a.lblRoomsAssigned->text(), "Total number of assigned rooms: 1");
    // Room 1 moves back to the free list, and room 2 stays assigned.
    EXPECT_EQ(column(a.ListView1, 1), QStringList({"1"}));
    // The refresh forgets the row that was clicked.
    EXPECT_EQ(a.selectedAssignedRoom(), 0);
    // Because the selection was forgotten, a second Remove only reports that no room is selected.
    prompts.expectMessage(kNoRoom, prompts::Icon::Information, "");
    a.cmdRemove->click();
}

TEST_F(AssignRooms, CommandsWithoutASelectedRoomSaySo) {
    const qint64 b = booking(1);
    addRoom("1", type);
    frmAssignRooms& a = open(b);
    // Each button gets its own expected prompt, queued before its click, and all three show the
    // same text.
    for (QPushButton* button : {a.cmdAssign, a.cmdEdit, a.cmdRemove}) {
        prompts.expectMessage(kNoRoom, prompts::Icon::Information, "");
        button->click();
    }
    EXPECT_EQ(count("Select Count(*) From Guests"), 0);
}

TEST_F(AssignRooms, RemoveAllAsksFirstAndTakesEveryRoomOfTheBookingOnly) {
    const qint64 b = booking(3);
    // A second booking whose room and venue booking must survive Remove All on booking b.
    const qint64 keep = booking(1);
    const qint64 r1 = addRoom("1", type), r2 = addRoom("2", type), r3 = addRoom("3", type);
    frmAssignRooms& a = open(b);
    // Asked even when nothing is assigned; then nothing to delete.
    prompts.expectMessage(kRemoveAll, prompts::Icon::Exclamation, "", prompts::Answer::Yes);
    a.cmdRemoveAll->click();

    venueBooking(addGuest(b, r1));
    venueBooking(addGuest(b, r2));
    // Room 3 belongs to the other booking, over the same nights.
    const qint64 kept = addGuest(keep, r3);
    venueBooking(kept);
    // The guest rows were added behind the window, so the lists are read again before the next
    // command.
    a.refreshList();
    prompts.expectMessage(kRemoveAll, prompts::Icon::Exclamation, "", prompts::Answer::No);
    a.cmdRemoveAll->click();
    EXPECT_EQ(count("Select Count(*) From Guests Where BookingNo = ?", {b}), 2);

    prompts.expectMessage(kRemoveAll, prompts::Icon::Exclamation, "", prompts::Answer::Yes);
    a.cmdRemoveAll->click();
    EXPECT_EQ(count("Select Count(*) From Guests Where BookingNo = ?", {b}), 0);
    // Only the other booking's venue booking is left.
    EXPECT_EQ(count("Select Count(*) From VenueBookings"), 1);
    EXPECT_EQ(count("Select Count(*) From VenueBookings Where GuestNo = ?", {kept}), 1);
    EXPECT_EQ(orphans(), 0);
    EXPECT_EQ(a.ListView2->topLevelItemCount(), 0);
    // Rooms 1 and 2 are free again, while room 3 stays held by the other booking's overlapping
    // stay.
    EXPECT_EQ(column(a.ListView1, 1), QStringList({"1", "2"}));
}

TEST_F(AssignRooms, ARemovalThatFailsHalfWayRemovesNothing) {
    const qint64 b = booking(2);
    venueBooking(addGuest(b, addRoom("1", type)));
    venueBooking(addGuest(b, addRoom("2", type)));
    frmAssignRooms& a = open(b);
    // From here on, any delete from Guests raises this text, so a removal that also deletes venue
    // bookings fails part way through.
    addTrigger("Guests", "DELETE", "guests are locked");
    // The snapshot is taken after the trigger is added, so the comparison shows that a failed
    // removal left the venue bookings untouched as well.
    const QString before = snapshot();

    ASSERT_TRUE(clickRow(a.ListView2, 1, "2"));
    prompts.expectMessage(kRemoveOne, prompts::Answer::Yes);
    // The failure is reported in a message that carries the trigger's text.
    prompts.expectMessageContaining("guests are locked");
    a.cmdRemove->click();
    EXPECT_EQ(snapshot(), before);

    prompts.expectMessage(kRemoveAll, prompts::Answer::Yes);
    prompts.expectMessageContaining("guests are locked");
    a.cmdRemoveAll->click();
    EXPECT_EQ(snapshot(), before);
    // Both rooms are still listed after the two failed removals.
    EXPECT_EQ(a.ListView2->topLevelItemCount(), 2);
}

// Remove that would leave the booking a room without a rate in its season (removed in
// set-up meanwhile) is refused with the reason, not as a failure of the file, and removes
// nothing; Remove All leaves no room to price, so it goes through.
TEST_F(AssignRooms, ARemovalThatLeavesARoomWithoutARateIsRefusedWithTheReason) {
    const qint64 b = booking(2);
    venueBooking(addGuest(b, addRoom("1", type)));
    venueBooking(addGuest(b, addRoom("2", type)));
    frmAssignRooms& a = open(b);
    // With no rates left, removing one room would leave a room in a season that has no rate for
    // Double.
    conn().execute("Delete From RoomRates");
    const QString before = snapshot();

    ASSERT_TRUE(clickRow(a.ListView2, 1, "2"));
    prompts.expectMessage(kRemoveOne, prompts::Answer::Yes);
    // The message is built from booking b, season Winter and type Double, which were set up in
    // booking() and SetUp.
    prompts.expectMessage(QString("Booking No: %1 cannot be priced, because the season \"Winter\" has no rate for the "
                                  "room type \"Double\", so this change has not been saved and the booking keeps its "
                                  "amounts.\nChoose a season that has a rate for each of its rooms (or enter the "
                                  "missing rate in Room Rates), click Calc and OK, then make the change again.")
                              .arg(b),
                          prompts::Icon::Information, "");
    a.cmdRemove->click();
    prompts.verify();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(a.ListView2->topLevelItemCount(), 2);

    prompts.expectMessage(kRemoveAll, prompts::Answer::Yes);
    // Remove All leaves no room to price, so it goes through even though the rate is missing.
    a.cmdRemoveAll->click();
    prompts.verify();
    EXPECT_EQ(count("Select Count(*) From Guests Where BookingNo = ?", {b}), 0);
    EXPECT_EQ(orphans(), 0);
    EXPECT_EQ(a.ListView2->topLevelItemCount(), 0);
}

TEST_F(AssignRooms, TheRoomDialogWritesOneGuestRowPerBookingAndRoom) {
    const qint64 b = booking(1);
    const qint64 room = addRoom("7", type);
    struct Case {
        const char* typed;
        int adults, children;
        const char* stored;
    };
    // Each case gives the typed name and counts, and the name that should be stored. An empty or
    // blank name is stored as "No Name". Otherwise only the start of each word is recased and
    // blanks are kept, so "ann lee" becomes "Ann Lee".
    const Case cases[] = {
        {"", 1, 0, "No Name"},
        {"   ", 1, 0, "No Name"},
        {"ann lee", 2, 0, "Ann Lee"},
        {"  mc donald-smith ", 0, 1, "  Mc Donald-smith "},  // blanks kept, hyphen starts no word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each pass asks instance() for a fresh dialog, because the previous one was deleted after
        // it closed.
        frmAssignRoom& r = frmAssignRoom::instance();
        r.loadinitialdata(b, room);
        r.show();
        r.txtGuestName->setText(c.typed);
        r.UpDownAdults->setValue(c.adults);
        r.UpDownChildren->setValue(c.children);
        r.cmdAssign->click();
        EXPECT_FALSE(r.isVisible());
        // This runs the pending deletion, so isLoaded can show that the closed dialog is gone.
        flushDeletes();
        EXPECT_FALSE(frmAssignRoom::isLoaded());
        db::Recordset g = conn().open("Select * From Guests Where BookingNo = ? And RoomNo = ?", {b, room});
        // Every pass saves the same booking and room, so the single row is rewritten each time and
        // never duplicated.
        ASSERT_EQ(g.recordCount(), 1) << "one row per booking and room";
        EXPECT_EQ(g["GuestName"].toString(), c.stored);
        EXPECT_EQ(db::toLong(g["AdultCount"]), c.adults);
        EXPECT_EQ(db::toLong(g["ChildCount"]), c.children);
        // A new assignment is saved as not checked in.
        EXPECT_EQ(g["CheckIn"].toString(), "No");
    }
    // The row is shown again as stored, and a guest already checked in stays so.
    conn().execute("Update Guests Set CheckIn = 'Yes'");
    frmAssignRoom& r = frmAssignRoom::instance();
    r.loadinitialdata(b, room);
    // The name is shown exactly as stored, blanks included, along with the last counts.
    EXPECT_EQ(r.txtGuestName->text(), "  Mc Donald-smith ");
    EXPECT_EQ(r.txtAdults->text(), "0");
    EXPECT_EQ(r.txtChildren->text(), "1");
    EXPECT_EQ(r.UpDownChildren->value(), 1);
    r.cmdAssign->click();
    EXPECT_EQ(conn().scalar("Select CheckIn From Guests").toString(), "Yes");
}

// Between the room dialog's reading and its saving, another desk got there first: the
// save writes nothing, says why, and closes the dialog so the lists are read again.
TEST_F(AssignRooms, TheRoomDialogWritesNothingOverAnotherDesksChange) {
    const QString changed =
        "The guest details of this room were changed at another desk after this window read them. "
        "Nothing has been saved.\nPlease open the room again.";
    struct Case {
        const char* what;
        bool roomHadGuest;
        std::function<void(qint64 booking, qint64 room)> otherDesk;
        QString message;
        QString guestsAfter;  // every Guests row of the room: booking, name
    };
    const Case cases[] = {
        {"renamed the guest", true,
         [this](qint64 b, qint64 room) {
             conn().execute("Update Guests Set GuestName = 'Bo Ray' Where BookingNo = ? And RoomNo = ?", {b, room});
         },
         changed, "own:Bo Ray"},
        {"only changed the letter case of the name", true,
         [this](qint64 b, qint64 room) {
             conn().execute("Update Guests Set GuestName = 'ANN LEE' Where BookingNo = ? And RoomNo = ?", {b, room});
         },
         changed, "own:ANN LEE"},
        {"removed the room", true,
         [this](qint64 b, qint64 room) {
             // If the room was removed, the save must not write it back.
             conn().execute("Delete From Guests Where BookingNo = ? And RoomNo = ?", {b, room});
         },
         changed, ""},
        {"assigned the same room to this booking", false,
         [this](qint64 b, qint64 room) { addGuest(b, room, 1, 0, "Bo Ray"); }, changed, "own:Bo Ray"},
        {"gave the room to another booking for a night of this stay", false,
         [this](qint64, qint64 room) {
             // A stay from the 12th to the 14th holds the room on the 12th, a night of this stay,
             // so the room conflict message is shown instead.
             addGuest(addBooking(addCustomer("Bo", "Ray"), "2026-12-12", "2026-12-14"), room, 1, 0, "Bo Ray");
         },
         bookings::RoomConflictMessage, "other:Bo Ray"},
        {"cancelled the booking", false, [this](qint64 b, qint64) { bookings::deleteBooking(conn(), b, 0); }, QString(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 b = booking(1);
        // Naming the room after the booking number keeps the rooms of different passes apart in
        // the one database they share.
        const qint64 room = addRoom(QString("R%1").arg(b), type);
        if (c.roomHadGuest) addGuest(b, room, 1, 0, "Ann Lee");
        frmAssignRoom& r = frmAssignRoom::instance();
        r.loadinitialdata(b, room);
        r.show();
        // The other desk's change runs after the dialog has read the room and before it saves.
        c.otherDesk(b, room);
        r.txtGuestName->setText("tom lee");
        r.UpDownAdults->stepUp();
        prompts.expectMessage(
            c.message.isEmpty()
                ? QString("Booking No: %1 no longer exists; it may have been cancelled at another desk.").arg(b)
                : c.message);
        r.cmdAssign->click();
        EXPECT_FALSE(r.isVisible());
        EXPECT_EQ(r.result(), QDialog::Rejected);
        flushDeletes();
        QStringList guests;
        db::Recordset g = conn().open("Select BookingNo, GuestName From Guests Where RoomNo = ?", {room});
        // Every guest row of the room is listed, for this booking or another one, and the list is
        // compared with guestsAfter.
        for (; !g.eof(); g.moveNext())
            guests << (db::toLong(g["BookingNo"]) == b ? "own:" : "other:") + g["GuestName"].toString();
        EXPECT_EQ(guests.join(","), c.guestsAfter);
        EXPECT_EQ(orphans(), 0);
    }
}

TEST_F(AssignRooms, TheRoomDialogRefusesAnEmptyRoomAndStartsFromOneAdult) {
    const qint64 b = booking(1);
    const qint64 room = addRoom("7", type);
    frmAssignRoom& r = frmAssignRoom::instance();
    r.loadinitialdata(b, room);
    r.show();
    EXPECT_EQ(r.windowTitle(), "Assign Room");
    EXPECT_EQ(r.txtGuestName->text(), "");
    // A room with no guest row starts at 1 adult and 0 children.
    EXPECT_EQ(r.txtAdults->text(), "1");
    EXPECT_EQ(r.txtChildren->text(), "0");
    EXPECT_TRUE(r.txtAdults->isReadOnly());
    // The count boxes cannot be typed into and can only change through the up-downs.
    EXPECT_EQ(r.txtAdults->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(r.UpDownAdults->minimum(), 0);
    EXPECT_EQ(r.UpDownChildren->maximum(), 300);
    EXPECT_EQ(r.lblAdults->buddy(), r.txtAdults);

    // 0 adults and 0 children means nobody stays, so Assign refuses and the dialog stays open.
    r.UpDownAdults->stepDown();
    EXPECT_EQ(r.txtAdults->text(), "0");
    prompts.expectMessage(kNobody, prompts::Icon::Information, "");
    r.cmdAssign->click();
    EXPECT_TRUE(r.isVisible());
    EXPECT_EQ(count("Select Count(*) From Guests"), 0);

    // Cancel writes nothing either.
    r.cmdClose->click();
    EXPECT_FALSE(r.isVisible());
    EXPECT_EQ(count("Select Count(*) From Guests"), 0);

    // A row with empty columns leaves the boxes as they start.
    conn().insert("Guests", {"BookingNo", "RoomNo"}, {b, room});
    // The closed dialog is removed before instance() builds a new one.
    flushDeletes();
    frmAssignRoom& again = frmAssignRoom::instance();
    again.loadinitialdata(b, room);
    EXPECT_EQ(again.txtGuestName->text(), "");
    EXPECT_EQ(again.txtAdults->text(), "1");
    EXPECT_EQ(again.txtChildren->text(), "0");
}

// A launcher that records the URLs it is asked to open and reports that no program exists.
class RecordingLauncher : public launcher::Launcher {
public:
    QList<QUrl> opened;
    bool openUrl(const QUrl& url, QString*) override {
        opened << url;
        return true;
    }
    bool startProgram(const QString&, const QStringList&, QString*) override { return true; }
    bool programExists(const QString&) override { return false; }
};

TEST_F(AssignRooms, HelpOpensTheAssignRoomsPageAndCloseCloses) {
    // The help page must exist in the source tree that the macro points to.
    EXPECT_TRUE(QFile::exists(QStringLiteral(QUORVEL_SOURCE_DIR "/help/assignrooms.html")));
    frmAssignRooms& a = open(booking(1));
    RecordingLauncher browser;
    // The recording launcher is installed only for the click and removed afterwards.
    launcher::setLauncher(&browser);
    a.cmdHelp->click();
    launcher::setLauncher(nullptr);
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_TRUE(browser.opened[0].toLocalFile().endsWith("help/assignrooms.html"));
    a.cmdClose->click();
    EXPECT_FALSE(a.isVisible());
}

// Through the booking window: its rooms list follows every change, and a change of the
// stay empties its total.
TEST_F(AssignRooms, TheBookingWindowFollowsEveryChange) {
    addRoom("101", type);
    addRoom("102", type);
    frmRoomAvailability& w = openNew();
    // Tab 1 holds the payment boxes, and txtNewPayment[6] is the total that the rest of the test
    // watches.
    w.TabStrip1->setCurrentIndex(1);
    w.txtNewPayment[6]->setText(shown::numbers("100.00"));

    // This callback runs while the rooms window is open modally from cmdAddRooms, so every check
    // inside it sees the booking window live.
    prompts.expectModal("frmAssignRooms", [&](QDialog& d) {
        auto& a = static_cast<frmAssignRooms&>(d);
        EXPECT_EQ(a.bookingNo(), w.bookingNo());
        EXPECT_EQ(a.lblRoomsToAssign->text(), "Total number of rooms to assign: 1");
        // Room 102 is picked from the free list, and the room dialog's answer is queued before
        // Assign is clicked.
        EXPECT_TRUE(clickRow(a.ListView1, 1, "102"));
        expectRoomDialog("tom lee", 1);
        a.cmdAssign->click();
        EXPECT_EQ(column(w.lstRoomDetails, 0), QStringList({"102"}));
        EXPECT_EQ(column(w.lstRoomDetails, 1), QStringList({"Tom Lee"}));
        EXPECT_TRUE(w.hasRooms());
        // Adding a room changes the price, so the booking window empties its total.
        EXPECT_TRUE(w.txtNewPayment[6]->text().isEmpty());
        EXPECT_FALSE(a.cmdAssign->isEnabled());

        // A new name alone does not change the price.
        w.txtNewPayment[6]->setText(shown::numbers("100.00"));
        EXPECT_TRUE(clickRow(a.ListView2, 1, "102"));
        expectRoomDialog("Tom Lee Jr");
        a.cmdEdit->click();
        EXPECT_EQ(column(w.lstRoomDetails, 1), QStringList({"Tom Lee Jr"}));
        EXPECT_EQ(w.txtNewPayment[6]->text(), shown::numbers("100.00"));
        // Another guest count does, at once, even when the dialog is then cancelled.
        EXPECT_TRUE(clickRow(a.ListView2, 1, "102"));
        prompts.expectModal("frmAssignRoom", [&](QDialog& rd) {
            auto& r = static_cast<frmAssignRoom&>(rd);
            r.UpDownChildren->stepUp();
            // The total is emptied as soon as the count steps, before anything is saved.
            EXPECT_TRUE(w.txtNewPayment[6]->text().isEmpty());
            r.cmdClose->click();
            return r.result();
        });
        a.cmdEdit->click();
        // Because the dialog was cancelled, ChildCount is still 0 in the database.
        EXPECT_EQ(count("Select ChildCount From Guests"), 0);

        w.txtNewPayment[6]->setText(shown::numbers("100.00"));
        EXPECT_TRUE(clickRow(a.ListView2, 1, "102"));
        prompts.expectMessage(kRemoveOne, prompts::Answer::Yes);
        a.cmdRemove->click();
        EXPECT_EQ(w.lstRoomDetails->topLevelItemCount(), 0);
        EXPECT_FALSE(w.hasRooms());
        EXPECT_TRUE(w.txtNewPayment[6]->text().isEmpty());
        a.cmdClose->click();
        return a.result();
    });
    w.cmdAddRooms->click();
    EXPECT_TRUE(w.isVisible());

    // While the booking window is not shown, the dialog leaves it alone.
    addGuest(w.bookingNo(), 1);
    w.hide();
    frmAssignRooms& a = frmAssignRooms::instance();
    a.loadinitialdata(w.bookingNo());
    EXPECT_EQ(a.ListView2->topLevelItemCount(), 1);
    // The assigned room shows in the dialog, but the hidden booking window's list stays empty.
    EXPECT_EQ(w.lstRoomDetails->topLevelItemCount(), 0);
}

}  // namespace
