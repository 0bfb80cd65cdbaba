#pragma once
#include "core/forms.h"

#include <QDialog>

class QCalendarWidget;

// The bookings calendar's small dialog that picks the day to jump to. Clicking a day
// draws the calendar from it, keeps its distance from today as the day offset and
// closes the dialog.
class frmGraphicalGoToDate : public QDialog, public DefaultInstance<frmGraphicalGoToDate> {
    Q_OBJECT
public:
    frmGraphicalGoToDate();
    ~frmGraphicalGoToDate() override;

    QCalendarWidget* MonthView1 = nullptr;

private:
    void Form_Load();
    void MonthView1_DateClick(const QDate& date);

    bool picked_ = false;  // a double-click is also a click: the day is taken once
};
