#pragma once
#include "core/windowconnection.h"
#include "platform/desktop/prompts.h"
#include "platform/failure.h"
#include "domain/bookings/bookingrows.h"
#include "domain/bookings/bookingsession.h"
#include "domain/bookings/pricing.h"
#include "core/forms.h"
#include "platform/dberror.h"

#include <QDate>
#include <QDialog>

#include <array>
#include <memory>
#include <optional>

class ListView;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class UpDown;
namespace db {
class Connection;
}

// The booking window: one booking with its customer, dates, guest numbers, status,
// rooms, venue bookings, extras, notes, prices and payment. A new booking is written
// at once as a provisional booking (status 3, placeholder customer "New booking"), so
// that rooms, extras and venue bookings can hang on a real booking number; every
// change of the stay goes to the Bookings row as it happens.
class frmRoomAvailability : public QDialog, public DefaultInstance<frmRoomAvailability> {
    Q_OBJECT
public:
    frmRoomAvailability();
    ~frmRoomAvailability() override;

    // ---- Interface to the rest of the program ---------------------------------------
    // bookingNo 0 starts a new booking (with roomNo placed in it unless 0); any other
    // number loads that booking. customerNo is replaced before use; from/to are the
    // dates shown first (a loaded booking shows its own).
    void loadinitialdata(qint64 bookingNo, int roomNo, qint64 customerNo, QDate from, QDate to);
    // The existing-customer picker's choice: the booking is moved to that customer.
    void returnExistingCustomer(qint64 customerNo);
    // Writes the window's booking fields to the Bookings row (Read/Edit and above). False
    // when the new stay was refused because another booking holds one of the booking's
    // rooms on a new night: the boxes then show the stay as stored again.
    bool updateBookingRecord();
    // A dialog of this window priced the completed booking again as it changed its
    // rooms, guests or extras: these money columns are now what the row holds.
    void moneyRepriced(const QVariantMap& money);
    // False when a new booking could not be written, or the booking asked for is not
    // there (cancelled at another desk); either has been said: the opener shows no window
    // then.
    bool opened() const { return !creationFailed_ && !missing_; }

    // Reloads the rooms, venue bookings and extras lists and the room flags.
    void refreshData();
    // Prices the stay and shows the total. False, after saying why, when the stay cannot
    // be priced (the Total box keeps what it showed); a db::Error goes to the caller.
    bool calculateRoomCharges();

    // ---- Procedures the window runs itself (public so that tests can drive them) -----
    void SetEditable(bool flag);
    enum class ConflictCheck { NoConflict, Conflict, Failed };
    // Whether a room of this booking is taken by another booking on one of its nights.
    // Failed: the check could not be made (its error has been shown).
    ConflictCheck checkRoomConflicts();
    // The Paid box's rule: Paid "0" when it holds no number, Balance = Total - Paid.
    void recalculateBalance();
    // Empties the Total box: the stay changed and must be priced again before OK.
    void clearTotal();
    // A new total with a paid amount entered: Balance = Total - Paid.
    void balanceFollowsTotal();

    // ---- Window state (the booking session's) ------------------------------------------
    const bookings::BookingSession& session() const { return session_; }
    qint64 bookingNo() const { return session_.bookingNo(); }
    qint64 customerNo() const { return session_.customerNo(); }
    int roomNo() const { return int(session_.roomNo()); }
    int storedStatus() const { return session_.storedStatus(); }
    bool placeholder() const { return session_.placeholder(); }
    bool hasRooms() const { return session_.hasRooms(); }
    int dirtyRoom() const { return session_.dirtyRoom() ? 1 : 0; }
    double subTotal() const { return session_.subTotal(); }
    double taxRate() const { return session_.taxRate(); }
    double taxContent() const { return session_.taxContent(); }
    // True once the booking's row has been created or read in full; until then the
    // window writes nothing back.
    bool recordReady() const { return session_.recordReady(); }
    // True when this window wrote the provisional booking it shows.
    bool createdHere() const { return session_.createdHere(); }
    // True once the booking was found gone from the file (cancelled at another desk).
    bool goneElsewhere() const { return session_.goneElsewhere(); }

    // ---- Controls -----------------------------------------------------------------------
    QTabWidget* TabStrip1 = nullptr;
    QFrame* fraGeneral = nullptr;
    QFrame* fraBooking = nullptr;
    QFrame* fraPayment = nullptr;
    QLabel* lblRequired = nullptr;

    // General Information
    QGroupBox* fraBookingDetails = nullptr;
    QLabel* lblBookFrom = nullptr;
    QLineEdit* txtBookFrom = nullptr;
    QToolButton* imgBookingFrom = nullptr;
    QLabel* lblBookFromDay = nullptr;
    QLabel* lblNights = nullptr;
    QLineEdit* txtNights = nullptr;
    UpDown* UpDownNights = nullptr;
    QLabel* lblBookTo = nullptr;
    QLineEdit* txtBookTo = nullptr;
    QToolButton* imgBookingTo = nullptr;
    QLabel* lblBookToDay = nullptr;
    QLabel* lblRooms = nullptr;
    QLineEdit* txtRooms = nullptr;
    UpDown* UpDownRooms = nullptr;
    QLabel* lblAdults = nullptr;
    QLineEdit* txtAdults = nullptr;
    UpDown* UpDownAdults = nullptr;
    QLabel* lblChildren = nullptr;
    QLineEdit* txtChildren = nullptr;
    UpDown* UpDownChildren = nullptr;
    QLabel* lblCars = nullptr;
    QLineEdit* txtCars = nullptr;
    UpDown* UpDownCars = nullptr;
    QLabel* lblStatus = nullptr;
    QComboBox* cboStatus = nullptr;
    QLabel* lblAvailability = nullptr;
    QLabel* lblAvailabilityNote = nullptr;
    QPushButton* cmdSearch = nullptr;

    QGroupBox* fraCustomerDetails = nullptr;
    // Title, Firstname, Surname, HouseNo, Address1, Address2, Town, County, Postcode,
    // TelNo, EmailAddress; objectNames "txtNewCustomer_0" .. "txtNewCustomer_10".
    std::array<QLabel*, 11> lblNewCustomer{};
    std::array<QLineEdit*, 11> txtNewCustomer{};

    // Booking Information
    QGroupBox* fraRoomDetails = nullptr;
    QTreeWidget* lstRoomDetails = nullptr;
    QPushButton* cmdAddRooms = nullptr;
    QGroupBox* fraVenueDetails = nullptr;
    QTreeWidget* lstVenueDetails = nullptr;
    QPushButton* cmdAddVenues = nullptr;
    QLabel* lblBookingExtras = nullptr;
    QTreeWidget* lstBookingExtras = nullptr;
    QPushButton* cmdAddExtras = nullptr;

    // Payment Information
    QGroupBox* fraBookingNotes = nullptr;
    QLabel* lblNotes = nullptr;
    QPlainTextEdit* txtNotes = nullptr;
    QGroupBox* fraPaymentDetails = nullptr;
    QLabel* lblPricingRate = nullptr;
    QComboBox* cboPricingRate = nullptr;
    QLabel* lblDiscount = nullptr;
    QComboBox* cboDiscount = nullptr;
    QLabel* lblPaymentMethod = nullptr;
    QComboBox* cboPaymentMethod = nullptr;
    // NameOnCard, CardNumber, ExpiryDate, StartDate, CardSecurity, SwitchIssue, Total,
    // Deposit (paid), Balance; objectNames "txtNewPayment_0" .. "txtNewPayment_8".
    std::array<QLabel*, 9> lblNewPayment{};
    std::array<QLineEdit*, 9> txtNewPayment{};
    QLabel*& lblTotal = lblNewPayment[6];
    QLabel*& lblDeposit = lblNewPayment[7];
    QLabel*& lblBalance = lblNewPayment[8];
    QPushButton* cmdCalculateTotalStay = nullptr;
    QPushButton* cmdOverride = nullptr;

    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdCompleteBooking = nullptr;

    ListView* roomList() const { return roomList_; }
    ListView* venueList() const { return venueList_; }
    ListView* extrasList() const { return extrasList_; }

public Q_SLOTS:
    // However the window is closed (OK, Cancel, the close box), it unloads.
    void done(int result) override;

private:
    // Leaving a box runs its rule; only a move to another control of this window counts.
    void focusMoved(QWidget* old, QWidget* now);
    void txtNewCustomer_LostFocus(int index);
    void txtNewPayment_LostFocus(int index);
    // Typing into the masked card number starts a new number.
    void cardNumberEdited();
    void cboStatus_Click();

    void buildGeneral();
    void buildBooking();
    void buildPayment();
    void buildButtons();
    void setTabOrders();

    // False when the provisional booking this window made could not be removed and the
    // user, told why, chose to keep the window open (mayStay); the window then stays.
    bool Form_Unload(bool mayStay);

    // The seasons, discounts, statuses and payment methods to choose from, and the lists' columns.
    void fillChoices();
    void loadExistingBooking();
    // Reads the booking and shows it in the boxes; false when it is gone (said).
    bool readExistingBooking();
    void createNewBooking();
    // A booking that could not be read because the file could not be reached is read again
    // at the user's next step, and shown as opening shows it before that step goes on.
    enum class Reading {
        AlreadyRead,  // nothing to read again
        ReadNow,      // read now: every box and list shows the booking as read
        Unread,       // still not read, or gone (said): the step goes no further
    };
    Reading readIfUnread();
    // That the booking could not be read, and that it is read again at the next step.
    void tellUnread(const app::Failure& e, prompts::Work work);
    // An arrow stepped while the booking is unread: the step goes on from the number read,
    // or is taken back when the booking still cannot be read. False when it was so dealt with.
    bool arrowStepped(UpDown* arrows);
    // Removes the booking shown with everything hanging on it (its placeholder customer
    // too while it has one), only while the file holds it as this window shows it;
    // closing: only while it is still provisional. Nullopt when it failed: the error has
    // been shown, or, with failure given, is put there instead.
    std::optional<bookings::Removal> deleteBooking(bool closing, QString* failure = nullptr);
    // Whether the booking is still in the file; when it is not, says so (once a
    // satellite window would open on it) and gives false.
    bool bookingThere();
    // Whether the window may write the booking or open a dialog that writes it: not when
    // it could not be read, or is gone (each is said).
    bool mayWrite();

    // Event handlers.
    void TabStrip1_Click();
    void cmdHelp_Click();
    void cmdSearch_Click();
    void cmdCalculateTotalStay_Click();
    void cmdOverride_Click();
    void cmdCompleteBooking_Click();
    void cmdCancel_Click();
    void cboPaymentMethod_Click();
    void txtNights_Change();
    void UpDownNights_Change();
    void UpDownAdults_Change();
    void UpDownChildren_Change();
    void stayPricingChanged();
    // The satellite windows of later parts of the program open from here.
    void cmdAddRooms_Click();
    void cmdAddExtras_Click();
    void cmdAddVenues_Click();
    void imgBookingFrom_Click();
    void imgBookingTo_Click();

    // Box helpers.
    void showDate(QLineEdit* box, QLabel* day, const QDate& d);
    void showCount(QLineEdit* box, UpDown* upDown, qint64 n);
    QDate dateOf(QLineEdit* box, const QString& what) const;
    int countOf(QLineEdit* box, const QString& what) const;
    int selectedCode(QComboBox* list, const QString& what) const;
    void setCardBoxesLocked(bool locked);
    // OK's checks in their order; the first that fails selects its tab, says why and
    // gives false.
    bool completionChecksPass();
    // The window's entries as the rows a completed booking is saved with.
    bookings::Completion completionRows() const;
    // The stay, counts, status and notes as the boxes hold them (app::InputError when
    // one holds no value).
    bookings::BookingFields bookingFields() const;
    // The other open windows that show bookings are brought up to date.
    void refreshOpenWindows();

    // OK's failure on a file that cannot be reached, saying whether the booking is saved.
    void tellUnsaved(const db::Unreachable& e);
    // The window's connection could not open and has said why.
    bool connectionHasTold();
    // A database error, said once: a connection that could not open has said why already.
    // A change says too whether it was saved when the file could not be reached.
    void showError(const app::Failure& e, prompts::Work work = prompts::Work::Read);
    // The stay boxes show the stay as the row holds it.
    void showStoredStay();
    // refreshData's reading, a failure going to the caller.
    void showLists();

    WindowConnection connection_;
    // The booking as this window works it: what it read, priced and wrote.
    bookings::BookingSession session_;

    QDate openFrom_, openTo_;
    // The guest counts of the last "Calc", for its breakdown.
    int chargeAdults_ = 0, chargeChildren_ = 0;

    bool creationFailed_ = false;
    bool missing_ = false;
    bool unloaded_ = false;
    int loading_ = 0;
    QMetaObject::Connection focusWatch_;

    ListView* roomList_ = nullptr;
    ListView* venueList_ = nullptr;
    ListView* extrasList_ = nullptr;
};
