#pragma once
#include "core/datepickerdialog.h"
#include "core/forms.h"

#include <QDialog>

// The arrival calendar of the booking window. A day picked (clicked, or chosen with the
// keyboard and Enter) becomes the arrival of a one-night stay, written to the booking at
// once; closing the calendar otherwise changes nothing.
class frmBookingFromDate : public DatePickerDialog, public DefaultInstance<frmBookingFromDate> {
    Q_OBJECT
public:
    frmBookingFromDate();

protected:
    // Opens on the booking window's arrival.
    void showEvent(QShowEvent* e) override;

private:
    void MonthView1_DateClick(const QDate& day) override;
};
