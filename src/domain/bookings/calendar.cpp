#include "domain/bookings/calendar.h"

#include "platform/database.h"

#include "domain/bookings/occupancy.h"
#include "platform/dates.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace calendar {

QString Room::caption() const { return roomName + QStringLiteral("   [") + roomType + QLatin1Char(']'); }

QString Drawing::heading(const QDate& day) {
    return QLocale().toString(day, QStringLiteral("ddd")) + QLatin1Char(' ') + dates::toShort(day);
}

Drawing draw(db::Connection& c, const QDate& startDate, int columns) {
    if (!startDate.isValid()) throw db::Error(QStringLiteral("The calendar's first day is not a valid date."));
    Drawing d;
    d.startDate = startDate;
    d.columns = std::max(1, columns);
    const QDate firstDate = startDate.addDays(-1);
    for (int j = 1; j < d.columns; ++j) d.days << firstDate.addDays(j);

    // The rooms and their bookings from one moment, the change counter read once.
    const db::ReadTogether together(c);
    db::Recordset rooms = c.open(QStringLiteral("Select * from qRoomTypes Order by RoomName"));
    d.rooms.reserve(rooms.recordCount());
    QHash<qint64, int> rowOfRoom;
    for (; !rooms.eof(); rooms.moveNext()) {
        Room r;
        r.roomNo = db::toLong(rooms.value(QStringLiteral("RoomNo")));
        r.roomName = db::toText(rooms.value(QStringLiteral("RoomName")));
        r.roomType = db::toText(rooms.value(QStringLiteral("RoomType")));
        rowOfRoom.insert(r.roomNo, int(d.rooms.size()));
        d.rooms << r;
    }
    d.cells.assign(size_t(d.rooms.size()) * size_t(d.days.size()), Cell{});
    if (d.rooms.isEmpty() || d.days.isEmpty()) return d;

    // The period starts the night before the first day column and ends after the last.
    const QList<qint64> busy = occupancy::busyKeys(c, firstDate, firstDate.addDays(d.columns), occupancy::Key::BookingNo);
    // A booking with several rooms comes once per room; each number once is enough for In.
    QList<qint64> keys(QSet<qint64>(busy.cbegin(), busy.cend()).values());
    std::sort(keys.begin(), keys.end());

    // BookingNo after RoomName: where two bookings share a room's night, the later one
    // is read last and shows, the same on every desk.
    db::Recordset rs = c.open(QStringLiteral("Select * from qGraphicalBookings Where BookingNo In (") +
                              occupancy::joinKeys(keys) + QStringLiteral(") Order By RoomName, BookingNo"));
    const int dayCount = int(d.days.size());
    for (; !rs.eof(); rs.moveNext()) {
        // A booked room shows in the row of its own room, found by its number: two rooms
        // may carry the same name.
        const auto row = rowOfRoom.constFind(db::toLong(rs.value(QStringLiteral("RoomNo"))));
        if (row == rowOfRoom.cend()) continue;
        const QDate arrival = db::toDate(rs.value(QStringLiteral("BookDate")));
        const qint64 nights = db::toLong(rs.value(QStringLiteral("Days")));
        if (!arrival.isValid() || nights <= 0) continue;
        // The nights arrival + m, m = 0 .. nights - 1, that are day columns.
        const qint64 from = std::max<qint64>(0, d.days.first().daysTo(arrival));
        const qint64 to = std::min<qint64>(dayCount, d.days.first().daysTo(arrival) + nights);
        if (from >= to) continue;
        const qint64 bookingNo = db::toLong(rs.value(QStringLiteral("BookingNo")));
        const QString text = db::toText(rs.value(QStringLiteral("Surname"))) + QStringLiteral(" [") +
                             QString::number(bookingNo) + QLatin1Char(']');
        const QVariant status = rs.value(QStringLiteral("Status"));
        for (qint64 j = from; j < to; ++j) {
            Cell& cell = d.cells[size_t(*row) * size_t(dayCount) + size_t(j)];
            cell.bookingNo = bookingNo;
            cell.text = text;
            cell.status = status;
        }
    }
    return d;
}

std::optional<BookingSummary> bookingSummary(const db::Connection& c, qint64 bookingNo) {
    const db::Recordset rs = c.open(QStringLiteral("Select * from qQuickBookInfo Where BookingNo = ?"), {bookingNo});
    if (rs.eof()) return std::nullopt;
    BookingSummary s;
    s.name = db::toText(rs.value(QStringLiteral("Name")));
    s.arrival = db::toDate(rs.value(QStringLiteral("BookDate")));
    s.departure = db::toDate(rs.value(QStringLiteral("LeaveDate")));
    s.total = rs.value(QStringLiteral("Total"));
    s.paid = rs.value(QStringLiteral("Deposit"));
    s.balance = rs.value(QStringLiteral("Balance"));
    return s;
}

}  // namespace calendar
