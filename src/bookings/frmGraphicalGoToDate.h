#pragma once
#include "core/datepickerdialog.h"
#include "core/forms.h"

#include <QDialog>

// The bookings calendar's small dialog that picks the day to jump to. Clicking a day
// draws the calendar from it, keeps its distance from today as the day offset and
// closes the dialog.
class frmGraphicalGoToDate : public DatePickerDialog, public DefaultInstance<frmGraphicalGoToDate> {
    Q_OBJECT
public:
    frmGraphicalGoToDate();
    ~frmGraphicalGoToDate() override;

private:
    void Form_Load();
    void MonthView1_DateClick(const QDate& date) override;

    bool picked_ = false;  // a double-click is also a click: the day is taken once
};
