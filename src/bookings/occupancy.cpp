#include "bookings/occupancy.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace occupancy {

bool hasNightIn(const QDate& bookDate, const QDate& leaveDate, const QDate& from, const QDate& to) {
    if (!bookDate.isValid() || !leaveDate.isValid() || !from.isValid() || !to.isValid()) return false;
    // The nights are bookDate .. leaveDate - 1 and the period's nights from .. to - 1:
    // they share one exactly when the later start lies before the earlier end.
    if (!(bookDate < leaveDate)) return false;
    return std::max(bookDate, from) < std::min(leaveDate, to);
}

namespace {

void requireDates(const QDate& from, const QDate& to) {
    if (!from.isValid() || !to.isValid())
        throw db::Error(QStringLiteral("The period to look at does not have a valid start and end date."));
}

// The dates are ISO text, so text comparison orders them as dates (a time of day
// after the date only makes the text longer). The window lets through every booking
// that can have a night in the period and few others; the rule itself is applied
// afterwards. It is read through one of the two date indexes: LeaveDate when the
// period lies nearer the end of the history (the usual case: the calendar, the free
// rooms, arrivals), BookDate when it lies nearer its start (old reports). The unary +
// keeps the planner off the other index.
QString dateWindow(db::Connection& c, const QDate& from, const QDate& to) {
    const db::Recordset span = c.open(QStringLiteral(
        "SELECT (SELECT min(BookDate) FROM Bookings) AS FirstArrival, (SELECT max(LeaveDate) FROM Bookings) AS LastDeparture"));
    const QDate first = db::toDate(span.value(0)), last = db::toDate(span.value(1));
    const bool nearStart = first.isValid() && last.isValid() && first.daysTo(to) < from.daysTo(last);
    return nearStart ? QStringLiteral("+Bookings.LeaveDate > ? AND Bookings.BookDate < ?")
                     : QStringLiteral("Bookings.LeaveDate > ? AND +Bookings.BookDate < ?");
}

}  // namespace

QList<qint64> busyKeys(db::Connection& c, const QDate& from, const QDate& to, Key key, qint64 leaveOut) {
    requireDates(from, to);
    QList<qint64> keys;
    if (!(from < to)) return keys;  // a period without nights holds nobody

    const QString fromText = db::dateText(from), toText = db::dateText(to);
    const QString window = dateWindow(c, from, to);
    const QString keyColumn = key == Key::RoomNo ? QStringLiteral("Guests.RoomNo") : QStringLiteral("Bookings.BookingNo");
    QString sql = QStringLiteral(
                      "SELECT %1 AS BusyKey, Bookings.BookDate, Bookings.LeaveDate "
                      "FROM Bookings CROSS JOIN Guests ON Guests.BookingNo = Bookings.BookingNo WHERE %2")
                      .arg(keyColumn, window);
    db::Params params{fromText, toText};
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

QString periodBookingsSql(db::Connection& c, const QDate& from, const QDate& to) {
    requireDates(from, to);
    if (!(from < to)) return QStringLiteral("SELECT BookingNo FROM Bookings WHERE 0");
    const QString f = QLatin1Char('\'') + db::dateText(from) + QLatin1Char('\'');
    const QString t = QLatin1Char('\'') + db::dateText(to) + QLatin1Char('\'');
    QString window = dateWindow(c, from, to);
    window.replace(window.indexOf(QLatin1Char('?')), 1, f);
    window.replace(window.indexOf(QLatin1Char('?')), 1, t);
    // hasNightIn on the days of the stored dates: arrival before departure, arrival
    // before To, departure after From; and a booking counts only with a Guests row.
    return QStringLiteral(
               "SELECT Bookings.BookingNo FROM Bookings WHERE %1"
               " AND substr(Bookings.BookDate, 1, 10) < substr(Bookings.LeaveDate, 1, 10)"
               " AND substr(Bookings.BookDate, 1, 10) < %3 AND substr(Bookings.LeaveDate, 1, 10) > %2"
               " AND EXISTS (SELECT 1 FROM Guests WHERE Guests.BookingNo = Bookings.BookingNo)")
        .arg(window, f, t);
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
