// Backups taken while other desks, each a process of its own, write to the file or hold
// it locked: a backup ends whole, or says why it could not. How long a backup takes
// under writing desks is a benchmark's figure (bench/backup_bench.cpp).
#include "core/globals.h"
#include "core/modBackupDatabase.h"
#include "platform/database.h"
#include "support/desks.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QThread>

namespace {

// Writes its own customer row every few milliseconds, each time in a transaction of its
// own as the windows write, until the file named by the first argument exists; says
// "ready" after the first write and "wrote <n>" at the end. The second argument picks
// the row. (Without the pause one desk would hold the write lock nearly all the time and
// starve the others, which no desk does.)
DESK_WORKER(keepWriting) {
    const QString stop = desk.args.value(0);
    const qint64 row = desk.args.value(1).toLongLong();
    clsDBConnection connection;
    db::Connection& c = connection.rConnection();
    qint64 n = 0;
    try {
        while (!QFile::exists(stop)) {
            db::Transaction t(c);
            c.execute("Update Customers Set HouseNo = ? Where CustomerNo = ?", {QString::number(n), row});
            t.commit();
            if (++n == 1) desk.tell("ready");
            QThread::msleep(3);
        }
    } catch (const db::Error& e) {
        desk.tell("failed: " + e.description());
        return 1;
    }
    desk.tell(QString("wrote %1").arg(n));
    return 0;
}

// Holds the file locked against readers and writers until told "release".
DESK_WORKER(holdLock) {
    clsDBConnection connection;
    db::Connection& c = connection.rConnection();
    c.execute("BEGIN EXCLUSIVE");
    c.execute("Update Hotels Set Name = 'Locked' Where HotelNo = 1");
    desk.tell("ready");
    desk.await("release");
    c.execute("ROLLBACK");
    return 0;
}

class BackupDesks : public QuorvelTest {
protected:
    void SetUp() override {
        QuorvelTest::SetUp();
        QDir(dir()).mkpath("backups");
        app::HotelSettings.backupPath = QDir(dir()).filePath("backups/hotel.mdb");
        copy = QDir(dir()).filePath("backups/hotel_20261209.mdb");
        // Enough rows for a file of several hundred pages.
        db::Transaction t(conn());
        for (int i = 0; i < 3000; ++i)
            conn().insert("Customers", {"Firstname", "Surname", "Address1", "Town"},
                          {QString("Guest %1").arg(i), QString("Surname %1").arg(i), QString(120, 'x'), "Leeds"});
        t.commit();
    }
    void TearDown() override {
        app::HotelSettings.backupPath.clear();
        QuorvelTest::TearDown();
    }
    QStringList backupFolder() const {
        return QDir(dir() + "/backups").entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QString copy;
};

TEST_F(BackupDesks, BackupsWhileFourDesksWriteEndWhole) {
    const QString stop = QDir(dir()).filePath("stop");
    std::vector<std::unique_ptr<desks::DeskProcess>> writers;
    for (int i = 1; i <= 4; ++i) {
        writers.push_back(std::make_unique<desks::DeskProcess>("keepWriting", dbPath, QStringList{stop, QString::number(i)}));
        ASSERT_TRUE(writers.back()->waitFor("ready"))
            << "desk " << i << ": " << writers.back()->told().join(" | ").toStdString()
            << writers.back()->errors().toStdString() << " exit " << writers.back()->finish();
    }
    for (int round = 0; round < 3; ++round) {
        ASSERT_NO_THROW(BackupDatabase()) << "backup " << round;
        db::Connection c = db::Connection::connect(copy, clsDBConnection::Password);
        ASSERT_TRUE(c.isOpen()) << c.openError().toStdString();
        EXPECT_EQ(c.scalar("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(db::toLong(c.scalar("Select Count(*) From Customers")), 3000);
    }
    // The writers wrote all along: none of them has stopped or failed.
    for (auto& w : writers) EXPECT_TRUE(w->running()) << w->told().join(" | ").toStdString();
    QFile(stop).open(QIODevice::WriteOnly);
    for (auto& w : writers) {
        EXPECT_EQ(w->finish(), 0) << w->told().join(" | ").toStdString() << w->errors().toStdString();
        EXPECT_TRUE(w->told().last().startsWith("wrote ")) << w->told().join(" | ").toStdString();
    }
    EXPECT_EQ(backupFolder(), QStringList{"hotel_20261209.mdb"}) << "no temporary file left";
}

// The backup gives up, and says why, while the other desk still holds the lock: it does
// not wait for the lock to go (the time it waits: BM_BackupBlockedByADesk).
TEST_F(BackupDesks, ABackupBlockedByAnotherDeskSaysSo) {
    desks::DeskProcess locker("holdLock", dbPath);
    ASSERT_TRUE(locker.waitFor("ready")) << locker.errors().toStdString();
    try {
        BackupDatabase();
        ADD_FAILURE() << "a backup of a file another desk holds locked cannot succeed";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.description().contains("another desk kept the database locked")) << e.what();
    }
    EXPECT_TRUE(locker.running()) << "the backup gave up while the lock was held";
    locker.send("release");
    EXPECT_EQ(locker.finish(), 0) << locker.errors().toStdString();
    EXPECT_TRUE(backupFolder().isEmpty()) << backupFolder().join(", ").toStdString();
    // Once the lock is gone, the backup works.
    ASSERT_NO_THROW(BackupDatabase());
    db::Connection c = db::Connection::connect(copy, clsDBConnection::Password);
    EXPECT_NE(c.scalar("Select Name From Hotels Where HotelNo = 1").toString(), "Locked");
}

}  // namespace
