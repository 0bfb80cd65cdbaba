// The customer export and a report export of every customer, at a quarter and at all of
// 250,000 customers: the time, the file's size and the peak memory the export adds to
// the process. Exports stream, so the added peak should not grow with the rows.
#include "core/globals.h"
#include "frontdesk/modCustomerFile.h"
#include "platform/appstate.h"
#include "core/clsDBConnection.h"
#include "domain/reports/reportqueries.h"
#include "platform/database.h"
#include "platform/desktop/prompts.h"
#include "reports/frmReports.h"
#include "support/fixture.h"

#include "bench_hotel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

using benchdata::resetPeak;
using benchdata::SilentPrompts;
using benchdata::statusKb;

// A database of n customers with addresses of ordinary lengths.
struct Customers {
    // The temporary folder is removed with the object, together with the database in it and the
    // export files that measure writes there.
    QTemporaryDir tmp;
    QString path;
    // Builds n rows in one transaction, so 250,000 inserts commit once; Surname repeats every
    // 5,000 rows, HouseNo runs 0 to 199, and Address2 holds "Rose Court" only where i is a
    // multiple of three (0, 3, 6…), so two rows in three leave it empty.
    explicit Customers(int n) {
        path = QDir(tmp.path()).filePath(QStringLiteral("data.mdb"));
        testsupport::makeDatabase(path);
        clsDBConnection cn(path);
        db::Connection& c = cn.rConnection();
        db::Transaction t(c);
        const QStringList columns = {"Title", "Firstname", "Surname",  "HouseNo", "Address1",    "Address2",
                                     "Town",  "County",    "Postcode", "TelNo",   "EmailAddress"};
        for (int i = 0; i < n; ++i)
            c.insert("Customers", columns,
                     {"Mrs", "Margaret", QStringLiteral("Surname%1").arg(i % 5000), QString::number(i % 200),
                      "Station Road", i % 3 ? QString() : QStringLiteral("Rose Court"), "Harrogate", "North Yorkshire",
                      "HG1 2AB", "01423 123456", QStringLiteral("margaret.%1@example.com").arg(i)});
        t.commit();
    }
};

// Each size is built once per process and kept until exit; a second benchmark asking for the same
// n, such as 62,500 for both exports, reuses that file.
Customers& customers(int n) {
    static std::map<int, std::unique_ptr<Customers>> made;
    // operator[] adds an empty pointer the first time n is seen, and the null test is what decides
    // that the database is built.
    auto& c = made[n];
    if (!c) c = std::make_unique<Customers>(n);
    return *c;
}

template <typename Export>
void measure(benchmark::State& state, const Export& run) {
    // The database is made here, before the loop, so neither its building time nor its memory
    // counts in a run.
    Customers& db = customers(int(state.range(0)));
    app::DatabaseFilePath = db.path;
    const QString out = QDir(db.tmp.path()).filePath(QStringLiteral("out.csv"));
    qint64 added = 0;
    for (auto _ : state) {
        // The resident size is read before the peak is reset, so the high-water mark afterwards
        // minus this value is what the run added; for example, 80,000 kB before and a peak of
        // 95,000 kB give 15,000 kB, about 14.6 MB.
        const qint64 before = statusKb("VmRSS:");
        resetPeak();
        run(out);
        // The largest figure over the iterations is kept.
        added = std::max(added, statusKb("VmHWM:") - before);
    }
    state.counters["peak_added_MB"] = double(added) / 1024.0;
    // The size of the file written by the last run.
    state.counters["file_MB"] = double(QFileInfo(out).size()) / (1024.0 * 1024.0);
}

void BM_ExportCustomers(benchmark::State& state) {
    measure(state, [](const QString& out) {
        clsDBConnection cn;
        int count = 0;
        QString error;
        // A failed export ends the whole benchmark process with its error text.
        if (!customerfile::exportTo(cn.rConnection(), out, &count, &error)) qFatal("%s", qPrintable(error));
    });
}
BENCHMARK(BM_ExportCustomers)->Arg(62500)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ExportCustomerLoyaltyReport(benchmark::State& state) {
    SilentPrompts silent;
    prompts::setResponder(&silent);
    app::UserAccessLevel = app::Supervisor;
    measure(state, [](const QString& out) {
        clsDBConnection cn;
        // Report code 4, exported with null dates, passes every customer through the report
        // window's export.
        const reportqueries::Query& loyalty = reportqueries::query(4);
        frmReports::instance().ExtractRecordsetData(
            reportqueries::exportRows(cn.rConnection(), loyalty, QDate(), QDate()), loyalty.exportHeader, out);
    });
    // The run counts as good only when the last prompt answered was the success message; if no
    // prompt was shown, last stays empty and the benchmark is marked failed.
    if (silent.last != QStringLiteral("Report exported successfully!")) state.SkipWithError(qPrintable(silent.last));
    frmReports::unload();
    prompts::setResponder(nullptr);
}
BENCHMARK(BM_ExportCustomerLoyaltyReport)->Arg(62500)->Arg(250000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
