// The pages each look-up reads from the ten-year hotel with SQLite's cache emptied (as
// after another desk's write; on a share every page is a round trip): the program's
// path, the statements it used to send, and raw SQL that reads only the path's rows
// (the floor). Pages are counted by the file layer without its wait; one run each.
#include "domain/bookings/availability.h"
#include "domain/bookings/occupancy.h"
#include "domain/bookings/pricing.h"
#include "domain/frontdesk/customers.h"
#include "domain/frontdesk/invoice.h"
#include "domain/reports/reportqueries.h"
#include "domain/settings.h"
#include "domain/setup/indexes.h"
#include "domain/venues/venuebookings.h"

#include "bench_hotel.h"

#include <benchmark/benchmark.h>

#include <QSet>

#include <functional>

namespace {

using benchdata::hotel;

// The same day that Desk fixes as the program's clock.
const QDate Today(2026, 12, 9);
// The month read by the report, venue and period benchmarks.
const QDate MonthFrom(2026, 11, 1), MonthTo(2026, 12, 1);

// Steps the cursor to its end, so every row is fetched and each page it needs is read; the count
// gives DoNotOptimize a result to hold.
long long rowsOf(const db::Connection& c, const QString& sql, const db::Params& params = {}) {
    long long n = 0;
    for (db::Cursor rows = c.cursor(sql, params); rows.next();) ++n;
    return n;
}

// Declared here because pages calls both before they are defined.
const testsupport::VenueSlot& slot();
qint64 busiestCustomer();

// Runs action once a timed run on a cold cache of c; fileReads: the file's reads a run.
void coldReads(benchmark::State& state, db::Connection& c, const std::function<void(db::Connection&)>& action) {
    long long reads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_db_release_memory(c.raw());
        const long long before = slowshare::operations();
        state.ResumeTiming();
        action(c);
        reads += slowshare::operations() - before;
    }
    // The reads are averaged over the iterations; with Iterations(1), this is the single run's
    // count.
    state.counters["fileReads"] = double(reads) / double(state.iterations());
}

// The same on another file than the bench hotel (a copy changed for the run).
void coldReadsOf(benchmark::State& state, const QString& file, const std::function<void(db::Connection&)>& action) {
    // A delay of 0 counts the file's reads without waiting.
    slowshare::use(true, 0);
    {
        clsDBConnection cn(file);
        coldReads(state, cn.rConnection(), action);
    }
    slowshare::use(false);
}

// Runs action on the bench hotel.
void pages(benchmark::State& state, const std::function<void(db::Connection&)>& action) {
    // Both values are found and cached on their own connections here, before Desk(0) turns
    // counting on; if they were first asked for inside an action, their queries would be counted
    // with it.
    slot();  // found before the counting
    busiestCustomer();
    benchdata::Desk desk(0);
    coldReads(state, desk.c(), action);
    // Marks the run as an error if any prompt was shown while it ran.
    desk.failed(state);
}

// A venue booking of the month at its slot.
using Slot = testsupport::VenueSlot;
const Slot& slot() {
    // Found once per process, among the venue bookings from the fifteenth of the month (15 Nov
    // 2026) to MonthTo.
    static const Slot s = [] {
        clsDBConnection cn(hotel().path);
        return testsupport::venueSlotOf(cn.rConnection(), MonthFrom.addDays(14), MonthTo);
    }();
    return s;
}

// The customer with the most bookings.
qint64 busiestCustomer() {
    // The booking count decides the order; when two customers tie, whichever row SQLite returns
    // first is taken.
    static const qint64 k = [] {
        clsDBConnection cn(hotel().path);
        return db::toLong(cn.rConnection().scalar(
            QStringLiteral("Select CustomerNo From Bookings Group By CustomerNo Order By Count(*) Desc Limit 1")));
    }();
    return k;
}

// --- The invoice -----------------------------------------------------------------

void BM_PagesInvoice(benchmark::State& state) {
    pages(state, [](db::Connection& c) {
        // The whole invoice path for the sample booking, including the reading of the hotel's
        // settings.
        benchmark::DoNotOptimize(invoice::build(c, 1, true, hotel().sampleBooking, hotel::readSettings(c), QString()));
    });
}
BENCHMARK(BM_PagesInvoice)->Iterations(1);

// The season lookup is the same as in the next benchmark, so the two differ only in the text of
// the two line statements.
void BM_PagesInvoiceStatementsAsQuoted(benchmark::State& state) {
    pages(state, [](db::Connection& c) {
        const qint64 b = hotel().sampleBooking;
        const qint64 season =
            db::toLong(c.scalar(QStringLiteral("Select PricingRate From Payments Where BookingNo = ?"), {b}));
        rowsOf(c,
               QStringLiteral("SELECT BookingNo, SeasonID, Sum(AdultRate) AS AdultRate, Sum(AdultRateCount) AS "
                              "AdultRateCount, Sum(ChildRateCount) AS ChildRateCount, Sum(RoomTypeCount) AS "
                              "RoomTypeCount, RoomType from qBookedRooms GROUP BY BookingNo, SeasonID, RoomType "
                              "HAVING (((BookingNo) = ?) AND ((SeasonID) = ?))"),
               {b, season});
        rowsOf(c,
               QStringLiteral("Select Count(ServiceName) As ServiceCount, ServiceName, Sum(Rate) As ExtrasCost From Extras "
                              "Group By ServiceName, BookingNo Having BookingNo = ?"),
               {b});
    });
}
BENCHMARK(BM_PagesInvoiceStatementsAsQuoted)->Iterations(1);

// The current line statements, with the same parameters in the same order.
void BM_PagesInvoiceStatements(benchmark::State& state) {
    pages(state, [](db::Connection& c) {
        const qint64 b = hotel().sampleBooking;
        const qint64 season =
            db::toLong(c.scalar(QStringLiteral("Select PricingRate From Payments Where BookingNo = ?"), {b}));
        rowsOf(c, pricing::roomTypeLinesSql(), {b, season});
        rowsOf(c, pricing::extrasLinesSql(), {b});
    });
}
BENCHMARK(BM_PagesInvoiceStatements)->Iterations(1);

// --- The venue report of a month ---------------------------------------------------

void BM_PagesVenueReport(benchmark::State& state) {
    pages(state, [](db::Connection& c) {
        // Report 15 is the venue report; its rows for the month are read in full.
        const reportqueries::Query& q = reportqueries::query(15);
        benchmark::DoNotOptimize(rowsOf(c, reportqueries::reportRows(c, q, MonthFrom, MonthTo).sql()));
    });
}
BENCHMARK(BM_PagesVenueReport)->Iterations(1);

void BM_PagesVenueReportAsQuoted(benchmark::State& state) {
    pages(state, [](db::Connection& c) {
        const reportqueries::Query& q = reportqueries::query(15);
        // The current report text after q.reportHead is kept and the earlier select is put in
        // front of it, so both versions read the bookings that this part chooses.
        const QString sql = reportqueries::reportRows(c, q, MonthFrom, MonthTo).sql();
        benchmark::DoNotOptimize(rowsOf(c, QStringLiteral("Select GuestName, RoomName, VenueName, Description, ArriveDate, ArriveTime, Notes "
                                                          "From qVenueBookings Where BookingNo In (") +
                                               sql.mid(q.reportHead.size())));
    });
}
BENCHMARK(BM_PagesVenueReportAsQuoted)->Iterations(1);

// --- The venue slot look-ups -------------------------------------------------------

void BM_PagesVenueCheckAvailability(benchmark::State& state) {
    pages(state, [](db::Connection& c) {
        // The current look-up of the free parts of the slot's venue at its day and time.
        benchmark::DoNotOptimize(venuebookings::freeDetails(c, slot().venue, slot().day, slot().time));
    });
}
BENCHMARK(BM_PagesVenueCheckAvailability)->Iterations(1);

void BM_PagesVenueCheckAvailabilityByDayParts(benchmark::State& state) {
    pages(state, [](db::Connection& c) {
        const Slot& s = slot();
        // The slot is bound in parts; a slot on 20 Nov 2026 at 19:00:00 binds 20, 11, 2026, 19, 0
        // and 0, with the venue bound twice, once for VenueDetails and once inside the subquery.
        rowsOf(c,
               QStringLiteral("Select Description From VenueDetails Where VenueID = ? And VenueDetailID Not In (Select "
                              "VenueDetailID From qVenueBookings Where VenueID = ? And Day(ArriveDate) = ? And "
                              "Month(ArriveDate) = ? And Year(ArriveDate) = ? And Hour(ArriveTime) = ? And "
                              "Minute(ArriveTime) = ? And Second(ArriveTime) = ?)"),
               {s.venue, s.venue, s.day.day(), s.day.month(), s.day.year(), s.time.hour(), s.time.minute(), s.time.second()});
    });
}
BENCHMARK(BM_PagesVenueCheckAvailabilityByDayParts)->Iterations(1);

void BM_PagesVenueClashCheck(benchmark::State& state) {
    pages(state, [](db::Connection& c) {
        const Slot& s = slot();
        // The slot already holds a booking at this detail, day and time, so saving these details
        // again must report a clash; any other outcome stops the process, so the count is always
        // that of the clash path.
        const venuebookings::Saved saved =
            venuebookings::saveVenueBooking(c, s.bookingNo, 0, {s.guestNo, s.detail, s.day, s.time, QString()}, {});
        if (saved.outcome != venuebookings::Outcome::Clash) qFatal("no clash");
    });
}
BENCHMARK(BM_PagesVenueClashCheck)->Iterations(1);

void BM_PagesVenueClashCheckByDayParts(benchmark::State& state) {
    pages(state, [](db::Connection& c) {
        const Slot& s = slot();
        rowsOf(c,
               QStringLiteral("Select GuestName, RoomName From qVenueBookings Where VenueDetailID = ? And Day(ArriveDate) = "
                              "? And Month(ArriveDate) = ? And Year(ArriveDate) = ? And Hour(ArriveTime) = ? And "
                              "Minute(ArriveTime) = ? And Second(ArriveTime) = ? And VenueBookingNo <> 0"),
               {s.detail, s.day.day(), s.day.month(), s.day.year(), s.time.hour(), s.time.minute(), s.time.second()});
    });
}
BENCHMARK(BM_PagesVenueClashCheckByDayParts)->Iterations(1);

// --- A customer's bookings, the availability scan ----------------------------------

void BM_PagesCustomerBookings(benchmark::State& state) {
    // The customer with the most bookings gives the longest list to read.
    pages(state, [](db::Connection& c) { benchmark::DoNotOptimize(customers::bookingsOf(c, busiestCustomer())); });
}
BENCHMARK(BM_PagesCustomerBookings)->Iterations(1);

void BM_PagesAvailability14Nights(benchmark::State& state) {
    pages(state, [](db::Connection& c) {
        // Fourteen nights from today.
        benchmark::DoNotOptimize(bookings::availableRooms(c, Today, Today.addDays(14), Today));
    });
}
BENCHMARK(BM_PagesAvailability14Nights)->Iterations(1);

// --- The free rooms' last arrivals, with idle rooms -----------------------------------

// A copy of the hotel whose last room was never booked and whose last but one has had
// no arrival for the three months before today (their guest rows of that time removed).
QString idleCopy() {
    // Made once, beside the hotel file; it is built under the .making name and renamed only when
    // complete.
    const QString copy = hotel().path + QStringLiteral(".idle");
    if (!QFile::exists(copy)) {
        QFile::copy(hotel().path, copy + QStringLiteral(".making"));
        {
            clsDBConnection cn(copy + QStringLiteral(".making"));
            db::Connection& c = cn.rConnection();
            const qint64 last = db::toLong(c.scalar(QStringLiteral("Select Max(RoomNo) From Rooms")));
            // A shared From and Where clause: every guest row of the last room, and those of the
            // room before it whose booking arrives on or after Today minus 91 days, which is 9 Sep
            // 2026.
            const QString guests =
                QStringLiteral(
                    "From Guests Where RoomNo = %1 Or (RoomNo = %2 And BookingNo In (Select BookingNo From Bookings "
                    "Where BookDate >= '%3'))")
                    .arg(last)
                    .arg(last - 1)
                    .arg(db::dateText(Today.addDays(-91)));
            // Venue bookings go first, because their GuestNo selection reads the guest rows that
            // the next statement deletes; in the other order, this statement would find none.
            c.execute(QStringLiteral("Delete From VenueBookings Where GuestNo In (Select GuestNo ") + guests +
                      QStringLiteral(")"));
            c.execute(QStringLiteral("Delete ") + guests);
        }
        QFile::rename(copy + QStringLiteral(".making"), copy);
    }
    return copy;
}

void pagesOnIdleCopy(benchmark::State& state, const std::function<void(db::Connection&)>& action) {
    // The copy is opened with counting on, and the counting is switched off again afterwards.
    coldReadsOf(state, idleCopy(), action);
}

void BM_PagesAvailability14NightsIdleRooms(benchmark::State& state) {
    pagesOnIdleCopy(state, [](db::Connection& c) {
        benchmark::DoNotOptimize(bookings::availableRooms(c, Today, Today.addDays(14), Today));
    });
}
BENCHMARK(BM_PagesAvailability14NightsIdleRooms)->Iterations(1);

// The same scan as it was: the last arrivals of the rooms not booked in the last month
// from their whole history.
void BM_PagesAvailability14NightsIdleRoomsAsBefore(benchmark::State& state) {
    pagesOnIdleCopy(state, [](db::Connection& c) {
        // The rooms busy in the fourteen nights; the rooms of qAvailableRooms outside that list
        // are the free ones.
        const QList<qint64> busy = occupancy::busyKeys(c, Today, Today.addDays(14), occupancy::Key::RoomNo);
        QList<qint64> free;
        for (db::Cursor rows = c.cursor(QStringLiteral("SELECT RoomNo, RoomName, RoomType, Attribute From qAvailableRooms "
                                                       "Where RoomNo Not In (") +
                                        occupancy::joinKeys(busy) + QStringLiteral(")"));
             rows.next();)
            free << db::toLong(rows.value(0));
        QSet<qint64> recent;
        // Rooms with an arrival on or after Today minus 31 days, which is 8 Nov 2026.
        for (db::Cursor rows = c.cursor(QStringLiteral("SELECT Guests.RoomNo, max(Bookings.BookDate) FROM Bookings CROSS JOIN "
                                                       "Guests ON Guests.BookingNo = Bookings.BookingNo WHERE "
                                                       "Bookings.BookDate >= ? GROUP BY Guests.RoomNo"),
                                        {db::dateText(Today.addDays(-31))});
             rows.next();)
            recent << db::toLong(rows.value(0));
        QList<qint64> older;
        for (qint64 room : free)
            if (!recent.contains(room)) older << room;
        // For the free rooms with no arrival since then, the latest arrival is looked for across
        // their whole history; a room with no guest rows at all gives no row here.
        benchmark::DoNotOptimize(rowsOf(c, QStringLiteral("SELECT Guests.RoomNo, max(Bookings.BookDate) FROM Guests CROSS "
                                                          "JOIN Bookings ON Bookings.BookingNo = Guests.BookingNo WHERE "
                                                          "Guests.RoomNo In (") +
                                               occupancy::joinKeys(older) + QStringLiteral(") GROUP BY Guests.RoomNo")));
    });
}
BENCHMARK(BM_PagesAvailability14NightsIdleRoomsAsBefore)->Iterations(1);

// --- The customer search in each of its areas --------------------------------------

// The first three letters of a customer's entry in the area (customers::SearchAreas).
void BM_PagesCustomerSearch(benchmark::State& state) {
    // at() throws when the argument runs past the end of SearchAreas; the registration below asks
    // for ten areas, 0 to 9.
    const customers::SearchArea& area = customers::SearchAreas.at(std::size_t(state.range(0)));
    pages(state, [&area](db::Connection& c) {
        // The typed text is the first three characters of customer 7's value in the area's column.
        // It is read inside the action, so its pages are counted and timed with the search.
        const QString typed =
            db::toText(
                c.scalar(QStringLiteral("Select %1 From Customers Where CustomerNo = 7").arg(QLatin1String(area.column))))
                .left(3);
        benchmark::DoNotOptimize(customers::search(c, QString::fromLatin1(area.column), typed));
    });
    // The label names the area in the output.
    state.SetLabel(area.name);
}
BENCHMARK(BM_PagesCustomerSearch)->DenseRange(0, 9)->Iterations(1)->ArgName("area");

// --- Every report of a month -------------------------------------------------------

void BM_PagesReport(benchmark::State& state) {
    const int code = int(state.range(0));
    pages(state, [code](db::Connection& c) {
        const reportqueries::Query& q = reportqueries::query(code);
        benchmark::DoNotOptimize(rowsOf(c, reportqueries::reportRows(c, q, MonthFrom, MonthTo).sql()));
    });
}
// Codes 1 to 15, each on its own.
BENCHMARK(BM_PagesReport)->DenseRange(1, 15)->Iterations(1)->ArgName("code");

}  // namespace

namespace {

// The same look-ups on a copy of the hotel with the indexes of the earlier version.
QString earlierCopy() {
    // The three current indexes are swapped for the earlier ones; this is made once and renamed
    // only when complete, as with idleCopy.
    const QString copy = hotel().path + QStringLiteral(".earlier");
    if (!QFile::exists(copy)) {
        QFile::copy(hotel().path, copy + QStringLiteral(".making"));
        {
            clsDBConnection cn(copy + QStringLiteral(".making"));
            db::Connection& c = cn.rConnection();
            // Each pair drops a current index and creates the earlier index that took its place.
            for (const char* sql :
                 {"Drop Index ixBookingsCustomerStay", "Create Index ixBookingsCustomer On Bookings (CustomerNo, BookDate)",
                  "Drop Index ixGuestsBookingRoom", "Create Index ixGuestsBooking On Guests (BookingNo)",
                  "Drop Index ixBookingsArrival", "Create Index ixBookingsBookDate On Bookings (BookDate)"})
                c.execute(QString::fromLatin1(sql));
        }
        QFile::rename(copy + QStringLiteral(".making"), copy);
    }
    return copy;
}

void pagesWithEarlierIndexes(benchmark::State& state, const std::function<void(db::Connection&)>& action) {
    // Found on the bench hotel before counting starts; the copy is taken from that file.
    busiestCustomer();
    coldReadsOf(state, earlierCopy(), action);
}

void BM_PagesCustomerBookingsEarlierIndexes(benchmark::State& state) {
    pagesWithEarlierIndexes(
        state, [](db::Connection& c) { benchmark::DoNotOptimize(customers::bookingsOf(c, busiestCustomer())); });
}
BENCHMARK(BM_PagesCustomerBookingsEarlierIndexes)->Iterations(1);

void BM_PagesAvailability14NightsEarlierIndexes(benchmark::State& state) {
    pagesWithEarlierIndexes(state, [](db::Connection& c) {
        benchmark::DoNotOptimize(bookings::availableRooms(c, Today, Today.addDays(14), Today));
    });
}
BENCHMARK(BM_PagesAvailability14NightsEarlierIndexes)->Iterations(1);

void BM_PagesReportEarlierIndexes(benchmark::State& state) {
    const int code = int(state.range(0));
    pagesWithEarlierIndexes(state, [code](db::Connection& c) {
        const reportqueries::Query& q = reportqueries::query(code);
        benchmark::DoNotOptimize(rowsOf(c, reportqueries::reportRows(c, q, MonthFrom, MonthTo).sql()));
    });
}
// Only codes 1, 4, 13 and 15 are run on the earlier indexes.
BENCHMARK(BM_PagesReportEarlierIndexes)->Arg(1)->Arg(4)->Arg(13)->Arg(15)->Iterations(1)->ArgName("code");

}  // namespace

namespace {

// A month's bookings for the reports, as chosen now and as chosen before (every arrival
// back to the longest stay of all).
void BM_PagesPeriodBookings(benchmark::State& state) {
    // The current choice of the month's bookings, wrapped in an outer select, so only that choice
    // is read.
    pages(state, [](db::Connection& c) {
        benchmark::DoNotOptimize(rowsOf(c, QStringLiteral("Select BookingNo From Bookings Where BookingNo In (") +
                                               occupancy::periodBookingsSql(c, MonthFrom, MonthTo) + QStringLiteral(")")));
    });
}
BENCHMARK(BM_PagesPeriodBookings)->Iterations(1);

void BM_PagesPeriodBookingsBackToTheLongestStay(benchmark::State& state) {
    pages(state, [](db::Connection& c) {
        // Finds the longest stay in days, among stays whose rough span exceeds 14; the span takes
        // year × 372 + month × 31 + day. For example, 2026-11-28 to 2026-12-20 gives 392 − 369 =
        // 23, which passes, while julianday gives 22. INDEXED BY makes SQLite fail the statement
        // if ixBookingsLongStays does not exist.
        const qint64 longest = db::toLong(c.scalar(
            QStringLiteral("Select Max(julianday(substr(LeaveDate, 1, 10)) - julianday(substr(BookDate, 1, 10))) "
                           "From Bookings INDEXED BY ixBookingsLongStays Where ((substr(LeaveDate, 1, 4) * 372 + "
                           "substr(LeaveDate, 6, 2) * 31 + substr(LeaveDate, 9, 2)) - (substr(BookDate, 1, 4) * 372 + "
                           "substr(BookDate, 6, 2) * 31 + substr(BookDate, 9, 2))) > 14")));
        const QString f = db::dateText(MonthFrom), t = db::dateText(MonthTo);
        // Arrivals from MonthFrom minus the longest stay (2 Oct 2026 for 30 days) up to MonthTo,
        // leaving after MonthFrom, with at least one guest row. The unary + on LeaveDate keeps
        // SQLite from using an index on that column. The parameters bind in the order the question
        // marks appear.
        benchmark::DoNotOptimize(rowsOf(
            c,
            QStringLiteral("Select BookingNo From Bookings Where BookingNo In (SELECT Bookings.BookingNo FROM Bookings "
                           "WHERE Bookings.BookDate >= ? AND Bookings.BookDate < ? AND +Bookings.LeaveDate > ? "
                           "AND substr(Bookings.BookDate, 1, 10) < substr(Bookings.LeaveDate, 1, 10) "
                           "AND substr(Bookings.BookDate, 1, 10) < ? AND substr(Bookings.LeaveDate, 1, 10) > ? "
                           "AND EXISTS (SELECT 1 FROM Guests WHERE Guests.BookingNo = Bookings.BookingNo))"),
            {db::dateText(MonthFrom.addDays(-int(longest))), t, f, t, f}));
    });
}
BENCHMARK(BM_PagesPeriodBookingsBackToTheLongestStay)->Iterations(1);

}  // namespace

namespace {

// The first start of this version on a file of the earlier version: its indexes added
// (once, on a fresh copy of the copy with the earlier indexes).
void BM_AddIndexesToAnEarlierFile(benchmark::State& state) {
    // Copies the file with the earlier indexes, which is made if needed before the loop.
    const QString earlier = earlierCopy();
    const QString copy = hotel().path + QStringLiteral(".upgrading");
    for (auto _ : state) {
        // Removing the old copy, copying and opening stay outside the timing; only indexes::add is
        // timed. Timing is paused again before the connection closes at the end of the block, and
        // it runs again before the iteration ends.
        state.PauseTiming();
        QFile::remove(copy);
        QFile::copy(earlier, copy);
        {
            clsDBConnection cn(copy);
            state.ResumeTiming();
            indexes::add(cn.rConnection());
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    // The upgraded copy is deleted after the run; the copy with the earlier indexes stays for the
    // next start.
    QFile::remove(copy);
}
BENCHMARK(BM_AddIndexesToAnEarlierFile)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
