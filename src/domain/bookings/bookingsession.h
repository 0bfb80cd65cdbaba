#pragma once
// One booking as the booking window works it, without the window: what it read of the
// file, what its amounts were worked out from, the rows its saves compare with, the
// status rule, OK's refusals, the balance rule and when closing removes the booking. The
// window shows and asks; it gives the session what the user entered and shows what the
// session gives back. Every write checks the file inside its own transaction against what
// the session read or last wrote (bookingrows.h), never against the session's memory of
// the booking alone.
#include "domain/bookings/bookingrows.h"
#include "domain/bookings/pricing.h"
#include "domain/settings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>

namespace db {
class Connection;
}

namespace bookings {

// A booking as its window shows it when it opens.
struct BookingRead {
    std::array<QString, 11> customer;  // CustomerColumns; Null reads as empty
    QDate bookDate, leaveDate;
    int status = 0;
    qint64 rooms = 0, adults = 0, children = 0, cars = 0;
    QString notes;
    bool hasPayment = false;
    QVariant pricingRate, discount, payMethod;  // as stored, Null included
    // CardColumns as shown: Null for a column that holds nothing (its box stays as it
    // is); the number masked; the security code never.
    std::array<QVariant, 6> card;
    std::array<QVariant, 3> amounts;  // Total, Deposit (paid), Balance; Null for none
};

// The booking window's three lists, in the order the file gives them.
struct BookingLists {
    QList<QStringList> rooms;   // room name, guest name
    QList<QStringList> venues;  // guest name, venue, detail
    QList<QStringList> extras;  // service name, rate (with the currency symbol)
    bool dirtyRoom = false;     // one of the rooms is set as Dirty
};

// What the user entered in the boxes OK checks, as their texts.
struct CompletionEntries {
    QString firstname, surname;
    QString total, paid, balance;
};

// The tab of the booking window a refusal belongs to.
enum class BookingTab { General = 0, Booking = 1, Payment = 2 };

struct Refusal {
    BookingTab tab = BookingTab::General;
    QString message;
};

class BookingSession {
public:
    // Every step that prices the booking or shows its money is given the hotel's
    // settings as they are at that step.

    // ---- Opening -------------------------------------------------------------------
    // The opener's booking (0 for a new one), room (placed in a new booking, 0 for none)
    // and customer (replaced by the booking's own once it is read or written).
    void begin(qint64 bookingNo, qint64 roomNo, qint64 customerNo);
    // Reads the booking shown. False when there is no such booking (cancelled at another
    // desk, goneMessage): nothing is shown and the session writes nothing. A row that
    // cannot be read in full is a db::Error, after which the session writes nothing
    // either (recordReady false); when that was because the file could not be reached
    // the booking stays unread, and load may be called again once it can be.
    bool load(db::Connection& c, qint64 bookingNo);
    const BookingRead& read() const { return read_; }
    // Writes a new provisional booking for roomNo (0: none) with the dates and counts of
    // fields (createProvisionalBooking): Written, or what refused it (RoomTaken,
    // RoomGone: nothing written, no booking held); a db::Error when it could not be written.
    NewBooking::Outcome create(db::Connection& c, const BookingFields& fields, qint64 roomNo);
    // The lists as the file holds them now; what closing must still find (heldRows) is
    // read with them.
    BookingLists readLists(db::Connection& c, const hotel::Settings& settings);

    // ---- State ---------------------------------------------------------------------
    qint64 bookingNo() const { return bookingNo_; }
    qint64 customerNo() const { return customerNo_; }
    qint64 roomNo() const { return roomNo_; }
    int storedStatus() const { return storedStatus_; }
    bool placeholder() const { return placeholder_; }
    bool hasRooms() const { return hasRooms_; }
    bool dirtyRoom() const { return dirtyRoom_; }
    double subTotal() const { return subTotal_; }
    double taxRate() const { return taxRate_; }
    double taxContent() const { return taxContent_; }
    // Read in full, or written here: only then is the booking written from the window.
    bool recordReady() const { return recordReady_; }
    // An existing booking not read yet only because the file could not be reached (at
    // load, or before it): nothing of it is known, and it is read again (load) before
    // anything is written.
    bool unread() const { return unread_ && !recordReady_ && !goneElsewhere_; }
    bool createdHere() const { return createdHere_; }
    // Found gone from the file (cancelled at another desk).
    bool goneElsewhere() const { return goneElsewhere_; }
    // A save found the booking changed at another desk: no more writes of its own accord.
    bool changedElsewhere() const { return changedElsewhere_; }
    // Whether this window's own changes of the stay, rooms or extras priced the booking again.
    bool repricedHere() const { return repricedHere_; }
    // Removed by this session (Cancel, or closing).
    bool removed() const { return removed_; }
    // The rows as read or last written, what saves compare with.
    const RowsAsRead& rowsAsRead() const { return asRead_; }
    // The masked card number shown when the booking was read; empty when none.
    const QString& cardShown() const { return cardShown_; }
    void forgetCardShown() { cardShown_.clear(); }

    // Why the booking may not be written from the window now (gone, unread, or not read
    // in full); nothing when it may.
    std::optional<QString> whyNotWritable() const;
    // Whether the booking is still in the file; when not, it is gone from here on.
    bool stillThere(db::Connection& c);
    // A dialog of the booking found it gone.
    void foundGone() { goneElsewhere_ = true; }

    // ---- The stay and the status ----------------------------------------------------
    // The status written with the stay: a provisional booking stays provisional until it
    // is completed, whatever the list shows.
    int statusToWrite(int chosen) const;
    enum class StayWrite {
        Written,
        Skipped,   // nothing to write: not writable, or changed elsewhere before
        Taken,     // another booking holds a room on a new night: the stay as stored stays
        Unpriced,  // its rates are gone (Unpriceable): the stay and amounts as stored stay
        Refused,   // changed or removed at another desk (said once)
    };
    struct StayResult {
        StayWrite outcome = StayWrite::Skipped;
        QString message;
    };
    // Writes the window's fields to the Bookings row (writeBookingRow): the session's
    // customer, the status by statusToWrite(fields.status).
    StayResult writeStay(db::Connection& c, BookingFields fields, const hotel::Settings& settings);
    // The stay as the row holds it (after a Taken write).
    QDate storedFrom() const;
    QDate storedTo() const;

    // Moves the booking to another customer (writeBookingRow). Nobody: the booking's own
    // placeholder was picked, nothing to do. Refused, with what the user is told and
    // nothing written: the customer is gone (customerGoneMessage), or the booking was
    // changed or removed at another desk, or its stay could not be written.
    struct CustomerPick {
        enum Outcome { Nobody, Picked, Refused };
        Outcome outcome = Nobody;
        QString message;                   // for Refused
        std::array<QString, 11> customer;  // for Picked: CustomerColumns; Null reads as empty
    };
    CustomerPick pickCustomer(db::Connection& c, qint64 customerNo, BookingFields fields, const hotel::Settings& settings);

    // ---- Money -----------------------------------------------------------------------
    // A dialog's change priced the completed booking again: these columns are now stored.
    void moneyRepriced(const QVariantMap& money);
    struct Priced {
        qint64 season = 0;
        int nights = 0, discount = 0;
        pricing::Charges charges;
    };
    enum class Pricing {
        Priced,
        Unpriced,  // rooms without a rate in the season: never priced at 0; nothing noted
    };
    struct PriceResult {
        Pricing outcome = Pricing::Unpriced;
        QString message;  // for Unpriced: why, and what to do
        Priced priced;    // for Priced: as lastPriced() now gives it
    };
    // Prices the stay as Calc does (noting the rooms, guests and extras priced).
    PriceResult price(db::Connection& c, qint64 season, int nights, int discount, const hotel::Settings& settings);
    const Priced& lastPriced() const { return priced_; }
    // A total set by hand (Price Adj.).
    void priceAdjusted(db::Connection& c, double total, const hotel::Settings& settings);
    // The amounts were set to 0 (status Un-Available for a booking of nobody yet): the
    // rooms, guests and extras they price are those the file holds now.
    void amountsSetToZero(db::Connection& c);
    // The status rule for the amounts: Un-Available costs nothing, whoever the booking
    // is for (mend 103).
    static bool costsNothing(int chosenStatus) { return chosenStatus == UnavailableStatus; }

    // The Paid box's rule: a Paid that is no number becomes "0" (paid), and Balance is
    // Total (0 when no number) less Paid.
    struct Balance {
        std::optional<QString> paid;  // the Paid box's new text, when it changes
        QString balance;
    };
    static Balance paidRule(const QString& total, const QString& paid);
    // A new total with a paid amount entered: the balance it gives; nothing while either
    // box holds no number (OK then asks for it).
    static std::optional<QString> balanceForTotal(const QString& total, const QString& paid);

    // ---- Completing ------------------------------------------------------------------
    // OK's checks of the entries in their order; the first that fails refuses. Its last
    // check, roomConflicts, reads the file.
    std::optional<Refusal> completionRefusal(const CompletionEntries& entries) const;
    // Whether a room of this booking is held by another booking on one of these nights.
    bool roomConflicts(db::Connection& c, const QDate& from, const QDate& to) const;
    // The rows a completion saves: the window's entries (customer, booking fields,
    // payment choices and amounts) with what the session owns filled in.
    Completion completion(Completion entries, const QDate& today) const;
    enum class Completed {
        First,      // saved: a provisional booking completed
        Again,      // saved: a completed booking saved again
        RoomTaken,  // another desk took a room meanwhile; nothing saved
        Refused,    // changed or removed at another desk; nothing of this save written
        Unpriced,   // its rooms have no rate in the chosen season; nothing saved
    };
    struct CompleteResult {
        Completed outcome = Completed::Refused;
        QString message;  // for every outcome but First and Again
    };
    CompleteResult complete(db::Connection& c, const Completion& rows, const hotel::Settings& settings);

    // ---- Removing ----------------------------------------------------------------------
    // Cancel (the user has said Yes): cancelAsShown.
    Removal cancel(db::Connection& c);
    static QString cancelRefused(qint64 bookingNo);
    // Whether closing the window removes the booking: a provisional booking made here and
    // not removed yet.
    bool removesWhenClosing() const;
    // Closing: removeUnfinished, with the rows as the lists last showed them (or as
    // Cancel's rule once the user confirmed a cancel).
    Removal removeWhenClosing(db::Connection& c);

private:
    qint64 placeholderToRemove() const;
    bool readBooking(db::Connection& c, qint64 bookingNo);

    qint64 bookingNo_ = 0;
    qint64 customerNo_ = 0;
    qint64 roomNo_ = 0;
    int storedStatus_ = 0;
    bool placeholder_ = false;
    bool hasRooms_ = false;
    bool dirtyRoom_ = false;
    double subTotal_ = 0, taxRate_ = 0, taxContent_ = 0;
    Priced priced_;

    BookingRead read_;
    RowsAsRead asRead_;
    // pricedRows when the amounts were worked out (or read).
    QString pricedRows_;
    // heldRows as the lists last showed them.
    QString shownRows_;
    QString cardShown_;

    bool recordReady_ = false;
    bool unread_ = false;
    bool createdHere_ = false;
    bool goneElsewhere_ = false;
    bool changedElsewhere_ = false;
    // A change of stay, rooms or extras made here priced the completed booking again.
    bool repricedHere_ = false;
    bool cancelAsked_ = false;
    bool removed_ = false;
};

}  // namespace bookings
