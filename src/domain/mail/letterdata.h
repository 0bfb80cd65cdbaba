#pragma once
// What the invoice window reads besides the letter and its letterhead
// (domain/frontdesk/invoice.h): the e-mail settings an invoice goes out with.
#include "platform/database.h"

namespace letterdata {

// The Emails row the invoices are e-mailed with; no row when there is none. Throws
// db::Error.
db::Recordset senderSettings(const db::Connection& c);

}  // namespace letterdata
