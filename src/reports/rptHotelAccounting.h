#pragma once
#include "reports/hotelreportlayout.h"

// "Hotel Accounting Report": The money of the period's bookings, with the tax rate in force.
class rptHotelAccounting : public HotelReportLayout, public SharedLayout<rptHotelAccounting> {
public:
    rptHotelAccounting();
};
