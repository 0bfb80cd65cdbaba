#include "bookings/frmBookingLeaveDate.h"

#include "bookings/frmRoomAvailability.h"
#include "platform/dates.h"
#include "platform/sysclock.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

frmBookingLeaveDate::frmBookingLeaveDate()
    : DatePickerDialog(QStringLiteral("frmBookingLeaveDate"), QStringLiteral("Please Select Leave Date:"),
                       QStringLiteral("Departure date")) {}

void frmBookingLeaveDate::showEvent(QShowEvent* e) {
    QDate from, to;
    if (frmRoomAvailability* w = frmRoomAvailability::loaded()) {
        from = dates::fromShort(w->txtBookFrom->text());
        to = dates::fromShort(w->txtBookTo->text());
    }
    // The departure always lies after the arrival.
    if (from.isValid()) MonthView1->setMinimumDate(from.addDays(1));
    MonthView1->setSelectedDate(to.isValid() ? to : sysclock::today());
    MonthView1->setFocus();
    QDialog::showEvent(e);
}

void frmBookingLeaveDate::MonthView1_DateClick(const QDate& day) {
    frmRoomAvailability* w = frmRoomAvailability::loaded();
    const QDate from = w ? dates::fromShort(w->txtBookFrom->text()) : QDate();
    // Days before the earliest are not offered; a departure that is no date after the
    // arrival is never written.
    if (w && day.isValid() && from.isValid() && day > from) {
        w->txtBookTo->setText(dates::toShort(day));
        w->lblBookToDay->setText(dates::weekday(day));
        w->txtNights->setText(QString::number(from.daysTo(day)));
        // A stay refused (a room is taken on a new night) is shown as stored again and
        // keeps its price.
        if (w->updateBookingRecord()) w->clearTotal();
    }
    accept();
    close();
}
