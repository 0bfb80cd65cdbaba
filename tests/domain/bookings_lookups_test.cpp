// What the booking windows read without changing anything: the calendar's drawing and
// its line about a booking, the free rooms of a period, and the customers a booking may
// be given.
#include "domain/bookings/availability.h"
#include "domain/bookings/calendar.h"
#include "domain/bookings/existingcustomers.h"
#include "bookings_fixture.h"

#include <algorithm>

namespace {

// Rooms 101 (Twin), 102, 103 (Double) and 104 (Twin). Lee holds 101 on the nights of
// the 8th to the 10th, Kay 101 on the 11th, Roe (provisional) 103 on the 10th and 11th;
// 102 was last booked in 2020, 104 never.
class BookingLookups : public BookingsTest {
protected:
    void SetUp() override {
        BookingsTest::SetUp();
        const qint64 twin = addRoomType("Twin"), dbl = addRoomType("Double");
        r102 = addRoom("102", dbl);
        r101 = addRoom("101", twin);
        r103 = addRoom("103", dbl);
        r104 = addRoom("104", twin);
        lee = addBooking(addCustomer("Ann", "Lee"), "2026-12-08", "2026-12-11", 1);
        addGuest(lee, r101);
        conn().execute("Update Payments Set Total = 90, Deposit = 20, Balance = 70 Where BookingNo = ?", {lee});
        kay = addBooking(addCustomer("Bo", "Kay"), "2026-12-11", "2026-12-12", 1);
        addGuest(kay, r101);
        roe = addBooking(addCustomer("Cy", "Roe"), "2026-12-10", "2026-12-12", 3);
        addGuest(roe, r103);
        old = addBooking(addCustomer("Di", "Po"), "2020-01-01", "2020-01-03", 1);
        addGuest(old, r102);
    }
    qint64 r101 = 0, r102 = 0, r103 = 0, r104 = 0, lee = 0, kay = 0, roe = 0, old = 0;
};

// Rooms by name, a day a column, each booked night showing its booking; the departure
// day is free.
TEST_F(BookingLookups, TheCalendarShowsEveryBookedNightInItsRoomsRow) {
    const calendar::Drawing g = calendar::draw(conn(), d(2026, 12, 9), 4);
    EXPECT_EQ(g.days, (QList<QDate>{d(2026, 12, 9), d(2026, 12, 10), d(2026, 12, 11)}));
    EXPECT_EQ(g.lastDay(), d(2026, 12, 11));
    QStringList captions;
    for (const calendar::Room& r : g.rooms) captions << r.caption();
    EXPECT_EQ(captions, (QStringList{"101   [Twin]", "102   [Double]", "103   [Double]", "104   [Twin]"}));
    const auto row = [&](int room) {
        QStringList texts;
        for (int day = 0; day < g.days.size(); ++day) texts << g.cell(room, day).text;
        return texts;
    };
    const QString leeText = QString("Lee [%1]").arg(lee), kayText = QString("Kay [%1]").arg(kay),
                  roeText = QString("Roe [%1]").arg(roe);
    EXPECT_EQ(row(0), (QStringList{leeText, leeText, kayText}));
    EXPECT_EQ(row(1), (QStringList{"", "", ""}));
    EXPECT_EQ(row(2), (QStringList{"", roeText, roeText}));
    EXPECT_EQ(row(3), (QStringList{"", "", ""}));
    EXPECT_EQ(g.cell(0, 2).bookingNo, kay);
    EXPECT_FALSE(g.cell(1, 0).booked());
    EXPECT_EQ(db::toLong(g.cell(2, 1).status), 3);

    // A grid of the room column alone has no days; a day that is no date is an error.
    const calendar::Drawing narrow = calendar::draw(conn(), d(2026, 12, 9), 1);
    EXPECT_TRUE(narrow.days.isEmpty());
    EXPECT_TRUE(narrow.cells.empty());
    EXPECT_THROW(calendar::draw(conn(), QDate(), 4), db::Error);
}

TEST_F(BookingLookups, TheCalendarsLineAboutABooking) {
    const std::optional<calendar::BookingSummary> s = calendar::bookingSummary(conn(), lee);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->name, "Lee, Ann");
    EXPECT_EQ(s->arrival, d(2026, 12, 8));
    EXPECT_EQ(s->departure, d(2026, 12, 11));
    EXPECT_DOUBLE_EQ(s->total.toDouble(), 90.0);
    EXPECT_DOUBLE_EQ(s->paid.toDouble(), 20.0);
    EXPECT_DOUBLE_EQ(s->balance.toDouble(), 70.0);
    const std::optional<calendar::BookingSummary> provisional = calendar::bookingSummary(conn(), roe);
    ASSERT_TRUE(provisional.has_value());
    EXPECT_TRUE(provisional->total.isNull());
    EXPECT_FALSE(calendar::bookingSummary(conn(), 9999).has_value()) << "a booking that is gone";
}

// The free rooms of a period by type, and as a list with each room's latest arrival
// (from the recent bookings, or from the whole history for a room not booked lately).
TEST_F(BookingLookups, TheFreeRoomsOfAPeriod) {
    const auto types = [&](const QDate& from, const QDate& to) {
        QStringList out;
        for (const bookings::FreeRoomType& t : bookings::freeRoomTypes(conn(), from, to))
            out << QString("%1 %2").arg(t.rooms).arg(t.roomType);
        return out;
    };
    EXPECT_EQ(types(d(2026, 12, 10), d(2026, 12, 11)), (QStringList{"1 Double", "1 Twin"}));
    EXPECT_EQ(types(d(2026, 12, 12), d(2026, 12, 13)), (QStringList{"2 Double", "2 Twin"}));
    conn().execute("Insert Into Guests (BookingNo, RoomNo, GuestName) Values (?, ?, 'x'), (?, ?, 'y')",
                   {roe, r102, roe, r104});
    EXPECT_EQ(types(d(2026, 12, 10), d(2026, 12, 11)), QStringList{}) << "every room taken";
    conn().execute("Delete From Guests Where GuestName In ('x', 'y')");

    const auto available = [&](const QDate& from, const QDate& to) {
        QList<bookings::AvailableRoom> rooms = bookings::availableRooms(conn(), from, to, d(2026, 12, 9));
        std::sort(rooms.begin(), rooms.end(), [](const auto& a, const auto& b) { return a.roomName < b.roomName; });
        QStringList out;
        for (const bookings::AvailableRoom& r : rooms)
            out << QString("%1 %2 %3 %4")
                       .arg(r.roomName, r.roomType, r.attribute,
                            r.lastBooked.isNull() ? QString("never") : db::toText(r.lastBooked));
        return out;
    };
    EXPECT_EQ(available(d(2026, 12, 10), d(2026, 12, 11)), (QStringList{"102 Double  2020-01-01", "104 Twin  never"}));
    EXPECT_EQ(available(d(2026, 12, 12), d(2026, 12, 13)),
              (QStringList{"101 Twin  2026-12-11", "102 Double  2020-01-01", "103 Double  2026-12-10", "104 Twin  never"}));
}

// The customers whose surname begins with what was typed, in any case and alphabet;
// "%" and "_" are letters.
TEST_F(BookingLookups, TheCustomersABookingMayBeGiven) {
    for (const char* s : {"Özil", "Smith", "Sm_th", "100% Ltd"}) addCustomer("X", QString::fromUtf8(s));
    const auto found = [&](const char* typed) {
        QStringList out;
        for (const bookings::CustomerChoice& c : bookings::customersBySurname(conn(), QString::fromUtf8(typed)))
            out << c.surname;
        return out;
    };
    const struct {
        const char* typed;
        QStringList listed;
    } cases[] = {
        {"öz", {"Özil"}}, {"SM", {"Sm_th", "Smith"}}, {"sm_", {"Sm_th"}},
        {"%", {}},        {"100%", {"100% Ltd"}},     {"le", {"Lee"}},
        {"nobody", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(found(c.typed), c.listed);
        EXPECT_EQ(bookings::anyCustomerBySurname(conn(), QString::fromUtf8(c.typed)), !c.listed.isEmpty());
    }
}

}  // namespace
