#include "domain/bookings/bookingrows.h"

#include "platform/database.h"

#include "domain/bookings/modRoomFinancial.h"
#include "domain/bookings/occupancy.h"
#include "domain/bookings/pricing.h"
#include "domain/values.h"
#include "platform/money.h"

namespace bookings {

NewBooking createProvisionalBooking(db::Connection& c, const BookingFields& f, qint64 roomNo) {
    auto refused = [](NewBooking::Outcome why) {
        NewBooking none;
        none.outcome = why;
        return none;
    };
    NewBooking nb;
    db::Transaction t(c);
    // The customer comes first because the booking points at it; the guest and payment
    // rows come after the booking because they point at it.
    nb.customerNo = c.insert(QStringLiteral("Customers"), {QStringLiteral("Surname")}, {PlaceholderSurname});
    nb.bookingNo =
        c.insert(QStringLiteral("Bookings"),
                 {QStringLiteral("CustomerNo"), QStringLiteral("BookDate"), QStringLiteral("LeaveDate"),
                  QStringLiteral("Status"), QStringLiteral("RoomCount"), QStringLiteral("AdultCount"),
                  QStringLiteral("ChildrenCount"), QStringLiteral("CarCount")},
                 {nb.customerNo, f.bookDate, f.leaveDate, ProvisionalStatus, f.rooms, f.adults, f.children, f.cars});
    // The room was listed free a moment ago; another desk may have taken it, or removed
    // it, since. Returning without the commit writes nothing.
    if (roomNo != 0 && !roomExists(c, roomNo)) return refused(NewBooking::Outcome::RoomGone);
    if (roomNo != 0 && occupancy::busyKeys(c, f.bookDate, f.leaveDate, occupancy::Key::RoomNo).contains(roomNo))
        return refused(NewBooking::Outcome::RoomTaken);
    if (roomNo != 0)
        c.insert(QStringLiteral("Guests"),
                 {QStringLiteral("BookingNo"), QStringLiteral("GuestName"), QStringLiteral("CheckIn"),
                  QStringLiteral("AdultCount"), QStringLiteral("ChildCount"), QStringLiteral("RoomNo")},
                 {nb.bookingNo, QStringLiteral("No Name"), QStringLiteral("No"), 1, 0, roomNo});
    c.insert(QStringLiteral("Payments"), {QStringLiteral("BookingNo")}, {nb.bookingNo});
    // The rows as written are the rows the window has read.
    nb.rows.customer = c.open(QStringLiteral("Select * From Customers Where CustomerNo = ?"), {nb.customerNo}).rowValues();
    nb.rows.booking = c.open(QStringLiteral("Select * From Bookings Where BookingNo = ?"), {nb.bookingNo}).rowValues();
    nb.rows.payment = c.open(QStringLiteral("Select * From Payments Where BookingNo = ?"), {nb.bookingNo}).rowValues();
    nb.held = heldRows(c, nb.bookingNo);
    t.commit();
    return nb;
}

namespace {

QString changedMessage(qint64 bookingNo, const QString& what) {
    return QStringLiteral(
               "Booking No: %1 could not be saved: its %2 were changed at another desk after this window "
               "read them, so nothing of this save has been written.\nPlease close this window and open the "
               "booking again.")
        .arg(bookingNo)
        .arg(what);
}

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Writes values to the one row where picks, provided the columns written still hold
// what asRead says (the row as the window read it): Gone with the text gone, or Changed
// with the text changed, writes nothing. skip: a column written without that check.
// *stored: the row as now stored.
WriteResult writeAsRead(db::Connection& c, const QString& table, const QString& where, const db::Params& params,
                        const db::ColumnValues& values, const QVariantMap& asRead, const QString& gone,
                        const QString& changed, const QString& skip = {}, QVariantMap* stored = nullptr) {
    QVariantMap check;
    if (!asRead.isEmpty())
        for (const auto& v : values)
            if (v.first != skip) check.insert(v.first, asRead.value(v.first));
    // A box left empty over a Null column writes Null, not '': the row stays as it was,
    // and the other desks that read it raise no false conflict.
    db::ColumnValues written = values;
    for (auto& v : written)
        if (v.second.typeId() == QMetaType::QString && v.second.toString().isEmpty() && asRead.contains(v.first) &&
            isNull(asRead.value(v.first)))
            v.second = QVariant();
    try {
        const QVariantMap row = c.updateRow(table, where, params, written, check);
        if (stored) *stored = row;
    } catch (const db::Conflict& e) {
        if (e.gone()) return {WriteResult::Outcome::Gone, gone};
        return {WriteResult::Outcome::Changed, changed};
    }
    return {};
}

db::ColumnValues bookingValues(qint64 customerNo, const BookingFields& f) {
    return {{QStringLiteral("CustomerNo"), customerNo},
            {QStringLiteral("BookDate"), f.bookDate},
            {QStringLiteral("LeaveDate"), f.leaveDate},
            {QStringLiteral("Status"), f.status},
            {QStringLiteral("RoomCount"), f.rooms},
            {QStringLiteral("AdultCount"), f.adults},
            {QStringLiteral("ChildrenCount"), f.children},
            {QStringLiteral("CarCount"), f.cars},
            {QStringLiteral("Notes"), f.notes}};
}

}  // namespace

QString unpriceableMessage(qint64 bookingNo, const QString& why) {
    return QStringLiteral(
               "Booking No: %1 cannot be priced, because %2, so this change has not been saved and "
               "the booking keeps its amounts.\nChoose a season that has a rate for each of its rooms "
               "(or enter the missing rate in Room Rates), click Calc and OK, then make the change "
               "again.")
        .arg(bookingNo)
        .arg(why);
}

WriteResult writeBookingRow(db::Connection& c, qint64 bookingNo, const BookingFields& f, const QVariantMap& asRead,
                            const hotel::Settings& settings) {
    // The write lock from the start: no other desk can book a room on a new night, or
    // change the row, between the checks and the write. Returning before the commit
    // writes nothing.
    db::Transaction t(c);
    QVariantMap stored;
    const WriteResult row = writeAsRead(
        c, QStringLiteral("Bookings"), QStringLiteral("BookingNo = ?"), {bookingNo}, bookingValues(f.customerNo, f),
        asRead, goneMessage(bookingNo),
        QStringLiteral("Booking No: %1 was changed at another desk after this window read it, so this change has not "
                       "been written; the booking keeps what the other desk saved.\nPlease close this window and open "
                       "the booking again.")
            .arg(bookingNo),
        {}, &stored);
    if (!row.written()) return row;
    WriteResult written;
    const bool newStay = db::toDate(asRead.value(QStringLiteral("BookDate"))) != f.bookDate ||
                         db::toDate(asRead.value(QStringLiteral("LeaveDate"))) != f.leaveDate;
    if (newStay) {
        // A new night for a room the booking holds is an assignment of that room.
        if (occupancy::roomConflicts(c, bookingNo, f.bookDate, f.leaveDate))
            return {WriteResult::Outcome::RoomTaken, RoomConflictMessage};
        written = reprice(c, bookingNo, settings);
        if (!written.written()) return written;
    }
    t.commit();
    written.row = stored;
    return written;
}

QString pricedRows(db::Connection& c, qint64 bookingNo) {
    auto field = [](const QVariant& v) { return isNull(v) ? QStringLiteral("~") : v.toString(); };
    QString out;
    db::Recordset guests = c.open(
        QStringLiteral("Select GuestNo, RoomNo, AdultCount, ChildCount From Guests Where BookingNo = ? Order By GuestNo"),
        {bookingNo});
    for (; !guests.eof(); guests.moveNext())
        out += QStringLiteral("G%1:%2:%3:%4;")
                   .arg(field(guests.value(0)), field(guests.value(1)), field(guests.value(2)), field(guests.value(3)));
    db::Recordset extras =
        c.open(QStringLiteral("Select ExtraNo, Rate From Extras Where BookingNo = ? Order By ExtraNo"), {bookingNo});
    for (; !extras.eof(); extras.moveNext())
        out += QStringLiteral("E%1:%2;").arg(field(extras.value(0)), field(extras.value(1)));
    return out;
}

WriteResult reprice(db::Connection& c, qint64 bookingNo, const hotel::Settings& settings) {
    db::Transaction t(c);
    const db::Recordset b =
        c.open(QStringLiteral("Select BookDate, LeaveDate, Status From Bookings Where BookingNo = ?"), {bookingNo});
    if (b.eof() || db::toLong(b.value(2)) == ProvisionalStatus) return {};
    const db::Recordset p =
        c.open(QStringLiteral("Select PricingRate, Discount, Deposit From Payments Where BookingNo = ?"), {bookingNo});
    if (p.eof()) return {};
    // Rooms taken out of use earn nothing, whatever they hold.
    const bool noCharge = db::toLong(b.value(2)) == UnavailableStatus;
    const qint64 season = db::toLong(p.value(0));
    // Rates that are gone would price the stay at nothing: the stored amounts stay.
    if (!noCharge)
        if (const std::optional<QString> why = pricing::whyUnpriced(c, bookingNo, season))
            return {WriteResult::Outcome::Unpriceable, unpriceableMessage(bookingNo, *why)};
    pricing::Charges ch;
    if (!noCharge) {
        pricing::StayInput in;
        in.rates = pricing::seasonRates(c, bookingNo, season);
        in.extrasTotal = pricing::extrasTotal(c, bookingNo);
        const QDate from = db::toDate(b.value(0)), to = db::toDate(b.value(1));
        in.nights = from.isValid() && to.isValid() && from < to ? int(from.daysTo(to)) : 0;
        in.discount = int(db::toLong(p.value(1)));
        in.roomCalculation = settings.roomCalculation;
        in.taxable = settings.taxable;
        in.taxRate = settings.taxRate;
        ch = pricing::stayCharges(in);
    }
    // The amounts as the window's boxes hold them: two decimals.
    const double total = money::round2(ch.total);
    const QVariantMap money = {{QStringLiteral("SubTotal"), ch.subtotal},
                               {QStringLiteral("Tax"), ch.taxRate},
                               {QStringLiteral("TaxContent"), ch.taxContent},
                               {QStringLiteral("Total"), total},
                               {QStringLiteral("Balance"), money::round2(total - db::toDouble(p.value(2)))}};
    c.execute(QStringLiteral("Update Payments Set SubTotal = ?, Tax = ?, TaxContent = ?, Total = ?, Balance = ? "
                             "Where BookingNo = ?"),
              {money.value(QStringLiteral("SubTotal")), money.value(QStringLiteral("Tax")),
               money.value(QStringLiteral("TaxContent")), money.value(QStringLiteral("Total")),
               money.value(QStringLiteral("Balance")), bookingNo});
    modRoomFinancial::BuildRoomFinancial(c, bookingNo, settings);
    t.commit();
    WriteResult done;
    done.money = money;
    return done;
}

// ---- What a window knows of a booking ------------------------------------------------------

namespace {

// Every column of every row, typed, so that no two different rows give one text.
void appendRows(QString& out, const db::Recordset& rows, QChar tag) {
    for (int r = 0; r < rows.recordCount(); ++r) {
        out += tag;
        for (int i = 0; i < rows.fieldCount(); ++i) {
            const QVariant& v = rows.valueAt(r, i);
            if (isNull(v))
                out += QStringLiteral("|~");
            else if (v.typeId() == QMetaType::Double)
                out += QStringLiteral("|r") + QString::number(v.toDouble(), 'g', 17);
            else if (v.typeId() == QMetaType::QString)
                out += QStringLiteral("|t%1:").arg(v.toString().size()) + v.toString();
            else
                out += QStringLiteral("|n") + v.toString();
        }
        out += QLatin1Char(';');
    }
}

}  // namespace

QString heldRows(const db::Connection& c, qint64 bookingNo) {
    QString out;
    appendRows(out, c.open(QStringLiteral("Select * From Guests Where BookingNo = ? Order By GuestNo"), {bookingNo}),
               QLatin1Char('G'));
    appendRows(out, c.open(QStringLiteral("Select * From Extras Where BookingNo = ? Order By ExtraNo"), {bookingNo}),
               QLatin1Char('E'));
    appendRows(out,
               c.open(QStringLiteral("Select * From VenueBookings Where GuestNo In "
                                     "(Select GuestNo From Guests Where BookingNo = ?) Order By VenueBookingNo"),
                      {bookingNo}),
               QLatin1Char('V'));
    return out;
}

WriteResult addExtra(db::Connection& c, qint64 bookingNo, const QString& serviceName, double rate,
                     const hotel::Settings& settings) {
    db::Transaction t(c);
    // An extra is only added to a booking that is still there, so that none is left
    // without its booking. Returning before the commit writes nothing.
    if (!bookingExists(c, bookingNo)) return {WriteResult::Outcome::Gone, goneMessage(bookingNo)};
    c.insert(QStringLiteral("Extras"), {QStringLiteral("BookingNo"), QStringLiteral("ServiceName"), QStringLiteral("Rate")},
             {bookingNo, serviceName, rate});
    // A completed booking's money follows its extras at once.
    const WriteResult priced = reprice(c, bookingNo, settings);
    if (priced.written()) t.commit();
    return priced;
}

WriteResult removeExtra(db::Connection& c, qint64 bookingNo, qint64 extraNo, const hotel::Settings& settings) {
    db::Transaction t(c);
    if (!bookingExists(c, bookingNo)) return {WriteResult::Outcome::Gone, goneMessage(bookingNo)};
    const bool removed =
        c.execute(QStringLiteral("Delete From Extras Where ExtraNo = ? And BookingNo = ?"), {extraNo, bookingNo}) > 0;
    const WriteResult priced = removed ? reprice(c, bookingNo, settings) : WriteResult();
    if (priced.written()) t.commit();
    return priced;
}

QList<ExtraLine> bookingExtras(const db::Connection& c, qint64 bookingNo) {
    QList<ExtraLine> lines;
    for (db::Recordset rs =
             c.open(QStringLiteral("Select * From Extras Where BookingNo = ? Order by ServiceName"), {bookingNo});
         !rs.eof(); rs.moveNext()) {
        ExtraLine l;
        l.extraNo = db::toLong(rs.value(QStringLiteral("ExtraNo")));
        l.serviceName = NullToString(rs.value(QStringLiteral("ServiceName")));
        const QVariant rate = rs.value(QStringLiteral("Rate"));
        if (rate.isValid() && !rate.isNull()) l.rate = db::toDouble(rate);
        lines << l;
    }
    return lines;
}

namespace {

// Whether the one row where picks holds the columns of asRead that the table has,
// exactly (an empty asRead: the window found no row, and there is none).
bool holdsAsRead(const db::Connection& c, const QString& table, const QString& where, const db::Params& params,
                 const QVariantMap& asRead) {
    const db::Recordset now = c.open(QStringLiteral("Select * From %1 Where %2").arg(table, where), params);
    if (now.eof() || asRead.isEmpty()) return now.eof() && asRead.isEmpty();
    QVariantMap own;
    for (int i = 0; i < now.fieldCount(); ++i)
        if (asRead.contains(now.fieldName(i))) own.insert(now.fieldName(i), asRead.value(now.fieldName(i)));
    try {
        c.checkRow(table, where, params, own);
    } catch (const db::Conflict&) {
        return false;
    }
    return true;
}

// The removal of a booking as shown (cancelAsShown, removeUnfinished).
Removal removeAsShown(db::Connection& c, qint64 bookingNo, qint64 placeholderCustomerNo, const RowsAsRead& asRead,
                      bool provisionalOnly, const QString* held) {
    // The write lock from the start: no other desk can complete or change the booking
    // between the checks and the removal.
    db::Transaction t(c);
    const db::Recordset b = c.open(QStringLiteral("Select Status From Bookings Where BookingNo = ?"), {bookingNo});
    if (b.eof()) return Removal::Gone;
    if (provisionalOnly && db::toLong(b.value(0)) != ProvisionalStatus) return Removal::Completed;
    const QString byBooking = QStringLiteral("BookingNo = ?");
    bool asShown = holdsAsRead(c, QStringLiteral("Bookings"), byBooking, {bookingNo}, asRead.booking) &&
                   holdsAsRead(c, QStringLiteral("Payments"), byBooking, {bookingNo}, asRead.payment);
    if (asShown && held)
        asShown =
            (placeholderCustomerNo == 0 || holdsAsRead(c, QStringLiteral("Customers"), QStringLiteral("CustomerNo = ?"),
                                                       {placeholderCustomerNo}, asRead.customer)) &&
            heldRows(c, bookingNo) == *held;
    if (!asShown) return Removal::Changed;
    deleteBooking(c, bookingNo, placeholderCustomerNo);
    t.commit();
    return Removal::Removed;
}

}  // namespace

Removal cancelAsShown(db::Connection& c, qint64 bookingNo, qint64 placeholderCustomerNo, const RowsAsRead& asRead) {
    return removeAsShown(c, bookingNo, placeholderCustomerNo, asRead, false, nullptr);
}

Removal removeUnfinished(db::Connection& c, qint64 bookingNo, qint64 placeholderCustomerNo, const RowsAsRead& asRead,
                         const QString* held) {
    return removeAsShown(c, bookingNo, placeholderCustomerNo, asRead, true, held);
}

GuestSave saveGuest(db::Connection& c, qint64 bookingNo, qint64 roomNo, const QString& guestName, int adults,
                    int children, const QVariantMap& asRead, const hotel::Settings& settings, WriteResult* priced) {
    // The write lock is held from here to the end, so the checks still hold when the
    // row is written: no other desk can book the room or cancel the booking in between.
    db::Transaction t(c);
    const db::Recordset stay =
        c.open(QStringLiteral("Select BookDate, LeaveDate From Bookings Where BookingNo = ?"), {bookingNo});
    if (stay.eof()) return GuestSave::BookingGone;
    const bool there = db::toLong(c.scalar(QStringLiteral("Select Count(*) From Guests Where BookingNo = ? And RoomNo = ?"),
                                           {bookingNo, roomNo})) > 0;
    if (there != !asRead.isEmpty()) return GuestSave::Changed;
    const db::ColumnValues values = {{QStringLiteral("GuestName"), guestName},
                                     {QStringLiteral("AdultCount"), adults},
                                     {QStringLiteral("ChildCount"), children}};
    if (there) {
        QVariantMap check;
        for (const auto& v : values) check.insert(v.first, asRead.value(v.first));
        try {
            c.updateRow(QStringLiteral("Guests"), QStringLiteral("BookingNo = ? And RoomNo = ?"), {bookingNo, roomNo},
                        values, check);
        } catch (const db::Conflict&) {
            return GuestSave::Changed;
        }
    } else {
        if (!roomExists(c, roomNo)) return GuestSave::RoomGone;
        // The night rule on the booking's dates as stored now, against every other booking.
        const QDate from = db::toDate(stay.value(0)), to = db::toDate(stay.value(1));
        if (from.isValid() && to.isValid() &&
            occupancy::busyKeys(c, from, to, occupancy::Key::RoomNo, bookingNo).contains(roomNo))
            return GuestSave::RoomTaken;
        c.insert(QStringLiteral("Guests"),
                 {QStringLiteral("BookingNo"), QStringLiteral("CheckIn"), QStringLiteral("RoomNo"),
                  QStringLiteral("GuestName"), QStringLiteral("AdultCount"), QStringLiteral("ChildCount")},
                 {bookingNo, QStringLiteral("No"), roomNo, guestName, adults, children});
    }
    // A new guest name changes no price (and keeps a total set by hand).
    const bool pricedAgain = !there || db::toLong(asRead.value(QStringLiteral("AdultCount"))) != adults ||
                             db::toLong(asRead.value(QStringLiteral("ChildCount"))) != children;
    if (pricedAgain) {
        const WriteResult r = reprice(c, bookingNo, settings);
        if (priced) *priced = r;
        // Returning before the commit writes nothing.
        if (!r.written()) return GuestSave::Unpriceable;
    }
    t.commit();
    return GuestSave::Saved;
}

WriteResult completeBooking(db::Connection& c, const Completion& done, const RowsAsRead& asRead,
                            const hotel::Settings& settings) {
    db::Transaction t(c);
    const BookingFields& f = done.booking;
    // Checked again here, under the write lock: no other desk can take a room between
    // this check and the save.
    if (db::toLong(c.scalar(QStringLiteral("Select Count(*) From Bookings Where BookingNo = ?"), {done.bookingNo})) == 0)
        return {WriteResult::Outcome::Gone, goneMessage(done.bookingNo)};
    if (occupancy::roomConflicts(c, done.bookingNo, f.bookDate, f.leaveDate))
        return {WriteResult::Outcome::RoomTaken, RoomConflictMessage};
    // The amounts saved are those worked out from the rooms, guests and extras the file
    // holds now, or the save would call a wrong price a success.
    if (pricedRows(c, done.bookingNo) != done.pricedRows)
        return {WriteResult::Outcome::Changed, changedMessage(done.bookingNo, QStringLiteral("rooms, guests or extras"))};

    auto gone = [&done](const char* what) {
        return QStringLiteral("The %1 of Booking No: %2 no longer exists; it may have been deleted at another desk.")
            .arg(QString::fromLatin1(what))
            .arg(done.bookingNo);
    };

    db::ColumnValues customer;
    for (size_t i = 0; i < CustomerColumns.size(); ++i)
        customer.append({QString::fromLatin1(CustomerColumns[i]), done.customer[i]});
    // Returning before the commit writes nothing.
    if (WriteResult r = writeAsRead(c, QStringLiteral("Customers"), QStringLiteral("CustomerNo = ?"), {done.customerNo},
                                    customer, asRead.customer, gone("customer"),
                                    changedMessage(done.bookingNo, QStringLiteral("customer details")));
        !r.written())
        return r;

    db::ColumnValues booking = bookingValues(done.customerNo, f);
    // The day the booking was made: its first completion.
    if (done.bookingDate.isValid()) booking.insert(1, {QStringLiteral("BookingDate"), done.bookingDate});
    if (WriteResult r = writeAsRead(c, QStringLiteral("Bookings"), QStringLiteral("BookingNo = ?"), {done.bookingNo},
                                    booking, asRead.booking, goneMessage(done.bookingNo),
                                    changedMessage(done.bookingNo, QStringLiteral("booking details")));
        !r.written())
        return r;

    PaymentFields p = done.payment;
    if (f.status == UnavailableStatus) {
        // No charge: nothing of a price worked out before the status was chosen is kept.
        p.subTotal = p.tax = p.taxContent = p.total = 0;
        p.balance = -p.deposit;
    } else if (const std::optional<QString> why = pricing::whyUnpriced(c, done.bookingNo, p.pricingRate)) {
        // Its money lines would price its rooms at nothing.
        return {WriteResult::Outcome::Unpriceable, unpriceableMessage(done.bookingNo, *why)};
    }
    db::ColumnValues payment = {{QStringLiteral("PricingRate"), p.pricingRate},
                                {QStringLiteral("Discount"), p.discount},
                                {QStringLiteral("PayMethod"), p.payMethod}};
    for (size_t i = 0; i < CardColumns.size(); ++i) {
        const QString column = QString::fromLatin1(CardColumns[i]);
        if (column == QLatin1String("CardNumber") && p.keepCardNumber) continue;
        // The security code serves the payment being taken and is never kept: writing it
        // empty also clears one stored before.
        // Only what the masked box shows is kept of a card number.
        const QString value = column == QLatin1String("CardNumber") ? maskedCardNumber(p.card[i]) : p.card[i];
        payment.append({column, column == QLatin1String("CardSecurity") ? QStringLiteral("") : value});
    }
    payment << db::ColumnValues{{QStringLiteral("SubTotal"), p.subTotal},     {QStringLiteral("Tax"), p.tax},
                                {QStringLiteral("TaxContent"), p.taxContent}, {QStringLiteral("Total"), p.total},
                                {QStringLiteral("Deposit"), p.deposit},       {QStringLiteral("Balance"), p.balance}};
    // Clearing a security code loses nothing, so it is written without the check.
    if (WriteResult r = writeAsRead(c, QStringLiteral("Payments"), QStringLiteral("BookingNo = ?"), {done.bookingNo},
                                    payment, asRead.payment, gone("payment record"),
                                    changedMessage(done.bookingNo, QStringLiteral("payment details")),
                                    QStringLiteral("CardSecurity"));
        !r.written())
        return r;

    modRoomFinancial::BuildRoomFinancial(c, done.bookingNo, settings);
    t.commit();
    return {};
}

QString maskedCardNumber(const QString& stored) {
    // Every character but a blank or a dash is a place of the number, whatever it is
    // written in (superscript digits, mathematical digits, letters, signs), so no way of
    // writing a number keeps it whole. Of a number of twelve places or more the last four
    // are shown when they are digits 0 to 9 (or stars of a number masked before, so that
    // masking it again changes nothing); everything else becomes one star a character.
    const QList<uint> chars = stored.toUcs4();
    const auto isPlace = [](uint ch) { return ch != ' ' && ch != '-'; };
    qsizetype places = 0;
    for (const uint ch : chars) places += isPlace(ch) ? 1 : 0;
    const qsizetype shownFrom = places >= 12 ? places - 4 : places;
    QString out;
    out.reserve(stored.size());
    qsizetype place = 0;
    for (const uint ch : chars) {
        if (!isPlace(ch)) {
            out += QChar(char16_t(ch));
            continue;
        }
        const bool shown = place++ >= shownFrom && ((ch >= '0' && ch <= '9') || ch == '*');
        out += shown ? QChar(char16_t(ch)) : QLatin1Char('*');
    }
    return out;
}

}  // namespace bookings
