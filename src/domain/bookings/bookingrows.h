#pragma once
// The rows of one booking: writing the provisional booking, keeping its Bookings row in
// step with the booking window, its extras, completing it, and removing it only while
// the file holds it as the window showed it (the cascades themselves are in
// cascades.h). Each change of several rows is one transaction.
#include "domain/bookings/cascades.h"
#include "domain/bookings/writeresult.h"
#include "domain/settings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <array>
#include <optional>

namespace db {
class Connection;
}

namespace bookings {

// The surname of the placeholder customer a provisional booking belongs to.
inline const QString PlaceholderSurname = QStringLiteral("New booking");
// BookingStatus of a booking that is still being entered.
constexpr int ProvisionalStatus = 3;
// BookingStatus of rooms taken out of use: no charge, so every amount is 0 (mend 103).
constexpr int UnavailableStatus = 2;

// The customer columns the booking window shows, in the order of its boxes.
inline constexpr std::array<const char*, 11> CustomerColumns = {"Title",    "Firstname", "Surname",     "HouseNo",
                                                                "Address1", "Address2",  "Town",        "County",
                                                                "Postcode", "TelNo",     "EmailAddress"};
// The card columns of a Payments row, in the order of the window's card boxes.
inline constexpr std::array<const char*, 6> CardColumns = {"NameOnCard", "CardNumber",   "ExpiryDate",
                                                           "StartDate",  "CardSecurity", "SwitchIssue"};

// The columns of a Bookings row that the booking window keeps in step.
struct BookingFields {
    qint64 customerNo = 0;
    QDate bookDate, leaveDate;
    int status = ProvisionalStatus;
    int rooms = 1, adults = 1, children = 0, cars = 0;
    QString notes;
};

// The customer, booking and payment rows of a booking as the booking window read them
// (or last wrote them), every column by name. Each save compares the columns it writes
// with these, so that a change made at another desk in the meantime is reported and
// never overwritten.
struct RowsAsRead {
    QVariantMap customer, booking, payment;
};

// ---- What a window knows of a booking ----------------------------------------------------

// A booking's rooms, guests, extras and venue bookings, every column of each row, as one
// text that changes whenever one of them does: what the booking window shows of them.
QString heldRows(const db::Connection& c, qint64 bookingNo);

struct NewBooking {
    // Written, or what refused it (nothing is written then): another booking holds the
    // room on one of the nights, or the room was removed at another desk.
    enum class Outcome { Written, RoomTaken, RoomGone };
    Outcome outcome = Outcome::Written;
    qint64 customerNo = 0;
    qint64 bookingNo = 0;
    RowsAsRead rows;  // the rows just written
    QString held;     // heldRows as written
};

// Writes a provisional booking: the placeholder customer, the Bookings row (status 3,
// the dates and counts of fields; its customer, status and notes are ignored), a
// Guests row "No Name" for roomNo unless it is 0, and the Payments row holding only
// BookingNo. All or nothing, under the write lock: a room another booking holds on one
// of the nights, or one that is gone, is the outcome (RoomTaken, RoomGone), and nothing
// is written; a db::Error only when the file could not be written.
NewBooking createProvisionalBooking(db::Connection& c, const BookingFields& fields, qint64 roomNo);

// What the user is told of a completed booking that would have to be priced from rates
// that are not there (its season removed, or a rate of one of its room types in that
// season): why, and that nothing of the change is written, so the booking keeps its
// amounts (mend 102).
QString unpriceableMessage(qint64 bookingNo, const QString& why);

// Writes fields to the booking's Bookings row (BookingDate untouched) in one transaction
// that holds the write lock from its start, provided the row still holds what asRead
// says. Refused, with nothing written: Gone (goneMessage), Changed at another desk since
// it was read, RoomTaken when the new dates give one of the booking's rooms a night
// another booking holds (RoomConflictMessage), Unpriceable when a completed booking
// whose dates change cannot be priced again. Such a booking is priced again in the same
// transaction (reprice); the money columns written are the result's money.
// An empty text written where asRead holds Null stays Null. The result's row is the row
// as now stored (the next asRead).
WriteResult writeBookingRow(db::Connection& c, qint64 bookingNo, const BookingFields& fields, const QVariantMap& asRead,
                            const hotel::Settings& settings);

// What a booking's charges are worked out from besides its own row: its rooms with their
// guest counts, and its extras, as one text that changes whenever one of them changes.
QString pricedRows(db::Connection& c, qint64 bookingNo);

// A completed booking (status other than 3) priced again from what the file holds: the
// stored stay, rooms, guests and extras at the stored season and discount, as Calc works
// it out; Payments gets SubTotal, Tax, TaxContent, Total and Balance (Total less the
// amount paid), and the money lines are rebuilt. An Un-Available booking is priced at 0
// whatever it holds. One whose rooms have no rate in its season is Unpriceable
// (unpriceableMessage), and nothing is written: a caller inside whose transaction it runs
// writes nothing of its change then either. Runs inside the caller's transaction, or in
// one of its own. The result's money: the money columns written; empty (nothing written)
// for a provisional booking or one that is gone.
WriteResult reprice(db::Connection& c, qint64 bookingNo, const hotel::Settings& settings);

// Adds an extra to a booking that is still there, or removes one by its key; a completed
// booking is priced again in the same transaction (the result's money). Refused, with
// nothing written: Gone (goneMessage), or Unpriceable.
WriteResult addExtra(db::Connection& c, qint64 bookingNo, const QString& serviceName, double rate,
                     const hotel::Settings& settings);
WriteResult removeExtra(db::Connection& c, qint64 bookingNo, qint64 extraNo, const hotel::Settings& settings);

// An extra of a booking as the extras dialog lists it.
struct ExtraLine {
    qint64 extraNo = 0;
    QString serviceName;
    std::optional<double> rate;  // nothing when none is stored
};
// The booking's extras in service-name order.
QList<ExtraLine> bookingExtras(const db::Connection& c, qint64 bookingNo);

enum class Removal {
    Removed,
    Gone,       // removed at another desk already
    Completed,  // completed since (removeUnfinished): kept
    Changed,    // not as the window showed it: kept
};

// Cancel: removes a booking with everything hanging on it (deleteBooking) only while its
// Bookings and Payments rows are exactly as asRead says (the columns of those tables):
// the user confirmed the cancellation of the booking as shown, with "all booking
// details", so one completed, moved or paid at another desk since is kept.
Removal cancelAsShown(db::Connection& c, qint64 bookingNo, qint64 placeholderCustomerNo, const RowsAsRead& asRead);
// Closing the window that made a provisional booking: removes it only while it is still
// provisional (else Completed) and still as that window left it: its Bookings and
// Payments rows as asRead says, its placeholder customer's row too when
// placeholderCustomerNo is not 0, and its rooms, guests, extras and venue bookings as
// held says (heldRows as the window last showed them). Nobody is asked, so anything
// another desk did to it that the window has not shown keeps it; only after the user
// confirmed its cancellation (held null) do its rooms, extras and venue bookings go with
// it whatever they are now, as Cancel's do.
Removal removeUnfinished(db::Connection& c, qint64 bookingNo, qint64 placeholderCustomerNo, const RowsAsRead& asRead,
                         const QString* held);
// Both check and remove in one transaction that holds the write lock from its start.

// ---- Rooms and guests ----------------------------------------------------------------

// What refuses a room to a booking: the message the booking window and the rooms dialog
// show when another booking holds one of its rooms on one of its nights.
inline const QString RoomConflictMessage = QStringLiteral(
    "One or more selected rooms conflict with rooms previously booked.\n"
    "Please select alternative rooms by clicking \"Add / Remove Rooms\"");

enum class GuestSave {
    Saved,
    RoomTaken,    // another booking holds the room on a night of this booking
    BookingGone,  // the booking was cancelled at another desk
    RoomGone,     // the room was removed at another desk
    Changed,      // the room's row was added, changed or removed at another desk
    Unpriceable,  // the completed booking has no rates to be priced again with it
};

// Writes the Guests row of a room of a booking in one transaction that holds the write
// lock from its start: the one row of that booking and room is updated, or added
// (CheckIn "No") when there is none. asRead is that row as the dialog read it, empty
// when the room had none. Nothing is written unless the booking still exists, the row
// is still as read, and (for a room new to the booking) no other booking holds the
// room on one of this booking's nights as stored now. A completed booking is priced
// again in the same transaction (reprice); what that came to goes to *priced: the money
// columns written, or (Unpriceable, nothing written) what the user is told.
GuestSave saveGuest(db::Connection& c, qint64 bookingNo, qint64 roomNo, const QString& guestName, int adults, int children,
                    const QVariantMap& asRead, const hotel::Settings& settings, WriteResult* priced = nullptr);

// ---- Completing a booking ---------------------------------------------------------------

struct PaymentFields {
    qint64 pricingRate = 0;  // SeasonID
    int discount = 0;
    int payMethod = 0;
    // CardColumns. The security code is never stored: CardSecurity is written empty,
    // whatever card[4] holds.
    std::array<QString, 6> card;
    // The card number box still shows the stored number masked: CardNumber keeps it.
    bool keepCardNumber = false;
    double subTotal = 0, tax = 0, taxContent = 0;
    double total = 0, deposit = 0, balance = 0;
};

struct Completion {
    qint64 bookingNo = 0;
    qint64 customerNo = 0;
    std::array<QString, 11> customer;  // CustomerColumns
    BookingFields booking;             // its customerNo is ignored: customerNo above counts
    QDate bookingDate;                 // written only when valid (the first completion)
    PaymentFields payment;
    // pricedRows as they were when the window worked out the amounts it saves.
    QString pricedRows;
};

// Saves a completed booking in one transaction that holds the write lock from its
// start: its Customers, Bookings and Payments rows, then its rebuilt RoomFinancial
// lines. Refused, with nothing saved: RoomTaken, another booking holds one of its rooms
// on one of its nights; Gone, the booking or one of its rows is missing; Changed, a row
// changed at another desk since the window read it (asRead), or rooms, guests or extras
// that are no longer those the amounts were worked out from (pricedRows); Unpriceable,
// its rooms have no rate in the chosen season, so its money lines would price them at
// nothing. An empty text written where asRead holds Null stays Null. An Un-Available
// booking is saved with every amount 0 (Balance: 0 less the amount paid), whatever the
// window worked out.
WriteResult completeBooking(db::Connection& c, const Completion& done, const RowsAsRead& asRead,
                            const hotel::Settings& settings);

// A card number as the booking window shows it and the file keeps it: every character
// but a blank or a hyphen is a place, whatever script or form it is written in; of a
// number of twelve places or more the last four are shown when they are digits 0 to 9,
// and every other place becomes one "*" (blanks and hyphens stay); a shorter number is
// masked whole. Masking a masked number changes nothing.
QString maskedCardNumber(const QString& stored);

}  // namespace bookings
