#include "reports/frmReportFromDate.h"

#include "platform/dates.h"
#include "platform/sysclock.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QVBoxLayout>

frmReportFromDate::frmReportFromDate()
    : DatePickerDialog(QStringLiteral("frmReportFromDate"), QStringLiteral("Please Select From Date:"),
                       QStringLiteral("Please Select From Date:")) {
    MonthView1->setSelectedDate(sysclock::today());
}

void frmReportFromDate::loadinitialdata(QLineEdit* bookFrom, QLineEdit* bookTo) {
    bookFrom_ = bookFrom;
    bookTo_ = bookTo;
    picked_ = false;
    const QDate from = bookFrom ? dates::fromShort(bookFrom->text()) : QDate();
    MonthView1->setSelectedDate(from.isValid() ? from : sysclock::today());
    MonthView1->setFocus();
}

void frmReportFromDate::MonthView1_DateClick(const QDate& date) {
    // A double click reports the day twice; the first one has already closed the picker.
    if (picked_ || !date.isValid()) return;
    picked_ = true;
    if (bookFrom_) bookFrom_->setText(dates::toShort(date));
    if (bookTo_) bookTo_->setText(dates::toShort(date.addDays(1)));
    accept();
}
