// The rows of one booking: the provisional booking and the delete cascade.
#include "domain/bookings/bookingrows.h"
#include "bookings_fixture.h"
#include "domain/setup/setuptables.h"

#include <functional>

namespace {

class BookingRows : public BookingsTest {
protected:
    // A booking with two guests, each with a venue booking, a payment, extras and money
    // lines; returns its number.
    qint64 fullBooking(qint64 customer, qint64 room1, qint64 room2) {
        const qint64 b = addBooking(customer, "2026-12-09", "2026-12-11");
        for (qint64 room : {room1, room2}) {
            const qint64 g = addGuest(b, room);
            conn().insert("VenueBookings", {"GuestNo", "VenueDetailID", "ArriveDate"}, {g, 1, "2026-12-10"});
            conn().insert("RoomFinancial", {"BookingNo", "RoomName", "Subtotal"}, {b, "R", 10.0});
        }
        addExtra(b, "Breakfast", 9);
        return b;
    }
    qint64 rowsOf(qint64 b) {
        return count(
            "Select (Select Count(*) From Guests Where BookingNo = ?1) + "
            "(Select Count(*) From Payments Where BookingNo = ?1) + "
            "(Select Count(*) From Extras Where BookingNo = ?1) + "
            "(Select Count(*) From Bookings Where BookingNo = ?1) + "
            "(Select Count(*) From RoomFinancial Where BookingNo = ?1) + "
            "(Select Count(*) From VenueBookings Where GuestNo In (Select GuestNo From Guests Where BookingNo = ?1))",
            {b});
    }
};

TEST_F(BookingRows, ProvisionalBookingRows) {
    bookings::BookingFields f;
    f.bookDate = d(2026, 12, 9);
    f.leaveDate = d(2026, 12, 10);
    const qint64 type = addRoomType("Double");
    const qint64 room = addRoom("7", type);
    const bookings::NewBooking nb = bookings::createProvisionalBooking(conn(), f, room);

    db::Recordset cust = conn().open("Select * From Customers Where CustomerNo = ?", {nb.customerNo});
    ASSERT_EQ(cust.recordCount(), 1);
    for (int i = 0; i < cust.fieldCount(); ++i) {
        const QString col = cust.fieldName(i);
        if (col == "CustomerNo") continue;
        if (col == "Surname")
            EXPECT_EQ(cust.value(i).toString(), "New booking");
        else
            EXPECT_TRUE(cust.value(i).isNull()) << col.toStdString();
    }
    db::Recordset b = conn().open("Select * From Bookings Where BookingNo = ?", {nb.bookingNo});
    ASSERT_EQ(b.recordCount(), 1);
    EXPECT_EQ(db::toLong(b["CustomerNo"]), nb.customerNo);
    EXPECT_EQ(b["BookDate"].toString(), "2026-12-09");
    EXPECT_EQ(b["LeaveDate"].toString(), "2026-12-10");
    EXPECT_EQ(db::toLong(b["Status"]), 3);
    EXPECT_EQ(db::toLong(b["RoomCount"]), 1);
    EXPECT_EQ(db::toLong(b["AdultCount"]), 1);
    EXPECT_EQ(db::toLong(b["ChildrenCount"]), 0);
    EXPECT_EQ(db::toLong(b["CarCount"]), 0);
    EXPECT_TRUE(b["BookingDate"].isNull());
    EXPECT_TRUE(b["Notes"].isNull());
    db::Recordset g = conn().open("Select * From Guests Where BookingNo = ?", {nb.bookingNo});
    ASSERT_EQ(g.recordCount(), 1);
    EXPECT_EQ(db::toLong(g["RoomNo"]), room);
    EXPECT_EQ(g["GuestName"].toString(), "No Name");
    EXPECT_EQ(g["CheckIn"].toString(), "No");
    EXPECT_EQ(db::toLong(g["AdultCount"]), 1);
    EXPECT_EQ(db::toLong(g["ChildCount"]), 0);
    db::Recordset p = conn().open("Select * From Payments Where BookingNo = ?", {nb.bookingNo});
    ASSERT_EQ(p.recordCount(), 1);
    for (int i = 0; i < p.fieldCount(); ++i) {
        if (p.fieldName(i) != "BookingNo") {
            EXPECT_TRUE(p.value(i).isNull()) << p.fieldName(i).toStdString();
        }
    }

    const bookings::NewBooking second = bookings::createProvisionalBooking(conn(), f, 0);
    EXPECT_NE(second.customerNo, nb.customerNo);
    EXPECT_EQ(count("Select Count(*) From Guests Where BookingNo = ?", {second.bookingNo}), 0);
}

TEST_F(BookingRows, ProvisionalBookingIsAllOrNothing) {
    // A Payments row for the booking number the next booking will get makes the last
    // insert fail on the one-payment-per-booking index.
    const qint64 next = count("Select ifnull(max(seq), 0) + 1 From sqlite_sequence Where name = 'Bookings'");
    conn().insert("Payments", {"BookingNo"}, {next});
    bookings::BookingFields f;
    f.bookDate = d(2026, 12, 9);
    f.leaveDate = d(2026, 12, 10);
    EXPECT_THROW(bookings::createProvisionalBooking(conn(), f, 0), db::Error);
    EXPECT_EQ(count("Select Count(*) From Customers"), 0);
    EXPECT_EQ(count("Select Count(*) From Bookings"), 0);
}

TEST_F(BookingRows, DeleteCascadeRemovesEverythingOfTheBookingOnly) {
    const qint64 type = addRoomType("Double");
    const qint64 r1 = addRoom("1", type), r2 = addRoom("2", type);
    const qint64 placeholder = conn().insert("Customers", {"Surname"}, {"New booking"});
    const qint64 other = addCustomer("Ann", "Lee");
    const qint64 b = fullBooking(placeholder, r1, r2);
    const qint64 keep = fullBooking(other, r1, r2);
    ASSERT_EQ(rowsOf(b), 2 + 1 + 1 + 1 + 2 + 2);

    bookings::deleteBooking(conn(), b, placeholder);
    EXPECT_EQ(rowsOf(b), 0);
    EXPECT_EQ(count("Select Count(*) From VenueBookings"), 2);
    EXPECT_EQ(count("Select Count(*) From Customers Where CustomerNo = ?", {placeholder}), 0);
    EXPECT_EQ(rowsOf(keep), 9);

    // Without a placeholder the customer stays; a booking already gone is no error.
    bookings::deleteBooking(conn(), keep, 0);
    EXPECT_EQ(rowsOf(keep), 0);
    EXPECT_EQ(count("Select Count(*) From Customers Where CustomerNo = ?", {other}), 1);
    EXPECT_NO_THROW(bookings::deleteBooking(conn(), keep, 0));
}

TEST_F(BookingRows, PlaceholderGivenToAnotherBookingStays) {
    const qint64 placeholder = conn().insert("Customers", {"Surname"}, {"New booking"});
    const qint64 mine = addBooking(placeholder, "2026-12-09", "2026-12-10", 3);
    addBooking(placeholder, "2026-12-09", "2026-12-10", 3);  // another desk picked it
    bookings::deleteBooking(conn(), mine, placeholder);
    EXPECT_EQ(count("Select Count(*) From Customers Where CustomerNo = ?", {placeholder}), 1);
}

TEST_F(BookingRows, WritingAMissingRowIsAnError) {
    bookings::BookingFields f;
    f.bookDate = d(2026, 12, 9);
    f.leaveDate = d(2026, 12, 10);
    EXPECT_EQ(bookings::writeBookingRow(conn(), 77, f, {}, settings).outcome, bookings::WriteResult::Outcome::Gone);
}

// A card number is shown as its last four digits at most, and never whole.
TEST_F(BookingRows, CardNumbersAreMasked) {
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"4111111111111111", "************1111"},
        {"4111 1111 1111 1234", "**** **** **** 1234"},
        {"5500-0000-0000-0004", "****-****-****-0004"},
        {"378282246310005", "***********0005"},
        {"4111", "****"},                // too short to show any of it
        {"12345678901", "***********"},  // eleven digits: none shown
        {"AB12 3456 7890 1234", "**** **** **** 1234"},
        {"************1111", "************1111"},  // kept masked: stays as it is
        {"", ""},
        // Every character but blanks and dashes is a place, whatever it is written in.
        {"\u2074\u2079\u00B9\u2077\u2075\u00B3\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079",
         "****************"},  // superscript digits
        {"\U0001D7D2\U0001D7D7\U0001D7CF\U0001D7D5\U0001D7D3\U0001D7D1\U0001D7CE\U0001D7CF"
         "\U0001D7D0\U0001D7D1\U0001D7D2\U0001D7D3\U0001D7D4\U0001D7D5\U0001D7D6\U0001D7D7",
         "****************"},                                                // mathematical bold digits
        {"\u0664\u0669\u0661\u0667 5301 2345 6789", "**** **** **** 6789"},  // Arabic-Indic digits
        {"4917.5301.2345.6789", "***************6789"},                      // points are places too
        {"4917 5301 2345 678\u2079", "**** **** **** 678*"},                 // a shown place not 0 to 9
        {"491753012345678\uFF19", "************678*"},                       // full-width digit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bookings::maskedCardNumber(c.stored), QString(c.shown)) << c.stored;
        EXPECT_EQ(bookings::maskedCardNumber(c.shown), QString(c.shown)) << "masked again: " << c.stored;
    }
}

// Completing a booking checks the rooms under the write lock, never keeps a security
// code, and keeps the stored card number when the window left it masked.
TEST_F(BookingRows, CompletionChecksRoomsUnderTheLockAndKeepsNoSecurityCode) {
    const qint64 type = addRoomType("Double");
    const qint64 room = addRoom("7", type);
    const qint64 season = addSeason("Winter");
    addRate(type, season, 5);
    bookings::BookingFields f;
    f.bookDate = d(2026, 12, 9);
    f.leaveDate = d(2026, 12, 11);
    bookings::NewBooking nb = bookings::createProvisionalBooking(conn(), f, room);
    conn().execute("Update Payments Set CardNumber = '4111111111111111', CardSecurity = '123' Where BookingNo = ?",
                   {nb.bookingNo});
    nb.rows.payment = conn().open("Select * From Payments Where BookingNo = ?", {nb.bookingNo}).rowValues();

    bookings::Completion done;
    done.bookingNo = nb.bookingNo;
    done.customerNo = nb.customerNo;
    done.customer[1] = "Ann";
    done.customer[2] = "Lee";
    done.booking = f;
    done.booking.status = 1;
    done.bookingDate = d(2026, 12, 9);
    done.payment.card = {"A LEE", "************1111", "12/28", "", "123", ""};
    done.payment.keepCardNumber = true;
    done.payment.pricingRate = season;
    done.payment.total = 10;
    done.pricedRows = bookings::pricedRows(conn(), nb.bookingNo);

    // Another desk has given the room to a booking of its own for the second night.
    const qint64 other = addBooking(addCustomer("Bo", "Ray"), "2026-12-10", "2026-12-12");
    const qint64 guest = addGuest(other, room);
    EXPECT_EQ(bookings::completeBooking(conn(), done, nb.rows, settings).outcome, bookings::WriteResult::Outcome::RoomTaken);
    EXPECT_EQ(count("Select Status From Bookings Where BookingNo = ?", {nb.bookingNo}), 3) << "nothing saved";
    EXPECT_EQ(count("Select Count(*) From Customers Where Surname = 'Lee'"), 0);

    conn().execute("Delete From Guests Where GuestNo = ?", {guest});
    EXPECT_EQ(bookings::completeBooking(conn(), done, nb.rows, settings).outcome, bookings::WriteResult::Outcome::Written);
    db::Recordset p = conn().open("Select * From Payments Where BookingNo = ?", {nb.bookingNo});
    EXPECT_EQ(p["CardNumber"].toString(), "4111111111111111");
    EXPECT_EQ(p["CardSecurity"].toString(), "");
    EXPECT_FALSE(p["CardSecurity"].isNull());
    EXPECT_EQ(p["NameOnCard"].toString(), "A LEE");
    EXPECT_EQ(count("Select Status From Bookings Where BookingNo = ?", {nb.bookingNo}), 1);
}

// A completed booking's money is worked out again by the changes that change its price
// (with tax, and the extras), and only by them: a new guest name keeps a total set by
// hand, and a provisional booking has no amounts to keep in step.
TEST_F(BookingRows, ChangesOfWhatABookingHoldsPriceItAgain) {
    const qint64 type = addRoomType("Double");
    const qint64 room1 = addRoom("1", type), room2 = addRoom("2", type);
    const qint64 season = addSeason("Winter");
    addRate(type, season, 40, 10);
    settings.taxable = true;
    settings.taxRate = 17.5;
    struct Case {
        const char* what;
        int status;
        std::function<void(qint64 b)> change;
        double total;  // as stored afterwards; 99 is the hand-set total kept
    };
    const QVariantMap named = {{"GuestName", "Ann"}, {"AdultCount", 1}, {"ChildCount", 0}};
    const Case cases[] = {
        {"a second night", 1,
         [&](qint64 b) {
             bookings::BookingFields f;
             f.bookDate = d(2026, 12, 10);
             f.leaveDate = d(2026, 12, 12);
             f.status = 1;
             bookings::writeBookingRow(
                 conn(), b, f, conn().open("Select * From Bookings Where BookingNo = ?", {b}).rowValues(), settings);
         },
         94.0},  // 2 x 40, plus 17.5 % tax
        {"a second room", 1, [&](qint64 b) { bookings::saveGuest(conn(), b, room2, "Bo", 1, 0, {}, settings); }, 94.0},
        {"an extra", 1,
         [&](qint64 b) {
             addExtra(b, "Cot", 10);
             bookings::reprice(conn(), b, settings);
         },
         58.75},
        {"the room taken out", 1, [&](qint64 b) { bookings::removeRoom(conn(), b, room1, settings); }, 0.0},
        {"a new guest name only", 1,
         [&](qint64 b) { bookings::saveGuest(conn(), b, room1, "Cy", 1, 0, named, settings); }, 99.0},
        {"a room that is not there taken out", 1, [&](qint64 b) { bookings::removeRoom(conn(), b, room2, settings); }, 99.0},
        {"a provisional booking's second night", 3,
         [&](qint64 b) {
             bookings::BookingFields f;
             f.bookDate = d(2026, 12, 10);
             f.leaveDate = d(2026, 12, 12);
             bookings::writeBookingRow(
                 conn(), b, f, conn().open("Select * From Bookings Where BookingNo = ?", {b}).rowValues(), settings);
         },
         99.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 b = addBooking(addCustomer("Ann", "Lee"), "2026-12-10", "2026-12-11", c.status);
        conn().execute(
            "Update Payments Set PricingRate = ?, Discount = 0, Total = 99, Deposit = 20, Balance = 79 "
            "Where BookingNo = ?",
            {season, b});
        addGuest(b, room1, 1, 0, "Ann");
        c.change(b);
        db::Recordset p = conn().open("Select * From Payments Where BookingNo = ?", {b});
        EXPECT_DOUBLE_EQ(p["Total"].toDouble(), c.total);
        EXPECT_DOUBLE_EQ(p["Balance"].toDouble(), c.total - 20);
        if (c.total != 99.0) {
            EXPECT_EQ(count("Select Count(*) From RoomFinancial Where BookingNo = ?", {b}),
                      count("Select Count(*) From Guests Where BookingNo = ?", {b}));
        }
        bookings::deleteBooking(conn(), b, 0);
    }
}

// A new booking opened from a room that another booking has taken for its nights since
// the room was listed writes nothing; one that meets the other stay only at its
// departure day gets the room.
TEST_F(BookingRows, AProvisionalBookingGetsItsRoomOnlyWhileItIsFree) {
    const qint64 room = addRoom("7", addRoomType("Double"));
    addGuest(addBooking(addCustomer("Bo", "Ray"), "2026-12-10", "2026-12-12"), room);
    const QString before = QString::number(count("Select Count(*) From Bookings")) + "/" +
                           QString::number(count("Select Count(*) From Customers"));
    bookings::BookingFields f;
    f.bookDate = d(2026, 12, 11);
    f.leaveDate = d(2026, 12, 13);
    EXPECT_EQ(bookings::createProvisionalBooking(conn(), f, room).outcome, bookings::NewBooking::Outcome::RoomTaken);
    EXPECT_EQ(QString::number(count("Select Count(*) From Bookings")) + "/" +
                  QString::number(count("Select Count(*) From Customers")),
              before);
    f.bookDate = d(2026, 12, 12);
    const bookings::NewBooking nb = bookings::createProvisionalBooking(conn(), f, room);
    EXPECT_EQ(count("Select Count(*) From Guests Where BookingNo = ? And RoomNo = ?", {nb.bookingNo, room}), 1);
}

}  // namespace

namespace {

// A provisional booking as the window that made it left it, changed in one way or
// another afterwards: closing that window removes it only when nothing was changed;
// Cancel removes it unless its own rows (status, stay, payment) were changed.
TEST_F(BookingRows, RemovalsAsShownKeepWhatWasChangedSince) {
    using bookings::Removal;
    struct Case {
        const char* what;
        std::function<void(qint64 booking, qint64 customer)> change;
        Removal closing, cancel;
    };
    const qint64 type = addRoomType("Double");
    const qint64 room = addRoom("7", type), other = addRoom("8", type);
    const Case cases[] = {
        {"nothing", [](qint64, qint64) {}, Removal::Removed, Removal::Removed},
        {"completed",
         [this](qint64 b, qint64) { conn().execute("Update Bookings Set Status = 1 Where BookingNo = ?", {b}); },
         Removal::Completed, Removal::Changed},
        {"notes written",
         [this](qint64 b, qint64) { conn().execute("Update Bookings Set Notes = 'Cot' Where BookingNo = ?", {b}); },
         Removal::Changed, Removal::Changed},
        {"paid",
         [this](qint64 b, qint64) { conn().execute("Update Payments Set Deposit = 10 Where BookingNo = ?", {b}); },
         Removal::Changed, Removal::Changed},
        {"its placeholder named",
         [this](qint64, qint64 c) { conn().execute("Update Customers Set Surname = 'Other' Where CustomerNo = ?", {c}); },
         Removal::Changed, Removal::Removed},
        {"given another room", [this, other](qint64 b, qint64) { addGuest(b, other); }, Removal::Changed, Removal::Removed},
        {"its guest renamed",
         [this](qint64 b, qint64) { conn().execute("Update Guests Set GuestName = 'Bea' Where BookingNo = ?", {b}); },
         Removal::Changed, Removal::Removed},
        {"given an extra", [this](qint64 b, qint64) { addExtra(b, "Parking", 5); }, Removal::Changed, Removal::Removed},
        {"cancelled", [this](qint64 b, qint64) { bookings::deleteBooking(conn(), b, 0); }, Removal::Gone, Removal::Gone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool closing : {true, false}) {
            bookings::BookingFields f;
            f.bookDate = d(2026, 12, 9);
            f.leaveDate = d(2026, 12, 10);
            const bookings::NewBooking nb = bookings::createProvisionalBooking(conn(), f, room);
            c.change(nb.bookingNo, nb.customerNo);
            const Removal got = closing ? bookings::removeUnfinished(conn(), nb.bookingNo, nb.customerNo, nb.rows, &nb.held)
                                        : bookings::cancelAsShown(conn(), nb.bookingNo, nb.customerNo, nb.rows);
            EXPECT_EQ(int(got), int(closing ? c.closing : c.cancel)) << (closing ? "closing" : "cancel");
            EXPECT_EQ(rowsOf(nb.bookingNo) == 0, got == Removal::Removed || got == Removal::Gone);
            bookings::deleteBooking(conn(), nb.bookingNo, 0);
            conn().execute("Delete From Customers");
        }
    }
    // After a confirmed cancellation, closing removes it whatever its rooms are now.
    bookings::BookingFields f;
    f.bookDate = d(2026, 12, 9);
    f.leaveDate = d(2026, 12, 10);
    const bookings::NewBooking nb = bookings::createProvisionalBooking(conn(), f, room);
    addGuest(nb.bookingNo, other);
    EXPECT_EQ(int(bookings::removeUnfinished(conn(), nb.bookingNo, nb.customerNo, nb.rows, nullptr)), int(Removal::Removed));
    EXPECT_EQ(rowsOf(nb.bookingNo), 0);
    EXPECT_EQ(count("Select Count(*) From Customers"), 0);
}

}  // namespace

// Set-up removes what a completed booking is priced with while the booking is changed:
// the automatic pricing never prices its rooms at nothing; the change is refused, saying
// why, and the booking keeps its stay, its amounts and its money lines (mend 102).
TEST_F(BookingRows, ABookingWhoseRatesAreGoneKeepsItsAmounts) {
    const qint64 type = addRoomType("Double"), single = addRoomType("Single");
    const qint64 room = addRoom("OAK", type), other = addRoom("ELM", single);
    struct Case {
        const char* what;
        std::function<void(qint64 season)> setup;  // at "desk A"
        const char* why;
    };
    const Case cases[] = {
        {"the season deleted", [&](qint64 season) { setup::deleteSeason(conn(), season); },
         "the season it is priced with no longer exists"},
        {"the room type's rate deleted",
         [&](qint64 season) {
             setup::deleteRoomRate(
                 conn(), count("Select RoomRateNo From RoomRates Where RoomTypeID = ? And SeasonID = ?", {type, season}));
         },
         "the season \"Winter\" has no rate for the room type \"Double\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 season = addSeason("Winter");
        addRate(type, season, 70, 0);
        addRate(single, season, 40, 0);
        const qint64 b = addBooking(addCustomer("Ann", "Lee"), "2026-12-10", "2026-12-13");
        addGuest(b, room);
        conn().execute("Update Payments Set PricingRate = ?, Discount = 0, Deposit = 15 Where BookingNo = ?", {season, b});
        bookings::reprice(conn(), b, settings);
        ASSERT_DOUBLE_EQ(db::toDouble(conn().scalar("Select Total From Payments Where BookingNo = ?", {b})), 210.0);
        const QVariantMap paymentBefore = conn().open("Select * From Payments Where BookingNo = ?", {b}).rowValues();
        const QVariantMap bookingBefore = conn().open("Select * From Bookings Where BookingNo = ?", {b}).rowValues();
        const double linesBefore =
            db::toDouble(conn().scalar("Select Sum(Total) From RoomFinancial Where BookingNo = ?", {b}));
        ASSERT_DOUBLE_EQ(linesBefore, 210.0);

        c.setup(season);

        // At "desk B": a fourth night, a second room, an extra, the room taken out.
        bookings::BookingFields f;
        f.bookDate = d(2026, 12, 10);
        f.leaveDate = d(2026, 12, 14);
        f.status = 1;
        // Each gives what refused it, as the user is told.
        const std::function<bookings::WriteResult()> changes[] = {
            [&] { return bookings::writeBookingRow(conn(), b, f, bookingBefore, settings); },
            [&] {
                bookings::WriteResult priced;
                EXPECT_EQ(bookings::saveGuest(conn(), b, other, "Bo", 1, 0, {}, settings, &priced),
                          bookings::GuestSave::Unpriceable);
                return priced;
            },
            [&] { return bookings::addExtra(conn(), b, "Cot", 10, settings); },
        };
        for (const auto& change : changes) {
            const bookings::WriteResult r = change();
            EXPECT_EQ(r.outcome, bookings::WriteResult::Outcome::Unpriceable) << "the change was written";
            EXPECT_TRUE(r.message.contains(c.why)) << r.message.toStdString();
            EXPECT_TRUE(r.message.contains("has not been saved and the booking keeps its amounts"));
            EXPECT_EQ(conn().open("Select * From Payments Where BookingNo = ?", {b}).rowValues(), paymentBefore);
            EXPECT_EQ(conn().open("Select * From Bookings Where BookingNo = ?", {b}).rowValues(), bookingBefore);
            EXPECT_EQ(count("Select Count(*) From Guests Where BookingNo = ?", {b}), 1);
            EXPECT_EQ(count("Select Count(*) From Extras Where BookingNo = ?", {b}), 0);
            EXPECT_DOUBLE_EQ(db::toDouble(conn().scalar("Select Sum(Total) From RoomFinancial Where BookingNo = ?", {b})),
                             linesBefore);
        }
        // OK would rebuild its money lines from the rates that are gone: refused too.
        bookings::Completion done;
        done.bookingNo = b;
        done.customerNo = db::toLong(bookingBefore.value("CustomerNo"));
        done.customer[1] = "Ann";
        done.customer[2] = "Lee";
        done.booking.bookDate = d(2026, 12, 10);
        done.booking.leaveDate = d(2026, 12, 13);
        done.booking.status = 1;
        done.payment.pricingRate = season;
        done.payment.total = 210;
        done.pricedRows = bookings::pricedRows(conn(), b);
        bookings::RowsAsRead asRead;
        asRead.booking = bookingBefore;
        asRead.payment = paymentBefore;
        EXPECT_EQ(bookings::completeBooking(conn(), done, asRead, settings).outcome,
                  bookings::WriteResult::Outcome::Unpriceable);
        EXPECT_DOUBLE_EQ(db::toDouble(conn().scalar("Select Sum(Total) From RoomFinancial Where BookingNo = ?", {b})),
                         linesBefore);
        // A booking without rooms needs no rate: taking the last room out prices the stay
        // from what is left (nothing).
        bookings::removeRoom(conn(), b, room, settings);
        EXPECT_DOUBLE_EQ(db::toDouble(conn().scalar("Select Total From Payments Where BookingNo = ?", {b})), 0.0);
        bookings::deleteBooking(conn(), b, 0);
        conn().execute("Delete From RoomRates");
        conn().execute("Delete From Seasons");
    }
}

// Deleting a room in set-up prices the bookings that held it again (mend 40); one whose
// other rooms have no rate any more is not priced at nothing: the deletion is refused.
TEST_F(BookingRows, ARoomIsNotDeletedWhenABookingCouldNotBePricedWithoutIt) {
    const qint64 type = addRoomType("Double"), single = addRoomType("Single");
    const qint64 room = addRoom("OAK", type), other = addRoom("ELM", single);
    const qint64 season = addSeason("Winter");
    addRate(type, season, 70, 0);
    const qint64 b = addBooking(addCustomer("Ann", "Lee"), "2026-12-10", "2026-12-11");
    addGuest(b, room);
    addGuest(b, other);
    conn().execute("Update Payments Set PricingRate = ?, Total = 110 Where BookingNo = ?", {season, b});
    EXPECT_EQ(bookings::deleteRoom(conn(), room, settings).outcome, bookings::WriteResult::Outcome::Unpriceable);
    EXPECT_EQ(count("Select Count(*) From Rooms Where RoomNo = ?", {room}), 1);
    EXPECT_EQ(count("Select Count(*) From Guests Where BookingNo = ?", {b}), 2);
    EXPECT_DOUBLE_EQ(db::toDouble(conn().scalar("Select Total From Payments Where BookingNo = ?", {b})), 110.0);
}

// Rooms taken out of use earn nothing: every amount of an Un-Available booking is 0 when
// it is saved or priced again, whatever was worked out before, and its money lines bring
// no revenue (mend 103). A payment taken stays, owed back in Balance.
TEST_F(BookingRows, AnUnAvailableBookingIsSavedWithZeroAmounts) {
    const qint64 type = addRoomType("Double");
    const qint64 room = addRoom("OAK", type);
    const qint64 season = addSeason("Winter");
    addRate(type, season, 91, 0);
    settings.taxable = true;
    settings.taxRate = 20;
    bookings::BookingFields f;
    f.bookDate = d(2026, 12, 9);
    f.leaveDate = d(2026, 12, 10);
    bookings::NewBooking nb = bookings::createProvisionalBooking(conn(), f, room);
    bookings::Completion done;
    done.bookingNo = nb.bookingNo;
    done.customerNo = nb.customerNo;
    done.customer[1] = "Out";
    done.customer[2] = "Of use";
    done.booking = f;
    done.booking.status = bookings::UnavailableStatus;
    done.payment.pricingRate = season;
    // As Calc left them before the status was chosen.
    done.payment.subTotal = 91;
    done.payment.tax = 20;
    done.payment.taxContent = 18.2;
    done.payment.total = 0;
    done.payment.deposit = 5;
    done.pricedRows = bookings::pricedRows(conn(), nb.bookingNo);
    ASSERT_EQ(bookings::completeBooking(conn(), done, nb.rows, settings).outcome, bookings::WriteResult::Outcome::Written);
    auto expectNoCharge = [&] {
        db::Recordset p = conn().open("Select * From Payments Where BookingNo = ?", {nb.bookingNo});
        for (const char* column : {"SubTotal", "Tax", "TaxContent", "Total"})
            EXPECT_DOUBLE_EQ(p[column].toDouble(), 0.0) << column;
        EXPECT_DOUBLE_EQ(p["Balance"].toDouble(), -5.0);
        EXPECT_EQ(count("Select Count(*) From RoomFinancial Where BookingNo = ?", {nb.bookingNo}), 1);
        db::Recordset line = conn().open("Select * From RoomFinancial Where BookingNo = ?", {nb.bookingNo});
        for (const char* column : {"Subtotal", "TaxContent", "Total"})
            EXPECT_DOUBLE_EQ(line[column].toDouble(), 0.0) << column;
    };
    expectNoCharge();
    // A second night priced again; and even with its season gone nothing is refused.
    const QVariantMap asRead = conn().open("Select * From Bookings Where BookingNo = ?", {nb.bookingNo}).rowValues();
    setup::deleteSeason(conn(), season);
    bookings::BookingFields longer = done.booking;
    longer.customerNo = nb.customerNo;
    longer.leaveDate = d(2026, 12, 11);
    bookings::writeBookingRow(conn(), nb.bookingNo, longer, asRead, settings);
    expectNoCharge();
}
