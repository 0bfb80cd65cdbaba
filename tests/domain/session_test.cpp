// The booking session without any window: two sessions on one file stand for two desks;
// where they write at the same time, the second desk is a process of its own.
#include "domain/bookings/bookingsession.h"
#include "domain/bookings/modRoomFinancial.h"
#include "platform/hotelfile.h"
#include "bookings_fixture.h"
#include "support/deskprocess.h"
#include "support/shown.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

using bookings::BookingSession;

// Per room, no tax, in pounds, as the tests' settings (BookingsTest).
const hotel::Settings DeskSettings{0, false, 0, QStringLiteral("£"), QString()};

// What a receptionist enters to complete the booking s works: a customer, Calc at the
// season, paid in full.
bookings::Completion completionFor(BookingSession& s, db::Connection& c, qint64 season, const hotel::Settings& settings,
                                   const QString& surname) {
    const QDate today(2026, 12, 9);
    bookings::Completion e;
    e.customer[1] = "Bea";
    e.customer[2] = surname;
    e.booking.bookDate = today;
    e.booking.leaveDate = today.addDays(s.read().bookDate.isValid() ? s.read().bookDate.daysTo(s.read().leaveDate) : 1);
    e.booking.status = 1;
    e.payment.pricingRate = season;
    const BookingSession::Priced p = s.price(c, season, e.booking.bookDate.daysTo(e.booking.leaveDate), 0, settings).priced;
    e.payment.total = p.charges.total;
    e.payment.deposit = p.charges.total;
    e.payment.balance = 0;
    return s.completion(e, today);
}

// A desk that opens the booking of its first argument and tells "loaded <its stored
// status>" and "ready"; on "go" completes it at the season of its second argument for the
// surname of its third, and tells "complete <the outcome>" and "status <stored status>".
CHANNEL_WORKER(completeBooking) {
    db::Connection c = hotelfile::connect();
    BookingSession b;
    try {
        if (!b.load(c, desk.args.value(0).toLongLong())) {
            desk.tell("not found");
            return 1;
        }
        desk.tell(QStringLiteral("loaded %1").arg(b.storedStatus()));
        b.readLists(c, DeskSettings);
        desk.tell("ready");
        if (!desk.await()) return 1;
        const bookings::Completion e =
            completionFor(b, c, desk.args.value(1).toLongLong(), DeskSettings, desk.args.value(2));
        const BookingSession::CompleteResult r = b.complete(c, e, DeskSettings);
        desk.tell(QStringLiteral("complete %1").arg(int(r.outcome)));
        desk.tell(QStringLiteral("status %1").arg(b.storedStatus()));
    } catch (const db::Error& e) {
        desk.tell("failed: " + e.description());
        return 2;
    }
    return 0;
}

// A desk that gives the booking of its first argument the room of its second, guest
// "Tom", and tells "saved <the outcome>".
CHANNEL_WORKER(addRoomToBooking) {
    db::Connection c = hotelfile::connect();
    try {
        const bookings::GuestSave r = bookings::saveGuest(
            c, desk.args.value(0).toLongLong(), desk.args.value(1).toLongLong(), "Tom", 1, 0, {}, DeskSettings);
        desk.tell(QStringLiteral("saved %1").arg(int(r)));
    } catch (const db::Error& e) {
        desk.tell("failed: " + e.description());
        return 2;
    }
    return 0;
}

// A desk that opens the booking of its first argument, says "ready", and on "go" cancels
// it and tells "cancel <the removal>" and "removed <0 or 1>".
CHANNEL_WORKER(cancelBooking) {
    const hotel::Settings& settings = DeskSettings;
    db::Connection c = hotelfile::connect();
    BookingSession b;
    try {
        if (!b.load(c, desk.args.value(0).toLongLong())) {
            desk.tell("not found");
            return 1;
        }
        b.readLists(c, settings);
        desk.tell("ready");
        if (!desk.await()) return 1;
        desk.tell(QStringLiteral("cancel %1").arg(int(b.cancel(c))));
        desk.tell(QStringLiteral("removed %1").arg(b.removed() ? 1 : 0));
    } catch (const db::Error& e) {
        desk.tell("failed: " + e.description());
        return 2;
    }
    return 0;
}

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
    bookings::Completion entries(BookingSession& s, const QString& surname) {
        return completionFor(s, conn(), season, settings, surname);
    }
    // Desk B, a process with its own handle of the file, completing booking n.
    std::unique_ptr<desks::DeskProcess> completingDesk(qint64 n, const QString& surname) {
        return std::make_unique<desks::DeskProcess>("completeBooking", dbPath,
                                                    QStringList{QString::number(n), QString::number(season), surname});
    }
    qint64 rowsOf(qint64 b) {
        return count(
            "Select (Select Count(*) From Bookings Where BookingNo = ?1) + (Select Count(*) From Guests Where "
            "BookingNo = ?1) + (Select Count(*) From Payments Where BookingNo = ?1)",
            {b});
    }

    qint64 type = 0, room = 0, other = 0, season = 0;
};

// Desk A makes a booking; desk B, a process of its own, opens it and completes it. A's next change of the stay is
// refused and says the booking keeps what B saved; A's closing keeps it, with B's customer
// and money. A booking nobody else touched goes when A closes.
TEST_F(Session, ABookingCompletedAtAnotherSessionSurvivesItsCreatorsClose) {
    BookingSession a;
    a.begin(0, room, 0);
    a.create(conn(), stay(), room);
    ASSERT_TRUE(a.readLists(conn(), settings).rooms.size() == 1);
    const qint64 n = a.bookingNo();

    const auto b = completingDesk(n, "Other");
    EXPECT_EQ(b->next(), QString("loaded %1").arg(bookings::ProvisionalStatus)) << b->errors().toStdString();
    ASSERT_TRUE(b->waitFor("ready")) << b->told().join(" | ").toStdString();
    b->send("go");
    ASSERT_EQ(b->next(), QString("complete %1").arg(int(BookingSession::Completed::First)));
    EXPECT_EQ(b->next(), "status 1");
    EXPECT_EQ(b->finish(), 0) << b->errors().toStdString();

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

// Session A prices a booking; desk B, a process of its own, gives it another room. A's completion is refused
// (its amounts priced one room), writes nothing, and a session that priced the booking as
// it now is saves it.
TEST_F(Session, ACompletionPricedForRowsChangedSinceIsRefused) {
    const qint64 n = addBooking(addCustomer("Ann", "Lee"), "2026-12-09", "2026-12-10", 1);
    conn().execute("Update Payments Set PricingRate = ?, Discount = 0 Where BookingNo = ?", {season, n});
    addGuest(n, room);
    BookingSession a;
    ASSERT_TRUE(a.load(conn(), n));
    a.readLists(conn(), settings);
    const bookings::Completion priced = entries(a, "Lee");
    desks::DeskProcess b("addRoomToBooking", dbPath, {QString::number(n), QString::number(other)});
    ASSERT_EQ(b.next(), QString("saved %1").arg(int(bookings::GuestSave::Saved))) << b.errors().toStdString();
    EXPECT_EQ(b.finish(), 0) << b.errors().toStdString();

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

// Cancel at session A after desk B, a process of its own, has taken a payment is refused and keeps B's save;
// a session that read the booking as it now is cancels it. A booking gone meanwhile is
// said to be gone from then on, and no write is tried.
TEST_F(Session, CancelKeepsAnotherSessionsSaveAndAGoneBookingStaysGone) {
    const qint64 n = addBooking(addCustomer("Ann", "Lee"), "2026-12-09", "2026-12-10", 1);
    addGuest(n, room);
    BookingSession a;
    ASSERT_TRUE(a.load(conn(), n));
    const auto b = completingDesk(n, "Lee");
    ASSERT_TRUE(b->waitFor("ready")) << b->told().join(" | ").toStdString() << b->errors().toStdString();
    b->send("go");
    ASSERT_EQ(b->next(), QString("complete %1").arg(int(BookingSession::Completed::Again)));
    EXPECT_EQ(b->finish(), 0) << b->errors().toStdString();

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

// A booking whose read met a file that cannot be reached is unread: it says so, writes
// nothing and is not removed at closing; read again once the file is back, it is ready.
// A booking the file holds but that cannot be read (no arrival), and one that is not
// there, are never unread: reading them again would change nothing.
TEST_F(Session, OnlyAFileAwayLeavesABookingUnreadToBeReadAgain) {
    const qint64 n = addBooking(addCustomer("Ann", "Lee"), "2026-12-20", "2026-12-23");
    addGuest(n, room);
    const QString folder = QFileInfo(dbPath).absolutePath();
    BookingSession s;
    s.begin(n, 0, 0);
    ASSERT_TRUE(QDir().rename(folder, folder + ".away"));
    {
        db::Connection away = hotelfile::connect();
        EXPECT_THROW(s.load(away, n), db::Unreachable);
    }
    ASSERT_TRUE(QDir().rename(folder + ".away", folder));
    EXPECT_TRUE(s.unread());
    EXPECT_FALSE(s.recordReady());
    EXPECT_TRUE(s.whyNotWritable().value_or(QString()).contains("read again")) << s.whyNotWritable()->toStdString();
    EXPECT_EQ(int(s.writeStay(conn(), stay(4), settings).outcome), int(BookingSession::StayWrite::Skipped));
    EXPECT_FALSE(s.removesWhenClosing());
    EXPECT_EQ(conn().scalar("Select LeaveDate From Bookings Where BookingNo = ?", {n}).toString(), "2026-12-23");
    ASSERT_TRUE(s.load(conn(), n));
    EXPECT_FALSE(s.unread());
    EXPECT_TRUE(s.recordReady());
    EXPECT_EQ(s.read().leaveDate, d(2026, 12, 23));
    EXPECT_FALSE(s.whyNotWritable());

    const qint64 broken = addBooking(addCustomer("Bo", "Ray"), "someday", "2026-12-21");
    BookingSession b;
    b.begin(broken, 0, 0);
    EXPECT_THROW(b.load(conn(), broken), db::Error);
    EXPECT_FALSE(b.unread());
    EXPECT_TRUE(b.whyNotWritable().value_or(QString()).contains("Please close this window"));
    BookingSession gone;
    gone.begin(999, 0, 0);
    EXPECT_FALSE(gone.load(conn(), 999));
    EXPECT_FALSE(gone.unread());
    EXPECT_EQ(gone.whyNotWritable().value_or(QString()), bookings::goneMessage(999));
}

// Desk A writes its stay while desk B, a process with its own handle of the file,
// cancels the booking, in either order. Cancelled first: A's write is refused as gone,
// writes nothing back (no row comes back to life), says so once, and A's close finds
// nothing to remove. The stay written first: B's cancel is refused, since B confirmed
// the booking as it showed it, and the booking keeps A's stay.
TEST_F(Session, ACancelAndAStayWrittenAtTheSameTimeAtTwoSessions) {
    const qint64 bystander = addBooking(addCustomer("Cy", "Roe"), "2026-12-09", "2026-12-10", 1);
    addGuest(bystander, other);

    for (const bool cancelFirst : {true, false}) {
        SCOPED_TRACE(cancelFirst ? "cancelled first" : "stay written first");
        BookingSession a;
        a.begin(0, room, 0);
        a.create(conn(), stay(), room);
        a.readLists(conn(), settings);
        const qint64 n = a.bookingNo();
        desks::DeskProcess deskB("cancelBooking", dbPath, {QString::number(n)});
        ASSERT_TRUE(deskB.waitFor("ready")) << deskB.told().join(" | ").toStdString() << deskB.errors().toStdString();
        const bookings::BookingFields longer = stay(3);

        if (cancelFirst) {
            deskB.send("go");
            EXPECT_EQ(deskB.next(), QStringLiteral("cancel %1").arg(int(bookings::Removal::Removed)));
            EXPECT_EQ(deskB.finish(), 0) << deskB.errors().toStdString();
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
            deskB.send("go");
            EXPECT_EQ(deskB.next(), QStringLiteral("cancel %1").arg(int(bookings::Removal::Changed)));
            EXPECT_EQ(deskB.next(), "removed 0");
            EXPECT_EQ(deskB.finish(), 0) << deskB.errors().toStdString();
            EXPECT_EQ(rowsOf(n), 3);
            EXPECT_EQ(db::toDate(conn().scalar("Select LeaveDate From Bookings Where BookingNo = ?", {n})), longer.leaveDate);
            // A's own close still removes what A made and nobody else has touched since.
            EXPECT_EQ(int(a.removeWhenClosing(conn())), int(bookings::Removal::Removed));
            EXPECT_EQ(rowsOf(n), 0);
        }
        EXPECT_EQ(rowsOf(bystander), 3) << "another booking keeps its rows";
    }
}

// OK's checks that the rows it saves are still as the session read them: the customer,
// the booking and the payment row, each changed (by so little as a letter's case) or
// removed at another desk after the reading. The save is refused with the row named,
// and nothing of it is written.
TEST_F(Session, OkRefusesWhenARowItSavesChangedOrWentSinceItWasRead) {
    const auto goneText = [](const char* what, qint64 n) {
        return QString("The %1 of Booking No: %2 no longer exists; it may have been deleted at another desk.").arg(what).arg(n);
    };
    const struct {
        const char* what;
        const char* elsewhere;   // on the booking ?1
        const char* changedRow;  // "customer details" …; nullptr when the row went
        const char* goneRow;     // "customer" …, or "" for the booking itself
    } cases[] = {
        {"customer changed",
         "Update Customers Set Surname = 'LEE' Where CustomerNo = (Select CustomerNo From Bookings Where BookingNo = ?1)",
         "customer details", nullptr},
        {"customer gone", "Delete From Customers Where CustomerNo = (Select CustomerNo From Bookings Where BookingNo = ?1)",
         nullptr, "customer"},
        {"booking changed", "Update Bookings Set CarCount = 2 Where BookingNo = ?1", "booking details", nullptr},
        {"booking gone", "Delete From Bookings Where BookingNo = ?1", nullptr, ""},
        {"payment changed", "Update Payments Set PayMethod = 'Cash' Where BookingNo = ?1", "payment details", nullptr},
        {"payment gone", "Delete From Payments Where BookingNo = ?1", nullptr, "payment record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        conn().execute("Delete From Guests");  // the room free again for this case's booking
        const qint64 n = addBooking(addCustomer("Ann", "Lee"), "2026-12-09", "2026-12-10", 1);
        conn().execute("Update Payments Set PricingRate = ?, Discount = 0 Where BookingNo = ?", {season, n});
        addGuest(n, room);
        BookingSession s;
        ASSERT_TRUE(s.load(conn(), n));
        s.readLists(conn(), settings);
        const bookings::Completion e = entries(s, "Other");
        conn().execute(c.elsewhere, {n});

        const BookingSession::CompleteResult r = s.complete(conn(), e, settings);
        EXPECT_EQ(int(r.outcome), int(BookingSession::Completed::Refused));
        if (c.changedRow)
            EXPECT_TRUE(r.message.startsWith(QString("Booking No: %1 could not be saved: its %2 were changed at another "
                                                     "desk")
                                                 .arg(n)
                                                 .arg(c.changedRow)))
                << r.message.toStdString();
        else
            EXPECT_EQ(r.message, *c.goneRow ? goneText(c.goneRow, n) : bookings::goneMessage(n));
        EXPECT_EQ(count("Select Count(*) From Customers Where Surname = 'Other' Or Firstname = 'Bea'"), 0);
        EXPECT_EQ(count("Select Count(*) From Payments Where BookingNo = ? And Deposit Is Not Null", {n}), 0);
        EXPECT_EQ(count("Select Count(*) From RoomFinancial Where BookingNo = ?", {n}), 0);
        EXPECT_EQ(count("Select Count(*) From Bookings Where BookingNo = ? And CarCount = 2", {n}),
                  QString(c.what) == "booking changed" ? 1 : 0)
            << "the other desk's change stays";
    }
}

// A provisional booking is written provisional whatever the status list shows; a
// completed one with the status chosen.
// Calc prices the stay at a season with a rate for each room; at one without, it is
// refused as an outcome, never priced at 0, and what was priced before stays noted.
TEST_F(Session, CalcAtASeasonWithoutARateIsRefusedAndNotesNothing) {
    const qint64 n = addBooking(addCustomer("Ann", "Lee"), "2026-12-09", "2026-12-11", 1);
    addGuest(n, room);
    const qint64 bare = addSeason("Summer");
    BookingSession s;
    ASSERT_TRUE(s.load(conn(), n));
    const BookingSession::PriceResult priced = s.price(conn(), season, 2, 0, settings);
    ASSERT_EQ(int(priced.outcome), int(BookingSession::Pricing::Priced)) << priced.message.toStdString();
    EXPECT_DOUBLE_EQ(priced.priced.charges.total, 91);
    EXPECT_DOUBLE_EQ(s.lastPriced().charges.total, 91);

    const BookingSession::PriceResult refused = s.price(conn(), bare, 3, 0, settings);
    EXPECT_EQ(int(refused.outcome), int(BookingSession::Pricing::Unpriced));
    EXPECT_TRUE(refused.message.startsWith("The stay cannot be priced, because the season \"Summer\" has no rate"))
        << refused.message.toStdString();
    EXPECT_EQ(s.lastPriced().season, season) << "nothing of the refused Calc is noted";
    EXPECT_EQ(s.lastPriced().nights, 2);
}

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
    // Un-Available costs nothing, whoever the booking is for (mend 103).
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
