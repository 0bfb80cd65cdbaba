/*
 * Exercises the room types editor: its captions and list, inserting with rights and name checks,
 * renaming through the input box, and removing a type with everything tied to it. Each case sets
 * tables and the access level, opens the window, queues the expected prompts, clicks, verifies and
 * unloads. RoomTypeCascade builds two types with rooms, booking lines, venue bookings and rates in
 * two seasons. This shows that removing Double spares Single's rows, and that any refused delete
 * leaves everything unchanged. The last test installs a launcher that records opened files, to
 * check that each setup editor's Help button opens its own page.
 */
#include "program/mdiMainForm.h"
#include "platform/desktop/launcher.h"
#include "setup/frmAddRemoveRooms.h"
#include "setup/frmRoomRates.h"
#include "setup/frmRoomTypes.h"
#include "setup/frmSeasons.h"
#include "setup/tableeditors.h"

#include <QDir>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace editortest;

namespace {

const QString Supervisor = "You need supervisor access level to carry out this command.";
// Answered Yes in removeDouble before the cascade runs.
const QString RemoveQuestion =
    "Are you sure you want to remove this room type?\nRemoving this room type will remove all of the room history "
    "and all rooms associated with this room type.";

class RoomTypes : public EditorTest {};

TEST_F(RoomTypes, WindowShowsItsCaptionsAndTheTypesList) {
    addType("Double");
    addType("single");
    frmRoomTypes& w = open<frmRoomTypes>();
    EXPECT_EQ(w.windowTitle(), "Add / Remove Room Types");
    EXPECT_EQ(w.Label8->text(), "Add / Remove Room Types");
    EXPECT_EQ(w.Label11->text(), "Add or Remove the room types used in the hotel, motel or guest house.");
    EXPECT_EQ(w.Frame1->title(), "New Room Type");
    EXPECT_EQ(w.Frame2->title(), "Current Room Types in Database");
    EXPECT_EQ(w.Label2->text(), "Room Type:");
    EXPECT_EQ(w.Label2->buddy(), w.txtRoomRate);
    // findChild shows the box can be reached by its object name as well as through the member.
    EXPECT_EQ(w.findChild<QLineEdit*>("txtRoomRate"), w.txtRoomRate);
    ASSERT_EQ(w.ListView1->columnCount(), 2);
    EXPECT_EQ(w.ListView1->headerItem()->text(0), "Room Type ID");
    EXPECT_EQ(w.ListView1->headerItem()->text(1), "Room Type");
    EXPECT_TRUE(w.ListView1->isColumnHidden(0));
    // Ordered by name, with "Double" before "single".
    EXPECT_EQ(column(w.ListView1, 1), QStringList({"Double", "single"}));
}

TEST_F(RoomTypes, InsertChecksRightsAndNameAndStoresProperCaseTrimmed) {
    struct Case {
        int level;
        const char* typed;
        const char* message;  // nullptr: added
        const char* stored;
    } cases[] = {
        {1, "suite", "You need supervisor access level to carry out this command.", nullptr},
        {2, "suite", "You need supervisor access level to carry out this command.", nullptr},
        {3, "", "Please enter a room type!", nullptr},
        {3, "    ", "Please enter a room type!", nullptr},
        {3, "  double deluxe  ", nullptr, "Double Deluxe"},
        {3, "o'neill \"suite\"", nullptr, "O'neill \"suite\""},  // quotes reach the table as they are
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Emptied for each case, so a bare select reads the single stored row.
        conn().execute("Delete From RoomTypes");
        app::UserAccessLevel = c.level;
        frmRoomTypes& w = open<frmRoomTypes>();
        w.txtRoomRate->setFocus();
        keyClicks(w.txtRoomRate, c.typed);
        if (c.message) prompts.expectMessage(c.message, prompts::Icon::Information, "Brantmoor 2");
        mouseClick(w.cmdInsert);  // the focus leaves the box first
        prompts.verify();
        if (c.stored) {
            EXPECT_EQ(text("Select RoomType From RoomTypes"), c.stored);
            // Reads the new row's HotelNo, which must be 1.
            EXPECT_EQ(count("Select HotelNo From RoomTypes"), 1);
            EXPECT_EQ(w.txtRoomRate->text(), "");
            EXPECT_EQ(column(w.ListView1, 1), QStringList({c.stored}));
        } else {
            EXPECT_EQ(count("Select Count(*) From RoomTypes"), 0);
            // Only the name check is shown returning focus to the box; the rights cases are not
            // checked for focus.
            if (c.level == 3) {
                EXPECT_EQ(w.focusWidget(), w.txtRoomRate);
            }
        }
        frmRoomTypes::unload();
    }
}

// There is no uniqueness check: a second Double is stored and both rows are listed.
TEST_F(RoomTypes, TwoTypesMayShareAName) {
    addType("Double");
    frmRoomTypes& w = open<frmRoomTypes>();
    w.txtRoomRate->setText("Double");
    w.cmdInsert->click();
    EXPECT_EQ(column(w.ListView1, 1), QStringList({"Double", "Double"}));
}

TEST_F(RoomTypes, EditRenamesInProperCaseKeepingTheBlanks) {
    const qint64 id = addType("Double");
    // Unlike Insert, Edit keeps the outer blanks: "  family ROOM " becomes "  Family Room ".
    struct Case {
        int level;
        bool clickRow;
        QStringList messages;
        const char* answer;  // nullptr: no input box
        const char* stored;
    } cases[] = {
        {1, true, {Supervisor}, nullptr, "Double"},
        {2, true, {Supervisor}, nullptr, "Double"},
        {3, false, {"Please select a room type to be edited."}, nullptr, "Double"},
        {3, true, {}, "", "Double"},     // cancelled
        {3, true, {}, "   ", "Double"},  // blanks only
        {3, true, {}, "  family ROOM ", "  Family Room "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Restores the name, since the last case renames the type.
        conn().execute("Update RoomTypes Set RoomType = 'Double'");
        app::UserAccessLevel = c.level;
        frmRoomTypes& w = open<frmRoomTypes>();
        if (c.clickRow) click(w.ListView1, row(w.ListView1, 1, "Double"));
        for (const QString& m : c.messages) prompts.expectMessage(m, prompts::Icon::Information, "Brantmoor 2");
        if (c.answer) prompts.expectInput("Please enter the new room type.", c.answer);
        w.cmdEdit->click();
        prompts.verify();
        EXPECT_EQ(text("Select RoomType From RoomTypes Where RoomTypeID = ?", {id}), c.stored);
        frmRoomTypes::unload();
    }
}

// After a write the list is refilled with no row selected, so both Edit and Delete then ask for a
// selection.
TEST_F(RoomTypes, EveryWriteForgetsTheClickedRow) {
    addType("Double");
    frmRoomTypes& w = open<frmRoomTypes>();
    click(w.ListView1, row(w.ListView1, 1, "Double"));
    // The answer "twin" is stored and listed as "Twin".
    prompts.expectInput("Please enter the new room type.", "twin");
    w.cmdEdit->click();
    EXPECT_EQ(column(w.ListView1, 1), QStringList({"Twin"}));
    prompts.expectMessage("Please select a room type to be edited.");
    w.cmdEdit->click();
    prompts.expectMessage("Please select a room type to be removed.");
    w.cmdDelete->click();
}

// Two types, each with rooms, bookings of those rooms with venue bookings, and rates.
class RoomTypeCascade : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        doubleType = addType("Double");
        const qint64 single = addType("Single");
        const qint64 winter = addSeason("Winter");
        const qint64 summer = addSeason("Summer");
        // Double has 101 and 102 and Single has 201. booking has lines in 101 and 201, so removing
        // Double shortens it but keeps it.
        const qint64 d1 = addRoom("101", doubleType), d2 = addRoom("102", doubleType);
        const qint64 s1 = addRoom("201", single);
        booking = addBooking();
        addVenueBooking(addGuest(booking, d1));
        addVenueBooking(addGuest(booking, s1));
        addVenueBooking(addGuest(addBooking(), d2));
        // Each type gets one rate in each season, four rates in all, two of them Double's.
        for (qint64 season : {winter, summer}) {
            addRate(doubleType, season, 80, 20);
            addRate(single, season, 50, 10);
        }
    }
    // Removes it as a user would; failure: the message expected after the question.
    void removeDouble(const QString& failure = {}) {
        frmRoomTypes& w = open<frmRoomTypes>();
        click(w.ListView1, row(w.ListView1, 1, "Double"));
        prompts.expectMessage(RemoveQuestion, prompts::Answer::Yes);
        if (!failure.isEmpty()) prompts.expectMessage(failure, prompts::Icon::Information, "Brantmoor 2");
        w.cmdDelete->click();
    }
    qint64 doubleType = 0;
    qint64 booking = 0;
};

TEST_F(RoomTypeCascade, RemovesRoomsBookingLinesVenueBookingsAndRatesOfTheTypeOnly) {
    removeDouble();
    EXPECT_EQ(text("Select group_concat(RoomType) From RoomTypes"), "Single");
    EXPECT_EQ(text("Select group_concat(RoomName) From Rooms"), "201");
    // Of the three guest lines only the one in 201 remains, with its venue booking.
    EXPECT_EQ(count("Select Count(*) From Guests"), 1);
    EXPECT_EQ(count("Select Count(*) From VenueBookings"), 1);
    // Single's two rates remain.
    EXPECT_EQ(count("Select Count(*) From RoomRates"), 2);
    EXPECT_EQ(count("Select Count(*) From RoomRates Where RoomTypeID = ?", {doubleType}), 0);
    EXPECT_EQ(count("Select Count(*) From Bookings"), 2) << "the bookings themselves stay";
    EXPECT_EQ(count("Select Count(*) From Seasons"), 2);
    EXPECT_EQ(orphans(), 0);
}

TEST_F(RoomTypeCascade, AFailureAtAnyStepLeavesEverythingAsItWas) {
    // Each pass refuses one table the removal deletes from, and expects the message naming it.
    for (const char* table : {"VenueBookings", "Guests", "Rooms", "RoomRates", "RoomTypes"}) {
        SCOPED_TRACE(table);
        const QString before = snapshot();
        refuseDeletesFrom(table);
        removeDouble(QString("%1 cannot be changed now").arg(table));
        prompts.verify();
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(frmRoomTypes::isShown()) << "the window stays open";
        conn().execute(QString("Drop Trigger refuse_%1").arg(table));
        frmRoomTypes::unload();
    }
}

// openUrl records each URL's local file path and reports success, so nothing is started. The other
// overrides report success or absence without doing anything.
class RecordingLauncher : public launcher::Launcher {
public:
    QStringList opened;
    bool openUrl(const QUrl& url, QString*) override {
        opened << url.toLocalFile();
        return true;
    }
    bool startProgram(const QString&, const QStringList&, QString*) override { return true; }
    bool programExists(const QString&) override { return false; }
};

TEST_F(RoomTypes, EachEditorOpensItsOwnHelpPage) {
    RecordingLauncher browser;
    // browser lives in this test's frame, so the launcher is reset to nullptr at the end.
    launcher::setLauncher(&browser);
    mdiMainForm::instance();
    open<frmRoomTypes>().cmdHelp->click();
    open<frmAddRemoveRooms>().cmdHelp->click();
    open<frmSeasons>().cmdHelp->click();
    open<frmRoomRates>().cmdHelp->click();
    QStringList expected;
    // Pages are expected in the order the Help buttons were clicked. Each must also exist in the
    // source tree's help folder.
    for (const char* page : {"addremoveroomtypes", "addremoverooms", "addremoveseasons", "addremoveroomrates"}) {
        expected << QDir(dir()).filePath(QString("help/%1.html").arg(page));
        EXPECT_TRUE(QFile::exists(QString(QUORVEL_SOURCE_DIR "/help/%1.html").arg(page))) << page;
    }
    EXPECT_EQ(browser.opened, expected);
    mdiMainForm::unload();
    flushDeletes();
    launcher::setLauncher(nullptr);
}

}  // namespace
