#pragma once
#include "reports/hotelreportlayout.h"

// "Room History Report": Every booking of every room, room by room; no period.
class rptRoomHistory : public HotelReportLayout, public SharedLayout<rptRoomHistory> {
public:
    rptRoomHistory();
};
