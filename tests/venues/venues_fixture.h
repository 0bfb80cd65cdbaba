#pragma once
// Venues, details, room bookings and venue bookings for the venue tests, written straight
// into the test database, and the checks the venue cascades share.
#include "platform/database.h"
#include "setup/tableeditors.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace venuetest {

class VenueTest : public editortest::EditorTest {
protected:
    qint64 addVenue(const QVariant& name) { return conn().insert("Venues", {"VenueName"}, {name}); }
    qint64 addDetail(qint64 venue, const QVariant& description) {
        return conn().insert("VenueDetails", {"VenueID", "Description"}, {venue, description});
    }
    qint64 addCustomer(const QString& surname = "Lee") {
        return conn().insert("Customers", {"Firstname", "Surname"}, {"Ann", surname});
    }
    // A booking with its Payments row; the dates may be any stored value (text, Null).
    qint64 addStay(const QVariant& from, const QVariant& to, qint64 customer = 0) {
        if (customer == 0) customer = addCustomer();
        const qint64 b = conn().insert(
            "Bookings",
            {"CustomerNo", "BookDate", "LeaveDate", "Status", "RoomCount", "AdultCount", "ChildrenCount", "CarCount"},
            {customer, from, to, 1, 1, 1, 0, 0});
        conn().insert("Payments", {"BookingNo"}, {b});
        return b;
    }
    qint64 addRoomNamed(const QVariant& name) {
        if (roomType_ == 0) roomType_ = addType("Double");
        return conn().insert("Rooms", {"RoomName", "RoomTypeID", "State", "Attribute"},
                             {name, roomType_, "Vacant", "Sea View"});
    }
    qint64 addGuestNamed(qint64 booking, const QVariant& guestName, const QVariant& roomName = "101") {
        return conn().insert("Guests", {"BookingNo", "RoomNo", "GuestName", "AdultCount", "ChildCount", "CheckIn"},
                             {booking, addRoomNamed(roomName), guestName, 1, 0, "No"});
    }
    qint64 book(qint64 guest, qint64 detail, const QVariant& day, const QVariant& time, const QVariant& notes = QString()) {
        return conn().insert("VenueBookings",
                             {"GuestNo", "VenueDetailID", "BookingDate", "ArriveDate", "ArriveTime", "Notes"},
                             {guest, detail, "2026-11-30", day, time, notes});
    }

    // Venue rows that point at a row that is no longer there.
    qint64 venueOrphans() {
        return count("Select Count(*) From VenueBookings Where VenueDetailID Not In (Select VenueDetailID From VenueDetails)") +
               count("Select Count(*) From VenueBookings Where GuestNo Not In (Select GuestNo From Guests)") +
               count("Select Count(*) From VenueDetails Where VenueID Not In (Select VenueID From Venues)");
    }

    // Every row of the tables the venue windows touch, as text.
    QString venueSnapshot() {
        QString out;
        for (const char* table : {"Venues", "VenueDetails", "VenueBookings", "Guests", "Bookings"}) {
            db::Recordset rs = conn().open(QStringLiteral("Select * From %1 Order By 1").arg(QLatin1String(table)));
            out += QLatin1String(table) + QStringLiteral(":");
            for (; !rs.eof(); rs.moveNext()) {
                for (int i = 0; i < rs.fieldCount(); ++i) out += db::toText(rs.value(i)) + QLatin1Char('|');
                out += QLatin1Char(';');
            }
            out += QLatin1Char('\n');
        }
        return out;
    }

    // A trigger that refuses every change of one kind to a table, as a failing disk or lock would.
    void refuse(const QString& what, const QString& table) {
        conn().execute(QStringLiteral("Create Trigger refuse_%2 Before %1 On %2 Begin Select RAISE(ABORT, '%2 cannot be "
                                      "changed now'); End")
                           .arg(what, table));
    }
    void allow(const QString& table) { conn().execute(QStringLiteral("Drop Trigger refuse_%1").arg(table)); }

private:
    qint64 roomType_ = 0;
};

}  // namespace venuetest
