// Copies of the program killed (kill -9) while they write leave their half-written
// temporaries; the next start, or the next write to that folder, removes them. A copy
// that still writes keeps its own.
#include "core/globals.h"
#include "core/modBackupDatabase.h"
#include "domain/frontdesk/customerfile.h"
#include "frontdesk/modCustomerFile.h"
#include "core/clsDBConnection.h"
#include "platform/safefile.h"
#include "platform/scratch.h"
#include "program/mdiMainForm.h"
#include "support/desks.h"
#include "support/fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <climits>

namespace {

DESK_WORKER(exportCustomers) {
    clsDBConnection c;
    desk.tell("ready");
    if (!desk.await()) return 1;
    int count = 0;
    QString error;
    const bool ok = customerfile::exportTo(c.rConnection(), desk.args.value(0), &count, &error);
    desk.tell(ok ? "exported" : "failed: " + error);
    return ok ? 0 : 2;
}

DESK_WORKER(backUp) {
    app::HotelSettings.backupPath = desk.args.value(0);
    desk.tell("ready");
    if (!desk.await()) return 1;
    BackupDatabase();
    desk.tell("backed up");
    return 0;
}

// Half a file written, then the rest when the test says so.
DESK_WORKER(writeSlowly) {
    safefile::Writer w(desk.args.value(0), 0600);
    if (!w.open() || !w.write(QByteArray("first half, "))) return 2;
    QString error;
    const QString letters = scratch::newFolder(&error);
    if (letters.isEmpty()) return 3;
    desk.tell("writing " + letters);
    if (!desk.await()) return 1;
    const bool ok = w.write(QByteArray("second half")) && w.commit();
    desk.tell(ok ? "written" : "failed: " + w.errorString());
    return ok ? 0 : 2;
}

// Imports the file named in batches of 100 customers and stops for good once 300 are
// saved, telling the test so, until the test kills it.
DESK_WORKER(importCustomers) {
    clsDBConnection c;
    desk.tell("ready");
    if (!desk.await()) return 1;
    customerfile::importFrom(
        c.rConnection(), desk.args.value(0),
        [&](qint64) {
            if (db::toLong(c.rConnection().scalar("Select Count(*) From Customers")) < 300) return;
            desk.tell("inside");
            for (;;) QThread::sleep(1);
        },
        customerfile::ImportBatches{100, INT_MAX});
    desk.tell("ended");
    return 2;
}

QStringList hidden(const QString& folder) {
    return QDir(folder).entryList({".*"}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class Leftovers : public QuorvelTest {
protected:
    void SetUp() override {
        QuorvelTest::SetUp();
        qputenv("QUORVEL_INSTANCE_LOCK", QDir(dir()).filePath("instance.lock").toUtf8());
        savedTmp_ = qgetenv("TMPDIR");
        temp = QDir(dir()).filePath("tmp");
        QDir().mkpath(temp);
        qputenv("TMPDIR", QFile::encodeName(temp));  // for the desks too
        folder = QDir(dir()).filePath("out");
        QDir().mkpath(folder);
        app::setEndProgramHook([] {});
    }
    void TearDown() override {
        app::HotelSettings.backupPath.clear();  // no backup question at the shut-down
        mdiMainForm::unload();
        flushDeletes();
        app::setEndProgramHook(nullptr);
        app::resetEndRequested();
        qputenv("TMPDIR", savedTmp_);
        QuorvelTest::TearDown();
    }
    // Kills the desk as soon as its temporary in folder holds at least bytes; the name.
    QString killWhileWriting(desks::DeskProcess& d, qint64 bytes) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000 && d.running()) {
            for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
                if (f.fileName().startsWith('.') && f.size() >= bytes) {
                    d.kill();
                    return f.fileName();
                }
            QThread::usleep(200);
        }
        return {};
    }
    void customers(int n) {
        db::Transaction t(conn());
        for (int i = 0; i < n; ++i)
            conn().execute(
                "Insert Into Customers (Title, Firstname, Surname, Address1, Town, TelNo) "
                "Values ('Mr', ?, 'Smith', 'High Street', 'Leeds', '0113 496 0000')",
                {QStringLiteral("First%1").arg(i)});
        t.commit();
    }
    qint64 count(const QString& sql) { return db::toLong(conn().scalar(sql)); }
    QString temp;
    QString folder;

private:
    QByteArray savedTmp_;
};

// kill -9 half-way through a customer export leaves its hidden temporary of customer
// data beside the target; the next export into that folder removes it and writes its own.
TEST_F(Leftovers, AnExportKilledHalfWayIsRemovedByTheNextWriteToItsFolder) {
    customers(60000);
    const QString target = QDir(folder).filePath("customers.csv");
    desks::DeskProcess d("exportCustomers", dbPath, {target});
    ASSERT_TRUE(d.waitFor("ready")) << d.errors().toStdString();
    d.send();
    const QString left = killWhileWriting(d, 64 * 1024);
    ASSERT_FALSE(left.isEmpty()) << "the export ended before it could be killed";
    EXPECT_TRUE(left.startsWith(".customers.csv." + scratch::ownTag().section('-', 0, 1) + "-")) << left.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(hidden(folder), QStringList{left}) << "the killed copy's half-written file is there";

    int count = 0;
    QString error;
    ASSERT_TRUE(customerfile::exportTo(conn(), target, &count, &error)) << error.toStdString();
    EXPECT_EQ(count, 60000);
    EXPECT_EQ(hidden(folder), QStringList{});
}

// kill -9 during a backup leaves the partial backup and its journal; the next start
// removes them, with the letters and the half-written files the killed copy left in the
// temporary folder.
TEST_F(Leftovers, ABackupKilledHalfWayIsRemovedAtTheNextStart) {
    customers(60000);
    conn().execute("Update Settings Set BackupPath = ?", {QDir(folder).filePath("hotel.mdb")});
    desks::DeskProcess d("backUp", dbPath, {QDir(folder).filePath("hotel.mdb")});
    ASSERT_TRUE(d.waitFor("ready")) << d.errors().toStdString();
    d.send();
    const QString left = killWhileWriting(d, 1);
    ASSERT_FALSE(left.isEmpty()) << "the backup ended before it could be killed";
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("hotel_20261209.mdb")));
    // What the same copy would have left in the temporary folder: a letter, an export.
    const QString tag = left.mid(left.indexOf(".quorvel-") + 1).section('-', 0, 3);
    QDir(temp).mkpath("quorvel-letter-" + tag.mid(8) + "-Ab12Cd");
    file("tmp/.report.csv." + tag + "-x1", "half a report");
    file("tmp/quorvel-letter-" + tag.mid(8) + "-Ab12Cd/Booking 7.fodt", "a letter");

    mdiMainForm::start();
    ASSERT_TRUE(mdiMainForm::isLoaded());
    EXPECT_EQ(hidden(folder), QStringList{});
    EXPECT_EQ(QDir(temp).entryList({"*quorvel*"}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
}

// Another program writing into the same folder right now (Networking saving, another
// copy exporting), with its letter folder open: neither a start nor a write beside it
// takes its temporaries, and it finishes its file.
TEST_F(Leftovers, TheTemporariesOfACopyThatStillWritesStay) {
    const QString target = QDir(folder).filePath("machine.reg");
    conn().execute("Update Settings Set BackupPath = ?", {QDir(folder).filePath("hotel.mdb")});
    desks::DeskProcess d("writeSlowly", dbPath, {target});
    const QString said = d.next();
    ASSERT_TRUE(said.startsWith("writing ")) << said.toStdString() << d.errors().toStdString();
    const QString letters = said.mid(8);
    const QStringList writing = hidden(folder);
    ASSERT_EQ(writing.size(), 1);

    mdiMainForm::start();
    ASSERT_TRUE(mdiMainForm::isLoaded());
    QString error;
    ASSERT_TRUE(safefile::writeWhole(QDir(folder).filePath("report.csv"), "a report", 0600, &error));
    EXPECT_EQ(hidden(folder), writing);
    EXPECT_TRUE(QFileInfo(letters).isDir()) << letters.toStdString();

    d.send();
    EXPECT_EQ(d.next(), "written");
    EXPECT_EQ(d.finish(), 0);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("first half, second half"));
    EXPECT_FALSE(QFileInfo::exists(letters)) << "its letters went when it ended";
}

// A desk killed (kill -9) while it saves an import in surname order leaves customers of
// later lines than the first one not saved; the next start of the program on that desk
// takes them out, so that exactly the lines before one line are saved, and says which.
TEST_F(Leftovers, AnImportKilledHalfWayIsSettledAtTheNextStart) {
    QByteArray bytes;
    for (int i = 1; i <= 3000; ++i) bytes += QStringLiteral("Mr,Al,S%1,1,a,b,c,d,e,f,g\r\n").arg(i).toUtf8();
    const QString in = file("in.csv", bytes);
    desks::DeskProcess d("importCustomers", dbPath, {in});
    ASSERT_TRUE(d.waitFor("ready")) << d.errors().toStdString();
    d.send();
    ASSERT_EQ(d.next(), "inside") << d.errors().toStdString();
    d.kill();
    // Saved in surname order: S1, S10, S100, S1000, S1001, … and not S2.
    ASSERT_EQ(count("Select Count(*) From Customers"), 300);
    ASSERT_EQ(count("Select Count(*) From Customers Where Surname = 'S2'"), 0);

    prompts.expectMessageContaining("Please import customers from line: 2 onwards.");
    mdiMainForm::start();
    ASSERT_TRUE(mdiMainForm::isLoaded());
    prompts.verify();
    const QString told = prompts.messages().value(0);
    EXPECT_TRUE(told.startsWith(QStringLiteral("The customer import from \"%1\" on this desk did not end").arg(in)))
        << told.toStdString();
    const qint64 next = QRegularExpression("from line: (\\d+) onwards").match(told).captured(1).toLongLong();
    EXPECT_EQ(next, 2);
    EXPECT_EQ(count("Select Count(*) From Customers"), next - 1);
    EXPECT_EQ(count("Select Count(*) From Customers Where Surname = 'S1'"), 1);
    EXPECT_EQ(QDir(dir()).entryList({"customer-import-*"}, QDir::Files), QStringList{}) << "settled once";
}

}  // namespace
