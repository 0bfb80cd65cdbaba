#include "reports/frmReportFromDate.h"

#include "core/dates.h"
#include "platform/sysclock.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QVBoxLayout>

frmReportFromDate::frmReportFromDate() {
    setObjectName(QStringLiteral("frmReportFromDate"));
    setWindowTitle(QStringLiteral("Please Select From Date:"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    MonthView1 = new QCalendarWidget(this);
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->setAccessibleName(windowTitle());
    MonthView1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthView1->setSelectedDate(sysclock::today());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MonthView1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A click picks the day; Enter does the same for the keyboard.
    connect(MonthView1, &QCalendarWidget::clicked, this, &frmReportFromDate::MonthView1_DateClick);
    connect(MonthView1, &QCalendarWidget::activated, this, &frmReportFromDate::MonthView1_DateClick);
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
