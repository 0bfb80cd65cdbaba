/*
 * Lays out the Customer Loyalty Report: five columns, no totals, and a page footer that shows the
 * date of printing.
 */
#include "reports/rptCustomerLoyalty.h"

namespace {

ListingDesign design() {
    ListingDesign d;
    d.name = QStringLiteral("rptCustomerLoyalty");
    d.title = QStringLiteral("Customer Loyalty Report");
    // The right-hand footer label takes "%D" in place of "Period", as this report reads every
    // customer with no period.
    d.footerCaption = QStringLiteral("%D");
    d.columns = {
        {QStringLiteral("Label1"), QStringLiteral("Customer No"), QStringLiteral("txtCustomerNo"), 139, 1207, false, {}, false},
        {QStringLiteral("Label5"), QStringLiteral("Customer Name"), QStringLiteral("txtName"), 1417, 1620, false, {}, true},
        {QStringLiteral("Label6"), QStringLiteral("Email Address"), QStringLiteral("txtEmailAddress"), 3118, 2340, false, {}, true},
        {QStringLiteral("Label7"), QStringLiteral("Last Book Date"), QStringLiteral("txtLastBookDate"), 5528, 1358, true, {}, false},
        {QStringLiteral("Label8"), QStringLiteral("Bookings"), QStringLiteral("txtBookingsCount"), 6945, 932, true,
         QStringLiteral("#,##0"), false},
    };
    return d;
}

}  // namespace

rptCustomerLoyalty::rptCustomerLoyalty() : HotelReportLayout(design()) {}
