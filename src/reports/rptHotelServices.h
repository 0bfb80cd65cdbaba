#pragma once
#include "reports/hotelreportlayout.h"

// "Hotel Services Report": The extra services booked with the bookings of the period.
class rptHotelServices : public HotelReportLayout, public SharedLayout<rptHotelServices> {
public:
    rptHotelServices();
};
