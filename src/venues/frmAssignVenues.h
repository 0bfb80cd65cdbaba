#pragma once
#include "core/windowconnection.h"
#include "core/forms.h"

#include <QDialog>

#include <memory>

class ListView;
class QFrame;
class QGroupBox;
class QPushButton;
class QTreeWidget;

// The venue bookings of one room booking (of all its guests): add, change, remove one
// or all. Every refill also refreshes the booking window while it is shown.
class frmAssignVenues : public QDialog, public DefaultInstance<frmAssignVenues> {
    Q_OBJECT
public:
    frmAssignVenues();
    ~frmAssignVenues() override;

    // Lists the booking's venue bookings. Gone when the booking is gone (cancelled at
    // another desk): the opener says so and shows no window; Unread when the file could
    // not be read: this has said so, and the opener shows no window.
    Found loadinitialdata(qint64 bookingNo);

    qint64 bookingNo() const { return BookingNo; }
    // The venue booking of the row last picked; 0 when none.
    qint64 selectedVenueBookingNo() const;
    ListView& list() { return *list_; }

    QGroupBox* Frame1 = nullptr;
    QTreeWidget* lstVenueDetails = nullptr;
    QPushButton* cmdAssign = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdRemoveAll = nullptr;
    QFrame* Line1 = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void refreshVenueBookingList();
    void editVenueBooking(qint64 venueBookingNo);
    void cmdAssign_Click();
    void cmdEdit_Click();
    void cmdRemove_Click();
    void cmdRemoveAll_Click();
    void cmdHelp_Click();

    WindowConnection connection_;
    ListView* list_ = nullptr;
    qint64 BookingNo = 0;
};
