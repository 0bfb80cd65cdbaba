#pragma once
#include "reports/hotelreportlayout.h"

// "Booking Guest Count Report": The adults and children expected with the bookings of the period.
class rptBookingGuestCount : public HotelReportLayout, public SharedLayout<rptBookingGuestCount> {
public:
    rptBookingGuestCount();
};
