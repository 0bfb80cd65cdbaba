// The check-in and check-out window: the arrivals of the fortnight around today, the
// guests in house, checking in and out by room or by booking, the unpaid-balance
// question, the final invoice, rights, and all-or-nothing writes.
#include "core/globals.h"
#include "core/listview.h"
#include "program/mdiMainForm.h"
#include "frontdesk/frmCheckInOut.h"
#include "frontdesk/rptCustomerInvoice.h"
#include "platform/desktop/launcher.h"
#include "platform/desktop/reportpreview.h"
#include "support/fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Runs the deletions that deleteLater has queued, so a closed window is really destroyed before
// the next check or unload.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Stands in for the system's launcher: each URL is recorded and reported as opened. startProgram
// always succeeds, and programExists always answers false.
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

const QString kNoRights = "You need Read/Write or above access level to carry out this command.";

class CheckInOut : public QuorvelTest {
protected:
    // The app:: globals outlive a test, so each is set here: no open windows, ReadEdit access, a
    // pound sign, tax off and a user name. Every room made by addRoom uses the one room type
    // inserted here.
    void SetUp() override {
        QuorvelTest::SetUp();
        app::OpenWindowCount = 0;
        app::UserAccessLevel = app::ReadEdit;
        app::HotelSettings.currencySymbol = QStringLiteral("£");
        app::HotelSettings.taxable = false;
        app::UserName = QStringLiteral("Jane Porter");
        launcher::setLauncher(&browser);
        type = conn().insert("RoomTypes", {"RoomType", "HotelNo"}, {"Double", 1});
    }
    void TearDown() override {
        // The check-in window is unloaded first, then the main window, and deferred deletes are
        // flushed after each. The launcher is unset before the fixture, and the recorder with it,
        // is destroyed.
        frmCheckInOut::unload();
        flushDeletes();
        mdiMainForm::unload();
        flushDeletes();
        rptCustomerInvoice::unload();
        launcher::setLauncher(nullptr);
        QuorvelTest::TearDown();
    }

    qint64 addRoom(const QString& name, const QString& state = "Vacant") {
        return conn().insert("Rooms", {"RoomName", "RoomTypeID", "State"}, {name, type, state});
    }
    // Each call makes a new customer, Mrs Ann with the given surname. The dates are QVariants, so
    // a test can store Null dates.
    qint64 addBooking(const QVariant& from, const QVariant& to, const QString& surname = "Smith") {
        const qint64 customer = conn().insert("Customers", {"Title", "Firstname", "Surname"}, {"Mrs", "Ann", surname});
        return conn().insert("Bookings", {"CustomerNo", "BookDate", "LeaveDate", "Status", "RoomCount"},
                             {customer, from, to, 1, 1});
    }
    // A guest not yet checked in, unless checkIn is given. The room is a QVariant, so a guest can
    // have no room.
    qint64 addGuest(qint64 booking, const QVariant& room, const QVariant& name, const QString& checkIn = "No") {
        return conn().insert("Guests", {"BookingNo", "RoomNo", "GuestName", "AdultCount", "ChildCount", "CheckIn"},
                             {booking, room, name, 1, 0, checkIn});
    }
    void addPayment(qint64 booking, const QVariant& balance) {
        // Only the balance varies; the other amounts are fixed.
        conn().insert("Payments",
                      {"BookingNo", "PricingRate", "Discount", "PayMethod", "SubTotal", "Tax", "TaxContent", "Total",
                       "Deposit", "Balance"},
                      {booking, 1, 0, 8, 300.0, 17.5, 52.5, 352.5, 100.0, balance});
    }
    QString checkIn(qint64 guest) {
        return db::toText(conn().scalar("Select CheckIn From Guests Where GuestNo = ?", {guest}));
    }
    QString state(qint64 room) { return db::toText(conn().scalar("Select State From Rooms Where RoomNo = ?", {room})); }

    mdiMainForm& main() {
        // The main window is shown the first time it is asked for, so that its children can open
        // and be shown.
        mdiMainForm& m = mdiMainForm::instance();
        if (!m.isVisible()) m.show();
        return m;
    }
    // The main window's Check-In (1) and Check-Out (2) commands.
    frmCheckInOut& open(int tab) {
        // On a window already open, the same instance comes back, and loadinitialdata(tab) runs on
        // it again.
        return main().openChild<frmCheckInOut>([tab](frmCheckInOut& w) { w.loadinitialdata(tab); });
    }

    // The guests a list shows, as "booking/guest name", top row first.
    static QStringList rows(QTreeWidget* list) {
        QStringList out;
        // Column 0 is Booking No and column 5 is Guest Name.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(0) + "/" + list->topLevelItem(i)->text(5);
        return out;
    }
    static QTreeWidgetItem* row(QTreeWidget* list, qint64 booking, qint64 room) {
        // Found by booking in column 0 and room in the hidden column 1. nullptr when no row has
        // both.
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            if (item->text(0) == QString::number(booking) && item->text(1) == QString::number(room)) return item;
        }
        return nullptr;
    }
    static void click(QTreeWidget* list, qint64 booking, qint64 room) {
        // The ASSERT only leaves this helper. The itemClicked signal is emitted here because
        // setCurrentItem alone does not emit it.
        QTreeWidgetItem* item = row(list, booking, room);
        ASSERT_NE(item, nullptr) << "no row for booking " << booking << " room " << room;
        list->setCurrentItem(item);
        emit list->itemClicked(item, 0);
    }

    RecordingLauncher browser;
    qint64 type = 0;
};

// ---- Lists ------------------------------------------------------------------------------

// The window opens with the focus on its list and no row current: the first Down picks the
// top row (not the second), and the guest the buttons act on is always the row shown selected.
TEST_F(CheckInOut, TheFirstDownPicksTheTopRowAndTheRowActedOnIsShownSelected) {
    // Smith's booking arrives a day after Quigley's, and its row stands on top of the arrivals.
    const qint64 r1 = addRoom("101"), r2 = addRoom("102");
    const qint64 quigley = addBooking("2026-12-08", "2026-12-10", "Quigley");
    const qint64 smith = addBooking("2026-12-09", "2026-12-11", "Smith");
    const qint64 g1 = addGuest(quigley, r1, "Quigley"), g2 = addGuest(smith, r2, "Smith");
    // An active window, so that the list really gets the focus (and its focus event).
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    frmCheckInOut& w = open(1);
    ASSERT_EQ(QApplication::focusWidget(), w.ListView1);
    ASSERT_EQ(rows(w.ListView1), QStringList({QString::number(smith) + "/Smith", QString::number(quigley) + "/Quigley"}));
    // The list has the focus but no current row, so the first Down can make the top row current.
    EXPECT_EQ(w.ListView1->currentItem(), nullptr);
    EXPECT_TRUE(w.ListView1->selectedItems().isEmpty());

    QTest::keyClick(w.ListView1, Qt::Key_Down);
    QTreeWidgetItem* top = w.ListView1->topLevelItem(0);
    EXPECT_EQ(w.ListView1->currentItem(), top);
    EXPECT_EQ(w.ListView1->selectedItems(), QList<QTreeWidgetItem*>({top}));
    EXPECT_EQ(w.selectedBooking(), smith);
    // Check-in acts on Smith's guest only, the row selected by the key and not by a click.
    w.cmdCheckIn->click();
    EXPECT_EQ(checkIn(g2), "Yes");
    EXPECT_EQ(checkIn(g1), "No");

    // After the reload the guest is in house: shown selected there, nothing selected among
    // the arrivals, and the next Down there picks the top row again.
    EXPECT_EQ(w.ListView2->selectedItems(), QList<QTreeWidgetItem*>({row(w.ListView2, smith, r2)}));
    EXPECT_TRUE(w.ListView1->selectedItems().isEmpty());
    // After the focus comes back, there is still no current row, so the next Down again picks the
    // top row.
    w.ListView1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.ListView1->currentItem(), nullptr);
    QTest::keyClick(w.ListView1, Qt::Key_Down);
    // Quigley's row is now the top of the arrivals, and the selection follows the key press.
    EXPECT_EQ(w.selectedBooking(), quigley);
    EXPECT_EQ(w.selectedRoom(), r1);
}

TEST_F(CheckInOut, ArrivalsAreTheBookingsWithANightInTheFortnightAroundToday) {
    // Today is 9 December 2026: the period holds the nights 2 to 15 December.
    struct Case {
        const char* guest;
        QVariant from, to;
        bool listed;
    };
    // The fortnight holds the nights of 2 to 15 December. A booking counts if any of its nights is
    // in it: arriving the 15th counts, leaving the 3rd counts (last night the 2nd). A booking with
    // no night, with reversed dates or with Null dates is left out.
    const Case cases[] = {
        {"first night today+6", "2026-12-15", "2026-12-18", true},
        {"first night today+7", "2026-12-16", "2026-12-18", false},
        {"last night today-7", "2026-11-28", "2026-12-03", true},
        {"left today-7", "2026-11-28", "2026-12-02", false},
        {"arrives today", "2026-12-09", "2026-12-10", true},
        {"no nights", "2026-12-09", "2026-12-09", false},
        {"leaves before it arrives", "2026-12-10", "2026-12-08", false},
        {"no dates", QVariant(), QVariant(), false},
    };
    QStringList expected;
    for (const Case& c : cases) {
        const qint64 b = addBooking(c.from, c.to);
        // Each case has its own room, named after its guest text.
        addGuest(b, addRoom(c.guest), c.guest);
        if (c.listed) expected << QString::number(b) + "/" + c.guest;
    }
    frmCheckInOut& w = open(frmCheckInOut::CheckInTab);
    // Both lists are sorted: which bookings are listed is checked, not their order.
    QStringList shown = rows(w.ListView1);
    shown.sort();
    expected.sort();
    EXPECT_EQ(shown, expected);
    // No guest is checked in, so the in-house list is empty.
    EXPECT_TRUE(rows(w.ListView2).isEmpty());
}

TEST_F(CheckInOut, ListsShowTheRowsColumnsAndInHouseGuestsWhateverTheDates) {
    const qint64 r101 = addRoom("101"), r102 = addRoom("102"), r201 = addRoom("201");
    const qint64 arriving = addBooking("2026-12-09", "2026-12-12", "Smith");
    addGuest(arriving, r102, "Ann Smith");
    addGuest(arriving, r101, "Bob Smith");
    // Checked in a year ago and never checked out: still in house.
    const qint64 old = addBooking("2025-11-01", "2025-11-03", "Long");
    addGuest(old, r201, "Carl Long", "Yes");
    const qint64 now = addBooking("2026-12-08", "2026-12-10", "Hill");
    addGuest(now, r101, "Dee Hill", "Yes");

    frmCheckInOut& w = open(frmCheckInOut::CheckInTab);
    // The two lists have the same eight columns, and Room No is hidden in both.
    for (QTreeWidget* list : {w.ListView1, w.ListView2}) {
        ASSERT_EQ(list->columnCount(), 8);
        QStringList headers;
        for (int c = 0; c < 8; ++c) headers << list->headerItem()->text(c);
        EXPECT_EQ(headers, (QStringList{"Booking No", "Room No", "Arrive Date", "Leave Date", "Booked By", "Guest Name",
                                        "Room Name", "Checked In"}));
        EXPECT_TRUE(list->isColumnHidden(1));
    }
    // Rows go in at the top: the query's last row (room 102 after 101) stands first.
    EXPECT_EQ(rows(w.ListView1),
              (QStringList{QString::number(arriving) + "/Ann Smith", QString::number(arriving) + "/Bob Smith"}));
    QTreeWidgetItem* first = w.ListView1->topLevelItem(0);
    QStringList cells;
    for (int c = 0; c < 8; ++c) cells << first->text(c);
    // Booked By reads "Surname, Firstname". Dates use the shown date form, and Checked In is the
    // stored Yes or No.
    EXPECT_EQ(cells, (QStringList{QString::number(arriving), QString::number(r102), shown::date(2026, 12, 9),
                                  shown::date(2026, 12, 12), "Smith, Ann", "Ann Smith", "102", "No"}));
    // Keys go by the order rows were added: K1 is the bottom row, added first.
    EXPECT_EQ(ListView::itemKey(w.ListView1->topLevelItem(1)), "K1");
    EXPECT_EQ(ListView::itemKey(first), "K2");

    // In house: leave date descending, so inserted at the top the earliest departure is first.
    EXPECT_EQ(rows(w.ListView2), (QStringList{QString::number(old) + "/Carl Long", QString::number(now) + "/Dee Hill"}));
    EXPECT_EQ(w.ListView2->topLevelItem(0)->text(7), "Yes");
}

TEST_F(CheckInOut, NullsShowAsEmptyCells) {
    // Customer 4242 has no row, and the guest's name is Null. The row is still listed, with Booked
    // By and Guest Name empty.
    const qint64 lost =
        conn().insert("Bookings", {"CustomerNo", "BookDate", "LeaveDate"}, {4242, "2026-12-09", "2026-12-11"});
    addGuest(lost, addRoom("101"), QVariant());
    // A booking of Nulls with a checked-in guest in no room: it is in house, and its room, dates
    // and room name are empty.
    const qint64 undated = conn().insert("Bookings", {"CustomerNo"}, {QVariant()});
    addGuest(undated, QVariant(), "Nobody", "Yes");
    // Opened on the check-out tab, but the arrivals list is filled as well.
    frmCheckInOut& w = open(frmCheckInOut::CheckOutTab);
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(w.ListView1->topLevelItem(0)->text(4), "");  // no customer row
    EXPECT_EQ(w.ListView1->topLevelItem(0)->text(5), "");
    ASSERT_EQ(w.ListView2->topLevelItemCount(), 1);
    QTreeWidgetItem* item = w.ListView2->topLevelItem(0);
    EXPECT_EQ(item->text(1), "");
    EXPECT_EQ(item->text(2), "");
    EXPECT_EQ(item->text(3), "");
    EXPECT_EQ(item->text(6), "");
}

TEST_F(CheckInOut, NoBookingInThePeriodLeavesTheArrivalsEmpty) {
    // A booking in January, with no night in the fortnight: neither list shows it.
    addGuest(addBooking("2027-01-10", "2027-01-12"), addRoom("101"), "Later");
    frmCheckInOut& w = open(frmCheckInOut::CheckInTab);
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(w.ListView2->topLevelItemCount(), 0);
}

// ---- Opening and tabs ------------------------------------------------------------------

TEST_F(CheckInOut, TheOtherCommandOnTheOpenWindowSwitchesItsTabAndReloads) {
    const qint64 r = addRoom("101");
    frmCheckInOut& w = open(frmCheckInOut::CheckInTab);
    EXPECT_EQ(w.windowTitle(), "Guest Check In / Check Out");
    EXPECT_EQ(w.tabGuest->count(), 2);
    EXPECT_EQ(w.tabGuest->tabText(0), "Guest Check In");
    EXPECT_EQ(w.tabGuest->tabText(1), "Guest Check Out");
    EXPECT_EQ(w.tabGuest->currentIndex(), 0);
    EXPECT_TRUE(w.ListView1->isVisible());
    EXPECT_TRUE(w.fraOptionsIn->isVisible());
    EXPECT_FALSE(w.ListView2->isVisible());
    EXPECT_FALSE(w.fraOptionsOut->isVisible());
    EXPECT_FALSE(w.chkCheckIn->isChecked());
    EXPECT_FALSE(w.chkCheckOut->isChecked());
    EXPECT_FALSE(w.chkFinalInvoice->isChecked());
    // While the window is open, its item in the Window menu is shown.
    EXPECT_TRUE(main().item("mnuWindowCheckInOut")->isVisible());

    // Booked and checked in elsewhere meanwhile: the second opening shows it.
    addGuest(addBooking("2026-12-09", "2026-12-10"), r, "Ann", "Yes");
    // The guest was checked in after the first opening. The second opening reuses the window and
    // reloads it, so the new guest shows.
    frmCheckInOut& again = open(frmCheckInOut::CheckOutTab);
    EXPECT_EQ(&again, &w);
    EXPECT_EQ(main().mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(app::OpenWindowCount, 1);
    EXPECT_EQ(w.tabGuest->currentIndex(), 1);
    EXPECT_FALSE(w.ListView1->isVisible());
    EXPECT_FALSE(w.fraOptionsIn->isVisible());
    EXPECT_TRUE(w.ListView2->isVisible());
    EXPECT_TRUE(w.fraOptionsOut->isVisible());
    EXPECT_EQ(w.ListView2->topLevelItemCount(), 1);
    // The reload does not add columns a second time.
    EXPECT_EQ(w.ListView1->columnCount(), 8);
    EXPECT_EQ(w.ListView2->columnCount(), 8);

    // And back, by the command and by the user's click on the tab.
    open(frmCheckInOut::CheckInTab);
    EXPECT_EQ(w.tabGuest->currentIndex(), 0);
    EXPECT_TRUE(w.ListView1->isVisible());
    // A click on the tab switches the visible lists just as the command does.
    w.tabGuest->setCurrentIndex(1);
    EXPECT_TRUE(w.ListView2->isVisible());
    EXPECT_FALSE(w.ListView1->isVisible());

    // Closing takes it out of the Window list; reopened it starts afresh.
    w.cmdCloseOut->click();
    flushDeletes();
    EXPECT_FALSE(frmCheckInOut::isLoaded());
    EXPECT_FALSE(main().item("mnuWindowCheckInOut")->isVisible());
    EXPECT_EQ(app::OpenWindowCount, 0);
    frmCheckInOut& fresh = open(frmCheckInOut::CheckInTab);
    // A window opened afresh carries no selection: booking 0.
    EXPECT_EQ(fresh.selectedBooking(), 0);
    EXPECT_EQ(fresh.ListView1->columnCount(), 8);
}

TEST_F(CheckInOut, BothHelpButtonsOpenTheCheckInOutPage) {
    frmCheckInOut& w = open(frmCheckInOut::CheckInTab);
    w.cmdHelp->click();
    w.tabGuest->setCurrentIndex(1);
    w.cmdHelpOut->click();
    // Each tab's Help button opens the same local help page through the launcher, and the recorder
    // catches both.
    ASSERT_EQ(browser.opened.size(), 2);
    for (const QUrl& u : browser.opened)
        EXPECT_TRUE(u.toLocalFile().endsWith("/help/checkinout.html")) << qPrintable(u.toString());
}

// ---- Checking in -----------------------------------------------------------------------

TEST_F(CheckInOut, CheckInOfOneRoomThenOfTheWholeBookingOnTheSameSelection) {
    // Room 101 starts Dirty to show that check-in makes a room Occupied from any state.
    const qint64 r101 = addRoom("101", "Dirty"), r102 = addRoom("102", "Vacant"), r103 = addRoom("103", "Vacant");
    const qint64 b = addBooking("2026-12-09", "2026-12-12");
    const qint64 g101 = addGuest(b, r101, "Ann");
    const qint64 g102 = addGuest(b, r102, "Bob");
    const qint64 otherBooking = addBooking("2026-12-09", "2026-12-10", "Else");
    const qint64 other = addGuest(otherBooking, r103, "Cy");

    frmCheckInOut& w = open(frmCheckInOut::CheckInTab);
    // With the whole-booking box clear, only the clicked guest's room is checked in.
    click(w.ListView1, b, r101);
    w.cmdCheckIn->click();
    EXPECT_EQ(checkIn(g101), "Yes");
    EXPECT_EQ(state(r101), "Occupied");  // whatever state it had
    EXPECT_EQ(checkIn(g102), "No");
    EXPECT_EQ(state(r102), "Vacant");
    // The lists were reloaded; the selection survives the reload.
    EXPECT_EQ(row(w.ListView1, b, r101), nullptr);
    EXPECT_NE(row(w.ListView2, b, r101), nullptr);
    // The row has moved to the in-house list, but the booking and room picked stay selected.
    EXPECT_EQ(w.selectedBooking(), b);
    EXPECT_EQ(w.selectedRoom(), r101);

    // The whole booking, without a new click.
    w.chkCheckIn->setChecked(true);
    // With the box ticked, every guest of the selected booking is checked in. The guest of the
    // other booking is not.
    w.cmdCheckIn->click();
    EXPECT_EQ(checkIn(g102), "Yes");
    EXPECT_EQ(state(r102), "Occupied");
    EXPECT_EQ(checkIn(other), "No");
    EXPECT_EQ(state(r103), "Vacant");
    EXPECT_EQ(rows(w.ListView1), QStringList{QString::number(otherBooking) + "/Cy"});
    EXPECT_EQ(w.ListView2->topLevelItemCount(), 2);
}

TEST_F(CheckInOut, TheSelectionIsSharedByBothTabs) {
    const qint64 r101 = addRoom("101"), r201 = addRoom("201", "Dirty");
    const qint64 arriving = addBooking("2026-12-09", "2026-12-12");
    const qint64 gArriving = addGuest(arriving, r101, "Ann");
    const qint64 inHouse = addBooking("2026-12-05", "2026-12-10", "Hill");
    const qint64 gInHouse = addGuest(inHouse, r201, "Dee", "Yes");

    frmCheckInOut& w = open(frmCheckInOut::CheckOutTab);
    click(w.ListView2, inHouse, r201);
    w.tabGuest->setCurrentIndex(0);
    // The row clicked on the check-out tab is still the selection on the check-in tab. The guest
    // already in house is checked in again, and its Dirty room becomes Occupied.
    w.cmdCheckIn->click();
    // The row clicked on the other tab is checked in (again) and its room occupied.
    EXPECT_EQ(checkIn(gInHouse), "Yes");
    EXPECT_EQ(state(r201), "Occupied");
    EXPECT_EQ(checkIn(gArriving), "No");
}

TEST_F(CheckInOut, RightsAndSelectionAreCheckedBeforeAnythingIsWritten) {
    const qint64 r = addRoom("101");
    const qint64 b = addBooking("2026-12-09", "2026-12-12");
    const qint64 g = addGuest(b, r, "Ann");
    // A zero balance, so that check-out asks no question about payment.
    addPayment(b, 0.0);
    frmCheckInOut& w = open(frmCheckInOut::CheckInTab);

    // Nothing clicked yet.
    prompts.expectMessage("Please select a guest to check in!", prompts::Icon::Information, "");
    // With nothing clicked, each command gives its own information message, with no title.
    w.cmdCheckIn->click();
    w.tabGuest->setCurrentIndex(1);
    prompts.expectMessage("Please select a guest to check out!", prompts::Icon::Information, "");
    w.cmdCheckOut->click();
    w.tabGuest->setCurrentIndex(0);

    click(w.ListView1, b, r);
    struct Case {
        int level;
        bool allowed;
    };
    // Guests and rooms are reset at the start of each level, so every level acts on the same
    // state. ReadOnly gets kNoRights and writes nothing; ReadEdit and Supervisor check in and out.
    for (const Case c : {Case{app::ReadOnly, false}, Case{app::ReadEdit, true}, Case{app::Supervisor, true}}) {
        SCOPED_TRACE(c.level);
        conn().execute("Update Guests Set CheckIn = 'No'");
        conn().execute("Update Rooms Set State = 'Vacant'");
        app::UserAccessLevel = c.level;
        if (!c.allowed) prompts.expectMessage(kNoRights, prompts::Icon::Information, "");
        w.cmdCheckIn->click();
        EXPECT_EQ(checkIn(g), c.allowed ? "Yes" : "No");
        EXPECT_EQ(state(r), c.allowed ? "Occupied" : "Vacant");

        conn().execute("Update Guests Set CheckIn = 'Yes'");
        conn().execute("Update Rooms Set State = 'Occupied'");
        if (!c.allowed) prompts.expectMessage(kNoRights, prompts::Icon::Information, "");
        // A check-out sets the guest's CheckIn to No and the room to Dirty.
        w.cmdCheckOut->click();
        EXPECT_EQ(checkIn(g), c.allowed ? "No" : "Yes");
        EXPECT_EQ(state(r), c.allowed ? "Dirty" : "Occupied");
    }
}

TEST_F(CheckInOut, AGuestGoneSinceTheListWasReadChangesNoRoom) {
    const qint64 r101 = addRoom("101"), r102 = addRoom("102");
    const qint64 b = addBooking("2026-12-09", "2026-12-12");
    addGuest(b, r101, "Ann");
    const qint64 g102 = addGuest(b, r102, "Bob");
    frmCheckInOut& w = open(frmCheckInOut::CheckInTab);
    click(w.ListView1, b, r101);
    // Another desk moves the guest to another room.
    conn().execute("Update Guests Set RoomNo = ? Where RoomNo = ?", {r102, r101});

    prompts.expectMessage("Please select a guest to check in!");
    w.cmdCheckIn->click();
    EXPECT_EQ(state(r101), "Vacant");
    EXPECT_EQ(checkIn(g102), "No");
    // The refusal also reloads the arrivals, and no row for room 101 is left.
    EXPECT_EQ(row(w.ListView1, b, r101), nullptr);  // the list was read again

    conn().execute("Update Guests Set CheckIn = 'Yes'");
    conn().execute("Update Rooms Set State = 'Occupied' Where RoomNo = ?", {r101});
    prompts.expectMessage("Please select a guest to check out!");
    // Check-out with the same selection is refused as well, and the Occupied room is left as it
    // is.
    w.cmdCheckOut->click();
    EXPECT_EQ(state(r101), "Occupied");
}

TEST_F(CheckInOut, ARowWithoutARoomIsNeverPairedWithTheRoomOfAnEarlierClick) {
    const qint64 r102 = addRoom("102");
    const qint64 b = addBooking("2026-12-09", "2026-12-12");
    const qint64 g102 = addGuest(b, r102, "Bob");
    addGuest(b, QVariant(), "Roomless");
    frmCheckInOut& w = open(frmCheckInOut::CheckInTab);
    click(w.ListView1, b, r102);
    QTreeWidgetItem* roomless = nullptr;
    for (int i = 0; i < w.ListView1->topLevelItemCount(); ++i)
        if (w.ListView1->topLevelItem(i)->text(5) == "Roomless") roomless = w.ListView1->topLevelItem(i);
    ASSERT_NE(roomless, nullptr);
    // The row with an empty room cell sets the room to 0; it does not keep room 102 from the
    // earlier click.
    emit w.ListView1->itemClicked(roomless, 0);
    EXPECT_EQ(w.selectedBooking(), b);
    EXPECT_EQ(w.selectedRoom(), 0);

    prompts.expectMessage("Please select a guest to check in!");
    // Room 0 matches no guest, so the check-in is refused, and Bob in 102 stays as he was.
    w.cmdCheckIn->click();
    EXPECT_EQ(checkIn(g102), "No");
    EXPECT_EQ(state(r102), "Vacant");
}

// ---- Checking out ----------------------------------------------------------------------

TEST_F(CheckInOut, CheckOutOfOneRoomThenOfTheWholeBooking) {
    const qint64 r101 = addRoom("101", "Occupied"), r102 = addRoom("102", "Occupied"), r103 = addRoom("103", "Occupied");
    const qint64 b = addBooking("2026-12-05", "2026-12-09");
    const qint64 g101 = addGuest(b, r101, "Ann", "Yes");
    const qint64 g102 = addGuest(b, r102, "Bob", "Yes");
    const qint64 other = addGuest(addBooking("2026-12-05", "2026-12-10", "Else"), r103, "Cy", "Yes");
    addPayment(b, 0.0);

    frmCheckInOut& w = open(frmCheckInOut::CheckOutTab);
    // The clicked room alone: Bob is checked out and Ann stays.
    click(w.ListView2, b, r102);
    w.cmdCheckOut->click();
    EXPECT_EQ(checkIn(g102), "No");
    EXPECT_EQ(state(r102), "Dirty");
    EXPECT_EQ(checkIn(g101), "Yes");
    EXPECT_EQ(state(r101), "Occupied");
    EXPECT_EQ(row(w.ListView2, b, r102), nullptr);

    w.chkCheckOut->setChecked(true);
    // The whole booking: Ann goes too. Cy of the other booking is left, the only row still in
    // house.
    w.cmdCheckOut->click();
    EXPECT_EQ(checkIn(g101), "No");
    EXPECT_EQ(state(r101), "Dirty");
    EXPECT_EQ(checkIn(other), "Yes");
    EXPECT_EQ(state(r103), "Occupied");
    EXPECT_EQ(w.ListView2->topLevelItemCount(), 1);
}

TEST_F(CheckInOut, AnUnpaidBalanceIsAskedAboutFirst) {
    struct Case {
        const char* name;
        QVariant balance;    // Invalid: no Payments row
        const char* amount;  // nullptr: no question
        prompts::Answer answer;
    };
    // Any balance above zero is asked about, even 0.004, which shows as £0.00. Thousands are
    // grouped: 1234.5 shows as £1,234.50. Zero, a credit, a Null balance and no Payments row ask
    // nothing.
    const Case cases[] = {
        {"grouped pounds, Yes", 1234.5, "£1,234.50", prompts::Answer::Yes},
        {"grouped pounds, No", 1234.5, "£1,234.50", prompts::Answer::No},
        {"a fraction of a penny", 0.004, "£0.00", prompts::Answer::Yes},
        {"nothing owed", 0.0, nullptr, prompts::Answer::Yes},
        {"in credit", -20.0, nullptr, prompts::Answer::Yes},
        {"balance Null", QVariant(QMetaType(QMetaType::Double)), nullptr, prompts::Answer::Yes},
        {"no payment row", QVariant(), nullptr, prompts::Answer::Yes},
    };
    const qint64 r = addRoom("101", "Occupied");
    // The one room serves every case, and each case has a new booking and guest. The guests are
    // deleted at the end of each case, so the next case's list holds one row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 b = addBooking("2026-12-05", "2026-12-09");
        const qint64 g = addGuest(b, r, "Ann", "Yes");
        if (c.balance.isValid()) addPayment(b, c.balance);
        conn().execute("Update Rooms Set State = 'Occupied'");
        // The window already open is reused and reloaded with this case's guest.
        frmCheckInOut& w = open(frmCheckInOut::CheckOutTab);
        click(w.ListView2, b, r);
        if (c.amount)
            prompts.expectMessage(QString("This customers bill has not been paid.\n\nThere is %1 left to pay.\n\n"
                                          "Do you still wish to check out this customer?")
                                      .arg(shown::numbers(QString::fromUtf8(c.amount))),
                                  prompts::Icon::Exclamation, "Booking No: " + QString::number(b), c.answer);
        w.cmdCheckOut->click();
        // No keeps the guest in house, the room Occupied and the row listed.
        const bool out = c.answer == prompts::Answer::Yes;
        EXPECT_EQ(checkIn(g), out ? "No" : "Yes");
        EXPECT_EQ(state(r), out ? "Dirty" : "Occupied");
        EXPECT_EQ(row(w.ListView2, b, r) == nullptr, out);
        // The expected question has to have been asked in this case, not in a later one.
        prompts.verify();
        conn().execute("Delete From Guests");
    }
}

// ---- All or nothing ----------------------------------------------------------------------

TEST_F(CheckInOut, AFailurePartWayLeavesEverythingAsItWas) {
    const qint64 r101 = addRoom("101"), r102 = addRoom("102");
    const qint64 b = addBooking("2026-12-09", "2026-12-12");
    const qint64 g101 = addGuest(b, r101, "Ann");
    const qint64 g102 = addGuest(b, r102, "Bob");
    addPayment(b, 0.0);
    frmCheckInOut& w = open(frmCheckInOut::CheckInTab);
    click(w.ListView1, b, r101);
    // The room update fails after the guests' update has gone through.
    conn().execute("Create Trigger roomsLocked Before Update On Rooms Begin Select Raise(Abort, 'rooms are locked'); End");

    // The trigger aborts every room update after the guests' update ran. For one room and for the
    // whole booking, the trigger's text is shown and no guest is checked in: the guests' update
    // was undone too.
    for (bool whole : {false, true}) {
        SCOPED_TRACE(whole);
        w.chkCheckIn->setChecked(whole);
        prompts.expectMessageContaining("rooms are locked");
        w.cmdCheckIn->click();
        EXPECT_EQ(checkIn(g101), "No");
        EXPECT_EQ(checkIn(g102), "No");
        EXPECT_EQ(state(r101), "Vacant");
    }

    conn().execute("Drop Trigger roomsLocked");
    // The trigger is dropped only so that every guest can be set in house and every room Occupied.
    // It is then created again for the check-out path.
    conn().execute("Update Guests Set CheckIn = 'Yes'");
    conn().execute("Update Rooms Set State = 'Occupied'");
    conn().execute("Create Trigger roomsLocked Before Update On Rooms Begin Select Raise(Abort, 'rooms are locked'); End");
    for (bool whole : {false, true}) {
        SCOPED_TRACE(whole);
        w.chkCheckOut->setChecked(whole);
        prompts.expectMessageContaining("rooms are locked");
        w.cmdCheckOut->click();
        EXPECT_EQ(checkIn(g101), "Yes");
        EXPECT_EQ(checkIn(g102), "Yes");
        EXPECT_EQ(state(r101), "Occupied");
        EXPECT_EQ(state(r102), "Occupied");
    }
    // The failed writes leave the window open.
    EXPECT_TRUE(w.isVisible());
}

// ---- Final invoice -------------------------------------------------------------------------

class CheckOutFinalInvoice : public CheckInOut {
protected:
    void SetUp() override {
        CheckInOut::SetUp();
        // A hotel address with empty fields, so that the preview shows which lines are left out.
        conn().execute(
            "Update Hotels Set Name = 'The Grand', Address1 = '1 Quay Road', Address2 = '', Town = 'Brantmoor', "
            "County = 'Shire', Postcode = 'BR2 2BB', TelNo = '', EmailAddress = '', WebsiteAddress = '', "
            "InvoiceLogo = '' Where HotelNo = 1");
        const qint64 season = conn().insert("Seasons", {"SeasonName"}, {"Winter"});
        conn().insert("RoomRates", {"RoomTypeID", "SeasonID", "AdultRate", "ChildRate"}, {type, season, 100.0, 0.0});
        room = addRoom("101", "Occupied");
        booking = addBooking("2026-12-06", "2026-12-09");
        guest = addGuest(booking, room, "Ann", "Yes");
        // Fully paid: the deposit equals the total of 352.50 and the balance is 0, so check-out
        // asks no payment question.
        conn().insert("Payments",
                      {"BookingNo", "PricingRate", "Discount", "PayMethod", "SubTotal", "Tax", "TaxContent", "Total",
                       "Deposit", "Balance"},
                      {booking, season, 0, 8, 300.0, 17.5, 52.5, 352.5, 352.5, 0.0});
    }
    // Checks the booking out with "Generate Final Invoice" ticked.
    frmCheckInOut& checkOut() {
        frmCheckInOut& w = open(frmCheckInOut::CheckOutTab);
        click(w.ListView2, booking, room);
        // The invoice is made only when this box is ticked.
        w.chkFinalInvoice->setChecked(true);
        w.cmdCheckOut->click();
        return w;
    }
    // The preview as the user sees it: the letter's and the address's lines.
    void expectPreview(QStringList* letter, QStringList* address) {
        // The handler runs when the report dialog is shown. It collects the lines of each page and
        // returns 0 as the dialog's result.
        prompts.expectModal("rptCustomerInvoice", [this, letter, address](QDialog& d) {
            auto* preview = qobject_cast<report::PreviewWindow*>(&d);
            EXPECT_NE(preview, nullptr);
            // With no PreviewWindow, the failure is recorded and nothing is read.
            if (!preview) return 0;
            EXPECT_EQ(preview->windowTitle(), "Customer Invoice");
            // The check-out is written before the preview opens.
            EXPECT_EQ(checkIn(guest), "No");
            for (const report::Page& p : preview->document().pages) {
                *letter += p.lines("lblInvoice");
                *address += p.lines("lblAddress");
            }
            return 0;
        });
    }
    qint64 room = 0, booking = 0, guest = 0;
};

TEST_F(CheckOutFinalInvoice, IsPreviewedAfterTheCheckOutWithTheTaxChoiceOfTheSettings) {
    for (int taxable : {0, 1}) {
        SCOPED_TRACE(taxable);
        app::HotelSettings.taxable = taxable == 1;
        // Each round first puts the guest back in house, so it is checked out again.
        conn().execute("Update Guests Set CheckIn = 'Yes'");
        QStringList letter, address;
        expectPreview(&letter, &address);
        frmCheckInOut& w = checkOut();
        prompts.verify();
        // Address2 is empty and is left out; the other lines keep their order.
        EXPECT_EQ(address, (QStringList{"The Grand", "1 Quay Road", "Brantmoor", "Shire", "BR2 2BB"}));
        EXPECT_TRUE(letter.contains("INVOICE"));
        EXPECT_TRUE(letter.contains(shown::numbers("Received:\t£352.50")));
        // The tax line appears only when the hotel is taxable; its 17.5% and £52.50 are the
        // payment row's Tax and TaxContent.
        EXPECT_EQ(letter.contains(shown::numbers("Tax (17.5%):\t£52.50")), taxable == 1);
        // The lists are read again after the preview is closed, so the guest is gone from them.
        EXPECT_EQ(w.ListView2->topLevelItemCount(), 0);  // refreshed when the preview closed
        EXPECT_EQ(state(room), "Dirty");
    }
}

TEST_F(CheckOutFinalInvoice, WithoutInvoiceDataOrWithAnUncompletedPaymentTheCheckOutStands) {
    // No Payments row: the builder's own message, no preview.
    conn().execute("Delete From Payments");
    // With no Payments row there is no preview, only this message; the check-out already written
    // stays.
    prompts.expectMessage(
        "There is no invoice available.\n"
        "Please make sure that the booking record is as complete as possible.");
    frmCheckInOut& w = checkOut();
    EXPECT_EQ(checkIn(guest), "No");
    EXPECT_EQ(w.ListView2->topLevelItemCount(), 0);

    // A payment never completed: the builder's failure is shown, the guest is checked
    // out all the same and the lists show it.
    conn().execute("Update Guests Set CheckIn = 'Yes'");
    // A Payments row with only its booking number is a payment never completed. refreshData reads
    // the lists again, so the guest can be clicked once more.
    conn().insert("Payments", {"BookingNo"}, {booking});
    w.refreshData();
    ASSERT_EQ(w.ListView2->topLevelItemCount(), 1);
    click(w.ListView2, booking, room);
    prompts.expectMessageContaining("has not been completed");
    w.cmdCheckOut->click();
    EXPECT_EQ(checkIn(guest), "No");
    EXPECT_EQ(w.ListView2->topLevelItemCount(), 0);
}

// Refresh while the folder of the database file is away: it says the lists could not be
// read and keeps them, so Check In then acts on the guest still listed once the file is
// back, not "Please select a guest to check in!".
TEST_F(CheckInOut, ARefreshThatCouldNotReadKeepsTheListsAndSaysSo) {
    const qint64 r101 = addRoom("101", "Vacant");
    const qint64 b = addBooking("2026-12-09", "2026-12-12");
    const qint64 g = addGuest(b, r101, "Ann");
    frmCheckInOut& w = open(frmCheckInOut::CheckInTab);
    click(w.ListView1, b, r101);
    // Renaming the folder of the database file makes every read fail until the folder is back.
    const QString folder = QFileInfo(dbPath).absolutePath();
    ASSERT_TRUE(QDir().rename(folder, folder + ".away"));
    // A refresh that cannot read says so and keeps both lists and the selection as they were.
    prompts.expectMessageContaining("it shows what was read before");
    w.cmdRefresh->click();
    prompts.verify();
    ASSERT_TRUE(QDir().rename(folder + ".away", folder));
    // The row read before the failure is still listed, so check-in acts on it once the file is
    // back.
    EXPECT_NE(row(w.ListView1, b, r101), nullptr);
    w.cmdCheckIn->click();
    EXPECT_EQ(checkIn(g), "Yes");
}

}  // namespace
