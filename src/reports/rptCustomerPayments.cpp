/*
 * Lays out the Customer Payments Report: booking number and name, then three money columns in
 * "0.00" format with their sums, in a report footer taller than the default (427 against 382).
 */
#include "reports/rptCustomerPayments.h"

namespace {

ListingDesign design() {
    ListingDesign d;
    d.name = QStringLiteral("rptCustomerPayments");
    d.title = QStringLiteral("Customer Payments Report");
    d.pageHeaderHeight = 780;
    d.reportFooterHeight = 427;
    // The money columns' headings are lblTotal, lblDeposit and lblBalance, the controls
    // hotelreports.cpp lists as code 5's headings, so their captions gain the currency symbol.
    d.columns = {
        {QStringLiteral("Label1"), QStringLiteral("Booking No"), QStringLiteral("txtBookingNo"), 139, 1207, false, {}, false},
        {QStringLiteral("Label5"), QStringLiteral("Customer Name"), QStringLiteral("txtName"), 1417, 2197, false, {}, true},
        {QStringLiteral("lblTotal"), QStringLiteral("Total"), QStringLiteral("txtTotal"), 3756, 1205, true,
         QStringLiteral("0.00"), false},
        {QStringLiteral("lblDeposit"), QStringLiteral("Paid"), QStringLiteral("txtDeposit"), 5173, 1350, true,
         QStringLiteral("0.00"), false},
        {QStringLiteral("lblBalance"), QStringLiteral("Balance"), QStringLiteral("txtBalance"), 6732, 1145, true,
         QStringLiteral("0.00"), false},
    };
    d.totals = {
        listingSum(QStringLiteral("fSumTotal"), 3614, 1350, QStringLiteral("0.00")),
        listingSum(QStringLiteral("fSumPaid"), 5173, 1350, QStringLiteral("0.00")),
        listingSum(QStringLiteral("fSumBalance"), 6732, 1125, QStringLiteral("0.00")),
    };
    return d;
}

}  // namespace

rptCustomerPayments::rptCustomerPayments() : HotelReportLayout(design()) {}
