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
        app::CurrencySymbol = QStringLiteral("£");
        app::RoomCalculation = 0;
        app::Taxable = 0;
        app::TaxRate = 0;
    }
};
