#pragma once
#include "reports/hotelreportlayout.h"

// "Room Financial Report": The money of the period's bookings per room, room type and tax rate.
class rptRoomFinancial : public HotelReportLayout, public SharedLayout<rptRoomFinancial> {
public:
    rptRoomFinancial();
};
