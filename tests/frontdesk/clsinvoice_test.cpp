// The invoice text: every line of the three letters as the builder writes it.
#include "frontdesk/clsInvoice.h"
#include "frontdesk/invoice_fixture.h"

#include <vector>

namespace {

const QString hotelBlock =
    "The Grand\r\n"
    "1 Quay Road, \r\n"
    "Brantmoor, \r\n"
    "Shire, \r\n"
    "BR2 2BB, \r\n"
    "01234 567890, \r\n"
    "\r\n\r\n\r\n";

// Builds a confirmation (letter type 2, taxable 1) and compares every character of it. The totals
// come out of the fixture's payment row: Balance 1034.5 is the Total of 1234.5 less the 200 paid.
// Room prices are shown per night as stored, and the Single's 37.5 goes through the locale's plain
// number form.
TEST_F(InvoiceTest, ABookingConfirmationWithItsTaxLinesReadsInFull) {
    clsInvoice inv;
    // The arguments are the letter type, the tax flag and the booking number.
    inv.PrepareCustomerInvoice(2, 1, booking);
    // ASSERT rather than EXPECT, so that a no-invoice result stops the test before the text
    // comparisons.
    ASSERT_FALSE(inv.ReturnNoInvoice());
    const QString b = QString::number(booking);
    // Dates and amounts in the locale's forms; the rest is the letter's own text.
    const QString letter = shown::longDate(QDate(2026, 12, 9)) +
                           "\r\n\r\n"
                           "John Smith, \r\n"
                           "12 High Street, \r\n"
                           "Brantmoor, \r\n"
                           "Shire, \r\n"
                           "BR1 1AA\r\n"
                           "\r\n"
                           "Booking Ref: " +
                           b +
                           "\r\n\r\n"
                           "Dear Mr Smith, \r\n\r\n" +
                           letterText(2, "Intro") +
                           "\r\n\r\n"
                           "Arrival:\t" +
                           shown::longDate(QDate(2026, 12, 9)) +
                           "\r\n"
                           "Departure:\t" +
                           shown::longDate(QDate(2026, 12, 12)) +
                           "\r\n"
                           "Room Count:\t3\r\n\r\n"
                           "Rooms: \r\n"
                           "2 x Double = £90 (Per night)\r\n"
                           "1 x Single = £" +
                           shown::plain("37.5") +
                           " (Per night)\r\n\r\n"
                           "Extras: \r\n"
                           "2 x Breakfast = £20\r\n"
                           "1 x Parking = £5\r\n\r\n"
                           "Sub Total:\t£" +
                           shown::amount(1000) +
                           "\r\n"
                           "Tax (" +
                           shown::plain("17.5") + "%):\t£" + shown::amount(175) +
                           "\r\n\r\n"
                           "Total:\t\t£" +
                           shown::amount(1234.5) +
                           "\r\n"
                           "Paid:\t\t£" +
                           shown::amount(200) +
                           " by Visa\r\n"
                           "Balance:\t£" +
                           shown::amount(1034.5) +
                           "\r\n"
                           "\r\n" +
                           letterText(2, "Footer") + "\r\n\r\n" + letterText(2, "Finish") +
                           "\r\n\r\n\r\n\r\n"
                           "Jane Porter\r\n"
                           "The Grand";
    // The report text is the letter alone, starting at the date. The complete invoice is the same
    // letter with the hotel heading in front, so both must change together.
    EXPECT_EQ(inv.ReturnCompleteInvoiceReport().toStdString(), letter.toStdString());
    EXPECT_EQ(inv.ReturnCompleteInvoice().toStdString(), (hotelBlock + letter).toStdString());
    EXPECT_EQ(inv.ReturnInvoiceCustomerEmail(), "john@example.com");
    EXPECT_EQ(inv.ReturnInvoiceCustomerName(), "John Smith");
}

// One row of the table test. Each present string must occur in the report and each absent one must
// not, once shown::numbers has put its amounts into the locale's forms. The other fields are the
// letter type, the tax flag, the HotelSettings roomCalculation value and the Discount and Tax
// stored on the payment.
struct LetterCase {
    const char* what;
    int letter;
    int taxable;
    int roomCalculation;
    int discount;
    double tax;
    std::vector<QString> present;
    std::vector<QString> absent;
};

// The rows pin each letter type's closing block. Type 1 ends with Total alone, type 2 adds "Paid …
// by" and a Balance, and type 3 prints INVOICE after the address plus Received and Balance. Tax
// lines need the flag to be exactly 1 and a non-zero rate. A whole rate prints as 20, not 20.0. A
// discount line comes before Sub Total and disappears at 0. With roomCalculation 1 the Double
// costs £145 instead of the per-room £90.
TEST_F(InvoiceTest, LettersTaxDiscountAndPricingCases) {
    const std::vector<LetterCase> cases = {
        {"deposit request without tax: rooms, then the total, then the closing",
         1,
         0,
         0,
         0,
         17.5,
         {"Room Count:\t3\r\n\r\nRooms: \r\n2 x Double",
          "1 x Parking = £5\r\n\r\nTotal:\t\t£1,234.50\r\n\r\n" + letterText(1, "Footer") + "\r\n\r\n" +
              letterText(1, "Finish") + "\r\n\r\n\r\n\r\nJane Porter\r\nThe Grand"},
         {"INVOICE", "Paid:", "Received:", "Balance:", "Sub Total:", "Tax (", "Discount:"}},
        {"final invoice: INVOICE after the address, received and balance",
         3,
         1,
         0,
         0,
         17.5,
         {"BR1 1AA\r\n\r\nINVOICE\r\n\r\nBooking Ref: ", "Received:\t£200.00\r\nBalance:\t£1,034.50\r\n\r\n",
          "Sub Total:\t£1,000.00\r\nTax (17.5%):\t£175.00\r\n\r\nTotal:\t\t£1,234.50\r\n"},
         {"Paid:"}},
        {"confirmation: paid by the method, then the balance",
         2,
         0,
         0,
         0,
         17.5,
         {"Total:\t\t£1,234.50\r\nPaid:\t\t£200.00 by Visa\r\nBalance:\t£1,034.50\r\n\r\n"},
         {"INVOICE", "Received:", "Sub Total:"}},
        {"tax asked for but the booking carries no rate", 3, 1, 0, 0, 0, {"Total:\t\t"}, {"Sub Total:", "Tax ("}},
        {"a rate but tax not asked for", 3, 0, 0, 0, 17.5, {"Total:\t\t"}, {"Sub Total:", "Tax ("}},
        {"tax flag other than 1 hides the lines", 3, 2, 0, 0, 17.5, {"Total:\t\t"}, {"Sub Total:"}},
        {"a whole tax rate in plain form", 3, 1, 0, 0, 20, {"Tax (20%):\t£175.00\r\n\r\n"}, {"Tax (20.0"}},
        {"a discount comes first in the totals",
         1,
         1,
         0,
         15,
         17.5,
         {"1 x Parking = £5\r\n\r\nDiscount:\t15%\r\n\r\nSub Total:\t£1,000.00\r\n"},
         {}},
        {"no discount, no line", 1, 0, 0, 0, 0, {}, {"Discount:"}},
        {"per person: adults and children per night",
         1,
         0,
         1,
         0,
         0,
         {"\r\n2 x Double = £145 (Per night)\r\n1 x Single = £37.5 (Per night)\r\n\r\n"},
         {"£90"}},
        {"per room: the adult rate summed over the type's rooms", 1, 0, 0, 0, 0, {"\r\n2 x Double = £90 (Per night)\r\n"}, {"£145"}},
    };
    // roomCalculation, Discount and Tax are set on every pass, so nothing from one row carries
    // into the next. A new clsInvoice is built each time for the same reason.
    for (const LetterCase& c : cases) {
        SCOPED_TRACE(c.what);
        app::HotelSettings.roomCalculation = c.roomCalculation;
        setPayment("Discount", c.discount);
        setPayment("Tax", c.tax);
        clsInvoice inv;
        inv.PrepareCustomerInvoice(c.letter, c.taxable, booking);
        ASSERT_FALSE(inv.ReturnNoInvoice());
        const QString t = inv.ReturnCompleteInvoiceReport();
        for (const QString& s : c.present)
            EXPECT_TRUE(t.contains(shown::numbers(s))) << s.toStdString() << "\n---\n" << t.toStdString();
        for (const QString& s : c.absent)
            EXPECT_FALSE(t.contains(shown::numbers(s))) << s.toStdString() << "\n---\n" << t.toStdString();
        // The heading in front of the report stays the same whatever the letter type, tax flag or
        // pricing mode.
        EXPECT_EQ(inv.ReturnCompleteInvoice(), hotelBlock + t);
        // The letter's own texts for its type.
        EXPECT_TRUE(t.contains("Dear Mr Smith, \r\n\r\n" + letterText(c.letter, "Intro") + "\r\n\r\nArrival:\t"));
    }
}

// PayMethod codes 0 to 8 map to the names listed. Anything else falls back to Cash, whether out of
// range (9), negative (-1) or Null.
TEST_F(InvoiceTest, PaymentMethodNames) {
    const std::vector<std::pair<QVariant, QString>> cases = {
        {0, "Cash"},        {1, "Cheque"},        {2, "American Express"}, {3, "Delta"}, {4, "Electron"},
        {5, "Master Card"}, {6, "Solo"},          {7, "Switch"},           {8, "Visa"},  {9, "Cash"},
        {-1, "Cash"},       {QVariant(), "Cash"},
    };
    for (const auto& [code, name] : cases) {
        SCOPED_TRACE(name.toStdString() + " " + code.toString().toStdString());
        setPayment("PayMethod", code);
        clsInvoice inv;
        // Letter type 2 is used because only the confirmation prints "Paid … by" followed by the
        // method.
        inv.PrepareCustomerInvoice(2, 0, booking);
        EXPECT_TRUE(inv.ReturnCompleteInvoice().contains(shown::numbers("Paid:\t\t£200.00 by ") + name + "\r\n"));
    }
}

// Three bookings give no invoice: number 4242, which the fixture is expected not to hold; a
// booking with no Payments row; and one pointing at customer 9999. Each shows the same information
// message under the title "Brantmoor 2", sets ReturnNoInvoice, and leaves all four output strings
// empty.
TEST_F(InvoiceTest, NoInvoiceRowGivesTheMessageAndKeepsEarlierTexts) {
    // No such booking; a booking without a Payments row; one whose customer is gone.
    const qint64 noPayment = conn().insert("Bookings", {"CustomerNo", "BookDate", "LeaveDate", "Status"},
                                           {customer, "2026-12-09", "2026-12-10", 1});
    const qint64 noCustomer = addBooking(9999);
    const QString message =
        "There is no invoice available.\nPlease make sure that the booking record is as complete as possible.";
    for (qint64 b : {qint64(4242), noPayment, noCustomer}) {
        SCOPED_TRACE(b);
        prompts.expectMessage(message, prompts::Icon::Information, "Brantmoor 2");
        clsInvoice fresh;
        fresh.PrepareCustomerInvoice(3, 1, b);
        EXPECT_TRUE(fresh.ReturnNoInvoice());
        EXPECT_TRUE(fresh.ReturnCompleteInvoice().isEmpty());
        EXPECT_TRUE(fresh.ReturnCompleteInvoiceReport().isEmpty());
        EXPECT_TRUE(fresh.ReturnInvoiceCustomerEmail().isEmpty());
        EXPECT_TRUE(fresh.ReturnInvoiceCustomerName().isEmpty());
    }
    // The same object after a letter: the flag turns, the texts stay; then back again.
    clsInvoice inv;
    // A reused object keeps its last good texts and customer name when a later booking has no
    // invoice; only the flag turns true. The next successful call turns it back to false.
    inv.PrepareCustomerInvoice(1, 0, booking);
    const QString before = inv.ReturnCompleteInvoice();
    prompts.expectMessage(message);
    inv.PrepareCustomerInvoice(1, 0, 4242);
    EXPECT_TRUE(inv.ReturnNoInvoice());
    EXPECT_EQ(inv.ReturnCompleteInvoice(), before);
    EXPECT_EQ(inv.ReturnInvoiceCustomerName(), "John Smith");
    inv.PrepareCustomerInvoice(1, 0, booking);
    EXPECT_FALSE(inv.ReturnNoInvoice());
}

// Status 3 with a Payments row holding only BookingNo counts as an unfinished booking, not a
// missing invoice. PrepareCustomerInvoice returns false and shows its own message. ReturnNoInvoice
// stays false, no text is built, and the emptied app::UserName is left empty. Compare the test
// below, where a successful call fills it in.
TEST_F(InvoiceTest, AnUncompletedPaymentFailsAndChangesNothing) {
    // A provisional booking: its Payments row holds only the booking number.
    const qint64 provisional = conn().insert("Bookings", {"CustomerNo", "BookDate", "LeaveDate", "Status"},
                                             {customer, "2026-12-09", "2026-12-10", 3});
    conn().insert("Payments", {"BookingNo"}, {provisional});
    app::UserName.clear();
    clsInvoice fresh;
    prompts.expectMessage("The booking has not been completed yet: its season and amounts are missing.");
    EXPECT_FALSE(fresh.PrepareCustomerInvoice(1, 0, provisional)) << "no failure";
    EXPECT_FALSE(fresh.ReturnNoInvoice());
    EXPECT_TRUE(fresh.ReturnCompleteInvoice().isEmpty());
    EXPECT_TRUE(fresh.ReturnInvoiceCustomerName().isEmpty());
    EXPECT_TRUE(app::UserName.isEmpty());

    // The failure also leaves a used object's earlier invoice untouched, so callers must check the
    // return value rather than the texts.
    clsInvoice used;
    used.PrepareCustomerInvoice(2, 0, booking);
    const QString before = used.ReturnCompleteInvoice();
    prompts.expectMessageContaining("not been completed");
    // Only part of the message is matched here; the full wording is checked on the fresh object
    // above.
    EXPECT_FALSE(used.PrepareCustomerInvoice(2, 0, provisional));
    EXPECT_EQ(used.ReturnCompleteInvoice(), before);
}

// With an empty app::UserName the letter is signed "General assistant". The global itself is set
// to that value too, so later letters sign the same way.
TEST_F(InvoiceTest, AnEmptyUserNameSignsAsGeneralAssistant) {
    app::UserName.clear();
    clsInvoice inv;
    inv.PrepareCustomerInvoice(1, 0, booking);
    EXPECT_TRUE(inv.ReturnCompleteInvoice().endsWith("\r\n\r\n\r\n\r\nGeneral assistant\r\nThe Grand"));
    EXPECT_EQ(app::UserName, "General assistant");
}

// With parts missing, the address keeps only the lines that have text, so the customer block is
// "Ann  Lee, " and "Mill Lane, ". Names are joined with a space and never trimmed, which gives the
// double space. With the Letters row for type 2 deleted, the intro, footer and finish are empty,
// leaving a run of CRLFs before the signature. A Null RoomCount prints nothing after the tab. No
// rooms prints "No rooms added", and no extras drops the Extras section entirely.
TEST_F(InvoiceTest, MissingPartsAndNullsLeaveTheirLinesOutOrEmpty) {
    // A customer with no second address line, town, county or postcode, no title, no
    // e-mail; a letter type without its Letters row; a booking with no rooms or extras.
    const qint64 bare = conn().insert("Customers", {"Firstname", "Surname", "HouseNo", "Address1", "Address2"},
                                      {" Ann ", "Lee ", QVariant(), "Mill Lane", ""});
    const qint64 b = addBooking(bare);
    conn().execute("Update Bookings Set RoomCount = Null Where BookingNo = ?", {b});
    conn().execute("Delete From Letters Where LetterID = 2");
    conn().execute("Update Hotels Set Address1 = Null, Town = Null, TelNo = Null Where HotelNo = 1");
    clsInvoice inv;
    inv.PrepareCustomerInvoice(2, 1, b);
    ASSERT_FALSE(inv.ReturnNoInvoice());
    const QString t = inv.ReturnCompleteInvoiceReport();
    EXPECT_TRUE(t.startsWith(shown::longDate(QDate(2026, 12, 9)) + "\r\n\r\nAnn  Lee, \r\nMill Lane, \r\n\r\nBooking Ref: "))
        << t.toStdString();
    EXPECT_TRUE(t.contains("\r\n\r\n  Lee , \r\n\r\n\r\n\r\nArrival:\t")) << t.toStdString();  // no salutation, no title
    EXPECT_TRUE(t.contains("Room Count:\t\r\n\r\nRooms: No rooms added\r\n\r\nSub Total:"));
    EXPECT_FALSE(t.contains("Extras:"));
    EXPECT_TRUE(t.endsWith(shown::numbers("Balance:\t£1,034.50\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nJane Porter\r\nThe Grand")));
    EXPECT_EQ(inv.ReturnInvoiceCustomerEmail(), "");
    EXPECT_EQ(inv.ReturnInvoiceCustomerName(), " Ann  Lee ");  // not trimmed
    // In the heading a Null hotel Address1 and Town still leave their ", " lines. The Null
    // telephone line is dropped, so only the three blank CRLFs follow the postcode line.
    EXPECT_EQ(inv.ReturnCompleteInvoice(), "The Grand\r\n, \r\n, \r\nShire, \r\nBR2 2BB, \r\n\r\n\r\n\r\n" + t);

    // Null amounts of a completed payment count as 0; Null dates print nothing.
    setPayment("Total", QVariant());
    setPayment("Discount", QVariant());
    conn().execute("Update Bookings Set LeaveDate = Null Where BookingNo = ?", {booking});
    clsInvoice nulls;
    nulls.PrepareCustomerInvoice(3, 1, booking);
    EXPECT_TRUE(nulls.ReturnCompleteInvoice().contains("Departure:\t\r\nRoom Count:\t3\r\n"));
    EXPECT_TRUE(nulls.ReturnCompleteInvoice().contains(shown::numbers("Total:\t\t£0.00\r\n")));
    EXPECT_FALSE(nulls.ReturnCompleteInvoice().contains("Discount:"));
}

// The second booking is priced on the Summer season, so its one Double costs £60 a night against
// £90 for the fixture booking. Each letter lists only the rooms and extras recorded against its
// own booking number. Building the other letter first also shows that it leaves nothing behind for
// the fixture booking's letter.
TEST_F(InvoiceTest, OnlyTheBookingsOwnSeasonAndRoomsAreListed) {
    // Another booking's rooms and extras, and the summer rates, stay out of this letter.
    const qint64 other = addBooking(customer);
    addGuest(other, room101, 1, 0);
    addExtra(other, "Parking", 5);
    conn().execute(
        "Update Payments Set PricingRate = (Select SeasonID From Seasons Where SeasonName = 'Summer') "
        "Where BookingNo = ?",
        {other});
    clsInvoice inv;
    inv.PrepareCustomerInvoice(1, 0, other);
    const QString t = inv.ReturnCompleteInvoice();
    EXPECT_TRUE(t.contains("Rooms: \r\n1 x Double = £60 (Per night)\r\n\r\nExtras: \r\n1 x Parking = £5\r\n\r\nTotal:"))
        << t.toStdString();
    clsInvoice mine;
    mine.PrepareCustomerInvoice(1, 0, booking);
    EXPECT_TRUE(mine.ReturnCompleteInvoice().contains("2 x Double = £90 (Per night)"));
    EXPECT_TRUE(mine.ReturnCompleteInvoice().contains("1 x Parking = £5\r\n"));
}

}  // namespace
