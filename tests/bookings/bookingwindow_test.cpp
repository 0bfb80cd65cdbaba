// The booking window on the offscreen platform: opening, loading, the access switch,
// keeping the row in step, charges, availability and closing.
#include "bookings/frmRoomAvailability.h"
#include "bookings/updown.h"
#include "bookings_fixture.h"
#include "core/listview.h"
#include "program/mdiMainForm.h"
#include "platform/desktop/launcher.h"
#include "platform/sysclock.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Closing or unloading the window only schedules its deletion, so the tests deliver the posted
// DeferredDelete events here before checking that the window is gone.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Fixture for the booking window tests. It opens the window singleton on a new or an existing
// booking, closes it the way the user does, and reads booking columns back from the database. It
// can also build one fully filled booking with a customer, a payment and a guest.
class BookingWindow : public BookingsTest {
protected:
    void TearDown() override {
        // The window is unloaded and its deletion delivered before the base teardown, so each test
        // starts with a fresh instance and no window lives on into the next test's data.
        frmRoomAvailability::unload();
        flushDeletes();
        BookingsTest::TearDown();
    }

    // Booking number 0 asks for a new booking, and a nonzero room is placed on it at load, as
    // NewBookingFromARoomPlacesTheRoom shows. The stay runs from today to tomorrow, one night.
    frmRoomAvailability& openNew(int room = 0) {
        frmRoomAvailability& w = frmRoomAvailability::instance();
        w.loadinitialdata(0, room, 0, sysclock::today(), sysclock::today().addDays(1));
        return w;
    }
    // Loads the given booking with no room. The today-to-tomorrow dates are passed as well, but
    // the tests show the booking's own stored dates on screen.
    frmRoomAvailability& openExisting(qint64 booking) {
        frmRoomAvailability& w = frmRoomAvailability::instance();
        w.loadinitialdata(booking, 0, 0, sysclock::today(), sysclock::today().addDays(1));
        return w;
    }
    // The close box: the window goes the way every closing goes.
    void closeWindow(frmRoomAvailability& w) {
        // Showing first puts the window in the state the user sees before pressing close. The
        // check that it is no longer loaded holds only once the deferred deletion has been
        // flushed.
        w.show();
        w.close();
        flushDeletes();
        EXPECT_FALSE(frmRoomAvailability::isLoaded());
    }
    QVariant bookingValue(qint64 booking, const QString& column) {
        // The column name is joined into the query text while the booking number is bound; the
        // tests pass only fixed column names.
        return conn().scalar("Select " + column + " From Bookings Where BookingNo = ?", {booking});
    }

    // A completed booking of a customer with a full address, in room 101.
    qint64 completedBooking() {
        const qint64 type = addRoomType("Double");
        room101 = addRoom("101", type);
        winter = addSeason("Winter");
        // The second season is kept in the field named summer but is called Autumn, so the season
        // list, sorted by name, shows it before Winter.
        summer = addSeason("Autumn");
        addRate(type, winter, 60, 10);
        // Address2 is stored as null here; ExistingBookingShowsItsDetails expects its box to show
        // an empty string.
        customer = conn().insert(
            "Customers",
            {"Title", "Firstname", "Surname", "HouseNo", "Address1", "Address2", "Town", "County", "Postcode", "TelNo",
             "EmailAddress"},
            {"Mrs", "Ann", "Lee", "12", "High St", QVariant(), "Leeds", "Yorks", "LS1 1AA", "0113", "ann@example.com"});
        // Status 1 shows as Confirmed Booking. The detail test reads back the three-night stay and
        // the counts of two adults, one child and one car.
        const qint64 b = conn().insert("Bookings",
                                       {"CustomerNo", "BookingDate", "BookDate", "LeaveDate", "Status", "RoomCount",
                                        "AdultCount", "ChildrenCount", "CarCount", "Notes"},
                                       {customer, "2026-11-01", "2026-12-20", "2026-12-23", 1, 1, 2, 1, 1, "Late arrival"});
        // The payment points at the winter season with discount code 15 and pay method 5, which
        // the window shows as 15% Discount and Master Card. Total, deposit and balance land in
        // payment boxes 6, 7 and 8, and Tax and TaxContent come back as taxRate and taxContent.
        conn().insert("Payments",
                      {"BookingNo", "PricingRate", "Discount", "PayMethod", "NameOnCard", "CardNumber", "SubTotal",
                       "Tax", "TaxContent", "Total", "Deposit", "Balance"},
                      {b, winter, 15, 5, "A LEE", "4111", 1028.75, 20.0, 205.75, 1234.5, 200.0, 1034.5});
        addGuest(b, room101, 2, 1, "Ann Lee");
        return b;
    }

    // Ids filled in by completedBooking; they stay 0 in tests that do not call it.
    qint64 room101 = 0, winter = 0, summer = 0, customer = 0;
};

// A new booking is written at once: a booking row with status 3, a placeholder customer surnamed
// New booking, and a payment row. There is no guest, since no room was given. The combos are
// filled from fixed lists, except the seasons, which come from the database.
TEST_F(BookingWindow, NewBookingOpensOnAProvisionalBooking) {
    addSeason("Winter");
    addSeason("Autumn");
    frmRoomAvailability& w = openNew();

    const qint64 b = w.bookingNo();
    ASSERT_NE(b, 0);
    EXPECT_EQ(w.windowTitle(), QString("Booking No: %1").arg(b));
    EXPECT_EQ(w.storedStatus(), 3);
    EXPECT_TRUE(w.placeholder());
    EXPECT_TRUE(w.createdHere());
    EXPECT_EQ(count("Select Count(*) From Bookings"), 1);
    EXPECT_EQ(count("Select Count(*) From Customers Where CustomerNo = ? And Surname = 'New booking'", {w.customerNo()}), 1);
    EXPECT_EQ(count("Select Count(*) From Payments Where BookingNo = ?", {b}), 1);
    EXPECT_EQ(count("Select Count(*) From Guests"), 0);

    // Arrival is today by the fixture's clock and departure the next day, each with its weekday
    // label.
    EXPECT_EQ(w.txtBookFrom->text(), shown::date(2026, 12, 9));
    EXPECT_EQ(w.lblBookFromDay->text(), shown::weekday(Qt::Wednesday));
    EXPECT_EQ(w.txtBookTo->text(), shown::date(2026, 12, 10));
    EXPECT_EQ(w.lblBookToDay->text(), shown::weekday(Qt::Thursday));
    EXPECT_EQ(w.txtNights->text(), "1");
    EXPECT_EQ(w.txtRooms->text(), "1");
    EXPECT_EQ(w.txtAdults->text(), "1");
    EXPECT_EQ(w.txtChildren->text(), "0");
    EXPECT_EQ(w.txtCars->text(), "0");
    EXPECT_EQ(w.cboPricingRate->currentText(), "Autumn");  // ordered by name
    // The discount list holds 21 entries, with None first and data value 100 last.
    EXPECT_EQ(w.cboDiscount->count(), 21);
    EXPECT_EQ(w.cboDiscount->currentText(), "None");
    EXPECT_EQ(w.cboDiscount->itemText(3), "15% Discount");
    EXPECT_EQ(w.cboDiscount->itemData(20).toInt(), 100);
    EXPECT_EQ(w.cboStatus->count(), 3);
    EXPECT_EQ(w.cboStatus->currentText(), "Un-Confirmed Booking");
    EXPECT_EQ(w.cboPaymentMethod->count(), 9);
    EXPECT_EQ(w.cboPaymentMethod->currentText(), "Cash");
    EXPECT_EQ(w.cboPaymentMethod->itemText(8), "Visa");
    // With Cash chosen on a new booking, the first six payment boxes are read-only.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(w.txtNewPayment[size_t(i)]->isReadOnly()) << i;
    for (QLineEdit* box : w.txtNewCustomer) EXPECT_TRUE(box->text().isEmpty());
    // The labels take the currency symbol set in the fixture's SetUp.
    EXPECT_EQ(w.lblTotal->text(), "* Total (£)");
    EXPECT_EQ(w.lblDeposit->text(), "* Paid (£)");
    EXPECT_EQ(w.lblBalance->text(), "* Balance (£)");
    EXPECT_EQ(w.roomList()->columnCount(), 2);
    EXPECT_EQ(w.venueList()->columnCount(), 3);
    EXPECT_EQ(w.extrasList()->columnCount(), 2);
    EXPECT_FALSE(w.hasRooms());
}

// Opening from a room adds a guest row for that room named No Name, which the room list shows. The
// room is not dirty, so dirtyRoom is 0.
TEST_F(BookingWindow, NewBookingFromARoomPlacesTheRoom) {
    const qint64 room = addRoom("12", addRoomType("Twin"));
    frmRoomAvailability& w = openNew(int(room));
    db::Recordset g = conn().open("Select * From Guests Where BookingNo = ?", {w.bookingNo()});
    ASSERT_EQ(g.recordCount(), 1);
    EXPECT_EQ(db::toLong(g["RoomNo"]), room);
    EXPECT_EQ(g["GuestName"].toString(), "No Name");
    ASSERT_EQ(w.lstRoomDetails->topLevelItemCount(), 1);
    EXPECT_EQ(w.lstRoomDetails->topLevelItem(0)->text(0), "12");
    EXPECT_EQ(w.lstRoomDetails->topLevelItem(0)->text(1), "No Name");
    EXPECT_TRUE(w.hasRooms());
    EXPECT_EQ(w.dirtyRoom(), 0);
}

// On close, only the rows the window created itself are removed: the booking, its placeholder
// customer, its guest and its payment. A second new booking gets its own placeholder with a
// different customer number.
TEST_F(BookingWindow, ClosingANewBookingRemovesItAndTwoBookingsGetTwoPlaceholders) {
    const qint64 room = addRoom("12", addRoomType("Twin"));
    qint64 first = 0;
    {
        frmRoomAvailability& w = openNew(int(room));
        first = w.customerNo();
        closeWindow(w);
    }
    EXPECT_EQ(count("Select Count(*) From Customers"), 0);
    EXPECT_EQ(count("Select Count(*) From Bookings"), 0);
    EXPECT_EQ(count("Select Count(*) From Guests"), 0);
    EXPECT_EQ(count("Select Count(*) From Payments"), 0);

    frmRoomAvailability& w = openNew();
    EXPECT_NE(w.customerNo(), first);
    closeWindow(w);
    EXPECT_EQ(count("Select Count(*) From Bookings"), 0);
    EXPECT_EQ(count("Select Count(*) From Customers"), 0);
}

// This provisional booking has a placeholder-named customer but was made outside this window.
// placeholder() and createdHere() are therefore false, and closing deletes none of its rows.
TEST_F(BookingWindow, ClosingSomeoneElsesProvisionalBookingLeavesIt) {
    const qint64 placeholder = conn().insert("Customers", {"Surname"}, {"New booking"});
    const qint64 b = addBooking(placeholder, "2026-12-09", "2026-12-10", 3);
    addGuest(b, addRoom("3", addRoomType("Single")));
    frmRoomAvailability& w = openExisting(b);
    EXPECT_EQ(w.storedStatus(), 3);
    EXPECT_FALSE(w.placeholder());
    EXPECT_FALSE(w.createdHere());
    EXPECT_EQ(w.cboStatus->currentText(), "Un-Confirmed Booking");
    EXPECT_EQ(w.txtNewCustomer[2]->text(), "New booking");
    closeWindow(w);
    EXPECT_EQ(count("Select Count(*) From Bookings Where BookingNo = ?", {b}), 1);
    EXPECT_EQ(count("Select Count(*) From Guests Where BookingNo = ?", {b}), 1);
    EXPECT_EQ(count("Select Count(*) From Customers Where CustomerNo = ?", {placeholder}), 1);
}

TEST_F(BookingWindow, ExistingBookingShowsItsDetails) {
    const qint64 b = completedBooking();
    frmRoomAvailability& w = openExisting(b);
    EXPECT_EQ(w.windowTitle(), QString("Booking No: %1").arg(b));
    EXPECT_EQ(w.customerNo(), customer);
    // The eleven customer boxes follow the insert order: title, first name, surname, house number,
    // two address lines, town, county, postcode, phone and email. The null second address line
    // shows as empty.
    const char* expected[11] = {"Mrs",   "Ann",   "Lee",     "12",   "High St",        "",
                                "Leeds", "Yorks", "LS1 1AA", "0113", "ann@example.com"};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(w.txtNewCustomer[size_t(i)]->text(), expected[i]) << i;
    EXPECT_EQ(w.txtBookFrom->text(), shown::date(2026, 12, 20));
    EXPECT_EQ(w.lblBookFromDay->text(), shown::weekday(Qt::Sunday));
    EXPECT_EQ(w.txtBookTo->text(), shown::date(2026, 12, 23));
    EXPECT_EQ(w.lblBookToDay->text(), shown::weekday(Qt::Wednesday));
    EXPECT_EQ(w.txtNights->text(), "3");
    EXPECT_EQ(w.UpDownNights->value(), 3);
    EXPECT_EQ(w.txtAdults->text(), "2");
    EXPECT_EQ(w.txtChildren->text(), "1");
    EXPECT_EQ(w.txtCars->text(), "1");
    EXPECT_EQ(w.txtNotes->toPlainText(), "Late arrival");
    EXPECT_EQ(w.storedStatus(), 1);
    EXPECT_EQ(w.cboStatus->currentText(), "Confirmed Booking");
    EXPECT_EQ(w.cboPricingRate->currentText(), "Winter");
    EXPECT_EQ(w.cboDiscount->currentText(), "15% Discount");
    EXPECT_EQ(w.cboPaymentMethod->currentText(), "Master Card");
    // With a card method chosen, the first six payment boxes are editable, unlike on a new booking
    // paid in cash.
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(w.txtNewPayment[size_t(i)]->isReadOnly()) << i;
    EXPECT_EQ(w.txtNewPayment[0]->text(), "A LEE");
    // Amounts are shown with thousands separators and two decimals in the locale's number format.
    EXPECT_EQ(w.txtNewPayment[6]->text(), shown::numbers("1,234.50"));
    EXPECT_EQ(w.txtNewPayment[7]->text(), shown::numbers("200.00"));
    EXPECT_EQ(w.txtNewPayment[8]->text(), shown::numbers("1,034.50"));
    EXPECT_DOUBLE_EQ(w.subTotal(), 1028.75);
    EXPECT_DOUBLE_EQ(w.taxRate(), 20);
    EXPECT_DOUBLE_EQ(w.taxContent(), 205.75);
    EXPECT_TRUE(w.hasRooms());
    EXPECT_FALSE(w.createdHere());

    // An existing booking was not created here, so closing keeps its row.
    closeWindow(w);
    EXPECT_EQ(count("Select Count(*) From Bookings Where BookingNo = ?", {b}), 1);
}

// Codes with no entry in their lists (status 7, season 999, discount 12, pay method 11) select the
// first entry. Since the load wrote nothing, closing leaves the stored codes as they were.
TEST_F(BookingWindow, CodesOutsideTheListsShowTheFirstEntryAndAreNotChanged) {
    addSeason("Autumn");
    addSeason("Winter");
    const qint64 c = addCustomer("Bo", "Ray");
    const qint64 b = addBooking(c, "2026-12-20", "2026-12-21", 7);
    conn().execute("Update Payments Set PricingRate = 999, Discount = 12, PayMethod = 11 Where BookingNo = ?", {b});
    frmRoomAvailability& w = openExisting(b);
    EXPECT_EQ(w.cboStatus->currentText(), "Un-Confirmed Booking");
    EXPECT_EQ(w.cboPricingRate->currentText(), "Autumn");
    EXPECT_EQ(w.cboDiscount->currentText(), "None");
    EXPECT_EQ(w.cboPaymentMethod->currentText(), "Cash");
    EXPECT_TRUE(w.txtNewPayment[6]->text().isEmpty());
    closeWindow(w);
    EXPECT_EQ(db::toLong(bookingValue(b, "Status")), 7);
    // count returns the first column of the query, here the stored discount code rather than a row
    // count.
    EXPECT_EQ(count("Select Discount From Payments Where BookingNo = ?", {b}), 12);
}

// With no season rows the season combo is empty and has no current item. Pressing calculate then
// reports that no season is chosen instead of pricing.
TEST_F(BookingWindow, WithoutSeasonsTheSeasonListIsEmpty) {
    frmRoomAvailability& w = openNew();
    EXPECT_EQ(w.cboPricingRate->count(), 0);
    EXPECT_EQ(w.cboPricingRate->currentIndex(), -1);
    // Nothing to price with is said as such.
    prompts.expectMessageContaining("No season is chosen");
    w.cmdCalculateTotalStay->click();
}

// Read-only access disables every box and button that edits the booking and stops any write.
// Search, complete, help, the tabs and the lists stay usable.
TEST_F(BookingWindow, ReadOnlyUserSeesTheBookingAndChangesNothing) {
    const qint64 b = completedBooking();
    app::UserAccessLevel = app::ReadOnly;
    frmRoomAvailability& w = openExisting(b);

    QList<QWidget*> locked = {
        w.txtBookFrom, w.imgBookingFrom, w.txtNights,    w.UpDownNights,          w.txtBookTo,   w.imgBookingTo,
        w.txtRooms,    w.UpDownRooms,    w.txtAdults,    w.UpDownAdults,          w.txtChildren, w.UpDownChildren,
        w.txtCars,     w.UpDownCars,     w.cboStatus,    w.cboPricingRate,        w.cboDiscount, w.cboPaymentMethod,
        w.cmdAddRooms, w.cmdAddVenues,   w.cmdAddExtras, w.cmdCalculateTotalStay, w.txtNotes,    w.cmdOverride,
        w.cmdCancel};
    for (QLineEdit* box : w.txtNewCustomer) locked << box;
    for (QLineEdit* box : w.txtNewPayment) locked << box;
    for (QWidget* c : locked) EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    for (QWidget* c : std::initializer_list<QWidget*>{w.cmdSearch, w.cmdCompleteBooking, w.cmdHelp, w.TabStrip1,
                                                      w.lstRoomDetails, w.lstVenueDetails, w.lstBookingExtras})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();

    // Whatever the boxes show, the row is not written.
    w.txtRooms->setText("9");
    // A tab switch is one of the points that write the row. With read-only access it writes
    // nothing, so RoomCount stays 1 though the box says 9.
    w.TabStrip1->setCurrentIndex(2);
    EXPECT_TRUE(w.fraPayment->isVisibleTo(&w));
    w.updateBookingRecord();
    EXPECT_EQ(db::toLong(bookingValue(b, "RoomCount")), 1);
}

// The up-downs and combos only change the boxes, and the row is written on the tab switch. For a
// booking still provisional the chosen status is not written, the notes are trimmed, and
// BookingDate stays null.
TEST_F(BookingWindow, TabSwitchWritesTheRowAndAProvisionalBookingStaysProvisional) {
    frmRoomAvailability& w = openNew();
    const qint64 b = w.bookingNo();
    // Two steps from 1 give 3 rooms.
    w.UpDownRooms->stepBy(2);  // no rule of its own: the next switch writes it
    w.UpDownCars->stepBy(1);
    w.cboStatus->setCurrentIndex(1);
    w.txtNotes->setPlainText("  Cot needed  ");
    // Before the switch the row still holds the loaded room count.
    EXPECT_EQ(db::toLong(bookingValue(b, "RoomCount")), 1);
    w.TabStrip1->setCurrentIndex(2);
    EXPECT_TRUE(w.fraPayment->isVisibleTo(&w));
    EXPECT_FALSE(w.fraGeneral->isVisibleTo(&w));
    EXPECT_EQ(w.txtRooms->text(), "3");
    EXPECT_EQ(db::toLong(bookingValue(b, "RoomCount")), 3);
    EXPECT_EQ(db::toLong(bookingValue(b, "CarCount")), 1);
    EXPECT_EQ(bookingValue(b, "Notes").toString(), "Cot needed");
    // The status combo was set to its second entry, but a provisional booking keeps status 3.
    EXPECT_EQ(db::toLong(bookingValue(b, "Status")), 3);
    EXPECT_EQ(db::toLong(bookingValue(b, "CustomerNo")), w.customerNo());
    EXPECT_TRUE(bookingValue(b, "BookingDate").isNull());
    // The notes hold 1000 characters, pasted ones included.
    w.txtNotes->insertPlainText(QString(1200, 'x'));
    // insertPlainText inserts text the way a paste would, and the box cuts the 1200 characters to
    // 1000.
    EXPECT_EQ(w.txtNotes->toPlainText().size(), 1000);
}

// Once a booking is complete, the status combo is written as it stands: its third entry stores 2.
// The original booking date is left alone.
TEST_F(BookingWindow, CompletedBookingTakesTheChosenStatus) {
    const qint64 b = completedBooking();
    frmRoomAvailability& w = openExisting(b);
    w.cboStatus->setCurrentIndex(2);
    w.updateBookingRecord();
    EXPECT_EQ(db::toLong(bookingValue(b, "Status")), 2);
    EXPECT_EQ(bookingValue(b, "BookingDate").toString(), "2026-11-01");
}

// Stepping nights moves the departure one day per night and writes LeaveDate at once, unlike the
// room count. Any change to the stay or party empties the total. From 3 nights, one step up gives
// 4 and a departure one day later, on a Thursday.
TEST_F(BookingWindow, NightsUpDownMovesTheDepartureWritesTheRowAndEmptiesTheTotal) {
    const qint64 b = completedBooking();
    frmRoomAvailability& w = openExisting(b);
    ASSERT_FALSE(w.txtNewPayment[6]->text().isEmpty());
    w.UpDownNights->stepUp();
    EXPECT_EQ(w.txtNights->text(), "4");
    EXPECT_EQ(w.txtBookTo->text(), shown::date(2026, 12, 24));
    EXPECT_EQ(w.lblBookToDay->text(), shown::weekday(Qt::Thursday));
    EXPECT_EQ(bookingValue(b, "LeaveDate").toString(), "2026-12-24");
    EXPECT_TRUE(w.txtNewPayment[6]->text().isEmpty());

    w.txtNewPayment[6]->setText(shown::numbers("10.00"));
    // The children count also writes the row straight away and again empties the total.
    w.UpDownChildren->stepDown();
    EXPECT_EQ(db::toLong(bookingValue(b, "ChildrenCount")), 0);
    EXPECT_TRUE(w.txtNewPayment[6]->text().isEmpty());
    // A date picker writes the nights box itself: the departure and the arrows follow.
    w.txtNights->setText("1");
    EXPECT_EQ(w.txtBookTo->text(), shown::date(2026, 12, 21));
    EXPECT_EQ(w.UpDownNights->value(), 1);
    // The up-downs stop at their ends.
    w.UpDownChildren->stepDown();
    // The earlier step down already reached 0, so this one leaves the box at 0.
    EXPECT_EQ(w.txtChildren->text(), "0");
}

// Boxes that only the arrows or pickers fill are read-only and take no focus, so the Tab key lands
// on the up-down, whose buddy is the nights box. Nights stop at 365 and cars at 300.
TEST_F(BookingWindow, LockedBoxesArePassedByTheTabKey) {
    frmRoomAvailability& w = openNew();
    for (QLineEdit* box : {w.txtBookFrom, w.txtNights, w.txtBookTo, w.txtRooms, w.txtAdults, w.txtChildren, w.txtCars,
                           w.txtNewPayment[6]}) {
        EXPECT_TRUE(box->isReadOnly()) << box->objectName().toStdString();
        EXPECT_EQ(box->focusPolicy(), Qt::NoFocus) << box->objectName().toStdString();
    }
    EXPECT_NE(w.UpDownNights->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(w.UpDownNights->buddy(), w.txtNights);
    EXPECT_EQ(w.UpDownNights->maximum(), 365);
    EXPECT_EQ(w.UpDownCars->maximum(), 300);
    // Cash locks the card boxes and greys them; a card unlocks them, keeping their text.
    w.txtNewPayment[1]->setText("4111");
    // The card boxes start locked under Cash, so they take no focus either.
    EXPECT_EQ(w.txtNewPayment[1]->focusPolicy(), Qt::NoFocus);
    // Entry 8 is Visa, a card method.
    w.cboPaymentMethod->setCurrentIndex(8);
    EXPECT_FALSE(w.txtNewPayment[1]->isReadOnly());
    EXPECT_EQ(w.txtNewPayment[1]->palette().color(QPalette::Base), QColor(Qt::white));
    w.cboPaymentMethod->setCurrentIndex(0);
    EXPECT_TRUE(w.txtNewPayment[1]->isReadOnly());
    // Locked card boxes take the window's Button colour as their background, which greys them.
    EXPECT_EQ(w.txtNewPayment[1]->palette().color(QPalette::Base), w.palette().color(QPalette::Button));
    EXPECT_EQ(w.txtNewPayment[1]->text(), "4111");
}

// Picking an existing customer deletes the booking's placeholder customer, reattaches the booking
// and refills the boxes from the customer row. A later pick replaces the customer but does not
// delete a real one.
TEST_F(BookingWindow, PickingCustomersTwiceDeletesOnlyThePlaceholder) {
    const qint64 smith =
        conn().insert("Customers", {"Title", "Firstname", "Surname", "TelNo"}, {"Mr", "Tom", "Smith", QVariant()});
    const qint64 jones = addCustomer("Jo", "Jones");
    frmRoomAvailability& w = openNew();
    const qint64 b = w.bookingNo();
    const qint64 placeholder = w.customerNo();
    // Text typed before the pick is overwritten: Smith's null phone column empties this box.
    w.txtNewCustomer[9]->setText("0999 typed before the pick");

    w.returnExistingCustomer(smith);
    EXPECT_EQ(count("Select Count(*) From Customers Where CustomerNo = ?", {placeholder}), 0);
    EXPECT_EQ(db::toLong(bookingValue(b, "CustomerNo")), smith);
    // Picking a customer does not end the provisional state; status stays 3.
    EXPECT_EQ(db::toLong(bookingValue(b, "Status")), 3);
    EXPECT_EQ(w.customerNo(), smith);
    EXPECT_FALSE(w.placeholder());
    EXPECT_EQ(w.txtNewCustomer[0]->text(), "Mr");
    EXPECT_EQ(w.txtNewCustomer[1]->text(), "Tom");
    EXPECT_EQ(w.txtNewCustomer[2]->text(), "Smith");
    EXPECT_EQ(w.txtNewCustomer[9]->text(), "") << "an empty column empties its box";

    w.returnExistingCustomer(jones);
    EXPECT_EQ(count("Select Count(*) From Customers Where CustomerNo = ?", {smith}), 1);
    EXPECT_EQ(db::toLong(bookingValue(b, "CustomerNo")), jones);
    EXPECT_EQ(w.txtNewCustomer[2]->text(), "Jones");

    // Closing the still uncompleted booking keeps the customer it now has.
    closeWindow(w);
    // The booking was created here and never completed, so it is deleted. Both picked customers
    // remain, since neither was this window's placeholder.
    EXPECT_EQ(count("Select Count(*) From Bookings Where BookingNo = ?", {b}), 0);
    EXPECT_EQ(count("Select Count(*) From Customers"), 2);
}

// Picking the placeholder the booking already has changes nothing: the customer is kept and still
// counts as the placeholder. The boxes are not refilled, so the typed surname stays, and on close
// the placeholder is deleted with the booking.
TEST_F(BookingWindow, PickingTheBookingsOwnPlaceholderKeepsIt) {
    frmRoomAvailability& w = openNew();
    const qint64 b = w.bookingNo();
    const qint64 placeholder = w.customerNo();
    w.txtNewCustomer[2]->setText("New");
    w.returnExistingCustomer(placeholder);
    EXPECT_EQ(count("Select Count(*) From Customers Where CustomerNo = ?", {placeholder}), 1);
    EXPECT_EQ(db::toLong(bookingValue(b, "CustomerNo")), placeholder);
    EXPECT_TRUE(w.placeholder());
    EXPECT_EQ(w.txtNewCustomer[2]->text(), "New");
    closeWindow(w);
    EXPECT_EQ(count("Select Count(*) From Customers"), 0);
}

// A customer number with no row, here 50 past the placeholder, gives a message and leaves the
// booking and its placeholder as they were.
TEST_F(BookingWindow, ACustomerGoneMeanwhileIsNotAttached) {
    frmRoomAvailability& w = openNew();
    const qint64 placeholder = w.customerNo();
    prompts.expectMessageContaining("no longer exists");
    w.returnExistingCustomer(placeholder + 50);
    EXPECT_EQ(db::toLong(bookingValue(w.bookingNo(), "CustomerNo")), placeholder);
    EXPECT_EQ(count("Select Count(*) From Customers Where CustomerNo = ?", {placeholder}), 1);
}

// A booking with a null arrival date fails to load: a message names it, recordReady stays false
// and the title keeps its default. After that, no write path changes the row: not the tab switch,
// the up-downs, updateBookingRecord or a customer pick.
TEST_F(BookingWindow, AFailedLoadWritesNothingBack) {
    const qint64 c = addCustomer("Bo", "Ray");
    const qint64 b = addBooking(c, QVariant(), "2026-12-21", 1);
    frmRoomAvailability& w = frmRoomAvailability::instance();
    prompts.expectMessage(QString("Booking No: %1 has no valid arrival or departure date.").arg(b));
    w.loadinitialdata(b, 0, 0, sysclock::today(), sysclock::today().addDays(1));
    EXPECT_FALSE(w.recordReady());
    EXPECT_EQ(w.windowTitle(), "Room Booking");

    w.TabStrip1->setCurrentIndex(1);
    w.UpDownNights->stepUp();
    w.UpDownAdults->stepUp();
    w.updateBookingRecord();
    // c is already the booking's customer; the check below shows the row still points at it after
    // the failed load.
    w.returnExistingCustomer(c);
    EXPECT_EQ(db::toLong(bookingValue(b, "CustomerNo")), c);
    EXPECT_TRUE(bookingValue(b, "BookDate").isNull());
    EXPECT_EQ(bookingValue(b, "LeaveDate").toString(), "2026-12-21");
    EXPECT_EQ(db::toLong(bookingValue(b, "AdultCount")), 1);
    closeWindow(w);
    // The failed booking was not created here, so closing leaves it.
    EXPECT_EQ(count("Select Count(*) From Bookings Where BookingNo = ?", {b}), 1);

    // A booking that is not there at all (cancelled at another desk): nothing is
    // written, it is said to be gone, and its openers show no window.
    frmRoomAvailability::unload();
    flushDeletes();
    prompts.expectMessage("Booking No: 999 no longer exists; it may have been cancelled at another desk.");
    // A missing booking number gives the gone message, and opened() is false. The tab switch
    // afterwards writes no new row, so one booking remains.
    frmRoomAvailability& again = openExisting(999);
    EXPECT_FALSE(again.opened());
    again.TabStrip1->setCurrentIndex(2);
    EXPECT_EQ(count("Select Count(*) From Bookings"), 1);
}

// Each list adds rows at the top, so they appear in the reverse of the order read: room 202 before
// 201, and extra C Paper first with A Breakfast last. One of the two rooms is Dirty, which
// dirtyRoom counts.
TEST_F(BookingWindow, ListsShowRoomsVenuesAndExtras) {
    const qint64 type = addRoomType("Double");
    const qint64 b = addBooking(addCustomer("Ann", "Lee"), "2026-12-09", "2026-12-11");
    const qint64 g = addGuest(b, addRoom("201", type, "Dirty"), 1, 0, "Ann Lee");
    addGuest(b, addRoom("202", type), 1, 0, "Tom Lee");
    const qint64 venue = conn().insert("Venues", {"VenueName"}, {"Restaurant"});
    const qint64 detail = conn().insert("VenueDetails", {"VenueID", "Description"}, {venue, "Table 4"});
    conn().insert("VenueBookings", {"GuestNo", "VenueDetailID", "ArriveDate"}, {g, detail, "2026-12-10"});
    addExtra(b, "A Breakfast", 12.5);
    addExtra(b, "B Parking", 5);
    addExtra(b, "C Paper", 1);
    frmRoomAvailability& w = openExisting(b);

    ASSERT_EQ(w.lstRoomDetails->topLevelItemCount(), 2);
    EXPECT_EQ(w.lstRoomDetails->topLevelItem(0)->text(0), "202");  // each row goes on top
    EXPECT_EQ(w.dirtyRoom(), 1);
    ASSERT_EQ(w.lstVenueDetails->topLevelItemCount(), 1);
    EXPECT_EQ(w.lstVenueDetails->topLevelItem(0)->text(1), "Restaurant");
    EXPECT_EQ(w.lstVenueDetails->topLevelItem(0)->text(2), "Table 4");
    ASSERT_EQ(w.lstBookingExtras->topLevelItemCount(), 3);
    EXPECT_EQ(w.lstBookingExtras->topLevelItem(0)->text(0), "C Paper");
    // The extras list shows amounts with the currency symbol and no forced decimals.
    EXPECT_EQ(w.lstBookingExtras->topLevelItem(2)->text(1), shown::numbers("£12.5"));

    conn().execute("Delete From Guests");
    // refreshData rereads the rows. With the guests gone, the room list empties and hasRooms and
    // dirtyRoom fall back to false and 0.
    w.refreshData();
    EXPECT_FALSE(w.hasRooms());
    EXPECT_EQ(w.dirtyRoom(), 0);
    EXPECT_EQ(w.lstRoomDetails->topLevelItemCount(), 0);
}

// The stay is priced as the nightly rate times the nights, plus extras, less the discount, plus
// tax. Here 50 x 3 = 150, plus the 10 breakfast gives 160, 10% off gives 144, and with no tax the
// total is 144. The breakdown message shows each part and trims the customer name.
TEST_F(BookingWindow, CalcPricesTheStayAndShowsTheBreakdown) {
    const qint64 type = addRoomType("Double");
    const qint64 season = addSeason("Winter");
    addRate(type, season, 50, 0);
    const qint64 room = addRoom("101", type);
    frmRoomAvailability& w = openNew(int(room));
    // Setting the nights up-down to 3 moves the departure three days after arrival, which the
    // breakdown shows.
    w.UpDownNights->setValue(3);
    addExtra(w.bookingNo(), "Breakfast", 10);
    w.cboDiscount->setCurrentIndex(2);  // 10%
    w.txtNewCustomer[1]->setText(" Ann ");
    w.txtNewCustomer[2]->setText("Lee");

    prompts.expectMessage(QString("Total stay costs breakdown:\n\n"
                                  "Booking Ref: \t%1\n"
                                  "Customer name: \tAnn Lee\n"
                                  "Book from: \t%2\n"
                                  "Book to: \t\t%3\n"
                                  "Nights: \t\t3\n"
                                  "Adults: \t\t1\n"
                                  "Children: \t\t0\n\n"
                                  "Season: \tWinter\n\n"
                                  "Rooms: \n1 x Double = £50 (Per night)\n\n"
                                  "Extras: \n1 x Breakfast = £10\n\n"
                                  "Discount: \t10%\n\n"
                                  "Subtotal: \t\t£%4\n"
                                  "Tax (0%): \t£%5\n"
                                  "Total: \t\t£%4\t\t")
                              .arg(w.bookingNo())
                              .arg(shown::longDate(QDate(2026, 12, 9)), shown::longDate(QDate(2026, 12, 12)),
                                   shown::amount(144), shown::amount(0)),
                          prompts::Icon::Information, "");
    w.cmdCalculateTotalStay->click();
    EXPECT_EQ(w.txtNewPayment[6]->text(), shown::numbers("144.00"));
    EXPECT_DOUBLE_EQ(w.subTotal(), 144);
    // Nothing paid yet: Paid and Balance are left for the user (OK asks for them).
    EXPECT_EQ(w.txtNewPayment[7]->text(), "");
    EXPECT_EQ(w.txtNewPayment[8]->text(), "");

    // Another season or discount wants a new calculation.
    w.cboDiscount->setCurrentIndex(0);
    EXPECT_TRUE(w.txtNewPayment[6]->text().isEmpty());
    w.txtNewPayment[6]->setText(shown::numbers("144.00"));
    // A second season is added by hand so there is another entry to switch to.
    w.cboPricingRate->addItem("Spring", 999);
    w.cboPricingRate->setCurrentIndex(1);
    EXPECT_TRUE(w.txtNewPayment[6]->text().isEmpty());
    w.cboPricingRate->setCurrentIndex(0);
    w.txtNewPayment[7]->setText("50");
    // With tax on at 17.5% and no discount, 160 plus 17.5% of 160 (28) gives 188. The 50 paid then
    // leaves a balance of 138.
    app::HotelSettings.taxable = true;
    app::HotelSettings.taxRate = 17.5;
    w.calculateRoomCharges();
    EXPECT_EQ(w.txtNewPayment[6]->text(), shown::numbers("188.00"));  // 160 + 28 tax
    EXPECT_DOUBLE_EQ(w.taxContent(), 28);
    EXPECT_DOUBLE_EQ(w.taxRate(), 17.5);
    // With an amount paid, the balance follows the new total at once.
    EXPECT_EQ(w.txtNewPayment[8]->text(), shown::numbers("138.00"));
}

// The override asks for a total that includes tax and splits it. At 20%, 120 gives a subtotal of
// 120 / 1.2 = 100 and tax of 20, and the 20 paid leaves a balance of 100. Input that is not a
// number, or is empty, leaves the previous figures.
TEST_F(BookingWindow, PriceAdjustmentWorksTheTaxBackOut) {
    app::HotelSettings.taxable = true;
    app::HotelSettings.taxRate = 20;
    frmRoomAvailability& w = openNew();
    w.txtNewPayment[7]->setText("20");

    prompts.expectInput("Please enter the new booking total inclusive of VAT.", "120");
    w.cmdOverride->click();
    EXPECT_EQ(w.txtNewPayment[6]->text(), shown::numbers("120.00"));
    EXPECT_DOUBLE_EQ(w.subTotal(), 100);
    EXPECT_DOUBLE_EQ(w.taxContent(), 20);
    EXPECT_DOUBLE_EQ(w.taxRate(), 20);
    EXPECT_EQ(w.txtNewPayment[8]->text(), shown::numbers("100.00"));

    prompts.expectInput("Please enter the new booking total inclusive of VAT.", "lots");
    w.cmdOverride->click();
    prompts.expectInput("Please enter the new booking total inclusive of VAT.", "");
    w.cmdOverride->click();
    EXPECT_EQ(w.txtNewPayment[6]->text(), shown::numbers("120.00"));
    EXPECT_DOUBLE_EQ(w.subTotal(), 100);
}

// Free rooms are counted per type for the window's dates. D1 is occupied tonight by another
// booking, S1 is the window's own room and counts as taken, and Lost has no room type row. That
// leaves only D2 and D3, listed as 2 x Double. Removing those two leaves none, which has its own
// message.
TEST_F(BookingWindow, CheckAvailabilityListsTheFreeRoomsPerType) {
    const qint64 dbl = addRoomType("Double"), sgl = addRoomType("Single");
    const qint64 d1 = addRoom("D1", dbl);
    addRoom("D2", dbl);
    addRoom("D3", dbl);
    const qint64 s1 = addRoom("S1", sgl);
    addRoom("Lost", 99);  // its type is gone: not counted
    const qint64 c = addCustomer("Ann", "Lee");
    addGuest(addBooking(c, "2026-12-08", "2026-12-10", 2), d1);  // its last night is today
    frmRoomAvailability& w = openNew(int(s1));                   // its own room counts as taken

    prompts.expectMessage("The following room types are available for booking between the selected dates.\n\n2 x Double",
                          prompts::Icon::Information, "");
    w.cmdSearch->click();

    conn().execute("Delete From Rooms Where RoomName In ('D2', 'D3')");
    prompts.expectMessage("There are no rooms available between the booking dates selected.", prompts::Icon::Information, "");
    w.cmdSearch->click();
}

// The check has three outcomes: NoConflict while only this booking holds room 5, Conflict once
// another booking takes it on the same night, and Failed with a message when the departure box
// holds no date.
TEST_F(BookingWindow, ConflictCheckAnswersOrFails) {
    const qint64 type = addRoomType("Double");
    const qint64 room = addRoom("5", type);
    frmRoomAvailability& w = openNew(int(room));
    EXPECT_EQ(w.checkRoomConflicts(), frmRoomAvailability::ConflictCheck::NoConflict);
    addGuest(addBooking(addCustomer("Ann", "Lee"), "2026-12-09", "2026-12-10"), room);
    EXPECT_EQ(w.checkRoomConflicts(), frmRoomAvailability::ConflictCheck::Conflict);
    w.txtBookTo->setText("not a date");
    prompts.expectMessageContaining("is not a valid date");
    EXPECT_EQ(w.checkRoomConflicts(), frmRoomAvailability::ConflictCheck::Failed);
}

// The main window's New Booking: load, then the modal show; the close box ends it.
TEST_F(BookingWindow, NewBookingThroughTheMainWindowsModalShow) {
    addSeason("Winter");
    // Loading first creates the provisional booking; showModalForm then runs the window modally.
    frmRoomAvailability::instance().loadinitialdata(0, 0, 0, sysclock::today(), sysclock::today().addDays(1));
    // The callback runs while the window is shown modally. It checks that the provisional row
    // exists and rejects the dialog as the close box would. Afterwards the window unloads and its
    // booking is removed.
    prompts.expectModal("frmRoomAvailability", [this](QDialog& d) {
        EXPECT_EQ(count("Select Count(*) From Bookings Where Status = 3"), 1);
        EXPECT_TRUE(d.windowTitle().startsWith("Booking No: "));
        d.reject();
        return int(QDialog::Rejected);
    });
    mdiMainForm::instance().showModalForm(frmRoomAvailability::instance());
    flushDeletes();
    EXPECT_FALSE(frmRoomAvailability::isLoaded());
    EXPECT_EQ(count("Select Count(*) From Bookings"), 0);
    // The main window singleton is unloaded and its deletion flushed so it does not carry into
    // later tests.
    mdiMainForm::unload();
    flushDeletes();
}

// A launcher that records each URL and reports success instead of opening anything; starting a
// program reports success, and no program is found to exist.
class RecordingLauncher : public launcher::Launcher {
public:
    QList<QUrl> opened;
    bool openUrl(const QUrl& url, QString*) override {
        opened << url;
        return true;
    }
    bool startProgram(const QString&, const QStringList&, QString*) override { return true; }
    bool programExists(const QString&) override { return false; }
};

TEST_F(BookingWindow, HelpOpensTheBookingFormPage) {
    // The help page must exist in the source tree for the window to point at it.
    EXPECT_TRUE(QFile::exists(QStringLiteral(QUORVEL_SOURCE_DIR "/help/bookingform.html")));
    RecordingLauncher browser;
    // Installed for this test only. It is reset to nullptr afterwards so no later code calls into
    // this local object once it is destroyed.
    launcher::setLauncher(&browser);
    frmRoomAvailability& w = openNew();
    w.cmdHelp->click();
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_TRUE(browser.opened[0].toLocalFile().endsWith("help/bookingform.html"));
    launcher::setLauncher(nullptr);
    mdiMainForm::unload();
    flushDeletes();
}

}  // namespace
