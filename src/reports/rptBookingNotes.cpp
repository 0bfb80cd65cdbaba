/*
 * Lays out the Booking Notes Report: booking number, customer name and notes, with no totals
 * beside the count line.
 */
#include "reports/rptBookingNotes.h"

namespace {

ListingDesign design() {
    ListingDesign d;
    d.name = QStringLiteral("rptBookingNotes");
    d.title = QStringLiteral("Booking Notes Report");
    // The preview's caption is the shorter "Booking Notes", while the pages print the full title.
    d.windowTitle = QStringLiteral("Booking Notes");
    d.columns = {
        {QStringLiteral("Label1"), QStringLiteral("Booking No"), QStringLiteral("txtBookingNo"), 139, 1137, false, {}, false},
        {QStringLiteral("Label7"), QStringLiteral("Customer Name"), QStringLiteral("txtName"), 1346, 1701, false, {}, true},
        {QStringLiteral("Label8"), QStringLiteral("Notes"), QStringLiteral("txtNotes"), 3118, 4819, false, {}, true},
    };
    return d;
}

}  // namespace

rptBookingNotes::rptBookingNotes() : HotelReportLayout(design()) {}
