// What a path reads from the file depends on the rows it shows, not on the hotel's age:
// the same recent month in a hotel of one year and in one of four years, every page
// each path reads counted with SQLite's cache emptied first (as after another desk's
// write, when on a share every page is a round trip). And the statements sent in place
// of the quoted ones give the same rows in the same order.
#include "domain/bookings/availability.h"
#include "domain/bookings/bookingsession.h"
#include "domain/bookings/calendar.h"
#include "domain/bookings/occupancy.h"
#include "domain/bookings/pricing.h"
#include "domain/frontdesk/checkinout.h"
#include "domain/frontdesk/customers.h"
#include "domain/frontdesk/invoice.h"
#include "domain/reports/reportqueries.h"
#include "domain/settings.h"
#include "domain/setup/indexes.h"
#include "domain/venues/venuebookings.h"
#include "domain/venues/venueday.h"
#include "platform/hotelfile.h"
#include "support/dbfixture.h"
#include "support/generatedhotel.h"
#include "support/slowshare.h"

#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QDate Today(2026, 12, 9);
const QDate MonthFrom(2026, 11, 1), MonthTo(2026, 12, 1);

// One generated hotel of 20 rooms, opened through the file layer that counts reads.
struct SmallHotel {
    QString path;
    db::Connection c;
    qint64 sample = 0;
    testsupport::HotelShape shape;

    SmallHotel(const QString& folder, int years) {
        shape.rooms = 20;
        shape.customers = 2000;  // as many in both, so a month's bookings meet as many customer pages
        shape.start = QDate(Today.year() - years, 12, 1);
        shape.today = Today;
        shape.end = Today.addDays(60);
        path = QDir(folder).filePath(QStringLiteral("hotel-%1.mdb").arg(years));
        testsupport::makeDatabase(path);
        {
            db::Connection maker = db::Connection::connect(path, QString::fromLatin1(hotelfile::Password));
            sample = testsupport::generateHotel(maker, shape);
        }
        slowshare::use(true, 0);
        c = db::Connection::connect(path, QString::fromLatin1(hotelfile::Password));
        slowshare::use(false);
    }

    // The reads of the file that action makes, starting from an empty cache.
    long long pages(const std::function<void(db::Connection&)>& action) {
        sqlite3_db_release_memory(c.raw());
        const long long before = slowshare::operations();
        action(c);
        return slowshare::operations() - before;
    }
};

qint64 readAll(const db::Connection& c, const reportqueries::Selection& s) {
    qint64 n = 0;
    for (db::Cursor rows = s.read(c); rows.next();) ++n;
    return n;
}

// A venue booking of the month at its slot: its guest, detail, venue, day and time.
struct Slot {
    qint64 bookingNo = 0, guestNo = 0, detail = 0, venue = 0;
    QDate day;
    QTime time;
};
Slot slotOf(const db::Connection& c) {
    const db::Recordset rs =
        c.open(QStringLiteral("Select BookingNo, GuestNo, VenueDetailID, VenueID, ArriveDate, ArriveTime From qVenueBookings "
                              "Where ArriveDate >= ? And ArriveDate < ? And BookingNo Is Not Null "
                              "Order By ArriveDate, VenueBookingNo Limit 1"),
               {db::dateText(MonthFrom.addDays(14)), db::dateText(MonthTo)});
    Slot s;
    if (rs.eof()) return s;
    s.bookingNo = db::toLong(rs.value(0));
    s.guestNo = db::toLong(rs.value(1));
    s.detail = db::toLong(rs.value(2));
    s.venue = db::toLong(rs.value(3));
    s.day = db::toDate(rs.value(4));
    s.time = db::toTime(rs.value(5));
    return s;
}

qint64 customerOf(const db::Connection& c, qint64 bookingNo) {
    return db::toLong(c.scalar(QStringLiteral("Select CustomerNo From Bookings Where BookingNo = ?"), {bookingNo}));
}

struct Path {
    QString name;
    // Runs the path; the rows it shows when they may grow with the years (the reports of
    // the whole history), else 0.
    std::function<qint64(db::Connection&, qint64 sample, const Slot&)> run;
    // A report of the whole history (the customers' loyalty, every room's history): it
    // may read as many more pages as the older hotel has more bookings.
    bool history = false;
};

std::vector<Path> paths() {
    std::vector<Path> all;
    all.push_back({QStringLiteral("invoice"), [](db::Connection& c, qint64 sample, const Slot&) {
                       const auto letter = invoice::build(c, 1, true, sample, hotel::readSettings(c), QString());
                       EXPECT_TRUE(letter.has_value());
                       return 0;
                   }});
    for (const reportqueries::Query& q : reportqueries::queries()) {
        all.push_back({QStringLiteral("report %1").arg(q.code),
                       [&q](db::Connection& c, qint64, const Slot&) {
                           return readAll(c, reportqueries::reportRows(c, q, MonthFrom, MonthTo));
                       },
                       !q.period});
        all.push_back({QStringLiteral("export %1").arg(q.code),
                       [&q](db::Connection& c, qint64, const Slot&) {
                           return readAll(c, reportqueries::exportRows(c, q, MonthFrom, MonthTo));
                       },
                       !q.period});
    }
    all.push_back({QStringLiteral("venue Check Availability"), [](db::Connection& c, qint64, const Slot& s) {
                       EXPECT_FALSE(venuebookings::freeDetails(c, s.venue, s.day, s.time).isEmpty());
                       return 0;
                   }});
    all.push_back({QStringLiteral("venue clash check"), [](db::Connection& c, qint64, const Slot& s) {
                       const venuebookings::Saved saved = venuebookings::saveVenueBooking(
                           c, s.bookingNo, 0, {s.guestNo, s.detail, s.day, s.time, QString()}, {});
                       EXPECT_EQ(saved.outcome, venuebookings::Outcome::Clash);
                       return 0;
                   }});
    all.push_back({QStringLiteral("venue day view"), [](db::Connection& c, qint64, const Slot& s) {
                       EXPECT_FALSE(venueday::bookingsOn(c, s.venue, s.day).isEmpty());
                       return 0;
                   }});
    all.push_back({QStringLiteral("a booking's venue bookings"), [](db::Connection& c, qint64 sample, const Slot&) {
                       EXPECT_FALSE(venuebookings::listOf(c, sample).isEmpty());
                       return 0;
                   }});
    all.push_back({QStringLiteral("a customer's bookings"), [](db::Connection& c, qint64 sample, const Slot&) {
                       EXPECT_FALSE(customers::bookingsOf(c, customerOf(c, sample)).isEmpty());
                       return 0;
                   }});
    all.push_back({QStringLiteral("a customer's record"), [](db::Connection& c, qint64 sample, const Slot&) {
                       EXPECT_TRUE(customers::readDetails(c, customerOf(c, sample)).has_value());
                       return 0;
                   }});
    all.push_back({QStringLiteral("availability, 14 nights"), [](db::Connection& c, qint64, const Slot&) {
                       bookings::availableRooms(c, Today, Today.addDays(14), Today);
                       return 0;
                   }});
    all.push_back({QStringLiteral("free room types"), [](db::Connection& c, qint64, const Slot&) {
                       bookings::freeRoomTypes(c, Today, Today.addDays(14));
                       return 0;
                   }});
    all.push_back({QStringLiteral("calendar"), [](db::Connection& c, qint64, const Slot&) {
                       calendar::draw(c, Today, 8);
                       return 0;
                   }});
    all.push_back({QStringLiteral("check-in and check-out lists"), [](db::Connection& c, qint64, const Slot&) {
                       frontdesk::guestLists(c, Today);
                       return 0;
                   }});
    all.push_back({QStringLiteral("opening a booking"), [](db::Connection& c, qint64 sample, const Slot&) {
                       bookings::BookingSession s;
                       s.begin(sample, 0, 0);
                       EXPECT_TRUE(s.load(c, sample));
                       s.readLists(c, hotel::readSettings(c));
                       return 0;
                   }});
    return all;
}

class HistoryPages : public DatabaseTest {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<QTemporaryDir>();
        young_ = std::make_unique<SmallHotel>(folder_->path(), 1);
        old_ = std::make_unique<SmallHotel>(folder_->path(), 4);
    }
    static void TearDownTestSuite() {
        young_.reset();
        old_.reset();
        folder_.reset();
    }
    static std::unique_ptr<QTemporaryDir> folder_;
    static std::unique_ptr<SmallHotel> young_, old_;
};
std::unique_ptr<QTemporaryDir> HistoryPages::folder_;
std::unique_ptr<SmallHotel> HistoryPages::young_, HistoryPages::old_;

// A few pages more for the old hotel's deeper trees (a level more in a table or index
// read by a statement), not for its years.
constexpr long long DeeperTrees = 12;

TEST_F(HistoryPages, EveryPathReadsAboutTheSamePagesAtAnyAgeOfTheHotel) {
    ASSERT_NE(young_->sample, 0);
    ASSERT_NE(old_->sample, 0);
    const Slot youngSlot = slotOf(young_->c), oldSlot = slotOf(old_->c);
    ASSERT_NE(youngSlot.guestNo, 0);
    ASSERT_NE(oldSlot.guestNo, 0);
    const auto bookingsOf = [](const db::Connection& c) {
        return db::toLong(c.scalar(QStringLiteral("Select Count(*) From Bookings")));
    };
    const qint64 youngBookings = bookingsOf(young_->c), oldBookings = bookingsOf(old_->c);
    ASSERT_GT(oldBookings, 3 * youngBookings);
    for (const Path& p : paths()) {
        SCOPED_TRACE(p.name.toStdString());
        qint64 youngRows = 0, oldRows = 0;
        const long long young = young_->pages([&](db::Connection& c) { youngRows = p.run(c, young_->sample, youngSlot); });
        const long long old = old_->pages([&](db::Connection& c) { oldRows = p.run(c, old_->sample, oldSlot); });
        // A report of the whole history (the customers' loyalty, every room's history)
        // shows more rows in the older hotel: it may read as many more pages.
        long long allowed = young;
        if (oldRows > youngRows + youngRows / 10 && youngRows > 0) allowed = young * oldRows / youngRows;
        if (p.history) allowed = young * oldBookings / youngBookings;
        EXPECT_LE(old, allowed + DeeperTrees) << "one year: " << young << " pages (" << youngRows
                                              << " rows), four years: " << old << " (" << oldRows << " rows)";
    }
}

// The rows of a statement, every column as text, in their order.
QStringList rowsOf(const db::Connection& c, const QString& sql, const db::Params& params = {}) {
    QStringList out;
    for (db::Cursor rows = c.cursor(sql, params); rows.next();) {
        QStringList row;
        for (int i = 0; i < rows.fieldCount(); ++i) row << db::toText(rows.value(i));
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

TEST_F(HistoryPages, TheInvoiceStatementsGiveTheRowsOfTheQuotedOnes) {
    // The letter's statements as quoted, grouping everything and keeping one group (the
    // columns the letter reads).
    const QString quotedRooms = QStringLiteral(
        "Select AdultRate, AdultRateCount, ChildRateCount, RoomTypeCount, RoomType From ("
        "SELECT BookingNo, SeasonID, Sum(AdultRate) AS AdultRate, Sum(AdultRateCount) AS AdultRateCount, "
        "Sum(ChildRateCount) AS ChildRateCount, Sum(RoomTypeCount) AS RoomTypeCount, RoomType from qBookedRooms "
        "GROUP BY BookingNo, SeasonID, RoomType HAVING (((BookingNo) = ?) AND ((SeasonID) = ?)))");
    const QString quotedExtras = QStringLiteral(
        "Select Count(ServiceName) As ServiceCount, ServiceName, Sum(Rate) As ExtrasCost From Extras "
        "Group By ServiceName, BookingNo Having BookingNo = ?");
    db::Connection& c = young_->c;
    // Rooms of several types and seasons in one booking, and extras of mixed case.
    const qint64 b = young_->sample;
    c.execute(QStringLiteral("Insert Into Guests (BookingNo, RoomNo, AdultCount, ChildCount) "
                             "Select ?, RoomNo, 1, 1 From Rooms Where RoomNo <= 6"),
              {b});
    c.execute(QStringLiteral("Insert Into Extras (BookingNo, ServiceName, Rate) Values (?, 'breakfast', 3.25)"), {b});
    int compared = 0;
    for (db::Cursor rows = c.cursor(QStringLiteral("Select BookingNo From Bookings Where BookingNo % 97 = 0 Or "
                                                   "BookingNo = ?"),
                                    {b});
         rows.next();) {
        const qint64 booking = db::toLong(rows.value(0));
        for (qint64 season = 0; season <= 5; ++season)
            ASSERT_EQ(rowsOf(c, pricing::roomTypeLinesSql(), {booking, season}), rowsOf(c, quotedRooms, {booking, season}))
                << booking << " " << season;
        ASSERT_EQ(rowsOf(c, pricing::extrasLinesSql(), {booking}), rowsOf(c, quotedExtras, {booking})) << booking;
        ++compared;
    }
    EXPECT_GT(compared, 10);
    EXPECT_GE(rowsOf(c, pricing::roomTypeLinesSql(), {b, 1}).size(), 6);  // the added rooms' six types at least
    EXPECT_EQ(rowsOf(c, pricing::extrasLinesSql(), {b}).size(), 2);       // "breakfast" counts as "Breakfast"
}

TEST_F(HistoryPages, TheVenueReportGivesTheRowsOfTheQuotedOne) {
    db::Connection& c = old_->c;
    // Venue bookings whose guest row is gone (an earlier version's deletions).
    c.execute(
        QStringLiteral("Delete From Guests Where GuestNo In (Select GuestNo From VenueBookings "
                       "Order By VenueBookingNo Desc Limit 3)"));
    const QString quoted = QStringLiteral(
        "Select GuestName, RoomName, VenueName, Description, ArriveDate, ArriveTime, Notes From qVenueBookings "
        "Where BookingNo In (");
    const reportqueries::Query& q = reportqueries::query(15);
    for (const auto& [from, to] : {std::pair{MonthFrom, MonthTo}, std::pair{QDate(2023, 1, 1), QDate(2027, 3, 1)}}) {
        const QString sql = reportqueries::reportRows(c, q, from, to).sql();
        ASSERT_TRUE(sql.startsWith(q.reportHead));
        const QString asQuoted = quoted + sql.mid(q.reportHead.size());
        const QStringList rows = rowsOf(c, sql);
        EXPECT_GT(rows.size(), 5);
        EXPECT_EQ(rows, rowsOf(c, asQuoted));
        EXPECT_EQ(rowsOf(c, reportqueries::exportRows(c, q, from, to).sql()), rows);
    }
}

TEST_F(HistoryPages, APeriodsBookingsAreThoseOfTheWindowBackToTheLongestStay) {
    db::Connection& c = old_->c;
    const qint64 longest = db::toLong(c.scalar(QStringLiteral(
        "Select Max(julianday(substr(LeaveDate, 1, 10)) - julianday(substr(BookDate, 1, 10))) From Bookings")));
    ASSERT_GT(longest, 20);  // long stays there are
    int periods = 0;
    for (QDate from(2023, 1, 3); from < QDate(2027, 1, 1); from = from.addDays(37)) {
        for (const int nights : {1, 14, 31}) {
            const QDate to = from.addDays(nights);
            const QString f = db::dateText(from), t = db::dateText(to);
            const QString before =
                QStringLiteral(
                    "SELECT BookingNo FROM Bookings WHERE BookDate >= '%1' AND BookDate < '%2' AND LeaveDate > '%3'"
                    " AND substr(BookDate, 1, 10) < substr(LeaveDate, 1, 10) AND substr(BookDate, 1, 10) < '%2'"
                    " AND substr(LeaveDate, 1, 10) > '%3' AND EXISTS (SELECT 1 FROM Guests WHERE Guests.BookingNo = "
                    "Bookings.BookingNo) ORDER BY BookingNo")
                    .arg(db::dateText(from.addDays(-int(longest))), t, f);
            const QString now = QStringLiteral("SELECT BookingNo FROM (") + occupancy::periodBookingsSql(c, from, to) +
                                QStringLiteral(") ORDER BY BookingNo");
            const QStringList rows = rowsOf(c, now);
            ASSERT_EQ(rows, rowsOf(c, before)) << qPrintable(f) << " " << nights;
            ASSERT_FALSE(rows.isEmpty());
            ++periods;
        }
    }
    EXPECT_GT(periods, 100);
}

TEST_F(HistoryPages, AnEarlierVersionsFileGetsTheIndexesOnce) {
    db::Connection& c = conn();
    // A file as an earlier version made it.
    c.execute(QStringLiteral("Drop Index ixBookingsCustomerStay"));
    c.execute(QStringLiteral("Create Index ixBookingsCustomer On Bookings (CustomerNo, BookDate)"));
    c.execute(QStringLiteral("Drop Index ixGuestsBookingRoom"));
    c.execute(QStringLiteral("Drop Index ixBookingsArrival"));
    c.execute(QStringLiteral("Create Index ixBookingsBookDate On Bookings (BookDate)"));
    c.execute(QStringLiteral("Create Index ixGuestsBooking On Guests (BookingNo)"));
    c.execute(QStringLiteral("PRAGMA user_version = 1"));
    const QString indexes = QStringLiteral(
        "Select group_concat(sql, ';') From (Select sql From sqlite_master Where "
        "type = 'index' And sql Is Not Null Order By name)");
    ASSERT_TRUE(indexes::missing(c));
    indexes::add(c);
    EXPECT_FALSE(indexes::missing(c));
    EXPECT_EQ(db::toLong(c.scalar(QStringLiteral("PRAGMA user_version"))), 3);  // the card data's mark kept
    // The same indexes as a file made from the schema.
    const QString made = QDir(dir()).filePath(QStringLiteral("made.mdb"));
    testsupport::makeDatabase(made);
    const db::Connection fresh = db::Connection::connect(made, QString::fromLatin1(hotelfile::Password));
    const auto normal = [](QString s) { return s.remove(QStringLiteral(" IF NOT EXISTS")).simplified(); };
    EXPECT_EQ(normal(db::toText(c.scalar(indexes))), normal(db::toText(fresh.scalar(indexes))));
}

}  // namespace
