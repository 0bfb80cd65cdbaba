#pragma once
#include "reports/hotelreportlayout.h"

// "Customer Loyalty Report": Every customer with the latest arrival and the number of bookings; no period.
class rptCustomerLoyalty : public HotelReportLayout, public SharedLayout<rptCustomerLoyalty> {
public:
    rptCustomerLoyalty();
};
