// The windows a desk opens all day, on the hotel of ten years, once on the local disk
// and once on the share stand-in (1.5 ms for every read and write of the file), each
// beside raw SQL that reads the same rows through the indexes. With warm:0 every timed
// run starts with SQLite's page cache emptied, as a desk finds it after another desk
// wrote to the file, so every page a query needs is read from the file; with warm:1 the
// cache is kept from run to run, as while no other desk writes (SQLite then reads only
// the file's change counter at each statement). Times are wall-clock: on the share
// most of a run is spent waiting.
#include "bookings/calendargrid.h"
#include "bookings/frmExistingCustomer.h"
#include "bookings/frmGraphicalBookings.h"
#include "bookings/frmRoomAvailability.h"
#include "domain/bookings/occupancy.h"
#include "core/globals.h"
#include "core/listview.h"
#include "core/textrules.h"
#include "frontdesk/frmCustomerProfiles.h"
#include "frontdesk/frmCheckInOut.h"
#include "frontdesk/frmSearch.h"
#include "platform/appstate.h"
#include "core/clsDBConnection.h"
#include "platform/dates.h"
#include "platform/desktop/prompts.h"
#include "platform/sysclock.h"
#include "program/mdiMainForm.h"
#include "program/startupwork.h"

#include "bench_hotel.h"
#include "support/slowshare.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace {

using benchdata::hotel;
using benchdata::needsWindows;

const QDate Today(2026, 12, 9);

// What SQLite did during the timed runs: the statements, the time spent inside them
// (stepping and reading their rows into the database layer, the file's waits
// included), and the statements run again with the same text and values within one
// run. QUORVEL_BENCH_TRACE=1 lists each statement of the first timed run on stderr.
struct Trace {
    long long statements = 0;
    long long nanoseconds = 0;
    long long repeats = 0;
    std::map<std::string, int> run;  // the statements of the current run
    bool list = false;

    std::map<sqlite3_stmt*, std::chrono::steady_clock::time_point> started;

    // SQLite's own profile time counts whole milliseconds here, so the time is taken
    // from the statement's first step to its end.
    static int onEvent(unsigned event, void* self, void* statement, void*) {
        auto* t = static_cast<Trace*>(self);
        auto* st = static_cast<sqlite3_stmt*>(statement);
        const auto now = std::chrono::steady_clock::now();
        if (event == SQLITE_TRACE_STMT) {
            t->started.try_emplace(st, now);
            return 0;
        }
        const auto it = t->started.find(st);
        const long long ns =
            it == t->started.end() ? 0 : std::chrono::duration_cast<std::chrono::nanoseconds>(now - it->second).count();
        if (it != t->started.end()) t->started.erase(it);
        ++t->statements;
        t->nanoseconds += ns;
        char* sql = sqlite3_expanded_sql(st);
        const std::string text = sql ? sql : "";
        sqlite3_free(sql);
        if (text != "BEGIN" && text != "COMMIT" && ++t->run[text] == 2) ++t->repeats;
        if (t->list) std::fprintf(stderr, "  %9.3f ms  %.300s\n", double(ns) / 1e6, text.c_str());
        return 0;
    }
};

// A logged-in desk on the local disk (share 0) or the share stand-in (share 1), the
// local disk read through the same layer without its wait so its reads are counted too;
// with its cache kept from run to run (warm 1) or emptied before each (warm 0).
struct Site : benchdata::Desk {
    bool warm;
    explicit Site(benchmark::State& state) : Desk(state.range(0) != 0 ? 1500 : 0), warm(state.range(1) != 0) {}
    // SQLite's cache emptied: the next read comes from the file.
    void cold() { sqlite3_db_release_memory(c().raw()); }
};

// Raw SQL of several statements read as one read transaction, as the windows read them.
struct RawTogether {
    sqlite3* db;
    explicit RawTogether(sqlite3* d) : db(d) { sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr); }
    ~RawTogether() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
};

// Runs action once a timed run, each on a cold cache, with prepare outside the timing.
// Beside the time: the file's reads and writes, SQLite's statements and the time spent
// in them (sqlMs: the rest of a window's time is its own work), and repeated statements.
void timed(benchmark::State& state, Site& desk, const std::function<void()>& action,
           const std::function<void()>& prepare = {}, const std::function<void()>& after = {}) {
    if (desk.warm) {
        // One run outside the timing fills the cache.
        if (prepare) prepare();
        action();
        if (after) after();
    }
    Trace trace;
    trace.list = qEnvironmentVariableIntValue("QUORVEL_BENCH_TRACE") != 0;
    sqlite3* db = desk.c().raw();
    long long operations = 0;  // of the timed runs only, not of prepare and after
    std::chrono::steady_clock::duration wall{};
    for (auto _ : state) {
        state.PauseTiming();
        if (prepare) prepare();
        if (!desk.warm) desk.cold();
        trace.run.clear();
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, &Trace::onEvent, &trace);
        const long long before = slowshare::operations();
        const auto start = std::chrono::steady_clock::now();
        state.ResumeTiming();
        action();
        state.PauseTiming();
        wall += std::chrono::steady_clock::now() - start;
        operations += slowshare::operations() - before;
        sqlite3_trace_v2(db, 0, nullptr, nullptr);
        trace.list = false;
        if (after) after();
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["fileReads"] = double(operations) / runs;
    state.counters["statements"] = double(trace.statements) / runs;
    state.counters["sqlMs"] = double(trace.nanoseconds) / 1e6 / runs;
    // What the run spent outside SQLite's statements: for a window, making it, filling
    // its boxes and lists, and the database layer's work between statements.
    state.counters["ownMs"] =
        (double(std::chrono::duration_cast<std::chrono::nanoseconds>(wall).count()) - double(trace.nanoseconds)) / 1e6 / runs;
    state.counters["repeated"] = double(trace.repeats) / runs;
}

// The rows of one statement read to the end, every column as text; the number of rows.
int rawRows(sqlite3* db, const char* sql, const QVariantList& params = {}) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) qFatal("%s", sqlite3_errmsg(db));
    for (int i = 0; i < params.size(); ++i) {
        if (params[i].typeId() == QMetaType::QString) {
            const QByteArray u = params[i].toString().toUtf8();
            sqlite3_bind_text(st, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(st, i + 1, params[i].toLongLong());
        }
    }
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        for (int k = 0; k < sqlite3_column_count(st); ++k) benchmark::DoNotOptimize(sqlite3_column_text(st, k));
    }
    sqlite3_finalize(st);
    return rows;
}

void shareArgs(benchmark::internal::Benchmark* b) {
    b->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"share", "warm"})->UseRealTime()->Unit(benchmark::kMillisecond);
}

// --- Opening an existing booking ---------------------------------------------------

// The booking window made and loading the booking: its customer, payment, seasons,
// rooms, venue bookings and extras.
void BM_OpenBooking(benchmark::State& state) {
    if (needsWindows(state)) return;
    Site desk(state);
    const qint64 booking = hotel().sampleBooking;
    timed(
        state, desk,
        [&] {
            frmRoomAvailability::instance().loadinitialdata(booking, 0, 0, Today, Today.addDays(1));
            benchmark::DoNotOptimize(frmRoomAvailability::instance().hasRooms());
        },
        {},
        [] {
            frmRoomAvailability::unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
    desk.failed(state);
}
BENCHMARK(BM_OpenBooking)->Apply(shareArgs);

void BM_OpenBookingRawSql(benchmark::State& state) {
    Site desk(state);
    sqlite3* db = desk.c().raw();
    const qint64 b = hotel().sampleBooking;
    timed(state, desk, [&] {
        rawRows(db, "Select * From Seasons Order by SeasonName");
        const RawTogether together(db);
        rawRows(db, "Select * From Bookings Where BookingNo = ?", {b});
        rawRows(db, "Select * From Customers Where CustomerNo = (Select CustomerNo From Bookings Where BookingNo = ?)", {b});
        rawRows(db, "Select * From Payments Where BookingNo = ?", {b});
        rawRows(db, "Select g.GuestName, r.RoomName From Guests g Left Join Rooms r On r.RoomNo = g.RoomNo Where g.BookingNo = ?",
                {b});
        rawRows(db,
                "Select g.GuestName, v.VenueName, d.Description From Guests g Join VenueBookings vb On vb.GuestNo = g.GuestNo "
                "Left Join VenueDetails d On d.VenueDetailID = vb.VenueDetailID Left Join Venues v On v.VenueID = d.VenueID "
                "Where g.BookingNo = ?",
                {b});
        rawRows(db, "Select * From Extras Where BookingNo = ?", {b});
    });
}
BENCHMARK(BM_OpenBookingRawSql)->Apply(shareArgs);

// --- Surname search ------------------------------------------------------------------

const char* const Surnames[] = {"Smith", "Quenby", "öz"};

void surnameArgs(benchmark::internal::Benchmark* b) {
    b->ArgsProduct({{0, 1}, {0, 1}, {0, 1, 2}})->ArgNames({"share", "warm", "surname"})->UseRealTime()->Unit(benchmark::kMillisecond);
}

// The customer search window on Surname.
void BM_CustomerSearch(benchmark::State& state) {
    if (needsWindows(state)) return;
    Site desk(state);
    frmSearch& w = frmSearch::instance();
    w.loadinitialdata();
    w.cboSearchArea->setCurrentText(QStringLiteral("Surname"));
    w.txtSearchText->setText(QString::fromUtf8(Surnames[state.range(2)]));
    timed(state, desk, [&] { w.cmdSearch_Click(); });
    state.counters["found"] = double(w.ListView1->topLevelItemCount());
    frmSearch::unload();
    desk.failed(state);
}
BENCHMARK(BM_CustomerSearch)->Apply(surnameArgs);

// The existing-customer picker the booking window opens for a surname.
void BM_ExistingCustomerPicker(benchmark::State& state) {
    if (needsWindows(state)) return;
    Site desk(state);
    frmExistingCustomer& w = frmExistingCustomer::instance();
    const QString surname = QString::fromUtf8(Surnames[state.range(2)]);
    timed(state, desk, [&] { w.loadinitialdata(surname); });
    state.counters["found"] = double(w.ListView1->topLevelItemCount());
    frmExistingCustomer::unload();
    desk.failed(state);
}
BENCHMARK(BM_ExistingCustomerPicker)->Apply(surnameArgs);

// The same customers read by the ranges of the surname index that can hold them, the
// case rule applied in C++.
void BM_SurnameRawSql(benchmark::State& state) {
    Site desk(state);
    sqlite3* db = desk.c().raw();
    const QString typed = QString::fromUtf8(Surnames[state.range(2)]);
    const textrules::Match m = textrules::beginsWith(QStringLiteral("Surname"), typed, textrules::Wildcards::Literal);
    const QVariantList bounds = m.values.mid(0, m.values.size() - 1);
    QString sql = QStringLiteral("Select CustomerNo, Title, Firstname, Surname From Customers Where ");
    for (qsizetype i = 0; i < bounds.size(); i += 2)
        sql += QStringLiteral("%1(Surname >= ? And Surname < ?)").arg(i ? QStringLiteral(" Or ") : QString());
    const QByteArray text = sql.toUtf8();
    const QString upper = typed.toUpper();
    int found = 0;
    timed(state, desk, [&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, text.constData(), -1, &st, nullptr);
        QList<QByteArray> keep;
        for (qsizetype i = 0; i < bounds.size(); ++i) {
            keep << bounds[i].toString().toUtf8();
            sqlite3_bind_text(st, int(i + 1), keep.last().constData(), int(keep.last().size()), SQLITE_STATIC);
        }
        found = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            if (QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))).toUpper().startsWith(upper))
                ++found;
        sqlite3_finalize(st);
    });
    state.counters["found"] = found;
}
BENCHMARK(BM_SurnameRawSql)->Apply(surnameArgs);

// --- Calendar ------------------------------------------------------------------------

const QDate CalendarDates[] = {Today, Today.addYears(-5)};

void calendarArgs(benchmark::internal::Benchmark* b) {
    b->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})->ArgNames({"share", "warm", "yearsBack5"})->UseRealTime()->Unit(benchmark::kMillisecond);
}

// The calendar window drawn from a date (960 pixels wide: 8 days).
void BM_Calendar(benchmark::State& state) {
    if (needsWindows(state)) return;
    Site desk(state);
    frmGraphicalBookings& w = frmGraphicalBookings::instance();
    w.resize(960, 700);
    w.show();
    QCoreApplication::processEvents();
    const QDate date = CalendarDates[state.range(2)];
    timed(state, desk, [&] {
        w.loadinitialdata(date);
        benchmark::DoNotOptimize(w.Rows());
    });
    state.counters["days"] = double(w.Cols() - 1);
    frmGraphicalBookings::unload();
    desk.failed(state);
}
BENCHMARK(BM_Calendar)->Apply(calendarArgs);

// The rooms, and the bookings with a night in the 8 days: the arrivals from two weeks
// before them through the arrival index, the longer stays through the index of long stays.
const char* const StayBound =
    "((substr(LeaveDate, 1, 4) * 372 + substr(LeaveDate, 6, 2) * 31 + substr(LeaveDate, 9, 2)) "
    "- (substr(BookDate, 1, 4) * 372 + substr(BookDate, 6, 2) * 31 + substr(BookDate, 9, 2)))";

QByteArray stayRows(const char* columns, const char* tail) {
    return QByteArray("Select ") + columns +
           " From Bookings b Join Guests g On g.BookingNo = b.BookingNo Left Join Customers c On c.CustomerNo = b.CustomerNo "
           "Where b.BookDate >= ?1 And b.BookDate < ?2 And +b.LeaveDate > ?3 " +
           tail + " Union All Select " + columns +
           " From Bookings b Indexed By ixBookingsLongStays Join Guests g On g.BookingNo = b.BookingNo "
           "Left Join Customers c On c.CustomerNo = b.CustomerNo Where " +
           StayBound + " > 14 And b.BookDate >= ?4 And b.BookDate < ?1 And +b.LeaveDate > ?3 " + tail;
}

QVariantList stayParams(Site& desk, const QDate& from, const QDate& to) {
    const qint64 longest =
        db::toLong(desk.c().scalar(QStringLiteral("Select Max(julianday(LeaveDate) - julianday(BookDate)) From Bookings")));
    return {db::dateText(from.addDays(-14)), db::dateText(to), db::dateText(from),
            db::dateText(from.addDays(-int(longest)))};
}

void BM_CalendarRawSql(benchmark::State& state) {
    Site desk(state);
    sqlite3* db = desk.c().raw();
    const QDate date = CalendarDates[state.range(2)];
    const QVariantList params = stayParams(desk, date.addDays(-1), date.addDays(8));
    const QByteArray sql =
        stayRows("g.GuestNo, g.BookingNo, g.RoomNo, b.BookDate, b.LeaveDate, b.CustomerNo, c.Surname, b.Status", "");
    int rows = 0;
    timed(state, desk, [&] {
        const RawTogether together(db);
        rawRows(db,
                "Select r.RoomNo, r.RoomName, t.RoomType From Rooms r Left Join RoomTypes t On t.RoomTypeID = r.RoomTypeID "
                "Order By r.RoomName");
        rows = rawRows(db, sql.constData(), params);
    });
    state.counters["bookedRooms"] = rows;
}
BENCHMARK(BM_CalendarRawSql)->Apply(calendarArgs);

// --- Check-in and check-out ------------------------------------------------------------

// The window's two lists: the arrivals of the fortnight around today not checked in,
// and every guest checked in.
void BM_CheckInOut(benchmark::State& state) {
    if (needsWindows(state)) return;
    Site desk(state);
    frmCheckInOut& w = frmCheckInOut::instance();
    w.loadinitialdata(1);
    timed(state, desk, [&] { w.refreshData(); });
    state.counters["arrivals"] = double(w.ListView1->topLevelItemCount());
    state.counters["inHouse"] = double(w.ListView2->topLevelItemCount());
    frmCheckInOut::unload();
    desk.failed(state);
}
BENCHMARK(BM_CheckInOut)->Apply(shareArgs);

void BM_CheckInOutRawSql(benchmark::State& state) {
    Site desk(state);
    sqlite3* db = desk.c().raw();
    const QVariantList params = stayParams(desk, Today.addDays(-7), Today.addDays(7));
    const char* columns = "g.BookingNo, g.RoomNo, b.BookDate, b.LeaveDate, c.Surname, c.Firstname, g.GuestName, g.CheckIn";
    const QByteArray arrivals = stayRows(columns, "And g.CheckIn = 'No'");
    const QByteArray inHouse = QByteArray("Select ") + columns +
                               ", r.RoomName From Guests g Join Bookings b On b.BookingNo = g.BookingNo Left Join Rooms r On "
                               "r.RoomNo = g.RoomNo Left Join Customers c On c.CustomerNo = b.CustomerNo "
                               "Where g.CheckIn = 'Yes' Order By b.LeaveDate Desc, r.RoomName";
    int in = 0, out = 0;
    timed(state, desk, [&] {
        const RawTogether together(db);
        in = rawRows(db, arrivals.constData(), params);
        out = rawRows(db, inHouse.constData());
    });
    state.counters["arrivals"] = in;
    state.counters["inHouse"] = out;
}
BENCHMARK(BM_CheckInOutRawSql)->Apply(shareArgs);

}  // namespace

namespace {

// --- Customer list ---------------------------------------------------------------------

// The customer list (8,334 pages of 250,000 customers) and a page move from what it
// shows: the first page, page 8000 asked for by number (read by position), the next
// and the previous page from page 8000, and forward ten pages from page 8330 (past the
// last, so the last page is shown).
enum ListMove { FirstPage, ByNumber, NextPage, PreviousPage, ForwardTenToTheLast };

void BM_CustomerList(benchmark::State& state) {
    if (needsWindows(state)) return;
    Site desk(state);
    frmCustomerProfiles& w = frmCustomerProfiles::instance();
    w.loadinitialdata();
    const auto move = ListMove(state.range(2));
    const auto from = [&](int pageNo) {
        return [&w, pageNo] {
            app::CustomerPage = pageNo;
            w.refreshData();
        };
    };
    switch (move) {
    case FirstPage: timed(state, desk, [&] { w.loadinitialdata(); }); break;
    case ByNumber: timed(state, desk, from(8000), [&] { w.loadinitialdata(); }); break;
    case NextPage:
        timed(
            state, desk, [&] { w.cmdNextPage_Click(); }, from(8000));
        break;
    case PreviousPage:
        timed(
            state, desk, [&] { w.cmdPreviousPage_Click(); }, from(8000));
        break;
    case ForwardTenToTheLast:
        timed(
            state, desk, [&] { w.cmdNextTenPages_Click(); }, from(8330));
        break;
    }
    state.counters["page"] = app::CustomerPage;
    state.counters["rows"] = double(w.ListView1->topLevelItemCount());
    frmCustomerProfiles::unload();
    desk.failed(state);
}
BENCHMARK(BM_CustomerList)
    ->ArgsProduct({{0, 1}, {0, 1}, {FirstPage, ByNumber, NextPage, PreviousPage, ForwardTenToTheLast}})
    ->ArgNames({"share", "warm", "move"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The next page after page 8000 in raw SQL: the thirty keys after its last row from
// the surname index, then their rows of the view (with the booking dates).
void BM_CustomerListRawSql(benchmark::State& state) {
    Site desk(state);
    sqlite3* db = desk.c().raw();
    const db::Recordset mark = desk.c().open(
        QStringLiteral("Select Surname, CustomerNo From Customers Order By Surname, CustomerNo Limit 1 Offset 239999"));
    const QVariantList last = {mark.value(0), mark.value(1)};
    int rows = 0;
    timed(state, desk, [&] {
        const RawTogether together(db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "Select CustomerNo From Customers Where Surname = ?1 And CustomerNo > ?2 Order By CustomerNo "
                           "Limit 30",
                           -1, &st, nullptr);
        const QByteArray surname = last[0].toString().toUtf8();
        sqlite3_bind_text(st, 1, surname.constData(), int(surname.size()), SQLITE_STATIC);
        sqlite3_bind_int64(st, 2, last[1].toLongLong());
        QStringList keys;
        while (sqlite3_step(st) == SQLITE_ROW) keys << QString::number(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        if (keys.size() < 30) {
            sqlite3_prepare_v2(db, "Select CustomerNo From Customers Where Surname > ?1 Order By Surname, CustomerNo Limit ?2",
                               -1, &st, nullptr);
            sqlite3_bind_text(st, 1, surname.constData(), int(surname.size()), SQLITE_STATIC);
            sqlite3_bind_int(st, 2, 30 - int(keys.size()));
            while (sqlite3_step(st) == SQLITE_ROW) keys << QString::number(sqlite3_column_int64(st, 0));
            sqlite3_finalize(st);
        }
        const QByteArray view =
            QStringLiteral("Select * From qCustomerProfiles Where CustomerNo In (%1)").arg(keys.join(QLatin1Char(','))).toUtf8();
        rows = rawRows(db, view.constData());
    });
    state.counters["rows"] = rows;
}
BENCHMARK(BM_CustomerListRawSql)->Apply(shareArgs);

// --- The start ------------------------------------------------------------------------

// A database file for the starts: an empty hotel's, or a copy of the ten-year hotel's,
// with the start's one-time work done (made once per build folder).
QString startedFile(bool tenYears) {
    // Named after the file it is made from, and so after the schema.
    const QString name =
        tenYears
            ? QFileInfo(hotel().path).completeBaseName() + QStringLiteral("-started.mdb")
            : QStringLiteral("empty-%1-started.mdb")
                  .arg(QString::fromLatin1(
                      QCryptographicHash::hash(testsupport::schemaText().toUtf8(), QCryptographicHash::Sha1).toHex().left(12)));
    QDir().mkpath(benchdata::Hotel::cacheFolder());
    const QString path = QDir(benchdata::Hotel::cacheFolder()).filePath(name);
    if (QFile::exists(path)) return path;
    const QString making = path + QStringLiteral(".making");
    QFile::remove(making);
    if (tenYears) {
        if (!QFile::copy(hotel().path, making)) qFatal("cannot copy %s", qPrintable(hotel().path));
    } else {
        testsupport::makeDatabase(making);
    }
    {
        clsDBConnection cn(making);
        startupwork::clearCardData(cn.rConnection());
    }
    if (!QFile::rename(making, path)) qFatal("cannot rename %s", qPrintable(making));
    return path;
}

// The program's start from the splash on: the main window loaded through its real
// start-up code (this copy alone, the file opened and keyed, its one-time work looked
// for, the settings read), shown and drawn, and the login, on an empty hotel (hotel 0)
// and on the ten-year hotel (hotel 1) whose one-time work is done, on the local disk and
// on the share. Each start opens the file afresh, as a new process does: its key
// derived, its cache empty.
void BM_Start(benchmark::State& state) {
    if (needsWindows(state)) return;
    const bool share = state.range(0) != 0;
    const QString file = startedFile(state.range(1) != 0);
    benchdata::SilentPrompts quiet;
    prompts::setResponder(&quiet);
    sysclock::setFixed(QDateTime(QDate(2026, 12, 9), QTime(10, 0)));
    const QTemporaryDir lock;
    qputenv("QUORVEL_INSTANCE_LOCK", QDir(lock.path()).filePath(QStringLiteral("instance.lock")).toUtf8());
    app::setEndProgramHook([] {});
    app::DatabaseFilePath = file;
    app::HotelSettings.backupPath.clear();
    slowshare::use(true, share ? 1500 : 0);
    long long operations = 0;
    const int handles = db::handlesOpened();
    for (auto _ : state) {
        const long long before = slowshare::operations();
        mdiMainForm::start();
        QCoreApplication::processEvents();  // drawn
        state.PauseTiming();
        operations += slowshare::operations() - before;
        if (!mdiMainForm::isLoaded() || !app::LoggedIn) state.SkipWithError("the main window did not load");
        app::HotelSettings.backupPath.clear();
        mdiMainForm::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    slowshare::use(false);
    state.counters["fileReads"] = double(operations) / double(state.iterations());
    state.counters["opens"] = double(db::handlesOpened() - handles) / double(state.iterations());
    app::setEndProgramHook(nullptr);
    app::resetEndRequested();
    prompts::setResponder(nullptr);
    if (quiet.shown) state.SkipWithError(("a message was shown: " + quiet.last).toStdString().c_str());
}
BENCHMARK(BM_Start)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"share", "hotel"})->UseRealTime()->Unit(benchmark::kMillisecond);

// The first start of this version on the ten-year hotel whose every payment holds a
// whole card number and a security code: the start with its one-time work (the numbers
// masked, the codes emptied, the file rewritten and marked), on the local disk, once.
// fileReads counts the reads and writes of the file and its journal that the share
// stand-in would make wait; peakAddedMB the most memory the start added to the process
// (its resident size at the peak above what it held before).
void BM_FirstStartClearsCardData(benchmark::State& state) {
    if (needsWindows(state)) return;
    const QString file = QDir(benchdata::Hotel::cacheFolder()).filePath(QStringLiteral("first-start.mdb"));
    benchdata::SilentPrompts quiet;
    prompts::setResponder(&quiet);
    const QTemporaryDir lock;
    qputenv("QUORVEL_INSTANCE_LOCK", QDir(lock.path()).filePath(QStringLiteral("instance.lock")).toUtf8());
    app::setEndProgramHook([] {});
    long long operations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(file);
        if (!QFile::copy(hotel().path, file)) qFatal("cannot copy %s", qPrintable(hotel().path));
        {
            clsDBConnection cn(file);
            cn.rConnection().execute(QStringLiteral(
                "Update Payments Set CardNumber = '4929 1234 5678 ' || substr('000' || (BookingNo % 10000), -4), "
                "CardSecurity = '987'"));
        }
        app::DatabaseFilePath = file;
        app::HotelSettings.backupPath.clear();
        slowshare::use(true, 0);
        const long long before = slowshare::operations();
        benchdata::resetPeak();
        const qint64 heldKb = benchdata::statusKb("VmRSS:");
        state.ResumeTiming();
        mdiMainForm::start();
        state.PauseTiming();
        state.counters["peakAddedMB"] = double(benchdata::statusKb("VmHWM:") - heldKb) / 1024;
        operations += slowshare::operations() - before;
        slowshare::use(false);
        {
            clsDBConnection cn(file);
            state.counters["masked"] = double(db::toLong(cn.rConnection().scalar(
                QStringLiteral("Select Count(*) From Payments Where CardNumber Like '**** **** **** %'"))));
        }
        app::HotelSettings.backupPath.clear();
        mdiMainForm::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    QFile::remove(file);
    state.counters["fileReads"] = double(operations) / double(state.iterations());
    app::setEndProgramHook(nullptr);
    app::resetEndRequested();
    prompts::setResponder(nullptr);
}
BENCHMARK(BM_FirstStartClearsCardData)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
