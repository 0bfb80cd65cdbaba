/*
 * Describes the Room Status listing as a ListingDesign of four room columns and passes it to the
 * HotelReportLayout base when an rptRoomStatus is constructed.
 */
#include "reports/rptRoomStatus.h"

namespace {

ListingDesign design() {
    ListingDesign d;
    d.name = QStringLiteral("rptRoomStatus");
    d.title = QStringLiteral("Room Status Report");
    // This is the only report here that also sets the footer's label name, left position and
    // width.
    d.footerLabel = QStringLiteral("Label4");
    d.footerCaption = QStringLiteral("%D");
    d.footerLeft = 5102;
    d.footerWidth = 2837;
    d.columns = {
        {QStringLiteral("Label1"), QStringLiteral("Room Name"), QStringLiteral("txtRoomName"), 139, 1633, false, {}, true},
        {QStringLiteral("Label5"), QStringLiteral("Room Type"), QStringLiteral("txtRoomType"), 1914, 1620, false, {}, true},
        {QStringLiteral("Label6"), QStringLiteral("Attribute"), QStringLiteral("txtAttribute"), 3755, 1987, false, {}, true},
        {QStringLiteral("Label7"), QStringLiteral("Room State"), QStringLiteral("txtState"), 5881, 1914, true, {}, false},
    };
    return d;
}

}  // namespace

rptRoomStatus::rptRoomStatus() : HotelReportLayout(design()) {}
