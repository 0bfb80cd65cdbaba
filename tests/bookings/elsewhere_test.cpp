// A booking, customer or room that another desk has completed, changed or removed, met
// at a desk whose windows still show it as they read it: each desk a process of its own
// on one database file, worked step by step through the "drive" worker.
#include "domain/bookings/cascades.h"
#include "desks_fixture.h"

#include <QRandomGenerator>

namespace {

const QString kSaved = "Booking saved successfully!";
const QString kKeptWhatTheOtherDeskSaved = "the booking keeps what the other desk saved";
const QString kCancelQuestion =
    "Are you sure you want to cancel this booking?\nClicking Yes will delete all booking details.";

class Elsewhere : public StayDesks {
protected:
    // A completed booking with an extra, a venue booking on its guest and its money lines.
    qint64 bookingWithEverything() {
        const qint64 b = pricedBooking(namedCustomer(), "2026-12-10", "2026-12-12", {rooms[0]});
        const qint64 venue = conn().insert("Venues", {"VenueName"}, {"Restaurant"});
        const qint64 detail = conn().insert("VenueDetails", {"VenueID", "Description"}, {venue, "Table 4"});
        conn().insert(
            "VenueBookings", {"GuestNo", "VenueDetailID", "ArriveDate", "ArriveTime"},
            {conn().scalar("Select GuestNo From Guests Where BookingNo = ?", {b}), detail, "2026-12-10", "19:00:00"});
        addExtra(b, "Parking", 5);
        // Room for one more room in the rooms dialog.
        conn().execute("Update Bookings Set RoomCount = 2 Where BookingNo = ?", {b});
        bookings::reprice(conn(), b, app::HotelSettings);
        return b;
    }
    void cancelAtAnotherDesk(qint64 b) {
        desks::DeskProcess cancel("cancelBooking", dbPath, {QString::number(b)});
        ASSERT_EQ(cancel.finish(), 0) << report(cancel).toStdString();
        ASSERT_EQ(count("Select Count(*) From Bookings Where BookingNo = ?", {b}), 0);
    }
    qint64 rowsOf(qint64 b) {
        return count(
            "Select (Select Count(*) From Bookings Where BookingNo = ?1) + "
            "(Select Count(*) From Guests Where BookingNo = ?1) + (Select Count(*) From Payments Where BookingNo = ?1) + "
            "(Select Count(*) From RoomFinancial Where BookingNo = ?1)",
            {b});
    }
};

// Desk A starts a new booking and gives it room 2; desk B opens it and then completes it,
// or changes it without completing it. A then closes its window (after its own next
// change, refused once B has saved): the booking keeps everything B gave it, and its
// customer. Only a booking that nobody else touched goes with A's window.
TEST_F(Elsewhere, ClosingTheWindowThatMadeABookingKeepsWhatAnotherDeskDidToIt) {
    struct Case {
        const char* what;
        QStringList atB;
        bool completed, kept;
    };
    const Case cases[] = {
        {"completed at the other desk", {"complete"}, true, true},
        {"given another room there", {"rooms+", "assign 3"}, false, true},
        {"given an extra there", {"extras", "add Parking 5", "back"}, false, true},
        {"its stay lengthened there", {"nights+"}, false, true},
        {"only looked at there", {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Driven a(dbPath), b(dbPath);
        ASSERT_TRUE(a.started() && b.started());
        ASSERT_TRUE(a.step("new 0"));
        ASSERT_TRUE(a.isOpen()) << a.report().toStdString();
        const qint64 n = a.booking();
        ASSERT_TRUE(a.step("assign 2"));
        ASSERT_TRUE(b.step(QString("open %1").arg(n)));
        for (const QString& step : c.atB) ASSERT_TRUE(b.step(step)) << b.report().toStdString();
        if (c.completed) {
            ASSERT_FALSE(b.said.isEmpty());
            EXPECT_TRUE(b.said.last().startsWith(QString("Booking No: %1, has saved successfully!").arg(n)))
                << b.report().toStdString();
            EXPECT_FALSE(b.isOpen());
            // A's own next change is refused, and says to close the window.
            ASSERT_TRUE(a.step("nights+"));
            ASSERT_EQ(a.said.size(), 1) << a.report().toStdString();
            EXPECT_TRUE(a.said[0].contains(kKeptWhatTheOtherDeskSaved)) << a.said[0].toStdString();
        } else {
            ASSERT_TRUE(b.step("close"));
        }
        const QMap<qint64, QString> completed = completedBookings();
        const QString customer = text("Select CustomerNo From Bookings Where BookingNo = ?", n);
        const QString before = snapshot();
        ASSERT_TRUE(a.step("close"));
        EXPECT_TRUE(a.said.isEmpty()) << a.report().toStdString();
        if (c.kept) {
            EXPECT_EQ(snapshot(), before) << "nothing of the booking is removed";
        } else {
            EXPECT_EQ(rowsOf(n), 0) << a.report().toStdString();
            EXPECT_EQ(count("Select Count(*) From Customers Where CustomerNo = ?", {customer}), 0);
        }
        EXPECT_EQ(completedLost(completed), "");
        if (c.completed) {
            EXPECT_EQ(count("Select Status From Bookings Where BookingNo = ?", {n}), 0);
            EXPECT_EQ(text("Select Surname From Customers Where CustomerNo = "
                           "(Select CustomerNo From Bookings Where BookingNo = ?)",
                           n),
                      "Other");
            EXPECT_DOUBLE_EQ(paymentOf("Total", n), 45.5);
            EXPECT_DOUBLE_EQ(paymentOf("Deposit", n), 45.5);
            EXPECT_EQ(count("Select Count(*) From RoomFinancial Where BookingNo = ?", {n}), 1);
        }
        EXPECT_EQ(moneyOutOfStep(), "");
        EXPECT_EQ(orphans(), 0);
        bookings::deleteBooking(conn(), n, 0);
    }
}

// Desk A has a dialog of its booking window open when desk B cancels the booking: what A
// then does there is refused with the one message for a booking that is gone, writes
// nothing, and never speaks of dates or details it did not read.
TEST_F(Elsewhere, ASatelliteDialogOfABookingCancelledElsewhereSaysItIsGone) {
    struct Case {
        const char* what;
        QString dialog, step;
        QString question;  // asked before the step writes
    };
    const Case cases[] = {
        {"assigning a room", "rooms", "assign 2", ""},
        {"removing a room", "rooms", "remove 1",
         "Are you sure you want to remove this room?\nRemoving this room will also remove any venue bookings made."},
        {"removing every room", "rooms", "removeall",
         "Are you sure you want to remove all rooms?\nRemoving all rooms will also remove any venue bookings made."},
        {"adding an extra", "extras", "add Towels 3", ""},
        {"removing an extra", "extras", "delete Parking", ""},
        {"adding a venue booking", "venues", "add", ""},
        {"removing every venue booking", "venues", "removeall", "Are you sure you want to remove all venue bookings?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 b = bookingWithEverything();
        Driven a(dbPath);
        ASSERT_TRUE(a.started());
        ASSERT_TRUE(a.step(QString("open %1").arg(b)));
        ASSERT_TRUE(a.step(c.dialog));
        ASSERT_TRUE(a.state.startsWith("dialog " + c.dialog)) << a.report().toStdString();
        cancelAtAnotherDesk(b);
        ASSERT_TRUE(a.step(c.step));
        QStringList expected{bookings::goneMessage(b)};
        if (!c.question.isEmpty()) expected.prepend(c.question);
        EXPECT_EQ(a.said, expected) << a.report().toStdString();
        if (a.state.startsWith("dialog")) {
            ASSERT_TRUE(a.step("back"));
        }
        ASSERT_TRUE(a.isOpen()) << a.report().toStdString();
        EXPECT_EQ(rowsOf(b), 0);
        EXPECT_EQ(count("Select Count(*) From Extras"), 0);
        EXPECT_EQ(count("Select Count(*) From VenueBookings"), 0);
        EXPECT_EQ(orphans(), 0);
        ASSERT_TRUE(a.step("close"));
        conn().execute("Delete From VenueDetails");
        conn().execute("Delete From Venues");
    }
}

// After the cancellation at desk B, every satellite window of desk A's booking window says
// the booking is gone instead of opening, and so do OK and Cancel.
TEST_F(Elsewhere, NoSatelliteWindowOpensOnABookingCancelledElsewhere) {
    const qint64 b = bookingWithEverything();
    Driven a(dbPath);
    ASSERT_TRUE(a.started());
    ASSERT_TRUE(a.step(QString("open %1").arg(b)));
    const QString shown = a.state;
    cancelAtAnotherDesk(b);
    for (const char* step : {"rooms", "extras", "venues", "from 2026-12-11", "to 2026-12-14", "assign 2", "ok"}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(a.step(step));
        EXPECT_EQ(a.said, QStringList{bookings::goneMessage(b)}) << a.report().toStdString();
        EXPECT_EQ(a.state, shown) << "no dialog opened; the boxes as they were";
    }
    ASSERT_TRUE(a.step("cancel"));
    EXPECT_EQ(a.said, QStringList({kCancelQuestion, bookings::goneMessage(b)})) << a.report().toStdString();
    EXPECT_EQ(a.state, "closed");
    EXPECT_EQ(orphans(), 0);
}

// Desk A's calendar still shows a booking that desk B has cancelled, and a room that B has
// removed: double-clicking either cell says what is gone, opens no window and writes no
// booking; the calendar then shows the file as it is.
TEST_F(Elsewhere, AStaleCalendarCellOpensNoWindow) {
    const qint64 b = pricedBooking(namedCustomer(), "2026-12-09", "2026-12-11", {rooms[0]});
    const qint64 live = pricedBooking(namedCustomer(), "2026-12-09", "2026-12-10", {rooms[1]});
    Driven a(dbPath), other(dbPath);
    ASSERT_TRUE(a.started() && other.started());
    ASSERT_TRUE(a.step("calendar"));
    cancelAtAnotherDesk(b);
    const qint64 bookingsBefore = count("Select Count(*) From Bookings");
    ASSERT_TRUE(a.step(QString("cell %1").arg(b)));
    EXPECT_EQ(a.said, QStringList{bookings::goneMessage(b)}) << a.report().toStdString();
    EXPECT_EQ(a.state, "closed");

    // Drawn again, then the room goes at the other desk.
    ASSERT_TRUE(a.step("calendar"));
    ASSERT_TRUE(other.step("delete-room 3"));
    ASSERT_EQ(count("Select Count(*) From Rooms Where RoomNo = ?", {rooms[2]}), 0);
    ASSERT_TRUE(a.step("roomcell 3"));
    EXPECT_EQ(a.said, QStringList{bookings::roomGoneMessage()}) << a.report().toStdString();
    EXPECT_EQ(a.state, "closed");
    EXPECT_EQ(count("Select Count(*) From Bookings"), bookingsBefore);
    EXPECT_EQ(count("Select Count(*) From Customers Where Surname = 'New booking'"), 0);

    // A cell of a booking that is there opens it as before.
    ASSERT_TRUE(a.step(QString("cell %1").arg(live)));
    EXPECT_TRUE(a.said.isEmpty()) << a.report().toStdString();
    EXPECT_EQ(a.booking(), live) << a.report().toStdString();
    ASSERT_TRUE(a.step("close"));
    EXPECT_EQ(orphans(), 0);
}

// Desk B removes a room, then a room type, in the set-up editors while completed bookings
// hold them: those bookings lose the rooms with their venue bookings and are priced again
// at once, money lines included; nothing is left pointing at a row that is gone.
TEST_F(Elsewhere, SetUpDeletionsPriceTheBookingsThatHeldTheRoomsAgain) {
    const qint64 single = addRoomType("Single");
    const qint64 four = addRoom("4", single);
    addRate(single, season, 45.5);
    const qint64 twoRooms = pricedBooking(namedCustomer(), "2026-12-10", "2026-12-12", {rooms[0], rooms[1]});
    const qint64 withSingle = pricedBooking(namedCustomer(), "2026-12-10", "2026-12-11", {rooms[2], four});
    const qint64 provisional = addBooking(addCustomer("", "New booking"), "2026-12-10", "2026-12-11", 3);
    addGuest(provisional, four);
    conn().insert("VenueBookings", {"GuestNo", "ArriveDate"},
                  {conn().scalar("Select GuestNo From Guests Where BookingNo = ? And RoomNo = ?", {twoRooms, rooms[1]}),
                   "2026-12-10"});
    ASSERT_EQ(moneyOutOfStep(), "");
    Driven setup(dbPath);
    ASSERT_TRUE(setup.started());

    ASSERT_TRUE(setup.step("delete-room 2"));
    EXPECT_EQ(setup.said.value(0).toStdString(),
              "Are you sure you want to remove this room?\nRemoving this room will "
              "also delete the rooms booking history.");
    EXPECT_EQ(count("Select Count(*) From Guests Where BookingNo = ?", {twoRooms}), 1);
    EXPECT_DOUBLE_EQ(paymentOf("Total", twoRooms), 91.0);
    EXPECT_DOUBLE_EQ(paymentOf("Balance", twoRooms), 81.0);
    EXPECT_EQ(moneyOutOfStep(), "");

    ASSERT_TRUE(setup.step("delete-type Single"));
    EXPECT_EQ(count("Select Count(*) From Guests Where BookingNo = ?", {withSingle}), 1);
    EXPECT_DOUBLE_EQ(paymentOf("Total", withSingle), 45.5);
    EXPECT_EQ(moneyOutOfStep(), "");
    // A provisional booking has no amounts to price; it only loses the room.
    EXPECT_EQ(count("Select Count(*) From Guests Where BookingNo = ?", {provisional}), 0);
    EXPECT_TRUE(conn().scalar("Select Total From Payments Where BookingNo = ?", {provisional}).isNull());
    EXPECT_EQ(count("Select Count(*) From RoomTypes Where RoomTypeID = ?", {single}), 0);
    EXPECT_EQ(count("Select Count(*) From RoomRates Where RoomTypeID = ?", {single}), 0);
    EXPECT_EQ(count("Select Count(*) From VenueBookings"), 0);
    EXPECT_EQ(orphans(), 0);
}

// The customer list at desk A shows a customer; desk B then gives them a booking, renames
// them, or deletes them. A's Delete keeps a customer changed since (with B's booking),
// and A's Delete or Select of one deleted says so; no record window opens on it.
TEST_F(Elsewhere, TheCustomerListDeletesOrOpensOnlyTheCustomerItShowed) {
    struct Case {
        const char* what;
        QString verb;
        std::function<void(qint64)> atB;
        QString said;
        bool kept;
        qint64 bookingsAfter;
    };
    const QString changed =
        "This customer was changed at another desk after this window read it, so it has not been "
        "removed.\nThe list now shows it as it is; please select it and remove it again if it "
        "should still go.";
    const Case cases[] = {
        {"given a booking", "delete-customer",
         [this](qint64 c) { pricedBooking(c, "2026-12-20", "2026-12-21", {rooms[2]}); }, changed, true, 2},
        {"given another telephone number", "delete-customer",
         [this](qint64 c) { conn().execute("Update Customers Set TelNo = '0113' Where CustomerNo = ?", {c}); }, changed,
         true, 1},
        {"deleted, then deleted again", "delete-customer", [this](qint64 c) { bookings::deleteCustomer(conn(), c); },
         bookings::customerGoneMessage(), false, 0},
        {"deleted, then opened", "customer", [this](qint64 c) { bookings::deleteCustomer(conn(), c); },
         bookings::customerGoneMessage(), false, 0},
        {"left alone", "delete-customer", [](qint64) {}, QString(), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 customer = addCustomer("Ann", "Lee");
        pricedBooking(customer, "2026-12-10", "2026-12-11", {rooms[0]});
        Driven a(dbPath);
        ASSERT_TRUE(a.started());
        ASSERT_TRUE(a.step(c.verb + " Lee, Ann"));
        ASSERT_EQ(a.state, "listed Lee, Ann") << a.report().toStdString();
        c.atB(customer);
        ASSERT_TRUE(a.step("go"));
        QStringList expected;
        if (c.verb == "delete-customer")
            expected << "Are you sure you want to delete this customer?\nClicking Yes will delete the customer and "
                        "remove all previous bookings.";
        if (!c.said.isEmpty()) expected << c.said;
        EXPECT_EQ(a.said, expected) << a.report().toStdString();
        EXPECT_EQ(a.state, "closed") << "no record window";
        EXPECT_EQ(count("Select Count(*) From Customers Where CustomerNo = ?", {customer}), c.kept ? 1 : 0);
        EXPECT_EQ(count("Select Count(*) From Bookings Where CustomerNo = ?", {customer}), c.bookingsAfter);
        EXPECT_EQ(orphans(), 0);
        bookings::deleteCustomer(conn(), customer);
    }
}

// Desk A's check-in list shows the guest of a booking that desk B then cancels: Check In
// says the booking is gone and changes no room.
TEST_F(Elsewhere, CheckingInAGuestOfABookingCancelledElsewhereSaysItIsGone) {
    const qint64 b = pricedBooking(namedCustomer(), "2026-12-09", "2026-12-11", {rooms[0]});
    Driven a(dbPath);
    ASSERT_TRUE(a.started());
    ASSERT_TRUE(a.step(QString("checkin %1").arg(b)));
    ASSERT_EQ(a.state, QString("listed %1").arg(b)) << a.report().toStdString();
    cancelAtAnotherDesk(b);
    ASSERT_TRUE(a.step("go"));
    EXPECT_EQ(a.said, QStringList{bookings::goneMessage(b)}) << a.report().toStdString();
    EXPECT_EQ(text("Select State From Rooms Where RoomNo = ?", rooms[0]), "Vacant");
}

// Desk A shows a booking; desk B then renames the guest of its room, and takes a payment
// on it. A's Remove of that room and A's Cancel keep what B saved and say why; opened
// again, the booking as it now is can be cancelled.
TEST_F(Elsewhere, CancelAndRemoveKeepWhatAnotherDeskChangedSince) {
    const qint64 b = pricedBooking(namedCustomer(), "2026-12-10", "2026-12-11", {rooms[0]});
    Driven a(dbPath), other(dbPath);
    ASSERT_TRUE(a.started() && other.started());
    ASSERT_TRUE(a.step(QString("open %1").arg(b)));
    ASSERT_TRUE(a.step("rooms"));
    ASSERT_EQ(a.state, "dialog rooms 1") << a.report().toStdString();
    conn().execute("Update Guests Set GuestName = 'Bea Other' Where BookingNo = ?", {b});
    ASSERT_TRUE(a.step("remove 1"));
    ASSERT_EQ(a.said.size(), 2) << a.report().toStdString();
    EXPECT_TRUE(
        a.said[1].startsWith("The guest details of this room were changed at another desk after this window "
                             "read them, so the room has not been removed."))
        << a.said[1].toStdString();
    EXPECT_EQ(text("Select GuestName From Guests Where BookingNo = ?", b), "Bea Other");
    ASSERT_TRUE(a.step("back"));

    ASSERT_TRUE(other.step(QString("open %1").arg(b)));
    ASSERT_TRUE(other.step("paid 45.50"));
    ASSERT_TRUE(other.step("ok"));
    ASSERT_EQ(other.said, QStringList{kSaved}) << other.report().toStdString();
    ASSERT_TRUE(a.step("cancel"));
    EXPECT_EQ(a.said, QStringList({kCancelQuestion,
                                   QString("Booking No: %1 was changed at another desk after this window read it, so it has not "
                                           "been cancelled; the booking keeps what the other desk saved.\nPlease close this "
                                           "window and open the booking again.")
                                       .arg(b)}))
        << a.report().toStdString();
    EXPECT_TRUE(a.isOpen());
    EXPECT_DOUBLE_EQ(paymentOf("Deposit", b), 45.5);

    ASSERT_TRUE(a.step("close"));
    EXPECT_EQ(rowsOf(b), 4) << "closing a booking this window did not make leaves it";
    ASSERT_TRUE(a.step(QString("open %1").arg(b)));
    ASSERT_TRUE(a.step("cancel"));
    EXPECT_EQ(a.said, QStringList{kCancelQuestion}) << a.report().toStdString();
    EXPECT_EQ(a.state, "closed");
    EXPECT_EQ(rowsOf(b), 0);
    EXPECT_EQ(orphans(), 0);
}

// Random interleavings at three desks from a few fixed seeds, with the steps that found a
// booking lost or a window opened on nothing: a new booking opened and completed at a
// second desk while its creator's window is open, cancellations while the rooms and extras
// dialogs are open at another desk, double-clicks on calendar cells drawn before, and the
// removal of rooms and room types in the set-up editors. After every step no room-night
// is held twice, every completed booking's money prices what it holds, and every
// completed booking keeps its row, its payment and its customer unless the step itself
// cancelled it.
TEST_F(Elsewhere, RandomStepsAtThreeDesksKeepEveryCompletedBookingAndItsMoney) {
    const QStringList roomNames = {"1", "2", "3", "4", "5"};
    for (const quint32 seed : {5u, 77u, 2026u}) {
        SCOPED_TRACE(seed);
        for (const char* table : {"VenueBookings", "RoomFinancial", "Extras", "Guests", "Payments", "Bookings",
                                  "Customers", "RoomRates", "Rooms", "RoomTypes"})
            conn().execute(QString("Delete From %1").arg(table));
        const qint64 dbl = addRoomType("Double"), single = addRoomType("Single");
        addRate(dbl, season, kRate);
        addRate(single, season, kRate);
        QMap<QString, qint64> roomNo;
        for (const QString& name : roomNames) roomNo[name] = addRoom(name, name.toInt() <= 3 ? dbl : single);
        pricedBooking(namedCustomer(), "2026-12-10", "2026-12-11", {roomNo["1"]});
        pricedBooking(namedCustomer(), "2026-12-09", "2026-12-12", {roomNo["2"], roomNo["4"]});

        QRandomGenerator rng(seed);
        Driven a(dbPath), b(dbPath), c(dbPath);
        ASSERT_TRUE(a.started() && b.started() && c.started());
        Driven* desk[3] = {&a, &b, &c};
        for (Driven* d : desk) d->state = "closed";
        auto pick = [&rng](const QStringList& from) { return from[qsizetype(rng.bounded(quint32(from.size())))]; };
        auto anyBooking = [&] {
            QStringList keys{"999"};
            for (db::Recordset rs = conn().open("Select BookingNo From Bookings"); !rs.eof(); rs.moveNext())
                keys << rs.value(0).toString();
            return keys;
        };
        QStringList history;
        for (int i = 0; i < 90; ++i) {
            const int at = int(rng.bounded(3));
            Driven& d = *desk[at];
            QString command;
            if (d.state.startsWith("dialog rooms")) {
                command = pick({"assign " + pick(roomNames), "remove " + pick(roomNames), "back", "back"});
            } else if (d.state.startsWith("dialog extras")) {
                command = pick({"add Parking 5", "delete Parking", "back"});
            } else if (!d.isOpen()) {
                switch (rng.bounded(12)) {
                case 0: command = QString("new %1").arg(roomNo[pick(roomNames)]); break;
                case 1: command = "new 0"; break;
                case 2: command = "calendar"; break;
                case 3:
                case 4: command = "cell " + pick(anyBooking()); break;
                case 5: command = rng.bounded(3) == 0 ? "delete-room " + pick(roomNames) : "calendar"; break;
                case 6: command = rng.bounded(4) == 0 ? "delete-type Single" : "roomcell " + pick(roomNames); break;
                default: command = "open " + pick(anyBooking()); break;
                }
            } else {
                command = pick({"nights+", "nights-", "rooms+", "assign " + pick(roomNames), "remove " + pick(roomNames),
                                "rooms", "extras", "calc", "complete", "complete", "ok", "cancel", "close", "close"});
            }
            const qint64 shown = d.isOpen() ? d.booking() : 0;
            const QMap<qint64, QString> completed = completedBookings();
            ASSERT_TRUE(d.step(command)) << d.report().toStdString();
            history << QString("%1: %2 -> %3 %4").arg(QChar('A' + at)).arg(command, d.state, d.said.join(" | ").left(90));
            const std::string trail = history.join("\n").toStdString();
            ASSERT_EQ(doubleBooked().toStdString(), "") << trail;
            ASSERT_EQ(moneyOutOfStep().toStdString(), "") << trail;
            const qint64 cancelled = command == "cancel" && !d.isOpen() ? shown : 0;
            ASSERT_EQ(completedLost(completed, cancelled).toStdString(), "") << trail;
            for (const QString& said : d.said)
                ASSERT_FALSE(said.contains("valid start and end date") || said.contains("could not be read")) << trail;
        }
        for (Driven* d : desk) {
            while (d->state.startsWith("dialog")) {
                ASSERT_TRUE(d->step("back"));
            }
            if (d->isOpen()) {
                ASSERT_TRUE(d->step("close"));
            }
        }
        EXPECT_EQ(doubleBooked().toStdString(), "");
        EXPECT_EQ(moneyOutOfStep().toStdString(), "");
        EXPECT_EQ(orphans(), 0);
    }
}

}  // namespace
