#include "reports/frmReportToDate.h"

#include "platform/dates.h"
#include "platform/sysclock.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QVBoxLayout>

frmReportToDate::frmReportToDate()
    : DatePickerDialog(QStringLiteral("frmReportToDate"), QStringLiteral("Please Select To Date:"),
                       QStringLiteral("Please Select To Date:")) {
    MonthView1->setSelectedDate(sysclock::today());
}

void frmReportToDate::loadinitialdata(QLineEdit* bookFrom, QLineEdit* bookTo) {
    bookTo_ = bookTo;
    picked_ = false;
    const QDate to = bookTo ? dates::fromShort(bookTo->text()) : QDate();
    MonthView1->setSelectedDate(to.isValid() ? to : sysclock::today());
    const QDate from = bookFrom ? dates::fromShort(bookFrom->text()) : QDate();
    if (from.isValid()) MonthView1->setMinimumDate(from.addDays(1));
    MonthView1->setFocus();
}

void frmReportToDate::MonthView1_DateClick(const QDate& date) {
    // A double click reports the day twice; the first one has already closed the picker.
    if (picked_ || !date.isValid() || date < MonthView1->minimumDate()) return;
    picked_ = true;
    if (bookTo_) bookTo_->setText(dates::toShort(date));
    accept();
}
