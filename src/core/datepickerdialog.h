#pragma once
// The small modal calendars of the program: one month view, where a click on a day (or
// Enter on the day moved to with the keys) picks it. Each calendar gives only what a
// picked day does and which days it offers.
#include <QDate>
#include <QDialog>

class QCalendarWidget;

class DatePickerDialog : public QDialog {
    Q_OBJECT
public:
    QCalendarWidget* MonthView1 = nullptr;

protected:
    DatePickerDialog(const QString& name, const QString& caption, const QString& accessibleName);
    virtual void MonthView1_DateClick(const QDate& day) = 0;
};
