#pragma once
#include "core/windowconnection.h"
#include "core/childform.h"
#include "core/forms.h"

#include <QDate>

#include <memory>

class ListView;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// The front desk's sheet of one venue for one day: its venue bookings in order of
// arrival time, under two-hour bands of the day. It only reads.
class frmVenueBookings : public ChildForm, public DefaultInstance<frmVenueBookings> {
    Q_OBJECT
public:
    static constexpr const char* WindowKey = "VenueBookings";

    frmVenueBookings();
    ~frmVenueBookings() override;

    // Sets up the list and shows the first venue on today's date.
    void loadinitialdata();
    // Rebuilds the list, the tab caption and the labels for the current venue and day.
    void refreshData();

    qint64 currentVenueID() const { return CurrentVenueID; }
    QString currentVenueName() const { return CurrentVenueName; }
    QDate currentDate() const { return CurrentDate; }
    ListView* list() const { return list_; }

    QTabWidget* tabVenueBookings = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QGroupBox* fraOptions = nullptr;
    QLabel* lblVenueName = nullptr;
    QLabel* lblArriveDate = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* cmdVenueDate = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdClose = nullptr;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void setCaptions();
    void setLabelText(QLabel* label, const QString& text);
    void fitLabel(QLabel* label);
    void layoutControls();
    void cmdVenueDate_Click();
    void cmdHelp_Click();
    void cmdClose_Click();

    WindowConnection connection_;
    ListView* list_ = nullptr;
    qint64 CurrentVenueID = 0;
    QString CurrentVenueName;
    QDate CurrentDate;
};
