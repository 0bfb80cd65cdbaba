// The customer import of a 20,000-line file through its window, against inserting the
// same rows in one transaction: the import commits in short batches, and should stay
// within a few times the single transaction. And the peak memory an import adds to the
// process, for 1,000 and for 1,000,000 customers: the file is read a piece at a time, so
// the peak should not grow with the file.
#include "core/globals.h"
#include "domain/frontdesk/csv.h"
#include "frontdesk/frmImport.h"
#include "frontdesk/modCustomerFile.h"
#include "platform/appstate.h"
#include "core/clsDBConnection.h"
#include "platform/database.h"
#include "platform/desktop/prompts.h"
#include "support/fixture.h"

#include "bench_hotel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using benchdata::resetPeak;
using benchdata::SilentPrompts;
using benchdata::statusKb;

constexpr int Lines = 20000;

// A customer as a hotel would import one: names, addresses, postcodes, telephone numbers
// and e-mail addresses of ordinary lengths, some fields quoted for a comma.
QStringList customerRow(QRandomGenerator& rng, int i) {
    static const QStringList titles = {"Mr", "Mrs", "Ms", "Miss", "Dr"};
    static const QStringList firsts = {"John", "Margaret", "Aisha",  "Pieter", "Siobhan",
                                       "Chen", "Zoë",      "Robert", "Anne"};
    static const QStringList surnames = {"Smith", "O'Neill", "Jones", "Müller", "Patel", "Williams", "Nowak", "Brown"};
    static const QStringList streets = {"High Street", "Station Road", "Church Lane", "Victoria Road", "Mill Lane"};
    static const QStringList towns = {"Leeds", "York", "Harrogate", "Bradford", "Whitby", "Scarborough"};
    static const QStringList counties = {"West Yorkshire", "North Yorkshire", "East Riding"};
    const auto pick = [&rng](const QStringList& l) { return l.at(int(rng.bounded(l.size()))); };
    const QString first = pick(firsts), surname = pick(surnames);
    const int house = 1 + int(rng.bounded(200));
    return QStringList{
        pick(titles),
        first,
        surname,
        QString::number(house),
        rng.bounded(10) == 0 ? QStringLiteral("Flat %1, %2").arg(1 + rng.bounded(9)).arg(pick(streets)) : pick(streets),
        rng.bounded(3) == 0 ? QStringLiteral("Rose Court") : QString(),
        pick(towns),
        pick(counties),
        QStringLiteral("LS%1 %2AB").arg(1 + rng.bounded(28)).arg(rng.bounded(10)),
        QStringLiteral("0113 %1").arg(1000000 + rng.bounded(8999999)),
        QStringLiteral("%1.%2%3@example.com").arg(first.toLower(), QString(surname).remove('\'').toLower()).arg(i)};
}

// A database and a customer file of Lines such customers.
struct ImportFile {
    QTemporaryDir tmp;
    QString database;
    QString file;
    QList<QStringList> rows;

    ImportFile() {
        database = QDir(tmp.path()).filePath(QStringLiteral("data.mdb"));
        testsupport::makeDatabase(database);
        file = QDir(tmp.path()).filePath(QStringLiteral("customers.csv"));
        QRandomGenerator rng(7);
        for (int i = 0; i < Lines; ++i) rows << customerRow(rng, i);
        QString error;
        if (!csv::writeFile(file, rows, &error)) qFatal("%s", qPrintable(error));
    }
};

ImportFile& importFile() {
    static ImportFile f;
    return f;
}

void emptyCustomers(const QString& path) {
    clsDBConnection cn(path);
    cn.rConnection().execute(QStringLiteral("Delete From Customers"));
}

// The same rows, already split, inserted in one transaction.
double insertInOneTransaction(const ImportFile& f) {
    clsDBConnection cn(f.database);
    db::Connection& c = cn.rConnection();
    QStringList columns;
    for (const char* column : CustomerFileColumns) columns << QString::fromLatin1(column);
    QElapsedTimer clock;
    clock.start();
    db::Transaction t(c);
    for (const QStringList& row : f.rows) {
        db::Params values;
        for (const QString& v : row) values << v;
        c.insert(QStringLiteral("Customers"), columns, values);
    }
    t.commit();
    return double(clock.nsecsElapsed()) / 1e9;
}

void BM_InsertCustomersInOneTransaction(benchmark::State& state) {
    ImportFile& f = importFile();
    for (auto _ : state) {
        state.PauseTiming();
        emptyCustomers(f.database);
        state.ResumeTiming();
        insertInOneTransaction(f);
    }
    state.counters["lines"] = Lines;
}
BENCHMARK(BM_InsertCustomersInOneTransaction)->Unit(benchmark::kMillisecond);

// The import as the user runs it: the window, its progress label and its message.
void BM_ImportCustomerFile(benchmark::State& state) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        state.SkipWithError("the import window needs a QApplication");
        return;
    }
    ImportFile& f = importFile();
    SilentPrompts quiet;
    prompts::setResponder(&quiet);
    app::DatabaseFilePath = f.database;
    app::UserAccessLevel = app::Supervisor;
    clsDBConnection keep(f.database);  // as in the running program, the file is open already
    double importing = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        emptyCustomers(f.database);
        frmImport& w = frmImport::instance();
        w.show();
        w.txtFileName->setText(f.file);
        QCoreApplication::processEvents();  // drawn once, as the user sees it before pressing Import
        QElapsedTimer clock;
        clock.start();
        state.ResumeTiming();
        w.cmdImport->click();
        state.PauseTiming();
        importing += double(clock.nsecsElapsed()) / 1e9;
        ++runs;
        frmImport::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    prompts::setResponder(nullptr);
    const qint64 saved = db::toLong(keep.rConnection().scalar(QStringLiteral("Select Count(*) From Customers")));
    if (saved != Lines || !quiet.last.contains(QStringLiteral("Imported records: %1").arg(Lines))) {
        state.SkipWithError(("the import did not finish: " + quiet.last).toStdString().c_str());
        return;
    }
    emptyCustomers(f.database);
    const double single = insertInOneTransaction(f);
    state.counters["lines"] = Lines;
    state.counters["vsOneTransaction"] = importing / runs / single;
}
BENCHMARK(BM_ImportCustomerFile)->Unit(benchmark::kMillisecond);

// The peak memory an import adds to the process, the database's page cache (up to 32 MB a
// handle) included, against the file's size: the file is written a record at a time and
// the import reads it a piece at a time.
void BM_ImportMemory(benchmark::State& state) {
    const int n = int(state.range(0));
    QTemporaryDir tmp;
    const QString database = QDir(tmp.path()).filePath(QStringLiteral("data.mdb"));
    testsupport::makeDatabase(database);
    const QString file = QDir(tmp.path()).filePath(QStringLiteral("customers.csv"));
    {
        csv::Writer out(file);
        QRandomGenerator rng(7);
        bool ok = out.open();
        for (int i = 0; ok && i < n; ++i) ok = out.writeRecord(customerRow(rng, i));
        if (!ok || !out.commit()) qFatal("%s", qPrintable(out.errorString()));
    }
    clsDBConnection cn(database);
    db::Connection& c = cn.rConnection();
    qint64 added = 0;
    customerfile::ImportResult r;
    for (auto _ : state) {
        state.PauseTiming();
        c.execute(QStringLiteral("Delete From Customers"));
        resetPeak();
        const qint64 before = statusKb("VmRSS:");
        state.ResumeTiming();
        r = customerfile::importFrom(c, file);
        state.PauseTiming();
        added = std::max(added, statusKb("VmHWM:") - before);
        state.ResumeTiming();
    }
    if (r.kind != customerfile::ImportResult::Imported || r.imported != n) {
        state.SkipWithError(("the import did not finish: " + r.description).toStdString().c_str());
        return;
    }
    state.counters["lines"] = n;
    state.counters["file_MB"] = double(QFileInfo(file).size()) / (1024.0 * 1024.0);
    state.counters["peak_added_MB"] = double(added) / 1024.0;
}
BENCHMARK(BM_ImportMemory)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
