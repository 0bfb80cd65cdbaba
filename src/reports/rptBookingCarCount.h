#pragma once
#include "reports/hotelreportlayout.h"

// "Booking Car Count Report": The cars expected with the bookings of the period.
class rptBookingCarCount : public HotelReportLayout, public SharedLayout<rptBookingCarCount> {
public:
    rptBookingCarCount();
};
