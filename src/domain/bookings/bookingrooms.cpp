/*
 * Reads and changes the rooms of one booking for its rooms dialogs. roomGuest and bookingRooms
 * each read under one db::ReadTogether, so all their rows come from one moment. bookingRooms stops
 * after the Bookings row when the booking is gone. removeListedRoom compares a listed Guests row,
 * such as those bookingRooms keeps by room, with the stored one inside one transaction, then
 * leaves the removal and its pricing to removeRoom.
 */
#include "domain/bookings/bookingrooms.h"

#include "platform/database.h"

#include "domain/bookings/cascades.h"
#include "domain/bookings/occupancy.h"
#include "domain/values.h"

namespace bookings {

namespace {
// A value counts only when it is valid and not Null, so a Null column leaves its optional empty
// and the dialog's box unchanged.
bool holds(const QVariant& v) { return v.isValid() && !v.isNull(); }
}  // namespace

RoomGuest roomGuest(db::Connection& c, qint64 bookingNo, qint64 roomNo) {
    RoomGuest g;
    const db::ReadTogether together(c);
    g.bookingThere = bookingExists(c, bookingNo);
    const db::Recordset rs =
        c.open(QStringLiteral("Select * From Guests Where BookingNo = ? And RoomNo = ?"), {bookingNo, roomNo});
    // Taken before the eof check, so a room without a guest row returns with an empty asRead and
    // no optionals set.
    g.asRead = rs.rowValues();
    if (rs.eof()) return g;
    const QVariant name = rs.value(QStringLiteral("GuestName"));
    const QVariant adults = rs.value(QStringLiteral("AdultCount"));
    const QVariant children = rs.value(QStringLiteral("ChildCount"));
    if (holds(name)) g.guestName = db::toText(name);
    if (holds(adults)) g.adults = db::toLong(adults);
    if (holds(children)) g.children = db::toLong(children);
    return g;
}

BookingRooms bookingRooms(db::Connection& c, qint64 bookingNo) {
    BookingRooms r;
    // The stay and the lists from one moment; the stay as stored now, since another desk
    // may have changed it since the dialog opened.
    const db::ReadTogether together(c);
    const db::Recordset rs =
        c.open(QStringLiteral("Select BookDate, LeaveDate, RoomCount from Bookings Where BookingNo = ?"), {bookingNo});
    // When the booking is gone, the stay, the count and the three lists keep their defaults.
    r.there = !rs.eof();
    if (!r.there) return r;
    r.arrival = db::toDate(rs.value(QStringLiteral("BookDate")));
    r.departure = db::toDate(rs.value(QStringLiteral("LeaveDate")));
    r.roomsWanted = int(db::toLong(rs.value(QStringLiteral("RoomCount"))));

    // Every booking's rooms count as taken on its nights, this booking's own too: they
    // are listed as assigned only.
    const QString busy = occupancy::busyList(c, r.arrival, r.departure, occupancy::Key::RoomNo);
    // The busy room numbers are pasted into the Not In list, so every free room is read in one
    // query.
    for (db::Recordset free = c.open(QStringLiteral("SELECT RoomNo, RoomName, RoomType, Attribute From RoomTypes "
                                                    "INNER JOIN Rooms ON RoomTypes.RoomTypeID = Rooms.RoomTypeID "
                                                    "Where RoomNo Not In (") +
                                     busy + QStringLiteral(")"));
         !free.eof(); free.moveNext())
        r.free << QStringList{
            NullToString(free.value(QStringLiteral("RoomNo"))), NullToString(free.value(QStringLiteral("RoomName"))),
            NullToString(free.value(QStringLiteral("RoomType"))), NullToString(free.value(QStringLiteral("Attribute")))};
    for (db::Recordset assigned = c.open(QStringLiteral("Select * from qAssignedRooms Where BookingNo = ?"), {bookingNo});
         !assigned.eof(); assigned.moveNext())
        r.assigned << QStringList{NullToString(assigned.value(QStringLiteral("RoomNo"))),
                                  NullToString(assigned.value(QStringLiteral("RoomName"))),
                                  NullToString(assigned.value(QStringLiteral("GuestName")))};
    // Keyed by RoomNo, so a second Guests row for the same room in this booking would replace the
    // first.
    for (db::Recordset g = c.open(QStringLiteral("Select * From Guests Where BookingNo = ?"), {bookingNo}); !g.eof();
         g.moveNext())
        r.guests.insert(db::toLong(g.value(QStringLiteral("RoomNo"))), g.rowValues());
    return r;
}

QString listedRoomChangedMessage() {
    return QStringLiteral(
        "The guest details of this room were changed at another desk after this window read them, so the room "
        "has not been removed.\nThe list now shows them as they are; please remove the room again if it should "
        "still go.");
}

WriteResult removeListedRoom(db::Connection& c, qint64 bookingNo, qint64 roomNo, const QVariantMap& listed,
                             const hotel::Settings& settings) {
    // Any return before the commit, Gone and Changed included, leaves nothing written.
    db::Transaction t(c);
    if (!bookingExists(c, bookingNo)) return {WriteResult::Outcome::Gone, goneMessage(bookingNo)};
    // The user confirmed the removal of the room as listed: its guest changed at another
    // desk since is kept. One removed there already is as good as removed.
    try {
        c.checkRow(QStringLiteral("Guests"), QStringLiteral("BookingNo = ? And RoomNo = ?"), {bookingNo, roomNo}, listed);
    } catch (const db::Conflict& e) {
        // A row that is gone falls through to removeRoom, since a room already removed counts as
        // removed.
        if (!e.gone()) return {WriteResult::Outcome::Changed, listedRoomChangedMessage()};
    }
    // Its result is returned unchanged, so Unpriceable and the written money columns come from
    // removeRoom.
    const WriteResult removed = removeRoom(c, bookingNo, roomNo, settings);
    // Only a written removal commits; otherwise the checks and the attempt are dropped.
    if (removed.written()) t.commit();
    return removed;
}

}  // namespace bookings
