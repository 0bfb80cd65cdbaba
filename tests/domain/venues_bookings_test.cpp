// The save of a venue booking (its checks in order, the clash check, the comparison with
// the row as read), the free details of a venue, the removals while the booking is
// there, and the day sheet's filing by the stored hour.
#include "domain/bookings/cascades.h"
#include "domain/venues/venuebookings.h"
#include "domain/venues/venueday.h"
#include "bookings_fixture.h"

#include <algorithm>
#include <iterator>

namespace {

using venuebookings::Entry;
using venuebookings::Outcome;

// A stay of the 1st to the 4th with Ann in 101 and Bob in 102; the restaurant with two
// tables. Zoe of another stay has table 1 on the 2nd at 19:00:00.
class VenueBookings : public BookingsTest {
protected:
    void SetUp() override {
        BookingsTest::SetUp();
        const qint64 type = addRoomType("Double");
        const qint64 customer = addCustomer("Ann", "Lee");
        stay = addBooking(customer, "2026-12-01", "2026-12-04");
        ann = addGuest(stay, addRoom("101", type), 1, 0, "Ann");
        bob = addGuest(stay, addRoom("102", type), 1, 0, "Bob");
        rest = conn().insert("Venues", {"VenueName"}, {"Restaurant"});
        table1 = conn().insert("VenueDetails", {"VenueID", "Description"}, {rest, "Table 1"});
        table2 = conn().insert("VenueDetails", {"VenueID", "Description"}, {rest, "Table 2"});
        other = addBooking(customer, "2026-12-02", "2026-12-03");
        zoe = addGuest(other, addRoom("201", type), 1, 0, "Zoe");
        zoeBooking = book(zoe, table1, "2026-12-02", "19:00:00");
    }
    // Inserts the row straight into the table, past saveVenueBooking and every check it makes.
    // BookingDate is fixed at 2026-11-30, and notes default to an empty text, not Null.
    qint64 book(qint64 guest, qint64 detail, const QVariant& day, const QVariant& time, const QVariant& notes = QString()) {
        return conn().insert("VenueBookings",
                             {"GuestNo", "VenueDetailID", "BookingDate", "ArriveDate", "ArriveTime", "Notes"},
                             {guest, detail, "2026-11-30", day, time, notes});
    }
    // Every venue booking, one line each.
    QStringList rows() {
        // Each row's cells are joined with '|', in VenueBookingNo order. Two snapshots are equal
        // only if no row was added, removed or changed.
        QStringList out;
        for (db::Recordset rs = conn().open("Select * From VenueBookings Order By VenueBookingNo"); !rs.eof();
             rs.moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs.fieldCount(); ++i) cells << db::toText(rs.value(i));
            out << cells.join('|');
        }
        return out;
    }
    QString row(qint64 venueBookingNo) {
        // The six columns that a save writes, joined with '|' in one text. It is compared with
        // what the save should have written or with the row as it was.
        return db::toText(
            conn().scalar("Select GuestNo || '|' || VenueDetailID || '|' || BookingDate || '|' || "
                          "ArriveDate || '|' || ArriveTime || '|' || Notes From VenueBookings Where "
                          "VenueBookingNo = ?",
                          {venueBookingNo}));
    }

    qint64 stay = 0, other = 0, ann = 0, bob = 0, zoe = 0, rest = 0, table1 = 0, table2 = 0, zoeBooking = 0;
};

TEST_F(VenueBookings, ANewOneIsRefusedInTheOrderOfItsChecksAndWritesNothing) {
    // Ann at table 1 on the 2nd at 19:00, the slot that Zoe's venue booking holds.
    const Entry atZoes{ann, table1, d(2026, 12, 2), QTime(19, 0), "Dinner"};
    // A snapshot of every row: no refused save below may change it.
    const QString before = rows().join('\n');

    // The slot is held: the holder is named.
    venuebookings::Saved s = venuebookings::saveVenueBooking(conn(), stay, 0, atZoes, {});
    // A new venue booking (number 0, nothing as read) at a held slot gives Clash. The holder's
    // guest and room are read from the other stay.
    EXPECT_EQ(s.outcome, Outcome::Clash);
    EXPECT_EQ(s.holder.guestName, "Zoe");
    EXPECT_EQ(s.holder.roomName, "201");
    // A holder whose guest row is gone still holds it, and is named as empty.
    conn().execute("Delete From Guests Where GuestNo = ?", {zoe});
    // Only the guest row is deleted. The venue booking row still holds the slot, so it is still a
    // clash, and the holder's names come back empty.
    s = venuebookings::saveVenueBooking(conn(), stay, 0, atZoes, {});
    EXPECT_EQ(s.outcome, Outcome::Clash);
    EXPECT_EQ(s.holder.guestName, "");
    EXPECT_EQ(s.holder.roomName, "");
    // The detail gone comes before the clash.
    conn().execute("Delete From VenueDetails Where VenueDetailID = ?", {table1});
    // With table 1 deleted the same entry gives Gone, not Clash: the detail is checked before the
    // slot.
    EXPECT_EQ(venuebookings::saveVenueBooking(conn(), stay, 0, atZoes, {}).outcome, Outcome::Gone);
    // The guest gone, with a free slot.
    conn().execute("Delete From Guests Where GuestNo = ?", {ann});
    // Table 2 is free at that time, so only the deleted guest can refuse this save.
    EXPECT_EQ(venuebookings::saveVenueBooking(conn(), stay, 0, {ann, table2, d(2026, 12, 2), QTime(19, 0), ""}, {}).outcome,
              Outcome::Gone);
    // A cancelled booking takes its guests with it: it is the booking that is gone.
    conn().execute("Delete From Guests Where BookingNo = ?", {stay});
    conn().execute("Delete From Bookings Where BookingNo = ?", {stay});
    // With the booking deleted, the outcome is BookingGone rather than Gone for Bob, who is
    // deleted too. The booking is checked before its guest.
    EXPECT_EQ(venuebookings::saveVenueBooking(conn(), stay, 0, {bob, table2, d(2026, 12, 2), QTime(19, 0), ""}, {}).outcome,
              Outcome::BookingGone);
    // Five refused saves, and the table is as it was.
    EXPECT_EQ(rows().join('\n'), before);
}

TEST_F(VenueBookings, ASlotIsTheDetailTheDayAndTheTimeToTheSecond) {
    // Bob's own venue booking, table 2 on the 3rd at 20:30:15, is moved by each case below.
    const qint64 mine = book(bob, table2, "2026-12-03", "20:30:15", "Quiet");
    struct Case {
        qint64 detail;
        QDate day;
        QTime time;
        bool clash;
    } cases[] = {
        {table1, d(2026, 12, 2), QTime(19, 0, 0), true},    {table1, d(2026, 12, 2), QTime(19, 0, 1), false},
        {table1, d(2026, 12, 2), QTime(18, 59, 59), false}, {table1, d(2026, 12, 3), QTime(19, 0, 0), false},
        {table2, d(2026, 12, 2), QTime(19, 0, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time.toString().toStdString());
        const QString before = row(mine);
        // The row is read again before each save, so the moves already made do not make it look
        // changed. The save also sets BookingDate to 2026-12-09, replacing the 2026-11-30 that
        // book wrote.
        const venuebookings::Saved s = venuebookings::saveVenueBooking(
            conn(), stay, mine, {bob, c.detail, c.day, c.time, "Moved"}, venuebookings::venueBooking(conn(), mine)->asRead);
        EXPECT_EQ(s.outcome, c.clash ? Outcome::Clash : Outcome::Saved);
        if (c.clash)
            EXPECT_EQ(row(mine), before);
        else
            EXPECT_EQ(
                row(mine),
                QString("%1|%2|2026-12-09|%3|%4|Moved").arg(bob).arg(c.detail).arg(db::dateText(c.day), db::timeText(c.time)));
    }
    // Its own slot (the last case's) is no clash for the venue booking being changed, but
    // a new one there clashes.
    const Entry own{bob, table2, d(2026, 12, 2), QTime(19, 0), "Again"};
    // After the loop, Bob's booking stands at table 2 on the 2nd at 19:00. Saving it there again
    // matches only its own row, so it is saved.
    EXPECT_EQ(
        venuebookings::saveVenueBooking(conn(), stay, mine, own, venuebookings::venueBooking(conn(), mine)->asRead).outcome,
        Outcome::Saved);
    const venuebookings::Saved s =
        venuebookings::saveVenueBooking(conn(), stay, 0, {ann, table2, own.arriveDate, own.arriveTime, ""}, {});
    EXPECT_EQ(s.outcome, Outcome::Clash);
    EXPECT_EQ(s.holder.guestName, "Bob");
    EXPECT_EQ(s.holder.roomName, "102");
}

TEST_F(VenueBookings, AChangeIsWrittenOnlyOverTheRowAsRead) {
    const Entry entry{ann, table2, d(2026, 12, 3), QTime(13, 0), "Lunch"};
    // What the save writes when it goes through: BookingDate becomes 2026-12-09 and the other five
    // fields come from the entry.
    const QString saved = QString("%1|%2|2026-12-09|2026-12-03|13:00:00|Lunch").arg(ann).arg(table2);
    struct Case {
        const char* otherDesk;  // between the read and the save; empty: nothing
        bool readFirst;         // false: the editor could not read the row
        Outcome outcome;
        bool written;
    } cases[] = {
        {"", true, Outcome::Saved, true},
        {"Update VenueBookings Set Notes = 'EARLY' Where VenueBookingNo = ?", true, Outcome::Changed, false},
        {"Update VenueBookings Set BookingDate = '2026-12-08' Where VenueBookingNo = ?", true, Outcome::Changed, false},
        {"Update VenueBookings Set ArriveTime = '09:00:00', Notes = 'Early' Where VenueBookingNo = ?", true,
         Outcome::Saved, true},
        {"", false, Outcome::Changed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.otherDesk);
        const qint64 mine = book(ann, table1, "2026-12-01", "09:00:00", "Early");
        // An empty map stands for an editor that could not read the row. Against a row that
        // exists, it gives Changed.
        const QVariantMap asRead = c.readFirst ? venuebookings::venueBooking(conn(), mine)->asRead : QVariantMap();
        // An empty statement means that no other desk wrote in between.
        if (*c.otherDesk) conn().execute(c.otherDesk, {mine});
        // The row as the other desk left it: a refused save must leave exactly this.
        const QString theirs = row(mine);
        EXPECT_EQ(venuebookings::saveVenueBooking(conn(), stay, mine, entry, asRead).outcome, c.outcome);
        EXPECT_EQ(row(mine), c.written ? saved : theirs);
        // Each case deletes its row, because a saved row holds table 2 on the 3rd at 13:00. The
        // next case's save would clash with it.
        conn().execute("Delete From VenueBookings Where VenueBookingNo = ?", {mine});
    }
    // Removed at another desk meanwhile, read or not: saved again as a new one.
    for (bool readFirst : {true, false}) {
        const qint64 mine = book(ann, table1, "2026-12-01", "09:00:00", "Early");
        const QVariantMap asRead = readFirst ? venuebookings::venueBooking(conn(), mine)->asRead : QVariantMap();
        // The row is deleted after the read, so the save finds nothing to compare and inserts a
        // new row. The count proves exactly one was written.
        conn().execute("Delete From VenueBookings Where VenueBookingNo = ?", {mine});
        EXPECT_EQ(venuebookings::saveVenueBooking(conn(), stay, mine, entry, asRead).outcome, Outcome::Saved);
        EXPECT_EQ(count("Select Count(*) From VenueBookings Where GuestNo = ? And VenueDetailID = ? And Notes = 'Lunch'",
                        {ann, table2}),
                  1);
        conn().execute("Delete From VenueBookings Where GuestNo = ?", {ann});
    }
}

TEST_F(VenueBookings, WhatTheEditorReadsAndOffers) {
    // A row of Nulls reads as nothing chosen.
    const qint64 blank = conn().insert("VenueBookings", {"Notes"}, {QVariant()});
    const std::optional<venuebookings::VenueBooking> b = venuebookings::venueBooking(conn(), blank);
    ASSERT_TRUE(b);
    // Null numbers read as 0, a Null date and time read as invalid, and a Null note as an empty
    // text.
    EXPECT_EQ(b->guestNo, 0);
    EXPECT_EQ(b->venueID, 0);
    EXPECT_FALSE(b->arriveDate.isValid());
    EXPECT_FALSE(b->arriveTime.isValid());
    EXPECT_EQ(b->notes, "");
    // The map as read holds the six columns a save writes, with keys in QVariantMap's sorted
    // order. VenueBookingNo is not among them.
    EXPECT_EQ(b->asRead.keys(),
              QStringList({"ArriveDate", "ArriveTime", "BookingDate", "GuestNo", "Notes", "VenueDetailID"}));
    // No row with that number gives nullopt, not a blank booking.
    EXPECT_FALSE(venuebookings::venueBooking(conn(), 9999).has_value());

    const std::optional<venuebookings::VenueBooking> z = venuebookings::venueBooking(conn(), zoeBooking);
    ASSERT_TRUE(z);
    // The venue is read through the detail: table 1's VenueID is the restaurant.
    EXPECT_EQ(z->venueID, rest);
    EXPECT_EQ(z->venueDetailID, table1);
    EXPECT_EQ(z->arriveTime, QTime(19, 0));

    // The days offered run from the arrival to the leaving day, both included: 1st to 4th gives
    // four days.
    EXPECT_EQ(venuebookings::daysOffered(conn(), stay),
              QList<QDate>({d(2026, 12, 1), d(2026, 12, 2), d(2026, 12, 3), d(2026, 12, 4)}));
    // A booking that leaves before it arrives offers no day: an empty list. A booking number with
    // no row gives nullopt instead.
    EXPECT_EQ(venuebookings::daysOffered(conn(), addBooking(addCustomer("A", "B"), "2026-12-04", "2026-12-01")),
              QList<QDate>());
    EXPECT_EQ(venuebookings::daysOffered(conn(), 9999), std::nullopt);

    // Free: the details no venue booking holds at exactly that second.
    EXPECT_EQ(venuebookings::freeDetails(conn(), rest, d(2026, 12, 2), QTime(19, 0)), QStringList({"Table 2"}));
    // One second after Zoe's time, both tables are free. The order is not fixed, so the list is
    // sorted before it is compared.
    QStringList all = venuebookings::freeDetails(conn(), rest, d(2026, 12, 2), QTime(19, 0, 1));
    all.sort();
    EXPECT_EQ(all, QStringList({"Table 1", "Table 2"}));
    // With table 2 also taken at 19:00:00, no detail of the restaurant is free.
    book(bob, table2, "2026-12-02", "19:00:00");
    EXPECT_EQ(venuebookings::freeDetails(conn(), rest, d(2026, 12, 2), QTime(19, 0)), QStringList());
}

TEST_F(VenueBookings, RemovalsTakeOnlyThisBookingsVenueBookingsWhileItIsThere) {
    const qint64 anns = book(ann, table2, "2026-12-01", "12:00:00");
    book(bob, table2, "2026-12-02", "12:00:00");
    // Of three rows (Zoe's, Ann's and Bob's), only the one named is removed.
    venuebookings::removeVenueBooking(conn(), stay, anns);
    EXPECT_EQ(count("Select Count(*) From VenueBookings"), 2);
    // Removing all for the stay takes Bob's row too. Zoe's row, of the other booking, is the only
    // one left.
    venuebookings::removeAllVenueBookings(conn(), stay);
    EXPECT_EQ(rows().size(), 1);
    EXPECT_EQ(count("Select Count(*) From VenueBookings Where VenueBookingNo = ?", {zoeBooking}), 1);

    // The other booking cancelled at another desk, its venue booking left behind: kept.
    conn().execute("Delete From Bookings Where BookingNo = ?", {other});
    for (bool all : {false, true}) {
        // Both removals, for a booking that no longer exists, give Gone with goneMessage for that
        // booking number, and delete nothing.
        const bookings::WriteResult r = all ? venuebookings::removeAllVenueBookings(conn(), other)
                                            : venuebookings::removeVenueBooking(conn(), other, zoeBooking);
        EXPECT_EQ(r.outcome, bookings::WriteResult::Outcome::Gone) << "removed for a booking that is gone";
        EXPECT_EQ(r.message, bookings::goneMessage(other));
        EXPECT_EQ(count("Select Count(*) From VenueBookings"), 1);
    }
}

TEST_F(VenueBookings, TheDaySheetFilesEachBookingByItsStoredHour) {
    struct Case {
        QVariant time;
        int band;
    } cases[] = {
        {"00:00:00", 0}, {"07:59:59", 0}, {"08:00:00", 1}, {"09:59:59", 1}, {"10:00:00", 2},
        {"19:00:00", 6}, {"21:59:59", 7}, {"22:00:00", 8}, {"23:59:59", 8}, {QVariant(), 0},
    };
    // Each booking's note is its own time as text, so that each sheet line can be matched back to
    // its case. The Null time's note is an empty text.
    for (const Case& c : cases) book(ann, table2, "2026-12-03", c.time, db::toText(c.time));
    // Three bookings that the sheet for the restaurant on 3 December 2026 must leave out: another
    // day, another year, another venue.
    book(ann, table2, "2026-12-04", "19:00:00", "next day");
    book(ann, table2, "2025-12-03", "19:00:00", "another year");
    const qint64 bar = conn().insert("Venues", {"VenueName"}, {"Bar"});
    book(ann, conn().insert("VenueDetails", {"VenueID", "Description"}, {bar, "Stool"}), "2026-12-03", "19:00:00",
         "another venue");

    const QList<venueday::Booking> sheet = venueday::bookingsOn(conn(), rest, d(2026, 12, 3));
    // Exactly the ten cases: none of the three bookings left out gets onto the sheet.
    ASSERT_EQ(sheet.size(), std::size(cases));
    QStringList order;
    for (const venueday::Booking& b : sheet) {
        SCOPED_TRACE(b.notes.toStdString());
        order << b.notes;
        EXPECT_EQ(b.venueName, "Restaurant");
        EXPECT_EQ(b.arriveDate, d(2026, 12, 3));
        EXPECT_EQ(b.guestName, "Ann");
        EXPECT_EQ(b.roomName, "101");
        EXPECT_EQ(b.description, "Table 2");
        // The case is found by the note, that is, by the stored time text.
        const auto c = std::find_if(std::begin(cases), std::end(cases),
                                    [&b](const Case& x) { return db::toText(x.time) == b.notes; });
        ASSERT_NE(c, std::end(cases));
        EXPECT_EQ(b.band, c->band);
    }
    // The empty note belongs to the Null time, listed before midnight.
    EXPECT_EQ(order, QStringList({"", "00:00:00", "07:59:59", "08:00:00", "09:59:59", "10:00:00", "19:00:00",
                                  "21:59:59", "22:00:00", "23:59:59"}))
        << "in order of the stored time, a missing one first";
    // Nine bands, numbered 0 to 8 as in the cases.
    EXPECT_EQ(venueday::bands().size(), 9);

    // Bar is returned although the restaurant's row was inserted first.
    EXPECT_EQ(venueday::firstVenue(conn())->name, "Bar");
    EXPECT_EQ(venueday::venueName(conn(), rest), "Restaurant");
    EXPECT_EQ(venueday::venueName(conn(), 9999), std::nullopt);
    conn().execute("Delete From Venues");
    // With no venue rows, firstVenue returns nothing.
    EXPECT_FALSE(venueday::firstVenue(conn()));
}

}  // namespace
