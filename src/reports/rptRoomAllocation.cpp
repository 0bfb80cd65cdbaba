/*
 * Describes the Room Allocation listing as a ListingDesign and passes it to the HotelReportLayout
 * base when an rptRoomAllocation is constructed; the two count columns come last.
 */
#include "reports/rptRoomAllocation.h"

namespace {

ListingDesign design() {
    ListingDesign d;
    d.name = QStringLiteral("rptRoomAllocation");
    d.title = QStringLiteral("Room Allocation Report");
    // The first three columns share the same positions and widths as the first three in
    // rptGuestArrivals.
    d.columns = {
        {QStringLiteral("Label1"), QStringLiteral("Booking No"), QStringLiteral("txtBookingNo"), 139, 1207, false, {}, false},
        {QStringLiteral("Label7"), QStringLiteral("Arrive Date"), QStringLiteral("txtBookDate"), 1417, 1063, false, {}, false},
        {QStringLiteral("Label8"), QStringLiteral("Leave Date"), QStringLiteral("txtLeaveDate"), 2551, 1063, false, {}, false},
        {QStringLiteral("Label9"), QStringLiteral("Room Name"), QStringLiteral("txtRoomName"), 3682, 1349, false,
         QStringLiteral("#,##0"), true},
        {QStringLiteral("Label6"), QStringLiteral("Adult Count"), QStringLiteral("txtAdultCount"), 5102, 1418, true,
         QStringLiteral("#,##0"), false},
        {QStringLiteral("Label5"), QStringLiteral("Child Count"), QStringLiteral("txtChildCount"), 6591, 1279, true, {}, false},
    };
    return d;
}

}  // namespace

rptRoomAllocation::rptRoomAllocation() : HotelReportLayout(design()) {}
