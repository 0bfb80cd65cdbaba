#include "bookings/occupancy.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace occupancy {

namespace {

// An upper bound of the nights of every booking, read from the end of the index made for
// it (db/schema.sql, ixBookingsStay); nothing when the file has no such index (one made
// before it), or no booking has both dates.
std::optional<int> longestStay(db::Connection& c) {
    try {
        const QVariant v = c.scalar(QStringLiteral(
            "SELECT (substr(LeaveDate, 1, 4) * 372 + substr(LeaveDate, 6, 2) * 31 + substr(LeaveDate, 9, 2)) "
            "- (substr(BookDate, 1, 4) * 372 + substr(BookDate, 6, 2) * 31 + substr(BookDate, 9, 2)) "
            "FROM Bookings INDEXED BY ixBookingsStay WHERE LeaveDate IS NOT NULL AND BookDate IS NOT NULL "
            "ORDER BY 1 DESC LIMIT 1"));
        if (!v.isValid() || v.isNull()) return std::nullopt;
        return int(std::clamp<qint64>(db::toLong(v), 0, 3660000));
    } catch (const db::Error&) {
        return std::nullopt;  // no index: the window below stays bounded on one side only
    }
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
    // after the date only makes the text longer). The window below lets through every
    // row that can have a night in the period and few others; the rule itself is applied
    // afterwards. A booking with a night in the period arrives before its end and at most
    // the longest stay before its start, so the arrivals are read as one bounded range of
    // the BookDate index, wherever in the history the period lies; the unary + keeps the
    // planner off the LeaveDate index.
    const QString fromText = db::dateText(from), toText = db::dateText(to);
    QString window = QStringLiteral("Bookings.LeaveDate > ? AND +Bookings.BookDate < ?");
    db::Params params{fromText, toText};
    const std::optional<int> longest = longestStay(c);
    if (longest) {
        window = QStringLiteral("Bookings.BookDate >= ? AND Bookings.BookDate < ? AND +Bookings.LeaveDate > ?");
        params = {db::dateText(from.addDays(-*longest)), toText, fromText};
    }
    const QString keyColumn = key == Key::RoomNo ? QStringLiteral("Guests.RoomNo") : QStringLiteral("Bookings.BookingNo");
    QString sql = QStringLiteral(
                      "SELECT %1 AS BusyKey, Bookings.BookDate, Bookings.LeaveDate "
                      "FROM Bookings CROSS JOIN Guests ON Guests.BookingNo = Bookings.BookingNo WHERE %2")
                      .arg(keyColumn, window);
    if (leaveOut != 0) {
        sql += QStringLiteral(" AND Bookings.BookingNo <> ?");
        params << leaveOut;
    }
    sql += QStringLiteral(" ORDER BY Guests.RoomNo, Guests.GuestNo");

    db::Recordset rs = c.open(sql, params);
    keys.reserve(rs.recordCount());
    for (; !rs.eof(); rs.moveNext()) {
        const QVariant k = rs.value(0);
        if (!k.isValid() || k.isNull()) continue;  // a guest without a room holds no room
        if (hasNightIn(db::toDate(rs.value(1)), db::toDate(rs.value(2)), from, to)) keys << db::toLong(k);
    }
    return keys;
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
    db::Recordset own = c.open(QStringLiteral("Select RoomNo from Guests Where BookingNo = ? Order By RoomNo"), {bookingNo});
    for (; !own.eof(); own.moveNext()) {
        const QVariant room = own.value(0);
        if (room.isValid() && !room.isNull() && taken.contains(db::toLong(room))) return true;
    }
    return false;
}

}  // namespace occupancy
