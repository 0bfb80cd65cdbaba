#include "reports/hotelreports.h"

#include "domain/bookings/occupancy.h"
#include "platform/dates.h"
#include "platform/money.h"
#include "reports/rptBookingCarCount.h"
#include "reports/rptBookingGuestCount.h"
#include "reports/rptBookingNotes.h"
#include "reports/rptBookingRoomCount.h"
#include "reports/rptCustomerLoyalty.h"
#include "reports/rptCustomerPayments.h"
#include "reports/rptGuestArrivals.h"
#include "reports/rptHotelAccounting.h"
#include "reports/rptHotelCheckIns.h"
#include "reports/rptHotelServices.h"
#include "reports/rptRoomAllocation.h"
#include "reports/rptRoomFinancial.h"
#include "reports/rptRoomHistory.h"
#include "reports/rptRoomStatus.h"
#include "reports/rptVenueBookings.h"

#include <algorithm>

namespace hotelreports {
namespace {

template <class R>
Definition of(int code) {
    Definition d;
    d.code = code;
    d.layout = []() -> report::Layout& { return R::instance(); };
    d.loaded = [] { return R::isLoaded(); };
    d.unload = [] { R::unload(); };
    return d;
}

std::vector<Binding> bindings(std::initializer_list<const char*> pairs) {
    std::vector<Binding> out;
    for (auto it = pairs.begin(); it != pairs.end(); it += 2)
        out.push_back({QString::fromLatin1(*it), QString::fromLatin1(*(it + 1))});
    return out;
}

const QString kIn = QStringLiteral(" Where BookingNo In (");

std::vector<Definition> build() {
    std::vector<Definition> all;
    const std::vector<Heading> money{{QStringLiteral("lblSubtotal"), QStringLiteral("Subtotal"), true},
                                     {QStringLiteral("lblTax"), QStringLiteral("Tax (%)"), false},
                                     {QStringLiteral("lblTaxContent"), QStringLiteral("Tax Content"), true},
                                     {QStringLiteral("lblTotal"), QStringLiteral("Total"), true}};
    const std::vector<Binding> moneySums =
        bindings({"fSumSubTotal", "SubTotal", "fSumTaxContent", "TaxContent", "fSumTotal", "Total"});

    {
        Definition d = of<rptBookingCarCount>(1);
        d.period = true;
        d.reportHead = QStringLiteral("Select * From qBookingCarCount") + kIn;
        d.reportTail = QStringLiteral(") Order by BookDate, BookingNo");
        d.detail = bindings({"txtBookingNo", "BookingNo", "txtBookDate", "BookDate", "txtLeaveDate", "LeaveDate",
                             "txtName", "Name", "txtCarCount", "CarCount"});
        d.sums = bindings({"fSumCarCount", "CarCount"});
        d.countSuffix = QStringLiteral(" bookings listed");
        d.exportHead = QStringLiteral("Select BookingNo, BookDate, LeaveDate, Name, CarCount From qBookingCarCount") + kIn;
        d.exportTail = QStringLiteral(") Order by BookDate, BookingNo");
        d.exportHeader = QStringLiteral("BookingNo,Arrive Date,Leave Date,Customer Name,Car Count");
        all.push_back(d);
    }
    {
        Definition d = of<rptBookingGuestCount>(2);
        d.period = true;
        d.reportHead = QStringLiteral("Select * From qBookingGuestCount") + kIn;
        d.reportTail = QStringLiteral(") Order by BookDate, BookingNo");
        d.detail = bindings({"txtBookingNo", "BookingNo", "txtBookDate", "BookDate", "txtLeaveDate", "LeaveDate",
                             "txtName", "Name", "txtAdultCount", "AdultCount", "txtChildrenCount", "ChildrenCount"});
        d.sums = bindings({"fSumAdultCount", "AdultCount", "fSumChildrenCount", "ChildrenCount"});
        d.countSuffix = QStringLiteral(" bookings listed");
        d.exportHead = QStringLiteral(
                           "Select BookingNo, BookDate, LeaveDate, Name, AdultCount, ChildrenCount "
                           "From qBookingGuestCount") +
                       kIn;
        d.exportTail = QStringLiteral(") Order by BookDate, BookingNo");
        d.exportHeader = QStringLiteral("BookingNo,Arrive Date,Leave Date,Customer Name,Adult Count,ChildCount");
        all.push_back(d);
    }
    {
        Definition d = of<rptBookingRoomCount>(3);
        d.period = true;
        d.reportHead = QStringLiteral("Select * From qBookingRoomCount") + kIn;
        d.reportTail = QStringLiteral(") Order by BookDate, BookingNo");
        d.detail = bindings({"txtBookingNo", "BookingNo", "txtBookDate", "BookDate", "txtLeaveDate", "LeaveDate",
                             "txtName", "Name", "txtRoomCount", "RoomCount"});
        d.sums = bindings({"fSumRoomCount", "RoomCount"});
        d.countSuffix = QStringLiteral(" bookings listed");
        d.exportHead = QStringLiteral("Select BookingNo, BookDate, LeaveDate, Name, RoomCount From qBookingRoomCount") + kIn;
        d.exportTail = QStringLiteral(") Order by BookDate, BookingNo");
        d.exportHeader = QStringLiteral("BookingNo,Arrive Date,Leave Date,Customer Name,Room Count");
        all.push_back(d);
    }
    {
        Definition d = of<rptCustomerLoyalty>(4);
        d.reportHead = QStringLiteral("Select * From qCustomerLoyalty Order by Name");
        d.detail = bindings({"txtCustomerNo", "CustomerNo", "txtName", "Name", "txtEmailAddress", "EmailAddress",
                             "txtLastBookDate", "LastBookDate", "txtBookingsCount", "BookingsCount"});
        d.countSuffix = QStringLiteral(" Customers listed");
        d.exportHead = QStringLiteral(
            "Select CustomerNo, Name, EmailAddress, LastBookDate, BookingsCount From qCustomerLoyalty Order by Name");
        d.exportHeader = QStringLiteral("CustomerNo,Customer Name,Email Address,Last Book Date,BookingsCount");
        all.push_back(d);
    }
    {
        Definition d = of<rptCustomerPayments>(5);
        d.period = true;
        d.reportHead = QStringLiteral("Select * From qCustomerPayments") + kIn;
        d.reportTail = QStringLiteral(") Order by BookingNo, Name");
        d.detail = bindings({"txtBookingNo", "BookingNo", "txtName", "Name", "txtTotal", "Total", "txtDeposit",
                             "Deposit", "txtBalance", "Balance"});
        d.headings = {{QStringLiteral("lblTotal"), QStringLiteral("Total"), true},
                      {QStringLiteral("lblDeposit"), QStringLiteral("Paid"), true},
                      {QStringLiteral("lblBalance"), QStringLiteral("Balance"), true}};
        d.sums = bindings({"fSumTotal", "Total", "fSumPaid", "Deposit", "fSumBalance", "Balance"});
        d.countSuffix = QStringLiteral(" bookings listed");
        d.exportHead = QStringLiteral("Select BookingNo, Name, Total, Deposit, Balance From qCustomerPayments") + kIn;
        d.exportTail = QStringLiteral(") Order by BookingNo, Name");
        d.exportHeader = QStringLiteral("BookingNo,Customer Name,Total,Deposit,Balance");
        all.push_back(d);
    }
    {
        Definition d = of<rptGuestArrivals>(6);
        d.period = true;
        d.reportHead = QStringLiteral("Select * From qGuestArrivals") + kIn;
        d.reportTail = QStringLiteral(") Order by BookDate, BookingNo, RoomName, GuestName");
        d.detail = bindings({"txtBookingNo", "BookingNo", "txtBookDate", "BookDate", "txtLeaveDate", "LeaveDate",
                             "txtRoomName", "RoomName", "txtName", "Name", "txtGuestName", "GuestName"});
        d.countSuffix = QStringLiteral(" guests listed");
        d.exportHead =
            QStringLiteral("Select BookingNo, BookDate, LeaveDate, Name, GuestName, RoomName From qGuestArrivals") + kIn;
        d.exportTail = QStringLiteral(") Order by BookDate, BookingNo, RoomName, GuestName");
        d.exportHeader = QStringLiteral("BookingNo,Arrive Date,Leave Date,Booked By,Guest Name,Room Name");
        all.push_back(d);
    }
    {
        Definition d = of<rptHotelAccounting>(7);
        d.period = true;
        d.reportHead = QStringLiteral("Select * From qHotelAccounting") + kIn;
        d.reportTail = QStringLiteral(") Order by BookingNo, Name");
        d.detail = bindings({"txtBookingNo", "BookingNo", "txtName", "Name", "txtSubtotal", "SubTotal", "txtTax", "Tax",
                             "txtTaxContent", "TaxContent", "txtTotal", "Total"});
        d.headings = money;
        d.sums = moneySums;
        d.taxCell = true;
        d.countSuffix = QStringLiteral(" bookings listed");
        d.exportHead = QStringLiteral("Select BookingNo, Name, SubTotal, Tax, TaxContent, Total From qHotelAccounting") + kIn;
        d.exportTail = QStringLiteral(") Order by BookingNo, Name");
        d.exportHeader = QStringLiteral("BookingNo,Customer Name,SubTotal,Tax,Tax Content,Total");
        all.push_back(d);
    }
    {
        Definition d = of<rptHotelCheckIns>(8);
        d.reportHead = QStringLiteral("Select * From qHotelCheckins Where CheckIn = 'Yes' Order by RoomName");
        d.detail = bindings({"txtBookingNo", "BookingNo", "txtBookDate", "BookDate", "txtLeaveDate", "LeaveDate",
                             "txtRoomName", "RoomName", "txtGuestName", "GuestName", "txtCheckIn", "CheckIn"});
        d.countSuffix = QStringLiteral(" guests listed");
        d.exportHead = QStringLiteral(
            "Select BookingNo, BookDate, LeaveDate, RoomName, GuestName, CheckIn From qHotelCheckins "
            "Where CheckIn = 'Yes' Order by RoomName");
        d.exportHeader = QStringLiteral("BookingNo,Arrive Date,Leave Date,Room Name,Guest Name,Checked In");
        all.push_back(d);
    }
    {
        Definition d = of<rptHotelServices>(9);
        d.period = true;
        d.reportHead = QStringLiteral("Select * From qHotelServices") + kIn;
        d.reportTail = QStringLiteral(") Order by BookDate, BookingNo");
        d.detail = bindings({"txtBookingNo", "BookingNo", "txtBookDate", "BookDate", "txtLeaveDate", "LeaveDate",
                             "txtName", "Name", "txtServiceName", "ServiceName"});
        d.countSuffix = QStringLiteral(" records listed");
        d.exportHead = QStringLiteral("Select BookingNo, BookDate, LeaveDate, Name, ServiceName From qHotelServices") + kIn;
        d.exportTail = QStringLiteral(") Order by BookDate, BookingNo");
        d.exportHeader = QStringLiteral("BookingNo,Arrive Date,Leave Date,Customer Name,Service Name");
        all.push_back(d);
    }
    {
        Definition d = of<rptRoomHistory>(10);
        d.reportHead = QStringLiteral("Select * From qRoomHistory Order by RoomName, BookDate, Name, GuestName");
        d.detail = bindings({"txtBookingNo", "BookingNo", "txtBookDate", "BookDate", "txtLeaveDate", "LeaveDate",
                             "txtRoomName", "RoomName", "txtName", "Name", "txtGuestName", "GuestName"});
        d.countSuffix = QStringLiteral(" records listed");
        d.exportHead = QStringLiteral(
            "Select BookingNo, BookDate, LeaveDate, RoomName, Name, GuestName From qRoomHistory "
            "Order by RoomName, BookDate, Name, GuestName");
        d.exportHeader = QStringLiteral("BookingNo,Arrive Date,Leave Date,Room Name,Booked By,Guest Name");
        all.push_back(d);
    }
    {
        Definition d = of<rptRoomStatus>(11);
        d.reportHead = QStringLiteral("Select * From qRoomStatus Order by RoomName");
        d.detail = bindings(
            {"txtRoomName", "RoomName", "txtRoomType", "RoomType", "txtAttribute", "Attribute", "txtState", "State"});
        d.countSuffix = QStringLiteral(" rooms listed");
        d.exportHead = QStringLiteral("Select RoomName, RoomType, Attribute, State From qRoomStatus Order by RoomName");
        d.exportHeader = QStringLiteral("Room Name,Room Type,Attribute,State");
        all.push_back(d);
    }
    {
        Definition d = of<rptBookingNotes>(12);
        d.period = true;
        d.reportHead = QStringLiteral("Select * From qBookingNotes") + kIn;
        d.reportTail = QStringLiteral(") Order by BookDate, BookingNo");
        d.detail = bindings({"txtBookingNo", "BookingNo", "txtName", "Name", "txtNotes", "Notes"});
        d.countSuffix = QStringLiteral(" bookings listed");
        d.exportHead = QStringLiteral("Select BookingNo, Name, Notes From qBookingNotes") + kIn;
        d.exportTail = QStringLiteral(") Order by BookDate, BookingNo");
        d.exportHeader = QStringLiteral("BookingNo,Customer Name,Notes");
        all.push_back(d);
    }
    {
        Definition d = of<rptRoomAllocation>(13);
        d.period = true;
        d.reportHead = QStringLiteral("Select * From qRoomAllocation") + kIn;
        d.reportTail = QStringLiteral(") Order by BookDate, BookingNo, RoomName");
        d.detail = bindings({"txtBookingNo", "BookingNo", "txtBookDate", "BookDate", "txtLeaveDate", "LeaveDate",
                             "txtRoomName", "RoomName", "txtAdultCount", "AdultCount", "txtChildCount", "ChildCount"});
        d.countSuffix = QStringLiteral(" records listed");
        d.exportHead =
            QStringLiteral("Select BookingNo, BookDate, LeaveDate, RoomName, AdultCount, ChildCount From qRoomAllocation") +
            kIn;
        d.exportTail = QStringLiteral(") Order by BookDate, BookingNo, RoomName");
        d.exportHeader = QStringLiteral("BookingNo,Arrive Date,Leave Date,Room Name,Adult Count,Child Count");
        all.push_back(d);
    }
    {
        Definition d = of<rptRoomFinancial>(14);
        d.period = true;
        d.reportHead = QStringLiteral(
            "Select RoomName, RoomType, Sum(Subtotal) AS SubTotal, Tax, Sum(TaxContent) AS TaxContent, "
            "Sum(Total) AS Total From RoomFinancial Where BookingNo In (");
        d.reportTail = QStringLiteral(") Group By RoomName, RoomType, Tax Order by RoomName");
        d.detail = bindings({"txtRoomName", "RoomName", "txtRoomType", "RoomType", "txtSubTotal", "SubTotal", "txtTax",
                             "Tax", "txtTaxContent", "TaxContent", "txtTotal", "Total"});
        d.headings = money;
        d.sums = moneySums;
        d.taxCell = true;
        d.countSuffix = QStringLiteral(" rooms listed");
        d.exportHead = d.reportHead;
        d.exportTail = d.reportTail;
        d.exportHeader = QStringLiteral("Room Name,Room Type,Sub Total,Tax,Tax Content,Total");
        all.push_back(d);
    }
    {
        Definition d = of<rptVenueBookings>(15);
        d.period = true;
        d.reportHead = QStringLiteral(
            "Select GuestName, RoomName, VenueName, Description, ArriveDate, ArriveTime, Notes From qVenueBookings "
            "Where BookingNo In (");
        d.reportTail = QStringLiteral(") Order By VenueName, Description, ArriveDate, ArriveTime");
        d.detail = bindings({"txtGuestName", "GuestName", "txtRoomName", "RoomName", "txtVenue", "VenueName",
                             "txtDetail", "Description", "txtArriveDate", "ArriveDate", "txtArriveTime", "ArriveTime"});
        d.countSuffix = QStringLiteral(" bookings listed");
        d.exportHead = d.reportHead;
        d.exportTail = d.reportTail;
        d.exportHeader = QStringLiteral("GuestName,RoomName,VenueName,Description,ArriveDate,ArriveTime,Notes");
        all.push_back(d);
    }
    return all;
}

QString query(db::Connection& c, const Definition& d, const QString& head, const QString& tail, const QDate& from,
              const QDate& to) {
    return d.period ? head + occupancy::periodBookingsSql(c, from, to) + tail : head;
}

}  // namespace

const std::vector<Definition>& definitions() {
    static const std::vector<Definition> all = build();
    return all;
}

const Definition& definition(int code) {
    for (const Definition& d : definitions())
        if (d.code == code) return d;
    throw db::Error(QStringLiteral("There is no report with the code %1.").arg(code));
}

QString reportQuery(db::Connection& c, const Definition& d, const QDate& from, const QDate& to) {
    // The preview holds every row it shows: only the columns its layout prints are read.
    QString head = d.reportHead;
    const QString all = QStringLiteral("Select * From ");
    if (head.startsWith(all)) {
        QStringList columns;
        for (const auto* bindings : {&d.detail, &d.sums})
            for (const Binding& b : *bindings)
                if (!columns.contains(b.field, Qt::CaseInsensitive)) columns << b.field;
        head = QStringLiteral("Select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" From ") +
               head.mid(all.size());
    }
    return query(c, d, head, d.reportTail, from, to);
}

QString exportQuery(db::Connection& c, const Definition& d, const QDate& from, const QDate& to) {
    return query(c, d, d.exportHead, d.exportTail, from, to);
}

QString headingText(const Heading& h, const QString& currencySymbol) {
    return h.symbol ? h.text + QStringLiteral(" (") + currencySymbol + QStringLiteral(")") : h.text;
}

QString exportText(const QString& column, const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    static const QStringList dateColumns{QStringLiteral("BookDate"), QStringLiteral("LeaveDate"),
                                         QStringLiteral("LastBookDate"), QStringLiteral("ArriveDate")};
    if (dateColumns.contains(column, Qt::CaseInsensitive)) {
        const QDate d = db::toDate(value);
        if (d.isValid()) return dates::toShort(d);
    } else if (column.compare(QLatin1String("ArriveTime"), Qt::CaseInsensitive) == 0) {
        const QTime t = db::toTime(value);
        if (t.isValid()) return dates::timeText(t);
    }
    if (value.typeId() == QMetaType::Double) return money::plain(value.toDouble());
    return db::toText(value);
}

QStringList exportRecord(const db::Cursor& row) {
    QStringList fields;
    fields.reserve(row.fieldCount());
    for (int i = 0; i < row.fieldCount(); ++i) fields << exportText(row.fieldName(i), row.value(i));
    return fields;
}

void releaseReportData() {
    for (const Definition& d : definitions())
        if (d.loaded()) d.layout().clearDataSource();
}

void unloadLayouts() {
    for (const Definition& d : definitions()) d.unload();
}

}  // namespace hotelreports
