#include "support/generatedhotel.h"

#include <QList>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>

namespace testsupport {

namespace {

// One prepared INSERT, run row after row.
class Insert {
public:
    Insert(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) qFatal("%s", sqlite3_errmsg(db));
    }
    ~Insert() { sqlite3_finalize(st_); }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;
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

}  // namespace

QString surnameFor(QRandomGenerator& rng) {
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

qint64 generateHotel(db::Connection& c, const HotelShape& shape) {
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
    for (int i = 0; i < shape.rooms; ++i) {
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
    {
        Insert add(raw,
                   "INSERT INTO Customers (Title, Firstname, Surname, HouseNo, Address1, Town, County, Postcode, TelNo, "
                   "EmailAddress) VALUES (?,?,?,?,?,?,?,?,?,?)");
        for (int i = 0; i < shape.customers; ++i) {
            const QString surname = surnameFor(rng);
            add << "Mr" << QStringLiteral("First%1").arg(i % 900) << surname << QString::number(1 + i % 200) << "High Street"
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

    // Each room is booked stay after stay, with short gaps, from the first day until
    // today, and ever more sparsely for the half year ahead; some bookings take the next
    // room for the same nights as well, a few stay for months. Rows are added day by day,
    // as a hotel's bookings come. Guests staying today are checked in.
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
    Insert extra(raw, "INSERT INTO Extras (BookingNo, ServiceName, Rate) VALUES (?,?,?)");
    const QDate monthStart(shape.today.year(), shape.today.month(), 1);
    QList<QDate> next;
    for (int r = 0; r < rooms.size(); ++r) next << shape.start.addDays(r % 4);
    const int firstIdle = int(rooms.size()) - shape.idleRooms;
    const QDate idleSince = shape.today.addDays(-91);
    const auto idle = [&](int room, const QDate& day) {
        return room >= firstIdle && (room == rooms.size() - 1 || day >= idleSince);
    };
    qint64 sample = 0;
    for (QDate day = shape.start; day < shape.end; day = day.addDays(1)) {
        for (int r = 0; r < rooms.size(); ++r) {
            if (next[r] > day || idle(r, day)) continue;
            // The room's stay from this day's own numbers, whatever came before.
            QRandomGenerator dice(quint32(day.toJulianDay() * 1009 + r));
            if (dice.bounded(4) == 0) continue;  // free tonight
            const int longStay = int(dice.bounded(2000));
            const int nights = longStay == 0 ? 20 + int(dice.bounded(70)) : 1 + int(dice.bounded(5));
            const QDate leave = day.addDays(nights);
            const bool twoRooms = dice.bounded(100) < 6 && !idle((r + 1) % int(rooms.size()), day);
            const bool isSample = twoRooms && !sample && day > monthStart;
            const qint64 b = (booking << qint64(1 + dice.bounded(shape.customers)) << db::dateText(day.addDays(-30))
                                      << db::dateText(day) << db::dateText(leave) << int(dice.bounded(3))
                                      << (twoRooms ? 2 : 1) << 2 << 0 << 0)
                                 .run();
            const double total = 100.0 * nights;
            (payment << b << seasons[int(dice.bounded(seasons.size()))] << 0 << 0 << total / 1.2 << 20.0
                     << total - total / 1.2 << total << 50.0 << total - 50)
                .run();
            const char* in = day <= shape.today && shape.today < leave ? "Yes" : "No";
            for (int k = 0; k < (twoRooms ? 2 : 1); ++k) {
                const int room = (r + k) % int(rooms.size());
                const qint64 g = (guest << b << rooms[room] << "No Name" << 2 - k << k << in).run();
                (line << b << roomNames[room] << roomTypeNames[room % 10] << total / 1.2 << 20.0 << total - total / 1.2 << total)
                    .run();
                if (dice.bounded(1000) < 90 || isSample)
                    (venue << g << venueDetails[int(dice.bounded(venueDetails.size()))] << db::dateText(day.addDays(-30))
                           << db::dateText(day) << QStringLiteral("%1:00:00").arg(9 + dice.bounded(10), 2, 10, QChar('0'))
                           << "Coffee at eleven")
                        .run();
            }
            if (dice.bounded(10) == 0 || isSample) {
                (extra << b << "Breakfast" << 12.5).run();
                (extra << b << "Parking" << 5.0).run();
            }
            if (isSample) sample = b;
            const int ahead = int(std::max<qint64>(0, shape.today.daysTo(leave)));
            next[r] = leave.addDays(int(dice.bounded(3)) + ahead / 8);
        }
    }
    t.commit();
    return sample;
}

qint64 sampleBooking(const db::Connection& c, const HotelShape& shape) {
    return db::toLong(c.scalar(QStringLiteral("Select Min(BookingNo) From Bookings Where RoomCount = 2 And BookDate > ?"),
                               {db::dateText(QDate(shape.today.year(), shape.today.month(), 1))}));
}

VenueSlot venueSlotOf(const db::Connection& c, const QDate& from, const QDate& to) {
    const db::Recordset rs =
        c.open(QStringLiteral("Select BookingNo, GuestNo, VenueDetailID, VenueID, ArriveDate, ArriveTime From qVenueBookings "
                              "Where ArriveDate >= ? And ArriveDate < ? And BookingNo Is Not Null "
                              "Order By ArriveDate, VenueBookingNo Limit 1"),
               {db::dateText(from), db::dateText(to)});
    VenueSlot s;
    if (rs.eof()) return s;
    s.bookingNo = db::toLong(rs.value(0));
    s.guestNo = db::toLong(rs.value(1));
    s.detail = db::toLong(rs.value(2));
    s.venue = db::toLong(rs.value(3));
    s.day = db::toDate(rs.value(4));
    s.time = db::toTime(rs.value(5));
    return s;
}

}  // namespace testsupport
