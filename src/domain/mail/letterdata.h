#pragma once
// What the invoice window reads besides the letter itself: the hotel's row that heads
// the printed invoice, and the e-mail settings an invoice goes out with.
#include "platform/database.h"

namespace letterdata {

// The Hotels row (HotelNo 1) the printed invoice is laid out on: its address block and
// logo. No row when the hotel has none. Throws db::Error.
db::Recordset letterhead(const db::Connection& c);

// The Emails row the invoices are e-mailed with; no row when there is none. Throws
// db::Error.
db::Recordset senderSettings(const db::Connection& c);

}  // namespace letterdata
