#include "bookings/frmBookingFromDate.h"

#include "bookings/frmRoomAvailability.h"
#include "platform/dates.h"
#include "platform/sysclock.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

frmBookingFromDate::frmBookingFromDate()
    : DatePickerDialog(QStringLiteral("frmBookingFromDate"), QStringLiteral("Please Select From Date:"),
                       QStringLiteral("Arrival date")) {}

void frmBookingFromDate::showEvent(QShowEvent* e) {
    // Any day may be picked, past days included.
    QDate from;
    if (frmRoomAvailability* w = frmRoomAvailability::loaded()) from = dates::fromShort(w->txtBookFrom->text());
    MonthView1->setSelectedDate(from.isValid() ? from : sysclock::today());
    MonthView1->setFocus();
    QDialog::showEvent(e);
}

void frmBookingFromDate::MonthView1_DateClick(const QDate& day) {
    frmRoomAvailability* w = frmRoomAvailability::loaded();
    if (w && day.isValid()) {
        // A new arrival starts a one-night stay; the departure is picked afterwards.
        const QDate to = day.addDays(1);
        w->txtBookFrom->setText(dates::toShort(day));
        w->lblBookFromDay->setText(dates::weekday(day));
        w->txtNights->setText(QStringLiteral("1"));
        w->txtBookTo->setText(dates::toShort(to));
        w->lblBookToDay->setText(dates::weekday(to));
        // A stay refused (a room is taken on a new night) is shown as stored again and
        // keeps its price.
        if (w->updateBookingRecord()) w->clearTotal();
    }
    accept();
    close();
}
