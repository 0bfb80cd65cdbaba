/*
 * Describes the Hotel Services listing as a ListingDesign of five columns and passes it to the
 * HotelReportLayout base when an rptHotelServices is constructed.
 */
#include "reports/rptHotelServices.h"

namespace {

ListingDesign design() {
    ListingDesign d;
    d.name = QStringLiteral("rptHotelServices");
    d.title = QStringLiteral("Hotel Services Report");
    // No totals or footer sizes are set, so those keep the values of a default ListingDesign.
    d.columns = {
        {QStringLiteral("Label1"), QStringLiteral("Booking No"), QStringLiteral("txtBookingNo"), 139, 1207, false, {}, false},
        {QStringLiteral("Label5"), QStringLiteral("Arrive Date"), QStringLiteral("txtBookDate"), 1630, 1065, false, {}, false},
        {QStringLiteral("Label6"), QStringLiteral("Leave Date"), QStringLiteral("txtLeaveDate"), 2906, 1065, false, {}, false},
        {QStringLiteral("Label7"), QStringLiteral("Customer Name"), QStringLiteral("txtName"), 4181, 1772, false, {}, true},
        {QStringLiteral("Label9"), QStringLiteral("Service Name"), QStringLiteral("txtServiceName"), 6094, 1772, true,
         QStringLiteral("#,##0"), true},
    };
    return d;
}

}  // namespace

rptHotelServices::rptHotelServices() : HotelReportLayout(design()) {}
