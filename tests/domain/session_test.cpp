// The booking session without any window: two sessions on one file stand for two desks.
#include "domain/bookings/bookingsession.h"
#include "domain/bookings/modRoomFinancial.h"
#include "platform/hotelfile.h"
#include "bookings_fixture.h"
#include "support/shown.h"

namespace {

using bookings::BookingSession;

class Session : public BookingsTest {
protected:
    void SetUp() override {
        BookingsTest::SetUp();
        type = addRoomType("Double");
        room = addRoom("101", type);
        other = addRoom("102", type);
        season = addSeason("Winter");
        addRate(type, season, 45.5);
    }

    bookings::BookingFields stay(int nights = 1) const {
        bookings::BookingFields f;
        f.bookDate = d(2026, 12, 9);
        f.leaveDate = f.bookDate.addDays(nights);
        return f;
    }
    // What a receptionist enters to complete the booking s works: a customer, Calc at the
    // season, paid in full.
    bookings::Completion entries(BookingSession& s, const QString& surname) {
        bookings::Completion e;
        e.customer[1] = "Bea";
        e.customer[2] = surname;
        e.booking = stay(int(s.read().bookDate.isValid() ? s.read().bookDate.daysTo(s.read().leaveDate) : 1));
        e.booking.status = 1;
        e.payment.pricingRate = season;
        const BookingSession::Priced p =
            s.price(conn(), season, e.booking.bookDate.daysTo(e.booking.leaveDate), 0, settings);
        e.payment.total = p.charges.total;
        e.payment.deposit = p.charges.total;
        e.payment.balance = 0;
        return s.completion(e, d(2026, 12, 9));
    }
    qint64 rowsOf(qint64 b) {
        return count(
            "Select (Select Count(*) From Bookings Where BookingNo = ?1) + (Select Count(*) From Guests Where "
            "BookingNo = ?1) + (Select Count(*) From Payments Where BookingNo = ?1)",
            {b});
    }

    qint64 type = 0, room = 0, other = 0, season = 0;
};

// Desk A makes a booking; desk B opens it and completes it. A's next change of the stay is
// refused and says the booking keeps what B saved; A's closing keeps it, with B's customer
// and money. A booking nobody else touched goes when A closes.
TEST_F(Session, ABookingCompletedAtAnotherSessionSurvivesItsCreatorsClose) {
    BookingSession a;
    a.begin(0, room, 0);
    a.create(conn(), stay(), room);
    ASSERT_TRUE(a.readLists(conn(), settings).rooms.size() == 1);
    const qint64 n = a.bookingNo();

    BookingSession b;
    ASSERT_TRUE(b.load(conn(), n));
    EXPECT_EQ(b.storedStatus(), bookings::ProvisionalStatus);
    b.readLists(conn(), settings);
    const BookingSession::CompleteResult done = b.complete(conn(), entries(b, "Other"), settings);
    ASSERT_EQ(int(done.outcome), int(BookingSession::Completed::First)) << done.message.toStdString();
    EXPECT_EQ(b.storedStatus(), 1);

    bookings::BookingFields longer = stay(2);
    const BookingSession::StayResult refused = a.writeStay(conn(), longer, settings);
    EXPECT_EQ(int(refused.outcome), int(BookingSession::StayWrite::Refused));
    EXPECT_TRUE(refused.message.contains("the booking keeps what the other desk saved")) << refused.message.toStdString();
    EXPECT_EQ(int(a.writeStay(conn(), longer, settings).outcome), int(BookingSession::StayWrite::Skipped)) << "said once";

    ASSERT_TRUE(a.removesWhenClosing()) << "a's memory still says provisional";
    EXPECT_EQ(int(a.removeWhenClosing(conn())), int(bookings::Removal::Completed));
    EXPECT_EQ(rowsOf(n), 3);
    EXPECT_EQ(conn()
                  .scalar("Select Surname From Customers Where CustomerNo = "
                          "(Select CustomerNo From Bookings Where BookingNo = ?)",
                          {n})
                  .toString(),
              "Other");
    EXPECT_DOUBLE_EQ(db::toDouble(conn().scalar("Select Deposit From Payments Where BookingNo = ?", {n})), 45.5);

    BookingSession alone;
    alone.begin(0, other, 0);
    alone.create(conn(), stay(), other);
    alone.readLists(conn(), settings);
    EXPECT_EQ(int(alone.removeWhenClosing(conn())), int(bookings::Removal::Removed));
    EXPECT_EQ(rowsOf(alone.bookingNo()), 0);
    EXPECT_FALSE(alone.removesWhenClosing());
}

// Session A prices a booking; session B gives it another room. A's completion is refused
// (its amounts priced one room), writes nothing, and a session that priced the booking as
// it now is saves it.
TEST_F(Session, ACompletionPricedForRowsChangedSinceIsRefused) {
    const qint64 n = addBooking(addCustomer("Ann", "Lee"), "2026-12-09", "2026-12-10", 1);
    conn().execute("Update Payments Set PricingRate = ?, Discount = 0 Where BookingNo = ?", {season, n});
    addGuest(n, room);
    BookingSession a, b;
    ASSERT_TRUE(a.load(conn(), n));
    a.readLists(conn(), settings);
    const bookings::Completion priced = entries(a, "Lee");
    ASSERT_TRUE(b.load(conn(), n));
    ASSERT_EQ(int(bookings::saveGuest(conn(), n, other, "Tom", 1, 0, {}, settings)), int(bookings::GuestSave::Saved));

    const BookingSession::CompleteResult r = a.complete(conn(), priced, settings);
    EXPECT_EQ(int(r.outcome), int(BookingSession::Completed::Refused));
    EXPECT_TRUE(r.message.contains("its rooms, guests or extras were changed at another desk")) << r.message.toStdString();
    // B's room priced the booking again at once; nothing of A's save (what was paid) is in.
    EXPECT_DOUBLE_EQ(db::toDouble(conn().scalar("Select Total From Payments Where BookingNo = ?", {n})), 91.0);
    EXPECT_TRUE(conn().scalar("Select Deposit From Payments Where BookingNo = ?", {n}).isNull());

    BookingSession again;
    ASSERT_TRUE(again.load(conn(), n));
    again.readLists(conn(), settings);
    const BookingSession::CompleteResult saved = again.complete(conn(), entries(again, "Lee"), settings);
    EXPECT_EQ(int(saved.outcome), int(BookingSession::Completed::Again));
    EXPECT_DOUBLE_EQ(db::toDouble(conn().scalar("Select Total From Payments Where BookingNo = ?", {n})), 91.0);
    EXPECT_EQ(count("Select Count(*) From RoomFinancial Where BookingNo = ?", {n}), 2);
}

// Cancel at session A after session B has taken a payment is refused and keeps B's save;
// a session that read the booking as it now is cancels it. A booking gone meanwhile is
// said to be gone from then on, and no write is tried.
TEST_F(Session, CancelKeepsAnotherSessionsSaveAndAGoneBookingStaysGone) {
    const qint64 n = addBooking(addCustomer("Ann", "Lee"), "2026-12-09", "2026-12-10", 1);
    addGuest(n, room);
    BookingSession a, b;
    ASSERT_TRUE(a.load(conn(), n));
    ASSERT_TRUE(b.load(conn(), n));
    b.readLists(conn(), settings);
    ASSERT_EQ(int(b.complete(conn(), entries(b, "Lee"), settings).outcome), int(BookingSession::Completed::Again));

    EXPECT_EQ(int(a.cancel(conn())), int(bookings::Removal::Changed));
    EXPECT_EQ(rowsOf(n), 3);
    EXPECT_TRUE(BookingSession::cancelRefused(n).contains("has not been cancelled"));
    BookingSession fresh;
    ASSERT_TRUE(fresh.load(conn(), n));
    EXPECT_EQ(int(fresh.cancel(conn())), int(bookings::Removal::Removed));
    EXPECT_EQ(rowsOf(n), 0);

    EXPECT_FALSE(a.stillThere(conn()));
    EXPECT_EQ(a.whyNotWritable().value_or(QString()), bookings::goneMessage(n));
    BookingSession late;
    EXPECT_FALSE(late.load(conn(), n));
    EXPECT_TRUE(late.goneElsewhere());
    EXPECT_FALSE(late.recordReady());
    EXPECT_EQ(late.whyNotWritable().value_or(QString()), bookings::goneMessage(n));
}

// Desk A writes its stay while desk B cancels the booking, each with its own connection,
// in either order. Cancelled first: A's write is refused as gone, writes nothing back
// (no row comes back to life), says so once, and A's close finds nothing to remove. The
// stay written first: B's cancel is refused, since B confirmed the booking as it showed
// it, and the booking keeps A's stay.
TEST_F(Session, ACancelAndAStayWrittenAtTheSameTimeAtTwoSessions) {
    db::Connection deskB = hotelfile::connect(dbPath);
    ASSERT_TRUE(deskB.isOpen()) << deskB.openError().toStdString();
    const qint64 bystander = addBooking(addCustomer("Cy", "Roe"), "2026-12-09", "2026-12-10", 1);
    addGuest(bystander, other);

    for (const bool cancelFirst : {true, false}) {
        SCOPED_TRACE(cancelFirst ? "cancelled first" : "stay written first");
        BookingSession a;
        a.begin(0, room, 0);
        a.create(conn(), stay(), room);
        a.readLists(conn(), settings);
        const qint64 n = a.bookingNo();
        BookingSession b;
        ASSERT_TRUE(b.load(deskB, n));
        b.readLists(deskB, settings);
        const bookings::BookingFields longer = stay(3);

        if (cancelFirst) {
            ASSERT_EQ(int(b.cancel(deskB)), int(bookings::Removal::Removed));
            const BookingSession::StayResult r = a.writeStay(conn(), longer, settings);
            EXPECT_EQ(int(r.outcome), int(BookingSession::StayWrite::Refused));
            EXPECT_EQ(r.message, bookings::goneMessage(n));
            EXPECT_EQ(rowsOf(n), 0) << "nothing of the booking is written back";
            EXPECT_TRUE(a.goneElsewhere());
            EXPECT_EQ(a.whyNotWritable().value_or(QString()), bookings::goneMessage(n));
            EXPECT_EQ(int(a.writeStay(conn(), longer, settings).outcome), int(BookingSession::StayWrite::Skipped))
                << "said once";
            EXPECT_EQ(int(a.removeWhenClosing(conn())), int(bookings::Removal::Gone));
            EXPECT_FALSE(a.removesWhenClosing());
        } else {
            ASSERT_EQ(int(a.writeStay(conn(), longer, settings).outcome), int(BookingSession::StayWrite::Written));
            EXPECT_EQ(int(b.cancel(deskB)), int(bookings::Removal::Changed));
            EXPECT_FALSE(b.removed());
            EXPECT_EQ(rowsOf(n), 3);
            EXPECT_EQ(db::toDate(conn().scalar("Select LeaveDate From Bookings Where BookingNo = ?", {n})), longer.leaveDate);
            // A's own close still removes what A made and nobody else has touched since.
            EXPECT_EQ(int(a.removeWhenClosing(conn())), int(bookings::Removal::Removed));
            EXPECT_EQ(rowsOf(n), 0);
        }
        EXPECT_EQ(rowsOf(bystander), 3) << "another booking keeps its rows";
    }
}

// A provisional booking is written provisional whatever the status list shows; a
// completed one with the status chosen.
TEST_F(Session, TheStatusWrittenWithTheStay) {
    BookingSession fresh;
    fresh.begin(0, 0, 0);
    fresh.create(conn(), stay(), 0);
    const qint64 completed = addBooking(addCustomer("Ann", "Lee"), "2026-12-09", "2026-12-10", 1);
    BookingSession loaded;
    ASSERT_TRUE(loaded.load(conn(), completed));
    for (const int chosen : {0, 1, 2}) {
        SCOPED_TRACE(chosen);
        EXPECT_EQ(fresh.statusToWrite(chosen), bookings::ProvisionalStatus);
        EXPECT_EQ(loaded.statusToWrite(chosen), chosen);
        for (BookingSession* s : {&fresh, &loaded}) {
            bookings::BookingFields f = stay();
            f.status = chosen;
            ASSERT_EQ(int(s->writeStay(conn(), f, settings).outcome), int(BookingSession::StayWrite::Written));
            EXPECT_EQ(db::toLong(conn().scalar("Select Status From Bookings Where BookingNo = ?", {s->bookingNo()})),
                      s == &fresh ? bookings::ProvisionalStatus : chosen);
        }
    }
    // Un-Available costs nothing, whoever the booking is for (mend @33.52).
    EXPECT_TRUE(fresh.costsNothing(2));
    EXPECT_FALSE(fresh.costsNothing(1));
    EXPECT_TRUE(loaded.costsNothing(2));
}

// OK's checks of the entries, in their order: the first that fails refuses, on its tab.
TEST_F(Session, CompletionRefusalsComeInTheirOrder) {
    const qint64 n = addBooking(addCustomer("Ann", "Lee"), "2026-12-09", "2026-12-10", 1);
    BookingSession s;
    ASSERT_TRUE(s.load(conn(), n));
    s.readLists(conn(), settings);
    const QString names = "Please complete the customers firstname and surname!";
    const QString noRoom =
        "A booking must have at least one room assigned.\nPlease assign a room by clicking \"Add / "
        "Remove Rooms\"";
    const QString paidBalance = "Please complete the amount paid and balance fields!";
    const QString calc = "Please click \"Calc\" to calculate total stay charges";
    const QString numbers = "Amount paid and balance must be entered as numbers only!";
    struct Case {
        const char* what;
        bookings::CompletionEntries e;
        bool withRoom;
        QString message;
        bookings::BookingTab tab;
    };
    const QString amount = shown::numbers("45.50");
    const Case cases[] = {
        {"no first name", {" ", "Lee", amount, "0", amount}, true, names, bookings::BookingTab::General},
        {"no room, nothing paid", {"Ann", "Lee", amount, "", ""}, false, noRoom, bookings::BookingTab::Booking},
        {"no balance", {"Ann", "Lee", amount, "0", " "}, true, paidBalance, bookings::BookingTab::Payment},
        {"no total, letters paid", {"Ann", "Lee", "", "TEN", amount}, true, calc, bookings::BookingTab::Payment},
        {"letters paid", {"Ann", "Lee", amount, "TEN", amount}, true, numbers, bookings::BookingTab::Payment},
        {"all there", {"Ann", "Lee", amount, "0", amount}, true, QString(), bookings::BookingTab::General},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        conn().execute("Delete From Guests");
        if (c.withRoom) addGuest(n, room);
        s.readLists(conn(), settings);
        const std::optional<bookings::Refusal> r = s.completionRefusal(c.e);
        ASSERT_EQ(r.has_value(), !c.message.isEmpty());
        if (!r) continue;
        EXPECT_EQ(r->message, c.message);
        EXPECT_EQ(int(r->tab), int(c.tab));
    }
}

// The Paid box's rule and the balance that follows a new total, in the locale's numbers.
TEST_F(Session, TheBalanceFollowsTotalAndPaid) {
    struct Case {
        QString total, paid;
        std::optional<QString> paidAfter;
        QString balance;
        std::optional<QString> forTotal;
    };
    const Case cases[] = {
        {shown::numbers("100.00"), shown::numbers("40"), std::nullopt, shown::amount(60), shown::amount(60)},
        {shown::numbers("100.00"), "", QString("0"), shown::amount(100), std::nullopt},
        {shown::numbers("100.00"), "TEN", QString("0"), shown::amount(100), std::nullopt},
        {"", shown::numbers("40"), std::nullopt, shown::amount(-40), std::nullopt},
        {shown::numbers("1,234.50"), shown::numbers("0.50"), std::nullopt, shown::amount(1234), shown::amount(1234)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.total + " / " + c.paid).toStdString());
        const BookingSession::Balance b = BookingSession::paidRule(c.total, c.paid);
        EXPECT_EQ(b.paid, c.paidAfter);
        EXPECT_EQ(b.balance, c.balance);
        EXPECT_EQ(BookingSession::balanceForTotal(c.total, c.paid), c.forTotal);
    }
}

// What the session reads of a payment: the card number masked (and kept as stored when
// saved as shown), the security code never, Null columns as none.
TEST_F(Session, TheCardIsReadMaskedAndItsCodeNever) {
    const qint64 n = addBooking(addCustomer("Ann", "Lee"), "2026-12-09", "2026-12-10", 1);
    addGuest(n, room);
    conn().execute(
        "Update Payments Set NameOnCard = 'A LEE', CardNumber = '4111111111111111', CardSecurity = '123', "
        "Total = 45.5 Where BookingNo = ?",
        {n});
    BookingSession s;
    ASSERT_TRUE(s.load(conn(), n));
    EXPECT_EQ(s.read().card[0].toString(), "A LEE");
    EXPECT_EQ(s.read().card[1].toString(), "************1111");
    EXPECT_EQ(s.cardShown(), "************1111");
    EXPECT_TRUE(s.read().card[4].isNull());
    EXPECT_TRUE(s.read().card[2].isNull());
    EXPECT_DOUBLE_EQ(s.read().amounts[0].toDouble(), 45.5);
    EXPECT_TRUE(s.read().amounts[1].isNull());

    s.readLists(conn(), settings);
    bookings::Completion e = entries(s, "Lee");
    e.payment.card[1] = s.cardShown();
    e.payment.keepCardNumber = true;
    ASSERT_EQ(int(s.complete(conn(), e, settings).outcome), int(BookingSession::Completed::Again));
    EXPECT_EQ(conn().scalar("Select CardNumber From Payments Where BookingNo = ?", {n}).toString(), "4111111111111111");
    EXPECT_EQ(conn().scalar("Select CardSecurity From Payments Where BookingNo = ?", {n}).toString(), "");
}

}  // namespace
