#pragma once
#include "reports/hotelreportlayout.h"

// "Venue Bookings Report": The venue bookings of the guests of the period's bookings.
class rptVenueBookings : public HotelReportLayout, public SharedLayout<rptVenueBookings> {
public:
    rptVenueBookings();
};
