#pragma once
#include "core/windowconnection.h"
#include "core/forms.h"

#include <QDate>
#include <QDialog>

#include <memory>

class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

// The small modal dialog in which the venue day view's user picks a venue and a day.
// The choice outlives the dialog's window (which is destroyed when it closes), so the
// caller reads it through the static functions after showing the dialog.
class frmVenueDateSelection : public QDialog, public DefaultInstance<frmVenueDateSelection> {
    Q_OBJECT
public:
    frmVenueDateSelection();
    ~frmVenueDateSelection() override;

    // Fills the venue list and selects its first entry.
    void loadinitialdata();

    static qint64 getSelectedVenue() { return ChosenVenueID; }
    static QDate getSelectedDate() { return ChosenDate; }
    static bool isCancelled() { return Cancelled; }

    QLabel* Label8 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Image1 = nullptr;
    QFrame* Line1 = nullptr;
    QGroupBox* fraSelect = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cboVenue = nullptr;
    QLabel* Label2 = nullptr;
    QDateEdit* DTDatePicker = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    // Every way of leaving without Select (Cancel, the close box) is a cancel.
    void reject() override;

private:
    void resetChoice();
    void cmdSelect_Click();

    WindowConnection connection_;

    static inline qint64 ChosenVenueID = 0;
    static inline QDate ChosenDate;
    static inline bool Cancelled = false;
};
