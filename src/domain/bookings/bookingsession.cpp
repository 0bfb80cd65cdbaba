#include "domain/bookings/bookingsession.h"

#include "platform/database.h"

#include "domain/bookings/occupancy.h"
#include "platform/money.h"

namespace bookings {

namespace {

// A booking whose row could not be read in full must not be written from the window.
const QString kNotReady = QStringLiteral(
    "The details of this booking could not be read, so it cannot be changed or saved here.\n"
    "Please close this window and open the booking again.");

// A booking whose rows could not be read because the file could not be reached.
const QString kUnread = QStringLiteral(
    "The details of Booking No: %1 could not be read, so this window does not show them and changes nothing "
    "of the booking. They are read again when you next change or save the booking here.");

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool isNumber(const QString& text) {
    double v = 0;
    return money::parse(text.trimmed(), &v);
}

// The customer's values of a row that holds the customer's columns, as the booking
// window's boxes show them.
std::array<QString, 11> customerTexts(const db::Recordset& rs) {
    std::array<QString, 11> texts;
    for (size_t i = 0; i < CustomerColumns.size(); ++i)
        texts[i] = db::toText(rs.value(QString::fromLatin1(CustomerColumns[i])));
    return texts;
}

}  // namespace

void BookingSession::begin(qint64 bookingNo, qint64 roomNo, qint64 customerNo) {
    bookingNo_ = bookingNo;
    roomNo_ = roomNo;
    customerNo_ = customerNo;
    // An existing booking is unread until a read of it has worked.
    unread_ = bookingNo != 0;
}

bool BookingSession::load(db::Connection& c, qint64 bookingNo) {
    unread_ = true;
    try {
        const bool found = readBooking(c, bookingNo);
        unread_ = false;
        return found;
    } catch (const db::Unreachable&) {
        throw;
    } catch (const db::Error&) {
        // The file was read, and the booking in it cannot be: reading it again helps not.
        unread_ = false;
        throw;
    }
}

bool BookingSession::readBooking(db::Connection& c, qint64 bookingNo) {
    bookingNo_ = bookingNo;
    placeholder_ = false;
    recordReady_ = false;
    read_ = {};
    // Read again after a read that failed: nothing of what was worked out before stays.
    asRead_ = {};
    subTotal_ = taxRate_ = taxContent_ = 0;
    priced_ = {};
    cardShown_.clear();
    // The booking's rows read as one moment, the change counter read once.
    const db::ReadTogether together(c);
    const db::Recordset rs = c.open(QStringLiteral("Select * From qCustomerBookings Where BookingNo = ?"), {bookingNo});
    if (rs.eof()) {
        goneElsewhere_ = true;
        return false;
    }
    const QDate from = db::toDate(rs.value(QStringLiteral("BookDate")));
    const QDate to = db::toDate(rs.value(QStringLiteral("LeaveDate")));
    if (!from.isValid() || !to.isValid())
        throw db::Error(QStringLiteral("Booking No: %1 has no valid arrival or departure date.").arg(bookingNo));
    customerNo_ = db::toLong(rs.value(QStringLiteral("CustomerNo")));
    read_.customer = customerTexts(rs);
    read_.bookDate = from;
    read_.leaveDate = to;
    storedStatus_ = int(db::toLong(rs.value(QStringLiteral("Status"))));
    read_.status = storedStatus_;
    read_.rooms = db::toLong(rs.value(QStringLiteral("RoomCount")));
    read_.adults = db::toLong(rs.value(QStringLiteral("AdultCount")));
    read_.children = db::toLong(rs.value(QStringLiteral("ChildrenCount")));
    read_.cars = db::toLong(rs.value(QStringLiteral("CarCount")));
    read_.notes = db::toText(rs.value(QStringLiteral("Notes")));
    // The customer and booking columns as shown: what a save must still find.
    asRead_.customer = rs.rowValues();
    asRead_.booking = rs.rowValues();

    const db::Recordset pay = c.open(QStringLiteral("Select * From Payments Where BookingNo = ?"), {bookingNo});
    if (!pay.eof()) {
        read_.hasPayment = true;
        read_.pricingRate = pay.value(QStringLiteral("PricingRate"));
        read_.discount = pay.value(QStringLiteral("Discount"));
        read_.payMethod = pay.value(QStringLiteral("PayMethod"));
        for (size_t i = 0; i < CardColumns.size(); ++i) {
            // A security code stored by an earlier version is never shown again.
            if (i == 4) continue;
            const QVariant v = pay.value(QString::fromLatin1(CardColumns[i]));
            if (isNull(v)) continue;
            // A card number is shown masked; left as it is, the stored number stays.
            read_.card[i] = i == 1 ? maskedCardNumber(db::toText(v)) : db::toText(v);
        }
        cardShown_ = read_.card[1].toString();
        auto stored = [&pay](const char* column, double& field) {
            const QVariant v = pay.value(QString::fromLatin1(column));
            if (!isNull(v)) field = db::toDouble(v);
        };
        stored("SubTotal", subTotal_);
        stored("Tax", taxRate_);
        stored("TaxContent", taxContent_);
        const char* const amounts[3] = {"Total", "Deposit", "Balance"};
        for (size_t i = 0; i < 3; ++i) read_.amounts[i] = pay.value(QString::fromLatin1(amounts[i]));
    }
    asRead_.payment = pay.rowValues();
    // The stored amounts were worked out from the rooms and extras stored with them.
    pricedRows_ = pricedRows(c, bookingNo);
    recordReady_ = true;
    return true;
}

NewBooking::Outcome BookingSession::create(db::Connection& c, const BookingFields& fields, qint64 roomNo) {
    roomNo_ = roomNo;
    placeholder_ = true;
    const NewBooking nb = createProvisionalBooking(c, fields, roomNo);
    if (nb.outcome != NewBooking::Outcome::Written) return nb.outcome;
    customerNo_ = nb.customerNo;
    bookingNo_ = nb.bookingNo;
    asRead_ = nb.rows;
    shownRows_ = nb.held;
    pricedRows_ = pricedRows(c, bookingNo_);
    storedStatus_ = ProvisionalStatus;
    createdHere_ = true;
    recordReady_ = true;
    return nb.outcome;
}

BookingLists BookingSession::readLists(db::Connection& c, const hotel::Settings& settings) {
    BookingLists lists;
    const db::ReadTogether together(c);
    // What the lists show, as closing must still find it (read at the same moment).
    shownRows_ = heldRows(c, bookingNo_);
    db::Recordset rooms =
        c.open(QStringLiteral("Select * from qAssignedRooms Where BookingNo = ? Order By RoomName"), {bookingNo_});
    hasRooms_ = !rooms.eof();
    for (; !rooms.eof(); rooms.moveNext()) {
        if (db::toText(rooms.value(QStringLiteral("State"))).compare(QLatin1String("Dirty"), Qt::CaseInsensitive) == 0)
            lists.dirtyRoom = true;
        lists.rooms << QStringList{db::toText(rooms.value(QStringLiteral("RoomName"))),
                                   db::toText(rooms.value(QStringLiteral("GuestName")))};
    }
    db::Recordset venues = c.open(QStringLiteral("Select GuestName, VenueName, Description From qVenueBookings "
                                                 "Where BookingNo = ? Order By VenueName, Description, GuestName"),
                                  {bookingNo_});
    for (; !venues.eof(); venues.moveNext())
        lists.venues << QStringList{db::toText(venues.value(QStringLiteral("GuestName"))),
                                    db::toText(venues.value(QStringLiteral("VenueName"))),
                                    db::toText(venues.value(QStringLiteral("Description")))};
    db::Recordset extras =
        c.open(QStringLiteral("Select * From Extras Where BookingNo = ? Order By ServiceName"), {bookingNo_});
    for (; !extras.eof(); extras.moveNext()) {
        const QVariant rate = extras.value(QStringLiteral("Rate"));
        lists.extras << QStringList{db::toText(extras.value(QStringLiteral("ServiceName"))),
                                    isNull(rate) ? QString() : settings.currencySymbol + money::plain(db::toDouble(rate))};
    }
    dirtyRoom_ = lists.dirtyRoom;
    return lists;
}

std::optional<QString> BookingSession::whyNotWritable() const {
    // A booking that is gone is said to be gone, never to be unread.
    if (goneElsewhere_) return goneMessage(bookingNo_);
    if (unread()) return kUnread.arg(bookingNo_);
    if (!recordReady_ || removed_) return kNotReady;
    return std::nullopt;
}

bool BookingSession::stillThere(db::Connection& c) {
    if (bookingExists(c, bookingNo_)) return true;
    goneElsewhere_ = true;
    return false;
}

int BookingSession::statusToWrite(int chosen) const {
    return storedStatus_ == ProvisionalStatus ? ProvisionalStatus : chosen;
}

BookingSession::StayResult BookingSession::writeStay(db::Connection& c, BookingFields fields,
                                                     const hotel::Settings& settings) {
    if (!recordReady_ || removed_ || changedElsewhere_) return {};
    fields.customerNo = customerNo_;
    fields.status = statusToWrite(fields.status);
    const WriteResult r = writeBookingRow(c, bookingNo_, fields, asRead_.booking, settings);
    switch (r.outcome) {
    case WriteResult::Outcome::Written:
        asRead_.booking = r.row;
        moneyRepriced(r.money);
        break;
    // Nothing was written: the stay as stored stays.
    case WriteResult::Outcome::RoomTaken: return {StayWrite::Taken, r.message};
    case WriteResult::Outcome::Unpriceable: return {StayWrite::Unpriced, r.message};
    case WriteResult::Outcome::Changed:
    case WriteResult::Outcome::Gone:
        // Said once; every later write would only say it again.
        changedElsewhere_ = true;
        if (r.outcome == WriteResult::Outcome::Gone) goneElsewhere_ = true;
        return {StayWrite::Refused, r.message};
    }
    return {StayWrite::Written, QString()};
}

QDate BookingSession::storedFrom() const { return db::toDate(asRead_.booking.value(QStringLiteral("BookDate"))); }

QDate BookingSession::storedTo() const { return db::toDate(asRead_.booking.value(QStringLiteral("LeaveDate"))); }

BookingSession::CustomerPick BookingSession::pickCustomer(db::Connection& c, qint64 customerNo, BookingFields fields,
                                                          const hotel::Settings& settings) {
    // The booking's own placeholder was picked: there is nobody else to attach.
    if (placeholder_ && customerNo == customerNo_) return {};
    const db::Recordset rs = c.open(QStringLiteral("Select * From Customers Where CustomerNo = ?"), {customerNo});
    if (rs.eof()) return {CustomerPick::Refused, customerGoneMessage()};
    fields.customerNo = customerNo;
    fields.status = statusToWrite(fields.status);
    {
        // The booking moves to the chosen customer before the placeholder goes; returning
        // before the commit writes nothing.
        db::Transaction t(c);
        const WriteResult r = writeBookingRow(c, bookingNo_, fields, asRead_.booking, settings);
        if (r.outcome == WriteResult::Outcome::Changed || r.outcome == WriteResult::Outcome::Gone) {
            changedElsewhere_ = true;
            if (r.outcome == WriteResult::Outcome::Gone) goneElsewhere_ = true;
        }
        if (!r.written()) return {CustomerPick::Refused, r.message};
        if (placeholder_) deletePlaceholderCustomer(c, customerNo_);
        t.commit();
        asRead_.booking = r.row;
    }
    asRead_.customer = rs.rowValues();
    customerNo_ = customerNo;
    placeholder_ = false;
    return {CustomerPick::Picked, QString(), customerTexts(rs)};
}

void BookingSession::moneyRepriced(const QVariantMap& money) {
    if (!money.isEmpty()) repricedHere_ = true;
    for (auto it = money.cbegin(); it != money.cend(); ++it) asRead_.payment.insert(it.key(), it.value());
}

BookingSession::PriceResult BookingSession::price(db::Connection& c, qint64 season, int nights, int discount,
                                                  const hotel::Settings& settings) {
    // Read before the rates: a change at another desk in between makes OK refuse, never
    // pass a price for rooms the booking no longer has.
    const QString priced = pricedRows(c, bookingNo_);
    if (const std::optional<QString> why = pricing::whyUnpriced(c, bookingNo_, season))
        return {Pricing::Unpriced,
                QStringLiteral("The stay cannot be priced, because %1.\nChoose a season that has a rate for "
                               "each of its rooms, or enter the missing rate in Room Rates.")
                    .arg(*why),
                {}};
    pricing::StayInput in;
    in.rates = pricing::seasonRates(c, bookingNo_, season);
    in.extrasTotal = pricing::extrasTotal(c, bookingNo_);
    in.nights = nights;
    in.discount = discount;
    in.roomCalculation = settings.roomCalculation;
    in.taxable = settings.taxable;
    in.taxRate = settings.taxRate;
    const pricing::Charges ch = pricing::stayCharges(in);
    priced_ = {season, nights, discount, ch};
    pricedRows_ = priced;
    subTotal_ = ch.subtotal;
    taxRate_ = ch.taxRate;
    taxContent_ = ch.taxContent;
    return {Pricing::Priced, QString(), priced_};
}

void BookingSession::priceAdjusted(db::Connection& c, double total, const hotel::Settings& settings) {
    const pricing::Adjustment a = pricing::fromTotal(total, settings.taxable, settings.taxRate);
    pricedRows_ = pricedRows(c, bookingNo_);
    taxRate_ = a.taxRate;
    subTotal_ = a.subtotal;
    taxContent_ = a.taxContent;
}

void BookingSession::amountsSetToZero(db::Connection& c) {
    if (!recordReady_ || removed_) return;
    pricedRows_ = pricedRows(c, bookingNo_);
}

BookingSession::Balance BookingSession::paidRule(const QString& total, const QString& paid) {
    Balance b;
    double t = 0;
    if (!money::parse(total, &t)) t = 0;
    double p = 0;
    if (!money::parse(paid, &p)) {
        b.paid = QStringLiteral("0");
        p = 0;
    }
    b.balance = money::format(t - p);
    return b;
}

std::optional<QString> BookingSession::balanceForTotal(const QString& total, const QString& paid) {
    // With an amount paid entered, a balance left from the earlier total would be saved by
    // OK as it stands. An empty or non-numeric Paid box is left for OK to refuse.
    double t = 0;
    double p = 0;
    if (!money::parse(total, &t) || !money::parse(paid, &p)) return std::nullopt;
    return money::format(t - p);
}

std::optional<Refusal> BookingSession::completionRefusal(const CompletionEntries& e) const {
    const QString paid = e.paid.trimmed();
    const QString balance = e.balance.trimmed();
    if (e.firstname.trimmed().isEmpty() || e.surname.trimmed().isEmpty())
        return Refusal{BookingTab::General, QStringLiteral("Please complete the customers firstname and surname!")};
    if (!hasRooms_)
        return Refusal{BookingTab::Booking, QStringLiteral("A booking must have at least one room assigned.\n"
                                                           "Please assign a room by clicking \"Add / Remove Rooms\"")};
    if (paid.isEmpty() || balance.isEmpty())
        return Refusal{BookingTab::Payment, QStringLiteral("Please complete the amount paid and balance fields!")};
    if (!isNumber(e.total))
        return Refusal{BookingTab::Payment, QStringLiteral("Please click \"Calc\" to calculate total stay charges")};
    if (!isNumber(paid) || !isNumber(balance))
        return Refusal{BookingTab::Payment, QStringLiteral("Amount paid and balance must be entered as numbers only!")};
    return std::nullopt;
}

bool BookingSession::roomConflicts(db::Connection& c, const QDate& from, const QDate& to) const {
    return occupancy::roomConflicts(c, bookingNo_, from, to);
}

Completion BookingSession::completion(Completion entries, const QDate& today) const {
    Completion r = std::move(entries);
    r.bookingNo = bookingNo_;
    r.customerNo = customerNo_;
    r.booking.customerNo = customerNo_;
    // The day a booking was made is the day it is completed for the first time.
    r.bookingDate = storedStatus_ == ProvisionalStatus ? today : QDate();
    r.payment.subTotal = subTotal_;
    r.payment.tax = taxRate_;
    r.payment.taxContent = taxContent_;
    r.pricedRows = pricedRows_;
    return r;
}

BookingSession::CompleteResult BookingSession::complete(db::Connection& c, const Completion& rows,
                                                        const hotel::Settings& settings) {
    const bool first = storedStatus_ == ProvisionalStatus;
    // Customer, booking, payment and money lines together or not at all: a booking half
    // saved would stay provisional and go when the window closes.
    const WriteResult saved = completeBooking(c, rows, asRead_, settings);
    switch (saved.outcome) {
    case WriteResult::Outcome::Written: break;
    // Another desk took a room after OK's checks; nothing was saved.
    case WriteResult::Outcome::RoomTaken: return {Completed::RoomTaken, saved.message};
    case WriteResult::Outcome::Unpriceable: return {Completed::Unpriced, saved.message};
    case WriteResult::Outcome::Changed:
    case WriteResult::Outcome::Gone:
        changedElsewhere_ = true;
        // What this window changed as it went is in the file all the same.
        return {Completed::Refused,
                repricedHere_ && saved.outcome == WriteResult::Outcome::Changed
                    ? saved.message + QStringLiteral("\nThe changes of dates, rooms and extras made in this window are "
                                                     "in the file, with the booking's charges worked out again for them.")
                    : saved.message};
    }
    // From here on the booking is a real one, so closing the window keeps it.
    storedStatus_ = rows.booking.status;
    placeholder_ = false;
    return {first ? Completed::First : Completed::Again, QString()};
}

qint64 BookingSession::placeholderToRemove() const {
    return storedStatus_ == ProvisionalStatus && placeholder_ ? customerNo_ : 0;
}

Removal BookingSession::cancel(db::Connection& c) {
    // Closing the window after a cancel that failed removes an unfinished booking as
    // Cancel does.
    cancelAsked_ = true;
    const Removal r = cancelAsShown(c, bookingNo_, placeholderToRemove(), asRead_);
    if (r == Removal::Removed || r == Removal::Gone) removed_ = true;
    // The user confirmed the cancellation of the booking as shown: another desk's change
    // since is kept.
    if (r == Removal::Changed || r == Removal::Completed) changedElsewhere_ = true;
    return r;
}

QString BookingSession::cancelRefused(qint64 bookingNo) {
    return QStringLiteral(
               "Booking No: %1 was changed at another desk after this window read it, so it has not been "
               "cancelled; the booking keeps what the other desk saved.\nPlease close this window and open "
               "the booking again.")
        .arg(bookingNo);
}

bool BookingSession::removesWhenClosing() const {
    // Someone else's provisional booking, opened here, is theirs to finish.
    return createdHere_ && storedStatus_ == ProvisionalStatus && !removed_;
}

Removal BookingSession::removeWhenClosing(db::Connection& c) {
    // Checked in the file, not in this session's memory: a booking another desk has
    // completed or changed stays as that desk left it.
    const Removal r = removeUnfinished(c, bookingNo_, placeholderToRemove(), asRead_, cancelAsked_ ? nullptr : &shownRows_);
    if (r == Removal::Removed || r == Removal::Gone) removed_ = true;
    return r;
}

}  // namespace bookings
