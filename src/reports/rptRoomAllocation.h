#pragma once
#include "reports/hotelreportlayout.h"

// "Room Allocation Report": The adults and children in each room of the period's bookings.
class rptRoomAllocation : public HotelReportLayout, public SharedLayout<rptRoomAllocation> {
public:
    rptRoomAllocation();
};
