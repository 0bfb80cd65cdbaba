#pragma once
#include "reports/hotelreportlayout.h"

// "Booking Notes Report": The notes of the bookings of the period; a long note makes its line taller.
class rptBookingNotes : public HotelReportLayout, public SharedLayout<rptBookingNotes> {
public:
    rptBookingNotes();
};
