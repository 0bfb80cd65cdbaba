#pragma once
#include "core/windowconnection.h"
#include "core/forms.h"

#include <QDate>
#include <QDialog>
#include <QMap>
#include <QVariantMap>

#include <memory>

namespace bookings {
struct WriteResult;
}
class ListView;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// The rooms of a booking: the rooms free for the booking's whole stay beside the rooms
// already assigned to it. Every change is written at once (there is no separate save)
// and the booking window's rooms list follows it.
class frmAssignRooms : public QDialog, public DefaultInstance<frmAssignRooms> {
    Q_OBJECT
public:
    frmAssignRooms();
    ~frmAssignRooms() override;

    // Lists the rooms for the booking's stay (refreshList). Gone when the booking is gone
    // (cancelled at another desk): the opener says so and shows no window. Unread when
    // the file could not be read: this has said so, and the opener shows no window.
    Found loadinitialdata(qint64 bookingNo);
    // Reads the booking's stay and wanted number of rooms again, lists the free and the
    // assigned rooms and refreshes the booking window. Gone when the booking is gone: the
    // lists are empty then and nothing can be assigned. Unread when the file could not be
    // read: this says so, the lists keep what they showed and nothing can be assigned.
    Found refreshList();

    qint64 bookingNo() const { return bookingNo_; }
    QDate arrival() const { return arrival_; }
    QDate departure() const { return departure_; }
    int roomsWanted() const { return roomsWanted_; }
    // RoomNo of the last clicked row of each list; 0 for none.
    qint64 selectedFreeRoom() const;
    qint64 selectedAssignedRoom() const;
    ListView* freeList() const { return freeList_; }
    ListView* assignedList() const { return assignedList_; }

    QGroupBox* fraAvailable = nullptr;
    QTreeWidget* ListView1 = nullptr;  // free rooms
    QGroupBox* fraAssigned = nullptr;
    QTreeWidget* ListView2 = nullptr;  // assigned rooms
    QLabel* lblRoomsToAssign = nullptr;
    QLabel* lblRoomsAssigned = nullptr;
    QPushButton* cmdAssign = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdRemoveAll = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    void cmdAssign_Click();
    void cmdEdit_Click();
    void cmdRemove_Click();
    void cmdRemoveAll_Click();
    // Whether Remove or Remove All took the rooms out (the booking window gets the money
    // written); otherwise says why nothing was removed.
    bool removedFromBooking(const bookings::WriteResult& done);
    // Opens the single-room dialog for a room of this booking.
    void editRoom(qint64 roomNo);
    // The stay changed: the booking window's total must be worked out again.
    static void clearBookingTotal();

    WindowConnection connection_;
    qint64 bookingNo_ = 0;
    QDate arrival_, departure_;
    int roomsWanted_ = 0;
    // The Guests rows of the assigned rooms as listed, by room: what Remove must still find.
    QMap<qint64, QVariantMap> listedGuests_;
    ListView* freeList_ = nullptr;
    ListView* assignedList_ = nullptr;
};
