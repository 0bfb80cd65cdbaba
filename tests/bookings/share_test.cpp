// The booking window and the calendar on a database file on a network share that goes
// away: the failure is said once in plain words, with whether the booking is saved, and
// once the share is back the same windows go on without a restart.
#include "bookings/frmGraphicalBookings.h"
#include "platform/appstate.h"
#include "platform/sysclock.h"
#include "program/mdiMainForm.h"
#include "support/shares.h"
#include "support/smalldisk.h"
#include "window_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QPushButton>

#include <cerrno>

namespace {

const QString kUnreachable = "cannot be reached: its folder or network share is unavailable";
const QString kNothingSaved = "\nNothing of this booking has been saved.\n";

class OnAShare : public BookingWindowTest {
protected:
    void SetUp() override {
        BookingWindowTest::SetUp();
        const qint64 type = addRoomType("Double");
        room = addRoom("7", type);
        other = addRoom("8", type);
        addRate(type, addSeason("Winter"), 40);
    }
    void TearDown() override {
        frmGraphicalBookings::unload();
        flushDeletes();
        mdiMainForm::unload();
        flushDeletes();
        app::DatabaseFilePath = dbPath;
        BookingWindowTest::TearDown();
    }
    // The test's database, as it is now, put on the share; the program uses it there.
    void moveTo(const QString& folder) {
        onShare = QDir(folder).filePath("data.mdb");
        ASSERT_TRUE(QFile::copy(dbPath, onShare));
        app::DatabaseFilePath = onShare;
    }
    qint64 countThere(const QString& sql, const db::Params& p = {}) {
        db::Connection c = db::Connection::connect(onShare, clsDBConnection::Password);
        return db::toLong(c.scalar(sql, p));
    }
    frmRoomAvailability& fillNew(qint64 in = 0) {
        frmRoomAvailability& w = openNew(in ? in : room);
        w.txtNewCustomer[1]->setText("Ann");
        w.txtNewCustomer[2]->setText("Lee");
        w.txtNewPayment[6]->setText("45.50");
        w.txtNewPayment[7]->setText("0");
        w.txtNewPayment[8]->setText("45.50");
        return w;
    }
    frmGraphicalBookings& openCalendar() {
        mdiMainForm& m = mdiMainForm::instance();
        m.resize(1400, 900);
        m.show();
        return m.openChild<frmGraphicalBookings>([](frmGraphicalBookings& w) { w.loadinitialdata(sysclock::today()); });
    }

    qint64 room = 0, other = 0;
    QString onShare;
};

// OK while the share has gone, for each way a share says so: one message, that the file
// cannot be reached and nothing of the booking is saved; the window stays, and OK once
// the share answers again saves the booking.
TEST_F(OnAShare, OkWhileTheShareIsGoneSavesNothingAndSavesOnceItIsBack) {
    for (int err : {ENOTCONN, EIO, EHOSTDOWN}) {
        SCOPED_TRACE(err);
        FaultShare share(QDir(dir()).filePath(QString("fault%1").arg(err)));
        REQUIRE_SHARE(share);
        moveTo(share.path());
        frmRoomAvailability& w = fillNew();
        const qint64 b = w.bookingNo();
        share.fail(err);
        prompts.expectMessageContaining(kUnreachable);
        w.cmdCompleteBooking->click();
        prompts.verify();
        const QString said = prompts.messages().last();
        EXPECT_TRUE(said.contains(onShare)) << said.toStdString();
        EXPECT_TRUE(said.contains(kNothingSaved)) << said.toStdString();
        EXPECT_FALSE(windowGone());

        share.heal();
        prompts.expectMessageContaining(QString("Booking No: %1, has saved successfully!").arg(b), prompts::Answer::No);
        w.cmdCompleteBooking->click();
        prompts.verify();
        EXPECT_TRUE(windowGone());
        EXPECT_EQ(countThere("Select Count(*) From Bookings Where BookingNo = ? And Status <> 3", {b}), 1);
        mdiMainForm::unload();
        flushDeletes();
    }
}

// The line goes while a new booking is being written: the message never says that no
// booking was started, since it may be in the file, and says where to find it; no window
// opens on it, so nothing of it is removed by a window that never read it.
TEST_F(OnAShare, ANewBookingThatMayHaveReachedTheFileSaysWhereToFindIt) {
    FaultShare share(QDir(dir()).filePath("fault"));
    REQUIRE_SHARE(share);
    moveTo(share.path());
    share.failSyncs(EIO);
    prompts.expectMessageContaining(kUnreachable);
    mdiMainForm::instance().runCommand("mnuNewBooking");
    prompts.verify();
    const QString said = prompts.messages().last();
    EXPECT_FALSE(said.contains("No new booking could be started")) << said.toStdString();
    EXPECT_TRUE(said.contains("may or may not have been saved")) << said.toStdString();
    EXPECT_TRUE(said.contains("bookings calendar")) << said.toStdString();
    EXPECT_TRUE(windowGone());
    share.heal();
    EXPECT_LE(countThere("Select Count(*) From Bookings"), 1);
}

// The line goes while the booking is being committed: the message never calls it
// unsaved, since it may be in the file; the file stays whole.
TEST_F(OnAShare, ASaveThatMayHaveReachedTheFileIsNeverCalledUnsaved) {
    FaultShare share(QDir(dir()).filePath("fault"));
    REQUIRE_SHARE(share);
    moveTo(share.path());
    frmRoomAvailability& w = fillNew();
    share.failSyncs(EIO);
    prompts.expectMessageContaining(kUnreachable);
    w.cmdCompleteBooking->click();
    prompts.verify();
    const QString said = prompts.messages().last();
    EXPECT_FALSE(said.contains("Nothing")) << said.toStdString();
    EXPECT_TRUE(said.contains("while this booking was being saved, so it may or may not have been saved"))
        << said.toStdString();
    share.heal();
    db::Connection c = db::Connection::connect(onShare, clsDBConnection::Password);
    EXPECT_EQ(db::toText(c.scalar("PRAGMA integrity_check")), "ok");
}

// The issue's own course, on sshfs: the calendar is open, the share's connection ends.
// Refresh says once that the file cannot be reached; once the share is mounted again,
// Refresh draws and a booking opens, without a restart. While the share is gone the
// booking window and the program still close (how long the gone share makes them wait:
// bench/waits_bench.cpp).
TEST_F(OnAShare, TheCalendarOnSshfsGoesOnOnceTheShareIsMountedAgain) {
    const qint64 b =
        addBooking(addCustomer("Ann", "Lee"), db::dateText(sysclock::today()), db::dateText(sysclock::today().addDays(2)));
    addGuest(b, room);
    SshShare share(QDir(dir()).filePath("ssh"));
    REQUIRE_SHARE(share);
    const QString mount = QDir(dir()).filePath("desk");
    ASSERT_GE(share.mount(mount), 0) << share.why().toStdString();
    onShare = QDir(share.serverFolder()).filePath("data.mdb");
    ASSERT_TRUE(QFile::copy(dbPath, onShare));
    app::DatabaseFilePath = QDir(mount).filePath("data.mdb");

    frmGraphicalBookings& cal = openCalendar();
    share.kill(0, app::DatabaseFilePath);
    prompts.expectMessageContaining(kUnreachable);
    cal.cmdRefresh->click();
    prompts.verify();
    ASSERT_FALSE(prompts.messages().isEmpty());
    EXPECT_TRUE(prompts.messages().last().contains(systemReason(ENOTCONN))) << prompts.messages().last().toStdString();
    EXPECT_FALSE(prompts.messages().last().contains("Could not find file"));

    ASSERT_TRUE(share.mountAgain(0)) << share.why().toStdString();
    cal.cmdRefresh->click();  // no message
    prompts.verify();
    frmRoomAvailability& w = openExisting(b);
    EXPECT_EQ(w.txtNewCustomer[2]->text(), "Lee");
    w.close();
    flushDeletes();

    // Gone again: a new booking's window and the program close.
    frmRoomAvailability& fresh = fillNew(other);
    share.kill(0, app::DatabaseFilePath);
    prompts.expectMessageContaining("Close this window anyway?", prompts::Answer::Yes);
    fresh.close();
    prompts.verify();
    EXPECT_TRUE(windowGone());
    mdiMainForm::instance().close();
    flushDeletes();
}

}  // namespace
