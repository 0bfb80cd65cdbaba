#pragma once
// A hotel of ten years for the benchmarks: 300 rooms in 10 room types, 250,000 customers,
// about 262,000 bookings with their payments, booked rooms and money lines, and 25,000
// venue bookings, from 2017 to mid-2027. Making it takes a while, so it is made once per
// build folder (under bench-cache/, named after the schema it was made from) and shared
// by every benchmark file.
#include "core/globals.h"
#include "platform/appstate.h"
#include "core/clsDBConnection.h"
#include "platform/database.h"
#include "platform/desktop/prompts.h"
#include "platform/sysclock.h"
#include "support/fixture.h"

#include "slowshare.h"

#include <benchmark/benchmark.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

#include <sqlite3.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace benchdata {

// Answers every prompt at once and counts them: a benchmark that meets one is broken.
class SilentPrompts : public prompts::Responder {
public:
    int shown = 0;
    QString last;
    prompts::Answer message(const QString& text, prompts::Buttons, prompts::Icon, const QString&) override {
        ++shown;
        last = text;
        return prompts::Answer::Ok;
    }
    QString input(const QString&, const QString&, const QString&) override { return {}; }
    void beep() override {}
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
    int exec(QDialog&) override { return 0; }
};

// A memory figure of the process in kB: "VmHWM:" (the peak since the last resetPeak) or
// "VmRSS:" (now).
inline qint64 statusKb(const QByteArray& field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
    return 0;
}
// The peak starts again from what the process holds now. The heap is not trimmed first:
// memory freed but kept by the heap counts, as it does in the running program.
inline void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// One prepared INSERT, run row after row.
class Insert {
public:
    Insert(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) qFatal("%s", sqlite3_errmsg(db));
    }
    ~Insert() { sqlite3_finalize(st_); }
    Insert& operator<<(qint64 v) { return bound(sqlite3_bind_int64(st_, ++n_, v)); }
    Insert& operator<<(int v) { return bound(sqlite3_bind_int64(st_, ++n_, v)); }
    Insert& operator<<(double v) { return bound(sqlite3_bind_double(st_, ++n_, v)); }
    Insert& operator<<(const QString& v) {
        const QByteArray u = v.toUtf8();
        return bound(sqlite3_bind_text(st_, ++n_, u.constData(), int(u.size()), SQLITE_TRANSIENT));
    }
    Insert& operator<<(const char* v) { return bound(sqlite3_bind_text(st_, ++n_, v, -1, SQLITE_TRANSIENT)); }
    qint64 run() {
        if (sqlite3_step(st_) != SQLITE_DONE) qFatal("%s", sqlite3_errmsg(db_));
        sqlite3_reset(st_);
        n_ = 0;
        return sqlite3_last_insert_rowid(db_);
    }

private:
    Insert& bound(int rc) {
        if (rc != SQLITE_OK) qFatal("%s", sqlite3_errmsg(db_));
        return *this;
    }
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
    int n_ = 0;
};

// Surnames as a hotel's customers have them: a few common ones (Smith about one customer
// in seventy), many rare ones shared by a few customers each, some beyond A to Z.
inline QString surnameFor(QRandomGenerator& rng) {
    static const QStringList common = {"Smith",   "Jones",    "Taylor",  "Brown",    "Williams", "Wilson",  "Johnson",
                                       "Davies",  "Robinson", "Wright",  "Thompson", "Evans",    "Walker",  "White",
                                       "Roberts", "Green",    "Hall",    "Wood",     "Jackson",  "Clarke",  "Müller",
                                       "Özil",    "Łukasz",   "O'Neill", "Patel",    "Nowak",    "Kowalski"};
    if (rng.bounded(100) < 20) {
        const int k = int(rng.bounded(common.size()));
        return common.at(std::min(k, int(rng.bounded(common.size()))));
    }
    static const char* starts[] = {"Ab",   "Bar", "Cal", "Dun", "El",  "Fair", "Gar", "Hol",
                                   "Ing",  "Jar", "Kel", "Lan", "Mor", "Nor",  "Ost", "Pen",
                                   "Quen", "Rad", "Sum", "Tor", "Ul",  "Ven",  "Wes", "Yar"};
    static const char* middles[] = {"a", "er", "in", "ow", "el", "ing", "ar", "is", "ol", "und"};
    static const char* ends[] = {"by",    "ton", "ley",  "ford",  "well",   "wood",
                                 "stead", "ham", "more", "field", "bridge", "croft"};
    return QString::fromLatin1(starts[rng.bounded(24)]) + QString::fromLatin1(middles[rng.bounded(10)]) +
           QString::fromLatin1(middles[rng.bounded(10)]) + QString::fromLatin1(ends[rng.bounded(12)]);
}

struct Hotel {
    QString path;
    qint64 guests = 0;
    qint64 bookings = 0;
    qint64 customers = 0;
    qint64 venueBookings = 0;
    qint64 sampleBooking = 0;  // a booking with two rooms, extras, venue bookings and a payment

    static QString cacheFolder() {
#ifdef QUORVEL_BENCH_CACHE
        return QStringLiteral(QUORVEL_BENCH_CACHE);
#else
        return QDir::tempPath();
#endif
    }

    Hotel() {
        const QString schema = testsupport::schemaText();
        const QByteArray version =
            QCryptographicHash::hash(schema.toUtf8() + "hotel-3", QCryptographicHash::Sha1).toHex().left(12);
        QDir().mkpath(cacheFolder());
        path = QDir(cacheFolder()).filePath(QStringLiteral("hotel-%1.mdb").arg(QString::fromLatin1(version)));
        if (!QFile::exists(path)) {
            const QString making = path + QStringLiteral(".making");
            QFile::remove(making);
            std::fprintf(stderr, "Making the benchmark hotel (once per build folder): %s\n", qPrintable(path));
            testsupport::makeDatabase(making);
            generate(making);
            if (!QFile::rename(making, path)) qFatal("cannot rename %s", qPrintable(making));
        }
        clsDBConnection cn(path);
        const db::Connection& c = cn.rConnection();
        guests = db::toLong(c.scalar(QStringLiteral("Select Count(*) From Guests")));
        bookings = db::toLong(c.scalar(QStringLiteral("Select Count(*) From Bookings")));
        customers = db::toLong(c.scalar(QStringLiteral("Select Count(*) From Customers")));
        venueBookings = db::toLong(c.scalar(QStringLiteral("Select Count(*) From VenueBookings")));
        sampleBooking = db::toLong(c.scalar(QStringLiteral("Select Min(BookingNo) From Extras")));
    }

    static void generate(const QString& file) {
        clsDBConnection cn(file);
        db::Connection& c = cn.rConnection();
        sqlite3* raw = c.raw();
        db::Transaction t(c);
        QRandomGenerator rng(42);
        QList<qint64> types, seasons, rooms, venueDetails;
        QList<QString> roomNames, roomTypeNames;
        for (int i = 0; i < 10; ++i) {
            roomTypeNames << QStringLiteral("Type %1").arg(i);
            types << c.insert("RoomTypes", {"RoomType", "HotelNo"}, {roomTypeNames.last(), 1});
        }
        for (const char* s : {"Low", "Mid", "High", "Festive"})
            seasons << c.insert("Seasons", {"SeasonName"}, {QString::fromLatin1(s)});
        for (qint64 type : types)
            for (qint64 season : seasons)
                c.insert("RoomRates", {"RoomTypeID", "SeasonID", "AdultRate", "ChildRate"},
                         {type, season, 40.0 + double(rng.bounded(80)), 10.0});
        for (int i = 0; i < 300; ++i) {
            roomNames << QStringLiteral("R%1").arg(100 + i, 4, 10, QChar('0'));
            rooms << c.insert("Rooms", {"RoomName", "RoomTypeID", "State", "Attribute"},
                              {roomNames.last(), types[i % 10], "Vacant", "Sea view"});
        }
        for (int v = 0; v < 4; ++v) {
            const qint64 venue = c.insert("Venues", {"VenueName"}, {QStringLiteral("Hall %1").arg(v)});
            for (int d = 0; d < 3; ++d)
                venueDetails << c.insert("VenueDetails", {"VenueID", "Description"},
                                         {venue, QStringLiteral("Layout %1").arg(d)});
        }
        const int customerCount = 250000;
        {
            Insert add(raw,
                       "INSERT INTO Customers (Title, Firstname, Surname, HouseNo, Address1, Town, County, Postcode, TelNo, "
                       "EmailAddress) VALUES (?,?,?,?,?,?,?,?,?,?)");
            for (int i = 0; i < customerCount; ++i) {
                const QString surname = surnameFor(rng);
                add << "Mr" << QStringLiteral("First%1").arg(i % 900) << surname << QString::number(1 + i % 200)
                    << "High Street"
                    << "Leeds"
                    << "West Yorkshire" << QStringLiteral("LS%1 %2AB").arg(1 + i % 28).arg(i % 10)
                    << QStringLiteral("0113 %1").arg(1000000 + i) << QStringLiteral("c%1@example.com").arg(i);
                add.run();
            }
            // One customer whose surname nobody else has.
            add << "Ms"
                << "Ada"
                << "Quenby"
                << "1"
                << "Mill Lane"
                << "York"
                << "North Yorkshire"
                << "YO1 1AA"
                << "01904 1"
                << "ada@example.com";
            add.run();
        }

        // Each room is booked stay after stay, with short gaps, from 2017 until today, and
        // ever more sparsely for the half year ahead; some bookings take the next room for
        // the same nights as well, a few stay for months. Rows are added day by day, as a
        // hotel's bookings come. Guests staying today are checked in.
        Insert booking(raw,
                       "INSERT INTO Bookings (CustomerNo, BookingDate, BookDate, LeaveDate, Status, RoomCount, AdultCount, "
                       "ChildrenCount, CarCount) VALUES (?,?,?,?,?,?,?,?,?)");
        Insert payment(raw,
                       "INSERT INTO Payments (BookingNo, PricingRate, Discount, PayMethod, SubTotal, Tax, TaxContent, Total, "
                       "Deposit, Balance) VALUES (?,?,?,?,?,?,?,?,?,?)");
        Insert guest(
            raw, "INSERT INTO Guests (BookingNo, RoomNo, GuestName, AdultCount, ChildCount, CheckIn) VALUES (?,?,?,?,?,?)");
        Insert line(raw,
                    "INSERT INTO RoomFinancial (BookingNo, RoomName, RoomType, Subtotal, Tax, TaxContent, Total) "
                    "VALUES (?,?,?,?,?,?,?)");
        Insert venue(raw,
                     "INSERT INTO VenueBookings (GuestNo, VenueDetailID, BookingDate, ArriveDate, ArriveTime, Notes) "
                     "VALUES (?,?,?,?,?,?)");
        const QDate start(2017, 1, 1), today(2026, 12, 9), end(2027, 6, 30);
        QList<QDate> next;
        for (int r = 0; r < rooms.size(); ++r) next << start.addDays(rng.bounded(4));
        qint64 sample = 0;
        for (QDate day = start; day < end; day = day.addDays(1)) {
            for (int r = 0; r < rooms.size(); ++r) {
                if (next[r] != day) continue;
                const int longStay = int(rng.bounded(2000));
                const int nights = longStay == 0 ? 20 + int(rng.bounded(70)) : 1 + int(rng.bounded(5));
                const QDate leave = day.addDays(nights);
                const bool twoRooms = rng.bounded(100) < 6;
                const qint64 b = (booking << qint64(1 + rng.bounded(customerCount)) << db::dateText(day.addDays(-30))
                                          << db::dateText(day) << db::dateText(leave) << int(rng.bounded(3))
                                          << (twoRooms ? 2 : 1) << 2 << 0 << 0)
                                     .run();
                const double total = 100.0 * nights;
                (payment << b << seasons[int(rng.bounded(seasons.size()))] << 0 << 0 << total / 1.2 << 20.0
                         << total - total / 1.2 << total << 50.0 << total - 50)
                    .run();
                const char* in = day <= today && today < leave ? "Yes" : "No";
                for (int k = 0; k < (twoRooms ? 2 : 1); ++k) {
                    const int room = (r + k) % int(rooms.size());
                    const qint64 g = (guest << b << rooms[room] << "No Name" << 2 - k << k << in).run();
                    (line << b << roomNames[room] << roomTypeNames[room % 10] << total / 1.2 << 20.0
                          << total - total / 1.2 << total)
                        .run();

                    if (rng.bounded(1000) < 90 || (twoRooms && !sample && day > QDate(2026, 12, 1)))
                        (venue << g << venueDetails[int(rng.bounded(venueDetails.size()))]
                               << db::dateText(day.addDays(-30)) << db::dateText(day)
                               << QStringLiteral("%1:00:00").arg(9 + rng.bounded(10), 2, 10, QChar('0')) << "Coffee at eleven")
                            .run();
                }
                if (twoRooms && !sample && day > QDate(2026, 12, 1)) sample = b;
                const int ahead = int(std::max<qint64>(0, today.daysTo(leave)));
                next[r] = leave.addDays(int(rng.bounded(3)) + (rng.bounded(5) == 0 ? 1 : 0) + ahead / 8);
            }
        }
        c.insert("Extras", {"BookingNo", "ServiceName", "Rate"}, {sample, "Breakfast", 12.5});
        c.insert("Extras", {"BookingNo", "ServiceName", "Rate"}, {sample, "Parking", 5.0});
        t.commit();
    }
};

inline Hotel& hotel() {
    static Hotel h;
    return h;
}

// The program's state as a logged-in desk has it on the day the hotel's history reaches,
// with the database open already. delayMicroseconds: the file is read through the share
// stand-in with that wait (0 counts the reads without waiting); below 0, the ordinary way.
struct Desk {
    SilentPrompts quiet;
    std::unique_ptr<clsDBConnection> keep;
    explicit Desk(int delayMicroseconds = -1) {
        hotel();  // made before the share is in use
        if (delayMicroseconds >= 0) slowshare::use(true, delayMicroseconds);
        prompts::setResponder(&quiet);
        sysclock::setFixed(QDateTime(QDate(2026, 12, 9), QTime(10, 0)));
        app::DatabaseFilePath = hotel().path;
        app::UserAccessLevel = app::ReadEdit;
        app::CurrencySymbol = QStringLiteral("£");
        app::CalendarDayOffset = 0;
        keep = std::make_unique<clsDBConnection>(hotel().path);
    }
    ~Desk() {
        keep.reset();
        prompts::setResponder(nullptr);
        slowshare::use(false);
    }
    db::Connection& c() { return keep->rConnection(); }
    bool failed(benchmark::State& state) const {
        if (!quiet.shown) return false;
        state.SkipWithError(("a message was shown: " + quiet.last).toStdString().c_str());
        return true;
    }
};

inline bool needsWindows(benchmark::State& state) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    state.SkipWithError("the windows need a QApplication");
    return true;
}

}  // namespace benchdata
