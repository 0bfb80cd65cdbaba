// The booking window when its database file cannot be written or has gone: a New
// Booking that cannot be written says so once and opens no window, and a window whose
// file has gone can always be left once the failure has been told.
#include "platform/appstate.h"
#include "window_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/mount.h>

namespace {

// A small file system of its own (tmpfs) mounted over a folder of the test, holding a
// copy of the test's database; mounted only where this process may mount.
class SmallDisk {
public:
    SmallDisk(const QString& folder, const QString& database) : folder_(folder) {
        QDir().mkpath(folder);
        const qint64 kb = (QFileInfo(database).size() + 1023) / 1024 + 64;
        options_ = QString("size=%1k,mode=0755").arg(kb).toUtf8();
        mounted_ = ::mount("tmpfs", folder.toUtf8().constData(), "tmpfs", 0, options_.constData()) == 0;
        if (mounted_) copied_ = QFile::copy(database, path());
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(folder_.toUtf8().constData(), MNT_DETACH);
    }
    bool ready() const { return mounted_ && copied_; }
    QString path() const { return QDir(folder_).filePath("data.mdb"); }

    // Fills what is left of the disk.
    bool fill() {
        QFile filler(QDir(folder_).filePath("filler"));
        if (!filler.open(QIODevice::WriteOnly)) return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {}
        return true;
    }
    bool makeReadOnly() {
        return ::mount("tmpfs", folder_.toUtf8().constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, options_.constData()) == 0;
    }

private:
    QString folder_;
    QByteArray options_;
    bool mounted_ = false;
    bool copied_ = false;
};

class LostFile : public BookingWindowTest {
protected:
    void SetUp() override {
        BookingWindowTest::SetUp();
        room = addRoom("7", addRoomType("Double"));
    }
    qint64 room = 0;
};

// New Booking on a full disk or a read-only file system: one message that says the
// booking could not be written and why, no booking window, nothing written.
TEST_F(LostFile, ANewBookingThatCannotBeWrittenSaysSoOnceAndOpensNoWindow) {
    struct Case {
        const char* what;
        bool (SmallDisk::*spoil)();
        QString reason;
    };
    const Case cases[] = {
        {"full disk", &SmallDisk::fill, "is full"},
        {"read-only file system", &SmallDisk::makeReadOnly, "read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallDisk disk(QDir(dir()).filePath(QString("disk-%1").arg(int(&c - cases))), dbPath);
        if (!disk.ready()) GTEST_SKIP() << "this test needs to mount a small tmpfs (run as root)";
        ASSERT_TRUE((disk.*c.spoil)());
        app::DatabaseFilePath = disk.path();
        prompts.expectMessageContaining(
            "No new booking could be started, because it could not be written to the "
            "database file " +
            disk.path());
        mdiMainForm::instance().runCommand("mnuNewBooking");
        prompts.verify();
        ASSERT_FALSE(prompts.messages().isEmpty());
        EXPECT_TRUE(prompts.messages().last().contains(c.reason)) << prompts.messages().last().toStdString();
        EXPECT_TRUE(windowGone());
        app::DatabaseFilePath = dbPath;
        db::Connection copy = db::Connection::connect(disk.path(), clsDBConnection::Password);
        ASSERT_TRUE(copy.isOpen()) << copy.openError().toStdString();
        EXPECT_EQ(db::toLong(copy.scalar("Select Count(*) From Bookings")), 0);
        EXPECT_EQ(db::toLong(copy.scalar("Select Count(*) From Customers")), 0);
        mdiMainForm::unload();
        flushDeletes();
    }
}

// The file goes while a new booking is open: OK says so once; closing asks once whether
// to close anyway, No keeps the window, Yes leaves it; the provisional booking stays in
// the file, and Cancel (as from the calendar) removes it once the file is back.
TEST_F(LostFile, AWindowWhoseFileHasGoneCanBeLeftOnceTheFailureIsTold) {
    frmRoomAvailability& w = openNew(room);
    const qint64 b = w.bookingNo();
    w.txtNewCustomer[1]->setText("Ann");
    w.txtNewCustomer[2]->setText("Lee");
    w.txtNewPayment[6]->setText("45.50");
    w.txtNewPayment[7]->setText("0");
    w.txtNewPayment[8]->setText("45.50");
    const QString moved = dbPath + ".moved";
    ASSERT_TRUE(QFile::rename(dbPath, moved));

    // The file was open: it cannot be reached now, it is not a wrong path.
    prompts.expectMessageContaining(QString("The database file %1 cannot be reached").arg(dbPath));
    w.cmdCompleteBooking->click();
    prompts.verify();
    EXPECT_TRUE(prompts.messages().last().contains("\nNothing of this booking has been saved.\n"))
        << prompts.messages().last().toStdString();
    EXPECT_FALSE(windowGone());

    const QString question =
        QString("Booking No: %1 could not be removed: The database file %2 cannot be reached").arg(b).arg(dbPath);
    prompts.expectMessageContaining(question, prompts::Answer::No);
    w.close();
    prompts.verify();
    EXPECT_FALSE(windowGone()) << "No keeps the window";
    prompts.expectMessageContaining("Close this window anyway?", prompts::Answer::Yes);
    w.close();
    prompts.verify();
    EXPECT_TRUE(windowGone());

    ASSERT_TRUE(QFile::rename(moved, dbPath));
    EXPECT_EQ(count("Select Count(*) From Bookings Where BookingNo = ? And Status = 3", {b}), 1);
    frmRoomAvailability& again = openExisting(b);
    prompts.expectMessageContaining("Are you sure you want to cancel this booking?", prompts::Answer::Yes);
    again.cmdCancel->click();
    EXPECT_TRUE(windowGone());
    EXPECT_EQ(count("Select Count(*) From Bookings"), 0);
    EXPECT_EQ(orphans(), 0);
}

}  // namespace
