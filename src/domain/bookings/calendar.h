#pragma once
// What the bookings calendar shows, without the window: rooms by days, with the booking
// of every booked night, and the summary of a booking picked there. A drawing costs
// three queries whatever the size of the hotel: the rooms, the occupancy scan of the
// shown period (occupancy.h) and the booked rooms of the bookings it found.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace calendar {

struct Room {
    qint64 roomNo = 0;
    QString roomName;
    QString roomType;
    QString caption() const;  // "RoomName   [RoomType]"
};

struct Cell {
    qint64 bookingNo = 0;  // 0: nobody sleeps there that night
    QString text;          // "Surname [BookingNo]"
    QVariant status;
    bool booked() const { return bookingNo != 0; }
};

struct Drawing {
    QDate startDate;          // the first day column
    int columns = 1;          // grid columns, the room column included
    QList<QDate> days;        // columns - 1 days from startDate
    QList<Room> rooms;        // by RoomName
    std::vector<Cell> cells;  // rooms.size() x days.size(), row by row

    const Cell& cell(int room, int day) const { return cells[size_t(room) * size_t(days.size()) + size_t(day)]; }
    QDate lastDay() const { return startDate.addDays(columns - 2); }
    // "Wed 09/12/2026": the abbreviated weekday and the short date.
    static QString heading(const QDate& day);
};

// Reads one drawing from startDate with columns grid columns. Throws db::Error.
Drawing draw(db::Connection& c, const QDate& startDate, int columns);

// A booking as the line under the calendar shows it; the amounts as stored (Null while
// the booking is provisional).
struct BookingSummary {
    QString name;  // "Surname, Firstname"
    QDate arrival, departure;
    QVariant total, paid, balance;
};
// Nothing when the booking is gone.
std::optional<BookingSummary> bookingSummary(const db::Connection& c, qint64 bookingNo);

}  // namespace calendar
