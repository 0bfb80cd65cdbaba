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
#include <QProcess>
#include <QThread>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

int otherDesk(const QString& path);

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

// Bytes this process has had written to the disk so far (its journal, its stage and the
// file itself): what it wrote, less what was removed before it reached the disk (a
// journal deleted at its commit).
qint64 bytesWritten() {
    QFile f(QStringLiteral("/proc/self/io"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    qint64 written = 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("write_bytes:")) written += line.mid(12).trimmed().toLongLong();
        if (line.startsWith("cancelled_write_bytes:")) written -= line.mid(22).trimmed().toLongLong();
    }
    return written;
}

// The pages the engine has written to the connection's files (the file, and the import's
// stage) since the last call.
qint64 pagesWritten(const db::Connection& c) {
    int now = 0, highest = 0;
    sqlite3_db_status(c.raw(), SQLITE_DBSTATUS_CACHE_WRITE, &now, &highest, 1);
    return now;
}

// The import of 100,000 customers, with the surnames of the benchmark hotel's customers,
// into a copy of that hotel (250,000 customers), against the same rows inserted in one
// transaction into another copy: time, pages the engine wrote (the import's stage
// included) and bytes the system counts as written to the disk. Meanwhile another
// desk (a process of its own, `--other-desk`) saves a row once a second and reports the
// longest it waited for the write lock.
void BM_ImportIntoLargeHotel(benchmark::State& state) {
    constexpr int Customers = 100000;
    QTemporaryDir tmp;
    const QString file = QDir(tmp.path()).filePath(QStringLiteral("customers.csv"));
    QList<QStringList> rows;
    {
        QRandomGenerator rng(11);
        csv::Writer out(file);
        bool ok = out.open();
        for (int i = 0; ok && i < Customers; ++i) {
            QStringList row = customerRow(rng, i);
            row[2] = testsupport::surnameFor(rng);
            rows << row;
            ok = out.writeRecord(row);
        }
        if (!ok || !out.commit()) qFatal("%s", qPrintable(out.errorString()));
    }
    const QString hotel = benchdata::hotel().path;
    const QString copy = QDir(tmp.path()).filePath(QStringLiteral("hotel.mdb"));
    const auto fresh = [&] {
        QFile::remove(copy);
        if (!QFile::copy(hotel, copy)) qFatal("cannot copy the hotel");
        // On the disk and out of the page cache, as a file the desks have not just written
        // is: the copy's cached pages would be large folios, each of which the system counts
        // whole as written when a page of it is written again.
        const int fd = ::open(QFile::encodeName(copy).constData(), O_RDONLY);
        if (fd < 0 || ::fdatasync(fd) != 0 || ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0)
            qFatal("cannot put the copy on the disk");
        ::close(fd);
    };
    double importSeconds = 0, oneSeconds = 0;
    qint64 importBytes = 0, oneBytes = 0, importPages = 0, onePages = 0;
    QString otherDesk;
    customerfile::ImportResult r;
    for (auto _ : state) {
        state.PauseTiming();
        fresh();
        QProcess desk;
        desk.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--other-desk"), copy});
        desk.waitForReadyRead(30000);  // "ready"
        desk.readAllStandardOutput();
        {
            clsDBConnection cn(copy);
            QElapsedTimer clock;
            clock.start();
            const qint64 before = bytesWritten();
            pagesWritten(cn.rConnection());
            state.ResumeTiming();
            r = customerfile::importFrom(cn.rConnection(), file);
            state.PauseTiming();
            importSeconds = double(clock.nsecsElapsed()) / 1e9;
            importBytes = bytesWritten() - before;
            importPages = pagesWritten(cn.rConnection());
        }
        desk.closeWriteChannel();
        desk.waitForFinished(30000);
        otherDesk = QString::fromUtf8(desk.readAllStandardOutput()).trimmed();
        fresh();
        {
            clsDBConnection cn(copy);
            db::Connection& c = cn.rConnection();
            QStringList columns;
            for (const char* column : CustomerFileColumns) columns << QString::fromLatin1(column);
            QElapsedTimer clock;
            clock.start();
            const qint64 before = bytesWritten();
            pagesWritten(c);
            db::Transaction t(c);
            for (const QStringList& row : rows) {
                db::Params values;
                for (const QString& v : row) values << v;
                c.insert(QStringLiteral("Customers"), columns, values);
            }
            t.commit();
            oneSeconds = double(clock.nsecsElapsed()) / 1e9;
            oneBytes = bytesWritten() - before;
            onePages = pagesWritten(c);
        }
        state.ResumeTiming();
    }
    if (r.kind != customerfile::ImportResult::Imported || r.imported != Customers) {
        state.SkipWithError(("the import did not finish: " + r.description).toStdString().c_str());
        return;
    }
    state.counters["import_s"] = importSeconds;
    state.counters["oneTransaction_s"] = oneSeconds;
    state.counters["import_MB"] = double(importBytes) / (1 << 20);
    state.counters["oneTransaction_MB"] = double(oneBytes) / (1 << 20);
    state.counters["importPages"] = double(importPages);
    state.counters["oneTransactionPages"] = double(onePages);
    state.counters["pageRatio"] = double(importPages) / double(std::max<qint64>(onePages, 1));
    state.counters["timeRatio"] = importSeconds / oneSeconds;
    state.counters["writeRatio"] = double(importBytes) / double(std::max<qint64>(oneBytes, 1));
    state.counters["otherDeskMaxWait_ms"] = otherDesk.section(QLatin1Char(' '), -1).toDouble();
    state.SetLabel(otherDesk.toStdString());
}
BENCHMARK(BM_ImportIntoLargeHotel)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

// Another desk for BM_ImportIntoLargeHotel: saves a row of the hotel file once a second
// until its input closes, then prints its saves and the longest wait for the write lock.
int otherDesk(const QString& path) {
    clsDBConnection cn(path);
    db::Connection& c = cn.rConnection();
    std::printf("ready\n");
    std::fflush(stdout);
    std::atomic<bool> stop = false;
    std::thread watch([&] {
        char b;
        while (std::fread(&b, 1, 1, stdin) == 1) {}
        stop = true;
    });
    double longest = 0;
    int saves = 0;
    while (!stop) {
        QElapsedTimer clock;
        clock.start();
        db::Transaction t(c);
        longest = std::max(longest, double(clock.nsecsElapsed()) / 1e6);
        c.execute(QStringLiteral("Update Hotels Set Name = Name Where HotelNo = 1"));
        t.commit();
        ++saves;
        QThread::msleep(1000);
    }
    watch.join();
    std::printf("saves %d, longest wait ms %.1f\n", saves, longest);
    return 0;
}
