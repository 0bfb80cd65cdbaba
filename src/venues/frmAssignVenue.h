#pragma once
#include "core/windowconnection.h"
#include "core/forms.h"

#include <QDate>
#include <QDialog>
#include <QTime>
#include <QVariantMap>

#include <memory>
#include <optional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

// One venue booking: a detail of a venue for one guest of a room booking, on one day
// of the stay at one time of day. A detail is taken only at exactly that day and time.
class frmAssignVenue : public QDialog, public DefaultInstance<frmAssignVenue> {
    Q_OBJECT
public:
    frmAssignVenue();
    ~frmAssignVenue() override;

    // venueBookingNo 0 prepares a new venue booking; any other loads that one.
    // Gone when the booking is gone (cancelled at another desk): the opener says so and
    // shows no window; Unread when the file could not be read: this has said so, and the
    // opener shows no window.
    Found loadinitialdata(qint64 bookingNo, qint64 venueBookingNo);

    qint64 bookingNo() const { return BookingNo; }
    qint64 venueBookingNo() const { return VenueBookingNo; }

    QLabel* Label6 = nullptr;
    QFrame* Line1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* cboGuests = nullptr;
    QLabel* lblRate = nullptr;
    QComboBox* cboVenue = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* cboVenueDetail = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cboArriveDate = nullptr;
    QLabel* Label2 = nullptr;
    QTimeEdit* DTArriveTime = nullptr;
    QLabel* Label3 = nullptr;
    QPlainTextEdit* txtNotes = nullptr;
    QFrame* Line2 = nullptr;
    QPushButton* cmdCheckAvailability = nullptr;
    QPushButton* cmdAssign = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void loadVenueBooking();
    void cboVenue_Click();
    void cmdAssign_Click();
    void cmdCheckAvailability_Click();
    // The booked time as stored: hours, minutes and seconds of the picker.
    QTime arriveTime() const;
    // The day chosen, once a venue (and, withDetail, its detail) and a day are chosen;
    // otherwise the message is shown, the focus goes to the list that lacks a choice and
    // there is no day.
    std::optional<QDate> chosenDay(bool withDetail);

    WindowConnection connection_;
    qint64 BookingNo = 0;
    qint64 VenueBookingNo = 0;
    // The columns of the venue booking that a save writes, as they were read when the
    // window opened (empty when there was none to read); a save compares with them.
    QVariantMap asRead_;
};
