/*
 * Lays out the Booking Room Count Report: five columns, with a sum of the room counts under the
 * last.
 */
#include "reports/rptBookingRoomCount.h"

namespace {

ListingDesign design() {
    ListingDesign d;
    d.name = QStringLiteral("rptBookingRoomCount");
    d.title = QStringLiteral("Booking Room Count Report");
    // A page header of 780 and a title 3614 wide replace the defaults of 777 and 3543.
    d.pageHeaderHeight = 780;
    d.titleWidth = 3614;
    // The footer label moves right and narrows: 5102 + 2837 = 7939, the default's right edge of
    // 4535 + 3404.
    d.footerLeft = 5102;
    d.footerWidth = 2837;
    d.columns = {
        {QStringLiteral("Label1"), QStringLiteral("Booking No"), QStringLiteral("txtBookingNo"), 139, 1207, false, {}, false},
        {QStringLiteral("Label5"), QStringLiteral("Arrive Date"), QStringLiteral("txtBookDate"), 1417, 1347, false, {}, false},
        {QStringLiteral("Label6"), QStringLiteral("Leave Date"), QStringLiteral("txtLeaveDate"), 2905, 1276, false, {}, false},
        {QStringLiteral("Label7"), QStringLiteral("Customer Name"), QStringLiteral("txtName"), 4321, 2270, false, {}, true},
        {QStringLiteral("Label8"), QStringLiteral("Room Count"), QStringLiteral("txtRoomCount"), 6732, 1145, true,
         QStringLiteral("#,##0"), false},
    };
    d.totals = {
        listingSum(QStringLiteral("fSumRoomCount"), 6732, 1134),
    };
    return d;
}

}  // namespace

rptBookingRoomCount::rptBookingRoomCount() : HotelReportLayout(design()) {}
