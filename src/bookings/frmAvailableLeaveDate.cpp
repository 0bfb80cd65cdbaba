#include "bookings/frmAvailableLeaveDate.h"

#include "bookings/frmAvailableRooms.h"
#include "platform/dates.h"
#include "platform/sysclock.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

frmAvailableLeaveDate::frmAvailableLeaveDate()
    : DatePickerDialog(QStringLiteral("frmAvailableLeaveDate"), QStringLiteral("Please Select Leave Date:"),
                       QStringLiteral("Leave Date")) {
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
