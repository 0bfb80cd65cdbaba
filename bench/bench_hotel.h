#pragma once
// A hotel with years of history for the benchmarks: 300 rooms in 10 room types, 40,000
// customers and about 100,000 Guests rows of bookings from 2019 to mid-2027, built once
// per benchmark run and shared by every benchmark file.
#include "platform/clsDBConnection.h"
#include "platform/database.h"
#include "platform/prompts.h"
#include "support/fixture.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>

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

struct Hotel {
    QTemporaryDir tmp;
    QString path;
    qint64 guests = 0;
    qint64 bookings = 0;
    qint64 sampleBooking = 0;  // a booking with two rooms, extras and a payment

    Hotel() {
        path = QDir(tmp.path()).filePath(QStringLiteral("data.mdb"));
        testsupport::makeDatabase(path);
        clsDBConnection cn(path);
        db::Connection& c = cn.rConnection();
        db::Transaction t(c);
        QRandomGenerator rng(42);
        QList<qint64> types, seasons, rooms;
        for (int i = 0; i < 10; ++i) types << c.insert("RoomTypes", {"RoomType", "HotelNo"}, {QStringLiteral("Type %1").arg(i), 1});
        for (const char* s : {"Low", "Mid", "High", "Festive"}) seasons << c.insert("Seasons", {"SeasonName"}, {QString::fromLatin1(s)});
        for (qint64 type : types)
            for (qint64 season : seasons)
                c.insert("RoomRates", {"RoomTypeID", "SeasonID", "AdultRate", "ChildRate"},
                         {type, season, 40.0 + double(rng.bounded(80)), 10.0});
        for (int i = 0; i < 300; ++i)
            rooms << c.insert("Rooms", {"RoomName", "RoomTypeID", "State", "Attribute"},
                              {QStringLiteral("R%1").arg(100 + i, 4, 10, QChar('0')), types[i % 10], "Vacant", "Sea view"});
        QList<qint64> customers;
        for (int i = 0; i < 40000; ++i)
            customers << c.insert("Customers", {"Firstname", "Surname", "Town"},
                                  {QStringLiteral("First%1").arg(i), QStringLiteral("Surname%1").arg(i % 5000), "Leeds"});

        // Each room is booked stay after stay, with gaps, from 2019 until today, and ever
        // more sparsely for the half year ahead; some bookings take the next room for the
        // same nights as well. Rows are added day by day, as a hotel's bookings come.
        const QDate start(2019, 1, 1), today(2026, 12, 9), end(2027, 6, 30);
        QList<QDate> next;
        for (int r = 0; r < rooms.size(); ++r) next << start.addDays(rng.bounded(10));
        for (QDate day = start; day < end; day = day.addDays(1)) {
            for (int r = 0; r < rooms.size(); ++r) {
                if (next[r] != day) continue;
                const int nights = 1 + int(rng.bounded(7));
                const QDate leave = day.addDays(nights);
                const qint64 b = c.insert("Bookings",
                                          {"CustomerNo", "BookingDate", "BookDate", "LeaveDate", "Status", "RoomCount",
                                           "AdultCount", "ChildrenCount", "CarCount"},
                                          {customers[int(rng.bounded(customers.size()))], day.addDays(-30), day, leave,
                                           int(rng.bounded(3)), 1, 2, 0, 0});
                c.insert("Payments", {"BookingNo", "PricingRate", "Discount", "PayMethod", "Total", "Deposit", "Balance"},
                         {b, seasons[int(rng.bounded(seasons.size()))], 0, 0, 100.0 * nights, 50.0, 100.0 * nights - 50});
                c.insert("Guests", {"BookingNo", "RoomNo", "GuestName", "AdultCount", "ChildCount", "CheckIn"},
                         {b, rooms[r], "No Name", 2, 0, "No"});
                ++guests;
                if (rng.bounded(100) < 15) {
                    c.insert("Guests", {"BookingNo", "RoomNo", "GuestName", "AdultCount", "ChildCount", "CheckIn"},
                             {b, rooms[(r + 1) % rooms.size()], "No Name", 1, 1, "No"});
                    ++guests;
                    if (!sampleBooking && day > QDate(2026, 12, 1)) sampleBooking = b;
                }
                ++bookings;
                const int ahead = int(std::max<qint64>(0, today.daysTo(leave)));
                next[r] = leave.addDays(int(rng.bounded(14)) + ahead / 8);
            }
        }
        c.insert("Extras", {"BookingNo", "ServiceName", "Rate"}, {sampleBooking, "Breakfast", 12.5});
        c.insert("Extras", {"BookingNo", "ServiceName", "Rate"}, {sampleBooking, "Parking", 5.0});
        t.commit();
    }
};

inline Hotel& hotel() {
    static Hotel h;
    return h;
}

}  // namespace benchdata
