/*
 * Reads and writes the venue bookings of one booking: the drop-down choices, the days of the stay,
 * one venue booking for its editor, its save, the free details at a slot, the list, and the
 * removals. A slot is an exact day and time, matched by kAtSlot with slotParams, whose day part is
 * onDaySql with onDayParams. saveVenueBooking compares the row with the asRead map that
 * venueBooking filled from kSavedColumns, so the editor must pass back what it read. Saves and
 * removals run in a db::Transaction whose commit is reached only on success; every early return
 * skips it.
 */
#include "domain/venues/venuebookings.h"

#include "platform/database.h"

#include "domain/bookings/cascades.h"
#include "domain/values.h"
#include "platform/sysclock.h"

namespace venuebookings {

namespace {

// The venue bookings at exactly a day and a time (slotParams), as the stored texts read
// in every locale; the day's range first, so an index finds them (mend 90).
const QString kAtSlot =
    onDaySql() + QStringLiteral(" And Hour(ArriveTime) = ? And Minute(ArriveTime) = ? And Second(ArriveTime) = ?");
// The values in the order of kAtSlot's placeholders: the five of onDayParams, then hour, minute
// and second.
db::Params slotParams(const QDate& day, const QTime& time) {
    return onDayParams(day) + db::Params{time.hour(), time.minute(), time.second()};
}

// The columns of a venue booking that a save writes; a save compares them with the row as read.
const QStringList kSavedColumns = {QStringLiteral("GuestNo"),     QStringLiteral("VenueDetailID"),
                                   QStringLiteral("BookingDate"), QStringLiteral("ArriveDate"),
                                   QStringLiteral("ArriveTime"),  QStringLiteral("Notes")};

// One Choice per row, in the query's order: the key column as an integer and the name column as
// text, "" for a Null.
QList<Choice> choices(const db::Connection& c, const QString& sql, const db::Params& params, const QString& keyColumn,
                      const QString& nameColumn) {
    QList<Choice> out;
    for (db::Recordset rs = c.open(sql, params); !rs.eof(); rs.moveNext())
        out.append({db::toLong(rs.value(keyColumn)), NullToString(rs.value(nameColumn))});
    return out;
}

// The clash check: the venue booking (other than exceptVenueBookingNo, which may keep
// its own slot) that holds the detail at exactly that day and time, if any.
std::optional<Holder> slotHolder(const db::Connection& c, qint64 venueDetailID, const QDate& day, const QTime& time,
                                 qint64 exceptVenueBookingNo) {
    // Only the first holder found is reported; seconds count too, so 10:00:00 and 10:00:30 are
    // different slots and do not clash.
    const db::Recordset rs =
        c.open(QStringLiteral("Select GuestName, RoomName From qVenueBookings Where VenueDetailID = ? And ") + kAtSlot +
                   QStringLiteral(" And VenueBookingNo <> ?"),
               db::Params{venueDetailID} + slotParams(day, time) + db::Params{exceptVenueBookingNo});
    if (rs.eof()) return std::nullopt;
    return Holder{NullToString(rs.value(QStringLiteral("GuestName"))), NullToString(rs.value(QStringLiteral("RoomName")))};
}

// The sql must count rows and take the key as its one parameter.
bool exists(const db::Connection& c, const QString& sql, qint64 key) { return db::toLong(c.scalar(sql, {key})) > 0; }

}  // namespace

// The range on the stored text lets an index narrow the rows; the Day, Month and Year tests then
// keep only the day itself. Its five placeholders take onDayParams in order.
QString onDaySql() {
    return QStringLiteral(
        "ArriveDate >= ? And ArriveDate < ? And Day(ArriveDate) = ? And Month(ArriveDate) = ? And Year(ArriveDate) = ?");
}

// The day and the next day as stored date text for the range, then the day, month and year
// numbers.
db::Params onDayParams(const QDate& day) {
    return {db::dateText(day), db::dateText(day.addDays(1)), day.day(), day.month(), day.year()};
}

QList<Choice> guestsOf(const db::Connection& c, qint64 bookingNo) {
    return choices(c, QStringLiteral("Select GuestName, GuestNo From Guests Where BookingNo = ? Order By GuestName"),
                   {bookingNo}, QStringLiteral("GuestNo"), QStringLiteral("GuestName"));
}

QList<Choice> venuesByName(const db::Connection& c) {
    return choices(c, QStringLiteral("Select VenueID, VenueName From Venues Order by VenueName"), {},
                   QStringLiteral("VenueID"), QStringLiteral("VenueName"));
}

QList<Choice> detailsOf(const db::Connection& c, qint64 venueID) {
    return choices(c,
                   QStringLiteral("Select VenueDetailID, Description From VenueDetails Where VenueID = ? Order by "
                                  "Description"),
                   {venueID}, QStringLiteral("VenueDetailID"), QStringLiteral("Description"));
}

std::optional<QList<QDate>> daysOffered(const db::Connection& c, qint64 bookingNo) {
    const db::Recordset stay =
        c.open(QStringLiteral("Select BookDate, LeaveDate From Bookings Where BookingNo = ?"), {bookingNo});
    // Nothing when the booking row is gone; an empty list when either date cannot be read or
    // LeaveDate is before BookDate.
    if (stay.eof()) return std::nullopt;
    QList<QDate> days;
    const QDate from = db::toDate(stay.value(QStringLiteral("BookDate")));
    const QDate to = db::toDate(stay.value(QStringLiteral("LeaveDate")));
    // Both ends included: a stay from the 1st to the 4th offers four days.
    if (from.isValid() && to.isValid())
        for (QDate d = from; d <= to; d = d.addDays(1)) days.append(d);
    return days;
}

std::optional<VenueBooking> venueBooking(const db::Connection& c, qint64 venueBookingNo) {
    const db::Recordset rs =
        c.open(QStringLiteral("Select GuestNo, VenueID, VenueDetailID, BookingDate, ArriveDate, ArriveTime, Notes "
                              "From qVenueBookings Where VenueBookingNo = ?"),
               {venueBookingNo});
    if (rs.eof()) return std::nullopt;
    VenueBooking b;
    // The raw values of the saved columns, kept for saveVenueBooking to compare with; VenueID is
    // shown but never saved, so it is not among them.
    for (const QString& column : kSavedColumns) b.asRead.insert(column, rs.value(column));
    b.guestNo = db::toLong(rs.value(QStringLiteral("GuestNo")));
    b.venueID = db::toLong(rs.value(QStringLiteral("VenueID")));
    b.venueDetailID = db::toLong(rs.value(QStringLiteral("VenueDetailID")));
    b.arriveDate = db::toDate(rs.value(QStringLiteral("ArriveDate")));
    b.arriveTime = db::toTime(rs.value(QStringLiteral("ArriveTime")));
    b.notes = NullToString(rs.value(QStringLiteral("Notes")));
    return b;
}

Saved saveVenueBooking(db::Connection& c, qint64 bookingNo, qint64 venueBookingNo, const Entry& entry,
                       const QVariantMap& asRead) {
    Saved result;
    db::Transaction t(c);
    // All checks run inside the transaction, so no other desk's write falls between them and the
    // write below.
    const bool guestThere = exists(c, QStringLiteral("Select Count(*) From Guests Where GuestNo = ?"), entry.guestNo);
    const bool detailThere =
        exists(c, QStringLiteral("Select Count(*) From VenueDetails Where VenueDetailID = ?"), entry.venueDetailID);
    // A gone booking is reported before a gone guest or detail, though those were looked up first.
    if (!bookings::bookingExists(c, bookingNo)) {
        result.outcome = Outcome::BookingGone;
        return result;
    }
    if (!guestThere || !detailThere) {
        result.outcome = Outcome::Gone;
        return result;
    }
    // The venue booking's own number is excluded so that keeping its slot is no clash; a new one
    // passes 0.
    if (std::optional<Holder> holder =
            slotHolder(c, entry.venueDetailID, entry.arriveDate, entry.arriveTime, venueBookingNo)) {
        result.outcome = Outcome::Clash;
        result.holder = *holder;
        return result;
    }
    // BookingDate is set to today on every save, an edit included.
    const db::ColumnValues values = {{QStringLiteral("GuestNo"), entry.guestNo},
                                     {QStringLiteral("VenueDetailID"), entry.venueDetailID},
                                     {QStringLiteral("BookingDate"), db::dateText(sysclock::today())},
                                     {QStringLiteral("ArriveDate"), db::dateText(entry.arriveDate)},
                                     {QStringLiteral("ArriveTime"), db::timeText(entry.arriveTime)},
                                     {QStringLiteral("Notes"), entry.notes}};
    const QString table = QStringLiteral("VenueBookings"), where = QStringLiteral("VenueBookingNo = ?");
    // A venueBookingNo of 0 asks for a new venue booking.
    bool asNew = venueBookingNo == 0;
    if (!asNew) {
        // Written only while the row still holds exactly what the editor read.
        try {
            if (asRead.isEmpty()) {
                // Not read when the editor opened: a row that is there is not overwritten unseen.
                c.checkRow(table, where, {venueBookingNo}, {});
                result.outcome = Outcome::Changed;
                return result;
            }
            // Throws db::Conflict when any saved column differs from asRead; gone() tells that the
            // row is no longer there.
            c.updateRow(table, where, {venueBookingNo}, values, asRead);
        } catch (const db::Conflict& e) {
            // Removed at another desk meanwhile: saved again as a new venue booking.
            if (!e.gone()) {
                result.outcome = Outcome::Changed;
                return result;
            }
            asNew = true;
        }
    }
    // VenueBookingNo is not among the columns, so a row removed meanwhile comes back under the key
    // the insert gives it.
    if (asNew) {
        QStringList columns;
        db::Params params;
        for (const auto& v : values) {
            columns << v.first;
            params << v.second;
        }
        c.insert(table, columns, params);
    }
    // Reached only after the write; result keeps its default outcome.
    t.commit();
    return result;
}

QStringList freeDetails(const db::Connection& c, qint64 venueID, const QDate& day, const QTime& time) {
    // The venue booking being changed holds its slot here like every other one.
    QStringList free;
    // venueID is bound twice, once for the details and once for the subquery; the details come in
    // the query's own order.
    for (db::Recordset rs = c.open(QStringLiteral("Select Description From VenueDetails Where VenueID = ? And VenueDetailID "
                                                  "Not In (Select VenueDetailID From qVenueBookings Where VenueID = ? And ") +
                                       kAtSlot + QStringLiteral(")"),
                                   db::Params{venueID, venueID} + slotParams(day, time));
         !rs.eof(); rs.moveNext())
        free << NullToString(rs.value(QStringLiteral("Description")));
    return free;
}

QList<Listed> listOf(const db::Connection& c, qint64 bookingNo) {
    QList<Listed> out;
    // ArriveDate and ArriveTime are passed on as read, for the list to format.
    for (db::Recordset rs =
             c.open(QStringLiteral("Select VenueBookingNo, GuestName, VenueName, Description, ArriveDate, ArriveTime "
                                   "From qVenueBookings Where BookingNo = ? Order By VenueName, Description, GuestName"),
                    {bookingNo});
         !rs.eof(); rs.moveNext())
        out.append(
            {db::toLong(rs.value(QStringLiteral("VenueBookingNo"))), NullToString(rs.value(QStringLiteral("GuestName"))),
             NullToString(rs.value(QStringLiteral("VenueName"))), NullToString(rs.value(QStringLiteral("Description"))),
             rs.value(QStringLiteral("ArriveDate")), rs.value(QStringLiteral("ArriveTime"))});
    return out;
}

namespace {

// Runs a removal while the booking is there, in one transaction with the write lock.
bookings::WriteResult removeWhileBooked(db::Connection& c, qint64 bookingNo, const QString& sql, qint64 key) {
    // The booking is checked inside the transaction, so it cannot be removed between the check and
    // the delete; a gone booking gives Gone with goneMessage and deletes nothing.
    db::Transaction t(c);
    if (!bookings::bookingExists(c, bookingNo))
        return {bookings::WriteResult::Outcome::Gone, bookings::goneMessage(bookingNo)};
    c.execute(sql, {key});
    t.commit();
    return {};
}

}  // namespace

bookings::WriteResult removeVenueBooking(db::Connection& c, qint64 bookingNo, qint64 venueBookingNo) {
    return removeWhileBooked(c, bookingNo, QStringLiteral("Delete From VenueBookings Where VenueBookingNo = ?"),
                             venueBookingNo);
}

// bookingNo serves both as the booking checked and as the subquery's key.
bookings::WriteResult removeAllVenueBookings(db::Connection& c, qint64 bookingNo) {
    // Every venue booking of every guest of the booking, whether listed or not.
    return removeWhileBooked(c, bookingNo,
                             QStringLiteral("Delete From VenueBookings Where GuestNo In (Select GuestNo From Guests Where "
                                            "BookingNo = ?)"),
                             bookingNo);
}

}  // namespace venuebookings
