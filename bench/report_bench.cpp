// A report preview of a month, a year and the ten years of the benchmark hotel beside
// the raw SQL that reads the same rows: the time until the first page is drawn, and the memory the
// program holds above what it held before (the peak resident size while it works).
#include "core/globals.h"
#include "platform/dates.h"
#include "core/clsDBConnection.h"
#include "platform/desktop/prompts.h"
#include "platform/desktop/report.h"
#include "platform/desktop/reportpreview.h"
#include "platform/sysclock.h"
#include "reports/frmReports.h"
#include "reports/hotelreports.h"

#include "bench_hotel.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <sqlite3.h>

#include <benchmark/benchmark.h>

namespace {

using benchdata::resetPeak;
using benchdata::statusKb;

struct Period {
    QDate from, to;
};

// Arg 0: a month; 1: a year; 2: the ten years of the hotel's history.
Period period(int which) {
    switch (which) {
    case 0: return {QDate(2026, 11, 1), QDate(2026, 12, 1)};
    case 1: return {QDate(2025, 12, 1), QDate(2026, 12, 1)};
    default: return {QDate(2017, 1, 1), QDate(2027, 1, 1)};
    }
}

const char* periodName(int which) { return which == 0 ? "month" : which == 1 ? "year" : "ten years"; }

// Arg 1: the report. Guest Arrivals has a line per booked room, the longest of the period
// reports; Room Financial sums every money line of the period into a line per room;
// Customer Loyalty lists every customer whatever the period.
constexpr int kGuestArrivals = 6, kRoomFinancial = 14, kCustomerLoyalty = 4;

QString reportName(int code) {
    return QString::fromLatin1(code == kGuestArrivals   ? "Guest Arrivals Report"
                               : code == kRoomFinancial ? "Room Financial Report"
                                                        : "Customer Loyalty Report");
}

std::string label(benchmark::State& state) {
    const int code = int(state.range(1));
    return (reportName(code).section(QLatin1Char(' '), 0, 1) + QLatin1Char(' ') +
            (code == kCustomerLoyalty ? QStringLiteral("any period") : QString::fromLatin1(periodName(int(state.range(0))))))
        .toStdString();
}

void arguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"period", "report"});
    for (int code : {kGuestArrivals, kRoomFinancial})
        for (int p = 0; p <= 2; ++p) b->Args({p, code});
    b->Args({0, kCustomerLoyalty});
}

// Times one piece of work as an iteration, and keeps the highest peak of memory above
// what the program held before it, in MB.
template <class Work>
void measured(benchmark::State& state, double& peakMB, Work work) {
    state.PauseTiming();
    resetPeak();
    const long before = statusKb("VmRSS:");
    state.ResumeTiming();
    work();
    state.PauseTiming();
    peakMB = std::max(peakMB, double(statusKb("VmHWM:") - before) / 1024);
    state.ResumeTiming();
}

// Draws the first page of every preview that opens, as the window shows it, and closes it;
// or, to the end, counts every page and draws the last, as a user paging to the end.
class FirstPage : public benchdata::SilentPrompts {
public:
    bool toTheEnd = false;
    int pages = 0;
    int made = 0;
    int exec(QDialog& dialog) override {
        auto* w = qobject_cast<report::PreviewWindow*>(&dialog);
        if (!w) return 0;
        w->resize(900, 1000);
        QPixmap shot = w->grab();
        if (toTheEnd) {
            w->showPage(w->pageCount() - 1);
            shot = w->grab();
        }
        benchmark::DoNotOptimize(shot.cacheKey());
        pages = w->shownPages();  // the count goes on once the first page is there
        made = w->pagesMade();
        return 0;
    }
};

struct Desk {
    FirstPage responder;
    std::unique_ptr<clsDBConnection> keep;
    Desk() {
        prompts::setResponder(&responder);
        sysclock::setFixed(QDateTime(QDate(2026, 12, 9), QTime(10, 0)));
        app::DatabaseFilePath = benchdata::hotel().path;
        app::HotelSettings.currencySymbol = QStringLiteral("£");
        keep = std::make_unique<clsDBConnection>(benchdata::hotel().path);
    }
    ~Desk() { prompts::setResponder(nullptr); }
};

// The raw SQL of the preview's rows: the report's own query, every value of every row read.
void BM_ReportRowsRawSql(benchmark::State& state) {
    Desk desk;
    db::Connection& c = desk.keep->rConnection();
    const Period p = period(int(state.range(0)));
    const QString sql = reportqueries::reportRows(c, hotelreports::definition(int(state.range(1))), p.from, p.to).sql();
    const QByteArray text = sql.toUtf8();
    long rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(c.raw(), text.constData(), -1, &st, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(c.raw()));
            return;
        }
        rows = 0;
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i) benchmark::DoNotOptimize(sqlite3_column_text(st, i));
            ++rows;
        }
        sqlite3_finalize(st);
    }
    state.counters["rows"] = double(rows);
    state.SetLabel(label(state));
}
BENCHMARK(BM_ReportRowsRawSql)->Apply(arguments)->Unit(benchmark::kMillisecond);

// The parts of a preview: the rows read into the program, and the one pass that finds
// the pages over them.
void BM_ReportRowsRead(benchmark::State& state) {
    Desk desk;
    db::Connection& c = desk.keep->rConnection();
    const Period p = period(int(state.range(0)));
    const reportqueries::Selection selection =
        reportqueries::reportRows(c, hotelreports::definition(int(state.range(1))), p.from, p.to);
    int rows = 0;
    double peak = 0;
    for (auto _ : state)
        measured(state, peak, [&] {
            db::Cursor cursor = selection.read(c);
            rows = report::Rows::read(cursor).count();
        });
    state.counters["rows"] = double(rows);
    state.counters["peakMB"] = peak;
    state.SetLabel(label(state));
}
BENCHMARK(BM_ReportRowsRead)->Apply(arguments)->Unit(benchmark::kMillisecond);

void BM_ReportPagination(benchmark::State& state) {
    Desk desk;
    db::Connection& c = desk.keep->rConnection();
    const Period p = period(int(state.range(0)));
    const hotelreports::Definition& d = hotelreports::definition(int(state.range(1)));
    report::Layout& rpt = d.layout();
    db::Cursor cursor = reportqueries::reportRows(c, d, p.from, p.to).read(c);
    rpt.setDataSource(report::Rows::read(cursor));
    for (const hotelreports::Binding& b : d.detail)
        rpt.section(QStringLiteral("Section1")).control(b.control).setDataField(b.field);
    int pages = 0;
    for (auto _ : state) pages = report::Pagination(rpt, rpt.pageSize().size(QPageSize::Point) * 20).pageCount();
    rpt.clearDataSource();
    state.counters["pages"] = double(pages);
    state.SetLabel(label(state));
}
BENCHMARK(BM_ReportPagination)->Apply(arguments)->Unit(benchmark::kMillisecond);

// Preview clicked in the reports window until its first page is drawn (or, to the end,
// its last), and the peak of memory above what the program held before the click.
void preview(benchmark::State& state, bool toTheEnd) {
    if (benchdata::needsWindows(state)) return;
    Desk desk;
    desk.responder.toTheEnd = toTheEnd;
    const Period p = period(int(state.range(0)));
    frmReports& w = frmReports::instance();
    w.loadinitialdata();
    w.txtBookFrom->setText(dates::toShort(p.from));
    w.txtBookTo->setText(dates::toShort(p.to));
    w.cboReports->setCurrentIndex(w.cboReports->findText(reportName(int(state.range(1)))));
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        hotelreports::releaseReportData();
        state.ResumeTiming();
        measured(state, peak, [&] { w.cmdPreview->click(); });
    }
    hotelreports::releaseReportData();
    state.counters["pagesReady"] = double(desk.responder.pages);
    state.counters["pagesMade"] = double(desk.responder.made);
    state.counters["peakMB"] = peak;
    state.SetLabel(label(state));
    if (desk.responder.shown)
        state.SkipWithError(("a message was shown: " + desk.responder.last).toStdString().c_str());
    frmReports::unload();
}

void BM_ReportPreviewFirstPage(benchmark::State& state) { preview(state, false); }
BENCHMARK(BM_ReportPreviewFirstPage)->Apply(arguments)->Unit(benchmark::kMillisecond);

void BM_ReportPreviewLastPage(benchmark::State& state) { preview(state, true); }
BENCHMARK(BM_ReportPreviewLastPage)->Apply(arguments)->Unit(benchmark::kMillisecond);

// A report session as a user has one: the reports window opened, the fifteen reports
// previewed over the hotel's ten years, the window closed. The resident size before it,
// its peak, and what stays once the window is closed, as the program runs (nothing trims
// the heap here).
void BM_ReportSessionMemory(benchmark::State& state) {
    if (benchdata::needsWindows(state)) return;
    Desk desk;
    const Period p = period(2);
    double beforeMB = 0, peakMB = 0, afterMB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        beforeMB = double(statusKb("VmRSS:")) / 1024;
        state.ResumeTiming();
        frmReports& w = frmReports::instance();
        w.loadinitialdata();
        w.txtBookFrom->setText(dates::toShort(p.from));
        w.txtBookTo->setText(dates::toShort(p.to));
        for (int i = 0; i < w.cboReports->count(); ++i) {
            w.cboReports->setCurrentIndex(i);
            w.cmdPreview->click();
        }
        frmReports::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.PauseTiming();
        peakMB = double(statusKb("VmHWM:")) / 1024;
        afterMB = double(statusKb("VmRSS:")) / 1024;
        state.ResumeTiming();
    }
    state.counters["beforeMB"] = beforeMB;
    state.counters["peakMB"] = peakMB;
    state.counters["afterCloseMB"] = afterMB;
    state.counters["keptMB"] = afterMB - beforeMB;
    if (desk.responder.shown)
        state.SkipWithError(("a message was shown: " + desk.responder.last).toStdString().c_str());
}
BENCHMARK(BM_ReportSessionMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
