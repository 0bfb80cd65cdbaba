#pragma once
#include "core/forms.h"

#include <QDialog>

class QCalendarWidget;

// The available-rooms window's small dialog that picks the leave date (tomorrow or
// later). Clicking a day puts it in the window's To box, lists the rooms again and
// closes the dialog.
class frmAvailableLeaveDate : public QDialog, public DefaultInstance<frmAvailableLeaveDate> {
    Q_OBJECT
public:
    frmAvailableLeaveDate();
    ~frmAvailableLeaveDate() override;

    QCalendarWidget* MonthView1 = nullptr;

private:
    void Form_Load();
    void MonthView1_DateClick(const QDate& date);

    bool picked_ = false;  // a double-click is also a click: the day is taken once
};
