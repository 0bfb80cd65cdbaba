#pragma once
#include "core/datepickerdialog.h"
#include "core/forms.h"

#include <QDialog>

// The available-rooms window's small dialog that picks the leave date (tomorrow or
// later). Clicking a day puts it in the window's To box, lists the rooms again and
// closes the dialog.
class frmAvailableLeaveDate : public DatePickerDialog, public DefaultInstance<frmAvailableLeaveDate> {
    Q_OBJECT
public:
    frmAvailableLeaveDate();
    ~frmAvailableLeaveDate() override;

private:
    void Form_Load();
    void MonthView1_DateClick(const QDate& date) override;

    bool picked_ = false;  // a double-click is also a click: the day is taken once
};
