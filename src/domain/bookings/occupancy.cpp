#include "domain/bookings/occupancy.h"

#include "platform/database.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace occupancy {

namespace {

// An upper bound of a booking's nights, as the stay indexes of db/schema.sql hold it
// (ixBookingsStay, ixBookingsLongStays: the text must be theirs for the planner to use them).
const char* const StayBound =
    "((substr(LeaveDate, 1, 4) * 372 + substr(LeaveDate, 6, 2) * 31 + substr(LeaveDate, 9, 2)) "
    "- (substr(BookDate, 1, 4) * 372 + substr(BookDate, 6, 2) * 31 + substr(BookDate, 9, 2)))";
// The stays longer than this are in ixBookingsLongStays.
constexpr int LongStay = 14;

// The bound for the longest stay of all, read from the end of its index; nothing when
// the file has no such index (one made before it), or no booking has both dates.
std::optional<int> longestStay(db::Connection& c) {
    try {
        const QVariant v =
            c.scalar(QStringLiteral("SELECT %1 FROM Bookings INDEXED BY ixBookingsStay "
                                    "WHERE LeaveDate IS NOT NULL AND BookDate IS NOT NULL ORDER BY 1 DESC LIMIT 1")
                         .arg(QLatin1String(StayBound)));
        if (!v.isValid() || v.isNull()) return std::nullopt;
        return int(std::clamp<qint64>(db::toLong(v), 0, 3660000));
    } catch (const db::Error&) {
        return std::nullopt;  // no index: the window below stays bounded on one side only
    }
}

// Whether the file has the index; read from the schema SQLite keeps in memory.
bool hasIndex(const db::Connection& c, const QString& name) {
    return !c.open(QStringLiteral("PRAGMA index_info(%1)").arg(name)).eof();
}

}  // namespace

bool hasNightIn(const QDate& bookDate, const QDate& leaveDate, const QDate& from, const QDate& to) {
    if (!bookDate.isValid() || !leaveDate.isValid() || !from.isValid() || !to.isValid()) return false;
    // The nights are bookDate .. leaveDate - 1 and the period's nights from .. to - 1:
    // they share one exactly when the later start lies before the earlier end.
    if (!(bookDate < leaveDate)) return false;
    return std::max(bookDate, from) < std::min(leaveDate, to);
}

QList<qint64> busyKeys(db::Connection& c, const QDate& from, const QDate& to, Key key, qint64 leaveOut) {
    if (!from.isValid() || !to.isValid())
        throw db::Error(QStringLiteral("The period to look at does not have a valid start and end date."));
    QList<qint64> keys;
    if (!(from < to)) return keys;  // a period without nights holds nobody

    // The dates are ISO text, so text comparison orders them as dates (a time of day
    // after the date only makes the text longer). The windows below let through every
    // row that can have a night in the period and few others; the rule itself is applied
    // afterwards. A booking with a night in the period arrives before its end and at most
    // its stay before its start: the arrivals from two weeks before the period are read
    // from the BookDate index, and the longer stays, a few among thousands, from the
    // index of long stays back to the longest stay of all. So a period reads about its own
    // rows wherever in the history it lies. The unary + keeps the planner off the
    // LeaveDate index.
    const QString fromText = db::dateText(from), toText = db::dateText(to);
    const QString keyColumn = key == Key::RoomNo ? QStringLiteral("Guests.RoomNo") : QStringLiteral("Bookings.BookingNo");
    const QString select = QStringLiteral(
                               "SELECT %1 AS BusyKey, Bookings.BookDate, Bookings.LeaveDate, Guests.RoomNo, Guests.GuestNo "
                               "FROM Bookings%2 CROSS JOIN Guests ON Guests.BookingNo = Bookings.BookingNo WHERE ")
                               .arg(keyColumn);
    const QString others = leaveOut != 0 ? QStringLiteral(" AND Bookings.BookingNo <> ?") : QString();
    const std::optional<int> longest = longestStay(c);
    db::Recordset rs;
    bool done = false;
    if (longest && *longest > LongStay) {
        const QString recent =
            QStringLiteral("Bookings.BookDate >= ? AND Bookings.BookDate < ? AND +Bookings.LeaveDate > ?");
        const QString older =
            QStringLiteral("%1 > %2 AND Bookings.BookDate >= ? AND Bookings.BookDate < ? AND +Bookings.LeaveDate > ?")
                .arg(QLatin1String(StayBound))
                .arg(LongStay);
        const QString shortStart = db::dateText(from.addDays(-LongStay));
        db::Params params{shortStart, toText, fromText};
        if (leaveOut != 0) params << leaveOut;
        params << db::dateText(from.addDays(-*longest)) << shortStart << fromText;
        if (leaveOut != 0) params << leaveOut;
        try {
            rs = c.open(select.arg(QString()) + recent + others + QStringLiteral(" UNION ALL ") +
                            select.arg(QStringLiteral(" INDEXED BY ixBookingsLongStays")) + older + others +
                            QStringLiteral(" ORDER BY 4, 5"),
                        params);
            done = true;
        } catch (const db::Error&) {
            // A file with the index of the longest stay but not that of long stays.
        }
    }
    if (!done) {
        QString window = QStringLiteral("Bookings.LeaveDate > ? AND +Bookings.BookDate < ?");
        db::Params params{fromText, toText};
        if (longest) {
            window = QStringLiteral("Bookings.BookDate >= ? AND Bookings.BookDate < ? AND +Bookings.LeaveDate > ?");
            params = {db::dateText(from.addDays(-*longest)), toText, fromText};
        }
        if (leaveOut != 0) params << leaveOut;
        rs = c.open(select.arg(QString()) + window + others + QStringLiteral(" ORDER BY Guests.RoomNo, Guests.GuestNo"),
                    params);
    }
    keys.reserve(rs.recordCount());
    for (; !rs.eof(); rs.moveNext()) {
        const QVariant k = rs.value(0);
        if (!k.isValid() || k.isNull()) continue;  // a guest without a room holds no room
        if (hasNightIn(db::toDate(rs.value(1)), db::toDate(rs.value(2)), from, to)) keys << db::toLong(k);
    }
    return keys;
}

QString periodBookingsSql(db::Connection& c, const QDate& from, const QDate& to) {
    if (!from.isValid() || !to.isValid())
        throw db::Error(QStringLiteral("The period to look at does not have a valid start and end date."));
    if (!(from < to)) return QStringLiteral("SELECT BookingNo FROM Bookings WHERE 0");
    const auto literal = [](const QDate& d) { return QLatin1Char('\'') + db::dateText(d) + QLatin1Char('\''); };
    const QString f = literal(from), t = literal(to);
    // The night rule on the days of the stored dates: arrival before departure, arrival
    // before To, departure after From; and a booking counts only with a Guests row.
    const QString rule = QStringLiteral(
                             " AND substr(Bookings.BookDate, 1, 10) < substr(Bookings.LeaveDate, 1, 10)"
                             " AND substr(Bookings.BookDate, 1, 10) < %2 AND substr(Bookings.LeaveDate, 1, 10) > %1"
                             " AND EXISTS (SELECT 1 FROM Guests WHERE Guests.BookingNo = Bookings.BookingNo)")
                             .arg(f, t);
    // Bounded on both sides through the BookDate index, as the busy rooms are: a booking
    // with a night in the period arrives at most the longest stay before it. The arrivals
    // from two weeks before the period on are read whole, the earlier ones only among the
    // long stays (mend 91): the longest stay of all grows with the years, and a window
    // back to it read months of arrivals for every period.
    const std::optional<int> longest = longestStay(c);
    if (longest && *longest > LongStay && hasIndex(c, QStringLiteral("ixBookingsLongStays"))) {
        const QString shortStart = literal(from.addDays(-LongStay));
        return QStringLiteral(
                   "SELECT Bookings.BookingNo FROM Bookings WHERE Bookings.BookDate >= %1 AND "
                   "Bookings.BookDate < %2 AND +Bookings.LeaveDate > %3")
                   .arg(shortStart, t, f) +
               rule +
               QStringLiteral(
                   " UNION ALL SELECT Bookings.BookingNo FROM Bookings INDEXED BY ixBookingsLongStays "
                   "WHERE %1 > %2 AND Bookings.BookDate >= %3 AND Bookings.BookDate < %4 AND "
                   "+Bookings.LeaveDate > %5")
                   .arg(QLatin1String(StayBound))
                   .arg(LongStay)
                   .arg(literal(from.addDays(-*longest)), shortStart, f) +
               rule;
    }
    const QString window =
        longest ? QStringLiteral("Bookings.BookDate >= %1 AND Bookings.BookDate < %2 AND +Bookings.LeaveDate > %3")
                      .arg(literal(from.addDays(-*longest)), t, f)
                : QStringLiteral("Bookings.LeaveDate > %1 AND +Bookings.BookDate < %2").arg(f, t);
    return QStringLiteral("SELECT Bookings.BookingNo FROM Bookings WHERE ") + window + rule;
}

QString joinKeys(const QList<qint64>& keys) {
    if (keys.isEmpty()) return QStringLiteral("0");
    QStringList parts;
    parts.reserve(keys.size());
    for (qint64 k : keys) parts << QString::number(k);
    return parts.join(',');
}

QString busyList(db::Connection& c, const QDate& from, const QDate& to, Key key, qint64 leaveOut) {
    return joinKeys(busyKeys(c, from, to, key, leaveOut));
}

bool roomConflicts(db::Connection& c, qint64 bookingNo, const QDate& from, const QDate& to) {
    const QList<qint64> busy = busyKeys(c, from, to, Key::RoomNo, bookingNo);
    const QSet<qint64> taken(busy.cbegin(), busy.cend());
    db::Recordset own =
        c.open(QStringLiteral("Select RoomNo from Guests Where BookingNo = ? Order By RoomNo"), {bookingNo});
    for (; !own.eof(); own.moveNext()) {
        const QVariant room = own.value(0);
        if (room.isValid() && !room.isNull() && taken.contains(db::toLong(room))) return true;
    }
    return false;
}

}  // namespace occupancy
