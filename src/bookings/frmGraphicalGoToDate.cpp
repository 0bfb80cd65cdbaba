#include "bookings/frmGraphicalGoToDate.h"

#include "bookings/frmGraphicalBookings.h"
#include "core/globals.h"
#include "platform/sysclock.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

#include <limits>

frmGraphicalGoToDate::frmGraphicalGoToDate()
    : DatePickerDialog(QStringLiteral("frmGraphicalGoToDate"), QStringLiteral("Please Select Date:"),
                       QStringLiteral("Date")) {
    Form_Load();
}

frmGraphicalGoToDate::~frmGraphicalGoToDate() = default;

void frmGraphicalGoToDate::Form_Load() {
    const QDate today = sysclock::today();
    // The day offset is a 16-bit number of days: no day beyond its reach is offered.
    MonthView1->setDateRange(today.addDays(std::numeric_limits<qint16>::min()),
                             today.addDays(std::numeric_limits<qint16>::max()));
    MonthView1->setSelectedDate(today);
    MonthView1->setFocus();
}

void frmGraphicalGoToDate::MonthView1_DateClick(const QDate& date) {
    if (!date.isValid()) return;
    if (picked_) return;
    picked_ = true;
    if (frmGraphicalBookings::isLoaded()) frmGraphicalBookings::instance().loadinitialdata(date);
    app::CalendarDayOffset = int(sysclock::today().daysTo(date));
    accept();
}
