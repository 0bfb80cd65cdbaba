#include "bookings/frmAvailableLeaveDate.h"

#include "bookings/frmAvailableRooms.h"
#include "core/dates.h"
#include "platform/sysclock.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

frmAvailableLeaveDate::frmAvailableLeaveDate() {
    setObjectName(QStringLiteral("frmAvailableLeaveDate"));
    setWindowTitle(QStringLiteral("Please Select Leave Date:"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    MonthView1 = new QCalendarWidget(this);
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->setAccessibleName(QStringLiteral("Leave Date"));
    MonthView1->setGridVisible(true);
    MonthView1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(MonthView1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A click picks the day; so does Enter on the day moved to with the keys.
    connect(MonthView1, &QCalendarWidget::clicked, this, &frmAvailableLeaveDate::MonthView1_DateClick);
    connect(MonthView1, &QCalendarWidget::activated, this, &frmAvailableLeaveDate::MonthView1_DateClick);
    Form_Load();
}

frmAvailableLeaveDate::~frmAvailableLeaveDate() = default;

void frmAvailableLeaveDate::Form_Load() {
    MonthView1->setMinimumDate(sysclock::today().addDays(1));
    MonthView1->setFocus();
}

void frmAvailableLeaveDate::MonthView1_DateClick(const QDate& date) {
    if (!date.isValid() || date < MonthView1->minimumDate()) return;
    if (picked_) return;
    picked_ = true;
    if (frmAvailableRooms::isLoaded()) {
        frmAvailableRooms& w = frmAvailableRooms::instance();
        w.txtBookTo->setText(dates::toShort(date));
        w.lblBookToDay->setText(dates::weekday(date));
        w.refreshData();
    }
    accept();
}
