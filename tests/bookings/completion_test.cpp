// OK and Cancel of the booking window: the checks, the saved rows, the confirmations,
// the invoice question, and the cascade that cancels a booking.
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

namespace {

// The question Cancel asks before deleting, compared whole with what the window shows.
const QString kCancelQuestion =
    "Are you sure you want to cancel this booking?\nClicking Yes will delete all booking details.";

// Builds the message shown after a new booking's first save. Its last paragraph depends on dirty:
// savedQuestion(7, true) ends with the Dirty room warning, while savedQuestion(7, false) ends with
// the note on finding invoices later.
QString savedQuestion(qint64 b, bool dirty) {
    QString q = QString(
                    "Booking No: %1, has saved successfully!\n\n"
                    "To select and print an invoice letter click Yes, otherwise click No.\n\n")
                    .arg(b);
    if (dirty)
        q += "Please note:\nOne or more selected rooms is currently set as Dirty.\n"
             "Please ensure the room is Clean/Vacant by the time the customer arrives.";
    else
        q += "Note on Invoices:\nTo print or re-print customer invoices in the future,\n"
             "please find the customers record by selecting View, Customer Profiles.";
    return q;
}

// The fixture has one "Double" room type, room "101" and a "Winter" season priced at 45.5. The
// money checks below rest on these, e.g. 3 nights give 136.5.
class Completion : public BookingWindowTest {
protected:
    void SetUp() override {
        BookingWindowTest::SetUp();
        type = addRoomType("Double");
        room = addRoom("101", type);
        season = addSeason("Winter");
        addRate(type, season, 45.5);
    }
    // A new booking in room 101 that passes every check.
    frmRoomAvailability& ready(qint64 inRoom = 0) {
        // inRoom 0 stands for room 101. The names go into customer boxes 1 and 2, and the total,
        // paid and balance into payment boxes 6, 7 and 8, so every check passes.
        frmRoomAvailability& w = openNew(inRoom ? inRoom : room);
        w.txtNewCustomer[1]->setText("Ann");
        w.txtNewCustomer[2]->setText("Lee");
        w.txtNewPayment[6]->setText(shown::numbers("45.50"));
        w.txtNewPayment[7]->setText("0");
        w.txtNewPayment[8]->setText(shown::numbers("45.50"));
        return w;
    }
    QVariant bookingValue(qint64 b, const QString& column) {
        return conn().scalar("Select " + column + " From Bookings Where BookingNo = ?", {b});
    }
    QVariant paymentValue(qint64 b, const QString& column) {
        return conn().scalar("Select " + column + " From Payments Where BookingNo = ?", {b});
    }
    // A booking completed earlier, of a customer with a full address, in room 101.
    qint64 completedBooking() {
        // A booking with status 1 for 20 to 23 December, made on 1 November, with figures that
        // agree with each other. SubTotal 1028.75 plus TaxContent 205.75 makes Total 1234.5, and
        // 1234.5 less the 200 Deposit leaves Balance 1034.5. The customer number is kept in
        // customer for later checks.
        customer = conn().insert("Customers", {"Title", "Firstname", "Surname", "HouseNo", "Address1", "Town", "Postcode"},
                                 {"Mrs", "Ann", "Lee", "12", "High St", "Leeds", "LS1 1AA"});
        const qint64 b = conn().insert("Bookings",
                                       {"CustomerNo", "BookingDate", "BookDate", "LeaveDate", "Status", "RoomCount",
                                        "AdultCount", "ChildrenCount", "CarCount"},
                                       {customer, "2026-11-01", "2026-12-20", "2026-12-23", 1, 1, 2, 0, 0});
        conn().insert("Payments",
                      {"BookingNo", "PricingRate", "Discount", "PayMethod", "SubTotal", "Tax", "TaxContent", "Total",
                       "Deposit", "Balance"},
                      {b, season, 0, 0, 1028.75, 20.0, 205.75, 1234.5, 200.0, 1034.5});
        addGuest(b, room, 2, 0, "Ann Lee");
        return b;
    }
    // customer stays 0 unless completedBooking or the long-text test sets it.
    qint64 type = 0, room = 0, season = 0, customer = 0;
};

// Each case breaks one check, or two to show which one wins, on a booking that would otherwise
// save. The window must name the failure, move to that field's tab and keep the booking
// provisional (status 3), writing nothing.
TEST_F(Completion, ChecksRefuseInOrderOnTheirTabAndSaveNothing) {
    const QString names = "Please complete the customers firstname and surname!";
    const QString noRoom =
        "A booking must have at least one room assigned.\nPlease assign a room by clicking \"Add / Remove Rooms\"";
    const QString paidBalance = "Please complete the amount paid and balance fields!";
    const QString calc = "Please click \"Calc\" to calculate total stay charges";
    const QString numbers = "Amount paid and balance must be entered as numbers only!";
    const QString conflict =
        "One or more selected rooms conflict with rooms previously booked.\n"
        "Please select alternative rooms by clicking \"Add / Remove Rooms\"";
    using Setup = std::function<void(frmRoomAvailability&)>;
    // With its Guests rows deleted and the window refreshed, the booking has no room.
    auto withoutRooms = [this](frmRoomAvailability& w) {
        conn().execute("Delete From Guests Where BookingNo = ?", {w.bookingNo()});
        w.refreshData();
    };
    struct Case {
        const char* what;
        Setup breakIt;
        QString message;
        // Tab the window must switch to: 0 for the names, 1 for the rooms and 2 for the payment
        // figures.
        int tab;
    };
    const Case cases[] = {
        {"no first name", [](frmRoomAvailability& w) { w.txtNewCustomer[1]->setText("  "); }, names, 0},
        {"no surname", [](frmRoomAvailability& w) { w.txtNewCustomer[2]->clear(); }, names, 0},
        {"no room", withoutRooms, noRoom, 1},
        {"no paid amount", [](frmRoomAvailability& w) { w.txtNewPayment[7]->setText(" "); }, paidBalance, 2},
        {"no balance", [](frmRoomAvailability& w) { w.txtNewPayment[8]->clear(); }, paidBalance, 2},
        {"no total", [](frmRoomAvailability& w) { w.txtNewPayment[6]->clear(); }, calc, 2},
        {"a total that is no number", [](frmRoomAvailability& w) { w.txtNewPayment[6]->setText("TBA"); }, calc, 2},
        {"a balance in letters",
         [](frmRoomAvailability& w) {
             // The paid amount is a valid number here, so only the balance in letters can trip the
             // check.
             w.txtNewPayment[7]->setText(shown::numbers("10.50"));
             w.txtNewPayment[8]->setText("ABC");
         },
         numbers, 2},
        {"a paid amount in letters", [](frmRoomAvailability& w) { w.txtNewPayment[7]->setText("TEN"); }, numbers, 2},
        {"a room another booking holds",
         [this](frmRoomAvailability&) {
             // A booking by someone else holding room 101 on 9 to 10 December, the dates the ready
             // booking uses, so the rooms conflict.
             addGuest(addBooking(addCustomer("Bo", "Ray"), "2026-12-09", "2026-12-10"), room);
         },
         conflict, 1},
        {"first failure wins: names and rooms",
         [withoutRooms](frmRoomAvailability& w) {
             w.txtNewCustomer[1]->clear();
             w.txtNewCustomer[2]->clear();
             withoutRooms(w);
         },
         names, 0},
        {"first failure wins: rooms and total",
         [withoutRooms](frmRoomAvailability& w) {
             w.txtNewPayment[6]->clear();
             withoutRooms(w);
         },
         noRoom, 1},
        {"first failure wins: total and conflict",
         [this](frmRoomAvailability& w) {
             w.txtNewPayment[6]->clear();
             addGuest(addBooking(addCustomer("Bo", "Ray"), "2026-12-09", "2026-12-10"), room);
         },
         calc, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh ready booking, because the tables are emptied at the end of the
        // loop.
        frmRoomAvailability& w = ready();
        const qint64 b = w.bookingNo();
        c.breakIt(w);
        // Starts one tab past the expected one, e.g. tab 2 starts on 0, so the assertion below
        // shows that the window moved.
        w.TabStrip1->setCurrentIndex((c.tab + 1) % 3);
        prompts.expectMessage(c.message, prompts::Icon::Information, "");
        w.cmdCompleteBooking->click();
        EXPECT_EQ(w.TabStrip1->currentIndex(), c.tab);
        EXPECT_TRUE(w.isVisible());
        // Both the window's own status and the stored row must still be 3.
        EXPECT_EQ(w.storedStatus(), 3);
        EXPECT_EQ(db::toLong(bookingValue(b, "Status")), 3);
        EXPECT_TRUE(bookingValue(b, "BookingDate").isNull());
        // A save that went through would have set BookingDate and Total, written a RoomFinancial
        // line and put "Lee" into the customer row.
        EXPECT_TRUE(paymentValue(b, "Total").isNull());
        EXPECT_EQ(count("Select Count(*) From RoomFinancial"), 0);
        EXPECT_EQ(count("Select Count(*) From Customers Where Surname = 'Lee'"), 0);
        prompts.verify();

        // The window is unloaded and pending deletes are flushed before the tables are emptied.
        // Children are deleted before their parents.
        frmRoomAvailability::unload();
        flushDeletes();
        for (const char* t : {"Guests", "Payments", "Bookings", "Customers"})
            conn().execute(QString("Delete From ") + t);
    }
}

// Worked figures: 3 nights at 45.5 make 136.5, and the 10% discount leaves 122.85. Tax at 17.5% is
// 21.49875, kept as 21.5, for a total of 144.35. Paying 50 leaves a balance of 94.35.
TEST_F(Completion, ANewBookingIsSavedWithItsRowsAndMoneyLines) {
    // The tax settings are global and set before the window opens, so the charge calculation uses
    // them.
    app::HotelSettings.taxable = true;
    app::HotelSettings.taxRate = 17.5;
    frmRoomAvailability& w = ready();
    const qint64 b = w.bookingNo();
    const qint64 c = w.customerNo();
    // Customer boxes 0 to 10, some with spaces around the text and box 5 left empty; the stored
    // values below come back trimmed.
    const char* typed[11] = {" Mrs ", "Ann ",  " Lee",    "12",   "High St",     "",
                             "Leeds", "Yorks", "LS1 1AA", "0113", " ann@lee.uk "};
    for (int i = 0; i < 11; ++i) w.txtNewCustomer[size_t(i)]->setText(typed[i]);
    w.UpDownNights->setValue(3);
    // Discount index 8 is not used here; the stored PayMethod below is the payment method box's
    // index, 8, as it stands.
    w.cboDiscount->setCurrentIndex(2);  // 10%
    w.cboStatus->setCurrentIndex(1);
    w.cboPaymentMethod->setCurrentIndex(8);
    // The card boxes 0 to 5. The security code "123" is typed here but must not be stored.
    const char* card[6] = {" A LEE ", "4111", "12/28", "01/25", "123", ""};
    for (int i = 0; i < 6; ++i) w.txtNewPayment[size_t(i)]->setText(card[i]);
    w.txtNotes->setPlainText("  Cot needed ");
    w.calculateRoomCharges();
    EXPECT_EQ(w.txtNewPayment[6]->text(), shown::numbers("144.35"));
    w.txtNewPayment[7]->setText("50");
    w.recalculateBalance();
    EXPECT_EQ(w.txtNewPayment[8]->text(), shown::numbers("94.35"));

    // Answering No means no letters dialog is opened.
    prompts.expectMessage(savedQuestion(b, false), prompts::Icon::Information, "", prompts::Answer::No);
    w.cmdCompleteBooking->click();
    EXPECT_TRUE(windowGone());

    db::Recordset cust = conn().open("Select * From Customers Where CustomerNo = ?", {c});
    ASSERT_EQ(cust.recordCount(), 1);
    const char* stored[11] = {"Mrs",   "Ann",   "Lee",     "12",   "High St",   "",
                              "Leeds", "Yorks", "LS1 1AA", "0113", "ann@lee.uk"};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(cust[bookings::CustomerColumns[size_t(i)]].toString(), stored[i]) << bookings::CustomerColumns[size_t(i)];

    db::Recordset bk = conn().open("Select * From Bookings Where BookingNo = ?", {b});
    ASSERT_EQ(bk.recordCount(), 1);
    EXPECT_EQ(db::toLong(bk["CustomerNo"]), c);
    // A new booking gets its BookingDate when it is saved. Here that equals the arrival, which the
    // dirty-room test below treats as today.
    EXPECT_EQ(bk["BookingDate"].toString(), "2026-12-09");
    EXPECT_EQ(bk["BookDate"].toString(), "2026-12-09");
    // LeaveDate is BookDate plus the 3 nights set above.
    EXPECT_EQ(bk["LeaveDate"].toString(), "2026-12-12");
    EXPECT_EQ(db::toLong(bk["Status"]), 1);
    EXPECT_EQ(db::toLong(bk["RoomCount"]), 1);
    EXPECT_EQ(db::toLong(bk["AdultCount"]), 1);
    EXPECT_EQ(db::toLong(bk["ChildrenCount"]), 0);
    EXPECT_EQ(db::toLong(bk["CarCount"]), 0);
    EXPECT_EQ(bk["Notes"].toString(), "Cot needed");

    db::Recordset pay = conn().open("Select * From Payments Where BookingNo = ?", {b});
    ASSERT_EQ(pay.recordCount(), 1);
    EXPECT_EQ(db::toLong(pay["PricingRate"]), season);
    EXPECT_EQ(db::toLong(pay["Discount"]), 10);
    EXPECT_EQ(db::toLong(pay["PayMethod"]), 8);
    // The security code served the payment and is not kept; of the number, only what its
    // masked box shows (none of a number this short).
    const char* storedCard[6] = {"A LEE", "****", "12/28", "01/25", "", ""};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pay[bookings::CardColumns[size_t(i)]].toString(), storedCard[i]) << bookings::CardColumns[size_t(i)];
    EXPECT_DOUBLE_EQ(db::toDouble(pay["SubTotal"]), 122.85);
    EXPECT_DOUBLE_EQ(db::toDouble(pay["Tax"]), 17.5);
    EXPECT_DOUBLE_EQ(db::toDouble(pay["TaxContent"]), 21.5);
    EXPECT_DOUBLE_EQ(db::toDouble(pay["Total"]), 144.35);
    EXPECT_DOUBLE_EQ(db::toDouble(pay["Deposit"]), 50);
    EXPECT_DOUBLE_EQ(db::toDouble(pay["Balance"]), 94.35);

    db::Recordset lines = conn().open("Select * From RoomFinancial Where BookingNo = ?", {b});
    // A single room gives a single money line, so it carries the booking's own figures.
    ASSERT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(lines["RoomName"].toString(), "101");
    EXPECT_EQ(lines["RoomType"].toString(), "Double");
    EXPECT_DOUBLE_EQ(db::toDouble(lines["Subtotal"]), 122.85);
    EXPECT_DOUBLE_EQ(db::toDouble(lines["TaxContent"]), 21.5);
    EXPECT_DOUBLE_EQ(db::toDouble(lines["Total"]), 144.35);
    EXPECT_EQ(count("Select Count(*) From Guests Where BookingNo = ?", {b}), 1);
}

// A booking opened again shows its card number masked and no security code (one kept by
// an earlier version goes at the next save); left masked, the number stays as stored,
// and typing into the box starts a new number, of which only the masked form is kept.
TEST_F(Completion, CardNumbersShowMaskedAndSecurityCodesAreNotKept) {
    // Each case first resets the stored card and code, because the previous case's save overwrote
    // them.
    const qint64 b = completedBooking();
    struct Case {
        const char* what;
        QString typed;  // into the card number box; empty: left as shown
        QString stored;
    };
    // When left masked, the stored whole number is kept. When "5" is typed and then
    // "500000000000004", the sixteen characters "5500000000000004" are stored as twelve stars and
    // "0004".
    const Case cases[] = {
        {"left masked", "", "4929 1234 5678 9012"},
        {"a new number typed over it", "5", "************0004"},
        // Pasted in superscript digits: every character is a place of the number.
        {"a number pasted in superscript digits",
         QStringLiteral("\u2074\u2079\u00B9\u2077\u2075\u00B3\u2070\u00B9"
                        "\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079"),
         "****************"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        conn().execute(
            "Update Payments Set PayMethod = 8, NameOnCard = 'A LEE', CardNumber = '4929 1234 5678 9012', "
            "CardSecurity = '123' Where BookingNo = ?",
            {b});
        frmRoomAvailability& w = openExisting(b);
        QLineEdit* number = w.txtNewPayment[1];
        EXPECT_EQ(number->text(), "**** **** **** 9012");
        EXPECT_EQ(w.txtNewPayment[4]->text(), "");
        EXPECT_FALSE(w.txtNewPayment[4]->isReadOnly()) << "the code can still be typed while the payment is taken";
        // Text longer than one character is pasted over the selected stars. A single character is
        // typed at the end instead, and that first key must clear the stars.
        if (c.typed.size() > 1) {
            number->setFocus();
            number->selectAll();
            QApplication::clipboard()->setText(c.typed);
            number->paste();
        } else if (!c.typed.isEmpty()) {
            number->setFocus();
            number->end(false);
            QTest::keyClicks(number, c.typed);
            EXPECT_EQ(number->text(), c.typed) << "the stars went with the first key";
            QTest::keyClicks(number, "500000000000004");
        }
        // A code typed just before saving still serves the payment only, and CardSecurity is
        // emptied.
        w.txtNewPayment[4]->setText("999");
        prompts.expectMessage("Booking saved successfully!", prompts::Icon::Information, "");
        w.cmdCompleteBooking->click();
        EXPECT_TRUE(windowGone());
        EXPECT_EQ(paymentValue(b, "CardNumber").toString(), c.stored);
        EXPECT_EQ(paymentValue(b, "CardSecurity").toString(), "");
    }
}

// Status is set to index 0 and the paid amount to 300, so the balance becomes 1234.5 less 300,
// which is 934.5.
TEST_F(Completion, AnEditedBookingKeepsItsBookingDateAndSaysSaved) {
    const qint64 b = completedBooking();
    frmRoomAvailability& w = openExisting(b);
    EXPECT_EQ(w.txtNewPayment[6]->text(), shown::numbers("1,234.50"));
    w.cboStatus->setCurrentIndex(0);
    w.txtNewPayment[7]->setText("300");
    w.recalculateBalance();
    prompts.expectMessage("Booking saved successfully!", prompts::Icon::Information, "");
    w.cmdCompleteBooking->click();
    EXPECT_TRUE(windowGone());
    // An existing booking keeps the BookingDate it was made on, not the date it was saved.
    EXPECT_EQ(bookingValue(b, "BookingDate").toString(), "2026-11-01");
    EXPECT_EQ(db::toLong(bookingValue(b, "Status")), 0);
    // Saved as the numbers the boxes show, with the figures it was loaded with.
    EXPECT_DOUBLE_EQ(db::toDouble(paymentValue(b, "Total")), 1234.5);
    EXPECT_DOUBLE_EQ(db::toDouble(paymentValue(b, "Deposit")), 300);
    EXPECT_DOUBLE_EQ(db::toDouble(paymentValue(b, "Balance")), 934.5);
    EXPECT_DOUBLE_EQ(db::toDouble(paymentValue(b, "SubTotal")), 1028.75);
    EXPECT_DOUBLE_EQ(db::toDouble(paymentValue(b, "Tax")), 20);
    EXPECT_DOUBLE_EQ(db::toDouble(paymentValue(b, "TaxContent")), 205.75);
    // Its money lines are rebuilt from the rates: 3 nights at 45.5, no tax setting.
    EXPECT_EQ(count("Select Count(*) From RoomFinancial Where BookingNo = ?", {b}), 1);
    // 3 nights at 45.5 with no tax setting make 136.5. Payments keeps the loaded 1234.5, because
    // only the money lines are rebuilt.
    EXPECT_DOUBLE_EQ(db::toDouble(conn().scalar("Select Total From RoomFinancial")), 136.5);
    EXPECT_EQ(count("Select Count(*) From Customers Where CustomerNo = ?", {customer}), 1);
}

TEST_F(Completion, MillionsAndLongStoredTextsAreSavedAsTheyAre) {
    // A booking read back and saved unchanged: amounts of millions, a customer whose
    // title, address and e-mail are longer than the booking window's boxes take from a
    // user, and a note longer than the thousand characters a user may type.
    const QString title = "Professor Dr";
    const QString address = "The Old Rectory, Church Lane, Little Snoring near Fakenham";
    const QString email = "the.accounts.department@a-rather-long-company-name.example.com";
    // 1100 characters plus " end" make 1104, more than the thousand a user may type.
    const QString notes = QString(1100, 'n') + " end";
    customer = conn().insert("Customers", {"Title", "Firstname", "Surname", "Address1", "EmailAddress"},
                             {title, "Ann", "Lee", address, email});
    const qint64 b = conn().insert("Bookings",
                                   {"CustomerNo", "BookingDate", "BookDate", "LeaveDate", "Status", "RoomCount",
                                    "AdultCount", "ChildrenCount", "CarCount", "Notes"},
                                   {customer, "2026-11-01", "2026-12-20", "2026-12-23", 1, 1, 2, 0, 0, notes});
    // The stored Balance is not Total less Deposit. The test shows it is saved as it is shown, not
    // worked out again.
    conn().insert("Payments",
                  {"BookingNo", "PricingRate", "Discount", "PayMethod", "SubTotal", "Tax", "TaxContent", "Total",
                   "Deposit", "Balance"},
                  {b, season, 0, 0, 2345678.5, 0.0, 0.0, 2345678.5, 1250000.5, 2245578.25});
    addGuest(b, room, 2, 0, "Ann Lee");
    frmRoomAvailability& w = openExisting(b);
    EXPECT_EQ(w.txtNewPayment[6]->text(), shown::amount(2345678.5));
    EXPECT_EQ(w.txtNewPayment[7]->text(), shown::amount(1250000.5));
    EXPECT_EQ(w.txtNewPayment[8]->text(), shown::amount(2245578.25));
    EXPECT_EQ(w.txtNewCustomer[0]->text(), title);
    EXPECT_EQ(w.txtNotes->toPlainText(), notes);
    prompts.expectMessage("Booking saved successfully!", prompts::Icon::Information, "");
    w.cmdCompleteBooking->click();
    ASSERT_TRUE(windowGone());
    EXPECT_DOUBLE_EQ(db::toDouble(paymentValue(b, "Total")), 2345678.5);
    EXPECT_DOUBLE_EQ(db::toDouble(paymentValue(b, "Deposit")), 1250000.5);
    EXPECT_DOUBLE_EQ(db::toDouble(paymentValue(b, "Balance")), 2245578.25);
    db::Recordset c = conn().open("Select * From Customers Where CustomerNo = ?", {customer});
    EXPECT_EQ(c["Title"].toString(), title);
    EXPECT_EQ(c["Address1"].toString(), address);
    EXPECT_EQ(c["EmailAddress"].toString(), email);
    EXPECT_EQ(bookingValue(b, "Notes").toString(), notes);
}

TEST_F(Completion, APriceAdjustedToMillionsIsSavedToThePenny) {
    // Each total gets its own room, so the second booking does not conflict with the first one
    // saved in the loop.
    const std::pair<double, const char*> cases[] = {{1234567.89, "201"}, {123456789.01, "202"}};
    for (const auto& [total, roomName] : cases) {
        SCOPED_TRACE(total);
        frmRoomAvailability& w = ready(addRoom(roomName, type));
        const qint64 b = w.bookingNo();
        w.txtNewPayment[7]->setText("1000");
        // The override prompt is answered with the total written to two decimals, e.g.
        // "1234567.89", in the window's number format.
        prompts.expectInput("Please enter the new booking total inclusive of VAT.",
                            shown::number(QString::number(total, 'f', 2)));
        w.cmdOverride->click();
        prompts.verify();
        EXPECT_EQ(w.txtNewPayment[6]->text(), shown::amount(total));
        // Balance is the new total less the 1000 paid.
        EXPECT_EQ(w.txtNewPayment[8]->text(), shown::amount(total - 1000));
        prompts.expectMessage(savedQuestion(b, false), prompts::Answer::No);
        w.cmdCompleteBooking->click();
        ASSERT_TRUE(windowGone());
        EXPECT_DOUBLE_EQ(db::toDouble(paymentValue(b, "Total")), total);
        // The overridden total is stored as the subtotal too, since no tax setting applies.
        EXPECT_DOUBLE_EQ(db::toDouble(paymentValue(b, "SubTotal")), total);
        EXPECT_DOUBLE_EQ(db::toDouble(paymentValue(b, "Deposit")), 1000);
        EXPECT_DOUBLE_EQ(db::toDouble(paymentValue(b, "Balance")), total - 1000);
    }
}

TEST_F(Completion, ANewBookingArrivingTodayInADirtyRoomSaysSoAndYesOpensTheLetters) {
    // Room 102 is Dirty, and the default arrival is today, so dirtyRoom() reports it and the
    // message gets the dirty warning.
    const qint64 dirty = addRoom("102", type, "Dirty");
    frmRoomAvailability& w = ready(dirty);
    const qint64 b = w.bookingNo();
    EXPECT_EQ(w.dirtyRoom(), 1);
    prompts.expectMessage(savedQuestion(b, true), prompts::Icon::Information, "", prompts::Answer::Yes);
    // Answering Yes opens frmPrintLetters modally for this booking, with "Request Deposit" chosen.
    // Closing it lets the window finish unloading.
    prompts.expectModal("frmPrintLetters", [&](QDialog& d) {
        auto& letters = static_cast<frmPrintLetters&>(d);
        EXPECT_EQ(letters.windowTitle(), QString("Booking No: %1").arg(b));
        EXPECT_EQ(letters.bookingNo(), b);
        EXPECT_EQ(letters.cboInvoiceType->currentText(), "Request Deposit");
        // The booking is saved before the letters are offered.
        EXPECT_EQ(db::toLong(bookingValue(b, "Status")), 0);
        EXPECT_TRUE(frmRoomAvailability::isShown());
        letters.cmdClose->click();
        return letters.result();
    });
    w.cmdCompleteBooking->click();
    EXPECT_TRUE(windowGone());
    EXPECT_EQ(count("Select Count(*) From Bookings Where BookingNo = ?", {b}), 1);
}

TEST_F(Completion, ADirtyRoomForALaterArrivalGetsTheInvoiceNote) {
    const qint64 dirty = addRoom("102", type, "Dirty");
    frmRoomAvailability& w = ready(dirty);
    // Moving the stay to 10 to 11 December means nobody arrives today, so the dirty room is not
    // mentioned.
    w.txtBookFrom->setText(shown::date(2026, 12, 10));
    w.txtBookTo->setText(shown::date(2026, 12, 11));
    prompts.expectMessage(savedQuestion(w.bookingNo(), false), prompts::Answer::No);
    w.cmdCompleteBooking->click();
    EXPECT_TRUE(windowGone());
    EXPECT_EQ(count("Select Count(*) From Bookings Where BookDate = '2026-12-10'"), 1);
}

TEST_F(Completion, AFailedSaveLeavesTheDatabaseAsItWasAndTheBookingProvisional) {
    frmRoomAvailability& w = ready();
    const qint64 b = w.bookingNo();
    // The trigger makes the money line insert fail partway through the save. The snapshot shows
    // that every earlier write of the save was undone too.
    addTrigger("RoomFinancial", "INSERT", "money lines are locked");
    const QString before = snapshot();
    prompts.expectMessageContaining("money lines are locked");
    w.cmdCompleteBooking->click();
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.storedStatus(), 3);
    // The placeholder customer is still there, so a later close can still remove it.
    EXPECT_TRUE(w.placeholder());

    // A row that went at another desk stops it just the same, before anything is kept.
    dropTrigger("RoomFinancial", "INSERT");
    const QVariantList payment = {b};
    // Deleting the Payments row directly stands for another desk removing it. The save is refused,
    // and the snapshot confirms nothing was written.
    conn().execute("Delete From Payments Where BookingNo = ?", payment);
    const QString withoutPayment = snapshot();
    prompts.expectMessageContaining("no longer exists");
    w.cmdCompleteBooking->click();
    EXPECT_EQ(snapshot(), withoutPayment);
    // Put back with only its BookingNo so that the next save has a row to update.
    conn().insert("Payments", {"BookingNo"}, payment);

    // Once it can be saved, it is.
    prompts.expectMessage(savedQuestion(b, false), prompts::Answer::No);
    w.cmdCompleteBooking->click();
    EXPECT_TRUE(windowGone());
    EXPECT_EQ(db::toLong(bookingValue(b, "Status")), 0);
    EXPECT_EQ(count("Select Count(*) From RoomFinancial Where BookingNo = ?", {b}), 1);
}

TEST_F(Completion, ANewBookingThatFailedToSaveGoesWhenTheWindowCloses) {
    frmRoomAvailability& w = ready();
    // The failing Payments update stops the save. Closing the window then removes the new booking
    // and its placeholder customer anyway.
    addTrigger("Payments", "UPDATE", "payments are locked");
    prompts.expectMessageContaining("payments are locked");
    w.cmdCompleteBooking->click();
    w.close();
    EXPECT_TRUE(windowGone());
    EXPECT_EQ(count("Select Count(*) From Bookings"), 0);
    EXPECT_EQ(count("Select Count(*) From Customers"), 0);
    // orphans() counts rows left pointing at deleted ones; it must be 0.
    EXPECT_EQ(orphans(), 0);
}

TEST_F(Completion, AFailedConflictCheckRefusesTheBooking) {
    frmRoomAvailability& w = ready();
    // 31 February is no date, so the conflict check cannot run and the booking stays at status 3.
    w.txtBookTo->setText("31/02/2026");
    prompts.expectMessageContaining("is not a valid date");
    w.cmdCompleteBooking->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(db::toLong(bookingValue(w.bookingNo(), "Status")), 3);
}

TEST_F(Completion, AReadOnlyUserPressingOkOnlyClosesTheWindow) {
    const qint64 b = completedBooking();
    app::UserAccessLevel = app::ReadOnly;
    frmRoomAvailability& w = openExisting(b);
    // A read-only user's edit is never written: OK only closes the window.
    w.txtNewPayment[7]->setText("5");
    const QString before = snapshot();
    w.cmdCompleteBooking->click();
    EXPECT_TRUE(windowGone());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Completion, ABookingThatCouldNotBeReadIsNotSaved) {
    // Not there at all: said to be gone, never to be unread.
    const QString gone = "Booking No: 999 no longer exists; it may have been cancelled at another desk.";
    prompts.expectMessage(gone);
    // Booking 999 does not exist. Opening it, pressing OK and pressing Add Rooms each repeat the
    // same message and create nothing.
    frmRoomAvailability& w = openExisting(999);
    EXPECT_FALSE(w.recordReady());
    prompts.expectMessage(gone);
    w.cmdCompleteBooking->click();
    prompts.expectMessage(gone);
    w.cmdAddRooms->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(count("Select Count(*) From Bookings"), 0);
    EXPECT_EQ(count("Select Count(*) From Customers"), 0);

    // There, but its arrival is no date: it could not be read in full.
    frmRoomAvailability::unload();
    flushDeletes();
    // A booking with status 1 whose arrival is stored as "someday". It opens with a warning, and
    // after that OK and Add Rooms refuse and leave its status at 1.
    const qint64 b = addBooking(addCustomer("Bo", "Ray"), "someday", "2026-12-21", 1);
    prompts.expectMessageContaining("has no valid arrival or departure date");
    frmRoomAvailability& unread = openExisting(b);
    prompts.expectMessageContaining("could not be read");
    unread.cmdCompleteBooking->click();
    prompts.expectMessageContaining("could not be read");
    unread.cmdAddRooms->click();
    EXPECT_EQ(db::toLong(bookingValue(b, "Status")), 1);
}

// ---- Cancel ---------------------------------------------------------------------------------

class Cancel : public Completion {
protected:
    // Venue bookings, extras and money lines hanging on the booking's guests.
    void hangEverythingOn(qint64 b) {
        // One venue booking for each guest of the booking, plus one extra and one money line. With
        // a single guest, rowsOf counts 5 rows: guest, payment, extra, booking and money line.
        const qint64 venue = conn().insert("Venues", {"VenueName"}, {"Restaurant"});
        const qint64 detail = conn().insert("VenueDetails", {"VenueID", "Description"}, {venue, "Table 4"});
        db::Recordset guests = conn().open("Select GuestNo From Guests Where BookingNo = ?", {b});
        for (; !guests.eof(); guests.moveNext())
            conn().insert("VenueBookings", {"GuestNo", "VenueDetailID", "ArriveDate"},
                          {guests.value(0), detail, "2026-12-10"});
        addExtra(b, "Breakfast", 9);
        conn().insert("RoomFinancial", {"BookingNo", "RoomName", "Subtotal"}, {b, "101", 45.5});
    }
    qint64 rowsOf(qint64 b) {
        // ?1 binds the same booking number into all five counts.
        return count(
            "Select (Select Count(*) From Guests Where BookingNo = ?1) + "
            "(Select Count(*) From Payments Where BookingNo = ?1) + "
            "(Select Count(*) From Extras Where BookingNo = ?1) + "
            "(Select Count(*) From Bookings Where BookingNo = ?1) + "
            "(Select Count(*) From RoomFinancial Where BookingNo = ?1)",
            {b});
    }
};

TEST_F(Cancel, ANewBookingGoesWithEverythingAndItsPlaceholderOnce) {
    frmRoomAvailability& w = ready();
    const qint64 b = w.bookingNo();
    const qint64 placeholder = w.customerNo();
    hangEverythingOn(b);
    // A second, completed booking with its own rows, to show that the cascade stops at the
    // cancelled booking.
    const qint64 other = completedBooking();
    hangEverythingOn(other);

    prompts.expectMessage(kCancelQuestion, prompts::Icon::Exclamation, "", prompts::Answer::Yes);
    w.cmdCancel->click();
    // Closed at once; the unloading found nothing left to do and said nothing.
    EXPECT_TRUE(windowGone());
    EXPECT_EQ(rowsOf(b), 0);
    EXPECT_EQ(count("Select Count(*) From Customers Where CustomerNo = ?", {placeholder}), 0);
    EXPECT_EQ(orphans(), 0);
    EXPECT_EQ(rowsOf(other), 5);
    // The venue booking left is the other booking's, for its one guest.
    EXPECT_EQ(count("Select Count(*) From VenueBookings"), 1);
}

TEST_F(Cancel, NoChangesNothing) {
    frmRoomAvailability& w = ready();
    hangEverythingOn(w.bookingNo());
    const QString before = snapshot();
    // Answering No leaves every row, including the hanging ones, exactly as it was.
    prompts.expectMessage(kCancelQuestion, prompts::Answer::No);
    w.cmdCancel->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Cancel, ACustomerPickedFromTheExistingOnesStays) {
    const qint64 smith = addCustomer("Tom", "Smith");
    frmRoomAvailability& w = ready();
    // Choosing an existing customer replaces the placeholder. That customer is not removed with
    // the booking.
    w.returnExistingCustomer(smith);
    prompts.expectMessage(kCancelQuestion, prompts::Answer::Yes);
    w.cmdCancel->click();
    EXPECT_TRUE(windowGone());
    EXPECT_EQ(count("Select Count(*) From Bookings"), 0);
    EXPECT_EQ(count("Select Count(*) From Customers Where CustomerNo = ?", {smith}), 1);
}

TEST_F(Cancel, ACompletedBookingGoesAndItsCustomerStays) {
    const qint64 b = completedBooking();
    // A second guest gives two venue bookings, and both go with the booking.
    addGuest(b, addRoom("102", type), 1, 0, "Tom Lee");
    hangEverythingOn(b);
    ASSERT_EQ(count("Select Count(*) From VenueBookings"), 2);
    frmRoomAvailability& w = openExisting(b);
    prompts.expectMessage(kCancelQuestion, prompts::Answer::Yes);
    w.cmdCancel->click();
    EXPECT_TRUE(windowGone());
    EXPECT_EQ(rowsOf(b), 0);
    EXPECT_EQ(count("Select Count(*) From VenueBookings"), 0);
    EXPECT_EQ(count("Select Count(*) From Customers Where CustomerNo = ?", {customer}), 1);
    EXPECT_EQ(orphans(), 0);
}

TEST_F(Cancel, SomeoneElsesProvisionalBookingGoesButItsPlaceholderStays) {
    // A placeholder this window did not make is kept, even though its provisional booking is
    // deleted.
    const qint64 placeholder = conn().insert("Customers", {"Surname"}, {"New booking"});
    const qint64 b = addBooking(placeholder, "2026-12-09", "2026-12-10", 3);
    addGuest(b, room);
    frmRoomAvailability& w = openExisting(b);
    prompts.expectMessage(kCancelQuestion, prompts::Answer::Yes);
    w.cmdCancel->click();
    EXPECT_TRUE(windowGone());
    EXPECT_EQ(rowsOf(b), 0);
    EXPECT_EQ(count("Select Count(*) From Customers Where CustomerNo = ?", {placeholder}), 1);
}

TEST_F(Cancel, ClosingANewBookingWhoseDeleteFailsKeepsTheWindowUntilItCanGo) {
    frmRoomAvailability& w = ready();
    const qint64 b = w.bookingNo();
    hangEverythingOn(b);
    // Shown in the window's lists, as its own dialogs leave them.
    w.refreshData();
    addTrigger("Bookings", "DELETE", "database is locked");
    const QString before = snapshot();
    // Each try to close it shows the error and keeps the window, which alone can remove
    // the booking it made.
    prompts.expectMessageContaining("database is locked");
    // Both close() and reject() try to remove the booking, fail on the trigger, and keep the
    // window open. Nothing is written in either case.
    w.close();
    EXPECT_TRUE(w.isVisible());
    prompts.expectMessageContaining("database is locked");
    w.reject();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(windowGone());
    EXPECT_EQ(snapshot(), before);

    // Closing again once the database lets it: the booking goes and so does the window.
    dropTrigger("Bookings", "DELETE");
    // Once the trigger is gone, the same close removes the booking and its placeholder, and the
    // window goes.
    w.close();
    EXPECT_TRUE(windowGone());
    EXPECT_EQ(rowsOf(b), 0);
    EXPECT_EQ(count("Select Count(*) From Customers"), 0);
    EXPECT_EQ(orphans(), 0);
}

TEST_F(Cancel, ACancelThatFailsPartWayDeletesNothing) {
    frmRoomAvailability& w = ready();
    const qint64 b = w.bookingNo();
    hangEverythingOn(b);
    // The cancel fails when it reaches the booking row. The snapshot shows that the rows deleted
    // before it were restored as well.
    addTrigger("Bookings", "DELETE", "bookings are locked");
    const QString before = snapshot();
    prompts.expectMessage(kCancelQuestion, prompts::Answer::Yes);
    prompts.expectMessageContaining("bookings are locked");
    w.cmdCancel->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(snapshot(), before);

    // Still an uncompleted booking: closing the window removes it, without a word.
    dropTrigger("Bookings", "DELETE");
    // The booking is still new and uncompleted, so closing the window removes it without asking.
    w.close();
    EXPECT_TRUE(windowGone());
    EXPECT_EQ(rowsOf(b), 0);
    EXPECT_EQ(count("Select Count(*) From Customers"), 0);
    EXPECT_EQ(orphans(), 0);
}

}  // namespace
