// The venue bookings of one booking: its list, the commands on it, and how it keeps the
// booking window's venue list in step; the booking window's and the system
// configuration's buttons that open the venue windows.
#include "bookings/frmRoomAvailability.h"
#include "program/mdiMainForm.h"
#include "platform/desktop/launcher.h"
#include "platform/sysclock.h"
#include "setup/frmSettings.h"
#include "venues/frmAssignVenue.h"
#include "venues/frmAssignVenues.h"
#include "venues/frmVenueDetails.h"
#include "venues/frmVenues.h"
#include "venues_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTimeEdit>
#include <QTreeWidget>

using namespace editortest;
using namespace venuetest;

namespace {

// Caption expected on the list's information and confirmation prompts whenever a test passes Title
// to expectMessage.
const QString Title = "Brantmoor 2";
const QString RemoveOne = "Are you sure you want to remove this venue booking?";
const QString RemoveAll = "Are you sure you want to remove all venue bookings?";

// Records every URL it is asked to open so the help test can check which page was requested;
// starting a program always reports success, and every program is reported as absent.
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

// A booking of the 9th to the 12th with Ann in 101 and Bob in 102; Ann has the bar's
// stool and the restaurant's table, Bob the cellar's cask. Another booking's guest has
// a table too.
class VenueList : public VenueTest {
protected:
    // Leaves four venue bookings in all: three on this stay, plus Zoe's table on another stay. The
    // Remove All test relies on Zoe's booking to show that other bookings are untouched.
    void SetUp() override {
        VenueTest::SetUp();
        stay = addStay("2026-12-09", "2026-12-12");
        ann = addGuestNamed(stay, "Ann", "101");
        bob = addGuestNamed(stay, "Bob", "102");
        const qint64 bar = addVenue("Bar"), rest = addVenue("Restaurant"), cellar = addVenue("Cellar");
        stool = addDetail(bar, "Stool");
        table = addDetail(rest, "Table 1");
        cask = addDetail(cellar, "Cask");
        annBar = book(ann, stool, "2026-12-10", "18:30:00");
        annRest = book(ann, table, "2026-12-11", "19:45:10");
        bobCellar = book(bob, cask, "2026-12-09", "21:00:00");
        const qint64 other = addStay("2026-12-09", "2026-12-10");
        otherGuest = addGuestNamed(other, "Zoe", "201");
        book(otherGuest, table, "2026-12-09", "19:00:00");
    }
    // The launcher is reset here because a test may install a RecordingLauncher that lives only on
    // its own stack.
    void TearDown() override {
        launcher::setLauncher(nullptr);
        VenueTest::TearDown();
    }
    // The list window is a single instance, so every call loads the given booking into the same
    // window and shows it as the active window.
    frmAssignVenues& openList(qint64 booking) {
        frmAssignVenues& w = frmAssignVenues::instance();
        w.loadinitialdata(booking);
        showActive(w);
        return w;
    }
    void pick(frmAssignVenues& w, const QString& venue) {
        // Finds the row by its venue name in column 2; a failed ASSERT in this helper returns only
        // from the helper, and the test then carries on.
        QTreeWidgetItem* item = row(w.lstVenueDetails, 2, venue);
        ASSERT_NE(item, nullptr) << venue.toStdString();
        click(w.lstVenueDetails, item);
    }
    // The booking window on the stay, shown as its own command shows it.
    frmRoomAvailability& bookingWindow() {
        // Loads the stay with a date range of today and tomorrow; venue bookings outside that
        // range are still listed, because the venue list shows the whole stay.
        frmRoomAvailability& b = frmRoomAvailability::instance();
        b.loadinitialdata(stay, 0, 0, sysclock::today(), sysclock::today().addDays(1));
        b.show();
        return b;
    }
    // Joins venue and detail, for example "Bar/Stool", and sorts the result so that comparisons do
    // not depend on the window's row order.
    static QStringList venuesListed(const frmRoomAvailability& b) {
        QStringList out;
        for (int i = 0; i < b.lstVenueDetails->topLevelItemCount(); ++i)
            out << b.lstVenueDetails->topLevelItem(i)->text(1) + "/" + b.lstVenueDetails->topLevelItem(i)->text(2);
        out.sort();
        return out;
    }

    // Keys kept from SetUp; annBar, annRest and bobCellar are venue booking numbers, and the rest
    // are stay, guest and venue detail keys.
    qint64 stay = 0, ann = 0, bob = 0, otherGuest = 0, stool = 0, table = 0, cask = 0, annBar = 0, annRest = 0,
           bobCellar = 0;
};

TEST_F(VenueList, ListsTheBookingsVenueBookingsNewestQueryRowOnTop) {
    frmAssignVenues& w = openList(stay);
    EXPECT_EQ(w.windowTitle(), "Venue Booking");
    EXPECT_EQ(w.Frame1->title(), "Venue Bookings");
    EXPECT_EQ(w.cmdAssign->text(), "Add New >");
    EXPECT_EQ(w.cmdEdit->text(), "Edit");
    EXPECT_EQ(w.cmdRemove->text(), "< Remove");
    EXPECT_EQ(w.cmdRemoveAll->text(), "<< Remove All");
    EXPECT_EQ(w.cmdHelp->text(), "Help");
    EXPECT_EQ(w.cmdClose->text(), "Close");
    ASSERT_EQ(w.lstVenueDetails->columnCount(), 6);
    const QStringList headers = {"Venue Booking No", "Guest Name", "Venue", "Detail", "Arrive Date", "Arrive Time"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(w.lstVenueDetails->headerItem()->text(i), headers[i]);
    EXPECT_TRUE(w.lstVenueDetails->isColumnHidden(0));
    // Query order Bar, Cellar, Restaurant; each row went to the top.
    EXPECT_EQ(column(w.lstVenueDetails, 2), QStringList({"Restaurant", "Cellar", "Bar"}));
    // The hidden first column carries each row's venue booking number, the value book returned
    // when SetUp inserted it.
    EXPECT_EQ(column(w.lstVenueDetails, 0),
              QStringList({QString::number(annRest), QString::number(bobCellar), QString::number(annBar)}));
    EXPECT_EQ(column(w.lstVenueDetails, 1), QStringList({"Ann", "Bob", "Ann"}));
    EXPECT_EQ(column(w.lstVenueDetails, 3), QStringList({"Table 1", "Cask", "Stool"}));
    EXPECT_EQ(column(w.lstVenueDetails, 4),
              QStringList({shown::date(2026, 12, 11), shown::date(2026, 12, 9), shown::date(2026, 12, 10)}));
    // Times are shown in the locale's form; the seconds of 19:45:10 appear only in that one row.
    EXPECT_EQ(column(w.lstVenueDetails, 5), QStringList({shown::time(19, 45, 10), shown::time(21, 0), shown::time(18, 30)}));
    // Zero means nothing is picked after a fresh load.
    EXPECT_EQ(w.selectedVenueBookingNo(), 0);

    // A header click sorts by that column and flips; the next refill keeps that order.
    clickHeader(w.lstVenueDetails, 2);
    clickHeader(w.lstVenueDetails, 2);
    EXPECT_EQ(column(w.lstVenueDetails, 2), QStringList({"Bar", "Cellar", "Restaurant"}));
    // After the removal the list is filled again, and Bar still comes before Restaurant, so the
    // ascending sort chosen above survives the refill.
    pick(w, "Cellar");
    prompts.expectMessage(RemoveOne, prompts::Answer::Yes);
    w.cmdRemove->click();
    EXPECT_EQ(column(w.lstVenueDetails, 2), QStringList({"Bar", "Restaurant"}));
}

TEST_F(VenueList, NullsShowAsEmptyText) {
    const qint64 b = addStay("2026-12-20", "2026-12-21");
    // The guest's name is null, and venue detail 9999 does not exist, so that row has no venue,
    // detail, date or time to show.
    const qint64 g = addGuestNamed(b, QVariant());
    book(g, 9999, QVariant(), QVariant());
    // Date and time are stored as text that is not a date or time.
    book(g, stool, "someday", "late");
    frmAssignVenues& w = openList(b);
    ASSERT_EQ(w.lstVenueDetails->topLevelItemCount(), 2);
    // The row with the missing detail is found by its empty venue column.
    QTreeWidgetItem* lost = row(w.lstVenueDetails, 2, "");
    ASSERT_NE(lost, nullptr);
    for (int c = 1; c < 6; ++c) EXPECT_EQ(lost->text(c), "") << c;
    QTreeWidgetItem* odd = row(w.lstVenueDetails, 2, "Bar");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->text(4), "someday") << "a stored value that is no date is shown as stored";
    EXPECT_EQ(odd->text(5), "late");
}

TEST_F(VenueList, CommandsWithoutAPickedRowSaySoAndRemoveAllStillAsks) {
    const qint64 empty = addStay("2026-12-20", "2026-12-21");
    // A stay that has a guest but no venue bookings, so the list opens empty.
    addGuestNamed(empty, "Eve");
    frmAssignVenues& w = openList(empty);
    EXPECT_EQ(w.lstVenueDetails->topLevelItemCount(), 0);
    // Comparing the snapshot before and after shows that Remove All answered Yes on an empty list
    // changes nothing.
    const QString before = venueSnapshot();
    prompts.expectMessage("Please select a venue to edit!", prompts::Icon::Information, Title);
    w.cmdEdit->click();
    prompts.expectMessage("Please select a venue to delete!", prompts::Icon::Information, Title);
    w.cmdRemove->click();
    prompts.expectMessage(RemoveAll, prompts::Icon::Exclamation, Title, prompts::Answer::Yes);
    w.cmdRemoveAll->click();
    prompts.verify();
    EXPECT_EQ(venueSnapshot(), before);
}

TEST_F(VenueList, RemoveTakesOnlyThePickedVenueBookingAndForgetsThePick) {
    frmAssignVenues& w = openList(stay);
    pick(w, "Cellar");
    // Answering No leaves all four rows in the table, the three on this stay plus Zoe's.
    prompts.expectMessage(RemoveOne, prompts::Icon::Exclamation, Title, prompts::Answer::No);
    w.cmdRemove->click();
    prompts.verify();
    EXPECT_EQ(count("Select Count(*) From VenueBookings"), 4);
    EXPECT_EQ(w.selectedVenueBookingNo(), bobCellar) << "No keeps the pick";

    prompts.expectMessage(RemoveOne, prompts::Answer::Yes);
    w.cmdRemove->click();
    prompts.verify();
    EXPECT_EQ(count("Select Count(*) From VenueBookings Where VenueBookingNo = ?", {bobCellar}), 0);
    EXPECT_EQ(count("Select Count(*) From VenueBookings"), 3);
    // The three guests are Ann, Bob and Zoe.
    EXPECT_EQ(count("Select Count(*) From Guests"), 3) << "the guests stay";
    EXPECT_EQ(column(w.lstVenueDetails, 2), QStringList({"Restaurant", "Bar"}));
    // A successful removal clears the pick, so a second Remove asks for a selection.
    prompts.expectMessage("Please select a venue to delete!");
    w.cmdRemove->click();
}

TEST_F(VenueList, RemoveAllTakesEveryGuestsVenueBookingsOfThisBookingOnly) {
    frmAssignVenues& w = openList(stay);
    prompts.expectMessage(RemoveAll, prompts::Answer::No);
    w.cmdRemoveAll->click();
    // Four means that neither this stay's three bookings nor Zoe's one were removed.
    EXPECT_EQ(count("Select Count(*) From VenueBookings"), 4);
    prompts.expectMessage(RemoveAll, prompts::Answer::Yes);
    w.cmdRemoveAll->click();
    EXPECT_EQ(count("Select Count(*) From VenueBookings Where GuestNo In (?, ?)", {ann, bob}), 0);
    // Zoe's table survives because Remove All only reaches the guests of the loaded booking.
    EXPECT_EQ(count("Select Count(*) From VenueBookings Where GuestNo = ?", {otherGuest}), 1);
    EXPECT_EQ(w.lstVenueDetails->topLevelItemCount(), 0);
}

TEST_F(VenueList, AFailedRemovalIsShownAndTheListStaysAsItWas) {
    frmAssignVenues& w = openList(stay);
    // Makes deletes on VenueBookings fail; the error prompt expected below carries the message
    // that this failure produces.
    refuse("Delete", "VenueBookings");
    pick(w, "Bar");
    prompts.expectMessage(RemoveOne, prompts::Answer::Yes);
    // The failure is shown as an information prompt after the confirmation.
    prompts.expectMessage("VenueBookings cannot be changed now", prompts::Icon::Information, Title);
    w.cmdRemove->click();
    prompts.expectMessage(RemoveAll, prompts::Answer::Yes);
    prompts.expectMessage("VenueBookings cannot be changed now", prompts::Icon::Information, Title);
    w.cmdRemoveAll->click();
    prompts.verify();
    EXPECT_EQ(count("Select Count(*) From VenueBookings"), 4);
    EXPECT_EQ(w.lstVenueDetails->topLevelItemCount(), 3);
}

TEST_F(VenueList, AddAndEditOpenTheEditorAndRefillWhateverItDid) {
    frmAssignVenues& w = openList(stay);
    // Add, cancelled: the list is read again all the same.
    prompts.expectModal("frmAssignVenue", [this](QDialog& d) {
        auto& e = static_cast<frmAssignVenue&>(d);
        EXPECT_EQ(e.bookingNo(), stay);
        EXPECT_EQ(e.venueBookingNo(), 0);
        // Deleting a booking while the editor is open shows that the list is read again from the
        // database on return, not patched from the editor.
        conn().execute("Delete From VenueBookings Where VenueBookingNo = ?", {annBar});  // another desk
        e.cmdClose->click();
        return d.result();
    });
    w.cmdAssign->click();
    prompts.verify();
    // Bar is gone even though the editor was closed without saving.
    EXPECT_EQ(column(w.lstVenueDetails, 2), QStringList({"Restaurant", "Cellar"}));

    // Edit the picked one; the change shows on return and the pick is forgotten.
    pick(w, "Restaurant");
    prompts.expectModal("frmAssignVenue", [this](QDialog& d) {
        auto& e = static_cast<frmAssignVenue&>(d);
        // Edit hands the editor the picked row's venue booking number, and the editor preselects
        // its detail.
        EXPECT_EQ(e.venueBookingNo(), annRest);
        EXPECT_EQ(e.cboVenueDetail->currentText(), "Table 1");
        e.DTArriveTime->setTime(QTime(20, 15));
        e.cmdAssign->click();
        return d.result();
    });
    w.cmdEdit->click();
    prompts.verify();
    // 20:15 replaces 19:45:10 in Restaurant's row, which stays first.
    EXPECT_EQ(column(w.lstVenueDetails, 5), QStringList({shown::time(20, 15), shown::time(21, 0)}));
    prompts.expectMessage("Please select a venue to edit!");
    w.cmdEdit->click();
}

TEST_F(VenueList, HelpOpensItsPageAndEnterCloses) {
    RecordingLauncher browser;
    launcher::setLauncher(&browser);
    mdiMainForm::instance();
    frmAssignVenues& w = openList(stay);
    w.cmdHelp->click();
    ASSERT_EQ(browser.opened.size(), 1);
    // The help page is resolved under the directory returned by dir().
    EXPECT_EQ(browser.opened[0].toLocalFile(), QDir(dir()).filePath("help/assignvenues.html"));
    w.lstVenueDetails->setFocus();
    // Return on the list closes the window; the deferred delete must be flushed before isLoaded
    // can report false.
    keyClick(w.lstVenueDetails, Qt::Key_Return);
    flushDeletes();
    EXPECT_FALSE(frmAssignVenues::isLoaded());
}

// ---- the booking window -------------------------------------------------------------

TEST_F(VenueList, EveryRefillKeepsTheBookingWindowsVenueListInStep) {
    frmRoomAvailability& b = bookingWindow();
    const QStringList all = {"Bar/Stool", "Cellar/Cask", "Restaurant/Table 1"};
    EXPECT_EQ(venuesListed(b), all);
    // Changed behind its back, the booking window catches up as soon as the list opens.
    conn().execute("Delete From VenueBookings Where VenueBookingNo = ?", {bobCellar});
    frmAssignVenues& w = openList(stay);
    // Loading the list refreshes the visible booking window, which now misses the cask.
    EXPECT_EQ(venuesListed(b), QStringList({"Bar/Stool", "Restaurant/Table 1"}));
    pick(w, "Bar");
    prompts.expectMessage(RemoveOne, prompts::Answer::Yes);
    w.cmdRemove->click();
    EXPECT_EQ(venuesListed(b), QStringList({"Restaurant/Table 1"}));
    // A cancelled editor refreshes it too.
    conn().execute("Delete From VenueBookings Where VenueBookingNo = ?", {annRest});
    // The editor is closed through its Close button, found by object name.
    prompts.expectModal("frmAssignVenue", [](QDialog& d) {
        d.findChild<QPushButton*>("cmdClose")->click();
        return d.result();
    });
    w.cmdAssign->click();
    EXPECT_TRUE(venuesListed(b).isEmpty());
}

TEST_F(VenueList, AHiddenBookingWindowIsLeftAlone) {
    frmRoomAvailability& b = bookingWindow();
    // Hidden before the list opens, so the refill does not touch it and it still lists all three
    // bookings.
    b.hide();
    conn().execute("Delete From VenueBookings Where VenueBookingNo = ?", {bobCellar});
    openList(stay);
    EXPECT_EQ(venuesListed(b).size(), 3);
}

TEST_F(VenueList, TheBookingWindowsVenueButtonOpensTheListOfItsBooking) {
    frmRoomAvailability& b = bookingWindow();
    EXPECT_EQ(b.cmdAddVenues->text(), "Add / Remove Venues");
    // The list opens modally from the booking window, and the editor opens modally inside that
    // callback.
    prompts.expectModal("frmAssignVenues", [this, &b](QDialog& d) {
        auto& w = static_cast<frmAssignVenues&>(d);
        EXPECT_EQ(w.bookingNo(), stay);
        EXPECT_EQ(w.lstVenueDetails->topLevelItemCount(), 3);
        // A venue booking added from here reaches the booking window.
        prompts.expectModal("frmAssignVenue", [](QDialog& e) {
            auto& editor = static_cast<frmAssignVenue&>(e);
            editor.cboVenue->setCurrentIndex(editor.cboVenue->findText("Cellar"));
            // The stay runs from the 9th to the 12th, so index 3 is the 12th; the count below
            // finds the new booking under Ann, the guest the editor left in place.
            editor.cboArriveDate->setCurrentIndex(3);
            editor.DTArriveTime->setTime(QTime(22, 0));
            editor.cmdAssign->click();
            return e.result();
        });
        w.cmdAssign->click();
        EXPECT_EQ(w.lstVenueDetails->topLevelItemCount(), 4);
        // Two casks are listed: Bob's and the booking just added.
        EXPECT_EQ(venuesListed(b).count("Cellar/Cask"), 2);
        w.cmdClose->click();
        return d.result();
    });
    b.cmdAddVenues->click();
    prompts.verify();
    EXPECT_EQ(count("Select Count(*) From VenueBookings Where GuestNo = ? And ArriveDate = '2026-12-12' And "
                    "ArriveTime = '22:00:00'",
                    {ann}),
              1);
    flushDeletes();
    EXPECT_FALSE(frmAssignVenues::isLoaded());
    // Closing the list unloads it but leaves the booking window shown.
    EXPECT_TRUE(frmRoomAvailability::isShown());
}

// ---- the system configuration window ---------------------------------------------------

TEST_F(VenueList, TheConfigurationButtonsOpenTheVenueEditorsLoadedAndUnloadThem) {
    app::UserAccessLevel = 1;  // opening and reading need no rights
    frmSettings& s = frmSettings::instance();
    s.loadinitialdata();
    showActive(s);
    prompts.expectModal("frmVenues", [](QDialog& d) {
        auto* list = d.findChild<QTreeWidget*>("ListView1");
        EXPECT_EQ(column(list, 1), QStringList({"Bar", "Cellar", "Restaurant"}));
        // Returned without touching the dialog, as if it were dismissed.
        return int(QDialog::Rejected);
    });
    s.cmdVenues->click();
    prompts.expectModal("frmVenueDetails", [](QDialog& d) {
        // All three venues are offered, and all three details are listed.
        EXPECT_EQ(d.findChild<QComboBox*>("cboVenue")->count(), 3);
        EXPECT_EQ(d.findChild<QTreeWidget*>("ListView1")->topLevelItemCount(), 3);
        return int(QDialog::Rejected);
    });
    s.cmdVenueDetails->click();
    prompts.verify();
    flushDeletes();
    // Both venue editors are unloaded after being dismissed, while the configuration window stays
    // loaded.
    EXPECT_FALSE(frmVenues::isLoaded());
    EXPECT_FALSE(frmVenueDetails::isLoaded());
    EXPECT_TRUE(frmSettings::isLoaded());
}

}  // namespace
