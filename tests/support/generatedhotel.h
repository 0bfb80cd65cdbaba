#pragma once
// A generated hotel's history, written straight into a database made from the schema:
// rooms in ten room types, seasons and rates, venues, customers, and every room booked
// stay after stay from the first day to the last, with payments, booked rooms, money
// lines, some extras and venue bookings. Each room's stays follow from its day alone,
// so two hotels that start in different years hold much the same stays in their last
// months. The benchmarks make a hotel of ten years with it, the tests small ones.
#include "platform/database.h"

#include <QDate>
#include <QRandomGenerator>
#include <QString>
#include <QTime>

namespace testsupport {

struct HotelShape {
    int rooms = 300;
    int customers = 250000;
    QDate start{2017, 1, 1};
    QDate today{2026, 12, 9};  // guests staying on this day are checked in
    QDate end{2027, 6, 30};    // the last day a stay may start
    // The last rooms stand idle: the very last is never booked, the others have had no
    // arrival for the three months before today (every other room is booked as ever).
    int idleRooms = 0;
};

// Surnames as a hotel's customers have them: a few common ones (Smith about one customer
// in seventy), many rare ones shared by a few customers each, some beyond A to Z.
QString surnameFor(QRandomGenerator& rng);

// Writes the hotel into c (one transaction). Returns a booking arriving after the first
// of today's month with two rooms, extras and venue bookings, or 0 when there is none.
qint64 generateHotel(db::Connection& c, const HotelShape& shape);
// That booking in a hotel generated before.
qint64 sampleBooking(const db::Connection& c, const HotelShape& shape);

// A venue booking of a room booking, arriving in [from, to), at its slot: the first by
// day; all 0 and null when there is none.
struct VenueSlot {
    qint64 bookingNo = 0, guestNo = 0, detail = 0, venue = 0;
    QDate day;
    QTime time;
};
VenueSlot venueSlotOf(const db::Connection& c, const QDate& from, const QDate& to);

}  // namespace testsupport
