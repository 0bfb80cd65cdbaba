#pragma once
// Rooms, rates, customers and bookings for the tests of the booking rules, written
// straight into the test database, and the hotel's settings the rules are given.
#include "domain/settings.h"
#include "support/dbfixture.h"
#include "support/hotelrows.h"

class BookingsTest : public HotelRows<DatabaseTest> {
protected:
    // Per room, no tax, in pounds, unless a test sets otherwise.
    hotel::Settings settings{0, false, 0, QStringLiteral("£"), QString()};
};
