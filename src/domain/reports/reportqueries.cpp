/*
 * Builds the fifteen report queries once, as a table searched by code, and turns one of them and a
 * period into a Selection that holds the finished SQL text. A period report's head ends in an open
 * "In (" and its tail begins with the closing ")". The bookings with a night in the period go
 * between them as a subquery from occupancy::periodBookingsSql, while the other reports use their
 * head alone. The preview narrows a "Select * From" head to the listed columns, the export uses
 * its own head, and each exported value is turned to text according to its column's name.
 */
#include "domain/reports/reportqueries.h"

#include "domain/bookings/occupancy.h"
#include "platform/database.h"
#include "platform/dates.h"
#include "platform/money.h"

namespace reportqueries {
namespace {

// Shared by the period reports whose views have a BookingNo column. The open parenthesis is closed
// by the tail's ")" once sql() has put the period's bookings between them.
const QString kIn = QStringLiteral(" Where BookingNo In (");

// Turns the C string literals of a column list into QStrings, read as Latin-1.
QStringList columns(std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names) out << QString::fromLatin1(n);
    return out;
}

// Each export head selects its columns in the same order as its exportHeader names them, because
// the header line comes from exportHeader while exportRecord's fields follow the cursor's columns.
// A change to one needs the same change to the other.
std::vector<Query> build() {
    std::vector<Query> all;
    {
        Query q;
        q.code = 1;
        q.period = true;
        q.reportHead = QStringLiteral("Select * From qBookingCarCount") + kIn;
        q.reportTail = QStringLiteral(") Order by BookDate, BookingNo");
        q.columns = columns({"BookingNo", "BookDate", "LeaveDate", "Name", "CarCount"});
        q.exportHead = QStringLiteral("Select BookingNo, BookDate, LeaveDate, Name, CarCount From qBookingCarCount") + kIn;
        q.exportTail = QStringLiteral(") Order by BookDate, BookingNo");
        q.exportHeader = QStringLiteral("BookingNo,Arrive Date,Leave Date,Customer Name,Car Count");
        all.push_back(q);
    }
    {
        Query q;
        q.code = 2;
        q.period = true;
        q.reportHead = QStringLiteral("Select * From qBookingGuestCount") + kIn;
        q.reportTail = QStringLiteral(") Order by BookDate, BookingNo");
        q.columns = columns({"BookingNo", "BookDate", "LeaveDate", "Name", "AdultCount", "ChildrenCount"});
        q.exportHead = QStringLiteral(
                           "Select BookingNo, BookDate, LeaveDate, Name, AdultCount, ChildrenCount "
                           "From qBookingGuestCount") +
                       kIn;
        q.exportTail = QStringLiteral(") Order by BookDate, BookingNo");
        q.exportHeader = QStringLiteral("BookingNo,Arrive Date,Leave Date,Customer Name,Adult Count,ChildCount");
        all.push_back(q);
    }
    {
        Query q;
        q.code = 3;
        q.period = true;
        q.reportHead = QStringLiteral("Select * From qBookingRoomCount") + kIn;
        q.reportTail = QStringLiteral(") Order by BookDate, BookingNo");
        q.columns = columns({"BookingNo", "BookDate", "LeaveDate", "Name", "RoomCount"});
        q.exportHead = QStringLiteral("Select BookingNo, BookDate, LeaveDate, Name, RoomCount From qBookingRoomCount") + kIn;
        q.exportTail = QStringLiteral(") Order by BookDate, BookingNo");
        q.exportHeader = QStringLiteral("BookingNo,Arrive Date,Leave Date,Customer Name,Room Count");
        all.push_back(q);
    }
    {
        Query q;
        q.code = 4;
        // No period: the loyalty view is read whole, so the head carries its own Order by and the
        // tail stays empty.
        q.reportHead = QStringLiteral("Select * From qCustomerLoyalty Order by Name");
        q.columns = columns({"CustomerNo", "Name", "EmailAddress", "LastBookDate", "BookingsCount"});
        q.exportHead = QStringLiteral(
            "Select CustomerNo, Name, EmailAddress, LastBookDate, BookingsCount From qCustomerLoyalty Order by Name");
        q.exportHeader = QStringLiteral("CustomerNo,Customer Name,Email Address,Last Book Date,BookingsCount");
        all.push_back(q);
    }
    {
        Query q;
        q.code = 5;
        q.period = true;
        q.reportHead = QStringLiteral("Select * From qCustomerPayments") + kIn;
        q.reportTail = QStringLiteral(") Order by BookingNo, Name");
        q.columns = columns({"BookingNo", "Name", "Total", "Deposit", "Balance"});
        q.exportHead = QStringLiteral("Select BookingNo, Name, Total, Deposit, Balance From qCustomerPayments") + kIn;
        q.exportTail = QStringLiteral(") Order by BookingNo, Name");
        q.exportHeader = QStringLiteral("BookingNo,Customer Name,Total,Deposit,Balance");
        all.push_back(q);
    }
    {
        Query q;
        q.code = 6;
        q.period = true;
        q.reportHead = QStringLiteral("Select * From qGuestArrivals") + kIn;
        q.reportTail = QStringLiteral(") Order by BookDate, BookingNo, RoomName, GuestName");
        q.columns = columns({"BookingNo", "BookDate", "LeaveDate", "RoomName", "Name", "GuestName"});
        // The export selects Name, GuestName, RoomName in that order, unlike the preview's
        // columns, to follow its header's Booked By, Guest Name, Room Name.
        q.exportHead =
            QStringLiteral("Select BookingNo, BookDate, LeaveDate, Name, GuestName, RoomName From qGuestArrivals") + kIn;
        q.exportTail = QStringLiteral(") Order by BookDate, BookingNo, RoomName, GuestName");
        q.exportHeader = QStringLiteral("BookingNo,Arrive Date,Leave Date,Booked By,Guest Name,Room Name");
        all.push_back(q);
    }
    {
        Query q;
        q.code = 7;
        q.period = true;
        q.reportHead = QStringLiteral("Select * From qHotelAccounting") + kIn;
        q.reportTail = QStringLiteral(") Order by BookingNo, Name");
        q.columns = columns({"BookingNo", "Name", "SubTotal", "Tax", "TaxContent", "Total"});
        q.exportHead = QStringLiteral("Select BookingNo, Name, SubTotal, Tax, TaxContent, Total From qHotelAccounting") + kIn;
        q.exportTail = QStringLiteral(") Order by BookingNo, Name");
        q.exportHeader = QStringLiteral("BookingNo,Customer Name,SubTotal,Tax,Tax Content,Total");
        all.push_back(q);
    }
    {
        Query q;
        q.code = 8;
        // Not tied to the period: it lists every row the view marks CheckIn = 'Yes', whatever
        // dates are chosen.
        q.reportHead = QStringLiteral("Select * From qHotelCheckins Where CheckIn = 'Yes' Order by RoomName");
        q.columns = columns({"BookingNo", "BookDate", "LeaveDate", "RoomName", "GuestName", "CheckIn"});
        q.exportHead = QStringLiteral(
            "Select BookingNo, BookDate, LeaveDate, RoomName, GuestName, CheckIn From qHotelCheckins "
            "Where CheckIn = 'Yes' Order by RoomName");
        q.exportHeader = QStringLiteral("BookingNo,Arrive Date,Leave Date,Room Name,Guest Name,Checked In");
        all.push_back(q);
    }
    {
        Query q;
        q.code = 9;
        q.period = true;
        q.reportHead = QStringLiteral("Select * From qHotelServices") + kIn;
        q.reportTail = QStringLiteral(") Order by BookDate, BookingNo");
        q.columns = columns({"BookingNo", "BookDate", "LeaveDate", "Name", "ServiceName"});
        q.exportHead = QStringLiteral("Select BookingNo, BookDate, LeaveDate, Name, ServiceName From qHotelServices") + kIn;
        q.exportTail = QStringLiteral(") Order by BookDate, BookingNo");
        q.exportHeader = QStringLiteral("BookingNo,Arrive Date,Leave Date,Customer Name,Service Name");
        all.push_back(q);
    }
    {
        Query q;
        q.code = 10;
        q.reportHead = QStringLiteral("Select * From qRoomHistory Order by RoomName, BookDate, Name, GuestName");
        q.columns = columns({"BookingNo", "BookDate", "LeaveDate", "RoomName", "Name", "GuestName"});
        q.exportHead = QStringLiteral(
            "Select BookingNo, BookDate, LeaveDate, RoomName, Name, GuestName From qRoomHistory "
            "Order by RoomName, BookDate, Name, GuestName");
        q.exportHeader = QStringLiteral("BookingNo,Arrive Date,Leave Date,Room Name,Booked By,Guest Name");
        all.push_back(q);
    }
    {
        Query q;
        q.code = 11;
        q.reportHead = QStringLiteral("Select * From qRoomStatus Order by RoomName");
        q.columns = columns({"RoomName", "RoomType", "Attribute", "State"});
        q.exportHead = QStringLiteral("Select RoomName, RoomType, Attribute, State From qRoomStatus Order by RoomName");
        q.exportHeader = QStringLiteral("Room Name,Room Type,Attribute,State");
        all.push_back(q);
    }
    {
        Query q;
        q.code = 12;
        q.period = true;
        q.reportHead = QStringLiteral("Select * From qBookingNotes") + kIn;
        q.reportTail = QStringLiteral(") Order by BookDate, BookingNo");
        q.columns = columns({"BookingNo", "Name", "Notes"});
        q.exportHead = QStringLiteral("Select BookingNo, Name, Notes From qBookingNotes") + kIn;
        q.exportTail = QStringLiteral(") Order by BookDate, BookingNo");
        q.exportHeader = QStringLiteral("BookingNo,Customer Name,Notes");
        all.push_back(q);
    }
    {
        Query q;
        q.code = 13;
        q.period = true;
        q.reportHead = QStringLiteral("Select * From qRoomAllocation") + kIn;
        q.reportTail = QStringLiteral(") Order by BookDate, BookingNo, RoomName");
        q.columns = columns({"BookingNo", "BookDate", "LeaveDate", "RoomName", "AdultCount", "ChildCount"});
        q.exportHead =
            QStringLiteral("Select BookingNo, BookDate, LeaveDate, RoomName, AdultCount, ChildCount From qRoomAllocation") +
            kIn;
        q.exportTail = QStringLiteral(") Order by BookDate, BookingNo, RoomName");
        q.exportHeader = QStringLiteral("BookingNo,Arrive Date,Leave Date,Room Name,Adult Count,Child Count");
        all.push_back(q);
    }
    {
        Query q;
        q.code = 14;
        q.period = true;
        // Sums per room straight from RoomFinancial, so no columns are set. Its head does not
        // start with "Select * From", so the preview reads it unchanged, and the export shares
        // both halves.
        q.reportHead = QStringLiteral(
            "Select RoomName, RoomType, Sum(Subtotal) AS SubTotal, Tax, Sum(TaxContent) AS TaxContent, "
            "Sum(Total) AS Total From RoomFinancial Where BookingNo In (");
        q.reportTail = QStringLiteral(") Group By RoomName, RoomType, Tax Order by RoomName");
        q.exportHead = q.reportHead;
        q.exportTail = q.reportTail;
        q.exportHeader = QStringLiteral("Room Name,Room Type,Sub Total,Tax,Tax Content,Total");
        all.push_back(q);
    }
    {
        Query q;
        q.code = 15;
        q.period = true;
        // qVenueBookings's rows of guests: its other rows, of venue bookings whose guest row
        // is gone, have no BookingNo and can never be in the period, but SQLite read every
        // venue booking ever made to find them (mend 89).
        q.reportHead = QStringLiteral(
            "Select g.GuestName, r.RoomName, v.VenueName, d.Description, vb.ArriveDate, vb.ArriveTime, vb.Notes "
            "From Guests g Join VenueBookings vb On vb.GuestNo = g.GuestNo Left Join Rooms r On r.RoomNo = g.RoomNo "
            "Left Join VenueDetails d On d.VenueDetailID = vb.VenueDetailID Left Join Venues v On v.VenueID = d.VenueID "
            "Where g.BookingNo In (");
        q.reportTail = QStringLiteral(") Order By VenueName, Description, ArriveDate, ArriveTime");
        // The export reads the same Select as the preview, since no columns are listed to narrow
        // it.
        q.exportHead = q.reportHead;
        q.exportTail = q.reportTail;
        q.exportHeader = QStringLiteral("GuestName,RoomName,VenueName,Description,ArriveDate,ArriveTime,Notes");
        all.push_back(q);
    }
    return all;
}

// from and to reach periodBookingsSql only for a period report. For the others they are ignored
// and the tail, which is empty for all of them, is dropped.
QString sql(db::Connection& c, const Query& q, const QString& head, const QString& tail, const QDate& from, const QDate& to) {
    return q.period ? head + occupancy::periodBookingsSql(c, from, to) + tail : head;
}

}  // namespace

const std::vector<Query>& queries() {
    // Built on the first call and kept for the program's life; C++ makes that first initialisation
    // happen once even when several threads call at once.
    static const std::vector<Query> all = build();
    return all;
}

// A linear search of the fifteen entries; a code outside 1 to 15, such as 0 or 16, throws.
const Query& query(int code) {
    for (const Query& q : queries())
        if (q.code == code) return q;
    throw db::Error(QStringLiteral("There is no report with the code %1.").arg(code));
}

Selection reportRows(db::Connection& c, const Query& q, const QDate& from, const QDate& to) {
    QString head = q.reportHead;
    const QString all = QStringLiteral("Select * From ");
    // Only a "Select * From" head with columns is rewritten: "Select * From qRoomStatus Order by
    // RoomName" becomes "Select RoomName, RoomType, Attribute, State From qRoomStatus Order by
    // RoomName". The match is case-sensitive, and codes 14 and 15, which have no columns, keep
    // their heads.
    if (head.startsWith(all) && !q.columns.isEmpty())
        head = QStringLiteral("Select ") + q.columns.join(QStringLiteral(", ")) + QStringLiteral(" From ") +
               head.mid(all.size());
    return Selection(sql(c, q, head, q.reportTail, from, to));
}

Selection exportRows(db::Connection& c, const Query& q, const QDate& from, const QDate& to) {
    // The export head already names its columns, so it is used as it is.
    return Selection(sql(c, q, q.exportHead, q.exportTail, from, to));
}

QString exportText(const QString& column, const QVariant& value) {
    // A Null or invalid value is exported as an empty field.
    if (!value.isValid() || value.isNull()) return {};
    static const QStringList dateColumns{QStringLiteral("BookDate"), QStringLiteral("LeaveDate"),
                                         QStringLiteral("LastBookDate"), QStringLiteral("ArriveDate")};
    // A date column whose value does not convert to a valid date falls through to the number and
    // text cases below, as does an ArriveTime that is not a valid time.
    if (dateColumns.contains(column, Qt::CaseInsensitive)) {
        const QDate d = db::toDate(value);
        if (d.isValid()) return dates::toShort(d);
    } else if (column.compare(QLatin1String("ArriveTime"), Qt::CaseInsensitive) == 0) {
        const QTime t = db::toTime(value);
        if (t.isValid()) return dates::timeText(t);
    }
    // Only values held as doubles go through the money format; every other type is written by
    // db::toText.
    if (value.typeId() == QMetaType::Double) return money::plain(value.toDouble());
    return db::toText(value);
}

QStringList exportRecord(const db::Cursor& row) {
    QStringList fields;
    fields.reserve(row.fieldCount());
    // The field's name, not its position, chooses its format, so a date column renamed in a view
    // is no longer written as a date.
    for (int i = 0; i < row.fieldCount(); ++i) fields << exportText(row.fieldName(i), row.value(i));
    return fields;
}

// Opens a new cursor on the stored text at each call, so the database chooses the period's
// bookings again every time.
db::Cursor Selection::read(const db::Connection& c) const { return c.cursor(sql_); }

int Selection::exportEach(const db::Connection& c, const std::function<bool(const QStringList&)>& record) const {
    db::Cursor rows = read(c);
    int count = 0;
    while (rows.next()) {
        // Counted before record is called, so the row on which record returns false is counted:
        // stopping at the third row returns 3, and no rows return 0.
        ++count;
        if (!record(exportRecord(rows))) break;
    }
    return count;
}

std::optional<HotelDetails> hotelDetails(const db::Connection& c) {
    // Only the first row is read; any further Hotels rows are ignored.
    const db::Recordset rs = c.open(QStringLiteral("Select * From Hotels"));
    if (rs.eof()) return std::nullopt;
    const auto text = [&rs](const char* column) { return db::toText(rs.value(QString::fromLatin1(column))); };
    // The values are given in the order of HotelDetails's fields, name first and website address
    // last.
    return HotelDetails{text("Name"),     text("Address1"), text("Address2"),     text("Town"),          text("County"),
                        text("Postcode"), text("TelNo"),    text("EmailAddress"), text("WebsiteAddress")};
}

}  // namespace reportqueries
