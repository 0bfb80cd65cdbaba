/*
 * Tests a main-window child that lists one venue's bookings for one day, filed under hour bands,
 * and the dialog that picks another venue and day. The fixture writes venues, details, guests and
 * venue bookings straight into the database, opens the sheet through the main form's openChild and
 * drives the selection dialog through prompts.expectModal. Teardown unloads the dialog, then the
 * sheet, then the main form, flushing deferred deletes after the sheet and after the main form,
 * and finally removes the recording launcher. The tests cover captions, banding, filtering,
 * reopening, refresh, failures, help, closing and layout at several sizes.
 */
#include "core/globals.h"
#include "core/listview.h"
#include "program/mdiMainForm.h"
#include "platform/desktop/launcher.h"
#include "support/fixture.h"
#include "venues/frmVenueBookings.h"
#include "venues/frmVenueDateSelection.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Runs pending deleteLater deletions at once, so an unloaded window is really gone before isLoaded
// or the next open is checked.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Records every opened URL so the help test can check the page; starting a program always
// succeeds, and every program is reported as absent.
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

// The day the sheet opens on in these tests, as the date captions expect; compared with
// currentDate after reopening.
const QDate Today(2026, 12, 9);

// A booking of the hotel with one guest in one room, ready for venue bookings.
class VenueFixture : public QuorvelTest {
protected:
    void SetUp() override {
        QuorvelTest::SetUp();
        // Reset so that each test's open-window count starts from zero.
        app::OpenWindowCount = 0;
        launcher::setLauncher(&browser);
    }
    // Children are unloaded before the main form, with deferred deletes flushed in between, so
    // each deletion has happened before its parent goes.
    void TearDown() override {
        frmVenueDateSelection::unload();
        frmVenueBookings::unload();
        flushDeletes();
        mdiMainForm::unload();
        flushDeletes();
        launcher::setLauncher(nullptr);
        QuorvelTest::TearDown();
    }

    qint64 addVenue(const QString& name) { return conn().insert("Venues", {"VenueName"}, {name}); }
    qint64 addDetail(qint64 venue, const QVariant& description) {
        return conn().insert("VenueDetails", {"VenueID", "Description"}, {venue, description});
    }
    // Each call makes its own customer, booking from the 1st to the 31st of December, and room, so
    // guests never share a room; the name and room may be null.
    qint64 addGuest(const QVariant& guestName, const QVariant& roomName) {
        const qint64 customer = conn().insert("Customers", {"Firstname", "Surname"}, {"Ann", "Lee"});
        const qint64 booking = conn().insert("Bookings", {"CustomerNo", "BookDate", "LeaveDate", "Status"},
                                             {customer, "2026-12-01", "2026-12-31", 1});
        const qint64 room = conn().insert("Rooms", {"RoomName"}, {roomName});
        return conn().insert("Guests", {"BookingNo", "RoomNo", "GuestName", "AdultCount", "ChildCount"},
                             {booking, room, guestName, 1, 0});
    }
    // BookingDate is fixed; notes default to an empty string rather than null, while passing
    // QVariant() stores null.
    qint64 addVenueBooking(qint64 guest, qint64 detail, const QString& day, const QVariant& time,
                           const QVariant& notes = QString()) {
        return conn().insert("VenueBookings",
                             {"GuestNo", "VenueDetailID", "BookingDate", "ArriveDate", "ArriveTime", "Notes"},
                             {guest, detail, "2026-12-01", day, time, notes});
    }

    mdiMainForm& main() {
        mdiMainForm& m = mdiMainForm::instance();
        // Shown only if hidden, so repeated calls do not re-show it.
        if (!m.isVisible()) m.show();
        return m;
    }
    // The main window's command: enter the Window list, load, show.
    frmVenueBookings& open() {
        // Opening again reuses the same child, reloads it and returns it.
        return main().openChild<frmVenueBookings>([](frmVenueBookings& w) { w.loadinitialdata(); });
    }
    static QStringList column(const frmVenueBookings& w, int c) {
        QStringList out;
        for (int i = 0; i < w.ListView1->topLevelItemCount(); ++i) out << w.ListView1->topLevelItem(i)->text(c);
        return out;
    }
    static QString tabCaption(const frmVenueBookings& w) { return w.tabVenueBookings->tabText(0); }

    // Drives the selection dialog: picks the entry with that venue key and the day, then Select.
    void expectSelection(qint64 venue, const QDate& day) {
        // Picks the entry whose item data is the venue key, sets the day, and presses Select; the
        // dialog's result is handed back as the modal's outcome.
        prompts.expectModal("frmVenueDateSelection", [venue, day](QDialog& d) {
            auto* cbo = d.findChild<QComboBox*>("cboVenue");
            const int i = cbo->findData(venue);
            EXPECT_GE(i, 0);
            cbo->setCurrentIndex(i);
            d.findChild<QDateEdit*>("DTDatePicker")->setDate(day);
            d.findChild<QPushButton*>("cmdSelect")->click();
            return d.result();
        });
    }

    RecordingLauncher browser;
};

using VenueBookingsView = VenueFixture;

TEST_F(VenueBookingsView, WithNoVenuesNamesNoVenuesAndToday) {
    frmVenueBookings& w = open();
    EXPECT_EQ(w.windowTitle(), "Venue Bookings");
    // With no venues, the venue is named "No Venues", the key is 0 and the date is today.
    EXPECT_EQ(w.lblVenueName->text(), "Venue: No Venues");
    EXPECT_EQ(w.lblArriveDate->text(), "Arrive Date: " + shown::date(2026, 12, 9));
    EXPECT_EQ(tabCaption(w), "Venue Bookings: No Venues - " + shown::date(2026, 12, 9));
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(w.currentVenueID(), 0);
    ASSERT_EQ(w.ListView1->columnCount(), 5);
    const QStringList headers = {"Arrive Time", "Detail", "Guest Name", "Room Name", "Notes"};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(w.ListView1->headerItem()->text(c), headers[c]);
    // Opening adds the window's entry to the Window menu and counts one open window.
    EXPECT_TRUE(main().item("mnuWindowVenueBookings")->isVisible());
    EXPECT_EQ(app::OpenWindowCount, 1);
}

TEST_F(VenueBookingsView, FirstVenueByNameWithoutBookingsTodayShowsAnEmptySheet) {
    const qint64 terrace = addVenue("Terrace");
    const qint64 ballroom = addVenue("Ballroom");
    const qint64 guest = addGuest("Ann Lee", "101");
    addVenueBooking(guest, addDetail(ballroom, "Table 1"), "2026-12-10", "09:00:00");
    addVenueBooking(guest, addDetail(terrace, "Corner"), "2026-12-09", "09:00:00");

    frmVenueBookings& w = open();
    // Ballroom comes first by name although Terrace was inserted first; Ballroom has nothing
    // today, while Terrace's booking today is not shown.
    EXPECT_EQ(w.currentVenueID(), ballroom);
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(tabCaption(w), "Venue Bookings: Ballroom - " + shown::date(2026, 12, 9));
    EXPECT_EQ(w.lblVenueName->text(), "Venue: Ballroom");
    EXPECT_EQ(w.lblArriveDate->text(), "Arrive Date: " + shown::date(2026, 12, 9));
}

TEST_F(VenueBookingsView, BookingsFallUnderTheBandOfTheirHour) {
    struct Case {
        const char* name;
        QStringList times;     // inserted in this order
        QStringList expected;  // first column, top to bottom
    } cases[] = {
        {"edges of the morning bands",
         {"09:59:00", "08:00:00", "07:59:00"},
         {"Before 08:00", "07:59:00", "08:00 - 09:00", "08:00:00", "09:59:00"}},
        {"midnight and the last band",
         {"23:59:00", "00:00:00", "22:00:00"},
         {"Before 08:00", "00:00:00", "After 22:00", "22:00:00", "23:59:00"}},
        {"every middle band",
         {"21:59:59", "10:00:00", "11:59:00", "12:30:00", "14:00:00", "17:15:00", "18:00:00", "20:00:00"},
         {"10:00 - 11:00", "10:00:00", "11:59:00", "12:00 - 13:00", "12:30:00", "14:00 - 15:00", "14:00:00",
          "16:00 - 17:00", "17:15:00", "18:00 - 19:00", "18:00:00", "20:00 - 21:00", "20:00:00", "21:59:59"}},
    };
    const qint64 venue = addVenue("Ballroom");
    const qint64 detail = addDetail(venue, "Table 1");
    const qint64 guest = addGuest("Ann Lee", "101");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty table; open reloads the same window.
        conn().execute("Delete From VenueBookings");
        for (const QString& t : c.times) addVenueBooking(guest, detail, "2026-12-09", t);
        frmVenueBookings& w = open();
        // Times as the locale writes them ("7:59:00 PM" under en_US), filed by their hour.
        QStringList expected;
        for (const QString& e : c.expected) {
            // Strings that parse as times are rewritten through shown::time, while band labels
            // fail to parse and stay as written.
            const QTime t = QTime::fromString(e, "HH:mm:ss");
            expected << (t.isValid() ? shown::time(t) : e);
        }
        EXPECT_EQ(column(w, 0), expected);
        // Keys count from the top in the order the rows were added; bands alone are bold green.
        for (int i = 0; i < w.ListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = w.ListView1->topLevelItem(i);
            // Every row, band or booking, is keyed K1, K2 and so on, top to bottom.
            EXPECT_EQ(ListView::itemKey(item), QString("K%1").arg(i + 1));
            const QStringList bands = {"Before 08:00",  "08:00 - 09:00", "10:00 - 11:00",
                                       "12:00 - 13:00", "14:00 - 15:00", "16:00 - 17:00",
                                       "18:00 - 19:00", "20:00 - 21:00", "After 22:00"};
            const bool band = bands.contains(item->text(0));
            EXPECT_EQ(item->font(0).bold(), band) << item->text(0).toStdString();
            EXPECT_EQ(item->foreground(0).color() == QColor(0, 128, 0), band) << item->text(0).toStdString();
            if (band) {
                // Band rows carry only their label.
                for (int col = 1; col < 5; ++col) EXPECT_EQ(item->text(col), "");
            }
        }
    }
}

TEST_F(VenueBookingsView, BookingRowShowsDetailGuestRoomAndNotesAndNullsAsEmpty) {
    const qint64 venue = addVenue("Ballroom");
    const qint64 table = addDetail(venue, "Table 1");
    const qint64 guest = addGuest("Ann Lee", "101");
    addVenueBooking(guest, table, "2026-12-09", "19:30:00", "Window seat");
    addVenueBooking(guest, table, "2026-12-09", "19:30:00", "Second sitting");
    // A guest without name or room, a detail without description, no notes, no time.
    const qint64 bare = addGuest(QVariant(), QVariant());
    addVenueBooking(bare, addDetail(venue, QVariant()), "2026-12-09", "20:00:00", QVariant());
    addVenueBooking(bare, table, "2026-12-09", QVariant(), QVariant());

    frmVenueBookings& w = open();
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 7);
    // The booking with no time falls under "Before 08:00" with an empty time cell; the undescribed
    // detail's booking sits under 20:00.
    EXPECT_EQ(column(w, 0), QStringList({"Before 08:00", "", "18:00 - 19:00", shown::time(19, 30), shown::time(19, 30),
                                         "20:00 - 21:00", shown::time(20, 0)}));
    EXPECT_EQ(column(w, 1), QStringList({"", "Table 1", "", "Table 1", "Table 1", "", ""}));
    EXPECT_EQ(column(w, 2), QStringList({"", "", "", "Ann Lee", "Ann Lee", "", ""}));
    EXPECT_EQ(column(w, 3), QStringList({"", "", "", "101", "101", "", ""}));
    // Two bookings at one time sit under one band, in the order the query gives them.
    QStringList notes = column(w, 4).mid(3, 2);
    notes.sort();
    EXPECT_EQ(notes, QStringList({"Second sitting", "Window seat"}));
    EXPECT_EQ(column(w, 4).at(6), "");
}

TEST_F(VenueBookingsView, OnlyTheVenueAndTheDayAreShown) {
    const qint64 ballroom = addVenue("Ballroom");
    const qint64 terrace = addVenue("Terrace");
    const qint64 table = addDetail(ballroom, "Table 1");
    const qint64 guest = addGuest("Ann Lee", "101");
    addVenueBooking(guest, table, "2026-12-09", "12:00:00", "shown");
    addVenueBooking(guest, table, "2026-11-09", "12:00:00", "other month");
    addVenueBooking(guest, table, "2025-12-09", "12:00:00", "other year");
    addVenueBooking(guest, table, "2026-12-10", "12:00:00", "next day");
    addVenueBooking(guest, addDetail(terrace, "Corner"), "2026-12-09", "12:00:00", "other venue");

    frmVenueBookings& w = open();
    // Only the booking for Ballroom on exactly the 9th of December shows, under its band, which
    // has empty notes; a different month, year, day or venue is excluded.
    EXPECT_EQ(column(w, 4), QStringList({"", "shown"}));

    // The same venue on the same day of another month, chosen in the dialog.
    expectSelection(ballroom, QDate(2026, 11, 9));
    // The sheet reloads with the dialog's venue and day, and the caption and label follow.
    w.cmdVenueDate->click();
    EXPECT_EQ(column(w, 4), QStringList({"", "other month"}));
    EXPECT_EQ(tabCaption(w), "Venue Bookings: Ballroom - " + shown::date(2026, 11, 9));
    EXPECT_EQ(w.lblArriveDate->text(), "Arrive Date: " + shown::date(2026, 11, 9));
}

TEST_F(VenueBookingsView, ChosenVenueIsNamedEvenWithoutBookingsThatDay) {
    addVenue("Ballroom");
    const qint64 terrace = addVenue("Terrace");
    frmVenueBookings& w = open();

    expectSelection(terrace, QDate(2027, 1, 31));
    // A venue is named from the dialog's choice even when it has no bookings on that day.
    w.cmdVenueDate->click();
    EXPECT_EQ(w.currentVenueID(), terrace);
    EXPECT_EQ(w.currentDate(), QDate(2027, 1, 31));
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(tabCaption(w), "Venue Bookings: Terrace - " + shown::date(2027, 1, 31));
    EXPECT_EQ(w.lblVenueName->text(), "Venue: Terrace");
    EXPECT_EQ(w.lblArriveDate->text(), "Arrive Date: " + shown::date(2027, 1, 31));
}

TEST_F(VenueBookingsView, LeavingTheSelectionWithoutAChoiceChangesNothing) {
    const qint64 ballroom = addVenue("Ballroom");
    const qint64 terrace = addVenue("Terrace");
    const qint64 guest = addGuest("Ann Lee", "101");
    addVenueBooking(guest, addDetail(terrace, "Corner"), "2026-12-24", "08:30:00", "Eve");
    addVenueBooking(guest, addDetail(ballroom, "Table 1"), "2026-12-09", "08:30:00", "Today");
    frmVenueBookings& w = open();
    // Moves the sheet to Terrace on the 24th, the state that both ways of leaving must keep.
    expectSelection(terrace, QDate(2026, 12, 24));
    w.cmdVenueDate->click();
    // The dialog is deleted so that the next click opens a fresh one.
    flushDeletes();
    const QStringList before = column(w, 4);
    ASSERT_EQ(before, QStringList({"", "Eve"}));

    struct Way {
        const char* name;
        std::function<void(QDialog&)> leave;
    } ways[] = {
        {"Cancel", [](QDialog& d) { d.findChild<QPushButton*>("cmdCancel")->click(); }},
        {"close box", [](QDialog& d) { d.close(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        prompts.expectModal("frmVenueDateSelection", [&way](QDialog& d) {
            // Another venue and day are picked, then abandoned.
            d.findChild<QComboBox*>("cboVenue")->setCurrentIndex(0);
            d.findChild<QDateEdit*>("DTDatePicker")->setDate(QDate(2026, 12, 9));
            way.leave(d);
            return d.result();
        });
        w.cmdVenueDate->click();
        flushDeletes();
        // Both Cancel and the close box mark the dialog as cancelled, and the sheet keeps its
        // venue, day, rows and caption.
        EXPECT_TRUE(frmVenueDateSelection::isCancelled());
        EXPECT_EQ(w.currentVenueID(), terrace);
        EXPECT_EQ(w.currentDate(), QDate(2026, 12, 24));
        EXPECT_EQ(column(w, 4), before);
        EXPECT_EQ(tabCaption(w), "Venue Bookings: Terrace - " + shown::date(2026, 12, 24));
    }
}

TEST_F(VenueBookingsView, OpeningAgainReturnsToFirstVenueAndTodayWithoutDuplicates) {
    const qint64 ballroom = addVenue("Ballroom");
    const qint64 terrace = addVenue("Terrace");
    const qint64 guest = addGuest("Ann Lee", "101");
    addVenueBooking(guest, addDetail(ballroom, "Table 1"), "2026-12-09", "08:30:00", "Today");
    frmVenueBookings& w = open();
    expectSelection(terrace, QDate(2026, 12, 24));
    w.cmdVenueDate->click();
    flushDeletes();
    ASSERT_EQ(w.currentVenueID(), terrace);

    frmVenueBookings& again = open();
    // The same window comes back, reloaded with the first venue and Today; there is still one
    // subwindow, five columns and one counted window, so nothing was added twice.
    EXPECT_EQ(&again, &w);
    EXPECT_EQ(w.currentVenueID(), ballroom);
    EXPECT_EQ(w.currentDate(), Today);
    EXPECT_EQ(w.ListView1->columnCount(), 5);
    EXPECT_EQ(column(w, 4), QStringList({"", "Today"}));
    EXPECT_EQ(column(w, 0).first(), "08:00 - 09:00");
    EXPECT_EQ(ListView::itemKey(w.ListView1->topLevelItem(0)), "K1");
    EXPECT_EQ(main().mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(app::OpenWindowCount, 1);
}

TEST_F(VenueBookingsView, RefreshShowsBookingsMadeSinceAndKeepsVenueAndDay) {
    const qint64 ballroom = addVenue("Ballroom");
    const qint64 terrace = addVenue("Terrace");
    const qint64 corner = addDetail(terrace, "Corner");
    const qint64 guest = addGuest("Ann Lee", "101");
    frmVenueBookings& w = open();
    expectSelection(terrace, QDate(2026, 12, 24));
    w.cmdVenueDate->click();
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);

    addVenueBooking(guest, corner, "2026-12-24", "13:00:00", "Late");
    // Added for another venue, so Refresh does not show it.
    addVenueBooking(guest, addDetail(ballroom, "Table 1"), "2026-12-24", "13:00:00", "Other venue");
    w.cmdRefresh->click();
    // Refresh keeps Terrace and the 24th and reads again: the 13:00 booking falls under "12:00 -
    // 13:00".
    EXPECT_EQ(column(w, 0), QStringList({"12:00 - 13:00", shown::time(13, 0)}));
    EXPECT_EQ(column(w, 4), QStringList({"", "Late"}));
    EXPECT_EQ(w.currentVenueID(), terrace);
}

TEST_F(VenueBookingsView, HeaderAndRowClicksDoNotReorderTheSheet) {
    const qint64 venue = addVenue("Ballroom");
    const qint64 guest = addGuest("Ann Lee", "101");
    addVenueBooking(guest, addDetail(venue, "B table"), "2026-12-09", "09:00:00");
    addVenueBooking(guest, addDetail(venue, "A table"), "2026-12-09", "09:30:00");
    frmVenueBookings& w = open();
    const QStringList before = column(w, 1);

    QHeaderView* header = w.ListView1->header();
    for (int section : {1, 1, 0}) {
        // Presses and releases five pixels inside each section at mid-height on the header
        // viewport, the same as a mouse click; section 1 is clicked twice to try both sort
        // directions.
        const QPoint at(header->sectionViewportPosition(section) + 5, header->height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &press);
        QApplication::sendEvent(header->viewport(), &release);
    }
    EXPECT_EQ(column(w, 1), before);
    // -1 shows that no sort column was ever set.
    EXPECT_EQ(w.list()->sortColumn(), -1);
}

TEST_F(VenueBookingsView, DatabaseFailureIsShownAndTheWindowStaysOpen) {
    const qint64 venue = addVenue("Ballroom");
    addVenueBooking(addGuest("Ann Lee", "101"), addDetail(venue, "Table 1"), "2026-12-09", "09:00:00");
    frmVenueBookings& w = open();
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 2);

    // With the view dropped, Refresh fails, and the error, naming the view, is shown as an
    // information prompt while the window keeps its venue label.
    conn().execute("Drop View qVenueBookings");
    prompts.expectMessageContaining("qVenueBookings");
    w.cmdRefresh->click();
    EXPECT_EQ(prompts.lastIcon(), prompts::Icon::Information);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.lblVenueName->text(), "Venue: Ballroom");

    // With the Venues table gone, reopening fails with a message, and the window stays visible.
    conn().execute("Drop Table Venues");
    prompts.expectMessageContaining("Venues");
    open();
    EXPECT_TRUE(w.isVisible());
}

TEST_F(VenueBookingsView, HelpOpensItsPage) {
    frmVenueBookings& w = open();
    w.cmdHelp->click();
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.first().toLocalFile(), QDir(dir()).filePath("help/VenueBookings.html"));
    // The page also exists in the source tree, so the path that was opened is not left dangling.
    EXPECT_TRUE(QFile::exists(QStringLiteral(QUORVEL_SOURCE_DIR "/help/VenueBookings.html")));
}

TEST_F(VenueBookingsView, CloseUnloadsAndTakesItOutOfTheWindowList) {
    frmVenueBookings& w = open();
    ASSERT_TRUE(main().item("mnuWindowVenueBookings")->isVisible());
    w.cmdClose->click();
    flushDeletes();
    // Close unloads the window, removes its subwindow and Window menu entry, and drops the
    // open-window count to zero.
    EXPECT_FALSE(frmVenueBookings::isLoaded());
    EXPECT_TRUE(main().mdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(main().item("mnuWindowVenueBookings")->isVisible());
    EXPECT_EQ(app::OpenWindowCount, 0);

    // Opened again it starts afresh.
    frmVenueBookings& again = open();
    EXPECT_EQ(again.ListView1->columnCount(), 5);
    EXPECT_EQ(app::OpenWindowCount, 1);
}

TEST_F(VenueBookingsView, LayoutKeepsEveryControlInsideAndApart) {
    const qint64 venue = addVenue("The Long Gallery Overlooking The Lake");
    addVenueBooking(addGuest("Ann Lee", "101"), addDetail(venue, "Table 1"), "2026-12-09", "09:00:00");
    frmVenueBookings& w = open();
    // Checked at the minimum size, at a middle size and at a large size.
    for (const QSize size : {w.minimumSize(), QSize(760, 440), QSize(1280, 800)}) {
        SCOPED_TRACE(size.width());
        w.resize(size);
        const QRect window = w.rect();
        const QRect list = w.ListView1->geometry();
        const QRect tab = w.tabVenueBookings->geometry();
        const QRect frame = w.fraOptions->geometry();
        EXPECT_TRUE(window.contains(tab));
        EXPECT_TRUE(window.contains(frame));
        EXPECT_TRUE(tab.contains(list));
        // The tab bar's geometry is relative to the tab widget, so tab.top() is added before
        // comparing it with the list's top.
        EXPECT_GT(list.top(), w.tabVenueBookings->tabBar()->geometry().bottom() + tab.top());
        EXPECT_FALSE(tab.intersects(frame));
        // The five columns share the list's width.
        int columns = 0;
        for (int c = 0; c < 5; ++c) columns += w.ListView1->columnWidth(c);
        // The five column widths add up to the viewport width within six pixels.
        EXPECT_NEAR(columns, w.ListView1->viewport()->width(), 6);
        // Shares of the viewport for time, detail, guest and room; notes take the rest. At a
        // 700-pixel viewport, for example, detail, guest and room are about 112 pixels each.
        const QList<double> shares = {0.11, 0.16, 0.16, 0.16};
        for (int c = 1; c < 4; ++c)
            EXPECT_NEAR(w.ListView1->columnWidth(c), shares[c] * w.ListView1->viewport()->width(), 2);
        // The arrival time takes its share, and never less than its widest text needs
        // ("12:58:58 PM" under a 12-hour clock): no time is cut off.
        EXPECT_GE(w.ListView1->columnWidth(0), shares[0] * w.ListView1->viewport()->width() - 2);
        // Each hour's 58:58 time, plus 12 pixels, must fit, so the column is never narrower than
        // its widest text.
        for (int hour = 0; hour < 24; ++hour)
            EXPECT_GE(w.ListView1->columnWidth(0),
                      w.ListView1->fontMetrics().horizontalAdvance(shown::time(hour, 58, 58)) + 12);
        // Inside the frame nothing overlaps and nothing is cut off.
        const QList<QWidget*> parts = {w.Image1,     w.lblVenueName, w.lblArriveDate, w.cmdVenueDate,
                                       w.cmdRefresh, w.cmdHelp,      w.cmdClose};
        for (QWidget* a : parts) {
            EXPECT_TRUE(w.fraOptions->rect().contains(a->geometry())) << a->objectName().toStdString();
            for (QWidget* b : parts) {
                if (a != b) {
                    EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                        << a->objectName().toStdString() << " / " << b->objectName().toStdString();
                }
            }
        }
        // Every button is at least its text width plus 12 pixels.
        for (QPushButton* b : {w.cmdVenueDate, w.cmdRefresh, w.cmdHelp, w.cmdClose})
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 12) << b->objectName().toStdString();
        // Close ends more than five pixels before the frame's right edge.
        EXPECT_LT(w.cmdClose->geometry().right(), frame.width() - 5);
    }
}

}  // namespace
