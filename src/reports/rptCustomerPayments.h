#pragma once
#include "reports/hotelreportlayout.h"

// "Customer Payments Report": What the bookings of the period cost, what was paid and what is owed.
class rptCustomerPayments : public HotelReportLayout, public SharedLayout<rptCustomerPayments> {
public:
    rptCustomerPayments();
};
