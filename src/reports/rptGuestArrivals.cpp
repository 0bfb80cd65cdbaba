/*
 * Describes the Guest Arrivals listing as a ListingDesign and passes it to the HotelReportLayout
 * base each time an rptGuestArrivals is constructed, so every instance gets a freshly built
 * design.
 */
#include "reports/rptGuestArrivals.h"

namespace {

// Sits in an unnamed namespace, so each report file can define its own design() without the names
// clashing when the program is linked.
ListingDesign design() {
    ListingDesign d;
    d.name = QStringLiteral("rptGuestArrivals");
    d.title = QStringLiteral("Guest Arrivals Report");
    // Columns are listed left to right; the fourth value of each entry rises from one column to
    // the next.
    d.columns = {
        {QStringLiteral("Label1"), QStringLiteral("Booking No"), QStringLiteral("txtBookingNo"), 139, 1207, false, {}, false},
        {QStringLiteral("Label7"), QStringLiteral("Arrive Date"), QStringLiteral("txtBookDate"), 1417, 1063, false, {}, false},
        {QStringLiteral("Label8"), QStringLiteral("Leave Date"), QStringLiteral("txtLeaveDate"), 2551, 1063, false, {}, false},
        {QStringLiteral("Label9"), QStringLiteral("Booked By"), QStringLiteral("txtName"), 3682, 1349, false,
         QStringLiteral("#,##0"), true},
        {QStringLiteral("Label6"), QStringLiteral("Guest Name"), QStringLiteral("txtGuestName"), 5102, 1418, false,
         QStringLiteral("#,##0"), true},
        {QStringLiteral("Label5"), QStringLiteral("Room Name"), QStringLiteral("txtRoomName"), 6591, 1279, true, {}, true},
    };
    return d;
}

}  // namespace

rptGuestArrivals::rptGuestArrivals() : HotelReportLayout(design()) {}
