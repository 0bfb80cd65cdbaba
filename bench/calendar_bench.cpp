// The bookings calendar and the available-rooms list on a hotel with years of history
// (300 rooms, about 100,000 Guests rows): one drawing is a fixed handful of queries,
// whatever the number of rooms, days and bookings.
#include "bookings/calendargrid.h"
#include "bookings/frmAvailableRooms.h"
#include "bookings/frmGraphicalBookings.h"
#include "platform/dates.h"
#include "core/globals.h"
#include "platform/appstate.h"
#include "core/clsDBConnection.h"
#include "platform/desktop/prompts.h"
#include "platform/sysclock.h"

#include "bench_hotel.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

using benchdata::Desk;
using benchdata::hotel;
using benchdata::needsWindows;

const QDate Today(2026, 12, 9);

// What one drawing reads and works out, without the window: the rooms, the scan and
// the booked rooms of the bookings found.
void BM_CalendarDrawingData(benchmark::State& state) {
    Desk desk;
    const int columns = int(state.range(0));
    calendargrid::Drawing d;
    for (auto _ : state) {
        d = calendar::draw(desk.keep->rConnection(), Today, columns);
        benchmark::DoNotOptimize(d.cells.data());
    }
    std::size_t booked = 0;
    for (const calendargrid::Cell& c : d.cells) booked += c.booked() ? 1 : 0;
    state.counters["rooms"] = double(d.rooms.size());
    state.counters["days"] = double(d.days.size());
    state.counters["bookedCells"] = double(booked);
    state.counters["guests"] = double(hotel().guests);
}
BENCHMARK(BM_CalendarDrawingData)->Arg(9)->Arg(31)->ArgName("columns")->Unit(benchmark::kMillisecond);

// The calendar window drawn from today, as the main window, Refresh and the day buttons
// draw it: a window of 960 pixels shows 8 days, one of 1900 pixels 18.
void BM_CalendarLoad(benchmark::State& state) {
    if (needsWindows(state)) return;
    Desk desk;
    frmGraphicalBookings& w = frmGraphicalBookings::instance();
    w.resize(int(state.range(0)), 700);
    w.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        w.loadinitialdata(Today);
        benchmark::DoNotOptimize(w.Rows());
    }
    state.counters["rooms"] = double(w.Rows() - 1);
    state.counters["days"] = double(w.Cols() - 1);
    frmGraphicalBookings::unload();
    desk.failed(state);
}
BENCHMARK(BM_CalendarLoad)->Arg(960)->Arg(1900)->ArgName("width")->Unit(benchmark::kMillisecond);

// A step of a week years back, where the history is densest.
void BM_CalendarWeekBackIn2021(benchmark::State& state) {
    if (needsWindows(state)) return;
    Desk desk;
    frmGraphicalBookings& w = frmGraphicalBookings::instance();
    w.resize(960, 700);
    w.show();
    QCoreApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        w.loadinitialdata(QDate(2021, 3, 1).addDays(-7 * (step++ % 20)));
        benchmark::DoNotOptimize(w.Rows());
    }
    frmGraphicalBookings::unload();
    desk.failed(state);
}
BENCHMARK(BM_CalendarWeekBackIn2021)->Unit(benchmark::kMillisecond);

// The free rooms from today for a night and for a fortnight.
void BM_AvailableRoomsRefresh(benchmark::State& state) {
    if (needsWindows(state)) return;
    Desk desk;
    frmAvailableRooms& w = frmAvailableRooms::instance();
    w.loadinitialdata();
    w.txtBookTo->setText(dates::toShort(Today.addDays(int(state.range(0)))));
    for (auto _ : state) {
        w.refreshData();
        benchmark::DoNotOptimize(w.ListView1->topLevelItemCount());
    }
    state.counters["free"] = double(w.ListView1->topLevelItemCount());
    frmAvailableRooms::unload();
    desk.failed(state);
}
BENCHMARK(BM_AvailableRoomsRefresh)->Arg(1)->Arg(14)->ArgName("nights")->Unit(benchmark::kMillisecond);

}  // namespace
