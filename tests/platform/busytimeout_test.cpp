// Two desks on one file: a write that meets another desk's write lock waits for it (the
// connection's busy timeout) instead of failing at once, and gives up after the timeout.
#include "platform/database.h"
#include "support/desks.h"
#include "support/fixture.h"

#include <QThread>

namespace {

// Takes the write lock, changes the hotel's name, says "locked" and keeps the lock for
// the milliseconds of its first argument before it commits; with no argument, until the
// test says "release" (then it rolls back).
DESK_WORKER(holdWriteLock) {
    clsDBConnection connection;
    db::Connection& c = connection.rConnection();
    c.execute("BEGIN IMMEDIATE");
    c.execute("Update Hotels Set Name = 'Desk' Where HotelNo = 1");
    desk.tell("locked");
    if (desk.args.isEmpty()) {
        desk.await("release");
        c.execute("ROLLBACK");
        return 0;
    }
    QThread::msleep(desk.args.value(0).toULong());
    c.execute("COMMIT");
    return 0;
}

// Writes in 60 short transactions, as a customer import does: each holds the write lock
// for 20 ms and appends a dot to the hotel's name, with a millisecond between them. Says
// "locked" inside the first.
DESK_WORKER(writeInShortTransactions) {
    clsDBConnection connection;
    db::Connection& c = connection.rConnection();
    for (int i = 0; i < 60; ++i) {
        c.execute("BEGIN IMMEDIATE");
        c.execute("Update Hotels Set Name = Name || '.' Where HotelNo = 1");
        if (i == 0) desk.tell("locked");
        QThread::msleep(20);
        c.execute("COMMIT");
        QThread::usleep(1000);
    }
    return 0;
}

class BusyTimeout : public QuorvelTest {
protected:
    QString hotelName() { return conn().scalar("Select Name From Hotels Where HotelNo = 1").toString(); }
};

TEST_F(BusyTimeout, AWriteWaitsForAnotherDesksLockThenSucceeds) {
    conn();  // opened before the desk takes the lock
    desks::DeskProcess desk("holdWriteLock", dbPath, {"1500"});
    ASSERT_TRUE(desk.waitFor("locked")) << desk.errors().toStdString();
    ASSERT_NO_THROW(conn().execute("Update Hotels Set Name = 'Mine' Where HotelNo = 1"));
    EXPECT_EQ(desk.finish(), 0) << desk.errors().toStdString();
    EXPECT_EQ(hotelName(), "Mine") << "written after the other desk's change, not lost under it";
}

TEST_F(BusyTimeout, AWriteGivesUpWhenTheLockIsHeldPastTheTimeout) {
    conn();
    const QString before = hotelName();
    desks::DeskProcess desk("holdWriteLock", dbPath);
    ASSERT_TRUE(desk.waitFor("locked")) << desk.errors().toStdString();
    // Given up while the other desk still holds the lock: it lets go only when told below.
    // (How long the wait is: bench/waits_bench.cpp.)
    EXPECT_THROW(conn().execute("Update Hotels Set Name = 'Mine' Where HotelNo = 1"), db::Error);
    desk.send("release");
    EXPECT_EQ(desk.finish(), 0) << desk.errors().toStdString();
    EXPECT_EQ(hotelName(), before);
}

// A desk that writes in short transactions lets a waiting write in at one of its short
// gaps, not only once it is done (mend 94): the wait tries again every millisecond, where
// the engine's own timeout slept up to 100 ms a step, past gap after gap.
TEST_F(BusyTimeout, AWriteGetsInBetweenAnotherDesksShortTransactions) {
    conn().execute("Update Hotels Set Name = '' Where HotelNo = 1");
    desks::DeskProcess desk("writeInShortTransactions", dbPath);
    ASSERT_TRUE(desk.waitFor("locked")) << desk.errors().toStdString();
    ASSERT_NO_THROW(conn().execute("Update Hotels Set Name = 'Mine' Where HotelNo = 1"));
    EXPECT_EQ(desk.finish(), 0) << desk.errors().toStdString();
    const QString name = hotelName();
    ASSERT_TRUE(name.startsWith("Mine")) << name.toStdString();
    // The other desk's transactions that came after the write.
    EXPECT_GE(name.size() - 4, 50) << "the write waited for " << 60 - (name.size() - 4) << " of them";
}

}  // namespace
