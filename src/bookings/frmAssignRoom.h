#pragma once
#include "core/windowconnection.h"
#include "core/forms.h"

#include <QDialog>
#include <QVariantMap>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UpDown;

// One room of a booking: the guest in charge of it and the adults and children who
// sleep there. Saving writes the room's Guests row (one per booking and room).
class frmAssignRoom : public QDialog, public DefaultInstance<frmAssignRoom> {
    Q_OBJECT
public:
    frmAssignRoom();
    ~frmAssignRoom() override;

    // Shows the room's Guests row, or an empty name with 1 adult and 0 children. Gone
    // when the booking is gone (cancelled at another desk): the opener says so and shows
    // no window; Unread when the file could not be read: this has said so, and the opener
    // shows no window.
    Found loadinitialdata(qint64 bookingNo, qint64 roomNo);

    qint64 bookingNo() const { return bookingNo_; }
    qint64 roomNo() const { return roomNo_; }

    QGroupBox* fraRoomAllocation = nullptr;
    QLabel* lblGuestName = nullptr;
    QLineEdit* txtGuestName = nullptr;
    QLabel* lblAdults = nullptr;
    QLineEdit* txtAdults = nullptr;
    UpDown* UpDownAdults = nullptr;
    QLabel* lblChildren = nullptr;
    QLineEdit* txtChildren = nullptr;
    UpDown* UpDownChildren = nullptr;
    QLabel* lblPleaseNote = nullptr;
    QLabel* lblNote = nullptr;
    QPushButton* cmdAssign = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    void cmdAssign_Click();
    // A count box changed: the stay must be priced again.
    static void countChanged();

    WindowConnection connection_;
    qint64 bookingNo_ = 0;
    qint64 roomNo_ = 0;
    QVariantMap asRead_;  // the room's Guests row as read; empty when it had none
};
