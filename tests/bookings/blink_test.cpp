// The booking window and its dialogs while the folder of the database file is away for
// a moment (a "blink"): a read that failed is never taken for a booking that is gone,
// one click gives one message that says whether its change was saved, and the windows go
// on with what the file holds once it is back.
#include "bookings/frmServices.h"
#include "frontdesk/frmRoomCleaning.h"
#include "window_fixture.h"

#include <QDir>
#include <QStyle>
#include <QStyleOptionSpinBox>

namespace {

const QString kUnreachable = "cannot be reached";
const QString kNotSaved = "Nothing of this change has been saved.";

class Blink : public BookingWindowTest {
protected:
    void SetUp() override {
        BookingWindowTest::SetUp();
        const qint64 type = addRoomType("Double");
        room = addRoom("7", type);
        addRate(type, addSeason("Winter"), 45.5);
        folder = QFileInfo(dbPath).absolutePath();
    }
    void TearDown() override {
        back();
        frmServices::unload();
        frmRoomCleaning::unload();
        BookingWindowTest::TearDown();
    }
    // The folder of the file goes away, and comes back.
    void away() { ASSERT_TRUE(QDir().rename(folder, folder + ".away")); }
    void back() {
        if (QFileInfo::exists(folder + ".away")) QDir().rename(folder + ".away", folder);
    }
    // The messages shown since `from` that contain part.
    int shownSince(qsizetype from, const QString& part) {
        int n = 0;
        for (qsizetype i = from; i < prompts.messages().size(); ++i) n += prompts.messages()[i].contains(part);
        return n;
    }
    qint64 room = 0;
    QString folder;
};

// A new booking with its room, then a blink: Add / Remove Rooms and Add Extras each say
// once that the file cannot be reached, and never that the booking is gone; the window
// opens no dialog. With the file back the same buttons work, OK saves the booking, and
// nothing of it was removed.
TEST_F(Blink, AFailedReadIsNeverTakenForABookingThatIsGone) {
    frmRoomAvailability& w = openNew(room);
    const qint64 b = w.bookingNo();
    w.txtNewCustomer[1]->setText("Ann");
    w.txtNewCustomer[2]->setText("Lee");
    away();
    for (QPushButton* button : {w.cmdAddRooms, w.cmdAddExtras}) {
        SCOPED_TRACE(button->objectName().toStdString());
        const qsizetype from = prompts.messages().size();
        prompts.expectMessageContaining(kUnreachable);
        button->click();
        prompts.verify();
        EXPECT_EQ(prompts.messages().size() - from, 1) << prompts.messages().join("\n---\n").toStdString();
        EXPECT_EQ(shownSince(from, "no longer exists"), 0);
        EXPECT_FALSE(frmAssignRooms::isLoaded());
        EXPECT_FALSE(frmServices::isLoaded());
    }
    back();

    prompts.expectModal("frmAssignRooms", [](QDialog& d) {
        auto& r = static_cast<frmAssignRooms&>(d);
        EXPECT_EQ(r.ListView2->topLevelItemCount(), 1) << "the room the booking holds";
        return 0;
    });
    w.cmdAddRooms->click();
    prompts.verify();
    prompts.expectMessageContaining("Total:");
    w.cmdCalculateTotalStay->click();
    prompts.verify();
    w.txtNewPayment[7]->setText(w.txtNewPayment[6]->text());
    w.recalculateBalance();
    prompts.expectMessageContaining("has saved successfully", prompts::Answer::No);
    w.cmdCompleteBooking->click();
    prompts.verify();
    EXPECT_TRUE(windowGone());
    EXPECT_EQ(count("Select Count(*) From Bookings Where BookingNo = ? And Status <> 3", {b}), 1);
    EXPECT_EQ(count("Select Count(*) From Guests Where BookingNo = ? And RoomNo = ?", {b, room}), 1);
}

// The rooms dialog open, then a blink: Assign > says once that the file cannot be reached
// and that nothing was saved; the lists keep what they showed and the window stays.
TEST_F(Blink, AssignDuringABlinkSaysOnceAndKeepsTheLists) {
    const qint64 second = addRoom("8", conn().scalar("Select RoomTypeID From Rooms Where RoomNo = ?", {room}).toLongLong());
    frmRoomAvailability& w = openNew(room);
    w.UpDownRooms->stepBy(1);
    w.TabStrip1->setCurrentIndex(1);
    w.TabStrip1->setCurrentIndex(0);
    prompts.expectModal("frmAssignRooms", [&](QDialog& d) {
        auto& r = static_cast<frmAssignRooms&>(d);
        r.show();
        const int free = r.ListView1->topLevelItemCount(), assigned = r.ListView2->topLevelItemCount();
        EXPECT_GE(free, 1);
        away();
        EXPECT_TRUE(clickListRow(r.ListView1, 1, "8"));
        const qsizetype from = prompts.messages().size();
        prompts.expectMessageContaining(kNotSaved);
        r.cmdAssign->click();
        EXPECT_EQ(prompts.messages().size() - from, 1) << prompts.messages().join("\n---\n").toStdString();
        EXPECT_EQ(shownSince(from, kUnreachable), 1);
        EXPECT_EQ(r.ListView1->topLevelItemCount(), free);
        EXPECT_EQ(r.ListView2->topLevelItemCount(), assigned);
        back();
        return 0;
    });
    w.cmdAddRooms->click();
    prompts.verify();
    EXPECT_EQ(count("Select Count(*) From Guests Where RoomNo = ?", {second}), 0);
    EXPECT_FALSE(windowGone());
}

// Nights' up arrow held down during a blink: one message, which says nothing was saved,
// and Nights shows the stay the file holds, however long the arrow is held.
TEST_F(Blink, HoldingTheNightsArrowDuringABlinkGivesOneMessage) {
    frmRoomAvailability& w = openNew(room);
    w.resize(900, 700);
    QTest::qWaitForWindowExposed(&w);
    UpDown* arrows = w.UpDownNights;
    QStyleOptionSpinBox opt;
    opt.initFrom(arrows);
    opt.rect = arrows->rect();
    opt.subControls = QStyle::SC_SpinBoxUp;
    const QPoint up = arrows->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, arrows).center();
    const QVariant leaveBefore = conn().scalar("Select LeaveDate From Bookings Where BookingNo = ?", {w.bookingNo()});
    away();
    const qsizetype from = prompts.messages().size();
    prompts.expectMessageContaining(kNotSaved);
    QTest::mousePress(arrows, Qt::LeftButton, {}, up);
    // Longer than the arrow's wait before it repeats and several of its repeats.
    QTest::qWait(1500);
    QTest::mouseRelease(arrows, Qt::LeftButton, {}, up);
    prompts.verify();
    EXPECT_EQ(prompts.messages().size() - from, 1) << prompts.messages().join("\n---\n").toStdString();
    EXPECT_EQ(w.txtNights->text(), "1");
    back();
    EXPECT_EQ(conn().scalar("Select LeaveDate From Bookings Where BookingNo = ?", {w.bookingNo()}), leaveBefore);
}

// Changes that meet a file that cannot be reached say so once, and that nothing of the
// change has been saved.
TEST_F(Blink, AChangeThatMeetsAFileAwaySaysItWasNotSaved) {
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    app::UserAccessLevel = app::ReadEdit;
    const Case cases[] = {
        {"cancel a booking",
         [this] {
             frmRoomAvailability& w = openNew(room);
             away();
             prompts.expectMessageContaining("Are you sure you want to cancel this booking?", prompts::Answer::Yes);
             prompts.expectMessageContaining(kNotSaved);
             w.cmdCancel->click();
             prompts.verify();
             back();
             frmRoomAvailability::unload();
             flushDeletes();
         }},
        {"room status Dirty",
         [this] {
             frmRoomCleaning& list = frmRoomCleaning::instance();
             list.loadinitialdata();
             list.show();
             ASSERT_TRUE(clickListRow(list.ListView1, 1, "7"));
             away();
             prompts.expectMessageContaining(kNotSaved);
             list.cmdDirty->click();
             prompts.verify();
             back();
             frmRoomCleaning::unload();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype from = prompts.messages().size();
        c.act();
        EXPECT_EQ(shownSince(from, kUnreachable), 1) << prompts.messages().join("\n---\n").toStdString();
    }
}

}  // namespace
