/*
 * A fixture for the invoice tests that builds a hotel and a finished booking through conn(). SetUp
 * fixes the currency symbol, room calculation, tax flag and user name, then updates hotel 1 with
 * its name and address. It inserts two room types and two seasons priced by three rates, three
 * rooms, a customer, and a booking with three guests and three extras, keeping the keys in fields.
 * addBooking reads winter, so the seasons must exist before the booking is made. setPayment and
 * letterText let tests change the stored payment and read a letter's columns.
 */
#pragma once
// A hotel with two room types priced in two seasons, and a completed booking of three
// rooms with extras, written straight into the test database, for the invoice tests.
#include "core/globals.h"
#include "platform/database.h"
#include "support/fixture.h"

#include <QString>
#include <QVariant>

class InvoiceTest : public QuorvelTest {
protected:
    void SetUp() override {
        QuorvelTest::SetUp();
        app::HotelSettings.currencySymbol = QStringLiteral("£");
        app::HotelSettings.roomCalculation = 0;
        app::HotelSettings.taxable = false;
        app::UserName = QStringLiteral("Jane Porter");
        db::Connection& c = conn();
        c.execute(
            "Update Hotels Set Name = 'The Grand', Address1 = '1 Quay Road', Address2 = '', Town = 'Brantmoor', "
            "County = 'Shire', Postcode = 'BR2 2BB', TelNo = '01234 567890', EmailAddress = '', "
            "WebsiteAddress = '', InvoiceLogo = '' Where HotelNo = 1");
        const qint64 dbl = c.insert("RoomTypes", {"RoomType", "HotelNo"}, {"Double", 1});
        const qint64 sgl = c.insert("RoomTypes", {"RoomType", "HotelNo"}, {"Single", 1});
        winter = c.insert("Seasons", {"SeasonName"}, {"Winter"});
        const qint64 summer = c.insert("Seasons", {"SeasonName"}, {"Summer"});
        // Inserts one rate row for a room type and a season, with the adult and child rates.
        auto rate = [&](qint64 type, qint64 season, double adult, double child) {
            c.insert("RoomRates", {"RoomTypeID", "SeasonID", "AdultRate", "ChildRate"}, {type, season, adult, child});
        };
        rate(dbl, winter, 45, 10);
        rate(sgl, winter, 37.5, 0);
        // Only three rates are added: Single has no Summer rate.
        rate(dbl, summer, 60, 15);
        room101 = c.insert("Rooms", {"RoomName", "RoomTypeID", "State"}, {"101", dbl, "Vacant"});
        room102 = c.insert("Rooms", {"RoomName", "RoomTypeID", "State"}, {"102", dbl, "Vacant"});
        room201 = c.insert("Rooms", {"RoomName", "RoomTypeID", "State"}, {"201", sgl, "Vacant"});
        customer = c.insert(
            "Customers",
            {"Title", "Firstname", "Surname", "HouseNo", "Address1", "Address2", "Town", "County", "Postcode", "EmailAddress"},
            {"Mr", "John", "Smith", "12", "High Street", "", "Brantmoor", "Shire", "BR1 1AA", "john@example.com"});
        // addBooking uses winter, which was set above.
        booking = addBooking(customer);
        // Four adults and one child over the three rooms, matching the RoomCount of 3 in
        // addBooking.
        addGuest(booking, room101, 2, 1);
        addGuest(booking, room102, 1, 0);
        addGuest(booking, room201, 1, 0);
        // The extras add up to 10 + 10 + 5 = 25.
        addExtra(booking, "Breakfast", 10);
        addExtra(booking, "Breakfast", 10);
        addExtra(booking, "Parking", 5);
    }

    // A completed booking from 9 to 12 December 2026 priced in winter: sub-total 1000,
    // 17.5 % tax 175, total 1234.50, 200 paid by Visa, balance 1034.50.
    qint64 addBooking(qint64 cust) {
        // 9 to 12 December is three nights.
        const qint64 b = conn().insert("Bookings", {"CustomerNo", "BookDate", "LeaveDate", "Status", "RoomCount"},
                                       {cust, "2026-12-09", "2026-12-12", 1, 3});
        // The figures are stored as given and not worked out here; the balance is the total less
        // the deposit: 1234.5 − 200 = 1034.5.
        conn().insert("Payments",
                      {"BookingNo", "PricingRate", "Discount", "PayMethod", "SubTotal", "Tax", "TaxContent", "Total",
                       "Deposit", "Balance"},
                      {b, winter, 0, 8, 1000.0, 17.5, 175.0, 1234.5, 200.0, 1034.5});
        return b;
    }
    // Each guest row has the name "Guest" and is not checked in.
    void addGuest(qint64 b, qint64 room, int adults, int children) {
        conn().insert("Guests", {"BookingNo", "RoomNo", "GuestName", "AdultCount", "ChildCount", "CheckIn"},
                      {b, room, "Guest", adults, children, "No"});
    }
    void addExtra(qint64 b, const QString& name, double rate) {
        conn().insert("Extras", {"BookingNo", "ServiceName", "Rate"}, {b, name, rate});
    }
    void setPayment(const QString& column, const QVariant& value) {
        // The column name is placed into the statement text, while the value and the booking
        // number are bound. The change applies only to the fixture's own booking.
        conn().execute(QStringLiteral("Update Payments Set %1 = ? Where BookingNo = ?").arg(column), {value, booking});
    }
    QString letterText(int letter, const char* column) {
        // Reads one column of a letter as text.
        return db::toText(conn().scalar(QStringLiteral("Select %1 From Letters Where LetterID = ?").arg(column), {letter}));
    }

    // Keys of the rows made in SetUp, zero until SetUp runs.
    qint64 winter = 0;
    qint64 room101 = 0, room102 = 0, room201 = 0;
    qint64 customer = 0;
    qint64 booking = 0;
};
