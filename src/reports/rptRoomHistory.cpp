/*
 * Describes the Room History listing as a ListingDesign and passes it to the HotelReportLayout
 * base when an rptRoomHistory is constructed; only the title and footer caption are set beyond the
 * columns.
 */
#include "reports/rptRoomHistory.h"

namespace {

ListingDesign design() {
    ListingDesign d;
    d.name = QStringLiteral("rptRoomHistory");
    d.title = QStringLiteral("Room History Report");
    d.footerCaption = QStringLiteral("%D");
    // Booking number, dates, room, booker and guest, in that order from left to right.
    d.columns = {
        {QStringLiteral("Label1"), QStringLiteral("Booking No"), QStringLiteral("txtBookingNo"), 139, 1207, false, {}, false},
        {QStringLiteral("Label5"), QStringLiteral("Arrive Date"), QStringLiteral("txtBookDate"), 1417, 1063, false, {}, false},
        {QStringLiteral("Label6"), QStringLiteral("Leave Date"), QStringLiteral("txtLeaveDate"), 2550, 1135, false, {}, false},
        {QStringLiteral("Label7"), QStringLiteral("Room Name"), QStringLiteral("txtRoomName"), 3753, 1208, false, {}, true},
        {QStringLiteral("Label9"), QStringLiteral("Booked By"), QStringLiteral("txtName"), 5031, 1418, false, {}, true},
        {QStringLiteral("Label8"), QStringLiteral("Guest Name"), QStringLiteral("txtGuestName"), 6520, 1357, true,
         QStringLiteral("#,##0"), true},
    };
    return d;
}

}  // namespace

rptRoomHistory::rptRoomHistory() : HotelReportLayout(design()) {}
