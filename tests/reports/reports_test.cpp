/*
 * Drives the hotel reports window through its single instance: each test opens it with
 * loadinitialdata, seeds Rooms, Bookings, Guests or Hotels rows through conn(), then reads the
 * widgets or calls the window's helpers directly. The date pickers run as scripted modal dialogs
 * through prompts.expectModal, whose callback clicks a calendar cell and returns the dialog's
 * result. flushDeletes then lets the closed picker be destroyed, so isLoaded can be checked.
 * RecordingLauncher records Help's URL in place of the desktop launcher. TearDown unloads every
 * form the tests can open and clears the launcher, so nothing carries into the next test.
 */
#include "domain/bookings/occupancy.h"
#include "platform/dates.h"
#include "program/mdiMainForm.h"
#include "platform/desktop/launcher.h"
#include "reports/frmReportFromDate.h"
#include "reports/frmReportToDate.h"
#include "reports/frmReports.h"
#include "reports/hotelreports.h"
#include "support/fixture.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Delivers pending DeferredDelete events now, so widgets closed with deleteLater are gone before a
// test checks isLoaded or the next test starts.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Launcher that records each URL instead of opening it and reports success for every call, so Help
// can be checked without a browser.
class RecordingLauncher : public launcher::Launcher {
public:
    bool openUrl(const QUrl& url, QString*) override {
        urls << url;
        return true;
    }
    bool startProgram(const QString&, const QStringList&, QString*) override { return true; }
    bool programExists(const QString&) override { return true; }
    QList<QUrl> urls;
};

// The calendar's day grid; its current cell is the selected day.
QTableView* dayGrid(QCalendarWidget* cal) {
    // Looks the grid up by Qt's internal object name; EXPECT rather than ASSERT because gtest's
    // ASSERT macros only compile in functions returning void.
    auto* grid = cal->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    EXPECT_NE(grid, nullptr);
    return grid;
}

void clickCell(QCalendarWidget* cal, const QModelIndex& cell) {
    QTableView* grid = dayGrid(cal);
    // Mouse events for an item view go to its viewport, so the click lands at the centre of the
    // cell's rectangle in viewport coordinates.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
}

// Clicks the day as a user would, on its cell of the month shown.
void clickDay(QCalendarWidget* cal, const QDate& day) {
    // Moving the selection also turns the calendar to the day's month and makes its cell current,
    // but emits no clicked signal, so the following click does the picking.
    cal->setSelectedDate(day);
    // setSelectedDate ignores a date outside the calendar's minimum and maximum; this assertion
    // then ends only clickDay, and the test carries on marked failed.
    ASSERT_EQ(cal->selectedDate(), day) << "the calendar does not offer " << day.toString().toStdString();
    clickCell(cal, dayGrid(cal)->currentIndex());
}

class ReportsWindow : public QuorvelTest {
protected:
    // Unloads the pickers, the reports window, its layouts and the main form, then flushes
    // deferred deletes; the launcher is reset because RecordingLauncher lives on a test's stack
    // and would otherwise dangle.
    void TearDown() override {
        frmReportFromDate::unload();
        frmReportToDate::unload();
        frmReports::unload();
        hotelreports::unloadLayouts();
        mdiMainForm::unload();
        flushDeletes();
        launcher::setLauncher(nullptr);
        QuorvelTest::TearDown();
    }

    frmReports& open() {
        frmReports& w = frmReports::instance();
        // loadinitialdata fills the report list, the description and the default period; every
        // test calls it before reading the window.
        w.loadinitialdata();
        return w;
    }
    void setPeriod(frmReports& w, const QString& from, const QString& to) {
        w.txtBookFrom->setText(from);
        w.txtBookTo->setText(to);
    }

    qint64 addRoom(const QString& name) { return conn().insert("Rooms", {"RoomName", "State"}, {name, "Vacant"}); }
    // Status defaults to 1; a null QVariant for both dates stores a booking without dates.
    qint64 addBooking(const QVariant& from, const QVariant& to, int status = 1) {
        return conn().insert("Bookings", {"BookDate", "LeaveDate", "Status"}, {from, to, status});
    }
    // A guest line ties a booking to a room; a booking with several such lines is listed once per
    // room.
    void addGuest(qint64 booking, qint64 room) {
        conn().insert("Guests", {"BookingNo", "RoomNo", "CheckIn"}, {booking, room, "No"});
    }
    void setHotel(const QVariantList& values) {
        conn().execute(
            "Update Hotels Set Name = ?, Address1 = ?, Address2 = ?, Town = ?, County = ?, Postcode = ?, TelNo = ?, "
            "EmailAddress = ?, WebsiteAddress = ? Where HotelNo = 1",
            values);
    }
};

TEST_F(ReportsWindow, OpensOnTodayAndTomorrowWithTheFirstReportSelected) {
    frmReports& w = open();
    EXPECT_EQ(w.windowTitle(), "Hotel Reports");
    // The default period is the fixture's today and the day after, in the form shown::date gives.
    EXPECT_EQ(w.txtBookFrom->text(), shown::date(2026, 12, 9));
    EXPECT_EQ(w.txtBookTo->text(), shown::date(2026, 12, 10));

    // Pairs of caption and item data; the list is not in code order, e.g. row 3 holds code 12, so
    // the selected report is known by its data, not its row.
    const QList<QPair<QString, int>> reports{
        {"Bookings Car Count Report", 1}, {"Bookings Guest Count Report", 2}, {"Bookings Room Count Report", 3},
        {"Bookings Notes Report", 12},    {"Checked In Guests Report", 8},    {"Customer Loyalty Report", 4},
        {"Customer Payments Report", 5},  {"Guest Arrivals Report", 6},       {"Hotel Accounting Report", 7},
        {"Hotel Services Report", 9},     {"Room History Report", 10},        {"Room Status Report", 11},
        {"Room Allocation Report", 13},   {"Room Financial Report", 14},      {"Venue Bookings Report", 15}};
    ASSERT_EQ(w.cboReports->count(), reports.size());
    for (int i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(w.cboReports->itemText(i), reports[i].first) << i;
        EXPECT_EQ(w.cboReports->itemData(i).toInt(), reports[i].second) << i;
    }
    EXPECT_EQ(w.cboReports->currentIndex(), 0);
    EXPECT_EQ(w.selectedReportCode(), 1);
    EXPECT_EQ(w.txtDescription->toPlainText(), "Displays a count of the number of cars expected over the specified period.");
    EXPECT_TRUE(w.txtBookFrom->isEnabled());
    EXPECT_TRUE(w.txtBookTo->isEnabled());

    // Captions, and the labels that name the boxes.
    EXPECT_EQ(w.Frame1->title(), "Options");
    EXPECT_EQ(w.Label2->text(), "Report:");
    EXPECT_EQ(w.Label2->buddy(), w.cboReports);
    EXPECT_EQ(w.Label5->text(), "Selected report description");
    EXPECT_EQ(w.Label5->buddy(), w.txtDescription);
    EXPECT_EQ(w.Label1->text(), "Report Dates");
    EXPECT_EQ(w.Label3->text(), "Date From:");
    EXPECT_EQ(w.Label3->buddy(), w.txtBookFrom);
    EXPECT_EQ(w.Label4->text(), "Date To:");
    EXPECT_EQ(w.Label4->buddy(), w.txtBookTo);
    EXPECT_EQ(w.imgBookingFrom->toolTip(), "Click to display calendar");
    EXPECT_EQ(w.imgBookingTo->toolTip(), "Click to display calendar");
    EXPECT_EQ(w.Label6->text(), "Report creation type");
    EXPECT_EQ(w.Label7->text(), "Preview / Print Report");
    EXPECT_EQ(w.cmdPreview->text(), "Preview");
    EXPECT_EQ(w.Label9->text(), "Export Report as CSV");
    EXPECT_EQ(w.cmdExport->text(), "Export");
    EXPECT_EQ(w.cmdHelp->text(), "Help");
    EXPECT_EQ(w.cmdClose->text(), "Close");
    // Close is the dialog's default button, so Return in the window closes it rather than starting
    // a preview.
    EXPECT_TRUE(w.cmdClose->isDefault());
    EXPECT_FALSE(w.cmdPreview->isDefault());
}

TEST_F(ReportsWindow, ReportsWithoutAPeriodDisableTheDateBoxesOnly) {
    frmReports& w = open();
    const QStringList noPeriod{"Checked In Guests Report", "Customer Loyalty Report", "Room History Report",
                               "Room Status Report"};
    // Down the list and back up, so each report follows one of either kind.
    QList<int> order;
    for (int i = 0; i < w.cboReports->count(); ++i) order << i;
    // Starting the way back at count-2 avoids setting the last index twice in a row, which would
    // emit no change; with 15 reports that is 29 selections.
    for (int i = w.cboReports->count() - 2; i >= 0; --i) order << i;
    for (int i : order) {
        w.cboReports->setCurrentIndex(i);
        const bool period = !noPeriod.contains(w.cboReports->currentText());
        EXPECT_EQ(w.txtBookFrom->isEnabled(), period) << w.cboReports->currentText().toStdString();
        EXPECT_EQ(w.txtBookTo->isEnabled(), period) << w.cboReports->currentText().toStdString();
        // The calendar buttons stay enabled for every report; only the two text boxes follow
        // whether the report has a period.
        EXPECT_TRUE(w.imgBookingFrom->isEnabled());
        EXPECT_TRUE(w.imgBookingTo->isEnabled());
        EXPECT_FALSE(w.txtDescription->toPlainText().isEmpty());
        // The period is kept for the next report.
        EXPECT_EQ(w.txtBookFrom->text(), shown::date(2026, 12, 9));
    }
    // Row 4 has no period and row 3 has one; the description follows the row just chosen either
    // way.
    w.cboReports->setCurrentIndex(4);
    EXPECT_EQ(w.txtDescription->toPlainText(), "Displays checked in guests.");
    w.cboReports->setCurrentIndex(3);
    EXPECT_EQ(w.txtDescription->toPlainText(),
              "Displays booking notes that have been added to a booking over the specified period.");

    // No selection: no description.
    w.cboReports->setCurrentIndex(-1);
    EXPECT_EQ(w.txtDescription->toPlainText(), "");
}

TEST_F(ReportsWindow, PeriodBookingsAreThoseWithANightInThePeriodOncePerRoom) {
    // Guests below are added out of room order, so the expected strings show the room ordering
    // rather than insertion order.
    const qint64 r1 = addRoom("101"), r2 = addRoom("102"), r3 = addRoom("103"), r4 = addRoom("104"), r5 = addRoom("105");
    // Period 10/12 .. 13/12: the nights of the 10th, 11th and 12th.
    const qint64 leavesOnFrom = addBooking("2026-12-09", "2026-12-10");
    const qint64 arrivesBeforeTo = addBooking("2026-12-12", "2026-12-13", 3);  // provisional counts too
    // Its first night is the 13th, the period's end day, which is not a night of the period.
    const qint64 arrivesOnTo = addBooking("2026-12-13", "2026-12-15");
    const qint64 sameDay = addBooking("2026-12-11", "2026-12-11");
    // Covers every period in December and is placed in three rooms, so it is listed three times.
    const qint64 threeRooms = addBooking("2026-12-01", "2026-12-31");
    // Without dates it has no nights and is never chosen.
    const qint64 noDates = addBooking(QVariant(), QVariant());
    addBooking("2026-12-10", "2026-12-12");  // no rooms: not a stay in any room
    addGuest(leavesOnFrom, r1);
    addGuest(arrivesOnTo, r1);
    addGuest(sameDay, r2);
    addGuest(noDates, r2);
    addGuest(threeRooms, r5);
    addGuest(threeRooms, r3);
    addGuest(arrivesBeforeTo, r2);
    addGuest(threeRooms, r4);

    frmReports& w = open();
    // The reports choose the same bookings inside their query, each once.
    auto expectSameBookings = [&](const QString& from, const QString& to) {
        // The listed string repeats a booking per room, so a set collapses it; 0 is removed
        // because an empty period is listed as the single key 0.
        QSet<qint64> listed;
        for (const QString& k : w.GetPeriodBookingNumbers().split(',')) listed << k.toLongLong();
        listed.remove(0);
        // The SQL the reports embed is built from the same dates, read from the boxes by
        // dates::fromShort.
        const QString sql = occupancy::periodBookingsSql(conn(), dates::fromShort(from), dates::fromShort(to));
        QList<qint64> chosen;
        for (db::Recordset rs = conn().open(sql); !rs.eof(); rs.moveNext()) chosen << rs.value(0).toLongLong();
        EXPECT_EQ(QSet<qint64>(chosen.begin(), chosen.end()), listed) << from.toStdString() << " " << to.toStdString();
        // Equal sizes show the query returns each booking once, while the listed string has one
        // entry per room.
        EXPECT_EQ(chosen.size(), listed.size());
    };
    setPeriod(w, shown::date(2026, 12, 10), shown::date(2026, 12, 13));
    // In room order, a booking once for each of its rooms.
    EXPECT_EQ(w.GetPeriodBookingNumbers(), QStringLiteral("%1,%2,%2,%2").arg(arrivesBeforeTo).arg(threeRooms));
    expectSameBookings(w.txtBookFrom->text(), w.txtBookTo->text());

    // One night: the 12th.
    setPeriod(w, shown::date(2026, 12, 12), shown::date(2026, 12, 13));
    EXPECT_EQ(w.GetPeriodBookingNumbers(), QStringLiteral("%1,%2,%2,%2").arg(arrivesBeforeTo).arg(threeRooms));
    expectSameBookings(w.txtBookFrom->text(), w.txtBookTo->text());
    // The 9th: only the booking leaving on the 10th.
    setPeriod(w, shown::date(2026, 12, 9), shown::date(2026, 12, 10));
    // The 9th's night holds the booking in room 101 leaving on the 10th, then the month-long
    // booking three times.
    EXPECT_EQ(w.GetPeriodBookingNumbers(), QStringLiteral("%1,%2,%2,%2").arg(leavesOnFrom).arg(threeRooms));
    expectSameBookings(w.txtBookFrom->text(), w.txtBookTo->text());
    // The 11th, the same-day booking's day: it has no night.
    setPeriod(w, shown::date(2026, 12, 11), shown::date(2026, 12, 12));
    EXPECT_EQ(w.GetPeriodBookingNumbers(), QStringLiteral("%1,%1,%1").arg(threeRooms));
    expectSameBookings(w.txtBookFrom->text(), w.txtBookTo->text());
    // Nobody stays: "0", which no booking has.
    setPeriod(w, shown::date(2027, 1, 1), shown::date(2027, 1, 5));
    // The period lies after every dated stay, so no booking has a night in it.
    EXPECT_EQ(w.GetPeriodBookingNumbers(), "0");
    expectSameBookings(w.txtBookFrom->text(), w.txtBookTo->text());

    // A stay stored with times of day after its dates has the nights of its days.
    const qint64 withTimes = addBooking("2026-12-12 14:00:00", "2026-12-13 10:00:00");
    addGuest(withTimes, r1);
    setPeriod(w, shown::date(2026, 12, 12), shown::date(2026, 12, 13));
    EXPECT_EQ(w.GetPeriodBookingNumbers(),
              QStringLiteral("%1,%2,%3,%3,%3").arg(withTimes).arg(arrivesBeforeTo).arg(threeRooms));
    expectSameBookings(w.txtBookFrom->text(), w.txtBookTo->text());
    // The 13th's night holds the booking arriving on the 13th and the month-long one, not the
    // timed stay that leaves that morning; only the sets are compared here.
    setPeriod(w, shown::date(2026, 12, 13), shown::date(2026, 12, 14));
    expectSameBookings(w.txtBookFrom->text(), w.txtBookTo->text());
}

TEST_F(ReportsWindow, AnEmptyHotelGivesNoBookingsAndABadDateIsAnError) {
    frmReports& w = open();
    // With no bookings at all the result is still the single key 0, never an empty string.
    EXPECT_EQ(w.GetPeriodBookingNumbers(), "0");
    // Never read as "no bookings": the builders report it.
    setPeriod(w, "31/02/2026", shown::date(2026, 12, 10));
    // An impossible date in the From box makes the call throw db::Error instead of returning 0.
    EXPECT_THROW(w.GetPeriodBookingNumbers(), db::Error);
}

TEST_F(ReportsWindow, ReportPeriodTextShowsTheBoxesAsTheyStand) {
    frmReports& w = open();
    // Built from the two boxes' current text with a hyphen between, so it changes as soon as
    // setPeriod does.
    EXPECT_EQ(w.GetReportPeriodText(), "Report Period: " + shown::date(2026, 12, 9) + "-" + shown::date(2026, 12, 10));
    setPeriod(w, shown::date(2027, 2, 1), shown::date(2027, 2, 28));
    EXPECT_EQ(w.GetReportPeriodText(), "Report Period: " + shown::date(2027, 2, 1) + "-" + shown::date(2027, 2, 28));
}

TEST_F(ReportsWindow, HotelHeaderLeavesOutOnlyTheOptionalEmptyLines) {
    struct Case {
        const char* what;
        QVariantList row;  // Name, Address1, Address2, Town, County, Postcode, TelNo, EmailAddress, WebsiteAddress
        QString name;
        QString address;
    };
    const QVariant null;
    // Address lines end in CRLF and two more CRLF close the block; Address2, TelNo, EmailAddress
    // and WebsiteAddress drop out when empty or null, while Address1, Town, County and Postcode
    // keep an empty line.
    const QList<Case> cases{
        {"every line",
         {"The Grange", "1 High Street", "Upper Ditchling", "Lewes", "East Sussex", "BN7 1AA", "01273 000000",
          "desk@grange.example", "www.grange.example"},
         "The Grange",
         "1 High Street\r\nUpper Ditchling\r\nLewes\r\nEast Sussex\r\nBN7 1AA\r\n01273 000000\r\n"
         "desk@grange.example\r\nwww.grange.example\r\n\r\n\r\n"},
        {"empty optional lines",
         {"The Grange", "1 High Street", "", "Lewes", "East Sussex", "BN7 1AA", "", "", ""},
         "The Grange",
         "1 High Street\r\nLewes\r\nEast Sussex\r\nBN7 1AA\r\n\r\n\r\n"},
        {"Null optional lines",
         {"The Grange", "1 High Street", null, "Lewes", "East Sussex", "BN7 1AA", null, null, "www.grange.example"},
         "The Grange",
         "1 High Street\r\nLewes\r\nEast Sussex\r\nBN7 1AA\r\nwww.grange.example\r\n\r\n\r\n"},
        {"Null fixed lines keep their line",
         {null, null, "Upper Ditchling", null, "East Sussex", null, "01273 000000", null, null},
         "",
         "\r\nUpper Ditchling\r\n\r\nEast Sussex\r\n\r\n01273 000000\r\n\r\n\r\n"},
    };
    frmReports& w = open();
    for (const Case& c : cases) {
        setHotel(c.row);
        // Called once per case, reading the one hotel row setHotel has just updated.
        w.LoadHotelHeader();
        EXPECT_EQ(w.HotelName, c.name) << c.what;
        EXPECT_EQ(w.HotelAddress, c.address) << c.what;
    }

    // Without a row the header stays as it was.
    conn().execute("Delete From Hotels");
    w.LoadHotelHeader();
    // The name is empty only because the last case set it so; the address, still the last case's,
    // shows the header was not reset.
    EXPECT_EQ(w.HotelName, "");
    EXPECT_EQ(w.HotelAddress, cases.last().address);
}

TEST_F(ReportsWindow, PreviewAndExportNeedASelectedReport) {
    frmReports& w = open();
    w.cboReports->setCurrentIndex(-1);
    // Nothing but the message: no preview, no Save dialog (the script would fail on either).
    for (QPushButton* b : {w.cmdPreview, w.cmdExport}) {
        prompts.expectMessage("Please select a report!", prompts::Icon::Information, "");
        b->click();
    }
    // Both refusals leave the window loaded.
    EXPECT_TRUE(frmReports::isLoaded());
}

TEST_F(ReportsWindow, FromPickerStartsAOneNightPeriodOnTheClickedDay) {
    frmReports& w = open();
    setPeriod(w, shown::date(2026, 12, 9), shown::date(2026, 12, 20));
    // Later than To, then earlier than the old From: To follows each time.
    for (const QDate& day : {QDate(2027, 1, 4), QDate(2026, 11, 30)}) {
        prompts.expectModal("frmReportFromDate", [&](QDialog& d) {
            auto& picker = static_cast<frmReportFromDate&>(d);
            EXPECT_EQ(picker.windowTitle(), "Please Select From Date:");
            EXPECT_EQ(picker.MonthView1->objectName(), "MonthView1");
            // The picker opens on the day now in the From box.
            EXPECT_EQ(picker.MonthView1->selectedDate(), dates::fromShort(w.txtBookFrom->text()));
            clickDay(picker.MonthView1, day);
            // A click alone answers the picker: it is hidden before the callback returns.
            EXPECT_FALSE(picker.isVisible());
            return picker.result();
        });
        w.imgBookingFrom->click();
        // The closed picker is deleted later, so deferred deletes are flushed before isLoaded is
        // checked.
        flushDeletes();
        EXPECT_FALSE(frmReportFromDate::isLoaded());
        EXPECT_EQ(w.txtBookFrom->text(), shown::date(day));
        EXPECT_EQ(w.txtBookTo->text(), shown::date(day.addDays(1)));
    }

    // The keyboard picks a day too.
    prompts.expectModal("frmReportFromDate", [&](QDialog& d) {
        auto& picker = static_cast<frmReportFromDate&>(d);
        // From is the 30th of November after the loop; Right moves to the 1st of December and
        // Return picks it, so To becomes the 2nd.
        QTest::keyClick(dayGrid(picker.MonthView1), Qt::Key_Right);
        QTest::keyClick(dayGrid(picker.MonthView1), Qt::Key_Return);
        return picker.result();
    });
    w.imgBookingFrom->click();
    flushDeletes();
    EXPECT_EQ(w.txtBookFrom->text(), shown::date(2026, 12, 1));
    EXPECT_EQ(w.txtBookTo->text(), shown::date(2026, 12, 2));
}

TEST_F(ReportsWindow, ToPickerOffersNoDayBeforeTheDayAfterFrom) {
    frmReports& w = open();
    setPeriod(w, shown::date(2026, 12, 9), shown::date(2026, 12, 20));
    prompts.expectModal("frmReportToDate", [&](QDialog& d) {
        auto& picker = static_cast<frmReportToDate&>(d);
        EXPECT_EQ(picker.windowTitle(), "Please Select To Date:");
        // The To picker opens on the current To and forbids every day before the day after From,
        // here the 10th.
        EXPECT_EQ(picker.MonthView1->selectedDate(), QDate(2026, 12, 20));
        EXPECT_EQ(picker.MonthView1->minimumDate(), QDate(2026, 12, 10));
        // Thursday the 10th is the earliest; a click on Wednesday the 9th beside it does nothing.
        picker.MonthView1->setSelectedDate(QDate(2026, 12, 10));
        const QModelIndex earliest = dayGrid(picker.MonthView1)->currentIndex();
        // The cell left of the 10th in its week row is the 9th, below the minimum; clicking it
        // neither closes the picker nor changes To.
        clickCell(picker.MonthView1, earliest.sibling(earliest.row(), earliest.column() - 1));
        EXPECT_TRUE(picker.isVisible());
        EXPECT_EQ(w.txtBookTo->text(), shown::date(2026, 12, 20));
        clickDay(picker.MonthView1, QDate(2026, 12, 10));
        EXPECT_FALSE(picker.isVisible());
        return picker.result();
    });
    w.imgBookingTo->click();
    flushDeletes();
    EXPECT_FALSE(frmReportToDate::isLoaded());
    // From is left alone; only To takes the clicked day.
    EXPECT_EQ(w.txtBookFrom->text(), shown::date(2026, 12, 9));
    EXPECT_EQ(w.txtBookTo->text(), shown::date(2026, 12, 10));

    // A later day, in another month.
    prompts.expectModal("frmReportToDate", [&](QDialog& d) {
        auto& picker = static_cast<frmReportToDate&>(d);
        // The picker now opens on the To chosen above; clickDay turns the calendar two months on
        // before clicking.
        EXPECT_EQ(picker.MonthView1->selectedDate(), QDate(2026, 12, 10));
        clickDay(picker.MonthView1, QDate(2027, 2, 1));
        return picker.result();
    });
    w.imgBookingTo->click();
    flushDeletes();
    EXPECT_EQ(w.txtBookFrom->text(), shown::date(2026, 12, 9));
    EXPECT_EQ(w.txtBookTo->text(), shown::date(2027, 2, 1));
}

TEST_F(ReportsWindow, ClosingAPickerWithoutAClickChangesNothing) {
    frmReports& w = open();
    setPeriod(w, shown::date(2026, 12, 9), shown::date(2026, 12, 20));
    prompts.expectModal("frmReportFromDate", [](QDialog& d) {
        auto& picker = static_cast<frmReportFromDate&>(d);
        picker.MonthView1->setSelectedDate(QDate(2027, 3, 3));  // moved to, never clicked
        QTest::keyClick(&picker, Qt::Key_Escape);               // no cancel button: nothing happens
        EXPECT_TRUE(picker.isVisible());
        // Only close() dismisses it, and the boxes keep their values although another day was
        // selected.
        picker.close();
        return picker.result();
    });
    w.imgBookingFrom->click();
    prompts.expectModal("frmReportToDate", [](QDialog& d) {
        // Closing the To picker at once changes nothing either.
        d.close();
        return d.result();
    });
    w.imgBookingTo->click();
    flushDeletes();
    EXPECT_FALSE(frmReportFromDate::isLoaded());
    EXPECT_FALSE(frmReportToDate::isLoaded());
    EXPECT_EQ(w.txtBookFrom->text(), shown::date(2026, 12, 9));
    EXPECT_EQ(w.txtBookTo->text(), shown::date(2026, 12, 20));
}

TEST_F(ReportsWindow, HelpOpensItsPageAndCloseUnloadsTheWindow) {
    RecordingLauncher l;
    // Installed before the click so Help's URL reaches the recorder; TearDown resets it.
    launcher::setLauncher(&l);
    mdiMainForm::instance();
    frmReports& w = open();
    w.cmdHelp->click();
    ASSERT_EQ(l.urls.size(), 1);
    // Help opens help/reports.html under the fixture's directory, as a local file URL.
    EXPECT_EQ(l.urls[0].toLocalFile(), QDir(dir()).filePath("help/reports.html"));

    // Shown modally, the window is closed from inside the script by its Close button, which
    // rejects the dialog and hides it.
    prompts.expectModal("frmReports", [](QDialog& d) {
        static_cast<frmReports&>(d).cmdClose->click();
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    EXPECT_EQ(prompts::showModal(w), QDialog::Rejected);
    flushDeletes();
    // Close also unloads the window once its deferred deletion has run.
    EXPECT_FALSE(frmReports::isLoaded());
}

}  // namespace
