// The arrival and departure calendars of the booking window.
#include "platform/dates.h"
#include "dialogs_fixture.h"

#include <QCalendarWidget>
#include <QTableView>
#include <QToolButton>

namespace {

// Each test opens one existing booking in the booking window and works its arrival or departure
// calendar.
class DatePickers : public BookingDialogsTest {
protected:
    // A booking of Ann Lee from the 10th to the 14th of March (4 nights), priced.
    frmRoomAvailability& openStay(const QString& from = "2027-03-10", const QString& to = "2027-03-14") {
        booking = addBooking(addCustomer("Ann", "Lee"), from, to);
        // A Total of 400 shows whether a date change clears the price box: it stays at 400 when
        // nothing changes and is emptied after a pick.
        conn().execute("Update Payments Set Total = 400 Where BookingNo = ?", {booking});
        return activeExisting(booking);
    }
    // Opens a calendar from its picture, checks what it offers and picks day (or closes it
    // with its close box when day is invalid).
    template <class Picker>
    void pick(QToolButton* picture, const char* name, QDate day, QDate shows, QDate earliest = {}) {
        // Checks that the calendar opens on shows, and on earliest as its lowest day when that is
        // given. It then picks or closes, and either way expects the calendar hidden afterwards.
        prompts.expectModal(name, [=](QDialog& d) {
            auto& p = static_cast<Picker&>(d);
            EXPECT_EQ(p.MonthView1->selectedDate(), shows);
            if (earliest.isValid()) {
                EXPECT_EQ(p.MonthView1->minimumDate(), earliest);
            }
            // Emitting clicked directly skips the calendar's own minimum date, so the window's own
            // checks are what get tested.
            if (day.isValid())
                emit p.MonthView1->clicked(day);
            else
                p.close();
            EXPECT_FALSE(p.isVisible());
            return p.result();
        });
        picture->click();
        prompts.verify();
    }
    void expectStay(frmRoomAvailability& w, const QDate& from, const QDate& to, const char* nights) {
        EXPECT_EQ(w.txtBookFrom->text(), shown::date(from));
        EXPECT_EQ(w.lblBookFromDay->text(), shown::weekday(from));
        EXPECT_EQ(w.txtBookTo->text(), shown::date(to));
        EXPECT_EQ(w.lblBookToDay->text(), shown::weekday(to));
        EXPECT_EQ(w.txtNights->text(), nights);
    }
    // Reads a column of the fixture's booking as text; dates come back in ISO form.
    QString stored(const char* column) { return bookingValue(booking, column).toString(); }
    qint64 booking = 0;
};

TEST_F(DatePickers, AnArrivalStartsAOneNightStayWrittenAtOnce) {
    frmRoomAvailability& w = openStay();
    EXPECT_EQ(frmBookingFromDate::instance().windowTitle(), "Please Select From Date:");
    frmBookingFromDate::unload();
    flushDeletes();
    // Choosing the 12th as arrival sets departure to the 13th (one night), stores both dates at
    // once and empties the price box.
    pick<frmBookingFromDate>(w.imgBookingFrom, "frmBookingFromDate", d(2027, 3, 12), d(2027, 3, 10));
    expectStay(w, QDate(2027, 3, 12), QDate(2027, 3, 13), "1");
    EXPECT_EQ(w.UpDownNights->value(), 1);
    EXPECT_EQ(stored("BookDate"), "2027-03-12");
    EXPECT_EQ(stored("LeaveDate"), "2027-03-13");
    EXPECT_TRUE(w.txtNewPayment[6]->text().isEmpty());

    // A day in the past can be picked too.
    flushDeletes();
    // No earliest is checked here, and the calendar now opens on the new arrival, the 12th.
    pick<frmBookingFromDate>(w.imgBookingFrom, "frmBookingFromDate", d(2026, 12, 1), d(2027, 3, 12));
    expectStay(w, QDate(2026, 12, 1), QDate(2026, 12, 2), "1");
    EXPECT_EQ(stored("BookDate"), "2026-12-01");
}

// 10 March to 10 April gives 21 + 10 = 31 nights. Across a clock change each stay must still count
// whole days, not 23- or 25-hour ones.
TEST_F(DatePickers, ADepartureCountsCalendarDaysFromTheArrival) {
    struct Case {
        const char* from;
        QDate pick;
        const char* nights;
    } cases[] = {
        {"2027-03-10", QDate(2027, 3, 11), "1"},
        {"2027-03-10", QDate(2027, 4, 10), "31"},
        {"2027-03-27", QDate(2027, 3, 29), "2"},  // clocks go forward on the 28th
        {"2027-10-30", QDate(2027, 11, 1), "2"},  // and back on the 31st
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pick.toString().toStdString());
        const QDate from = QDate::fromString(c.from, Qt::ISODate);
        // Each case starts from a fresh four-night stay. The departure calendar must open on that
        // last day and allow nothing before the day after arrival.
        frmRoomAvailability& w = openStay(c.from, db::dateText(from.addDays(4)));
        pick<frmBookingLeaveDate>(w.imgBookingTo, "frmBookingLeaveDate", c.pick, from.addDays(4), from.addDays(1));
        EXPECT_EQ(w.txtBookFrom->text(), dates::toShort(from));
        EXPECT_EQ(w.txtBookTo->text(), shown::date(c.pick));
        EXPECT_EQ(w.lblBookToDay->text(), shown::weekday(c.pick));
        EXPECT_EQ(w.txtNights->text(), c.nights);
        EXPECT_EQ(stored("LeaveDate"), db::dateText(c.pick));
        EXPECT_TRUE(w.txtNewPayment[6]->text().isEmpty());
        // Both windows are unloaded and flushed so the next case opens its own booking.
        frmBookingLeaveDate::unload();
        frmRoomAvailability::unload();
        flushDeletes();
    }
}

// Closing either calendar keeps the dates, the 4 nights, the 400 price and the stored row.
TEST_F(DatePickers, ClosingACalendarChangesNothing) {
    frmRoomAvailability& w = openStay();
    pick<frmBookingFromDate>(w.imgBookingFrom, "frmBookingFromDate", QDate(), d(2027, 3, 10));
    flushDeletes();
    pick<frmBookingLeaveDate>(w.imgBookingTo, "frmBookingLeaveDate", QDate(), d(2027, 3, 14), d(2027, 3, 11));
    expectStay(w, QDate(2027, 3, 10), QDate(2027, 3, 14), "4");
    EXPECT_EQ(w.txtNewPayment[6]->text(), shown::amount(400));
    EXPECT_EQ(stored("BookDate"), "2027-03-10");
    EXPECT_EQ(stored("LeaveDate"), "2027-03-14");
}

TEST_F(DatePickers, TheKeyboardPicksADayWithEnter) {
    frmRoomAvailability& w = openStay();
    prompts.expectModal("frmBookingFromDate", [](QDialog& d) {
        auto& p = static_cast<frmBookingFromDate&>(d);
        auto* days = p.MonthView1->findChild<QTableView*>();
        // With no day grid found, it returns -1 without picking, so the stay checks below fail.
        if (!days) return -1;
        // Right moves from the 10th to the 11th. Only Return picks it, and an arrival of the 11th
        // leaves on the 12th.
        QTest::keyClick(days, Qt::Key_Right);
        EXPECT_TRUE(p.isVisible()) << "moving through the days picks nothing";
        QTest::keyClick(days, Qt::Key_Return);
        return p.result();
    });
    w.imgBookingFrom->click();
    prompts.verify();
    expectStay(w, QDate(2027, 3, 11), QDate(2027, 3, 12), "1");
}

TEST_F(DatePickers, ADepartureOnOrBeforeTheArrivalIsNeverWritten) {
    frmRoomAvailability& w = openStay();
    // Emitting the arrival day itself passes the calendar's minimum, so the window must refuse it
    // and keep the 14th, both on screen and stored.
    pick<frmBookingLeaveDate>(w.imgBookingTo, "frmBookingLeaveDate", d(2027, 3, 10), d(2027, 3, 14), d(2027, 3, 11));
    expectStay(w, QDate(2027, 3, 10), QDate(2027, 3, 14), "4");
    EXPECT_EQ(stored("LeaveDate"), "2027-03-14");
}

}  // namespace
