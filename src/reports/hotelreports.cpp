/*
 * Holds the table of the fifteen report definitions, built once on first use and kept from then
 * on. Each entry takes its code, period and queries from reportqueries::query and adds its
 * layout's shared-instance accessors, its text-box and sum bindings, its currency headings and its
 * count suffix. The reports window looks a report up by code, reads its rows through rows() and
 * captions headings with headingText(). releaseReportData() drops the rows while the layouts stay,
 * and unloadLayouts() destroys the layouts.
 */
#include "reports/hotelreports.h"

#include "platform/database.h"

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

namespace hotelreports {
namespace {

// The report of a code as the domain reads it, shown in layout R.
template <class R>
Definition of(int code) {
    Definition d;
    // Assigning through the base reference copies only the Query part (code, period, queries) into
    // d, leaving the layout fields for the lines below.
    static_cast<reportqueries::Query&>(d) = reportqueries::query(code);
    // Captureless lambdas convert to the plain function pointers these fields hold; each calls a
    // static member R gets from SharedLayout, so no layout exists until layout() is first called.
    d.layout = []() -> report::Layout& { return R::instance(); };
    d.loaded = [] { return R::isLoaded(); };
    d.unload = [] { R::unload(); };
    return d;
}

// Reads the list as control, field pairs, two names per step, so it needs an even count;
// {"txtName", "Name"} gives one Binding with control txtName and field Name.
std::vector<Binding> bindings(std::initializer_list<const char*> pairs) {
    std::vector<Binding> out;
    for (auto it = pairs.begin(); it != pairs.end(); it += 2)
        out.push_back({QString::fromLatin1(*it), QString::fromLatin1(*(it + 1))});
    return out;
}

std::vector<Definition> build() {
    std::vector<Definition> all;
    // Subtotal, Tax Content and Total take the currency symbol, so with "CHF" headingText gives
    // "Tax Content (CHF)"; the tax heading stays "Tax (%)".
    const std::vector<Heading> money{{QStringLiteral("lblSubtotal"), QStringLiteral("Subtotal"), true},
                                     {QStringLiteral("lblTax"), QStringLiteral("Tax (%)"), false},
                                     {QStringLiteral("lblTaxContent"), QStringLiteral("Tax Content"), true},
                                     {QStringLiteral("lblTotal"), QStringLiteral("Total"), true}};
    // The two money reports, codes 7 and 14, share these sums, each sum control paired with the
    // field it adds up.
    const std::vector<Binding> moneySums =
        bindings({"fSumSubTotal", "SubTotal", "fSumTaxContent", "TaxContent", "fSumTotal", "Total"});

    {
        // Codes are pushed in order 1 to 15, but definition() finds a report by its code, not by
        // its place in the vector.
        Definition d = of<rptBookingCarCount>(1);
        d.detail = bindings({"txtBookingNo", "BookingNo", "txtBookDate", "BookDate", "txtLeaveDate", "LeaveDate",
                             "txtName", "Name", "txtCarCount", "CarCount"});
        d.sums = bindings({"fSumCarCount", "CarCount"});
        d.countSuffix = QStringLiteral(" bookings listed");
        all.push_back(d);
    }
    {
        Definition d = of<rptBookingGuestCount>(2);
        d.detail = bindings({"txtBookingNo", "BookingNo", "txtBookDate", "BookDate", "txtLeaveDate", "LeaveDate",
                             "txtName", "Name", "txtAdultCount", "AdultCount", "txtChildrenCount", "ChildrenCount"});
        d.sums = bindings({"fSumAdultCount", "AdultCount", "fSumChildrenCount", "ChildrenCount"});
        d.countSuffix = QStringLiteral(" bookings listed");
        all.push_back(d);
    }
    {
        Definition d = of<rptBookingRoomCount>(3);
        d.detail = bindings({"txtBookingNo", "BookingNo", "txtBookDate", "BookDate", "txtLeaveDate", "LeaveDate",
                             "txtName", "Name", "txtRoomCount", "RoomCount"});
        d.sums = bindings({"fSumRoomCount", "RoomCount"});
        d.countSuffix = QStringLiteral(" bookings listed");
        all.push_back(d);
    }
    {
        // Customer Loyalty has no sums: its report footer holds only the count line.
        Definition d = of<rptCustomerLoyalty>(4);
        d.detail = bindings({"txtCustomerNo", "CustomerNo", "txtName", "Name", "txtEmailAddress", "EmailAddress",
                             "txtLastBookDate", "LastBookDate", "txtBookingsCount", "BookingsCount"});
        d.countSuffix = QStringLiteral(" Customers listed");
        all.push_back(d);
    }
    {
        Definition d = of<rptCustomerPayments>(5);
        d.detail = bindings({"txtBookingNo", "BookingNo", "txtName", "Name", "txtTotal", "Total", "txtDeposit",
                             "Deposit", "txtBalance", "Balance"});
        // These are the layout's lblTotal, lblDeposit and lblBalance headings; the Paid heading
        // and fSumPaid both read the Deposit field.
        d.headings = {{QStringLiteral("lblTotal"), QStringLiteral("Total"), true},
                      {QStringLiteral("lblDeposit"), QStringLiteral("Paid"), true},
                      {QStringLiteral("lblBalance"), QStringLiteral("Balance"), true}};
        d.sums = bindings({"fSumTotal", "Total", "fSumPaid", "Deposit", "fSumBalance", "Balance"});
        d.countSuffix = QStringLiteral(" bookings listed");
        all.push_back(d);
    }
    {
        Definition d = of<rptGuestArrivals>(6);
        d.detail = bindings({"txtBookingNo", "BookingNo", "txtBookDate", "BookDate", "txtLeaveDate", "LeaveDate",
                             "txtRoomName", "RoomName", "txtName", "Name", "txtGuestName", "GuestName"});
        d.countSuffix = QStringLiteral(" guests listed");
        all.push_back(d);
    }
    {
        Definition d = of<rptHotelAccounting>(7);
        d.detail = bindings({"txtBookingNo", "BookingNo", "txtName", "Name", "txtSubtotal", "SubTotal", "txtTax", "Tax",
                             "txtTaxContent", "TaxContent", "txtTotal", "Total"});
        d.headings = money;
        d.sums = moneySums;
        // Only the two money reports set taxCell; every other entry leaves it false.
        d.taxCell = true;
        d.countSuffix = QStringLiteral(" bookings listed");
        all.push_back(d);
    }
    {
        Definition d = of<rptHotelCheckIns>(8);
        d.detail = bindings({"txtBookingNo", "BookingNo", "txtBookDate", "BookDate", "txtLeaveDate", "LeaveDate",
                             "txtRoomName", "RoomName", "txtGuestName", "GuestName", "txtCheckIn", "CheckIn"});
        d.countSuffix = QStringLiteral(" guests listed");
        all.push_back(d);
    }
    {
        Definition d = of<rptHotelServices>(9);
        d.detail = bindings({"txtBookingNo", "BookingNo", "txtBookDate", "BookDate", "txtLeaveDate", "LeaveDate",
                             "txtName", "Name", "txtServiceName", "ServiceName"});
        d.countSuffix = QStringLiteral(" records listed");
        all.push_back(d);
    }
    {
        Definition d = of<rptRoomHistory>(10);
        d.detail = bindings({"txtBookingNo", "BookingNo", "txtBookDate", "BookDate", "txtLeaveDate", "LeaveDate",
                             "txtRoomName", "RoomName", "txtName", "Name", "txtGuestName", "GuestName"});
        d.countSuffix = QStringLiteral(" records listed");
        all.push_back(d);
    }
    {
        Definition d = of<rptRoomStatus>(11);
        d.detail = bindings(
            {"txtRoomName", "RoomName", "txtRoomType", "RoomType", "txtAttribute", "Attribute", "txtState", "State"});
        d.countSuffix = QStringLiteral(" rooms listed");
        all.push_back(d);
    }
    {
        Definition d = of<rptBookingNotes>(12);
        d.detail = bindings({"txtBookingNo", "BookingNo", "txtName", "Name", "txtNotes", "Notes"});
        d.countSuffix = QStringLiteral(" bookings listed");
        all.push_back(d);
    }
    {
        Definition d = of<rptRoomAllocation>(13);
        d.detail = bindings({"txtBookingNo", "BookingNo", "txtBookDate", "BookDate", "txtLeaveDate", "LeaveDate",
                             "txtRoomName", "RoomName", "txtAdultCount", "AdultCount", "txtChildCount", "ChildCount"});
        d.countSuffix = QStringLiteral(" records listed");
        all.push_back(d);
    }
    {
        Definition d = of<rptRoomFinancial>(14);
        d.detail = bindings({"txtRoomName", "RoomName", "txtRoomType", "RoomType", "txtSubTotal", "SubTotal", "txtTax",
                             "Tax", "txtTaxContent", "TaxContent", "txtTotal", "Total"});
        d.headings = money;
        d.sums = moneySums;
        d.taxCell = true;
        d.countSuffix = QStringLiteral(" rooms listed");
        all.push_back(d);
    }
    {
        Definition d = of<rptVenueBookings>(15);
        // Control and field names differ here: txtVenue reads VenueName and txtDetail reads
        // Description.
        d.detail = bindings({"txtGuestName", "GuestName", "txtRoomName", "RoomName", "txtVenue", "VenueName",
                             "txtDetail", "Description", "txtArriveDate", "ArriveDate", "txtArriveTime", "ArriveTime"});
        d.countSuffix = QStringLiteral(" bookings listed");
        all.push_back(d);
    }
    return all;
}

}  // namespace

const std::vector<Definition>& definitions() {
    // A function-local static, so build() runs on the first call only and later calls get the same
    // vector; C++ runs that initialisation once even with concurrent callers.
    static const std::vector<Definition> all = build();
    return all;
}

const Definition& definition(int code) {
    // A linear search over the fifteen entries; any other code, such as 0 when no report is
    // selected, ends in the db::Error below, "There is no report with the code 0."
    for (const Definition& d : definitions())
        if (d.code == code) return d;
    throw db::Error(QStringLiteral("There is no report with the code %1.").arg(code));
}

report::Rows rows(const reportqueries::Selection& selection, const db::Connection& c) {
    // The cursor ends with this call, so every row is taken from it here.
    db::Cursor cursor = selection.read(c);
    return report::Rows::read(cursor);
}

QString headingText(const Heading& h, const QString& currencySymbol) {
    // Without the symbol flag the text comes back unchanged; with it, "Total" and "€" give "Total
    // (€)".
    return h.symbol ? h.text + QStringLiteral(" (") + currencySymbol + QStringLiteral(")") : h.text;
}

void releaseReportData() {
    // loaded() is asked first, because calling layout() on an unloaded report would create a
    // layout just to clear it.
    for (const Definition& d : definitions())
        if (d.loaded()) d.layout().clearDataSource();
}

void unloadLayouts() {
    // unload() resets the shared pointer, so it does nothing for a layout never loaded, and a
    // later layout() builds a fresh one.
    for (const Definition& d : definitions()) d.unload();
}

}  // namespace hotelreports
