// The day's backup copy of a file of 3,000 customers (several hundred pages), taken while
// 0 or 4 other desks write to it: each desk a handle of its own on a thread, writing its
// own customer row in a transaction of its own every few milliseconds, as the windows
// write. And how long a backup waits before it gives up on a desk that holds the file
// locked. The tests check that such copies are whole (tests/core/backup_desks_test.cpp);
// the times are here.
#include "domain/setup/backup.h"
#include "platform/database.h"
#include "platform/hotelfile.h"
#include "support/dbfixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

struct BackupFile {
    QTemporaryDir tmp;
    QString path;
    QString backupPath;
    BackupFile() {
        path = QDir(tmp.path()).filePath("data.mdb");
        testsupport::makeDatabase(path);
        QDir(tmp.path()).mkpath("backups");
        backupPath = QDir(tmp.path()).filePath("backups/hotel.mdb");
        db::Connection c = hotelfile::connect(path);
        db::Transaction t(c);
        for (int i = 0; i < 3000; ++i)
            c.insert("Customers", {"Firstname", "Surname", "Address1", "Town"},
                     {QString("Guest %1").arg(i), QString("Surname %1").arg(i), QString(120, 'x'), "Leeds"});
        t.commit();
    }
};

// A handle of its own on the file (the layer shares one handle a file in a process).
sqlite3* ownHandle(const QString& path) {
    sqlite3* h = nullptr;
    const QByteArray p = QFile::encodeName(path);
    const QByteArray pw = QByteArray(hotelfile::Password);
    if (sqlite3_open_v2(p.constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK ||
        sqlite3_key(h, pw.constData(), int(pw.size())) != SQLITE_OK)
        throw std::runtime_error("cannot open the file");
    sqlite3_busy_timeout(h, 5000);
    return h;
}

// A desk writing its own row until told to stop; counts its commits.
class WritingDesk {
public:
    WritingDesk(const QString& path, int row) : handle_(ownHandle(path)) {
        thread_ = std::thread([this, row] {
            const std::string sql =
                "Update Customers Set HouseNo = HouseNo || 'x' Where CustomerNo = " + std::to_string(row);
            while (!stop_) {
                if (sqlite3_exec(handle_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
                    sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                    sqlite3_exec(handle_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
                    ++commits;
                else
                    sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
        });
    }
    ~WritingDesk() {
        stop_ = true;
        thread_.join();
        sqlite3_close(handle_);
    }
    std::atomic<long> commits{0};

private:
    sqlite3* handle_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void BM_BackupWhileDesksWrite(benchmark::State& state) {
    BackupFile f;
    std::vector<std::unique_ptr<WritingDesk>> desks;
    for (int i = 1; i <= state.range(0); ++i) desks.push_back(std::make_unique<WritingDesk>(f.path, i));
    // Timed once every desk is writing.
    for (const auto& d : desks)
        while (d->commits == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    long before = 0;
    for (const auto& d : desks) before += d->commits;
    const QDate day(2026, 12, 9);
    for (auto _ : state) backup::backUp(f.path, f.backupPath, day);
    long commits = -before;
    for (const auto& d : desks) commits += d->commits;
    // The desks' commits during the timed backups, per backup.
    state.counters["deskCommits"] = benchmark::Counter(double(commits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BackupWhileDesksWrite)->Arg(0)->Arg(4)->ArgName("desks")->MinTime(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// A desk holds the file locked against readers and writers: the time until the backup
// says so.
void BM_BackupBlockedByADesk(benchmark::State& state) {
    BackupFile f;
    sqlite3* locker = ownHandle(f.path);
    sqlite3_exec(locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    sqlite3_exec(locker, "Update Hotels Set Name = 'Locked' Where HotelNo = 1", nullptr, nullptr, nullptr);
    for (auto _ : state) {
        try {
            backup::backUp(f.path, f.backupPath, QDate(2026, 12, 9));
            state.SkipWithError("a backup of a locked file went through");
        } catch (const db::Error&) {}
    }
    sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(locker);
}
BENCHMARK(BM_BackupBlockedByADesk)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
