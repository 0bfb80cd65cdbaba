/*
 * Describes the Venue Bookings listing as a ListingDesign and passes it to the HotelReportLayout
 * base when an rptVenueBookings is constructed.
 */
#include "reports/rptVenueBookings.h"

namespace {

ListingDesign design() {
    ListingDesign d;
    d.name = QStringLiteral("rptVenueBookings");
    d.title = QStringLiteral("Venue Bookings Report");
    // Only this report sets the page header and detail heights; the others keep what a default
    // ListingDesign holds.
    d.pageHeaderHeight = 780;
    d.detailHeight = 285;
    d.columns = {
        {QStringLiteral("Label1"), QStringLiteral("Guest Name"), QStringLiteral("txtGuestName"), 139, 1278, false, {}, true},
        {QStringLiteral("Label7"), QStringLiteral("Room Name"), QStringLiteral("txtRoomName"), 1488, 1276, false, {}, true},
        {QStringLiteral("Label8"), QStringLiteral("Venue"), QStringLiteral("txtVenue"), 2835, 1346, false, {}, true},
        {QStringLiteral("Label4"), QStringLiteral("Detail"), QStringLiteral("txtDetail"), 4252, 1346, false, {}, true},
        {QStringLiteral("Label5"), QStringLiteral("Arrive Date"), QStringLiteral("txtArriveDate"), 5669, 1121, false, {}, false},
        {QStringLiteral("Label6"), QStringLiteral("Arrive Time"), QStringLiteral("txtArriveTime"), 6874, 1065, false, {}, false},
    };
    return d;
}

}  // namespace

rptVenueBookings::rptVenueBookings() : HotelReportLayout(design()) {}
