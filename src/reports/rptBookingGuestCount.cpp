/*
 * Lays out the Booking Guest Count Report: six columns, with sums of adults and children in the
 * report footer.
 */
#include "reports/rptBookingGuestCount.h"

namespace {

ListingDesign design() {
    ListingDesign d;
    d.name = QStringLiteral("rptBookingGuestCount");
    d.title = QStringLiteral("Booking Guest Count Report");
    // Customer Name, from 3682 to 3682 + 1775 = 5457, is the only column that wraps; the two
    // counts are right-aligned at 5528 and 6803.
    d.columns = {
        {QStringLiteral("Label1"), QStringLiteral("Booking No"), QStringLiteral("txtBookingNo"), 139, 1207, false, {}, false},
        {QStringLiteral("Label5"), QStringLiteral("Arrive Date"), QStringLiteral("txtBookDate"), 1417, 1063, false, {}, false},
        {QStringLiteral("Label6"), QStringLiteral("Leave Date"), QStringLiteral("txtLeaveDate"), 2550, 1064, false, {}, false},
        {QStringLiteral("Label7"), QStringLiteral("Customer Name"), QStringLiteral("txtName"), 3682, 1775, false, {}, true},
        {QStringLiteral("Label9"), QStringLiteral("Adult Count"), QStringLiteral("txtAdultCount"), 5528, 1204, true, {}, false},
        {QStringLiteral("Label8"), QStringLiteral("Child Count"), QStringLiteral("txtChildrenCount"), 6803, 1074, true,
         QStringLiteral("#,##0"), false},
    };
    // Each sum starts at the left edge of the count column it adds up, so it stands under its
    // figures.
    d.totals = {
        listingSum(QStringLiteral("fSumAdultCount"), 5528, 1205),
        listingSum(QStringLiteral("fSumChildrenCount"), 6803, 1063),
    };
    return d;
}

}  // namespace

rptBookingGuestCount::rptBookingGuestCount() : HotelReportLayout(design()) {}
