#pragma once
#include "core/windowconnection.h"
#include "core/childform.h"
#include "core/forms.h"

#include <QDate>

#include <memory>

class ListView;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The rooms that no booking holds on any night from today up to the chosen leave date,
// with their type, attributes and last arrival. From here the user starts a new booking
// for a free room and the period. It only reads.
class frmAvailableRooms : public ChildForm, public DefaultInstance<frmAvailableRooms> {
    Q_OBJECT
public:
    static constexpr const char* WindowKey = "AvailableRooms";

    frmAvailableRooms();
    ~frmAvailableRooms() override;

    // The period today .. tomorrow, the list's columns, and the list.
    void loadinitialdata();
    // Lists the rooms free for the period in the two date boxes.
    void refreshData();

    // ---- The selection, read when the booking window is opened.
    qint64 selectedBookingNo() const { return SelectedBookingNo; }
    qint64 selectedRoomNo() const { return SelectedRoomNo; }
    qint64 selectedCustomerNo() const { return SelectedCustomerNo; }
    QDate selectedFromDate() const { return SelectedFromDate; }
    QDate selectedToDate() const { return SelectedToDate; }
    ListView* list() const { return list_; }

    QTabWidget* tabRooms = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QGroupBox* fraOptions = nullptr;
    QLabel* lblBookFrom = nullptr;
    QLineEdit* txtBookFrom = nullptr;
    QLabel* lblBookTo = nullptr;
    QLineEdit* txtBookTo = nullptr;
    QToolButton* imgBookingTo = nullptr;
    QLabel* lblBookToDay = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdClose = nullptr;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void layoutControls();
    int dateBoxWidth() const;
    void ListView1_ItemClick(QTreeWidgetItem* item);
    void bookSelectedRoom();
    void imgBookingTo_Click();
    void cmdHelp_Click();
    void cmdClose_Click();

    WindowConnection connection_;
    ListView* list_ = nullptr;

    qint64 SelectedBookingNo = 0;
    qint64 SelectedRoomNo = 0;
    qint64 SelectedCustomerNo = 0;
    QDate SelectedFromDate;
    QDate SelectedToDate;
};
