/*
 * Describes the Hotel Accounting listing as a ListingDesign, with a row of totals under the money
 * columns, and passes it to the HotelReportLayout base when an rptHotelAccounting is constructed.
 */
#include "reports/rptHotelAccounting.h"

namespace {

ListingDesign design() {
    ListingDesign d;
    d.name = QStringLiteral("rptHotelAccounting");
    d.title = QStringLiteral("Hotel Accounting Report");
    // Among these reports, only this one and rptRoomFinancial set the report footer height and
    // record count width; the others keep what a default ListingDesign holds.
    d.reportFooterHeight = 438;
    d.recCountWidth = 2905;
    d.columns = {
        {QStringLiteral("Label1"), QStringLiteral("Booking No"), QStringLiteral("txtBookingNo"), 139, 1207, false, {}, false},
        {QStringLiteral("Label5"), QStringLiteral("Customer Name"), QStringLiteral("txtName"), 1417, 1620, false, {}, true},
        {QStringLiteral("lblSubtotal"), QStringLiteral("Subtotal"), QStringLiteral("txtSubtotal"), 3118, 1134, true,
         QStringLiteral("0.00"), false},
        {QStringLiteral("lblTax"), QStringLiteral("Tax"), QStringLiteral("txtTax"), 4323, 1063, true, {}, false},
        {QStringLiteral("lblTaxContent"), QStringLiteral("Tax Content"), QStringLiteral("txtTaxContent"), 5457, 1346,
         true, QStringLiteral("0.00"), false},
        {QStringLiteral("lblTotal"), QStringLiteral("Total"), QStringLiteral("txtTotal"), 6874, 1003, true,
         QStringLiteral("0.00"), false},
    };
    // Each sum starts at the same fourth value as its column above (3118, 5457, 6874), so it sits
    // under Subtotal, Tax Content or Total; the Tax column gets a label instead of a sum.
    d.totals = {
        listingSum(QStringLiteral("fSumSubTotal"), 3118, 1125, QStringLiteral("0.00")),
        listingLabel(QStringLiteral("lblSumTax"), 4394, 1005, QStringLiteral("Label6")),
        listingSum(QStringLiteral("fSumTaxContent"), 5457, 1342, QStringLiteral("0.00")),
        listingSum(QStringLiteral("fSumTotal"), 6874, 990, QStringLiteral("0.00")),
    };
    return d;
}

}  // namespace

rptHotelAccounting::rptHotelAccounting() : HotelReportLayout(design()) {}
