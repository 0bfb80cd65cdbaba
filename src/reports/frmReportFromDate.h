#pragma once
#include "core/datepickerdialog.h"
#include "core/forms.h"

#include <QDialog>
#include <QPointer>

class QDate;
class QLineEdit;

// The calendar of the report period's first day. A picked day starts a one-night
// period: To becomes the day after it, whatever it was.
class frmReportFromDate : public DatePickerDialog, public DefaultInstance<frmReportFromDate> {
    Q_OBJECT
public:
    frmReportFromDate();

    // The boxes of the period; the calendar opens on the day in bookFrom.
    void loadinitialdata(QLineEdit* bookFrom, QLineEdit* bookTo);

private:
    void MonthView1_DateClick(const QDate& date) override;

    QPointer<QLineEdit> bookFrom_;
    QPointer<QLineEdit> bookTo_;
    bool picked_ = false;
};
