#pragma once
#include "core/datepickerdialog.h"
#include "core/forms.h"

#include <QDialog>

// The departure calendar of the booking window. It offers only days after the arrival;
// a day picked (clicked, or chosen with the keyboard and Enter) becomes the departure,
// and the nights follow, written to the booking at once. Closing the calendar otherwise
// changes nothing.
class frmBookingLeaveDate : public DatePickerDialog, public DefaultInstance<frmBookingLeaveDate> {
    Q_OBJECT
public:
    frmBookingLeaveDate();

protected:
    // Opens on the booking window's departure, the day after its arrival the earliest.
    void showEvent(QShowEvent* e) override;

private:
    void MonthView1_DateClick(const QDate& day) override;
};
