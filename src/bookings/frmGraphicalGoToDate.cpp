#include "bookings/frmGraphicalGoToDate.h"

#include "bookings/frmGraphicalBookings.h"
#include "core/globals.h"
#include "platform/sysclock.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

#include <limits>

frmGraphicalGoToDate::frmGraphicalGoToDate() {
    setObjectName(QStringLiteral("frmGraphicalGoToDate"));
    setWindowTitle(QStringLiteral("Please Select Date:"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    MonthView1 = new QCalendarWidget(this);
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->setAccessibleName(QStringLiteral("Date"));
    MonthView1->setGridVisible(true);
    MonthView1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(MonthView1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A click picks the day; so does Enter on the day moved to with the keys.
    connect(MonthView1, &QCalendarWidget::clicked, this, &frmGraphicalGoToDate::MonthView1_DateClick);
    connect(MonthView1, &QCalendarWidget::activated, this, &frmGraphicalGoToDate::MonthView1_DateClick);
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
