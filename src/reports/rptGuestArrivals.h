#pragma once
#include "reports/hotelreportlayout.h"

// "Guest Arrivals Report": The guests of the period's bookings and the rooms they are given.
class rptGuestArrivals : public HotelReportLayout, public SharedLayout<rptGuestArrivals> {
public:
    rptGuestArrivals();
};
