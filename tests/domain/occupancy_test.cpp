// The occupancy scan: which rooms and bookings have a night in a period.
#include "domain/bookings/occupancy.h"
#include "bookings_fixture.h"

#include <QRandomGenerator>

namespace {

using occupancy::Key;

// Reuses BookingsTest's helpers (d, addRoomType, addRoom, addCustomer, addBooking, addGuest, conn)
// under a suite name of its own.
class Occupancy : public BookingsTest {};

// The period 10..13 December holds the nights of the 10th, 11th and 12th.
TEST_F(Occupancy, OneStayAgainstOnePeriod) {
    // The dates are QVariants so one table can hold plain date text, text with a time of day, and
    // a null value. The field busy is the expected answer for both the room key and the booking
    // key.
    struct Case {
        const char* what;
        QVariant bookDate, leaveDate;
        QDate from, to;
        bool busy;
    };
    const QDate from = d(2026, 12, 10), to = d(2026, 12, 13);
    // A stay's nights run from its arrival date up to the day before departure. For example,
    // arriving on the 8th and leaving on the 11th gives the nights of the 8th, 9th and 10th; the
    // 10th lies in the period, so the room is busy. Leaving on the 10th gives only the 8th and
    // 9th, so it is free. Times of day do not move a night: 12th 14:00 to 13th 10:00 is the night
    // of the 12th.
    const Case cases[] = {
        {"leaves on the first day", "2026-12-08", "2026-12-10", from, to, false},
        {"last night is the first night", "2026-12-08", "2026-12-11", from, to, true},
        {"first night is the last night", "2026-12-12", "2026-12-15", from, to, true},
        {"arrives on the day after the period", "2026-12-13", "2026-12-15", from, to, false},
        {"covers the period", "2026-12-01", "2026-12-31", from, to, true},
        {"inside the period", "2026-12-11", "2026-12-12", from, to, true},
        {"zero nights inside the period", "2026-12-11", "2026-12-11", from, to, false},
        {"departure before arrival", "2026-12-12", "2026-12-10", from, to, false},
        {"times of day: last night inside", "2026-12-12 14:00:00", "2026-12-13 10:00:00", from, to, true},
        {"times of day: arrives on the day after", "2026-12-13 08:00:00", "2026-12-14 10:00:00", from, to, false},
        {"times of day: leaves on the first day", "2026-12-08 15:00:00", "2026-12-10 11:00:00", from, to, false},
        {"no departure date", "2026-12-11", QVariant(), from, to, false},
        {"no arrival date", QVariant(), "2026-12-12", from, to, false},
        {"period without nights", "2026-12-01", "2026-12-31", from, from, false},
        {"period ending before it starts", "2026-12-01", "2026-12-31", to, from, false},
        {"a stay of years", "2019-01-01", "2030-01-01", from, to, true},
    };
    // One room and one customer serve every case; only the booking and its guest row are made
    // fresh each time.
    const qint64 type = addRoomType("Double");
    const qint64 room = addRoom("101", type);
    const qint64 customer = addCustomer("Ann", "Lee");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 b = addBooking(customer, c.bookDate, c.leaveDate);
        // The guest row is what ties the booking to the room; a booking with no guest row occupies
        // nothing.
        addGuest(b, room);
        // An empty result reads "0" rather than an empty string, so each free case expects "0" for
        // both keys.
        EXPECT_EQ(occupancy::busyList(conn(), c.from, c.to, Key::RoomNo), c.busy ? QString::number(room) : QString("0"));
        EXPECT_EQ(occupancy::busyList(conn(), c.from, c.to, Key::BookingNo), c.busy ? QString::number(b) : QString("0"));
        // Both tables are emptied after each case so that no case sees the booking of an earlier
        // one.
        conn().execute("Delete From Guests");
        conn().execute("Delete From Bookings");
    }
}

TEST_F(Occupancy, NothingBusyIsZero) {
    EXPECT_EQ(occupancy::busyList(conn(), d(2026, 12, 9), d(2026, 12, 10), Key::RoomNo), "0");
    // joinKeys keeps duplicates and their order, as the list 4,4,17 shows.
    EXPECT_EQ(occupancy::joinKeys({}), "0");
    EXPECT_EQ(occupancy::joinKeys({4, 4, 17}), "4,4,17");
}

TEST_F(Occupancy, KeysComeOncePerGuestRowInRoomOrderWithDuplicates) {
    const qint64 type = addRoomType("Twin");
    const qint64 r1 = addRoom("1", type), r2 = addRoom("2", type), r3 = addRoom("3", type);
    const qint64 c = addCustomer("Bo", "Ray");
    // Booking a holds rooms 3 and 1; booking b holds room 3 as well (a double booking);
    // booking c is outside the period.
    const qint64 a = addBooking(c, "2026-12-09", "2026-12-12");
    addGuest(a, r3);
    addGuest(a, r1);
    // The fourth argument of addBooking gives booking b a status of 2.
    // EveryStatusBlocksAndRowsWithoutBookingOrRoomDoNot shows that status 2 still blocks.
    const qint64 b = addBooking(c, "2026-12-10", "2026-12-11", 2);
    addGuest(b, r3);
    const qint64 outside = addBooking(c, "2026-11-01", "2026-11-05");
    addGuest(outside, r2);

    const QDate from = d(2026, 12, 9), to = d(2026, 12, 16);
    // There is one key per guest row, in room order: r1 from a, then r3 from a and r3 again from
    // b. The November booking in r2 has no night in the period.
    EXPECT_EQ(occupancy::busyList(conn(), from, to, Key::RoomNo), QString("%1,%2,%2").arg(r1).arg(r3));
    // The booking keys follow the same row order: a (r1), a (r3), b (r3).
    EXPECT_EQ(occupancy::busyList(conn(), from, to, Key::BookingNo), QString("%1,%1,%2").arg(a).arg(b));
    // Leaving a booking out ignores all its rooms.
    EXPECT_EQ(occupancy::busyList(conn(), from, to, Key::RoomNo, a), QString::number(r3));
    EXPECT_EQ(occupancy::busyList(conn(), from, to, Key::BookingNo, b), QString("%1,%1").arg(a));
}

// Statuses 3 and 2 both count as busy. A guest row with a null room, or one that points to booking
// 999, adds nothing.
TEST_F(Occupancy, EveryStatusBlocksAndRowsWithoutBookingOrRoomDoNot) {
    const qint64 type = addRoomType("Single");
    const qint64 r1 = addRoom("1", type), r2 = addRoom("2", type);
    const qint64 c = addCustomer("Cy", "Ng");
    addGuest(addBooking(c, "2026-12-09", "2026-12-10", 3), r1);  // provisional
    addGuest(addBooking(c, "2026-12-09", "2026-12-10", 2), r2);  // un-available
    const qint64 noRoom = addBooking(c, "2026-12-09", "2026-12-10");
    addGuest(noRoom, QVariant());
    addGuest(999, r2);  // its booking is gone
    // r2 appears once: it comes from the status-2 booking, while the row pointing to 999 is not
    // counted.
    EXPECT_EQ(occupancy::busyList(conn(), d(2026, 12, 9), d(2026, 12, 10), Key::RoomNo), QString("%1,%2").arg(r1).arg(r2));
}

// The rule as the nights are counted one by one, against the scan over a few hundred
// random stays (some with times of day, some without nights, a few of months across the
// turn of the year) and random periods.
TEST_F(Occupancy, EqualsTheNightByNightRuleOnRandomStays) {
    // The fixed seed makes the random stays and periods the same on every run, so a failure can be
    // repeated.
    QRandomGenerator rng(20261209);
    const qint64 type = addRoomType("Double");
    QList<qint64> rooms;
    for (int i = 0; i < 12; ++i) rooms << addRoom(QString::number(100 + i), type);
    const qint64 c = addCustomer("Di", "Po");
    // Each guest row is kept with its stay's dates, so the reference rule can be run in test code.
    struct Row {
        qint64 guest, booking, room;
        QDate from, to;
    };
    QList<Row> rows;
    const QDate base = d(2025, 11, 1);
    for (int i = 0; i < 400; ++i) {
        const QDate from = base.addDays(rng.bounded(120));
        // One stay in 25 lasts 25 to 424 nights. The rest last -2 to 9 nights, so some stays have
        // zero nights or a departure before arrival.
        const int nights = rng.bounded(25) == 0 ? 25 + int(rng.bounded(400)) : int(rng.bounded(12)) - 2;  // -2 .. 424
        const QDate to = from.addDays(nights);
        const bool withTime = rng.bounded(3) == 0;
        const QVariant fromText = db::dateText(from) + (withTime ? QString(" 14:00:00") : QString());
        const QVariant toText = db::dateText(to) + (withTime ? QString(" 10:30:00") : QString());
        const qint64 b = addBooking(c, fromText, toText);
        // Each booking gets one or two guest rows. Rooms are drawn with replacement, so a booking
        // can list the same room twice.
        const int n = 1 + int(rng.bounded(2));
        for (int k = 0; k < n; ++k) {
            const qint64 room = rooms[int(rng.bounded(rooms.size()))];
            rows.append({addGuest(b, room), b, room, from, to});
        }
    }
    // The expected lists are compared with EXPECT_EQ, so they must follow the scan's order: by
    // room, then by guest row key.
    std::sort(rows.begin(), rows.end(),
              [](const Row& x, const Row& y) { return x.room != y.room ? x.room < y.room : x.guest < y.guest; });
    // Then on files made before the stay indexes: without the long stays, without either.
    for (const char* dropped : {"", "ixBookingsLongStays", "ixBookingsStay"}) {
        // An empty name skips the drop. The drops add up, so the third pass runs without both
        // indexes.
        if (*dropped) conn().execute(QString("Drop Index ") + dropped);
        for (int p = 0; p < 60; ++p) {
            // Periods start from 5 days before base to 494 days after it and are -1 to 14 days
            // long, so some are empty or reversed.
            const QDate from = base.addDays(int(rng.bounded(500)) - 5);
            const QDate to = from.addDays(int(rng.bounded(16)) - 1);
            // Every third period leaves out the booking of a random row. Otherwise the value is 0,
            // which matches no booking in the reference loop.
            const qint64 leaveOut = p % 3 == 0 ? rows[int(rng.bounded(rows.size()))].booking : 0;
            QList<qint64> byRoom, byBooking;
            for (const Row& r : rows) {
                if (r.booking == leaveOut) continue;
                // When nights is zero or negative the loop does not run, so such stays are never
                // busy. The break stops after the first night inside the period, so each guest row
                // is listed at most once.
                const int nights = int(r.from.daysTo(r.to));
                for (int i = 0; i < nights; ++i) {
                    const QDate night = r.from.addDays(i);
                    if (from <= night && night < to) {
                        byRoom << r.room;
                        byBooking << r.booking;
                        break;
                    }
                }
            }
            SCOPED_TRACE(QString("%1 .. %2 without %3, index dropped: %4")
                             .arg(db::dateText(from), db::dateText(to))
                             .arg(leaveOut)
                             .arg(dropped)
                             .toStdString());
            // busyKeys gives the keys as a list, while busyList joins them into text.
            EXPECT_EQ(occupancy::busyKeys(conn(), from, to, Key::RoomNo, leaveOut), byRoom);
            EXPECT_EQ(occupancy::busyKeys(conn(), from, to, Key::BookingNo, leaveOut), byBooking);
        }
    }
}

// The hotel's longest stay is read back from its arrival: on its first and last nights it
// is busy, on the nights either side free; a long stay among short ones (the two windows
// of the scan), the longest stay a short one, and on files without the stay indexes. The
// stays lie within one month, so the bound the indexes keep of their nights is exact and
// the window has no slack to hide a late start.
TEST_F(Occupancy, TheLongestStayIsBusyFromItsFirstToItsLastNight) {
    const qint64 type = addRoomType("Double");
    const qint64 room = addRoom("101", type), other = addRoom("102", type);
    const qint64 customer = addCustomer("Ann", "Lee");
    // Runs the SQL text that periodBookingsSql builds and gathers column 0 as booking numbers, a
    // third path checked against the same nights.
    const auto periodBookings = [&](const QDate& from, const QDate& to) {
        QList<qint64> found;
        for (db::Recordset rs = conn().open(occupancy::periodBookingsSql(conn(), from, to)); !rs.eof(); rs.moveNext())
            found << db::toLong(rs.value(0));
        return found;
    };
    struct Stay {
        const char* what;
        QVariant bookDate, leaveDate;
    };
    const Stay stays[] = {
        {"29 nights", "2026-12-01", "2026-12-30"},
        {"29 nights, times of day", "2026-12-01 14:00:00", "2026-12-30 10:00:00"},
        {"13 nights", "2026-12-01", "2026-12-14"},
    };
    // As in the random test, the index drops add up from one pass to the next.
    for (const char* dropped : {"", "ixBookingsLongStays", "ixBookingsStay"}) {
        if (*dropped) conn().execute(QString("Drop Index ") + dropped);
        for (const Stay& st : stays) {
            SCOPED_TRACE(QString("%1, index dropped: %2").arg(st.what, dropped).toStdString());
            const qint64 longest = addBooking(customer, st.bookDate, st.leaveDate);
            addGuest(longest, room);
            // Short stays about it, so the long one is not the only row read.
            const qint64 shortStay = addBooking(customer, "2026-12-20", "2026-12-23");
            addGuest(shortStay, other);
            // For the 29-night stays, first is 1 December, leave is 30 December and last is 29
            // December; the times of day are dropped.
            const QDate first = db::toDate(st.bookDate), leave = db::toDate(st.leaveDate);
            const QDate last = leave.addDays(-1);
            const struct {
                const char* night;
                QDate from;
                bool busy;
            } nights[] = {
                {"the night before", first.addDays(-1), false},
                {"the first night", first, true},
                {"the last night", last, true},
                {"the departure day", leave, false},
            };
            for (const auto& n : nights) {
                SCOPED_TRACE(n.night);
                // Each probe is the one-night period from n.from to the next day.
                const QDate to = n.from.addDays(1);
                // contains is used rather than equality, because the short stay in the other room
                // can also be busy on a probed night.
                EXPECT_EQ(occupancy::busyKeys(conn(), n.from, to, Key::RoomNo).contains(room), n.busy);
                EXPECT_EQ(occupancy::busyKeys(conn(), n.from, to, Key::BookingNo).contains(longest), n.busy);
                EXPECT_EQ(periodBookings(n.from, to).contains(longest), n.busy);
            }
            // Clearing both tables makes the next stay the longest one again.
            conn().execute("Delete From Guests");
            conn().execute("Delete From Bookings");
        }
    }
}

TEST_F(Occupancy, InvalidPeriodIsAnError) {
    // A null start date raises db::Error instead of returning "0".
    EXPECT_THROW(occupancy::busyList(conn(), QDate(), d(2026, 12, 10), Key::RoomNo), db::Error);
}

// Booking A holds room 5 on the nights of the 1st and 2nd.
TEST_F(Occupancy, RoomConflicts) {
    // There are eleven rooms, so rooms named "1" and "11" both exist for the "room 1 is not room
    // 11" case.
    const qint64 type = addRoomType("Double");
    const qint64 room1 = addRoom("1", type);
    QList<qint64> rooms{room1};
    for (int i = 2; i <= 11; ++i) rooms << addRoom(QString::number(i), type);
    // rooms[4] is the room named "5" and rooms[10] the one named "11".
    const qint64 room5 = rooms[4], room11 = rooms[10];
    const qint64 c = addCustomer("Ed", "Yu");
    addGuest(addBooking(c, "2026-12-01", "2026-12-03"), room5);
    addGuest(addBooking(c, "2026-12-01", "2026-12-03"), room11);

    struct Case {
        const char* what;
        QDate from, to;
        qint64 room;
        bool conflict;
    };
    const Case cases[] = {
        {"arrives on A's departure day", d(2026, 12, 3), d(2026, 12, 5), room5, false},
        {"shares the night of the 2nd", d(2026, 12, 2), d(2026, 12, 4), room5, true},
        {"leaves on A's arrival day", d(2026, 11, 30), d(2026, 12, 1), room5, false},
        {"room 1 is not room 11", d(2026, 12, 1), d(2026, 12, 3), room1, false},
        {"room 11 is taken", d(2026, 12, 1), d(2026, 12, 3), room11, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case adds a booking with status 3 and does not remove it afterwards. No answer
        // changes because of this: case 1 holds room 5 on the 3rd and 4th, and that overlaps case
        // 2, which conflicts with A anyway.
        const qint64 b = addBooking(c, db::dateText(k.from), db::dateText(k.to), 3);
        addGuest(b, k.room);
        EXPECT_EQ(occupancy::roomConflicts(conn(), b, k.from, k.to), k.conflict);
    }
    // This booking has no guest row, so it has no room that could clash with A's room 5 or room 11
    // on the same dates.
    const qint64 empty = addBooking(c, "2026-12-01", "2026-12-03");
    EXPECT_FALSE(occupancy::roomConflicts(conn(), empty, d(2026, 12, 1), d(2026, 12, 3))) << "a booking without rooms";
}

TEST_F(Occupancy, RoomConflictCheckThatCannotRunFails) {
    // A default-built connection that is never opened, so the check cannot run.
    db::Connection closed;
    EXPECT_THROW(occupancy::roomConflicts(closed, 1, d(2026, 12, 1), d(2026, 12, 3)), db::Error);
    EXPECT_THROW(occupancy::roomConflicts(conn(), 1, QDate(), d(2026, 12, 3)), db::Error);
}

}  // namespace
