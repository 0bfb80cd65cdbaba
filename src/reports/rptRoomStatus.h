#pragma once
#include "reports/hotelreportlayout.h"

// "Room Status Report": Every room with its type and state now; no period.
class rptRoomStatus : public HotelReportLayout, public SharedLayout<rptRoomStatus> {
public:
    rptRoomStatus();
};
