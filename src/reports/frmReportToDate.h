#pragma once
#include "core/datepickerdialog.h"
#include "core/forms.h"

#include <QDialog>
#include <QPointer>

class QDate;
class QLineEdit;

// The calendar of the report period's end. It offers no day before the day after the
// period's first day, so a period always holds at least one night.
class frmReportToDate : public DatePickerDialog, public DefaultInstance<frmReportToDate> {
    Q_OBJECT
public:
    frmReportToDate();

    // The boxes of the period; the calendar opens on the day in bookTo.
    void loadinitialdata(QLineEdit* bookFrom, QLineEdit* bookTo);

private:
    void MonthView1_DateClick(const QDate& date) override;

    QPointer<QLineEdit> bookTo_;
    bool picked_ = false;
};
