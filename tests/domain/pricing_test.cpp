// Pricing a stay: rates, nights, extras, discount, tax, and a total set by hand.
#include "domain/bookings/pricing.h"
#include "bookings_fixture.h"
#include "platform/money.h"

namespace {

// Each case lists the positional StayInput and the six figures stayCharges must give.
TEST(Pricing, StayCharges) {
    struct Case {
        const char* what;
        pricing::StayInput in;
        double perNight, gross, subtotal, taxRate, tax, total;
    };
    // Builds NightlyRates from the room rate and the per-person adult and child charges, which
    // default to zero.
    auto rates = [](double adultRate, double adults = 0, double children = 0) {
        return pricing::NightlyRates{adultRate, adults, children};
    };
    // The positional StayInput values are rates, nights, extras, discount percent, per-person
    // flag, taxable and tax rate. Two cases traced: per person gives 80+20=100 a night; with 10%
    // discount, (3×50+10)×0.9=144. With tax at 17.5%, 99.99×0.175=17.49825 rounds to 17.50, giving
    // a total of 117.49.
    const Case cases[] = {
        {"per room, 3 nights", {rates(50), 3, 0, 0, 0, false, 0}, 50, 150, 150, 0, 0, 150},
        {"extras once, discount on extras too", {rates(50), 3, 10, 10, 0, false, 0}, 50, 160, 144, 0, 0, 144},
        {"per person: adults and children", {rates(50, 80, 20), 2, 0, 0, 1, false, 0}, 100, 200, 200, 0, 0, 200},
        {"per room ignores the per-person charges", {rates(50, 80, 20), 2, 0, 0, 0, false, 0}, 50, 100, 100, 0, 0, 100},
        {"tax on, rounded: 17.49825 -> 17.50", {rates(99.99), 1, 0, 0, 0, true, 17.5}, 99.99, 99.99, 99.99, 17.5, 17.5, 117.49},
        {"tax rounds halves up: 1.005 -> 1.01", {rates(10.05), 1, 0, 0, 0, true, 10}, 10.05, 10.05, 10.05, 10, 1.01, 11.06},
        {"tax off whatever the rate", {rates(100), 1, 0, 0, 0, false, 20}, 100, 100, 100, 0, 0, 100},
        {"no rooms: only the discounted extras", {rates(0), 4, 25, 20, 0, true, 20}, 0, 25, 20, 20, 4, 24},
        {"full discount", {rates(45), 2, 10, 100, 0, true, 20}, 45, 100, 0, 20, 0, 0},
        {"subtotal not rounded", {rates(40.5), 1, 0, 15, 0, false, 0}, 40.5, 40.5, 34.425, 0, 0, 34.425},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pricing::Charges ch = pricing::stayCharges(c.in);
        // Rounding matters at the cent; float noise far below it does not.
        EXPECT_NEAR(ch.perNight, c.perNight, 1e-9);
        EXPECT_NEAR(ch.gross, c.gross, 1e-9);
        EXPECT_NEAR(ch.subtotal, c.subtotal, 1e-9);
        EXPECT_NEAR(ch.taxRate, c.taxRate, 1e-9);
        EXPECT_NEAR(ch.taxContent, c.tax, 1e-9);
        EXPECT_NEAR(ch.total, c.total, 1e-9);
    }
    // The double nearest to 1.005 lies just below it, yet round2 still gives 1.01.
    EXPECT_DOUBLE_EQ(money::round2(1.005), 1.01);
}

// fromTotal splits a total that already includes tax. The expected figures fit a subtotal of
// total/(1+rate/100) rounded to the cent, with tax as the rest: 100/1.175 gives 85.11 and 14.89. A
// total of 0.01 puts its whole cent in the subtotal. An untaxed total becomes the subtotal with a
// rate of 0.
TEST(Pricing, TotalSetByHand) {
    struct Case {
        double total;
        bool taxable;
        double rate, subtotal, taxRate, tax;
    };
    const Case cases[] = {
        {120, true, 20, 100, 20, 20},
        {100, true, 17.5, 85.11, 17.5, 14.89},
        {120, false, 20, 120, 0, 0},
        {0.01, true, 20, 0.01, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        const pricing::Adjustment a = pricing::fromTotal(c.total, c.taxable, c.rate);
        EXPECT_DOUBLE_EQ(a.subtotal, c.subtotal);
        EXPECT_DOUBLE_EQ(a.taxRate, c.taxRate);
        EXPECT_DOUBLE_EQ(a.taxContent, c.tax);
    }
}

class PricingViews : public BookingsTest {};

// addRate takes the per-room rate and then the child rate. addGuest takes adults and then
// children.
TEST_F(PricingViews, RatesOfTheSeasonSummedOverTheRooms) {
    const qint64 dbl = addRoomType("Double"), fam = addRoomType("Family");
    const qint64 summer = addSeason("Summer"), winter = addSeason("Winter");
    addRate(dbl, summer, 50, 10);
    addRate(fam, summer, 80, 15);
    addRate(dbl, winter, 40, 5);  // the family room has no winter rate
    const qint64 c = addCustomer("Al", "Bee");
    const qint64 b = addBooking(c, "2026-12-09", "2026-12-12");
    addGuest(b, addRoom("1", dbl), 2, 1);
    addGuest(b, addRoom("2", dbl), 1, 0);
    addGuest(b, addRoom("3", fam), 2, 2);
    addGuest(addBooking(c, "2026-12-09", "2026-12-12"), addRoom("4", dbl), 2, 0);  // another booking

    // The sums cover booking b's guest rows only. The room rates are 50+50+80=180, the adult
    // charges are counted per adult and the child charges per child.
    const pricing::NightlyRates s = pricing::seasonRates(conn(), b, summer);
    EXPECT_DOUBLE_EQ(s.adultRate, 180);
    EXPECT_DOUBLE_EQ(s.adultRateCount, 2 * 50 + 1 * 50 + 2 * 80);
    EXPECT_DOUBLE_EQ(s.childRateCount, 1 * 10 + 2 * 15);
    const pricing::NightlyRates w = pricing::seasonRates(conn(), b, winter);
    // The family room has no winter rate, so only the two doubles count: 40+40.
    EXPECT_DOUBLE_EQ(w.adultRate, 80);
    // A season key that matches no rate, and -1, both give zeros.
    const pricing::NightlyRates none = pricing::seasonRates(conn(), b, summer + winter + 7);
    EXPECT_DOUBLE_EQ(none.adultRate + none.adultRateCount + none.childRateCount, 0);
    EXPECT_DOUBLE_EQ(pricing::seasonRates(conn(), b, -1).adultRate, 0);

    // There is one line per room type, Double before Family. With 0 the rate is per room
    // (2×50=100); with 1 it is per person, so Family gets 2×80+2×15=190.
    const QList<pricing::RoomTypeLine> perRoom = pricing::roomTypeLines(conn(), b, summer, 0);
    ASSERT_EQ(perRoom.size(), 2);
    EXPECT_EQ(perRoom[0].roomType, "Double");
    EXPECT_EQ(perRoom[0].roomCount, 2);
    EXPECT_DOUBLE_EQ(perRoom[0].perNight, 100);
    EXPECT_EQ(perRoom[1].roomType, "Family");
    EXPECT_DOUBLE_EQ(pricing::roomTypeLines(conn(), b, summer, 1)[1].perNight, 2 * 80 + 2 * 15);
}

// Lines group by service name with a count and a summed cost, Breakfast first. Booking b's total
// is 1.5+12.5+12.5=26.5, and the other booking's 99 is left out.
TEST_F(PricingViews, ExtrasOfTheBooking) {
    const qint64 c = addCustomer("Al", "Bee");
    const qint64 b = addBooking(c, "2026-12-09", "2026-12-12");
    EXPECT_DOUBLE_EQ(pricing::extrasTotal(conn(), b), 0);
    EXPECT_TRUE(pricing::extrasLines(conn(), b).isEmpty());
    addExtra(b, "Newspaper", 1.5);
    addExtra(b, "Breakfast", 12.5);
    addExtra(b, "Breakfast", 12.5);
    addExtra(addBooking(c, "2026-12-09", "2026-12-12"), "Breakfast", 99);
    EXPECT_DOUBLE_EQ(pricing::extrasTotal(conn(), b), 26.5);
    const QList<pricing::ExtrasLine> lines = pricing::extrasLines(conn(), b);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].serviceName, "Breakfast");
    EXPECT_EQ(lines[0].count, 2);
    EXPECT_DOUBLE_EQ(lines[0].cost, 25);
    EXPECT_EQ(lines[1].serviceName, "Newspaper");
}

TEST_F(PricingViews, BreakdownText) {
    pricing::Breakdown b;
    b.bookingNo = 42;
    b.customerName = "Ann Lee";
    b.from = d(2026, 12, 9);
    b.to = d(2026, 12, 12);
    b.nights = 3;
    b.adults = 2;
    b.children = 1;
    b.season = "Winter";
    b.rooms = {{2, "Double", 45.5}, {1, "Family", 80}};
    b.extras = {{2, "Breakfast", 25}};
    b.discount = 10;
    b.charges.subtotal = 1234.5;
    b.charges.taxRate = 17.5;
    b.charges.taxContent = 216.04;
    b.charges.total = 1450.54;
    b.currency = "£";
    // The room rates appear as given (£45.5), while the charges get two decimals and a thousands
    // separator (£1,234.50).
    EXPECT_EQ(pricing::breakdownText(b).toStdString(),
              ("Total stay costs breakdown:\n\n"
               "Booking Ref: \t42\n"
               "Customer name: \tAnn Lee\n"
               "Book from: \t" +
               shown::longDate(QDate(2026, 12, 9)) +
               "\n"
               "Book to: \t\t" +
               shown::longDate(QDate(2026, 12, 12)) + "\n" +
               shown::numbers("Nights: \t\t3\n"
                              "Adults: \t\t2\n"
                              "Children: \t\t1\n\n"
                              "Season: \tWinter\n\n"
                              "Rooms: \n2 x Double = £45.5 (Per night)\n1 x Family = £80 (Per night)\n\n"
                              "Extras: \n2 x Breakfast = £25\n\n"
                              "Discount: \t10%\n\n"
                              "Subtotal: \t\t£1,234.50\n"
                              "Tax (17.5%): \t£216.04\n"
                              "Total: \t\t£1,450.54\t\t"))
                  .toStdString());

    b.rooms.clear();
    b.extras.clear();
    b.charges = {};
    // With no rooms, no extras and zeroed charges, the text states that nothing was added and
    // shows the tax as 0% and £0.00.
    const QString empty = pricing::breakdownText(b);
    EXPECT_TRUE(empty.contains("Rooms: No rooms added\n\nExtras: No extras added\n\n"));
    EXPECT_TRUE(empty.contains(shown::numbers("Tax (0%): \t£0.00\n")));
}

}  // namespace
