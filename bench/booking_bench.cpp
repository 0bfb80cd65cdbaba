// The occupancy scan and the booking window's loading on a hotel with years of
// history: 300 rooms, about 100,000 Guests rows from 2020 to 2027.
#include "bookings/frmRoomAvailability.h"
#include "domain/bookings/occupancy.h"
#include "core/globals.h"
#include "platform/appstate.h"
#include "core/clsDBConnection.h"
#include "platform/database.h"
#include "platform/desktop/prompts.h"
#include "platform/sysclock.h"
#include "support/fixture.h"

#include "bench_hotel.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using benchdata::hotel;
using benchdata::SilentPrompts;

void setCounters(benchmark::State& state, std::size_t keys) {
    state.counters["guests"] = double(hotel().guests);
    state.counters["bookings"] = double(hotel().bookings);
    state.counters["busy"] = double(keys);
}

void BM_OccupancyScanTwoWeeks(benchmark::State& state) {
    clsDBConnection cn(hotel().path);
    const QDate from(2026, 12, 9), to = from.addDays(14);
    const auto key = state.range(0) == 0 ? occupancy::Key::RoomNo : occupancy::Key::BookingNo;
    QString list;
    for (auto _ : state) {
        list = occupancy::busyList(cn.rConnection(), from, to, key);
        benchmark::DoNotOptimize(list.data());
    }
    setCounters(state, std::size_t(list.count(',') + 1));
}
BENCHMARK(BM_OccupancyScanTwoWeeks)->Arg(0)->Arg(1)->ArgName("bookingKey")->Unit(benchmark::kMillisecond);

// A fortnight years back: the date window narrows the rows there too.
void BM_OccupancyScanTwoWeeksIn2021(benchmark::State& state) {
    clsDBConnection cn(hotel().path);
    const QDate from(2021, 3, 1), to = from.addDays(14);
    QString list;
    for (auto _ : state) {
        list = occupancy::busyList(cn.rConnection(), from, to, occupancy::Key::RoomNo);
        benchmark::DoNotOptimize(list.data());
    }
    setCounters(state, std::size_t(list.count(',') + 1));
}
BENCHMARK(BM_OccupancyScanTwoWeeksIn2021)->Unit(benchmark::kMillisecond);

// For comparison: every Guests row read and its nights tested, without the date window.
void BM_OccupancyEveryRowRead(benchmark::State& state) {
    clsDBConnection cn(hotel().path);
    const QDate from(2026, 12, 9), to = from.addDays(14);
    std::size_t busy = 0;
    for (auto _ : state) {
        db::Recordset rs = cn.rConnection().open(
            "SELECT RoomNo, BookDate, LeaveDate From Guests, Bookings Where Bookings.BookingNo = Guests.BookingNo Order By RoomNo");
        busy = 0;
        for (; !rs.eof(); rs.moveNext())
            if (occupancy::hasNightIn(db::toDate(rs.value(1)), db::toDate(rs.value(2)), from, to)) ++busy;
        benchmark::DoNotOptimize(busy);
    }
    setCounters(state, busy);
}
BENCHMARK(BM_OccupancyEveryRowRead)->Unit(benchmark::kMillisecond);

// Opening an existing booking: the window is made, loads the booking, its payment and
// its three lists, and unloads again.
void BM_BookingWindowLoad(benchmark::State& state) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        state.SkipWithError("the booking window needs a QApplication");
        return;
    }
    SilentPrompts quiet;
    prompts::setResponder(&quiet);
    app::DatabaseFilePath = hotel().path;
    app::UserAccessLevel = app::ReadEdit;
    app::HotelSettings.currencySymbol = QStringLiteral("£");
    clsDBConnection keep(hotel().path);  // as in the running program, the file is open already
    const qint64 booking = hotel().sampleBooking;
    for (auto _ : state) {
        frmRoomAvailability& w = frmRoomAvailability::instance();
        w.loadinitialdata(booking, 0, 0, sysclock::today(), sysclock::today().addDays(1));
        benchmark::DoNotOptimize(w.hasRooms());
        frmRoomAvailability::unload();
    }
    prompts::setResponder(nullptr);
    if (quiet.shown) state.SkipWithError(("a message was shown: " + quiet.last).toStdString().c_str());
}
BENCHMARK(BM_BookingWindowLoad)->Unit(benchmark::kMillisecond);

}  // namespace
