/*
 * Describes the Checked In Guests listing as a ListingDesign and passes it to the
 * HotelReportLayout base when an rptHotelCheckIns is constructed; fields left unset keep the
 * defaults of ListingDesign.
 */
#include "reports/rptHotelCheckIns.h"

namespace {

ListingDesign design() {
    ListingDesign d;
    d.name = QStringLiteral("rptHotelCheckIns");
    d.title = QStringLiteral("Checked In Guests Report");
    // Of these reports, only this one, rptRoomHistory and rptRoomStatus set the footer caption;
    // the others keep the default.
    d.footerCaption = QStringLiteral("%D");
    d.columns = {
        {QStringLiteral("Label1"), QStringLiteral("Booking No"), QStringLiteral("txtBookingNo"), 139, 1066, false, {}, false},
        {QStringLiteral("Label5"), QStringLiteral("Arrive Date"), QStringLiteral("txtBookDate"), 1275, 1063, false, {}, false},
        {QStringLiteral("Label6"), QStringLiteral("Leave Date"), QStringLiteral("txtLeaveDate"), 2408, 1064, false, {}, false},
        {QStringLiteral("Label7"), QStringLiteral("Room Name"), QStringLiteral("txtRoomName"), 3611, 1491, false, {}, true},
        {QStringLiteral("Label9"), QStringLiteral("Guest Name"), QStringLiteral("txtGuestName"), 5173, 1630, false, {}, true},
        {QStringLiteral("Label8"), QStringLiteral("Checked In"), QStringLiteral("txtCheckIn"), 6874, 1003, true,
         QStringLiteral("#,##0"), false},
    };
    return d;
}

}  // namespace

rptHotelCheckIns::rptHotelCheckIns() : HotelReportLayout(design()) {}
