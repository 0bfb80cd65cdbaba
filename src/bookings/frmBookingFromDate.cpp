#include "bookings/frmBookingFromDate.h"

#include "bookings/frmRoomAvailability.h"
#include "core/dates.h"
#include "platform/sysclock.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

frmBookingFromDate::frmBookingFromDate() {
    setObjectName(QStringLiteral("frmBookingFromDate"));
    setWindowTitle(QStringLiteral("Please Select From Date:"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    MonthView1 = new QCalendarWidget(this);
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->setAccessibleName(QStringLiteral("Arrival date"));
    MonthView1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthView1->setGridVisible(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(MonthView1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(MonthView1, &QCalendarWidget::clicked, this, &frmBookingFromDate::MonthView1_DateClick);
    connect(MonthView1, &QCalendarWidget::activated, this, &frmBookingFromDate::MonthView1_DateClick);
}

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
        w->updateBookingRecord();
        w->clearTotal();
    }
    accept();
    close();
}
