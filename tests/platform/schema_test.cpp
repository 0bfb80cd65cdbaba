// The empty database made from db/schema.sql: its tables, fixed rows and views, run
// with the SQL text the windows and reports send.
#include "platform/database.h"
#include "support/fixture.h"

#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

std::string text(const QVariant& v) { return v.toString().toStdString(); }

struct Columns {
    const char* name;
    QStringList columns;
};

// Every column a window, class or report reads, filters or orders on.
const std::vector<Columns>& viewColumns() {
    static const std::vector<Columns> views = {
        {"qCustomerBookings",
         {"BookingNo", "CustomerNo", "Title",     "Firstname",  "Surname",       "HouseNo",      "Address1",
          "Address2",  "Town",       "County",    "Postcode",   "TelNo",         "EmailAddress", "BookDate",
          "LeaveDate", "Status",     "RoomCount", "AdultCount", "ChildrenCount", "CarCount",     "Notes"}},
        {"qTotalRoomCosts", {"BookingNo", "SeasonID", "AdultRate", "AdultRateCount", "ChildRateCount"}},
        {"qBookedRooms",
         {"BookingNo", "SeasonID", "AdultRate", "AdultRateCount", "ChildRateCount", "RoomType", "RoomTypeCount"}},
        {"qRoomFinancial",
         {"BookingNo", "RoomName", "RoomType", "PerPersonSubTotal", "PerRoomSubTotal", "Days", "Tax", "Discount"}},
        {"qAssignedRooms", {"BookingNo", "RoomNo", "RoomName", "GuestName", "State"}},
        {"qQuickBookInfo", {"BookingNo", "Name", "BookDate", "LeaveDate", "Total", "Deposit", "Balance"}},
        {"qCustomersInvoice",
         {"Title",    "Firstname",    "Surname",    "HouseNo",  "Address1",  "Address2",  "Town",        "County",
          "Postcode", "EmailAddress", "BookingNo",  "BookDate", "LeaveDate", "RoomCount", "PricingRate", "Discount",
          "Tax",      "SubTotal",     "TaxContent", "Total",    "Deposit",   "Balance",   "PayMethod"}},
        {"qAllBookings", {"BookingNo", "BookingDates", "CustomerNo", "BookDate"}},
        {"qAvailableRooms", {"RoomNo", "RoomName", "RoomType", "Attribute", "LastBooked"}},
        {"qRoomTypes", {"RoomNo", "RoomName", "RoomType", "Attribute", "State"}},
        {"qRoomCleaning", {"RoomNo", "RoomName", "RoomType", "Attribute", "State"}},
        {"qGraphicalBookings", {"RoomName", "RoomType", "BookDate", "Days", "Surname", "BookingNo", "Status"}},
        {"qRoomRates", {"RoomRateNo", "RoomType", "SeasonName", "AdultRate", "ChildRate"}},
        {"qCustomerProfiles",
         {"CustomerNo", "Name", "Town", "County", "TelNo", "EmailAddress", "FirstBook", "LastBook", "Surname"}},
        {"qHotelCheckins", {"BookingNo", "RoomNo", "RoomName", "GuestName", "Name", "BookDate", "LeaveDate", "CheckIn"}},
        {"qVenueDetail", {"VenueDetailID", "VenueName", "Description"}},
        {"qVenueBookings",
         {"VenueBookingNo", "GuestNo", "GuestName", "BookingNo", "RoomName", "VenueID", "VenueName", "VenueDetailID",
          "Description", "ArriveDate", "ArriveTime", "Notes"}},
        {"qBookingCarCount", {"BookingNo", "BookDate", "LeaveDate", "Name", "CarCount"}},
        {"qBookingGuestCount", {"BookingNo", "BookDate", "LeaveDate", "Name", "AdultCount", "ChildrenCount"}},
        {"qBookingRoomCount", {"BookingNo", "BookDate", "LeaveDate", "Name", "RoomCount"}},
        {"qBookingNotes", {"BookingNo", "Name", "Notes", "BookDate"}},
        {"qCustomerLoyalty", {"CustomerNo", "Name", "EmailAddress", "LastBookDate", "BookingsCount"}},
        {"qCustomerPayments", {"BookingNo", "Name", "Total", "Deposit", "Balance"}},
        {"qGuestArrivals", {"BookingNo", "BookDate", "LeaveDate", "Name", "GuestName", "RoomName"}},
        {"qHotelAccounting", {"BookingNo", "Name", "SubTotal", "Tax", "TaxContent", "Total"}},
        {"qHotelServices", {"BookingNo", "BookDate", "LeaveDate", "Name", "ServiceName"}},
        {"qRoomAllocation", {"BookingNo", "BookDate", "LeaveDate", "RoomName", "AdultCount", "ChildCount"}},
        {"qRoomHistory", {"BookingNo", "BookDate", "LeaveDate", "RoomName", "Name", "GuestName"}},
        {"qRoomStatus", {"RoomName", "RoomType", "Attribute", "State"}},
    };
    return views;
}

const std::vector<Columns>& tableColumns() {
    static const std::vector<Columns> tables = {
        {"Customers",
         {"CustomerNo", "Title", "Firstname", "Surname", "HouseNo", "Address1", "Address2", "Town", "County",
          "Postcode", "TelNo", "EmailAddress"}},
        {"Bookings",
         {"BookingNo", "CustomerNo", "BookingDate", "BookDate", "LeaveDate", "Status", "RoomCount", "AdultCount",
          "ChildrenCount", "CarCount", "Notes"}},
        {"Guests", {"GuestNo", "BookingNo", "RoomNo", "GuestName", "AdultCount", "ChildCount", "CheckIn"}},
        {"Payments",
         {"BookingNo", "PricingRate", "Discount", "PayMethod", "NameOnCard", "CardNumber", "ExpiryDate", "StartDate",
          "CardSecurity", "SwitchIssue", "SubTotal", "Tax", "TaxContent", "Total", "Deposit", "Balance"}},
        {"Extras", {"ExtraNo", "BookingNo", "ServiceName", "Rate"}},
        {"RoomFinancial", {"BookingNo", "RoomName", "RoomType", "Subtotal", "Tax", "TaxContent", "Total"}},
        {"Rooms", {"RoomNo", "RoomName", "RoomTypeID", "State", "Attribute"}},
        {"RoomTypes", {"RoomTypeID", "RoomType", "HotelNo"}},
        {"Seasons", {"SeasonID", "SeasonName"}},
        {"RoomRates", {"RoomRateNo", "RoomTypeID", "SeasonID", "AdultRate", "ChildRate"}},
        {"Logon", {"LogonID", "UserName", "UserPassword", "UserAccessLevel"}},
        {"Settings", {"SettingsID", "CurrencySymbol", "RoomCalculation", "Taxable", "TaxRate", "BackupPath"}},
        {"Hotels",
         {"HotelNo", "Name", "Address1", "Address2", "Town", "County", "Postcode", "TelNo", "EmailAddress",
          "WebsiteAddress", "InvoiceLogo"}},
        {"Letters", {"LetterID", "Salutation", "Intro", "Footer", "Finish"}},
        {"Emails", {"EmailNo", "FromName", "FromAddress", "SmtpHost", "UserName", "Password", "PopHost", "PopAuthentication"}},
        {"Venues", {"VenueID", "VenueName"}},
        {"VenueDetails", {"VenueDetailID", "VenueID", "Description"}},
        {"VenueBookings", {"VenueBookingNo", "GuestNo", "VenueDetailID", "BookingDate", "ArriveDate", "ArriveTime", "Notes"}},
        {"Actions", {"CustomerNo"}},
    };
    return tables;
}

// Views filtered by a period's list of booking numbers.
const char* const kListViews[] = {
    "qGraphicalBookings", "qHotelCheckins", "qBookingCarCount",  "qBookingGuestCount",
    "qBookingRoomCount",  "qBookingNotes",  "qCustomerPayments", "qGuestArrivals",
    "qHotelAccounting",   "qHotelServices", "qRoomAllocation",   "qVenueBookings",
};

// Views that carry the customer's display name.
const char* const kNameViews[] = {
    "qQuickBookInfo",    "qHotelCheckins", "qBookingCarCount",  "qBookingGuestCount",
    "qBookingRoomCount", "qBookingNotes",  "qCustomerPayments", "qGuestArrivals",
    "qHotelAccounting",  "qHotelServices", "qRoomHistory",
};

class SchemaTest : public QuorvelTest {
protected:
    qint64 add(const QString& table, const QStringList& cols, const db::Params& values) {
        return conn().insert(table, cols, values);
    }
    qint64 customer(const QVariant& first, const QVariant& surname) {
        return add("Customers", {"Title", "Firstname", "Surname"}, {"Mr", first, surname});
    }
    qint64 booking(qint64 customerNo, const QVariant& from, const QVariant& to) {
        return add("Bookings",
                   {"CustomerNo", "BookDate", "LeaveDate", "Status", "RoomCount", "AdultCount", "ChildrenCount", "CarCount"},
                   {customerNo, from, to, 1, 1, 1, 0, 0});
    }
    qint64 roomType(const QString& name) { return add("RoomTypes", {"RoomType", "HotelNo"}, {name, 1}); }
    qint64 season(const QString& name) { return add("Seasons", {"SeasonName"}, {name}); }
    qint64 rate(qint64 type, qint64 seasonId, const QVariant& adult, const QVariant& child) {
        return add("RoomRates", {"RoomTypeID", "SeasonID", "AdultRate", "ChildRate"}, {type, seasonId, adult, child});
    }
    qint64 room(const QString& name, qint64 type) {
        return add("Rooms", {"RoomName", "RoomTypeID", "State", "Attribute"}, {name, type, "Vacant", ""});
    }
    qint64 guest(qint64 bookingNo, qint64 roomNo, const QVariant& adults, const QVariant& children,
                 const QString& checkIn = "No") {
        return add("Guests", {"BookingNo", "RoomNo", "GuestName", "AdultCount", "ChildCount", "CheckIn"},
                   {bookingNo, roomNo, "Guest", adults, children, checkIn});
    }
    void payment(qint64 bookingNo, const QVariant& seasonId, int discount = 0, double tax = 0) {
        add("Payments",
            {"BookingNo", "PricingRate", "Discount", "PayMethod", "SubTotal", "Tax", "TaxContent", "Total", "Deposit",
             "Balance"},
            {bookingNo, seasonId, discount, 0, 100.0, tax, 0.0, 100.0, 40.0, 60.0});
    }
    int count(const QString& sql) { return conn().open(sql).recordCount(); }

    // One booking with a room, an extra and a venue booking, so every view has a row.
    void fillEveryView() {
        const qint64 c = customer("John", "Smith");
        const qint64 b = booking(c, QDate(2026, 12, 9), QDate(2026, 12, 12));
        const qint64 t = roomType("Double");
        const qint64 s = season("Summer");
        rate(t, s, 50.0, 10.0);
        const qint64 r = room("101", t);
        const qint64 g = guest(b, r, 2, 1);
        payment(b, s);
        add("Extras", {"BookingNo", "ServiceName", "Rate"}, {b, "Breakfast", 10.0});
        const qint64 v = add("Venues", {"VenueName"}, {"Restaurant"});
        const qint64 d = add("VenueDetails", {"VenueID", "Description"}, {v, "Table 1"});
        add("VenueBookings", {"GuestNo", "VenueDetailID", "BookingDate", "ArriveDate", "ArriveTime", "Notes"},
            {g, d, QDate(2026, 12, 9), QDate(2026, 12, 10), QTime(19, 0), ""});
    }
};

TEST_F(SchemaTest, EveryViewHasTheColumnsTheProgramReads) {
    for (const Columns& v : viewColumns()) {
        SCOPED_TRACE(v.name);
        db::Recordset rs;
        ASSERT_NO_THROW(rs = conn().open(QString("Select * From %1").arg(v.name)));
        for (const QString& col : v.columns) EXPECT_TRUE(rs.hasField(col)) << v.name << " lacks " << col.toStdString();
    }
    // Nothing else: every view of the file is one the program reads.
    db::Recordset all = conn().open("Select name From sqlite_master Where type = 'view'");
    EXPECT_EQ(all.recordCount(), int(viewColumns().size()));
    // No view hands a card number or security code to an invoice, letter, report or export.
    for (; !all.eof(); all.moveNext()) {
        const db::Recordset rs = conn().open(QString("Select * From %1").arg(all.value(0).toString()));
        for (const char* secret : {"CardNumber", "CardSecurity"})
            EXPECT_FALSE(rs.hasField(secret)) << all.value(0).toString().toStdString() << " shows " << secret;
    }
}

TEST_F(SchemaTest, EveryTableHasItsColumns) {
    for (const Columns& t : tableColumns()) {
        SCOPED_TRACE(t.name);
        db::Recordset rs;
        ASSERT_NO_THROW(rs = conn().open(QString("Select * From %1").arg(t.name)));
        for (const QString& col : t.columns) EXPECT_TRUE(rs.hasField(col)) << t.name << " lacks " << col.toStdString();
        EXPECT_EQ(rs.fieldCount(), int(t.columns.size()));
    }
}

TEST_F(SchemaTest, FixedRowsComeWithTheEmptyDatabase) {
    db::Recordset s = conn().open("Select * From Settings");
    ASSERT_EQ(s.recordCount(), 1);
    EXPECT_EQ(db::toLong(s.value("SettingsID")), 1);
    EXPECT_EQ(text(s.value("CurrencySymbol")), "\xC2\xA3");  // the pound sign
    EXPECT_EQ(db::toLong(s.value("RoomCalculation")), 0);
    EXPECT_EQ(db::toLong(s.value("Taxable")), 0);
    EXPECT_GE(db::toDouble(s.value("TaxRate")), 0.0);
    EXPECT_TRUE(s.value("BackupPath").isValid()) << "an empty path, not Null";
    EXPECT_EQ(text(s.value("BackupPath")), "");

    db::Recordset h = conn().open("Select * From Hotels");
    ASSERT_EQ(h.recordCount(), 1);
    EXPECT_EQ(db::toLong(h.value("HotelNo")), 1);
    for (const char* col : {"Name", "Address1", "Town", "County", "Postcode"})
        EXPECT_FALSE(h.value(col).toString().isEmpty()) << col << " is required by the hotel details editor";
    for (const char* col : {"Address2", "TelNo", "EmailAddress", "WebsiteAddress", "InvoiceLogo"})
        EXPECT_EQ(text(h.value(col)), "") << col;
    EXPECT_TRUE(h.value("InvoiceLogo").isValid());

    db::Recordset e = conn().open("Select * From Emails");
    ASSERT_EQ(e.recordCount(), 1);
    EXPECT_EQ(db::toLong(e.value("EmailNo")), 1);
    EXPECT_EQ(db::toLong(e.value("PopAuthentication")), 0);
    for (const char* col : {"FromName", "FromAddress", "SmtpHost", "UserName", "Password", "PopHost"}) {
        EXPECT_TRUE(e.value(col).isValid()) << col;
        EXPECT_EQ(text(e.value(col)), "") << col;
    }

    db::Recordset l = conn().open("Select * From Letters Order By LetterID");
    ASSERT_EQ(l.recordCount(), 3);
    for (int id = 1; id <= 3; ++id, l.moveNext()) {
        SCOPED_TRACE(id);
        EXPECT_EQ(db::toLong(l.value("LetterID")), id);
        for (const char* col : {"Salutation", "Intro", "Footer", "Finish"}) {
            const QString body = l.value(col).toString();
            // The letter editor refuses to save an empty box and takes 255 characters.
            EXPECT_FALSE(body.trimmed().isEmpty()) << col;
            EXPECT_TRUE(body == body.trimmed()) << col;
            EXPECT_LE(body.size(), 255) << col;
        }
    }

    // The rest starts empty.
    for (const char* table : {"Customers", "Bookings", "Guests", "Payments", "Rooms", "Logon", "Actions"})
        EXPECT_EQ(count(QString("Select * From %1").arg(table)), 0) << table;
}

TEST_F(SchemaTest, AnEmptyBookingListSelectsNothingAndItsNegationEverything) {
    fillEveryView();
    for (const char* view : kListViews) {
        SCOPED_TRACE(view);
        const int all = count(QString("Select * From %1").arg(view));
        EXPECT_GT(all, 0);
        EXPECT_EQ(count(QString("Select * From %1 Where BookingNo In (0)").arg(view)), 0);
        EXPECT_EQ(count(QString("Select * From %1 Where BookingNo Not In (0)").arg(view)), all);
    }
    EXPECT_EQ(count("SELECT * From qAvailableRooms Where RoomNo Not In (0)"), count("Select * From Rooms"));
    EXPECT_EQ(count("SELECT * From qAvailableRooms Where RoomNo In (0)"), 0);
}

TEST_F(SchemaTest, NeverBookedRoomsAndCustomersHaveNullDates) {
    const qint64 t = roomType("Double");
    const qint64 busy = room("101", t);
    const qint64 idle = room("102", t);
    const qint64 regular = customer("John", "Smith");
    const qint64 newcomer = customer("Ann", "Jones");
    guest(booking(regular, QDate(2026, 5, 1), QDate(2026, 5, 3)), busy, 1, 0);
    guest(booking(regular, QDate(2026, 12, 20), QDate(2026, 12, 22)), busy, 1, 0);
    booking(regular, QDate(2026, 3, 1), QDate(2026, 3, 2));  // no room yet

    auto rowOf = [&](const QString& sql, qint64 key) {
        db::Recordset rs = conn().open(sql, {key});
        EXPECT_EQ(rs.recordCount(), 1) << sql.toStdString();
        return rs;
    };
    db::Recordset r = rowOf("Select * From qAvailableRooms Where RoomNo = ?", idle);
    EXPECT_FALSE(r.value("LastBooked").isValid());
    r = rowOf("Select * From qAvailableRooms Where RoomNo = ?", busy);
    EXPECT_EQ(db::toDate(r.value("LastBooked")), QDate(2026, 12, 20));

    db::Recordset p = rowOf("Select * From qCustomerProfiles Where CustomerNo = ?", newcomer);
    EXPECT_FALSE(p.value("FirstBook").isValid());
    EXPECT_FALSE(p.value("LastBook").isValid());
    p = rowOf("Select * From qCustomerProfiles Where CustomerNo = ?", regular);
    EXPECT_EQ(db::toDate(p.value("FirstBook")), QDate(2026, 3, 1));
    EXPECT_EQ(db::toDate(p.value("LastBook")), QDate(2026, 12, 20));

    db::Recordset y = rowOf("Select * From qCustomerLoyalty Where CustomerNo = ?", newcomer);
    EXPECT_FALSE(y.value("LastBookDate").isValid());
    EXPECT_EQ(db::toLong(y.value("BookingsCount")), 0);
    y = rowOf("Select * From qCustomerLoyalty Where CustomerNo = ?", regular);
    EXPECT_EQ(db::toDate(y.value("LastBookDate")), QDate(2026, 12, 20));
    EXPECT_EQ(db::toLong(y.value("BookingsCount")), 3);
}

TEST_F(SchemaTest, NameIsSurnameCommaFirstnameOrWhatThereIs) {
    struct Case {
        QVariant first, surname;
        QString name;
    };
    const std::vector<Case> cases = {
        {"John", "Smith", "Smith, John"},
        {QVariant(), "New booking", "New booking"},  // the placeholder customer
        {"", "Smith", "Smith"},
        {"   ", "Smith", "Smith"},
        {"  Ann ", " Jones  ", "Jones, Ann"},
        {"Cher", QVariant(), "Cher"},
        {QVariant(), QVariant(), ""},
    };
    const qint64 t = roomType("Double");
    const qint64 r = room("101", t);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const qint64 cust = customer(c.first, c.surname);
        const qint64 b = booking(cust, QDate(2026, 12, 9), QDate(2026, 12, 10));
        guest(b, r, 1, 0);
        payment(b, QVariant());
        add("Extras", {"BookingNo", "ServiceName", "Rate"}, {b, "Paper", 1.0});
        for (const char* view : kNameViews) {
            db::Recordset rs = conn().open(QString("Select Name From %1 Where BookingNo = ?").arg(view), {b});
            ASSERT_EQ(rs.recordCount(), 1) << view;
            EXPECT_TRUE(rs.value("Name").isValid()) << view << ": Name is never Null";
            EXPECT_EQ(text(rs.value("Name")), c.name.toStdString()) << view;
        }
        for (const char* view : {"qCustomerProfiles", "qCustomerLoyalty"}) {
            db::Recordset rs = conn().open(QString("Select Name From %1 Where CustomerNo = ?").arg(view), {cust});
            ASSERT_EQ(rs.recordCount(), 1) << view;
            EXPECT_EQ(text(rs.value("Name")), c.name.toStdString()) << view;
        }
    }
    // A booking whose customer row is gone still lists, with an empty name.
    const qint64 orphan = booking(999, QDate(2026, 12, 9), QDate(2026, 12, 10));
    for (const char* view :
         {"qQuickBookInfo", "qBookingCarCount", "qBookingGuestCount", "qBookingRoomCount", "qBookingNotes"}) {
        db::Recordset rs = conn().open(QString("Select Name From %1 Where BookingNo = ?").arg(view), {orphan});
        ASSERT_EQ(rs.recordCount(), 1) << view;
        EXPECT_EQ(text(rs.value("Name")), "") << view;
    }
}

TEST_F(SchemaTest, TextSortsAndComparesWithoutRegardToCase) {
    const qint64 t = roomType("Double");
    const qint64 r = room("101", t);
    for (const char* surname : {"smith", "Baker", "adams"}) {
        const qint64 b = booking(customer("Jo", surname), QDate(2026, 12, 9), QDate(2026, 12, 10));
        guest(b, r, 1, 0, "no");
    }
    QStringList names;
    for (db::Recordset rs = conn().open("Select * From qCustomerLoyalty Order by Name"); !rs.eof(); rs.moveNext())
        names << rs.value("Name").toString();
    EXPECT_EQ(names.join(" | ").toStdString(), "adams, Jo | Baker, Jo | smith, Jo");
    QStringList surnames;
    for (db::Recordset rs = conn().open("Select * From qCustomerProfiles Order By Surname"); !rs.eof(); rs.moveNext())
        surnames << rs.value("Surname").toString();
    EXPECT_EQ(surnames.join(" | ").toStdString(), "adams | Baker | smith");
    EXPECT_EQ(
        count("Select * From qHotelCheckins Where BookingNo In (1,2,3) And CheckIn = 'No' Order By BookDate, RoomName"), 3);
}

TEST_F(SchemaTest, DaysAreTheNightsBetweenArrivalAndDeparture) {
    struct Case {
        QVariant from, to;
        int days;
    };
    const std::vector<Case> cases = {
        {QDate(2026, 12, 9), QDate(2026, 12, 12), 3},
        {QDate(2026, 12, 9), QDate(2026, 12, 9), 0},
        {QDate(2026, 12, 30), QDate(2027, 1, 2), 3},
        {QDate(2028, 2, 28), QDate(2028, 3, 1), 2},         // leap year
        {QDate(2026, 12, 12), QDate(2026, 12, 9), 0},       // departure before arrival: no nights
        {"2026-12-09 23:30:00", "2026-12-10 00:10:00", 1},  // midnights crossed, times ignored
        {QVariant(), QDate(2026, 12, 9), 0},
    };
    const qint64 t = roomType("Double");
    const qint64 r = room("101", t);
    for (const Case& c : cases) {
        SCOPED_TRACE(db::toText(c.from).toStdString() + " .. " + db::toText(c.to).toStdString());
        const qint64 b = booking(customer("John", "Smith"), c.from, c.to);
        guest(b, r, 1, 0);
        for (const char* view : {"qGraphicalBookings", "qRoomFinancial"}) {
            db::Recordset rs = conn().open(QString("Select Days From %1 Where BookingNo = ?").arg(view), {b});
            ASSERT_EQ(rs.recordCount(), 1) << view;
            EXPECT_EQ(rs.value("Days").typeId(), int(QMetaType::LongLong)) << view << ": a whole number";
            EXPECT_EQ(db::toLong(rs.value("Days")), c.days) << view;
        }
    }
}

TEST_F(SchemaTest, BookingDatesReadAsArrivalToDeparture) {
    const qint64 c = customer("John", "Smith");
    booking(c, QDate(2026, 12, 9), QDate(2026, 12, 12));
    booking(c, QDate(2026, 3, 1), QDate(2026, 3, 2));
    db::Recordset rs =
        conn().open("Select BookingNo, BookingDates From qAllBookings Where CustomerNo = ? Order By BookDate", {c});
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(text(rs.value("BookingDates")), "01/03/2026 - 02/03/2026");
    rs.moveNext();
    EXPECT_EQ(text(rs.value("BookingDates")), "09/12/2026 - 12/12/2026");
}

// Two double rooms and a single; Summer prices both types, Winter only the doubles.
class SchemaPricing : public SchemaTest {
protected:
    void SetUp() override {
        SchemaTest::SetUp();
        const qint64 dbl = roomType("Double");
        const qint64 sgl = roomType("Single");
        summer = season("Summer");
        winter = season("Winter");
        rate(dbl, summer, 50.0, 10.0);
        rate(sgl, summer, 30.0, 5.0);
        rate(dbl, winter, 40.0, QVariant());  // no child rate entered
        const qint64 r101 = room("101", dbl);
        const qint64 r102 = room("102", dbl);
        const qint64 r201 = room("201", sgl);
        bookingNo = booking(customer("John", "Smith"), QDate(2026, 12, 9), QDate(2026, 12, 12));
        guest(bookingNo, r101, 2, 1);
        guest(bookingNo, r102, 1, QVariant());  // children never entered
        guest(bookingNo, r201, 1, 2);
        payment(bookingNo, summer, 10, 17.5);
        // Another booking in the same rooms must not leak into this one's sums.
        const qint64 other = booking(customer("Ann", "Jones"), QDate(2026, 12, 20), QDate(2026, 12, 21));
        guest(other, r101, 2, 2);
        payment(other, summer);
    }
    db::Recordset totals(qint64 seasonId) {
        return conn().open(QString("SELECT BookingNo, SeasonID, Sum(AdultRate) AS AdultRate, Sum(AdultRateCount) AS "
                                   "AdultRateCount, Sum(ChildRateCount) AS ChildRateCount From qTotalRoomCosts GROUP BY "
                                   "BookingNo, SeasonID HAVING (((BookingNo)= %1) AND ((SeasonID) = %2))")
                               .arg(bookingNo)
                               .arg(seasonId));
    }
    db::Recordset byType(qint64 seasonId) {
        return conn().open(QString("SELECT BookingNo, SeasonID, Sum(AdultRate) AS AdultRate, Sum(AdultRateCount) AS "
                                   "AdultRateCount, Sum(ChildRateCount) AS ChildRateCount, Sum(RoomTypeCount) AS "
                                   "RoomTypeCount, RoomType from qBookedRooms GROUP BY BookingNo, SeasonID, RoomType "
                                   "HAVING (((BookingNo) = %1) AND ((SeasonID) = %2))")
                               .arg(bookingNo)
                               .arg(seasonId));
    }
    qint64 summer = 0, winter = 0, bookingNo = 0;
};

TEST_F(SchemaPricing, TotalRoomCostsSumPerRoomAndPerPersonPrices) {
    db::Recordset s = totals(summer);
    ASSERT_EQ(s.recordCount(), 1);
    EXPECT_DOUBLE_EQ(db::toDouble(s.value("AdultRate")), 50 + 50 + 30);
    EXPECT_DOUBLE_EQ(db::toDouble(s.value("AdultRateCount")), 2 * 50 + 1 * 50 + 1 * 30);
    EXPECT_DOUBLE_EQ(db::toDouble(s.value("ChildRateCount")), 1 * 10 + 0 + 2 * 5);

    // The single has no winter rate: it adds nothing; a missing child rate counts as 0.
    db::Recordset w = totals(winter);
    ASSERT_EQ(w.recordCount(), 1);
    EXPECT_DOUBLE_EQ(db::toDouble(w.value("AdultRate")), 80);
    EXPECT_DOUBLE_EQ(db::toDouble(w.value("AdultRateCount")), 2 * 40 + 40);
    EXPECT_TRUE(w.value("ChildRateCount").isValid());
    EXPECT_DOUBLE_EQ(db::toDouble(w.value("ChildRateCount")), 0);

    // A season without any rate gives no row (the charge is then 0).
    EXPECT_EQ(totals(season("Spring")).recordCount(), 0);
}

TEST_F(SchemaPricing, BookedRoomsCountRoomsPerType) {
    std::map<QString, std::vector<double>> lines;
    for (db::Recordset rs = byType(summer); !rs.eof(); rs.moveNext())
        lines[rs.value("RoomType").toString()] = {
            db::toDouble(rs.value("RoomTypeCount")), db::toDouble(rs.value("AdultRate")),
            db::toDouble(rs.value("AdultRateCount")), db::toDouble(rs.value("ChildRateCount"))};
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines["Double"], (std::vector<double>{2, 100, 150, 10}));
    EXPECT_EQ(lines["Single"], (std::vector<double>{1, 30, 30, 10}));
    ASSERT_EQ(byType(winter).recordCount(), 1);
}

TEST_F(SchemaPricing, RoomFinancialGivesEachRoomsNightlyPricesInTheBookingsSeason) {
    db::Recordset rs = conn().open(QString("Select RoomName, RoomType, PerPersonSubTotal, PerRoomSubTotal, Days, Tax, "
                                           "Discount From qRoomFinancial Where BookingNo = %1 Order By BookingNo, RoomName")
                                       .arg(bookingNo));
    struct Line {
        const char* room;
        const char* type;
        double perPerson, perRoom;
    };
    const Line expected[] = {
        {"101", "Double", 2 * 50 + 1 * 10, 50},
        {"102", "Double", 50, 50},
        {"201", "Single", 30 + 2 * 5, 30},
    };
    ASSERT_EQ(rs.recordCount(), 3);
    for (const Line& l : expected) {
        SCOPED_TRACE(l.room);
        EXPECT_EQ(text(rs.value("RoomName")), l.room);
        EXPECT_EQ(text(rs.value("RoomType")), l.type);
        EXPECT_DOUBLE_EQ(db::toDouble(rs.value("PerPersonSubTotal")), l.perPerson);
        EXPECT_DOUBLE_EQ(db::toDouble(rs.value("PerRoomSubTotal")), l.perRoom);
        EXPECT_EQ(db::toLong(rs.value("Days")), 3);
        EXPECT_DOUBLE_EQ(db::toDouble(rs.value("Tax")), 17.5);
        EXPECT_EQ(db::toLong(rs.value("Discount")), 10);
        rs.moveNext();
    }

    // Priced in winter the single has no rate: its line stays, at 0.
    conn().execute("Update Payments Set PricingRate = ? Where BookingNo = ?", {winter, bookingNo});
    rs = conn().open("Select * From qRoomFinancial Where BookingNo = ? Order By BookingNo, RoomName", {bookingNo});
    ASSERT_EQ(rs.recordCount(), 3);
    rs.move(2);
    EXPECT_EQ(text(rs.value("RoomName")), "201");
    EXPECT_DOUBLE_EQ(db::toDouble(rs.value("PerRoomSubTotal")), 0);
    EXPECT_DOUBLE_EQ(db::toDouble(rs.value("PerPersonSubTotal")), 0);

    // A provisional payment (season, tax and discount still Null) prices at 0, not Null.
    conn().execute("Update Payments Set PricingRate = Null, Tax = Null, Discount = Null Where BookingNo = ?", {bookingNo});
    rs = conn().open("Select * From qRoomFinancial Where BookingNo = ?", {bookingNo});
    ASSERT_EQ(rs.recordCount(), 3);
    for (const char* col : {"PerPersonSubTotal", "PerRoomSubTotal", "Tax", "Discount"}) {
        EXPECT_TRUE(rs.value(col).isValid()) << col;
        EXPECT_EQ(db::toDouble(rs.value(col)), 0) << col;
    }
}

TEST_F(SchemaTest, InvoiceNeedsTheBookingsCustomerAndPaymentRow) {
    const qint64 c = customer("John", "Smith");
    const qint64 complete = booking(c, QDate(2026, 12, 9), QDate(2026, 12, 12));
    payment(complete, 1, 15, 20);
    const qint64 provisional = booking(c, QDate(2026, 12, 9), QDate(2026, 12, 10));
    add("Payments", {"BookingNo"}, {provisional});
    const qint64 unpaid = booking(c, QDate(2026, 12, 9), QDate(2026, 12, 10));

    db::Recordset rs = conn().open("Select * From qCustomersInvoice Where BookingNo = ?", {complete});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(text(rs.value("Surname")), "Smith");
    EXPECT_EQ(db::toLong(rs.value("Discount")), 15);
    EXPECT_DOUBLE_EQ(db::toDouble(rs.value("Balance")), 60);

    rs = conn().open("Select * From qCustomersInvoice Where BookingNo = ?", {provisional});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_FALSE(rs.value("PricingRate").isValid()) << "an uncompleted payment is passed on as Null";
    EXPECT_FALSE(rs.value("Total").isValid());

    EXPECT_EQ(count(QString("Select * From qCustomersInvoice Where BookingNo = %1").arg(unpaid)), 0);
    EXPECT_EQ(count("Select * From qCustomersInvoice Where BookingNo = 0"), 0);
}

TEST_F(SchemaTest, VenueBookingsAnswerTheClashAndDaySheetTexts) {
    fillEveryView();
    // The clash check and the day sheet, with the Jet date and time functions.
    EXPECT_EQ(count("Select GuestName, RoomName From qVenueBookings Where VenueDetailID = 1 And Day(ArriveDate) = 10 "
                    "And Month(ArriveDate) = 12 And Year(ArriveDate) = 2026 And Hour(ArriveTime) = 19 And "
                    "Minute(ArriveTime) = 0 And Second(ArriveTime) = 0"),
              1);
    EXPECT_EQ(count("Select GuestName, RoomName From qVenueBookings Where VenueDetailID = 1 And Day(ArriveDate) = 10 "
                    "And Month(ArriveDate) = 12 And Year(ArriveDate) = 2026 And Hour(ArriveTime) = 19 And "
                    "Minute(ArriveTime) = 0 And Second(ArriveTime) = 30"),
              0);
    db::Recordset rs = conn().open(
        "Select * From qVenueBookings Where VenueID = 1 And Day(ArriveDate) = 10 And "
        "Month(ArriveDate) = 12 And Year(ArriveDate) = 2026 Order By ArriveTime");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(text(rs.value("RoomName")), "101");
    EXPECT_EQ(text(rs.value("VenueName")), "Restaurant");
    EXPECT_EQ(db::toTime(rs.value("ArriveTime")), QTime(19, 0));
    EXPECT_EQ(db::toLong(rs.value("BookingNo")), 1);
}

// A few hundred bookings with a guest and a venue booking each, a few guests checked in,
// and a venue booking whose guest row is gone.
class SchemaReads : public QuorvelTest {
protected:
    void SetUp() override {
        QuorvelTest::SetUp();
        conn().execute("Insert Into Rooms (RoomName) Values ('101')");
        conn().execute("Insert Into Venues (VenueName) Values ('Restaurant')");
        conn().execute("Insert Into VenueDetails (VenueID, Description) Values (1, 'Table for two')");
        conn().execute(
            "Insert Into Bookings (BookDate, LeaveDate) With Recursive n(i) As (Select 1 Union All Select i + 1 "
            "From n Where i < 300) Select date('2020-01-01', '+' || i || ' days'), "
            "date('2020-01-01', '+' || (i + 3) || ' days') From n");
        conn().execute(
            "Insert Into Guests (BookingNo, RoomNo, GuestName, CheckIn) Select BookingNo, 1, 'Guest ' || BookingNo, "
            "Case When BookingNo % 100 = 0 Then 'Yes' Else 'No' End From Bookings");
        conn().execute(
            "Insert Into VenueBookings (GuestNo, VenueDetailID, ArriveDate, ArriveTime) "
            "Select GuestNo, 1, date('2020-01-01', '+' || (GuestNo % 30) || ' days'), '10:00:00' From Guests");
        conn().execute(
            "Insert Into VenueBookings (GuestNo, VenueDetailID, ArriveDate, ArriveTime, Notes) "
            "Values (99999, 1, '2020-02-02', '12:00:00', 'No guest')");
    }
    int count(const QString& sql) { return conn().open(sql).recordCount(); }
};

TEST_F(SchemaReads, EveryVenueBookingIsListedWithNullsForAMissingGuest) {
    EXPECT_EQ(count("Select * From qVenueBookings"), 301);
    db::Recordset rs = conn().open("Select * From qVenueBookings Where Notes = 'No guest'");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_FALSE(rs.value("GuestName").isValid());
    EXPECT_FALSE(rs.value("BookingNo").isValid());
    EXPECT_FALSE(rs.value("RoomName").isValid());
    EXPECT_EQ(db::toLong(rs.value("GuestNo")), 99999);
    EXPECT_EQ(text(rs.value("VenueName")), "Restaurant");
    EXPECT_EQ(text(rs.value("Description")), "Table for two");
    rs = conn().open("Select * From qVenueBookings Where BookingNo = 150");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(text(rs.value("GuestName")), "Guest 150");
    EXPECT_EQ(text(rs.value("RoomName")), "101");
}

// What a window reads of one booking, or of the guests checked in, comes through an index,
// however many rows the hotel's history holds.
TEST_F(SchemaReads, AFewRowsAreReadThroughIndexes) {
    struct Case {
        const char* what;
        const char* sql;
        QVariantList params;
        int rows, mostScanSteps;
    } cases[] = {
        {"venue list of a booking",
         "Select GuestName, VenueName, Description From qVenueBookings Where BookingNo = ? "
         "Order By VenueName, Description, GuestName",
         {150},
         1,
         0},
        {"venue bookings of a few bookings", "Select * From qVenueBookings Where BookingNo In (5, 6, 7)", {}, 3, 0},
        {"one venue booking", "Select * From qVenueBookings Where VenueBookingNo = ?", {42}, 1, 0},
        {"a venue's day",
         "Select * From qVenueBookings Where VenueID = 1 And ArriveDate >= '2020-01-05' And "
         "ArriveDate < '2020-01-06' And Day(ArriveDate) = 5 Order By ArriveTime",
         {},
         10,
         0},
        {"guests checked in", "Select * From qHotelCheckins Where CheckIn = 'Yes' Order By LeaveDate Desc, RoomName", {}, 3, 3},
        {"arrivals not checked in",
         "Select * From qHotelCheckins Where BookingNo In (10, 11, 200) And CheckIn = 'No' "
         "Order By BookDate, RoomName",
         {},
         2,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(conn().open(QString::fromLatin1(c.sql), c.params).recordCount(), c.rows);
        EXPECT_LE(testsupport::scanSteps(conn(), QString::fromLatin1(c.sql), c.params), c.mostScanSteps);
    }
}

TEST_F(SchemaTest, KeysAreNeverReusedAfterADelete) {
    struct Keyed {
        const char* table;
        const char* key;
        const char* column;
    };
    const Keyed tables[] = {
        {"Customers", "CustomerNo", "Surname"},
        {"Bookings", "BookingNo", "Notes"},
        {"Guests", "GuestNo", "GuestName"},
        {"Extras", "ExtraNo", "ServiceName"},
        {"Rooms", "RoomNo", "RoomName"},
        {"RoomTypes", "RoomTypeID", "RoomType"},
        {"Seasons", "SeasonID", "SeasonName"},
        {"RoomRates", "RoomRateNo", "AdultRate"},
        {"Logon", "LogonID", "UserName"},
        {"Venues", "VenueID", "VenueName"},
        {"VenueDetails", "VenueDetailID", "Description"},
        {"VenueBookings", "VenueBookingNo", "Notes"},
    };
    for (const Keyed& k : tables) {
        SCOPED_TRACE(k.table);
        const qint64 first = add(k.table, {k.column}, {1});
        const qint64 last = add(k.table, {k.column}, {2});
        EXPECT_GT(first, 0);
        EXPECT_GT(last, first);
        conn().execute(QString("Delete From %1 Where %2 = ?").arg(k.table, k.key), {last});
        const qint64 next = add(k.table, {k.column}, {3});
        EXPECT_GT(next, last) << "the deleted key came back";
        EXPECT_EQ(db::toLong(conn().scalar(QString("Select Max(%1) From %2").arg(k.key, k.table))), next);
    }
}

TEST_F(SchemaTest, ASecondRateForATypeAndSeasonIsRefused) {
    const qint64 dbl = roomType("Double");
    const qint64 sgl = roomType("Single");
    const qint64 summer = season("Summer");
    const qint64 winter = season("Winter");
    rate(dbl, summer, 50.0, 10.0);
    EXPECT_THROW(rate(dbl, summer, 60.0, 0.0), db::Error);
    EXPECT_NO_THROW(rate(dbl, winter, 40.0, 8.0));
    EXPECT_NO_THROW(rate(sgl, summer, 30.0, 5.0));
    EXPECT_EQ(count("Select * From qRoomRates Order by RoomType, SeasonName"), 3);
    db::Recordset rs = conn().open("Select AdultRate From RoomRates Where RoomTypeID = ? And SeasonID = ?", {dbl, summer});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_DOUBLE_EQ(db::toDouble(rs.value("AdultRate")), 50.0);
}

TEST_F(SchemaTest, ABookingHasOnePaymentsRow) {
    const qint64 b = booking(customer("John", "Smith"), QDate(2026, 12, 9), QDate(2026, 12, 10));
    add("Payments", {"BookingNo"}, {b});
    // A second row would list the booking twice in every money view.
    EXPECT_THROW(add("Payments", {"BookingNo"}, {b}), db::Error);
    EXPECT_EQ(count("Select * From qCustomerPayments Where BookingNo Not In (0)"), 1);
}

}  // namespace
