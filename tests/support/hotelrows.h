#pragma once
// Rooms, rates, customers and bookings written straight into the test database, for
// the tests of bookings with and without their windows: HotelRows<DatabaseTest> in the
// domain's tests, HotelRows<QuorvelTest> in the windows'.
#include "platform/database.h"

#include <QDate>
#include <QString>
#include <QVariant>

template <class Fixture>
class HotelRows : public Fixture {
protected:
    static QDate d(int y, int m, int day) { return QDate(y, m, day); }

    qint64 addRoomType(const QString& name) {
        return this->conn().insert("RoomTypes", {"RoomType", "HotelNo"}, {name, 1});
    }
    qint64 addRoom(const QString& name, qint64 type, const QString& state = QStringLiteral("Vacant")) {
        return this->conn().insert("Rooms", {"RoomName", "RoomTypeID", "State", "Attribute"},
                                   {name, type, state, QString()});
    }
    qint64 addSeason(const QString& name) { return this->conn().insert("Seasons", {"SeasonName"}, {name}); }
    void addRate(qint64 type, qint64 season, double adult, double child = 0) {
        this->conn().insert("RoomRates", {"RoomTypeID", "SeasonID", "AdultRate", "ChildRate"}, {type, season, adult, child});
    }
    qint64 addCustomer(const QString& first, const QString& surname) {
        return this->conn().insert("Customers", {"Firstname", "Surname"}, {first, surname});
    }
    // A booking with its Payments row; dates may be any stored value (text, Null).
    qint64 addBooking(qint64 customer, const QVariant& from, const QVariant& to, int status = 1) {
        const qint64 b = this->conn().insert(
            "Bookings",
            {"CustomerNo", "BookDate", "LeaveDate", "Status", "RoomCount", "AdultCount", "ChildrenCount", "CarCount"},
            {customer, from, to, status, 1, 1, 0, 0});
        this->conn().insert("Payments", {"BookingNo"}, {b});
        return b;
    }
    qint64 addGuest(qint64 booking, const QVariant& room, int adults = 1, int children = 0,
                    const QString& name = QStringLiteral("No Name")) {
        return this->conn().insert("Guests", {"BookingNo", "RoomNo", "GuestName", "AdultCount", "ChildCount", "CheckIn"},
                                   {booking, room, name, adults, children, QStringLiteral("No")});
    }
    void addExtra(qint64 booking, const QString& name, double rate) {
        this->conn().insert("Extras", {"BookingNo", "ServiceName", "Rate"}, {booking, name, rate});
    }
    qint64 count(const QString& sql, const db::Params& p = {}) { return db::toLong(this->conn().scalar(sql, p)); }
};
