#pragma once
#include "reports/hotelreportlayout.h"

// "Checked In Guests Report": The guests checked in now, by room; no period.
class rptHotelCheckIns : public HotelReportLayout, public SharedLayout<rptHotelCheckIns> {
public:
    rptHotelCheckIns();
};
