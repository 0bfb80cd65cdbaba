#pragma once
// Rooms, rates, customers and bookings for the tests of the booking windows, written
// straight into the test database.
#include "core/globals.h"
#include "support/fixture.h"
#include "support/hotelrows.h"

class BookingsTest : public HotelRows<QuorvelTest> {
protected:
    void SetUp() override {
        HotelRows<QuorvelTest>::SetUp();
        app::UserAccessLevel = app::ReadEdit;
        app::HotelSettings.currencySymbol = QStringLiteral("£");
        app::HotelSettings.roomCalculation = 0;
        app::HotelSettings.taxable = false;
        app::HotelSettings.taxRate = 0;
    }
};
