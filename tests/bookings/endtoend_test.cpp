// A booking from end to end, as a receptionist makes it: New Booking from the main
// window, the customer, rooms and guests through the real dialogs, Calc, the amount
// paid, OK, and the rows in the database.
#include "window_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

class EndToEnd : public BookingWindowTest {};

// Every dialog handler is registered before the menu command opens the booking window, so each one
// runs when its dialog opens modally. The outermost handler drives the whole booking, and the
// database is read only after that window has closed.
TEST_F(EndToEnd, NewBookingFromTheMainWindowToTheDatabase) {
    app::HotelSettings.roomCalculation = 1;  // per person, so the guest counts price the stay
    const qint64 type = addRoomType("Family");
    const qint64 season = addSeason("Winter");
    addRate(type, season, 40, 10);
    const qint64 r101 = addRoom("101", type);
    addRoom("102", type);
    // The other booking holds the night of 2026-12-10. The new stay runs from 2026-12-09 to
    // 2026-12-11 and covers that night, so room 103 is busy for it.
    const qint64 other = addBooking(addCustomer("Bo", "Ray"), "2026-12-10", "2026-12-11");
    addGuest(other, addRoom("103", type));  // taken on the second night: not offered

    // Set inside the handler so that the queries after the window closes know which BookingNo to
    // read. It stays 0 if the window never opened, and the ASSERT_NE below stops the test in that
    // case.
    qint64 booking = 0;
    prompts.expectModal("frmRoomAvailability", [&](QDialog& d) {
        auto& w = static_cast<frmRoomAvailability&>(d);
        // The booking number already exists before OK is clicked, so it can be taken here.
        booking = w.bookingNo();
        QTest::keyClicks(w.txtNewCustomer[1], "Ann");
        QTest::keyClicks(w.txtNewCustomer[2], "Lee");
        QTest::keyClicks(w.txtNewCustomer[6], "Leeds");
        // The stored LeaveDate, two days after BookDate, is what the window makes of the nights
        // value after this step.
        w.UpDownNights->stepUp();
        w.UpDownRooms->stepUp();  // two rooms wanted for now
        w.TabStrip1->tabBar()->setCurrentIndex(1);

        // Registered before cmdAddRooms is clicked, because that click opens the dialog modally.
        prompts.expectModal("frmAssignRooms", [&](QDialog& ad) {
            auto& a = static_cast<frmAssignRooms&>(ad);
            // Only the free rooms are offered. Room 103 is taken on a night of this stay.
            EXPECT_EQ(column(a.ListView1, 1), QStringList({"101", "102"}));
            EXPECT_EQ(a.lblRoomsToAssign->text(), "Total number of rooms to assign: 2");
            struct Choice {
                const char* room;
                const char* guest;
                int adultSteps, childSteps;
            };
            // Each choice selects a room and clicks Assign, which opens frmAssignRoom. Ann Lee's
            // room gets no adult steps and one child step, and the stored counts of 1 and 1 follow
            // from that. Room 102 gets a blank guest name.
            for (const Choice c : {Choice{"101", "ann lee", 0, 1}, Choice{"102", "", 0, 0}}) {
                EXPECT_TRUE(clickRow(a.ListView1, 1, c.room)) << c.room;
                const QString guest = c.guest;
                // The inner handler captures by value, so it keeps its own copies and does not
                // rely on c.
                const int adults = c.adultSteps, children = c.childSteps;
                prompts.expectModal("frmAssignRoom", [=](QDialog& rd) {
                    auto& r = static_cast<frmAssignRoom&>(rd);
                    QTest::keyClicks(r.txtGuestName, guest);
                    r.UpDownAdults->stepBy(adults);
                    r.UpDownChildren->stepBy(children);
                    QTest::mouseClick(r.cmdAssign, Qt::LeftButton);
                    return r.result();
                });
                QTest::mouseClick(a.cmdAssign, Qt::LeftButton);
            }
            // The typed "ann lee" is shown cased as "Ann Lee", which is also the stored GuestName.
            // The blank name is shown as "No Name".
            EXPECT_EQ(column(a.ListView2, 2), QStringList({"Ann Lee", "No Name"}));
            // Assign is switched off once both rooms that were asked for have been assigned.
            EXPECT_FALSE(a.cmdAssign->isEnabled());
            // The booking window's room list already follows each assignment while this dialog is
            // still open.
            EXPECT_EQ(column(w.lstRoomDetails, 0), QStringList({"102", "101"}));

            // One room is enough after all.
            EXPECT_TRUE(clickRow(a.ListView2, 1, "102"));
            // Registered before the click and answered Yes, so the removal goes ahead.
            prompts.expectMessageContaining("remove this room?", prompts::Answer::Yes);
            QTest::mouseClick(a.cmdRemove, Qt::LeftButton);
            EXPECT_EQ(column(a.ListView2, 1), QStringList({"101"}));
            QTest::mouseClick(a.cmdClose, Qt::LeftButton);
            return a.result();
        });
        QTest::mouseClick(w.cmdAddRooms, Qt::LeftButton);
        EXPECT_EQ(column(w.lstRoomDetails, 1), QStringList({"Ann Lee"}));
        // Brought back to one room to match the single room that is left; the stored RoomCount is
        // 1.
        w.UpDownRooms->stepDown();

        w.TabStrip1->tabBar()->setCurrentIndex(2);
        // Calc shows a breakdown message, which this expectation takes.
        prompts.expectMessageContaining("Total stay costs breakdown:");
        QTest::mouseClick(w.cmdCalculateTotalStay, Qt::LeftButton);
        EXPECT_EQ(w.txtNewPayment[6]->text(), shown::numbers("100.00"));  // (1 x 40 + 1 x 10) x 2 nights
        QTest::keyClicks(w.txtNewPayment[7], "30");
        // Called directly because keyClicks does not leave the Paid box. Balance is 100 - 30 = 70.
        w.recalculateBalance();
        EXPECT_EQ(w.txtNewPayment[8]->text(), shown::numbers("70.00"));

        // Answered No, after which the window is expected to be closed.
        prompts.expectMessageContaining(QString("Booking No: %1, has saved successfully!").arg(w.bookingNo()),
                                        prompts::Answer::No);
        QTest::mouseClick(w.cmdCompleteBooking, Qt::LeftButton);
        return w.result();
    });
    // The handlers above run while this command has the booking window open.
    mdiMainForm::instance().runCommand("mnuNewBooking");
    EXPECT_TRUE(windowGone());

    ASSERT_NE(booking, 0);
    db::Recordset b = conn().open("Select * From qCustomerBookings Where BookingNo = ?", {booking});
    ASSERT_EQ(b.recordCount(), 1);
    EXPECT_EQ(b["Firstname"].toString(), "Ann");
    EXPECT_EQ(b["Surname"].toString(), "Lee");
    EXPECT_EQ(b["Town"].toString(), "Leeds");
    EXPECT_EQ(b["BookingDate"].toString(), "2026-12-09");
    EXPECT_EQ(b["BookDate"].toString(), "2026-12-09");
    EXPECT_EQ(b["LeaveDate"].toString(), "2026-12-11");
    EXPECT_EQ(db::toLong(b["Status"]), 0);
    EXPECT_EQ(db::toLong(b["RoomCount"]), 1);
    db::Recordset g = conn().open("Select * From Guests Where BookingNo = ?", {booking});
    ASSERT_EQ(g.recordCount(), 1);
    EXPECT_EQ(db::toLong(g["RoomNo"]), r101);
    EXPECT_EQ(g["GuestName"].toString(), "Ann Lee");
    EXPECT_EQ(db::toLong(g["AdultCount"]), 1);
    EXPECT_EQ(db::toLong(g["ChildCount"]), 1);
    db::Recordset p = conn().open("Select * From Payments Where BookingNo = ?", {booking});
    ASSERT_EQ(p.recordCount(), 1);
    // PricingRate holds the id of the season whose rate priced the stay.
    EXPECT_EQ(db::toLong(p["PricingRate"]), season);
    EXPECT_DOUBLE_EQ(db::toDouble(p["SubTotal"]), 100);
    EXPECT_DOUBLE_EQ(db::toDouble(p["Total"]), 100);
    EXPECT_DOUBLE_EQ(db::toDouble(p["Deposit"]), 30);
    EXPECT_DOUBLE_EQ(db::toDouble(p["Balance"]), 70);
    db::Recordset lines = conn().open("Select * From RoomFinancial Where BookingNo = ?", {booking});
    ASSERT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(lines["RoomName"].toString(), "101");
    EXPECT_DOUBLE_EQ(db::toDouble(lines["Total"]), 100);
    // One customer of our own besides the other booking's; no placeholder left.
    EXPECT_EQ(count("Select Count(*) From Customers"), 2);
    EXPECT_EQ(count("Select Count(*) From Customers Where Surname = 'New booking'"), 0);
    EXPECT_EQ(orphans(), 0);
}

}  // namespace
