#pragma once
#include "core/windowconnection.h"
#include "core/childform.h"
#include "core/forms.h"
#include "domain/frontdesk/checkinout.h"

#include <QSize>

#include <memory>
#include <optional>

class ListView;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The front desk's check-in and check-out window. The first tab lists the guests of the
// bookings staying around today who are not checked in yet; the second every guest who
// is. Checking in marks the guests "Yes" and their rooms "Occupied"; checking out warns
// about an unpaid balance, marks the guests "No" and the rooms "Dirty", and can show
// the booking's final invoice.
class frmCheckInOut : public ChildForm, public DefaultInstance<frmCheckInOut> {
    Q_OBJECT
public:
    static constexpr const char* WindowKey = "CheckInOut";
    enum Tab { CheckInTab = 1, CheckOutTab = 2 };

    frmCheckInOut();
    ~frmCheckInOut() override;

    // Builds both lists' columns (once), shows tab 1 (check in) or 2 (check out) and
    // loads both lists.
    void loadinitialdata(int tab);
    // Reloads both lists; the selected booking and room stay as they were.
    void refreshData();

    // The booking and room of the row last clicked in either list; 0 when none.
    qint64 selectedBooking() const { return selectedBookingNo; }
    qint64 selectedRoom() const { return selectedRoomNo; }
    ListView* checkInList() const { return list1_; }
    ListView* checkOutList() const { return list2_; }

    QTabWidget* tabGuest = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QGroupBox* fraOptionsIn = nullptr;
    QLabel* Image1 = nullptr;
    QCheckBox* chkCheckIn = nullptr;
    QPushButton* cmdCheckIn = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdClose = nullptr;
    QTreeWidget* ListView2 = nullptr;
    QGroupBox* fraOptionsOut = nullptr;
    QLabel* Image2 = nullptr;
    QCheckBox* chkCheckOut = nullptr;
    QCheckBox* chkFinalInvoice = nullptr;
    QPushButton* cmdCheckOut = nullptr;
    QPushButton* cmdRefreshOut = nullptr;
    QPushButton* cmdHelpOut = nullptr;
    QPushButton* cmdCloseOut = nullptr;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void fillList(ListView* list, const QList<frontdesk::GuestRow>& rows);
    void rowClicked(QTreeWidgetItem* item);
    void printFinalInvoice();
    void loadInvoiceLogo(const QString& path);
    void cmdCheckIn_Click();
    void cmdCheckOut_Click();
    void cmdHelp_Click();
    void cmdClose_Click();
    void tabGuest_Click();
    void layoutControls();

    WindowConnection connection_;
    ListView* list1_ = nullptr;
    ListView* list2_ = nullptr;
    qint64 selectedBookingNo = 0;
    qint64 selectedRoomNo = 0;
};
