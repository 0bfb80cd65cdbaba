// The booking window and its dialogs while the folder of the database file is away for
// a moment (a "blink"): a read that failed is never taken for a booking that is gone,
// one click gives one message that says whether its change was saved, and the windows go
// on with what the file holds once it is back.
#include "bookings/frmServices.h"
#include "frontdesk/frmRoomCleaning.h"
#include "support/shown.h"
#include "venues/frmAssignVenue.h"
#include "venues/frmAssignVenues.h"
#include "window_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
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
        season = addSeason("Winter");
        addRate(type, season, 45.5);
        folder = QFileInfo(dbPath).absolutePath();
    }
    void TearDown() override {
        back();
        frmServices::unload();
        frmRoomCleaning::unload();
        frmAssignVenue::unload();
        frmAssignVenues::unload();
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
    // A completed booking of Mrs Ann Lee in room 7: three nights from 20/12/2026, two
    // adults, 136.50 of which 20.00 paid, a note.
    qint64 completedBooking(int status = 1) {
        customer = conn().insert("Customers", {"Title", "Firstname", "Surname"}, {"Mrs", "Ann", "Lee"});
        const qint64 b = conn().insert("Bookings",
                                       {"CustomerNo", "BookingDate", "BookDate", "LeaveDate", "Status", "RoomCount",
                                        "AdultCount", "ChildrenCount", "CarCount", "Notes"},
                                       {customer, "2026-11-01", "2026-12-20", "2026-12-23", status, 1, 2, 0, 1, "Cot"});
        conn().insert("Payments",
                      {"BookingNo", "PricingRate", "Discount", "PayMethod", "SubTotal", "Tax", "TaxContent", "Total",
                       "Deposit", "Balance"},
                      {b, season, 0, 1, 136.5, 0, 0, 136.5, 20.0, 116.5});
        addGuest(b, room, 2, 0, "Ann Lee");
        return b;
    }
    QVariant bookingValue(qint64 b, const QString& column) {
        return conn().scalar("Select " + column + " From Bookings Where BookingNo = ?", {b});
    }
    // The window shows the booking as completedBooking wrote it.
    static void showsTheBookingAsRead(frmRoomAvailability& w, const QString& nights) {
        EXPECT_TRUE(w.recordReady());
        EXPECT_EQ(w.txtNewCustomer[0]->text(), "Mrs");
        EXPECT_EQ(w.txtNewCustomer[2]->text(), "Lee");
        EXPECT_EQ(w.txtBookFrom->text(), shown::date(2026, 12, 20));
        EXPECT_EQ(w.txtNights->text(), nights);
        EXPECT_EQ(w.txtAdults->text(), "2");
        EXPECT_EQ(w.txtCars->text(), "1");
        EXPECT_EQ(w.txtNotes->toPlainText(), "Cot");
        EXPECT_EQ(w.cboPaymentMethod->currentData().toInt(), 1);
        EXPECT_EQ(w.txtNewPayment[7]->text(), shown::numbers("20.00"));
        EXPECT_EQ(w.lstRoomDetails->topLevelItemCount(), 1);
        EXPECT_EQ(w.windowTitle(), QString("Booking No: %1").arg(w.bookingNo()));
    }
    qint64 room = 0, season = 0, customer = 0;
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

// A completed booking opened while the folder is away: the window says that it could not
// be read and writes nothing. Every step during the blink says once that nothing was
// saved (an arrow's step is taken back); closing then would remove nothing either. With
// the folder back, the next step reads the booking first, shows it as opening does and
// goes on from it: Nights up gives four nights from the booking's own arrival, with its
// own guests and customer, never the boxes shown before it was read (one night from
// today, no customer).
TEST_F(Blink, ABookingOpenedDuringABlinkGoesOnOnceTheFileIsBack) {
    const qint64 b = completedBooking();
    const QString before = snapshot();
    away();
    prompts.expectMessageContaining("could not be read");
    frmRoomAvailability& w = openExisting(b);
    prompts.verify();
    ASSERT_TRUE(w.opened());
    EXPECT_FALSE(w.recordReady());

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"Nights up", [&] { w.UpDownNights->stepUp(); }},
        {"Cars up", [&] { w.UpDownCars->stepUp(); }},
        {"another tab", [&] { w.TabStrip1->setCurrentIndex(2); }},
        {"status", [&] { w.cboStatus->setCurrentIndex(2); }},
        {"Calc", [&] { w.cmdCalculateTotalStay->click(); }},
        {"Add / Remove Rooms", [&] { w.cmdAddRooms->click(); }},
        {"Cancel", [&] { w.cmdCancel->click(); }},
        {"OK", [&] { w.cmdCompleteBooking->click(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const qsizetype from = prompts.messages().size();
        prompts.expectMessageContaining(kNotSaved);
        step.act();
        prompts.verify();
        EXPECT_EQ(prompts.messages().size() - from, 1) << prompts.messages().join("\n---\n").toStdString();
        EXPECT_EQ(shownSince(from, "could not be read"), 1);
        EXPECT_FALSE(w.recordReady());
    }
    EXPECT_EQ(w.txtNights->text(), "1");
    EXPECT_EQ(w.txtCars->text(), "0");
    back();
    EXPECT_EQ(snapshot(), before);

    w.UpDownNights->stepUp();
    showsTheBookingAsRead(w, "4");
    EXPECT_EQ(bookingValue(b, "BookDate").toString(), "2026-12-20");
    EXPECT_EQ(bookingValue(b, "LeaveDate").toString(), "2026-12-24");
    EXPECT_EQ(db::toLong(bookingValue(b, "AdultCount")), 2);
    EXPECT_EQ(db::toLong(bookingValue(b, "CarCount")), 1);
    EXPECT_EQ(db::toLong(bookingValue(b, "CustomerNo")), customer);
    EXPECT_EQ(bookingValue(b, "Notes").toString(), "Cot");

    // The stay changed, so OK wants it priced; then it saves the booking as read.
    prompts.expectMessageContaining("Total:");
    w.cmdCalculateTotalStay->click();
    prompts.expectMessage("Booking saved successfully!");
    w.cmdCompleteBooking->click();
    prompts.verify();
    EXPECT_TRUE(windowGone());
    EXPECT_EQ(conn().scalar("Select Deposit From Payments Where BookingNo = ?", {b}).toDouble(), 20.0);
    EXPECT_EQ(conn().scalar("Select PayMethod From Payments Where BookingNo = ?", {b}).toInt(), 1);
    EXPECT_EQ(conn()
                  .scalar("Select Title || ' ' || Firstname || ' ' || Surname From Customers Where CustomerNo = ?", {customer})
                  .toString(),
              "Mrs Ann Lee");
    EXPECT_EQ(count("Select Count(*) From Guests Where BookingNo = ? And RoomNo = ?", {b, room}), 1);
}

// OK as the first step once the folder is back reads the booking and shows it, and saves
// nothing the user has not seen: it asks to check it and click OK again, which saves the
// booking as read. A status chosen as the first step goes on to the booking as read.
TEST_F(Blink, OkOrAStatusAfterABlinkShowsTheBookingAsReadFirst) {
    const qint64 b = completedBooking();
    away();
    prompts.expectMessageContaining("could not be read");
    frmRoomAvailability& w = openExisting(b);
    back();
    // Typed before the booking was read: none of it is saved.
    w.txtNewCustomer[2]->setText("Typed");
    w.txtNewPayment[7]->setText("99");
    const QString before = snapshot();
    prompts.expectMessageContaining("could be read now");
    w.cmdCompleteBooking->click();
    prompts.verify();
    EXPECT_EQ(snapshot(), before);
    showsTheBookingAsRead(w, "3");
    EXPECT_EQ(w.txtNewPayment[6]->text(), shown::numbers("136.50"));

    prompts.expectMessage("Booking saved successfully!");
    w.cmdCompleteBooking->click();
    prompts.verify();
    EXPECT_TRUE(windowGone());
    EXPECT_EQ(conn().scalar("Select Deposit From Payments Where BookingNo = ?", {b}).toDouble(), 20.0);
    EXPECT_EQ(conn().scalar("Select Surname From Customers Where CustomerNo = ?", {customer}).toString(), "Lee");
    EXPECT_EQ(bookingValue(b, "LeaveDate").toString(), "2026-12-23");

    away();
    prompts.expectMessageContaining("could not be read");
    frmRoomAvailability& again = openExisting(b);
    back();
    again.cboStatus->setCurrentIndex(2);  // Un-Available
    showsTheBookingAsRead(again, "3");
    EXPECT_EQ(again.cboStatus->currentData().toInt(), 2);
    EXPECT_EQ(again.txtNewPayment[6]->text(), "0");
}

// Closing a window whose booking could not be read removes and changes nothing, whether
// the booking is completed or another desk's provisional one, and whether it closes
// during the blink or after it. A booking found gone once the file is back is said to be
// gone, and nothing of it comes back.
TEST_F(Blink, ClosingOrAGoneBookingAfterABlinkWritesNothing) {
    for (const int status : {1, 3}) {
        for (const bool closeDuringBlink : {true, false}) {
            SCOPED_TRACE(
                QString("status %1, closed %2").arg(status).arg(closeDuringBlink ? "during" : "after").toStdString());
            const qint64 b = completedBooking(status);
            const QString before = snapshot();
            away();
            prompts.expectMessageContaining("could not be read");
            frmRoomAvailability& w = openExisting(b);
            prompts.expectMessageContaining(kNotSaved);
            w.UpDownAdults->stepUp();
            prompts.verify();
            if (!closeDuringBlink) back();
            w.close();
            EXPECT_TRUE(windowGone());
            back();
            EXPECT_EQ(snapshot(), before);
        }
    }

    const qint64 b = completedBooking();
    away();
    prompts.expectMessageContaining("could not be read");
    frmRoomAvailability& w = openExisting(b);
    back();
    conn().execute("Delete From Guests Where BookingNo = ?", {b});
    conn().execute("Delete From Payments Where BookingNo = ?", {b});
    conn().execute("Delete From Bookings Where BookingNo = ?", {b});
    const QString gone = QString("Booking No: %1 no longer exists").arg(b);
    prompts.expectMessageContaining(gone);
    w.UpDownNights->stepUp();
    prompts.verify();
    EXPECT_EQ(w.txtNights->text(), "1");
    prompts.expectMessageContaining(gone);
    w.cmdCompleteBooking->click();
    prompts.verify();
    w.close();
    EXPECT_TRUE(windowGone());
    EXPECT_EQ(count("Select Count(*) From Bookings Where BookingNo = ?", {b}), 0);
    EXPECT_EQ(orphans(), 0);
}

// The venue bookings and a venue booking during a blink: each says once that the file
// cannot be reached and opens no window, never that the booking is gone; the booking
// window goes on, and once the file is back the same buttons open them.
TEST_F(Blink, TheVenueDialogsOpenOnceTheFileIsBack) {
    frmRoomAvailability& w = openNew(room);
    away();
    qsizetype from = prompts.messages().size();
    prompts.expectMessageContaining(kUnreachable);
    w.cmdAddVenues->click();
    prompts.verify();
    EXPECT_EQ(prompts.messages().size() - from, 1);
    EXPECT_EQ(shownSince(from, "no longer exists"), 0);
    EXPECT_FALSE(frmAssignVenues::isLoaded());
    back();

    prompts.expectModal("frmAssignVenues", [&](QDialog& d) {
        auto& venues = static_cast<frmAssignVenues&>(d);
        away();
        from = prompts.messages().size();
        prompts.expectMessageContaining(kUnreachable);
        venues.cmdAssign->click();
        EXPECT_EQ(prompts.messages().size() - from, 1);
        EXPECT_EQ(shownSince(from, "no longer exists"), 0);
        EXPECT_FALSE(frmAssignVenue::isLoaded());
        back();
        prompts.expectModal("frmAssignVenue", [](QDialog&) { return 0; });
        venues.cmdAssign->click();
        return 0;
    });
    w.cmdAddVenues->click();
    prompts.verify();
    EXPECT_TRUE(w.recordReady());
    EXPECT_FALSE(w.goneElsewhere());
    EXPECT_FALSE(windowGone());
}

}  // namespace
