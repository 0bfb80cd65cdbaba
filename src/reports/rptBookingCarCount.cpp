/*
 * Lays out the Booking Car Count Report: five columns across the page, with one sum of the car
 * counts under the last.
 */
#include "reports/rptBookingCarCount.h"

namespace {

ListingDesign design() {
    ListingDesign d;
    d.name = QStringLiteral("rptBookingCarCount");
    d.title = QStringLiteral("Booking Car Count Report");
    d.footerWidth = 3405;
    // The columns run 139 to 1346, 1417 to 2622, 2764 to 4110, 4252 to 6732 and 6874 to 7877, with
    // a gap between each; only Customer Name wraps.
    d.columns = {
        {QStringLiteral("Label1"), QStringLiteral("Booking No"), QStringLiteral("txtBookingNo"), 139, 1207, false, {}, false},
        {QStringLiteral("Label5"), QStringLiteral("Arrive Date"), QStringLiteral("txtBookDate"), 1417, 1205, false, {}, false},
        {QStringLiteral("Label6"), QStringLiteral("Leave Date"), QStringLiteral("txtLeaveDate"), 2764, 1346, false, {}, false},
        {QStringLiteral("Label7"), QStringLiteral("Customer Name"), QStringLiteral("txtName"), 4252, 2480, false, {}, true},
        {QStringLiteral("Label8"), QStringLiteral("Car Count"), QStringLiteral("txtCarCount"), 6874, 1003, true,
         QStringLiteral("#,##0"), false},
    };
    d.totals = {
        listingSum(QStringLiteral("fSumCarCount"), 6874, 992),
    };
    return d;
}

}  // namespace

rptBookingCarCount::rptBookingCarCount() : HotelReportLayout(design()) {}
