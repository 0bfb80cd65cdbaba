// The money lines of a booking: one line per booked room, priced from the rates.
#include "domain/bookings/bookingrows.h"
#include "domain/bookings/modRoomFinancial.h"
#include "bookings_fixture.h"

namespace {

// Adds two helpers to the booking fixture: one reads back a booking's stored money lines, the
// other makes a priced booking of a given number of nights.
class RoomFinancial : public BookingsTest {
protected:
    struct Stored {
        QString name, type;
        double subtotal, tax, taxContent, total;
    };
    QList<Stored> lines(qint64 b) {
        QList<Stored> out;
        // Ordered by rowid, the order the lines were inserted in, so the order checks below see
        // the order BuildRoomFinancial wrote them in.
        db::Recordset rs = conn().open("Select * From RoomFinancial Where BookingNo = ? Order By rowid", {b});
        for (; !rs.eof(); rs.moveNext())
            out << Stored{rs["RoomName"].toString(), rs["RoomType"].toString(),      db::toDouble(rs["Subtotal"]),
                          db::toDouble(rs["Tax"]),   db::toDouble(rs["TaxContent"]), db::toDouble(rs["Total"])};
        return out;
    }
    // A booking of nights nights in season, with its discount and tax rate stored.
    qint64 booking(int nights, qint64 season, int discount, double tax) {
        // Arrives on 9 December and leaves nights days later; nights of 0 makes it arrive and
        // leave on the same day.
        const qint64 b = addBooking(addCustomer("Ann", "Lee"), "2026-12-09", db::dateText(d(2026, 12, 9).addDays(nights)));
        // PricingRate holds the season's id, which picks the rate row. The update only changes a
        // Payments row the booking already has.
        conn().execute("Update Payments Set PricingRate = ?, Discount = ?, Tax = ? Where BookingNo = ?",
                       {season, discount, tax, b});
        return b;
    }
};

TEST_F(RoomFinancial, LinesFollowTheRatesDiscountAndTax) {
    struct Case {
        const char* what;
        int perPerson;
        int taxable;
        double adultRate, childRate;
        int adults, children, nights, discount;
        double subtotal, tax, taxContent, total;
    };
    // Worked numbers for the first case: 45.5 a night for 3 nights is 136.5, and less 10% it is
    // 122.85. 17.5% of that is 21.49875, stored as 21.5, and the total is 144.35. The Tax column
    // keeps the stored rate even where nothing is charged on it, but is 0 when tax is switched
    // off.
    const Case cases[] = {
        {"per room, taxed", 0, 1, 45.5, 0, 1, 0, 3, 10, 122.85, 17.5, 21.5, 144.35},
        {"tax off whatever the stored rate", 0, 0, 45.5, 0, 1, 0, 3, 10, 122.85, 0, 0, 122.85},
        {"per person: 2 x 40 + 1 x 10 a night", 1, 0, 40, 10, 2, 1, 2, 0, 180, 0, 0, 180},
        {"per person, taxed: 5.83275 tax rounded down", 1, 1, 33.33, 0, 1, 0, 1, 0, 33.33, 17.5, 5.83, 39.16},
        {"0.035 tax rounded half up", 0, 1, 0.2, 0, 1, 0, 1, 0, 0.2, 17.5, 0.04, 0.24},
        {"a full discount", 0, 1, 45.5, 0, 1, 0, 3, 100, 0, 17.5, 0, 0},
        {"a stay without nights", 0, 1, 45.5, 0, 1, 0, 0, 0, 0, 17.5, 0, 0},
    };
    const qint64 type = addRoomType("Double");
    const qint64 season = addSeason("Winter");
    const qint64 room = addRoom("101", type);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only this case's rate is left, so a rate from an earlier case cannot price the line.
        conn().execute("Delete From RoomRates");
        addRate(type, season, c.adultRate, c.childRate);
        // 0 prices the room by the night; 1 prices each adult and child at their own rate, so 2 ×
        // 40 + 1 × 10 is 90 a night and 180 for 2 nights.
        settings.roomCalculation = c.perPerson;
        settings.taxable = c.taxable == 1;
        // Each case makes a new booking, so lines(b) sees only this case's line.
        const qint64 b = booking(c.nights, season, c.discount, 17.5);
        addGuest(b, room, c.adults, c.children);
        modRoomFinancial::BuildRoomFinancial(conn(), b, settings);
        const QList<Stored> got = lines(b);
        ASSERT_EQ(got.size(), 1);
        EXPECT_EQ(got[0].name, "101");
        EXPECT_EQ(got[0].type, "Double");
        EXPECT_DOUBLE_EQ(got[0].subtotal, c.subtotal);
        EXPECT_DOUBLE_EQ(got[0].tax, c.tax);
        EXPECT_DOUBLE_EQ(got[0].taxContent, c.taxContent);
        EXPECT_DOUBLE_EQ(got[0].total, c.total);
    }
}

TEST_F(RoomFinancial, OneLinePerRoomInNameOrderAndRebuildingReplacesThem) {
    // Three lines are expected, in room-name order: the line of the missing room, with an empty
    // name, sorts before A1 and B2. B2's line is 2 nights at 50, which is 100.
    const qint64 dbl = addRoomType("Double"), sgl = addRoomType("Single");
    const qint64 season = addSeason("Winter");
    addRate(dbl, season, 50);
    // Single has no rate this season: its line is there, at 0.
    const qint64 b = booking(2, season, 0, 0);
    addGuest(b, addRoom("B2", dbl));
    addGuest(b, addRoom("A1", sgl));
    addGuest(b, 999);  // its room is gone: no name, no type, no price
    modRoomFinancial::BuildRoomFinancial(conn(), b, settings);
    // Built twice: three lines rather than six show that a rebuild replaces the booking's lines.
    modRoomFinancial::BuildRoomFinancial(conn(), b, settings);
    const QList<Stored> got = lines(b);
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0].name, "");
    EXPECT_EQ(got[0].type, "");
    EXPECT_DOUBLE_EQ(got[0].total, 0);
    EXPECT_EQ(got[1].name, "A1");
    EXPECT_DOUBLE_EQ(got[1].total, 0);
    EXPECT_EQ(got[2].name, "B2");
    EXPECT_DOUBLE_EQ(got[2].subtotal, 100);

    // Another booking's lines are not touched; a booking without rooms ends with none.
    conn().insert("RoomFinancial", {"BookingNo", "RoomName", "Subtotal"}, {b + 1, "X", 5.0});
    conn().execute("Delete From Guests Where BookingNo = ?", {b});
    // With the guests gone, the rebuild deletes b's lines and writes none.
    modRoomFinancial::BuildRoomFinancial(conn(), b, settings);
    EXPECT_TRUE(lines(b).isEmpty());
    EXPECT_EQ(count("Select Count(*) From RoomFinancial"), 1);
    modRoomFinancial::DeleteRoomFinancial(conn(), b + 1);
    EXPECT_EQ(count("Select Count(*) From RoomFinancial"), 0);
}

// The first build writes two lines of 50. The rebuild would price per person, 3 adults at 50,
// which is 150 a line.
TEST_F(RoomFinancial, AFailedRebuildKeepsTheOldLines) {
    const qint64 type = addRoomType("Double");
    const qint64 season = addSeason("Winter");
    addRate(type, season, 50);
    const qint64 b = booking(1, season, 0, 0);
    addGuest(b, addRoom("1", type));
    addGuest(b, addRoom("2", type));
    modRoomFinancial::BuildRoomFinancial(conn(), b, settings);
    conn().execute("Update Guests Set AdultCount = 3");
    settings.roomCalculation = 1;
    // The second line cannot be written: the first must not stay without it, nor the
    // old ones be lost.
    conn().execute(
        "CREATE TRIGGER secondLine BEFORE INSERT ON RoomFinancial "
        "WHEN (Select Count(*) From RoomFinancial Where BookingNo = NEW.BookingNo) = 1 "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    // The trigger fires only when the booking already has exactly one line. It lets the rebuild's
    // first insert through once the old lines are gone and stops the second, so the throw must
    // undo the whole rebuild.
    EXPECT_THROW(modRoomFinancial::BuildRoomFinancial(conn(), b, settings), db::Error);
    const QList<Stored> got = lines(b);
    ASSERT_EQ(got.size(), 2);
    // The old per-room prices, 50 + 50, and not 150 on either line.
    EXPECT_DOUBLE_EQ(got[0].total + got[1].total, 100);
}

TEST_F(RoomFinancial, CancellingABookingLeavesNoLineOfIt) {
    const qint64 type = addRoomType("Double");
    const qint64 season = addSeason("Winter");
    addRate(type, season, 50);
    const qint64 b = booking(1, season, 0, 0);
    addGuest(b, addRoom("1", type));
    modRoomFinancial::BuildRoomFinancial(conn(), b, settings);
    ASSERT_EQ(lines(b).size(), 1);
    // Deleting the booking also removes its money lines, so no line of a booking that is gone is
    // left.
    bookings::deleteBooking(conn(), b, 0);
    EXPECT_EQ(count("Select Count(*) From RoomFinancial"), 0);
}

}  // namespace
