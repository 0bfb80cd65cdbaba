#pragma once
#include "reports/hotelreportlayout.h"

// "Booking Room Count Report": The rooms taken by the bookings of the period.
class rptBookingRoomCount : public HotelReportLayout, public SharedLayout<rptBookingRoomCount> {
public:
    rptBookingRoomCount();
};
