// What a path reads from the file depends on the rows it shows, not on the hotel's age:
// the same recent month in a hotel of one year and in one of four years, every page
// each path reads counted with SQLite's cache emptied first (as after another desk's
// write, when on a share every page is a round trip). And the statements sent in place
// of the quoted ones give the same rows in the same order.
#include "domain/bookings/availability.h"
#include "domain/bookings/bookingrooms.h"
#include "domain/bookings/bookingrows.h"
#include "domain/bookings/bookingsession.h"
#include "domain/bookings/calendar.h"
#include "domain/bookings/cascades.h"
#include "domain/bookings/existingcustomers.h"
#include "domain/bookings/occupancy.h"
#include "domain/bookings/pricing.h"
#include "domain/frontdesk/checkinout.h"
#include "domain/frontdesk/customers.h"
#include "domain/frontdesk/invoice.h"
#include "domain/frontdesk/roomstatus.h"
#include "domain/mail/letterdata.h"
#include "domain/reports/reportqueries.h"
#include "domain/settings.h"
#include "domain/setup/indexes.h"
#include "domain/setup/users.h"
#include "domain/setup/setuptables.h"
#include "domain/setup/singlerow.h"
#include "domain/setup/tablerows.h"
#include "domain/venues/venuebookings.h"
#include "domain/venues/venueday.h"
#include "domain/venues/venuetables.h"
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

// The day both hotels are generated up to; the dates the paths read are taken from it.
const QDate Today(2026, 12, 9);
// The period every report and export path is given.
const QDate MonthFrom(2026, 11, 1), MonthTo(2026, 12, 1);

// What taking writes back read and wrote (the journal read back): no part of a path.
long long g_takingBack = 0, g_takingBackReads = 0;

// One generated hotel of 20 rooms, opened through the file layer that counts reads.
struct SmallHotel {
    // The hotel file, named after its age so both hotels share one folder.
    QString path;
    db::Connection c;
    // sample is the booking generateHotel returns, used by every path that reads or writes one
    // booking.
    qint64 sample = 0;
    testsupport::HotelShape shape;

    // Builds a hotel whose history starts on the first day of the last month of the year, years
    // before Today, and runs 60 days past Today, so only the age differs between the two.
    SmallHotel(const QString& folder, int years) {
        shape.rooms = 20;
        shape.customers = 2000;  // as many in both, so a month's bookings meet as many customer pages
        shape.idleRooms = 2;     // a room not booked for three months, and one never booked
        shape.start = QDate(Today.year() - years, 12, 1);
        shape.today = Today;
        shape.end = Today.addDays(60);
        path = QDir(folder).filePath(QStringLiteral("hotel-%1.mdb").arg(years));
        testsupport::makeDatabase(path);
        {
            db::Connection maker = db::Connection::connect(path, QString::fromLatin1(hotelfile::Password));
            // The generating connection is closed at the end of this block, before the measured
            // one opens.
            sample = testsupport::generateHotel(maker, shape);
        }
        // The counting file layer is switched on only around connect, so the measured connection
        // is opened through it, and off again once it is open.
        slowshare::use(true, 0);
        c = db::Connection::connect(path, QString::fromLatin1(hotelfile::Password));
        slowshare::use(false);
    }

    // The reads of the file that action makes, starting from an empty cache (with
    // readsOnly, the reads alone, not the journal's writes).
    long long pages(const std::function<void(db::Connection&)>& action, bool readsOnly = false) {
        // readsOnly counts reads from the file alone; otherwise every operation on the file
        // counts.
        const auto count = readsOnly ? slowshare::reads : slowshare::operations;
        // Releasing the connection's page cache first makes every page the action needs a read
        // from the file, as after another desk's write.
        sqlite3_db_release_memory(c.raw());
        const long long before = count();
        // Reset so that only the take-back of this action is subtracted.
        g_takingBack = g_takingBackReads = 0;
        action(c);
        // The operations of taking a write back, gathered by undone, are no part of the path and
        // come off the count.
        return count() - before - (readsOnly ? g_takingBackReads : g_takingBack);
    }
};

// Counts the rows a report selection yields by stepping its cursor to the end; this count is the
// rows shown of a report or export path.
qint64 readAll(const db::Connection& c, const reportqueries::Selection& s) {
    qint64 n = 0;
    for (db::Cursor rows = s.read(c); rows.next();) ++n;
    return n;
}

// A venue booking of the month at its slot: its guest, detail, venue, day and time; and
// a booking of the month whose rooms no other booking holds on its nights (one OK saves).
struct Slot : testsupport::VenueSlot {
    // The booking whose rooms no other booking holds on its nights; 0 when none is found.
    qint64 clear = 0;
};
Slot slotOf(db::Connection& c) {
    Slot s;
    // The venue slot is taken from the second half of the month, from its fifteenth day to
    // MonthTo.
    static_cast<testsupport::VenueSlot&>(s) = testsupport::venueSlotOf(c, MonthFrom.addDays(14), MonthTo);
    // With no venue booking found, the slot is returned as it is and clear stays 0, which the
    // test's assertions catch.
    if (!s.bookingNo) return s;
    // Bookings arriving from that same day on, in number order; the loop stops at the first whose
    // rooms have no conflict.
    for (db::Recordset b = c.open(QStringLiteral("Select BookingNo, BookDate, LeaveDate From Bookings Where BookDate >= ? "
                                                 "Order By BookingNo"),
                                  {db::dateText(MonthFrom.addDays(14))});
         !b.eof() && !s.clear; b.moveNext())
        if (!occupancy::roomConflicts(c, db::toLong(b.value(0)), db::toDate(b.value(1)), db::toDate(b.value(2))))
            s.clear = db::toLong(b.value(0));
    return s;
}

qint64 customerOf(const db::Connection& c, qint64 bookingNo) {
    return db::toLong(c.scalar(QStringLiteral("Select CustomerNo From Bookings Where BookingNo = ?"), {bookingNo}));
}

// One measured path: its name for the trace, the code it runs, and the flags that widen the pages
// allowed to the older hotel.
struct Path {
    QString name;
    // Runs the path; the rows it shows when they may grow with the years (the reports of
    // the whole history), else 0.
    std::function<qint64(db::Connection&, qint64 sample, const Slot&)> run;
    // A path through the whole history (the customers' loyalty, every room's history, a
    // room's deletion): it may read as many more pages as the older hotel has more bookings.
    bool history = false;
    // Each row shown looks up its own bookings through an index (a customer's first and
    // last stay): in the younger hotel the rows share that index's pages, in an older one
    // each row has a page of its own. A page more for each row shown, whatever the age.
    bool pageARow = false;
    // A write: its reads are counted, not the journal's copies of the pages it changes
    // (how many it changes depends on how full the pages of its rows happen to be).
    bool writes = false;
};

// Runs a write and takes it back, so every path meets the same hotel.
template <typename Write>
void undone(db::Connection& c, Write write) {
    // The transaction is held on the heap so it can be ended at a chosen point with reset, which
    // takes the write back.
    auto t = std::make_unique<db::Transaction>(c);
    write();
    // The counters are read just around the reset, so the take-back's operations and reads are set
    // apart in g_takingBack and g_takingBackReads for pages to subtract.
    const long long before = slowshare::operations(), readsBefore = slowshare::reads();
    t.reset();
    g_takingBack += slowshare::operations() - before;
    g_takingBackReads += slowshare::reads() - readsBefore;
}

qint64 roomOf(const db::Connection& c, qint64 bookingNo) {
    // The lowest room number among the booking's guest rows.
    return db::toLong(c.scalar(QStringLiteral("Select Min(RoomNo) From Guests Where BookingNo = ?"), {bookingNo}));
}

// The stay of a booking as read, as the booking window writes it back.
bookings::BookingFields stayOf(const bookings::BookingRead& r) {
    // Only the stay is copied from the booking as read; the other fields keep their defaults.
    bookings::BookingFields f;
    f.bookDate = r.bookDate;
    f.leaveDate = r.leaveDate;
    f.status = r.status;
    f.rooms = int(r.rooms);
    f.adults = int(r.adults);
    return f;
}

// Priced per room, without tax.
const hotel::Settings PerRoom{0, false, 0, QStringLiteral("£"), QString()};

// The windows' other reads and writes: the booking window's and its dialogs', the front
// desk's, the customer windows', the letters', the set-up editors' and their deletions.
void addWindowPaths(std::vector<Path>& all) {
    // Bit flags that OR together: Reads is 0, so a plain read sets none, and Writes | History is
    // 3.
    enum Kind { Reads = 0, History = 1, Writes = 2, PageARow = 4 };
    const auto add = [&all](const char* name, std::function<qint64(db::Connection&, qint64, const Slot&)> run,
                            int kind = Reads) {
        // The flags fill the Path's history, pageARow and writes members in that order.
        all.push_back({QString::fromLatin1(name), std::move(run), (kind & History) != 0, (kind & PageARow) != 0,
                       (kind & Writes) != 0});
    };
    // A write, taken back once its reads are counted.
    const auto addWrite = [&add](const char* name, std::function<void(db::Connection&, qint64, const Slot&)> write,
                                 int kind = Reads) {
        // Wraps the write so it runs inside undone and the path reports 0 rows; Writes is always
        // added to the kind.
        add(
            name,
            [write = std::move(write)](db::Connection& c, qint64 sample, const Slot& slot) {
                undone(c, [&] { write(c, sample, slot); });
                return qint64(0);
            },
            kind | Writes);
    };
    add("room status", [](db::Connection& c, qint64, const Slot&) {
        // Every generated hotel has 20 rooms, so the list is 20 long at either age.
        EXPECT_EQ(frontdesk::roomStatusList(c).size(), 20);
        return 0;
    });
    // A page near the start, two later ones and a far one, each flagged pageARow: the fourth
    // member of the Path is true, history false.
    for (const int pageNo : {1, 30, 67, 1000})
        all.push_back({QStringLiteral("customer list, page %1").arg(pageNo),
                       [pageNo](db::Connection& c, qint64, const Slot&) {
                           // The rows of the page are the rows shown, one allowed page each.
                           return qint64(customers::loadPage(c, pageNo, {}).rows.size());
                       },
                       false, true});
    add(
        "customer list, the next page from the one shown",
        [](db::Connection& c, qint64, const Slot&) {
            // The next page is loaded from the mark the shown page returned, after emptying the
            // cache again, so it is counted as starting cold; the rows of both pages are added.
            const customers::Page shown = customers::loadPage(c, 30, {});
            sqlite3_db_release_memory(c.raw());
            return qint64(shown.rows.size() + customers::loadPage(c, 31, shown.mark).rows.size());
        },
        PageARow);
    // The customers are the same in both hotels (generated first, from the same seed).
    for (const customers::SearchArea& area : customers::SearchAreas)
        all.push_back(
            {QStringLiteral("customer search, %1").arg(QString::fromLatin1(area.name)),
             [&area](db::Connection& c, qint64, const Slot&) {
                 // The search text is the first three letters of customer 7's value in the area's
                 // column.
                 const QString first = db::toText(c.scalar(
                     QStringLiteral("Select %1 From Customers Where CustomerNo = 7").arg(QString::fromLatin1(area.column))));
                 const QList<customers::Found> found =
                     customers::search(c, QString::fromLatin1(area.column), first.left(3));
                 // A customer with no value in that column gives nothing to find, so only a value
                 // that is there must be found.
                 if (!first.isEmpty()) EXPECT_FALSE(found.isEmpty());
                 return 0;
             }});
    add("existing customer picker", [](db::Connection& c, qint64, const Slot&) {
        EXPECT_FALSE(bookings::customersBySurname(c, QStringLiteral("Smith")).isEmpty());
        EXPECT_TRUE(bookings::anyCustomerBySurname(c, QStringLiteral("Quenby")));
        return 0;
    });
    add("rooms dialog", [](db::Connection& c, qint64 sample, const Slot&) {
        // The generated sample booking has two rooms assigned in either hotel.
        EXPECT_EQ(bookings::bookingRooms(c, sample).assigned.size(), 2);
        return 0;
    });
    add("a room of the rooms dialog", [](db::Connection& c, qint64 sample, const Slot&) {
        EXPECT_TRUE(bookings::roomGuest(c, sample, roomOf(c, sample)).bookingThere);
        return 0;
    });
    addWrite("rooms dialog: saving a room's guest", [](db::Connection& c, qint64 sample, const Slot&) {
        const qint64 room = roomOf(c, sample);
        const bookings::RoomGuest g = bookings::roomGuest(c, sample, room);
        // The guest is saved against the row as just read, so the check against another desk's
        // change passes and the save is Saved.
        EXPECT_EQ(bookings::saveGuest(c, sample, room, QStringLiteral("Tom"), 1, 0, g.asRead, PerRoom),
                  bookings::GuestSave::Saved);
    });
    addWrite("rooms dialog: removing a room and every room", [](db::Connection& c, qint64 sample, const Slot&) {
        const bookings::BookingRooms rooms = bookings::bookingRooms(c, sample);
        const qint64 room = rooms.guests.firstKey();
        // The first listed room is removed with its guest as listed, then every room left.
        EXPECT_TRUE(bookings::removeListedRoom(c, sample, room, rooms.guests.value(room), PerRoom).written());
        bookings::removeAllRooms(c, sample, PerRoom);
    });
    addWrite("extras dialog, adding and removing", [](db::Connection& c, qint64 sample, const Slot&) {
        EXPECT_FALSE(bookings::bookingExtras(c, sample).isEmpty());
        bookings::addExtra(c, sample, QStringLiteral("Newspaper"), 1.5, PerRoom);
        // The extra removed is the first listed after the addition, not necessarily the one just
        // added.
        bookings::removeExtra(c, sample, bookings::bookingExtras(c, sample).first().extraNo, PerRoom);
    });
    add("venue booking window", [](db::Connection& c, qint64 sample, const Slot& s) {
        const QList<venuebookings::Listed> listed = venuebookings::listOf(c, sample);
        EXPECT_FALSE(listed.isEmpty());
        // Returning here keeps listed.first() from being taken on an empty list.
        if (listed.isEmpty()) return 0;
        EXPECT_TRUE(venuebookings::venueBooking(c, listed.first().venueBookingNo).has_value());
        EXPECT_FALSE(venuebookings::guestsOf(c, sample).isEmpty());
        EXPECT_TRUE(venuebookings::daysOffered(c, sample).has_value());
        EXPECT_FALSE(venuebookings::venuesByName(c).isEmpty());
        EXPECT_FALSE(venuebookings::detailsOf(c, s.venue).isEmpty());
        return 0;
    });
    addWrite("venue booking save and removals", [](db::Connection& c, qint64 sample, const Slot& s) {
        const QList<venuebookings::Listed> listed = venuebookings::listOf(c, sample);
        const auto read = venuebookings::venueBooking(c, listed.first().venueBookingNo);
        // The first venue booking is saved with the slot's detail, a new time and notes, against
        // its row as read, before it and all the others are removed.
        EXPECT_EQ(venuebookings::saveVenueBooking(
                      c, sample, listed.first().venueBookingNo,
                      {read->guestNo, s.detail, read->arriveDate, QTime(7, 7, 7), QStringLiteral("Tea")}, read->asRead)
                      .outcome,
                  venuebookings::Outcome::Saved);
        venuebookings::removeVenueBooking(c, sample, listed.first().venueBookingNo);
        venuebookings::removeAllVenueBookings(c, sample);
    });
    add("calendar: a booking's summary", [](db::Connection& c, qint64 sample, const Slot&) {
        EXPECT_TRUE(calendar::bookingSummary(c, sample).has_value());
        return 0;
    });
    add("booking window: seasons, Calc and its breakdown", [](db::Connection& c, qint64 sample, const Slot&) {
        bookings::BookingSession s;
        s.begin(sample, 0, 0);
        EXPECT_TRUE(s.load(c, sample));
        EXPECT_FALSE(pricing::seasons(c).isEmpty());
        s.price(c, 1, 3, 0, PerRoom);
        EXPECT_FALSE(pricing::roomTypeLines(c, sample, 1, 0).isEmpty());
        pricing::extrasLines(c, sample);
        return 0;
    });
    addWrite("booking window: the room check, writing the stay and OK", [](db::Connection& c, qint64, const Slot& slot) {
        bookings::BookingSession s;
        // The clear booking is used so the room check finds no conflict and the OK can save.
        s.begin(slot.clear, 0, 0);
        EXPECT_TRUE(s.load(c, slot.clear));
        const bookings::BookingRead r = s.read();
        EXPECT_FALSE(s.roomConflicts(c, r.bookDate, r.leaveDate));
        bookings::BookingFields f = stayOf(r);
        f.notes = QStringLiteral("Late arrival");
        EXPECT_EQ(s.writeStay(c, f, PerRoom).outcome, bookings::BookingSession::StayWrite::Written);
        bookings::Completion e;
        e.customer = r.customer;
        // Index 1 of the customer's details is changed, so the completion writes the customer as
        // well.
        e.customer[1] = QStringLiteral("Bea");
        e.booking = f;
        e.booking.status = 1;
        e.payment.pricingRate = 1;
        // The stay is priced for its own nights, from its arrival to its leaving day.
        const bookings::BookingSession::Priced p = s.price(c, 1, int(r.bookDate.daysTo(r.leaveDate)), 0, PerRoom).priced;
        e.payment.total = p.charges.total;
        // The deposit is the whole total and the balance 0.
        e.payment.deposit = p.charges.total;
        e.payment.balance = 0;
        const bookings::BookingSession::Completed done = s.complete(c, s.completion(e, Today), PerRoom).outcome;
        // A completion the booking had or had not had before are both accepted.
        EXPECT_TRUE(done == bookings::BookingSession::Completed::First || done == bookings::BookingSession::Completed::Again);
    });
    addWrite("booking window: picking another customer and cancelling", [](db::Connection& c, qint64 sample, const Slot&) {
        bookings::BookingSession s;
        s.begin(sample, 0, 0);
        EXPECT_TRUE(s.load(c, sample));
        const bookings::BookingRead r = s.read();
        bookings::BookingFields f = stayOf(r);
        // Customer 7 is picked for the stay as read, and the booking is then cancelled.
        s.pickCustomer(c, 7, f, PerRoom);
        s.cancel(c);
    });
    addWrite("check-in and check-out", [](db::Connection& c, qint64 sample, const Slot&) {
        // The whole booking is checked in, its balance read, and the whole booking checked out.
        EXPECT_EQ(frontdesk::checkIn(c, sample, roomOf(c, sample), true), frontdesk::GuestMove::Done);
        frontdesk::balanceOwed(c, sample);
        EXPECT_EQ(frontdesk::checkOut(c, sample, roomOf(c, sample), true), frontdesk::GuestMove::Done);
    });
    add("letters: the booking, the hotel and the sender", [](db::Connection& c, qint64 sample, const Slot&) {
        EXPECT_TRUE(bookings::bookingExists(c, sample));
        invoice::letterhead(c);
        letterdata::senderSettings(c);
        return 0;
    });
    for (const setup::Table& table : {setup::roomTypesTable(), setup::roomsTable(), setup::seasonsTable(),
                                      setup::roomRatesTable(), venues::venuesTable(), venues::venueDetailsTable()})
        all.push_back({QStringLiteral("set-up editor of %1").arg(table.name), [table](db::Connection& c, qint64, const Slot&) {
                           // Each set-up table's rows are read together with the choice lists its
                           // editor offers.
                           setup::TableRows rows(table);
                           EXPECT_FALSE(rows.read(c).isEmpty());
                           setup::roomTypeChoices(c);
                           setup::seasonChoices(c);
                           venues::venueChoices(c);
                           return 0;
                       }});
    addWrite("set-up additions", [](db::Connection& c, qint64, const Slot& s) {
        const qint64 type = setup::addRoomType(c, QStringLiteral("Loft"));
        setup::addRoom(c, QStringLiteral("Attic"), type, QString());
        EXPECT_TRUE(setup::addRoomRate(c, type, setup::addSeason(c, QStringLiteral("Spring")), 50, 10));
        EXPECT_TRUE(venues::addVenueDetail(c, venues::addVenue(c, QStringLiteral("Garden")), QStringLiteral("Lawn")));
        EXPECT_TRUE(venues::addVenueDetail(c, s.venue, QStringLiteral("Stage")));
    });
    add("the one-row set-up windows, users and log-in", [](db::Connection& c, qint64, const Slot&) {
        for (setup::SingleRow row : {setup::SingleRow::settings(), setup::SingleRow::hotel(),
                                     setup::SingleRow::emails(), setup::SingleRow::letter(3)})
            row.read(c);
        reportqueries::hotelDetails(c);
        users::listUsers(c);
        users::noneDefined(c);
        return 0;
    });
    add("Hotel Reports: the period's bookings", [](db::Connection& c, qint64, const Slot&) {
        EXPECT_FALSE(occupancy::busyList(c, MonthFrom, MonthTo, occupancy::Key::BookingNo).isEmpty());
        return 0;
    });
    addWrite("a customer's record saved", [](db::Connection& c, qint64 sample, const Slot&) {
        // The record is read, its detail at index 1 changed, and saved against the record as read.
        const std::optional<customers::Details> d = customers::readDetails(c, customerOf(c, sample));
        QStringList values;
        for (const QVariant& v : d->fields()) values << db::toText(v);
        values[1] = QStringLiteral("Bea");
        customers::saveDetails(c, *d, values);
    });
    addWrite("booking window: a new booking, Price Adj. and no charge", [](db::Connection& c, qint64 sample, const Slot&) {
        // The room with the highest number, in which the new booking is begun, with no booking
        // open.
        const qint64 never = db::toLong(c.scalar(QStringLiteral("Select Max(RoomNo) From Rooms")));
        bookings::BookingSession s;
        s.begin(0, never, 0);
        bookings::BookingFields f;
        f.bookDate = Today;
        f.leaveDate = Today.addDays(3);
        EXPECT_EQ(s.create(c, f, never), bookings::NewBooking::Outcome::Written);
        bookings::BookingSession open;
        open.begin(sample, 0, 0);
        EXPECT_TRUE(open.load(c, sample));
        // On the sample booking, the price adjustment and then the setting of the amounts to zero
        // are written.
        open.priceAdjusted(c, 321.0, PerRoom);
        open.amountsSetToZero(c);
    });
    addWrite("deleting a season and a rate", [](db::Connection& c, qint64, const Slot&) {
        setup::deleteSeason(c, 2);
        setup::deleteRoomRate(c, 1);
    });
    addWrite("deleting a booking",
             [](db::Connection& c, qint64 sample, const Slot&) { bookings::deleteBooking(c, sample, 0); });
    // A customer's bookings are the rows it removes: as many more in the older hotel.
    add(
        "deleting a customer",
        [](db::Connection& c, qint64 sample, const Slot&) {
            const qint64 customer = customerOf(c, sample);
            const customers::Page page = customers::loadPage(c, 1, {});
            // The bookings of the two customers removed are the rows shown, so the allowance grows
            // with them through the row ratio rather than the history flag.
            const qint64 bookings =
                db::toLong(c.scalar(QStringLiteral("Select Count(*) From Bookings Where CustomerNo In (?, ?)"),
                                    {customer, page.rows.first().customerNo}));
            undone(c, [&] {
                EXPECT_EQ(customers::deleteAsListed(c, page.rows.first().customerNo, page.rows.first().asListed),
                          customers::Deletion::Deleted);
                bookings::deleteCustomer(c, customer);
            });
            return bookings;
        },
        Writes);
    // These remove the whole history of a room, a type or a venue.
    addWrite(
        "deleting a room and a room type",
        [](db::Connection& c, qint64, const Slot&) {
            // A room's and a room type's deletion reach every booking of them, so the history flag
            // scales their allowance with the bookings.
            bookings::deleteRoom(c, 1, PerRoom);
            bookings::deleteRoomType(c, 2, PerRoom);
        },
        History);
    addWrite(
        "deleting a venue and a venue detail",
        [](db::Connection& c, qint64, const Slot&) {
            venues::deleteVenueDetail(c, 1);
            venues::deleteVenue(c, 2);
        },
        History);
}

// Gathers every measured path: the invoice, each report and export, the venue checks, the
// customers' and availability reads, the calendar, the guest lists and a booking's opening, then
// the windows' other paths.
std::vector<Path> paths() {
    std::vector<Path> all;
    all.push_back({QStringLiteral("invoice"), [](db::Connection& c, qint64 sample, const Slot&) {
                       const auto letter = invoice::build(c, 1, true, sample, hotel::readSettings(c), QString());
                       EXPECT_EQ(letter.outcome, invoice::Built::Outcome::Made);
                       return 0;
                   }});
    // A query without a period reads the whole history and is flagged as such; one with a period
    // reads only the month.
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
                       // The slot's own booking, guest, detail, day and time are saved again as a
                       // new venue booking, so it must clash with the one already there.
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
                       // Availability for a fortnight from Today, with Today as the day the check
                       // is made.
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
    addWindowPaths(all);
    return all;
}

// Both hotels are built once for the suite in one temporary folder and shared by every test in it;
// a change a test leaves in a hotel is seen by the tests after it.
class HistoryPages : public DatabaseTest {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<QTemporaryDir>();
        young_ = std::make_unique<SmallHotel>(folder_->path(), 1);
        old_ = std::make_unique<SmallHotel>(folder_->path(), 4);
    }
    static void TearDownTestSuite() {
        // The hotels go before the folder, so their connections close before the folder and its
        // files are removed.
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
    // The slots of the two hotels differ in numbers but stand for the same kind of booking.
    const Slot youngSlot = slotOf(young_->c), oldSlot = slotOf(old_->c);
    ASSERT_NE(youngSlot.guestNo, 0);
    ASSERT_NE(oldSlot.guestNo, 0);
    ASSERT_NE(youngSlot.clear, 0);
    ASSERT_NE(oldSlot.clear, 0);
    const auto bookingsOf = [](const db::Connection& c) {
        return db::toLong(c.scalar(QStringLiteral("Select Count(*) From Bookings")));
    };
    const qint64 youngBookings = bookingsOf(young_->c), oldBookings = bookingsOf(old_->c);
    // The older hotel must hold over three times the bookings of the younger, or the comparison
    // says nothing about age.
    ASSERT_GT(oldBookings, 3 * youngBookings);
    for (const Path& p : paths()) {
        SCOPED_TRACE(p.name.toStdString());
        qint64 youngRows = 0, oldRows = 0;
        const long long young =
            young_->pages([&](db::Connection& c) { youngRows = p.run(c, young_->sample, youngSlot); }, p.writes);
        const long long old = old_->pages([&](db::Connection& c) { oldRows = p.run(c, old_->sample, oldSlot); }, p.writes);
        // A report of the whole history (the customers' loyalty, every room's history)
        // shows more rows in the older hotel: it may read as many more pages.
        long long allowed = young;
        // When the older hotel shows over a tenth more rows, the pages may grow with them: young
        // 100 pages for 50 rows and old 80 rows allow 100 × 80 / 50 = 160.
        if (oldRows > youngRows + youngRows / 10 && youngRows > 0) allowed = young * oldRows / youngRows;
        // A history path scales with the bookings instead: 100 pages with 1,000 against 4,000
        // bookings allow 400.
        if (p.history) allowed = young * oldBookings / youngBookings;
        // A page-a-row path gets one more page for each row the older hotel shows, on top of the
        // rest.
        if (p.pageARow) allowed += oldRows;
        EXPECT_LE(old, allowed + DeeperTrees) << "one year: " << young << " pages (" << youngRows
                                              << " rows), four years: " << old << " (" << oldRows << " rows)";
    }
}

// The rows of a statement, every column as text, in their order.
QStringList rowsOf(const db::Connection& c, const QString& sql, const db::Params& params = {}) {
    QStringList out;
    // Each row's columns are joined with '|', so two statements compare equal only with the same
    // columns in the same order and the rows in the same order.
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
    // Six rooms are added to the sample booking, one adult and one child each, so one booking
    // spans several room types and seasons.
    c.execute(QStringLiteral("Insert Into Guests (BookingNo, RoomNo, AdultCount, ChildCount) "
                             "Select ?, RoomNo, 1, 1 From Rooms Where RoomNo <= 6"),
              {b});
    // A lower-case extra beside the generated ones: both statements must group it the same way.
    c.execute(QStringLiteral("Insert Into Extras (BookingNo, ServiceName, Rate) Values (?, 'breakfast', 3.25)"), {b});
    int compared = 0;
    // Every 97th booking and the sample, each compared for seasons 0 to 5.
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
    // The added rooms' types each give a line in the sample booking.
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
    // The query's SQL must start with its reportHead; what follows is joined to the quoted head,
    // so both statements select from the same bookings.
    const reportqueries::Query& q = reportqueries::query(15);
    // The month, and a span taking in the whole history of the older hotel.
    for (const auto& [from, to] : {std::pair{MonthFrom, MonthTo}, std::pair{QDate(2023, 1, 1), QDate(2027, 3, 1)}}) {
        const QString sql = reportqueries::reportRows(c, q, from, to).sql();
        ASSERT_TRUE(sql.startsWith(q.reportHead));
        const QString asQuoted = quoted + sql.mid(q.reportHead.size());
        const QStringList rows = rowsOf(c, sql);
        EXPECT_GT(rows.size(), 5);
        EXPECT_EQ(rows, rowsOf(c, asQuoted));
        // The export of the same query must give the very same rows.
        EXPECT_EQ(rowsOf(c, reportqueries::exportRows(c, q, from, to).sql()), rows);
    }
}

TEST_F(HistoryPages, APeriodsBookingsAreThoseOfTheWindowBackToTheLongestStay) {
    db::Connection& c = old_->c;
    // The longest stay in nights, from the date part of each stored arrival and leaving day.
    const qint64 longest = db::toLong(c.scalar(QStringLiteral(
        "Select Max(julianday(substr(LeaveDate, 1, 10)) - julianday(substr(BookDate, 1, 10))) From Bookings")));
    ASSERT_GT(longest, 20);  // long stays there are
    int periods = 0;
    // Periods every 37 days over the history, each of 1, 14 and 31 nights.
    for (QDate from(2023, 1, 3); from < QDate(2027, 1, 1); from = from.addDays(37)) {
        for (const int nights : {1, 14, 31}) {
            const QDate to = from.addDays(nights);
            const QString f = db::dateText(from), t = db::dateText(to);
            // The reference: bookings arriving from the longest stay before from up to to, leaving
            // after from, with at least one night and at least one guest row.
            const QString before =
                QStringLiteral(
                    "SELECT BookingNo FROM Bookings WHERE BookDate >= '%1' AND BookDate < '%2' AND LeaveDate > '%3'"
                    " AND substr(BookDate, 1, 10) < substr(LeaveDate, 1, 10) AND substr(BookDate, 1, 10) < '%2'"
                    " AND substr(LeaveDate, 1, 10) > '%3' AND EXISTS (SELECT 1 FROM Guests WHERE Guests.BookingNo = "
                    "Bookings.BookingNo) ORDER BY BookingNo")
                    .arg(db::dateText(from.addDays(-int(longest))), t, f);
            // The period statement from occupancy, wrapped and ordered by booking number like the
            // reference.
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

TEST_F(HistoryPages, TheFreeRoomsLatestArrivalsAreThoseOfTheView) {
    db::Connection& c = old_->c;
    // The transaction is never committed, so the changes below are taken back when it ends with
    // the test.
    db::Transaction t(c);  // the hotel is left as it was
    // The room idle for three months: a booking of it numbered below its newest arriving after
    // that one, one without an arrival, one stored as a number, and a guest row whose
    // booking is gone.
    const qint64 idle = db::toLong(c.scalar(QStringLiteral("Select Max(RoomNo) From Rooms"))) - 1;
    const auto ofIdle = [&](const char* order) {
        return db::toLong(c.scalar(
            QStringLiteral("Select BookingNo From Guests Where RoomNo = ? Order By BookingNo %1 Limit 1").arg(QLatin1String(order)),
            {idle}));
    };
    const qint64 newest = ofIdle("Desc"), first = ofIdle("Asc");
    ASSERT_NE(newest, first);
    const QDate newestArrival =
        db::toDate(c.scalar(QStringLiteral("Select BookDate From Bookings Where BookingNo = ?"), {newest}));
    // The first booking of the idle room now arrives 40 days after the newest, which loses its
    // arrival; a booking of the next room down gets an arrival stored as a number, and one of the
    // room below loses its booking row but keeps its guest row.
    c.execute(QStringLiteral("Update Bookings Set BookDate = ? Where BookingNo = ?"),
              {db::dateText(newestArrival.addDays(40)), first});
    c.execute(QStringLiteral("Update Bookings Set BookDate = Null Where BookingNo = ?"), {newest});
    c.execute(QStringLiteral("Update Bookings Set BookDate = 20990101 Where BookingNo = (Select Min(BookingNo) From Guests "
                             "Where RoomNo = ? And BookingNo > ?)"),
              {idle - 1, first});
    c.execute(QStringLiteral("Delete From Bookings Where BookingNo = (Select Max(BookingNo) From Guests Where RoomNo = ?)"),
              {idle - 2});
    // And a room of few bookings, long ago.
    c.execute(QStringLiteral("Delete From Guests Where RoomNo = ? And (BookingNo % 40 <> 0 Or BookingNo In (Select "
                             "BookingNo From Bookings Where BookDate >= ?))"),
              {idle - 3, db::dateText(Today.addYears(-2))});
    int compared = 0, idleSeen = 0;
    for (QDate day = Today.addYears(-3); day <= Today.addDays(40); day = day.addDays(17)) {
        QHash<qint64, QString> view;
        for (db::Cursor rows = c.cursor(QStringLiteral("Select RoomNo, LastBooked From qAvailableRooms")); rows.next();)
            view.insert(db::toLong(rows.value(0)), db::toText(rows.value(1)) + QString::number(rows.value(1).typeId()));
        for (const bookings::AvailableRoom& r : bookings::availableRooms(c, day, day.addDays(3), day)) {
            ASSERT_EQ(db::toText(r.lastBooked) + QString::number(r.lastBooked.typeId()), view.value(r.roomNo))
                << qPrintable(db::dateText(day)) << " room " << r.roomNo;
            ++compared;
            // Counts what is seen of the two highest rooms and the room of few bookings.
            if (r.roomNo >= idle || r.roomNo == idle - 3) ++idleSeen;
        }
    }
    EXPECT_GT(compared, 100);
    EXPECT_GT(idleSeen, 40);
}

TEST_F(HistoryPages, AnEarlierVersionsFileGetsTheIndexesOnce) {
    // The fixture's own file, not either generated hotel.
    db::Connection& c = conn();
    // A file as an earlier version made it.
    c.execute(QStringLiteral("Drop Index ixBookingsCustomerStay"));
    c.execute(QStringLiteral("Create Index ixBookingsCustomer On Bookings (CustomerNo, BookDate)"));
    c.execute(QStringLiteral("Drop Index ixGuestsBookingRoom"));
    c.execute(QStringLiteral("Drop Index ixBookingsArrival"));
    c.execute(QStringLiteral("Create Index ixBookingsBookDate On Bookings (BookDate)"));
    c.execute(QStringLiteral("Create Index ixGuestsBooking On Guests (BookingNo)"));
    c.execute(QStringLiteral("PRAGMA user_version = 1"));
    // Every index's definition, ordered by name and joined, as one text to compare.
    const QString indexes = QStringLiteral(
        "Select group_concat(sql, ';') From (Select sql From sqlite_master Where "
        "type = 'index' And sql Is Not Null Order By name)");
    // indexes::missing must see the earlier file as lacking indexes, and no longer after one
    // indexes::add.
    ASSERT_TRUE(indexes::missing(c));
    indexes::add(c);
    EXPECT_FALSE(indexes::missing(c));
    EXPECT_EQ(db::toLong(c.scalar(QStringLiteral("PRAGMA user_version"))), 3);  // the card data's mark kept
    // The same indexes as a file made from the schema.
    const QString made = QDir(dir()).filePath(QStringLiteral("made.mdb"));
    testsupport::makeDatabase(made);
    const db::Connection fresh = db::Connection::connect(made, QString::fromLatin1(hotelfile::Password));
    // " IF NOT EXISTS" is dropped and the spaces evened out, so the definitions compare whichever
    // way they were created.
    const auto normal = [](QString s) { return s.remove(QStringLiteral(" IF NOT EXISTS")).simplified(); };
    EXPECT_EQ(normal(db::toText(c.scalar(indexes))), normal(db::toText(fresh.scalar(indexes))));
}

}  // namespace
