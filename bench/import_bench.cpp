// The customer import of a 20,000-line file through its window, against inserting the
// same rows in one transaction: the import commits in short batches with a savepoint a
// line, and should stay within a few times the single transaction.
#include "core/globals.h"
#include "frontdesk/csv.h"
#include "frontdesk/frmImport.h"
#include "frontdesk/modCustomerFile.h"
#include "platform/appstate.h"
#include "platform/clsDBConnection.h"
#include "platform/database.h"
#include "platform/prompts.h"
#include "support/fixture.h"

#include "bench_hotel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using benchdata::SilentPrompts;

constexpr int Lines = 20000;

// A customer file as a hotel would import it: names, addresses, postcodes, telephone
// numbers and e-mail addresses of ordinary lengths, some fields quoted for a comma.
struct ImportFile {
    QTemporaryDir tmp;
    QString database;
    QString file;
    QList<QStringList> rows;

    ImportFile() {
        database = QDir(tmp.path()).filePath(QStringLiteral("data.mdb"));
        testsupport::makeDatabase(database);
        file = QDir(tmp.path()).filePath(QStringLiteral("customers.csv"));
        const QStringList titles = {"Mr", "Mrs", "Ms", "Miss", "Dr"};
        const QStringList firsts = {"John", "Margaret", "Aisha", "Pieter", "Siobhan", "Chen", "Zoë", "Robert", "Anne"};
        const QStringList surnames = {"Smith", "O'Neill", "Jones", "Müller", "Patel", "Williams", "Nowak", "Brown"};
        const QStringList streets = {"High Street", "Station Road", "Church Lane", "Victoria Road", "Mill Lane"};
        const QStringList towns = {"Leeds", "York", "Harrogate", "Bradford", "Whitby", "Scarborough"};
        const QStringList counties = {"West Yorkshire", "North Yorkshire", "East Riding"};
        QRandomGenerator rng(7);
        const auto pick = [&rng](const QStringList& l) { return l.at(int(rng.bounded(l.size()))); };
        for (int i = 0; i < Lines; ++i) {
            const QString first = pick(firsts), surname = pick(surnames);
            const int house = 1 + int(rng.bounded(200));
            rows << QStringList{
                pick(titles),
                first,
                surname,
                QString::number(house),
                rng.bounded(10) == 0 ? QStringLiteral("Flat %1, %2").arg(1 + rng.bounded(9)).arg(pick(streets))
                                     : pick(streets),
                rng.bounded(3) == 0 ? QStringLiteral("Rose Court") : QString(),
                pick(towns),
                pick(counties),
                QStringLiteral("LS%1 %2AB").arg(1 + rng.bounded(28)).arg(rng.bounded(10)),
                QStringLiteral("0113 %1").arg(1000000 + rng.bounded(8999999)),
                QStringLiteral("%1.%2%3@example.com").arg(first.toLower(), QString(surname).remove('\'').toLower()).arg(i)};
        }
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

}  // namespace
