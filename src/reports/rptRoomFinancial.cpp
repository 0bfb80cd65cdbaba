/*
 * Describes the Room Financial listing as a ListingDesign, with totals under the money columns,
 * and passes it to the HotelReportLayout base when an rptRoomFinancial is constructed.
 */
#include "reports/rptRoomFinancial.h"

namespace {

ListingDesign design() {
    ListingDesign d;
    d.name = QStringLiteral("rptRoomFinancial");
    d.title = QStringLiteral("Room Financial Report");
    // Besides the footer sizes that rptHotelAccounting also sets, this report sets the footer
    // width.
    d.footerWidth = 3405;
    d.reportFooterHeight = 438;
    d.recCountWidth = 3047;
    d.columns = {
        {QStringLiteral("Label1"), QStringLiteral("Room Name"), QStringLiteral("txtRoomName"), 139, 1562, false, {}, true},
        {QStringLiteral("Label5"), QStringLiteral("Room Type"), QStringLiteral("txtRoomType"), 1772, 1417, false, {}, true},
        {QStringLiteral("lblSubtotal"), QStringLiteral("Sub Total"), QStringLiteral("txtSubTotal"), 3260, 1065, true,
         QStringLiteral("0.00"), false},
        {QStringLiteral("lblTax"), QStringLiteral("Tax"), QStringLiteral("txtTax"), 4394, 915, true, {}, false},
        {QStringLiteral("lblTaxContent"), QStringLiteral("Tax Content"), QStringLiteral("txtTaxContent"), 5386, 1350,
         true, QStringLiteral("0.00"), false},
        {QStringLiteral("lblTotal"), QStringLiteral("Total"), QStringLiteral("txtTotal"), 6803, 1072, true,
         QStringLiteral("0.00"), false},
    };
    // Each sum starts where its column starts (3260, 5386, 6803), so it lines up under Sub Total,
    // Tax Content and Total; the label at 4394 lines up under the Tax column.
    d.totals = {
        listingSum(QStringLiteral("fSumSubTotal"), 3260, 1063, QStringLiteral("0.00")),
        listingLabel(QStringLiteral("lblSumTax"), 4394, 921, QStringLiteral("%")),
        listingSum(QStringLiteral("fSumTaxContent"), 5386, 1346, QStringLiteral("0.00")),
        listingSum(QStringLiteral("fSumTotal"), 6803, 1063, QStringLiteral("0.00")),
    };
    return d;
}

}  // namespace

rptRoomFinancial::rptRoomFinancial() : HotelReportLayout(design()) {}
