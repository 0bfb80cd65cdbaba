// The invoice text without the windows: it takes the hotel's settings and the user's
// name as given, and reads nothing of the program's own state.
#include "domain/frontdesk/invoice.h"
#include "support/dbfixture.h"
#include "support/hotelrows.h"
#include "support/shown.h"

namespace {

class InvoiceText : public HotelRows<DatabaseTest> {
protected:
    void SetUp() override {
        HotelRows<DatabaseTest>::SetUp();
        // The hotel's name closes every letter, so the signature checks below end with it.
        conn().execute("Update Hotels Set Name = 'The Grand' Where HotelNo = 1");
        const qint64 type = addRoomType("Double");
        const qint64 season = addSeason("Winter");
        // The rate's two amounts are the room price when priced per room and, per person, the
        // adult and the child price.
        addRate(type, season, 45, 10);
        booking = addBooking(addCustomer("John", "Smith"), "2026-12-09", "2026-12-12");
        addGuest(booking, addRoom("101", type), 2, 1);
        addExtra(booking, "Parking", 5);
        // The payment row's amounts are fixed here, so the totals in the letter come from these
        // stored numbers: 1234.5 is shown as 1,234.50 behind the symbol given.
        conn().execute(
            "Update Payments Set PricingRate = ?, Discount = 0, PayMethod = 8, SubTotal = 1000, Tax = 17.5, "
            "TaxContent = 175, Total = 1234.5, Deposit = 200, Balance = 1034.5 Where BookingNo = ?",
            {season, booking});
    }
    static hotel::Settings settings(int roomCalculation, const QString& currency) {
        // Only the room calculation and the currency symbol vary between cases; 0 prices per room
        // and 1 per person, as the expected room lines show.
        return {roomCalculation, false, 0, currency, QString()};
    }
    qint64 booking = 0;
};

TEST_F(InvoiceText, RatesAndAmountsFollowTheSettingsGiven) {
    struct Case {
        const char* what;
        hotel::Settings settings;
        const char* room;  // the room line
        const char* total;
    };
    const Case cases[] = {
        {"per room, in pounds", settings(0, "£"), "1 x Double = £45 (Per night)", "Total:\t\t£1,234.50"},
        // Two adults and a child: 2 x 45 + 1 x 10.
        {"per person, in euros", settings(1, "€"), "1 x Double = €100 (Per night)", "Total:\t\t€1,234.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const invoice::Built built =
            invoice::build(conn(), invoice::BookingConfirmation, true, booking, c.settings, "Jane Porter");
        ASSERT_EQ(built.outcome, invoice::Built::Outcome::Made);
        const invoice::Letter* letter = &built.letter;
        const QString& t = letter->complete;
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.room))) << t.toStdString();
        // The expected total is passed through shown::numbers before it is looked for in the text.
        EXPECT_TRUE(t.contains(shown::numbers(QString::fromUtf8(c.total)))) << t.toStdString();
        EXPECT_TRUE(t.contains("1 x Parking = " + c.settings.currencySymbol + "5\r\n")) << t.toStdString();
        // The letter ends with the user's name and then the hotel's name, each after a CR LF.
        EXPECT_TRUE(t.endsWith("\r\nJane Porter\r\nThe Grand"));
        EXPECT_EQ(letter->customerName, "John Smith");
    }
}

TEST_F(InvoiceText, AnUnnamedUserSignsAsGeneralAssistantAndABookingWithoutDataHasNoLetter) {
    // An empty user name makes the letter sign as "General assistant", in the report text as in
    // the complete one.
    const invoice::Built built = invoice::build(conn(), invoice::FinalInvoice, false, booking, settings(0, "£"), QString());
    ASSERT_EQ(built.outcome, invoice::Built::Outcome::Made);
    const invoice::Letter* letter = &built.letter;
    EXPECT_TRUE(letter->report.endsWith("\r\nGeneral assistant\r\nThe Grand"));
    EXPECT_FALSE(letter->report.contains("Tax ("));

    // Without its payment row the booking gives NoData and no letter.
    conn().execute("Delete From Payments Where BookingNo = ?", {booking});
    EXPECT_EQ(invoice::build(conn(), invoice::FinalInvoice, false, booking, settings(0, "£"), "Jane").outcome,
              invoice::Built::Outcome::NoData);
}

}  // namespace
