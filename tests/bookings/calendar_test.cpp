// The bookings calendar: rooms by days, the booked nights in their status colours, the
// summary of a booking, opening bookings, stepping through the days and the layout.
#include "bookings/calendargrid.h"
#include "bookings/frmGraphicalBookings.h"
#include "bookings/frmGraphicalGoToDate.h"
#include "bookings/frmRoomAvailability.h"
#include "bookings_fixture.h"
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
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <limits>

namespace {

// A day column's heading: the short weekday name and the date.
QString heading(const QDate& d) { return testsupport::testLocale().toString(d, "ddd") + " " + shown::date(d); }

// Delivers the pending deferred deletions at once, so a window closed with deleteLater is really
// destroyed before the next check or the next unload runs; the checks that a window is gone rely
// on this.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Stands in for the desktop launcher for each test. SetUp installs it and TearDown removes it. It
// records every URL it is asked to open and reports success without opening anything. It never
// finds a program.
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

// The calendar's expected dates are all worked from this day. The tests expect a calendar opened
// on today to start on it, so the heading of column 1 is 9 December 2026.
const QDate Today(2026, 12, 9);
// Both messages are compared word for word with what the window shows, so any change to the
// window's wording must be made here too.
const QString kNoAccess = "You need Read/Write or above access level to carry out this command.";
const QString kNothingSelected =
    "Please select an empty cell above to make a new booking,\nor select a coloured cell to view and edit the booking.";
// The status colours as the grid paints them. The first test's cases map status 0 and 3 to Yellow,
// 1 to Green and 2 to Red. Any other status, or none, is White, which is also the colour of a free
// night.
const QColor Yellow(255, 240, 137), Green(145, 239, 176), Red(226, 130, 130), White(255, 255, 255);

class Calendar : public BookingsTest {
protected:
    // The window count and the day offset are shared globals, so each test starts them at zero;
    // otherwise a window left from an earlier test or a stepped offset would shift every date
    // checked here.
    void SetUp() override {
        BookingsTest::SetUp();
        app::OpenWindowCount = 0;
        app::CalendarDayOffset = 0;
        launcher::setLauncher(&browser);
        customer = addCustomer("Ann", "Lee");
    }
    // The dialogs are unloaded before the calendar and the calendar before the main window, with
    // the deletions flushed after each, so that every window is destroyed before the one that owns
    // it. The launcher is cleared before the member it points to goes away.
    void TearDown() override {
        frmGraphicalGoToDate::unload();
        frmRoomAvailability::unload();
        flushDeletes();
        frmGraphicalBookings::unload();
        flushDeletes();
        mdiMainForm::unload();
        flushDeletes();
        launcher::setLauncher(nullptr);
        app::CalendarDayOffset = 0;
        BookingsTest::TearDown();
    }

    // Shows and activates the main window only on the first call; later calls return the same
    // visible window.
    mdiMainForm& main() {
        mdiMainForm& m = mdiMainForm::instance();
        if (!m.isVisible()) {
            m.resize(1400, 900);
            m.show();
            // Active, so that the grid really gets the focus (and its focus event).
            m.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&m));
        }
        return m;
    }
    // As the main window opens it: on today, at a known size (eight day columns; the size
    // grows with the desktop's font, as the columns do).
    frmGraphicalBookings& open() {
        // Resetting the offset makes the calendar start on today, as the main window's own opening
        // does: it loads today plus the offset.
        app::CalendarDayOffset = 0;
        frmGraphicalBookings& w = main().openChild<frmGraphicalBookings>(
            [](frmGraphicalBookings& w) { w.loadinitialdata(sysclock::today().addDays(app::CalendarDayOffset)); });
        auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget());
        // Grows the sub-window by the gap between the wanted child size (14400 by 9000 twips) and
        // the child's present size, so the frame's borders are kept. At this size the grid has
        // nine columns: the room column and eight days.
        sub->resize(sub->size() + QSize(ChildForm::px(14400), ChildForm::px(9000)) - w.size());
        QCoreApplication::processEvents();
        EXPECT_EQ(w.Cols(), 9);
        return w;
    }

    // A booking of one room with its customer's surname; dates as stored text.
    qint64 book(qint64 room, const QVariant& from, const QVariant& to, const QVariant& status = 1,
                const QVariant& surname = QStringLiteral("Lee")) {
        // Each booking gets a customer row of its own, so the surname shown in its cells is the
        // one passed here, not the fixture's customer. The empty Payments row lets the summary
        // find the booking's payment, and the guest row ties the booking to the room.
        const qint64 c = conn().insert("Customers", {"Firstname", "Surname"}, {"Ann", surname});
        const qint64 b =
            conn().insert("Bookings", {"CustomerNo", "BookDate", "LeaveDate", "Status"}, {c, from, to, status});
        conn().insert("Payments", {"BookingNo"}, {b});
        addGuest(b, room);
        return b;
    }
    // Stored date text of Today shifted by the given number of days; for example, day(1) is the
    // text for 10 December 2026.
    static QString day(int fromToday) { return db::dateText(Today.addDays(fromToday)); }

    // The grid row of a room by its cell text's start.
    static int rowOf(const frmGraphicalBookings& w, const QString& roomName) {
        // Row 0 is the heading, so the search starts at 1. Matching the name followed by the three
        // spaces and the bracket keeps "101" from matching a room such as "1010". If nothing
        // matches, the test fails and -1 is returned.
        for (int r = 1; r < w.Rows(); ++r)
            if (w.TextMatrix(r, 0).startsWith(roomName + "   [")) return r;
        ADD_FAILURE() << "no row for room " << roomName.toStdString();
        return -1;
    }
    // Only the day cells, columns 1 onward; the room column is left out, so the lists compare
    // directly with a case's eight days.
    static QStringList rowTexts(const frmGraphicalBookings& w, int row) {
        QStringList out;
        for (int c = 1; c < w.Cols(); ++c) out << w.TextMatrix(row, c);
        return out;
    }
    // The cell is scrolled into view first, because its visual rectangle is only inside the
    // viewport once it is shown. An invalid index ends the helper through the failed ASSERT.
    static void click(frmGraphicalBookings& w, int row, int col) {
        const QModelIndex i = w.cellIndex(row, col);
        ASSERT_TRUE(i.isValid());
        w.flexBookings->scrollTo(i);
        QTest::mouseClick(w.flexBookings->viewport(), Qt::LeftButton, {}, w.flexBookings->visualRect(i).center());
    }
    static void doubleClick(frmGraphicalBookings& w, int row, int col) {
        const QModelIndex i = w.cellIndex(row, col);
        ASSERT_TRUE(i.isValid());
        w.flexBookings->scrollTo(i);
        const QPoint at = w.flexBookings->visualRect(i).center();
        // A double-click is a click followed by the second press.
        QTest::mouseClick(w.flexBookings->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w.flexBookings->viewport(), Qt::LeftButton, {}, at);
    }
    // The booking window, as the calendar opened it; closed again without saving.
    void expectBookingWindow(std::function<void(frmRoomAvailability&)> check) {
        // Registers a handler for the next modal dialog of that name. The handler runs the check
        // on it and then rejects it, so a booking is never saved by these tests.
        prompts.expectModal("frmRoomAvailability", [check](QDialog& d) {
            auto& b = static_cast<frmRoomAvailability&>(d);
            check(b);
            d.reject();
            return int(QDialog::Rejected);
        });
    }

    RecordingLauncher browser;
    qint64 customer = 0;
};

// The rooms are added out of order, with 102 before 101, but the rows below come out sorted by
// name. Room 103 points at a room type that does not exist, so its type shows as empty brackets.
TEST_F(Calendar, DrawsRoomsByDaysWithBookingsInTheirStatusColours) {
    const qint64 dbl = addRoomType("Double");
    const qint64 sgl = addRoomType("Single");
    const qint64 r102 = addRoom("102", sgl);
    const qint64 r101 = addRoom("101", dbl);
    const qint64 r103 = addRoom("103", 999);  // its room type is gone
    const qint64 r104 = addRoom("104", dbl);
    struct Case {
        const char* what;
        qint64 room;
        // A booking from day 0 to day 2 fills columns 1 and 2, the nights of 9 and 10 December.
        // Column c holds the night of Today plus c minus 1.
        int from, to;  // days from today
        QVariant status;
        QVariant surname;
        QColor colour;
    } cases[] = {
        {"un-confirmed", r101, 0, 2, 0, "Lee", Yellow},
        {"confirmed", r101, 2, 3, 1, "Wu", Green},
        {"un-available", r102, 1, 3, 2, "Hall", Red},
        {"provisional is yellow", r102, 3, 4, 3, "New booking", Yellow},
        {"unknown status is white", r103, 0, 1, 7, "Odd", White},
        {"no status is white", r103, 1, 2, QVariant(), "Null", White},
        {"no surname", r104, 0, 1, 1, QVariant(), Green},
    };
    QList<qint64> numbers;
    for (const Case& c : cases) numbers << book(c.room, day(c.from), day(c.to), c.status, c.surname);

    frmGraphicalBookings& w = open();
    EXPECT_EQ(w.windowTitle(), "Bookings Calendar");
    // One heading row plus one row per room, so four rooms give five rows.
    EXPECT_EQ(w.Rows(), 5);
    EXPECT_EQ(w.TextMatrix(0, 0), "Room | Type");
    EXPECT_EQ(w.TextMatrix(0, 1), heading(QDate(2026, 12, 9)));
    EXPECT_EQ(w.TextMatrix(0, 8), heading(QDate(2026, 12, 16)));
    EXPECT_EQ(w.tabBookings->tabText(0), QString("Room Bookings, ") + shown::caption(QDate(2026, 12, 9)) + " - " +
                                             shown::caption(QDate(2026, 12, 16)));
    // Each room cell is the room's name, three spaces and its type's description in brackets.
    EXPECT_EQ(QStringList({w.TextMatrix(1, 0), w.TextMatrix(2, 0), w.TextMatrix(3, 0), w.TextMatrix(4, 0)}),
              QStringList({"101   [Double]", "102   [Single]", "103   []", "104   [Double]"}));
    for (int c = 0; c < w.Cols(); ++c) EXPECT_TRUE(w.CellFontBold(0, c));
    for (int r = 1; r < w.Rows(); ++r) EXPECT_EQ(w.CellBackColor(r, 0), White);

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Turns the case's room number back into the room name that rowOf searches for.
        const int row = rowOf(w, c.room == r101 ? "101" : c.room == r102 ? "102" : c.room == r103 ? "103" : "104");
        // A missing surname converts to an empty string, so that booking's cells read " [n]" with
        // a leading space.
        const QString text = c.surname.toString() + " [" + QString::number(numbers[int(i)]) + "]";
        for (int col = c.from + 1; col <= c.to; ++col) {
            EXPECT_EQ(w.TextMatrix(row, col), text);
            EXPECT_EQ(w.CellBackColor(row, col), c.colour);
        }
    }
    // The nights of nobody are empty and white.
    EXPECT_EQ(rowTexts(w, rowOf(w, "104")),
              QStringList({" [" + QString::number(numbers.last()) + "]", "", "", "", "", "", "", ""}));
    for (int col = 2; col < w.Cols(); ++col) EXPECT_EQ(w.CellBackColor(rowOf(w, "104"), col), White);
    // The legend shows the status colours.
    EXPECT_EQ(w.Shape1->palette().color(QPalette::Window), Yellow);
    EXPECT_EQ(w.Shape2->palette().color(QPalette::Window), Green);
    EXPECT_EQ(w.Shape3->palette().color(QPalette::Window), Red);
    // White is compared exactly, so the free cells must not take their colour from the desktop
    // palette.
    EXPECT_EQ(w.Shape5->palette().color(QPalette::Window), White) << "the free cells' colour, on any palette";
    EXPECT_EQ(w.Label1->text(), "Un-Confirmed Booking");
    EXPECT_EQ(w.Label5->text(), "Available");
}

// The shown days are today .. today + 7; the scan looks from the night before.
TEST_F(Calendar, OnlyTheNightsOfAStayFillItsCells) {
    struct Case {
        const char* what;
        QVariant from, to;
        QStringList cells;  // the eight day columns, "x" for the booking
    } cases[] = {
        {"last night the night before the first day", day(-3), day(0), {"", "", "", "", "", "", "", ""}},
        {"leaves on the second day", day(-3), day(1), {"x", "", "", "", "", "", "", ""}},
        {"arrives on the last day", day(7), day(9), {"", "", "", "", "", "", "", "x"}},
        {"arrives the day after the last", day(8), day(9), {"", "", "", "", "", "", "", ""}},
        {"covers every day", day(-30), day(60), {"x", "x", "x", "x", "x", "x", "x", "x"}},
        {"two nights inside", day(2), day(4), {"", "", "x", "x", "", "", "", ""}},
        {"no nights", day(2), day(2), {"", "", "", "", "", "", "", ""}},
        {"departure before arrival", day(4), day(2), {"", "", "", "", "", "", "", ""}},
        {"times of day are ignored", day(1) + " 15:00:00", day(3) + " 10:00:00", {"", "x", "x", "", "", "", "", ""}},
        {"no departure", day(1), QVariant(), {"", "", "", "", "", "", "", ""}},
        {"no arrival", QVariant(), day(3), {"", "", "", "", "", "", "", ""}},
    };
    const qint64 room = addRoom("101", addRoomType("Double"));
    frmGraphicalBookings& w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Guests go first, as they refer to bookings. Customers and payments stay behind; each
        // book call adds new ones, which the drawing does not show.
        conn().execute("Delete From Guests");
        conn().execute("Delete From Bookings");
        const qint64 b = book(room, c.from, c.to);
        w.cmdRefresh->click();
        QStringList expected = c.cells;
        expected.replaceInStrings("x", "Lee [" + QString::number(b) + "]");
        EXPECT_EQ(rowTexts(w, 1), expected);
    }
}

// Two rooms share the name "Garden", so the grid must tell them apart by room number. "Attic"
// sorts before them and takes row 1.
TEST_F(Calendar, EachRoomShowsItsOwnBookingsAndTheLaterOfTwoOnOneNight) {
    const qint64 type = addRoomType("Double");
    const qint64 first = addRoom("Garden", type);
    const qint64 second = addRoom("Garden", type);
    const qint64 other = addRoom("Attic", type);
    // Two bookings hold the first room on the night of the 10th.
    const qint64 early = book(first, day(0), day(2), 1, "Early");
    // Late's nights of 10 and 11 December overlap Early's night of the 10th. The row shows Late
    // there, in Late's yellow, not Early's green.
    const qint64 late = book(first, day(1), day(3), 0, "Late");
    const qint64 own = book(second, day(4), day(5), 2, "Own");
    frmGraphicalBookings& w = open();
    ASSERT_EQ(w.Rows(), 4);
    EXPECT_EQ(w.TextMatrix(1, 0), "Attic   [Double]");
    EXPECT_EQ(rowTexts(w, 1), QStringList({"", "", "", "", "", "", "", ""}));
    // Rooms of one name: the booking of each shows in its own row only.
    int firstRow = 0, secondRow = 0;
    // The first Garden room has Early on today's column, and the second has nothing there; that
    // tells the two rows apart, whatever order the grid puts them in.
    for (int r = 2; r <= 3; ++r) (w.TextMatrix(r, 1).isEmpty() ? secondRow : firstRow) = r;
    ASSERT_NE(firstRow, 0);
    ASSERT_NE(secondRow, 0);
    const QString e = "Early [" + QString::number(early) + "]", l = "Late [" + QString::number(late) + "]";
    EXPECT_EQ(rowTexts(w, firstRow), QStringList({e, l, l, "", "", "", "", ""}));
    EXPECT_EQ(w.CellBackColor(firstRow, 2), Yellow);
    EXPECT_EQ(rowTexts(w, secondRow), QStringList({"", "", "", "", "Own [" + QString::number(own) + "]", "", "", ""}));

    // An empty cell of the second room picks that room, not the first of the name.
    click(w, secondRow, 1);
    EXPECT_EQ(w.selectedRoomNo(), second);
    click(w, firstRow, 5);
    EXPECT_EQ(w.selectedRoomNo(), first);
    EXPECT_EQ(w.selectedRoomName(), "Garden");
    (void)other;
}

// With no rooms the grid keeps only its heading row and has no current cell. Select then shows the
// nothing-selected message instead of opening anything.
TEST_F(Calendar, WithoutRoomsOnlyTheHeadingRowAndWithoutBookingsAllWhite) {
    frmGraphicalBookings& w = open();
    EXPECT_EQ(w.Rows(), 1);
    EXPECT_EQ(w.TextMatrix(0, 0), "Room | Type");
    EXPECT_EQ(w.TextMatrix(0, 1), heading(QDate(2026, 12, 9)));
    EXPECT_FALSE(w.flexBookings->currentIndex().isValid());
    prompts.expectMessage(kNothingSelected, prompts::Icon::Information, "");
    w.cmdSelect->click();

    addRoom("101", addRoomType("Double"));
    addRoom("102", addRoomType("Single"));
    w.cmdRefresh->click();
    EXPECT_EQ(w.Rows(), 3);
    for (int r = 1; r < w.Rows(); ++r)
        for (int c = 1; c < w.Cols(); ++c) {
            EXPECT_EQ(w.TextMatrix(r, c), "");
            EXPECT_EQ(w.CellBackColor(r, c), White);
        }
    // No cell is current until one is picked: the first Down picks the first room's first day.
    EXPECT_FALSE(w.flexBookings->currentIndex().isValid());
    w.flexBookings->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(w.flexBookings->currentIndex().isValid());
    QTest::keyClick(w.flexBookings, Qt::Key_Down);
    EXPECT_EQ(w.flexBookings->currentIndex(), w.cellIndex(1, 1));
    EXPECT_TRUE(w.flexBookings->selectionModel()->isSelected(w.cellIndex(1, 1)));
    EXPECT_NE(w.selectedRoomNo(), 0);
}

// Each further 1400 twips of width adds one day column. 3800 twips gives two columns (room plus
// one day), 5200 gives three, and anything under 3800 shows the room column alone.
TEST_F(Calendar, DayColumnsFollowTheGridsWidth) {
    struct Case {
        int twips, columns;
    } cases[] = {{0, 1}, {1000, 1}, {1001, 1}, {3799, 1}, {3800, 2}, {5199, 2}, {5200, 3}, {13900, 9}, {14000, 9}};
    for (const Case& c : cases) EXPECT_EQ(calendargrid::columnsFor(c.twips), c.columns) << c.twips;

    addRoom("101", addRoomType("Double"));
    frmGraphicalBookings& w = open();
    // The days fill the grid: the last one takes what the others leave, no scrolling sideways.
    // (a pixel is 15 twips at the font the windows were laid out for, fewer at a larger one)
    const int pixel = ChildForm::twips(1) + 1;
    EXPECT_NEAR(w.columnWidthTwips(0), 2000, pixel);
    for (int c = 1; c < w.Cols() - 1; ++c) EXPECT_NEAR(w.columnWidthTwips(c), 1400, pixel);
    EXPECT_GE(w.columnWidthTwips(w.Cols() - 1), 1400 - pixel);
    EXPECT_EQ(w.flexBookings->horizontalScrollBar()->maximum(), 0);

    // A wider window shows more days at once.
    const int before = w.Cols();
    auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget());
    // 4500 more twips holds three more 1400-twip days (4200) but not four (5600), so the grid
    // gains exactly three columns.
    sub->resize(sub->size() + QSize(ChildForm::px(4500), 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Cols(), calendargrid::columnsFor(ChildForm::twips(w.flexBookings->width())));
    EXPECT_EQ(w.Cols(), before + 3);
    // Column 1 is the start day, so the last column, Cols minus 1, shows start plus Cols minus 2.
    // The tab's caption follows it.
    const QDate last = QDate(2026, 12, 9).addDays(w.Cols() - 2);
    EXPECT_EQ(w.TextMatrix(0, w.Cols() - 1), heading(last));
    EXPECT_EQ(w.tabBookings->tabText(0),
              QString("Room Bookings, ") + shown::caption(QDate(2026, 12, 9)) + " - " + shown::caption(last));

    // A grid too narrow for a day: the room column alone, as wide as the grid.
    w.flexBookings->resize(200, w.flexBookings->height());
    w.loadinitialdata(Today);
    EXPECT_EQ(w.Cols(), 1);
    EXPECT_EQ(w.flexBookings->model()->columnCount(), 0);
    EXPECT_EQ(w.TextMatrix(1, 0), "101   [Double]");
    // The room column then takes the grid's whole inner width, the widget's width less a frame
    // border on each side.
    EXPECT_EQ(w.columnWidthTwips(0), ChildForm::twips(200 - 2 * w.flexBookings->frameWidth()));
}

TEST_F(Calendar, ClicksOutsideTheDaysChangeNothing) {
    const qint64 room = addRoom("101", addRoomType("Double"));
    const qint64 b = book(room, day(0), day(1));
    frmGraphicalBookings& w = open();
    click(w, 1, 1);
    ASSERT_EQ(w.selectedBookingNo(), b);
    const QString info = w.txtRoomInfo->text();

    // Clicks on a day heading and a room heading, and a double-click on a room heading, leave the
    // chosen booking and its summary untouched.
    QHeaderView* days = w.flexBookings->horizontalHeader();
    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, QPoint(days->sectionViewportPosition(2) + 5, 5));
    QHeaderView* rooms = w.flexBookings->verticalHeader();
    QTest::mouseClick(rooms->viewport(), Qt::LeftButton, {}, QPoint(5, rooms->sectionViewportPosition(0) + 5));
    QTest::mouseDClick(rooms->viewport(), Qt::LeftButton, {}, QPoint(5, rooms->sectionViewportPosition(0) + 5));
    EXPECT_EQ(w.selectedBookingNo(), b);
    EXPECT_EQ(w.txtRoomInfo->text(), info);

    // A drawing forgets the booking and the room: Select asks for a cell.
    w.cmdRefresh->click();
    EXPECT_EQ(w.selectedBookingNo(), 0);
    EXPECT_EQ(w.selectedRoomNo(), 0);
    EXPECT_EQ(w.txtRoomInfo->text(), "");
    prompts.expectMessage(kNothingSelected, prompts::Icon::Information, "");
    w.cmdSelect->click();
}

TEST_F(Calendar, ABookedCellShowsTheBookingsSummary) {
    const qint64 room = addRoom("Sea View", addRoomType("Double"));
    const qint64 b = book(room, day(0), day(3));
    // The summary shows these amounts with a pound sign, a thousands separator and two decimals.
    conn().execute("Update Payments Set Total = 1234.5, Deposit = 100, Balance = 1134.5 Where BookingNo = ?", {b});
    // A provisional booking: its payment has no amounts yet, its customer no first name.
    const qint64 p = book(room, day(4), day(5), 3, "New booking");
    conn().execute("Update Customers Set Firstname = Null Where Surname = 'New booking'");
    // A booking whose customer row is gone.
    const qint64 gone = book(room, day(6), day(7), 1, "Gone");
    conn().execute("Delete From Customers Where Surname = 'Gone'");

    frmGraphicalBookings& w = open();
    click(w, 1, 2);
    EXPECT_EQ(w.txtRoomInfo->text(), "Room: Sea View  |  Customer: Lee, Ann  |  Arrive: " + shown::date(2026, 12, 9) +
                                         "  |  Leave: " + shown::date(2026, 12, 12) + "  |  " +
                                         shown::numbers("Stay Total: £1,234.50  |  Paid: £100.00  |  Balance: £1,134.50"));
    EXPECT_EQ(w.selectedBookingNo(), b);
    EXPECT_EQ(w.selectedCustomerNo(), 0);
    EXPECT_EQ(w.selectedFromDate(), Today);
    EXPECT_EQ(w.selectedToDate(), Today.addDays(1));
    EXPECT_EQ(w.selectedRoomName(), "Sea View");

    click(w, 1, 5);
    EXPECT_EQ(w.txtRoomInfo->text(), "Room: Sea View  |  Customer: New booking  |  Arrive: " + shown::date(2026, 12, 13) +
                                         "  |  Leave: " + shown::date(2026, 12, 14) +
                                         "  |  "
                                         "Stay Total:   |  Paid:   |  Balance: ");
    EXPECT_EQ(w.selectedBookingNo(), p);

    click(w, 1, 7);
    EXPECT_EQ(w.TextMatrix(1, 7), " [" + QString::number(gone) + "]");
    EXPECT_TRUE(w.txtRoomInfo->text().startsWith("Room: Sea View  |  Customer:   |  Arrive: " + shown::date(2026, 12, 15)));

    // A booking deleted on another desk since the drawing: no summary.
    conn().execute("Delete From Bookings Where BookingNo = ?", {b});
    click(w, 1, 1);
    EXPECT_EQ(w.txtRoomInfo->text(), "");
    EXPECT_EQ(w.selectedBookingNo(), b);
}

TEST_F(Calendar, AnEmptyCellChoosesItsRoomAndDay) {
    // The apostrophe in the name must survive the room lookup; the room is still found and its
    // name shown whole.
    const qint64 room = addRoom("O'Brien's Suite", addRoomType("Suite"));
    frmGraphicalBookings& w = open();
    // Column 4 is the night of Today plus 3. An empty cell chooses that night: from that day to
    // the next.
    click(w, 1, 4);
    EXPECT_EQ(w.selectedRoomNo(), room);
    EXPECT_EQ(w.selectedRoomName(), "O'Brien's Suite");
    EXPECT_EQ(w.selectedDate(), Today.addDays(3));
    EXPECT_EQ(w.selectedFromDate(), Today.addDays(3));
    EXPECT_EQ(w.selectedToDate(), Today.addDays(4));
    EXPECT_EQ(w.selectedBookingNo(), 0);

    // The room deleted meanwhile: nothing to book, and the stale cell says why.
    conn().execute("Delete From Rooms");
    click(w, 1, 2);
    EXPECT_EQ(w.selectedRoomNo(), 0);
    prompts.expectMessage("The chosen room no longer exists; it may have been removed at another desk.");
    w.cmdSelect->click();
    EXPECT_EQ(count("Select Count(*) From Bookings"), 0);
    EXPECT_FALSE(frmRoomAvailability::isLoaded());
}

TEST_F(Calendar, SelectOpensTheBookingOrANewOneForTheRoomAndDay) {
    const qint64 room = addRoom("101", addRoomType("Double"));
    const qint64 other = addRoom("102", addRoomType("Single"));
    const qint64 b = book(room, day(0), day(2));
    frmGraphicalBookings& w = open();

    // An empty cell: a new booking for its room, from its day to the next.
    click(w, 2, 3);
    expectBookingWindow([&](frmRoomAvailability& d) {
        EXPECT_NE(d.bookingNo(), 0);
        EXPECT_NE(d.bookingNo(), b);
        EXPECT_EQ(d.roomNo(), other);
        EXPECT_EQ(d.txtBookFrom->text(), shown::date(2026, 12, 11));
        EXPECT_EQ(d.txtBookTo->text(), shown::date(2026, 12, 12));
    });
    w.cmdSelect->click();
    flushDeletes();
    // The provisional booking went with its window; the calendar is drawn again.
    EXPECT_EQ(count("Select Count(*) From Bookings"), 1);
    EXPECT_EQ(w.selectedRoomNo(), 0);

    // A booked cell after an empty one: the booking, with the earlier cell's room.
    click(w, 2, 3);
    click(w, 1, 1);
    expectBookingWindow([&](frmRoomAvailability& d) {
        EXPECT_EQ(d.bookingNo(), b);
        EXPECT_EQ(d.roomNo(), other);
    });
    w.cmdSelect->click();
    flushDeletes();
    EXPECT_EQ(count("Select Count(*) From Bookings"), 1);
}

// A read-only user may open an existing booking from Select or a double-click. Starting a new one,
// from an empty cell or with nothing chosen at all, gives the access message and adds no booking.
TEST_F(Calendar, ReadOnlyUsersOpenBookingsButStartNone) {
    const qint64 room = addRoom("101", addRoomType("Double"));
    const qint64 b = book(room, day(0), day(1));
    app::UserAccessLevel = app::ReadOnly;
    frmGraphicalBookings& w = open();

    click(w, 1, 1);
    expectBookingWindow([&](frmRoomAvailability& d) { EXPECT_EQ(d.bookingNo(), b); });
    w.cmdSelect->click();
    flushDeletes();

    click(w, 1, 2);
    prompts.expectMessage(kNoAccess, prompts::Icon::Information, "");
    w.cmdSelect->click();
    // Before any cell: the access message, not the selection's.
    w.cmdRefresh->click();
    prompts.expectMessage(kNoAccess);
    w.cmdSelect->click();
    prompts.expectMessage(kNoAccess);
    doubleClick(w, 1, 3);

    expectBookingWindow([&](frmRoomAvailability& d) { EXPECT_EQ(d.bookingNo(), b); });
    doubleClick(w, 1, 1);
    flushDeletes();
    EXPECT_EQ(count("Select Count(*) From Bookings"), 1);
}

TEST_F(Calendar, DoubleClickOpensTheCellsBookingOrANewOne) {
    const qint64 room = addRoom("101", addRoomType("Double"));
    const qint64 b = book(room, day(1), day(2));
    frmGraphicalBookings& w = open();
    // Double-clicking the booked night opens that booking. Double-clicking an empty night starts a
    // new one for its room and day, which the rejected window removes again.
    expectBookingWindow([&](frmRoomAvailability& d) { EXPECT_EQ(d.bookingNo(), b); });
    doubleClick(w, 1, 2);
    flushDeletes();

    expectBookingWindow([&](frmRoomAvailability& d) {
        EXPECT_EQ(d.roomNo(), room);
        EXPECT_EQ(d.txtBookFrom->text(), shown::date(2026, 12, 13));
        EXPECT_EQ(d.txtBookTo->text(), shown::date(2026, 12, 14));
    });
    doubleClick(w, 1, 5);
    flushDeletes();
    EXPECT_EQ(count("Select Count(*) From Bookings"), 1);
}

// The keyboard alone: Tab leaves the grid for the buttons and comes back, the arrows pick
// a cell as a click does, and Enter does what a double-click does.
TEST_F(Calendar, TheKeyboardReachesTheButtonsAndEnterOpensTheCell) {
    const qint64 room = addRoom("101", addRoomType("Double"));
    const qint64 b = book(room, day(1), day(2));
    frmGraphicalBookings& w = open();
    w.flexBookings->setFocus(Qt::TabFocusReason);
    // The expected Tab order: the five date buttons from back 7 days to forward 7 days, then
    // Select, Refresh, Help, Close, and around to the grid. Backtab from the grid reaches Close.
    const QList<QWidget*> round = {w.cmdMinusDate7, w.cmdMinusDate, w.cmdGotoDate, w.cmdPlusDate, w.cmdPlusDate7,
                                   w.cmdSelect,     w.cmdRefresh,   w.cmdHelp,     w.cmdClose,    w.flexBookings};
    for (QWidget* next : round) {
        QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(w.focusWidget(), next) << next->objectName().toStdString();
    }
    QTest::keyClick(w.focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(w.focusWidget(), w.cmdClose);
    QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(w.focusWidget(), w.flexBookings);

    // Down picks the first day of the room, Right the booked night; Enter opens that booking.
    QTest::keyClick(w.flexBookings, Qt::Key_Down);
    QTest::keyClick(w.flexBookings, Qt::Key_Right);
    EXPECT_EQ(w.selectedBookingNo(), b);
    expectBookingWindow([&](frmRoomAvailability& d) { EXPECT_EQ(d.bookingNo(), b); });
    QTest::keyClick(w.flexBookings, Qt::Key_Return);
    flushDeletes();
    // On an empty day (the first room's first day: one room, Down stays in its row) Enter
    // and the keypad's Enter start a new booking for the room and the day.
    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(w.flexBookings, Qt::Key_Home);
        QTest::keyClick(w.flexBookings, Qt::Key_Down);
        expectBookingWindow([&](frmRoomAvailability& d) {
            EXPECT_NE(d.bookingNo(), b);
            EXPECT_EQ(d.roomNo(), room);
            EXPECT_EQ(d.txtBookFrom->text(), shown::date(2026, 12, 9));
        });
        QTest::keyClick(w.flexBookings, enter);
        flushDeletes();
    }
    EXPECT_EQ(count("Select Count(*) From Bookings"), 1);
}

// Only a completion or a cancellation redraws the calendar; Refresh shows the rest.
TEST_F(Calendar, ClosingTheBookingWindowOtherwiseLeavesTheCalendarAsItWas) {
    const qint64 room = addRoom("101", addRoomType("Double"));
    const qint64 b = book(room, day(0), day(1));
    frmGraphicalBookings& w = open();
    click(w, 1, 1);
    prompts.expectModal("frmRoomAvailability", [&](QDialog& d) {
        conn().execute("Update Bookings Set BookDate = ?, LeaveDate = ? Where BookingNo = ?", {day(2), day(4), b});
        d.reject();
        return int(QDialog::Rejected);
    });
    w.cmdSelect->click();
    flushDeletes();
    const QString text = "Lee [" + QString::number(b) + "]";
    EXPECT_EQ(rowTexts(w, 1), QStringList({text, "", "", "", "", "", "", ""}));
    EXPECT_EQ(w.selectedBookingNo(), b);
    w.cmdRefresh->click();
    EXPECT_EQ(rowTexts(w, 1), QStringList({"", "", text, text, "", "", "", ""}));
    EXPECT_EQ(w.selectedBookingNo(), 0);
}

TEST_F(Calendar, StepsThroughTheDaysAndKeepsTheOffset) {
    addRoom("101", addRoomType("Double"));
    frmGraphicalBookings& w = open();
    struct Step {
        QPushButton* button;
        int offset;
    } steps[] = {{w.cmdPlusDate, 1},   {w.cmdPlusDate7, 8},   {w.cmdMinusDate, 7},
                 {w.cmdMinusDate7, 0}, {w.cmdMinusDate7, -7}, {w.cmdRefresh, -7}};
    for (const Step& s : steps) {
        s.button->click();
        EXPECT_EQ(app::CalendarDayOffset, s.offset);
        EXPECT_EQ(w.startDate(), Today.addDays(s.offset));
        EXPECT_EQ(w.TextMatrix(0, 1), calendargrid::Drawing::heading(Today.addDays(s.offset)));
    }
    // The offset is a 16-bit number of days: a step beyond it keeps the dates.
    app::CalendarDayOffset = std::numeric_limits<qint16>::max() - 3;
    w.cmdPlusDate7->click();
    EXPECT_EQ(app::CalendarDayOffset, std::numeric_limits<qint16>::max() - 3);
    EXPECT_EQ(w.startDate(), Today.addDays(std::numeric_limits<qint16>::max() - 3));
    w.cmdPlusDate->click();
    EXPECT_EQ(app::CalendarDayOffset, std::numeric_limits<qint16>::max() - 2);
    app::CalendarDayOffset = std::numeric_limits<qint16>::min() + 6;
    w.cmdMinusDate7->click();
    EXPECT_EQ(app::CalendarDayOffset, std::numeric_limits<qint16>::min() + 6);
    w.cmdMinusDate->click();
    EXPECT_EQ(app::CalendarDayOffset, std::numeric_limits<qint16>::min() + 5);
}

TEST_F(Calendar, GoToDateKeepsItsDistanceFromToday) {
    addRoom("101", addRoomType("Double"));
    frmGraphicalBookings& w = open();
    // A single click on a day closes the dialog at once. The activated signal that ends a
    // double-click comes after the dialog has closed and must not replace the chosen day.
    prompts.expectModal("frmGraphicalGoToDate", [](QDialog& d) {
        auto* month = d.findChild<QCalendarWidget*>("MonthView1");
        EXPECT_EQ(d.windowTitle(), "Please Select Date:");
        EXPECT_EQ(month->selectedDate(), Today);
        emit month->clicked(Today.addDays(40));
        EXPECT_FALSE(d.isVisible());
        // The second half of a double-click takes no other day.
        emit month->activated(Today.addDays(41));
        return d.result();
    });
    w.cmdGotoDate->click();
    flushDeletes();
    // 40 days after 9 December is 18 January 2027 (22 days to the end of December, then 18 more).
    // The offset keeps that distance.
    EXPECT_EQ(app::CalendarDayOffset, 40);
    EXPECT_EQ(w.startDate(), QDate(2027, 1, 18));

    w.cmdRefresh->click();
    EXPECT_EQ(w.startDate(), QDate(2027, 1, 18));
    // The next day the calendar keeps its distance from the new today.
    sysclock::setFixed(QDateTime(Today.addDays(1), QTime(8, 0)));
    w.cmdRefresh->click();
    EXPECT_EQ(w.startDate(), QDate(2027, 1, 19));

    // A day in the past gives a negative offset; leaving the dialog changes nothing.
    prompts.expectModal("frmGraphicalGoToDate", [](QDialog& d) {
        emit d.findChild<QCalendarWidget*>("MonthView1")->clicked(QDate(2026, 11, 30));
        return d.result();
    });
    w.cmdGotoDate->click();
    flushDeletes();
    // Counted from the new today, 10 December, the 30th of November is 10 days back. Rejecting the
    // next dialog keeps -10.
    EXPECT_EQ(app::CalendarDayOffset, -10);
    EXPECT_EQ(w.startDate(), QDate(2026, 11, 30));
    prompts.expectModal("frmGraphicalGoToDate", [](QDialog& d) {
        d.reject();
        return d.result();
    });
    w.cmdGotoDate->click();
    flushDeletes();
    EXPECT_EQ(app::CalendarDayOffset, -10);
    EXPECT_EQ(w.startDate(), QDate(2026, 11, 30));
}

// Under the cursor, an empty cell shows a picture and a booked cell turns bold. Moving on removes
// the mark from the cell left behind.
TEST_F(Calendar, TheCursorsCellIsMarked) {
    const qint64 room = addRoom("101", addRoomType("Double"));
    book(room, day(1), day(2));
    frmGraphicalBookings& w = open();
    // After the drawing no cell is marked, also when the grid gets the focus.
    w.flexBookings->setFocus(Qt::TabFocusReason);
    for (int c = 1; c < w.Cols(); ++c) EXPECT_FALSE(w.CellHasPicture(1, c));
    click(w, 1, 1);
    EXPECT_TRUE(w.CellHasPicture(1, 1));
    click(w, 1, 2);
    EXPECT_FALSE(w.CellHasPicture(1, 1));
    EXPECT_TRUE(w.CellFontBold(1, 2));
    EXPECT_FALSE(w.CellHasPicture(1, 2));
    click(w, 1, 3);
    EXPECT_FALSE(w.CellFontBold(1, 2));
    EXPECT_TRUE(w.CellHasPicture(1, 3));
    EXPECT_FALSE(w.CellFontBold(1, 3));

    // The keys move the cursor and choose the cell as a click does.
    w.flexBookings->setFocus();
    QTest::keyClick(w.flexBookings, Qt::Key_Left);
    EXPECT_TRUE(w.CellFontBold(1, 2));
    EXPECT_NE(w.selectedBookingNo(), 0);
    EXPECT_FALSE(w.txtRoomInfo->text().isEmpty());
}

TEST_F(Calendar, FailuresAreShownAndTheWindowStaysOpen) {
    const qint64 room = addRoom("101", addRoomType("Double"));
    book(room, day(0), day(1));
    frmGraphicalBookings& w = open();
    // The view's SQL is read from the catalogue before the view is dropped, so it can be created
    // again later in the test.
    const QString view = conn().scalar("Select sql From sqlite_master Where name = 'qGraphicalBookings'").toString();
    conn().execute("Drop View qGraphicalBookings");
    prompts.expectMessageContaining("qGraphicalBookings");
    // A failed drawing shows a message naming the missing view, with the information icon. The
    // window stays open with the grid hidden, but the offset has already moved to 1.
    w.cmdPlusDate->click();
    EXPECT_EQ(prompts.lastIcon(), prompts::Icon::Information);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.flexBookings->isVisible());
    // The offset moved; the next drawing that succeeds shows the grid on it.
    conn().execute(view);
    w.cmdRefresh->click();
    EXPECT_TRUE(w.flexBookings->isVisible());
    EXPECT_EQ(w.startDate(), Today.addDays(1));

    // A failed click keeps the selection as it was.
    w.cmdMinusDate->click();
    conn().execute("Drop View qQuickBookInfo");
    prompts.expectMessageContaining("qQuickBookInfo");
    click(w, 1, 1);
    EXPECT_EQ(w.selectedBookingNo(), 0);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(Calendar, HelpOpensItsPageAndCloseUnloads) {
    frmGraphicalBookings& w = open();
    EXPECT_TRUE(main().item("mnuWindowBookingsCalendar")->isVisible());
    EXPECT_EQ(app::OpenWindowCount, 1);
    // Help asks the launcher for a local file under the program folder's help folder. The page
    // itself must exist in the source tree.
    w.cmdHelp->click();
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.first().toLocalFile(), QDir(dir()).filePath("help/bookingscalendar.html"));
    EXPECT_TRUE(QFile::exists(QStringLiteral(QUORVEL_SOURCE_DIR "/help/bookingscalendar.html")));

    // Closing unloads the window, hides its entry in the Window menu and brings the open-window
    // count back to zero.
    w.cmdClose->click();
    flushDeletes();
    EXPECT_FALSE(frmGraphicalBookings::isLoaded());
    EXPECT_FALSE(main().item("mnuWindowBookingsCalendar")->isVisible());
    EXPECT_EQ(app::OpenWindowCount, 0);
}

TEST_F(Calendar, LayoutKeepsEveryControlInsideAndApart) {
    const qint64 room = addRoom("101", addRoomType("Double"));
    book(room, day(0), day(3));
    frmGraphicalBookings& w = open();
    auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget());
    // Three sizes are checked: the smallest the window allows, a medium one and a large one. The
    // grid keeps its top-left corner at 200 by 550 twips and stays 500 twips narrower than the
    // window.
    for (const QSize size : {w.minimumSize(), QSize(960, 600), QSize(1300, 820)}) {
        SCOPED_TRACE(size.width());
        sub->resize(sub->size() + size - w.size());
        QCoreApplication::processEvents();
        ASSERT_EQ(w.size(), size);
        const QRect window = w.rect();
        const QRect grid = w.flexBookings->geometry();
        const QRect info = w.txtRoomInfo->geometry();
        const QRect tab = w.tabBookings->geometry();
        const QRect frame = w.fraKey->geometry();
        EXPECT_TRUE(window.contains(tab));
        EXPECT_TRUE(window.contains(frame));
        EXPECT_TRUE(tab.contains(grid));
        EXPECT_TRUE(tab.contains(info));
        EXPECT_LT(grid.bottom(), info.top());
        EXPECT_LT(tab.bottom(), frame.top());
        EXPECT_EQ(grid.topLeft(), QPoint(ChildForm::px(200), ChildForm::px(550)));
        EXPECT_EQ(grid.width(), size.width() - ChildForm::px(500));
        // Every control of the frame lies inside it, none over another.
        QList<QWidget*> parts = {w.imgKey,       w.Shape1,      w.Label1,      w.Shape2,       w.Label2,
                                 w.Shape3,       w.Label3,      w.Shape5,      w.Label5,       w.cmdMinusDate7,
                                 w.cmdMinusDate, w.cmdGotoDate, w.cmdPlusDate, w.cmdPlusDate7, w.cmdSelect,
                                 w.cmdRefresh,   w.cmdHelp,     w.cmdClose};
        // Shrinking the frame by one pixel on each side keeps the controls off its border line.
        const QRect inside = w.fraKey->rect().adjusted(1, 1, -1, -1);
        for (int i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(inside.contains(parts[i]->geometry())) << parts[i]->objectName().toStdString();
            for (int j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry()))
                    << parts[i]->objectName().toStdString() << " / " << parts[j]->objectName().toStdString();
        }
        // Labels and captions are shown whole.
        for (QLabel* l : {w.Label1, w.Label2, w.Label3, w.Label5}) EXPECT_GE(l->width(), l->sizeHint().width());
        for (QPushButton* b : {w.cmdGotoDate, w.cmdSelect, w.cmdRefresh, w.cmdHelp, w.cmdClose})
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 8) << b->objectName().toStdString();
        EXPECT_EQ(w.cmdMinusDate7->toolTip(), "Back 7 days");
        EXPECT_EQ(w.cmdPlusDate->accessibleName(), "Forward 1 day");
    }
}

}  // namespace
