#pragma once
// The customer rows the customer windows share: the pages of the customer list and
// the deletion of a customer with everything that hangs on it.
#include "platform/database.h"

namespace customers {

// Rows on one page of the customer list.
constexpr int PageSize = 30;

// The number of pages the customers fill (0 when there are none).
int pageCount(const db::Connection& c);
// One page (from 1) of qCustomerProfiles in surname order (customer number among
// equal surnames, so every customer is on exactly one page).
db::Recordset page(const db::Connection& c, int pageNo);

// Deletes a customer in one transaction: the venue bookings of the guests of all its
// bookings, their Guests, Payments, Extras and RoomFinancial rows, the Bookings, the
// customer's Actions rows and the Customers row. All or nothing.
void deleteCustomer(db::Connection& c, qint64 customerNo);

}  // namespace customers
