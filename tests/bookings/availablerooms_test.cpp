// The available-rooms window: the rooms no booking holds on a night of the period, the
// list's columns and order, the leave-date picker and starting a booking for a room.
#include "bookings/frmAvailableLeaveDate.h"
#include "bookings/frmAvailableRooms.h"
#include "bookings/frmRoomAvailability.h"
#include "bookings_fixture.h"
#include "core/listview.h"
#include "program/mdiMainForm.h"
#include "platform/desktop/launcher.h"
#include "platform/sysclock.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Runs the deletions that deleteLater queued, so a closed or unloaded window is really destroyed
// before the next check or unload.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Records each URL it is asked to open instead of opening it. Starting a program reports success
// without doing anything, and no program is ever reported to exist.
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

// The date these tests treat as today, a Wednesday; day() and the expected dates count from it.
const QDate Today(2026, 12, 9);
// The exact text read-only users get from Select and from a double-click.
const QString kNoAccess = "You need Read/Write or above access level to carry out this command.";

class AvailableRooms : public BookingsTest {
protected:
    // Resets the open-window count so that each test counts only the windows it opens itself. It
    // installs the recording launcher so Help opens nothing, and gives every test one customer and
    // a "Double" room type.
    void SetUp() override {
        BookingsTest::SetUp();
        app::OpenWindowCount = 0;
        launcher::setLauncher(&browser);
        customer = addCustomer("Ann", "Lee");
        type = addRoomType("Double");
    }
    // Unloads from the innermost windows outward, flushing after each step so queued deletions
    // finish before the parent goes. The launcher is cleared before the base teardown because
    // browser is a member that dies with the fixture.
    void TearDown() override {
        frmAvailableLeaveDate::unload();
        frmRoomAvailability::unload();
        flushDeletes();
        frmAvailableRooms::unload();
        flushDeletes();
        mdiMainForm::unload();
        flushDeletes();
        launcher::setLauncher(nullptr);
        BookingsTest::TearDown();
    }

    // Shows the main form once, at 1200x800, so child windows get real geometry for mouse clicks
    // and layout checks.
    mdiMainForm& main() {
        mdiMainForm& m = mdiMainForm::instance();
        if (!m.isVisible()) {
            m.resize(1200, 800);
            m.show();
        }
        return m;
    }
    // Opens the rooms window as an MDI child and loads it, or returns the one already open. A
    // second open resets the period to today and tomorrow.
    frmAvailableRooms& open() {
        return main().openChild<frmAvailableRooms>([](frmAvailableRooms& w) { w.loadinitialdata(); });
    }
    // A room is held through a Guests row that ties the booking to it. Status defaults to 1.
    qint64 book(qint64 room, const QVariant& from, const QVariant& to, int status = 1) {
        const qint64 b = addBooking(customer, from, to, status);
        addGuest(b, room);
        return b;
    }
    // Negative offsets give past days, e.g. day(-2) is 7 December.
    static QString day(int fromToday) { return db::dateText(Today.addDays(fromToday)); }
    // Returns the texts of column c, read top to bottom in the order shown.
    static QStringList column(const frmAvailableRooms& w, int c) {
        QStringList out;
        for (int i = 0; i < w.ListView1->topLevelItemCount(); ++i) out << w.ListView1->topLevelItem(i)->text(c);
        return out;
    }
    // Finds the row by Room Name (column 1) and clicks 4 px into that column. Returns false when
    // no row matches or the click did not make the row current. With twice set, a double-click
    // follows at the same point.
    static bool clickRow(QTreeWidget* tree, const QString& roomName, bool twice = false) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = tree->topLevelItem(i);
            if (item->text(1) != roomName) continue;
            tree->scrollToItem(item);
            const QPoint p(tree->header()->sectionViewportPosition(1) + 4, tree->visualItemRect(item).center().y());
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, p);
            if (tree->currentItem() != item) return false;
            if (twice) QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, p);
            return true;
        }
        return false;
    }
    // Clicks 5 px inside the header section, so the sort toggles as it would for a user.
    static void clickHeader(QTreeWidget* tree, int section) {
        QHeaderView* h = tree->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(section) + 5, h->height() / 2));
    }
    // The leave-date picker, with a day clicked.
    void expectLeaveDate(const QDate& date) {
        // Queues a handler for the next modal leave-date dialog, so it must be called before
        // imgBookingTo is clicked. The handler checks that the earliest pickable day is tomorrow
        // and expects a single click on the day to close the dialog. The dialog's result becomes
        // the result of its exec.
        prompts.expectModal("frmAvailableLeaveDate", [date](QDialog& d) {
            auto* month = d.findChild<QCalendarWidget*>("MonthView1");
            EXPECT_EQ(d.windowTitle(), "Please Select Leave Date:");
            EXPECT_EQ(month->minimumDate(), Today.addDays(1));
            emit month->clicked(date);
            EXPECT_FALSE(d.isVisible());
            return d.result();
        });
    }

    // Collects the help URLs opened during a test.
    RecordingLauncher browser;
    qint64 customer = 0;
    qint64 type = 0;
};

TEST_F(AvailableRooms, OpensOnTodayAndTomorrowWithEveryFreeRoomByName) {
    // Inserted before 101, so the list order comes from the name, not from insertion.
    const qint64 r102 = addRoom("102", type);
    const qint64 r101 = addRoom("101", type);
    conn().execute("Update Rooms Set Attribute = 'Sea view' Where RoomNo = ?", {r101});
    // A room without type, name or attribute, and one whose type is gone.
    conn().insert("Rooms", {"RoomName"}, {QVariant()});
    // Type 999 has no row, yet the room is still listed, with an empty type.
    addRoom("103", 999);
    // A past stay of status 2 only fills Last Booked. It holds no night of today's period.
    book(r102, "2026-11-01", "2026-11-03", 2);

    frmAvailableRooms& w = open();
    EXPECT_EQ(w.windowTitle(), "Available Rooms");
    EXPECT_EQ(w.txtBookFrom->text(), shown::date(2026, 12, 9));
    EXPECT_EQ(w.txtBookTo->text(), shown::date(2026, 12, 10));
    // The To day, 10 December, is a Thursday.
    EXPECT_EQ(w.lblBookToDay->text(), shown::weekday(Qt::Thursday));
    EXPECT_EQ(w.tabRooms->tabText(0), QString("Available Rooms, ") + shown::caption(QDate(2026, 12, 9)) + " - " +
                                          shown::caption(QDate(2026, 12, 10)));
    ASSERT_EQ(w.ListView1->columnCount(), 5);
    const QStringList headers = {"Room No", "Room Name", "Room Type", "Room Attributes", "Last Booked"};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(w.ListView1->headerItem()->text(c), headers[c]);
    // Room No is kept as column 0 but hidden.
    EXPECT_TRUE(w.ListView1->isColumnHidden(0));

    // The room with no name sorts first as empty text.
    EXPECT_EQ(column(w, 1), QStringList({"", "101", "102", "103"}));
    EXPECT_EQ(column(w, 2), QStringList({"", "Double", "Double", ""}));
    EXPECT_EQ(column(w, 3), QStringList({"", "Sea view", "", ""}));
    // The last arrival of any status, "-" for a room never booked.
    EXPECT_EQ(column(w, 4), QStringList({"-", "-", shown::date(2026, 11, 1), "-"}));
    // The list opens sorted ascending on Room Name.
    EXPECT_EQ(w.list()->sortColumn(), 1);
    EXPECT_TRUE(w.list()->sortAscending());
    // Keys count the rows in the query's order.
    QStringList keys;
    for (int i = 0; i < w.ListView1->topLevelItemCount(); ++i) keys << ListView::itemKey(w.ListView1->topLevelItem(i));
    // Sorted because the rows are shown by name, not in the query's order.
    keys.sort();
    EXPECT_EQ(keys, QStringList({"K1", "K2", "K3", "K4"}));
    // The Window menu lists the window while it is open.
    EXPECT_TRUE(main().item("mnuWindowAvailableRooms")->isVisible());
}

// The last arrival is the latest of any booking of the room, however far back.
TEST_F(AvailableRooms, LastBookedIsTheRoomsLatestArrival) {
    struct Case {
        const char* room;
        QVariantList arrivals;
        QString shown;
    } cases[] = {
        {"A recent", {"2019-05-01", "2026-11-20", "2024-02-02"}, shown::date(2026, 11, 20)},
        {"B years back", {"2021-03-04", "2023-08-09"}, shown::date(2023, 8, 9)},
        {"C never", {}, "-"},
        {"D ahead", {"2027-03-01", "2020-01-01"}, shown::date(2027, 3, 1)},
        {"E no date", {QVariant()}, "-"},
        {"F time of day", {"2025-12-24 15:00:00", "2025-12-01"}, shown::date(2025, 12, 24)},
        {"G just a month back", {"2026-11-08"}, shown::date(2026, 11, 8)},
        {"H a day more", {"2026-11-07"}, shown::date(2026, 11, 7)},
    };
    QStringList expected;
    for (const Case& c : cases) {
        // Each case gets its own room, and the names A..H fix the order of the rows.
        const qint64 room = addRoom(c.room, type);
        // Each stay left long ago, so every room is free today.
        for (const QVariant& a : c.arrivals)
            book(room, a, a.isNull() ? QVariant() : db::toDate(a).addDays(1).toString(Qt::ISODate), 2);
        // "D ahead" books March 2027, outside the period, so D is still free and shows that future
        // date. "E no date" has neither arrival nor departure and shows "-".
        expected << c.shown;
    }
    frmAvailableRooms& w = open();
    // Every room is listed, so each stay above holds no night of 9 December.
    ASSERT_EQ(w.ListView1->topLevelItemCount(), int(std::size(cases)));
    EXPECT_EQ(column(w, 4), expected);
    // The same as the stored query says.
    db::Recordset rs = conn().open("Select RoomName, LastBooked From qAvailableRooms Order By RoomName");
    // The view's rows come in RoomName order, which matches the list sorted ascending on name, so
    // row i of both is the same room.
    for (int i = 0; !rs.eof(); rs.moveNext(), ++i) {
        const QDate d = db::toDate(rs.value(1));
        EXPECT_EQ(column(w, 4).at(i), d.isValid() ? shown::date(d) : QString("-")) << cases[i].room;
    }
}

// The period 9..12 December holds the nights of the 9th, 10th and 11th.
TEST_F(AvailableRooms, ARoomIsFreeWhenNoBookingHoldsItOnANightOfThePeriod) {
    // Only room 101 is booked in each case; 102 stays free as a control. Statuses 0, 2 and 3 hold
    // the room just as 1 does. A stay whose arrival equals its departure, or that has no
    // departure, holds no night.
    struct Case {
        const char* what;
        QVariant from, to;
        int status;
        bool free;
    } cases[] = {
        {"leaves on the first day", day(-2), day(0), 1, true},
        {"arrives on the leave day", day(3), day(5), 1, true},
        {"one night inside", day(1), day(2), 1, false},
        {"last night is the first", day(-2), day(1), 1, false},
        {"covers the period", day(-20), day(20), 0, false},
        {"un-available", day(2), day(3), 2, false},
        {"provisional", day(0), day(1), 3, false},
        {"no nights", day(1), day(1), 1, true},
        {"no departure", day(1), QVariant(), 1, true},
    };
    const qint64 room = addRoom("101", type);
    addRoom("102", type);
    frmAvailableRooms& w = open();
    // The picker sets the period to 9..12 December before any case runs.
    expectLeaveDate(Today.addDays(3));
    w.imgBookingTo->click();
    flushDeletes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops every guest row, so earlier cases' bookings no longer hold any room.
        conn().execute("Delete From Guests");
        book(room, c.from, c.to, c.status);
        // The period stays as picked. Only the bookings change between cases.
        w.cmdRefresh->click();
        EXPECT_EQ(column(w, 1), c.free ? QStringList({"101", "102"}) : QStringList({"102"}));
    }
}

TEST_F(AvailableRooms, WithoutAFreeRoomTheListIsEmptyAndItsOrderKept) {
    const qint64 a = addRoom("101", type);
    const qint64 b = addRoom("102", type);
    frmAvailableRooms& w = open();
    // The first click on Room Type sorts it descending, as the asserts confirm.
    clickHeader(w.ListView1, 2);
    ASSERT_EQ(w.list()->sortColumn(), 2);
    ASSERT_FALSE(w.list()->sortAscending());

    book(a, day(0), day(1));
    book(b, day(0), day(1));
    // Choosing a leave date reads the list again without a Refresh click.
    expectLeaveDate(QDate(2026, 12, 24));
    w.imgBookingTo->click();
    flushDeletes();
    // Both rooms are held on the night of the 9th, so nothing is free.
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(w.list()->sortColumn(), 2);
    EXPECT_FALSE(w.list()->sortAscending());
    EXPECT_EQ(w.txtBookTo->text(), shown::date(2026, 12, 24));
    // The 24th is also a Thursday.
    EXPECT_EQ(w.lblBookToDay->text(), shown::weekday(Qt::Thursday));
    EXPECT_EQ(w.tabRooms->tabText(0), QString("Available Rooms, ") + shown::caption(QDate(2026, 12, 9)) + " - " +
                                          shown::caption(QDate(2026, 12, 24)));
}

TEST_F(AvailableRooms, AColumnClickTurnsTheOrderWhichTheNextRefreshKeepsForTheName) {
    const qint64 suite = addRoomType("Suite");
    addRoom("B", type);
    addRoom("a", suite);
    addRoom("C", suite);
    frmAvailableRooms& w = open();
    // The name order ignores case: "a" comes before "B".
    EXPECT_EQ(column(w, 1), QStringList({"a", "B", "C"}));
    clickHeader(w.ListView1, 2);
    // Descending on type: both Suite rooms, then Double.
    EXPECT_EQ(column(w, 2), QStringList({"Suite", "Suite", "Double"}));
    EXPECT_FALSE(w.list()->sortAscending());
    w.cmdRefresh->click();
    EXPECT_EQ(w.list()->sortColumn(), 1);
    // Refresh sorts on the name again but keeps the descending direction, giving C, B, a.
    EXPECT_EQ(column(w, 1), QStringList({"C", "B", "a"}));
    clickHeader(w.ListView1, 1);
    // Clicking Room Name then turns the order back to ascending.
    EXPECT_EQ(column(w, 1), QStringList({"a", "B", "C"}));
}

TEST_F(AvailableRooms, SelectStartsANewBookingForTheRoomAndThePeriod) {
    const qint64 first = addRoom("101", type);
    const qint64 room = addRoom("102", type);
    frmAvailableRooms& w = open();
    // With no row chosen, Select only shows this message.
    prompts.expectMessage("Please select a room to book.", prompts::Icon::Information, "");
    w.cmdSelect->click();

    // The period becomes 9..13 December, four nights.
    expectLeaveDate(Today.addDays(4));
    w.imgBookingTo->click();
    flushDeletes();
    ASSERT_TRUE(clickRow(w.ListView1, "102"));
    EXPECT_EQ(w.selectedRoomNo(), room);
    // No booking exists yet for the chosen room.
    EXPECT_EQ(w.selectedBookingNo(), 0);
    EXPECT_EQ(w.selectedFromDate(), Today);
    EXPECT_EQ(w.selectedToDate(), Today.addDays(4));
    prompts.expectModal("frmRoomAvailability", [&](QDialog& d) {
        auto& b = static_cast<frmRoomAvailability&>(d);
        // The booking window already holds a stored booking, with a guest row for the room, while
        // it is open.
        EXPECT_NE(b.bookingNo(), 0);
        EXPECT_EQ(b.roomNo(), room);
        EXPECT_EQ(b.txtBookFrom->text(), shown::date(2026, 12, 9));
        EXPECT_EQ(b.txtBookTo->text(), shown::date(2026, 12, 13));
        EXPECT_EQ(count("Select Count(*) From Guests Where RoomNo = ?", {room}), 1);
        d.reject();
        return int(QDialog::Rejected);
    });
    w.cmdSelect->click();
    flushDeletes();
    // The provisional booking went with its window; the list is read again.
    EXPECT_EQ(count("Select Count(*) From Bookings"), 0);
    // Room 102 is free again, and the re-read clears the selection.
    EXPECT_EQ(column(w, 1), QStringList({"101", "102"}));
    EXPECT_EQ(w.selectedRoomNo(), 0);

    // A double-click does the same.
    prompts.expectModal("frmRoomAvailability", [&](QDialog& d) {
        EXPECT_EQ(static_cast<frmRoomAvailability&>(d).roomNo(), room);
        d.reject();
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(clickRow(w.ListView1, "102", true));
    flushDeletes();
    EXPECT_EQ(count("Select Count(*) From Bookings"), 0);

    // And Enter on the row the keys moved to.
    w.ListView1->setFocus();
    // After the re-read, Down lands on the first row, 101.
    QTest::keyClick(w.ListView1, Qt::Key_Down);
    ASSERT_EQ(w.ListView1->currentItem()->text(1), "101");
    prompts.expectModal("frmRoomAvailability", [&](QDialog& d) {
        EXPECT_EQ(static_cast<frmRoomAvailability&>(d).roomNo(), first);
        d.reject();
        return int(QDialog::Rejected);
    });
    // Return starts a booking for the current row, room 101.
    QTest::keyClick(w.ListView1, Qt::Key_Return);
    flushDeletes();
    EXPECT_EQ(count("Select Count(*) From Bookings"), 0);
}

TEST_F(AvailableRooms, ReadOnlyUsersGetTheAccessMessage) {
    addRoom("101", type);
    // Read-only access is checked before Select looks for a chosen row, so the access message
    // comes first either way.
    app::UserAccessLevel = app::ReadOnly;
    frmAvailableRooms& w = open();
    prompts.expectMessage(kNoAccess, prompts::Icon::Information, "");
    w.cmdSelect->click();
    ASSERT_TRUE(clickRow(w.ListView1, "101"));
    prompts.expectMessage(kNoAccess);
    w.cmdSelect->click();
    prompts.expectMessage(kNoAccess);
    clickRow(w.ListView1, "101", true);
    // None of the three attempts created a booking.
    EXPECT_EQ(count("Select Count(*) From Bookings"), 0);
}

// A new booking left unfinished is removed when its window closes, and its removal
// refreshes the list like a cancellation.
TEST_F(AvailableRooms, TheListIsReadAgainWhenTheUnfinishedBookingIsRemoved) {
    const qint64 taken = addRoom("101", type);
    addRoom("102", type);
    frmAvailableRooms& w = open();
    ASSERT_TRUE(clickRow(w.ListView1, "102"));
    prompts.expectModal("frmRoomAvailability", [&](QDialog& d) {
        // Another booking takes 101 while the dialog is open. The list read after the dialog
        // closes leaves 101 out.
        book(taken, day(0), day(1));
        d.reject();
        return int(QDialog::Rejected);
    });
    w.cmdSelect->click();
    flushDeletes();
    EXPECT_EQ(column(w, 1), QStringList({"102"}));
}

TEST_F(AvailableRooms, AWindowLeftOpenPastMidnightKeepsItsFromDate) {
    const qint64 room = addRoom("101", type);
    addRoom("102", type);
    // Room 101's guest leaves on the morning of the 10th.
    book(room, day(-1), day(1));
    frmAvailableRooms& w = open();
    EXPECT_EQ(column(w, 1), QStringList({"102"}));

    // The period is still the one in the boxes; only the caption starts on the new today.
    sysclock::setFixed(QDateTime(Today.addDays(1), QTime(7, 30)));
    w.cmdRefresh->click();
    EXPECT_EQ(w.txtBookFrom->text(), shown::date(2026, 12, 9));
    EXPECT_EQ(w.txtBookTo->text(), shown::date(2026, 12, 10));
    EXPECT_EQ(w.tabRooms->tabText(0), QString("Available Rooms, ") + shown::caption(QDate(2026, 12, 10)) + " - " +
                                          shown::caption(QDate(2026, 12, 10)));
    // The period in the boxes still starts on the 9th, so 101 stays held.
    EXPECT_EQ(column(w, 1), QStringList({"102"}));
    ASSERT_TRUE(clickRow(w.ListView1, "102"));
    // A selection takes its period from the boxes, not from the new today.
    EXPECT_EQ(w.selectedFromDate(), Today);
    EXPECT_EQ(w.selectedToDate(), Today.addDays(1));
}

TEST_F(AvailableRooms, OpeningAgainStartsOnTodayAndTomorrow) {
    addRoom("101", type);
    frmAvailableRooms& w = open();
    expectLeaveDate(QDate(2027, 1, 5));
    w.imgBookingTo->click();
    flushDeletes();
    ASSERT_EQ(w.txtBookTo->text(), shown::date(2027, 1, 5));
    // The same window comes back with its period reset. Its columns are not added twice, and it is
    // counted once.
    frmAvailableRooms& again = open();
    EXPECT_EQ(&again, &w);
    EXPECT_EQ(w.txtBookTo->text(), shown::date(2026, 12, 10));
    EXPECT_EQ(w.ListView1->columnCount(), 5);
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(app::OpenWindowCount, 1);
}

TEST_F(AvailableRooms, FailuresAreShownAndTheWindowStaysOpen) {
    addRoom("101", type);
    frmAvailableRooms& w = open();
    // Dropping the view the list reads makes Refresh fail.
    conn().execute("Drop View qAvailableRooms");
    prompts.expectMessageContaining("qAvailableRooms");
    w.cmdRefresh->click();
    prompts.verify();
    EXPECT_EQ(prompts.lastIcon(), prompts::Icon::Information);
    EXPECT_TRUE(prompts.messages().last().contains("it shows what was read before"));
    EXPECT_TRUE(w.isVisible());
    // The old row stays, and the message says it shows what was read before.
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 1) << "the rooms read before, said so";

    // A box that holds no date.
    w.txtBookTo->setText("soon");
    // Text that is not a date in the To box gives a message about the date, and the window stays
    // open.
    prompts.expectMessageContaining("date");
    w.cmdRefresh->click();
    EXPECT_TRUE(w.isVisible());
}

TEST_F(AvailableRooms, HelpOpensItsPageAndCloseUnloads) {
    frmAvailableRooms& w = open();
    w.cmdHelp->click();
    ASSERT_EQ(browser.opened.size(), 1);
    // Help opens a local page under the test data folder.
    EXPECT_EQ(browser.opened.first().toLocalFile(), QDir(dir()).filePath("help/availablerooms.html"));
    // The page must also exist in the source tree.
    EXPECT_TRUE(QFile::exists(QStringLiteral(QUORVEL_SOURCE_DIR "/help/availablerooms.html")));
    w.cmdClose->click();
    flushDeletes();
    // Close unloads the window, hides its menu item and brings the count back to zero.
    EXPECT_FALSE(frmAvailableRooms::isLoaded());
    EXPECT_FALSE(main().item("mnuWindowAvailableRooms")->isVisible());
    EXPECT_EQ(app::OpenWindowCount, 0);
}

TEST_F(AvailableRooms, LayoutKeepsEveryControlInsideAndApart) {
    addRoom("101", type);
    frmAvailableRooms& w = open();
    auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget());
    // Checks three sizes: the smallest allowed, a middle one and a large one.
    for (const QSize size : {w.minimumSize(), QSize(780, 440), QSize(1200, 760)}) {
        SCOPED_TRACE(size.width());
        // Resizes the sub-window by the difference, so the form's own client area becomes exactly
        // size.
        sub->resize(sub->size() + size - w.size());
        // Lets the layout apply the new size before geometry is read.
        QCoreApplication::processEvents();
        ASSERT_EQ(w.size(), size);
        const QRect list = w.ListView1->geometry();
        const QRect tab = w.tabRooms->geometry();
        const QRect frame = w.fraOptions->geometry();
        EXPECT_TRUE(w.rect().contains(tab));
        EXPECT_TRUE(w.rect().contains(frame));
        EXPECT_TRUE(tab.contains(list));
        EXPECT_LT(tab.bottom(), frame.top());
        // The list's top-left corner stays fixed. Its height is the window height less a fixed
        // amount, so the list alone absorbs a change in height.
        EXPECT_EQ(list.topLeft(), QPoint(ChildForm::px(200), ChildForm::px(550)));
        EXPECT_EQ(list.height(), size.height() - ChildForm::px(2130));
        // Each name column a sixth-and-a-bit of the list, or what its texts need.
        for (int c = 1; c <= 3; ++c)
            EXPECT_GE(w.ListView1->columnWidth(c),
                      std::min(int(w.ListView1->viewport()->width() * 0.15), w.ListView1->header()->sectionSizeHint(c)));
        QList<QWidget*> parts = {w.Image1,       w.lblBookFrom, w.txtBookFrom, w.lblBookTo, w.txtBookTo, w.imgBookingTo,
                                 w.lblBookToDay, w.cmdSelect,   w.cmdRefresh,  w.cmdHelp,   w.cmdClose};
        // One pixel is taken off each edge so that the frame's border does not count as room
        // inside it.
        const QRect inside = w.fraOptions->rect().adjusted(1, 1, -1, -1);
        for (int i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(inside.contains(parts[i]->geometry())) << parts[i]->objectName().toStdString();
            // Every pair of controls is checked, so no two of them overlap.
            for (int j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry()))
                    << parts[i]->objectName().toStdString() << " / " << parts[j]->objectName().toStdString();
        }
        // A long weekday name must still fit the label.
        w.lblBookToDay->setText("Wednesday");
        EXPECT_GE(w.lblBookToDay->width(), w.lblBookToDay->sizeHint().width());
        // The To box fits a full date plus 6 px.
        EXPECT_GE(w.txtBookTo->width(), w.txtBookTo->fontMetrics().horizontalAdvance(shown::date(2026, 12, 30)) + 6);
        // Buddies let a label's shortcut key move focus to its box.
        EXPECT_EQ(w.lblBookFrom->buddy(), w.txtBookFrom);
        EXPECT_EQ(w.lblBookTo->buddy(), w.txtBookTo);
        EXPECT_EQ(w.imgBookingTo->toolTip(), "Click to display calendar");
    }
}

}  // namespace
