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
#include "support/generatedhotel.h"

#include "support/slowshare.h"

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
            QCryptographicHash::hash(schema.toUtf8() + "hotel-4", QCryptographicHash::Sha1).toHex().left(12);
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
        sampleBooking = testsupport::sampleBooking(c, testsupport::HotelShape{});
    }

    static void generate(const QString& file) {
        clsDBConnection cn(file);
        testsupport::generateHotel(cn.rConnection(), testsupport::HotelShape{});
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
        app::HotelSettings.currencySymbol = QStringLiteral("£");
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
