#include "domain/mail/letterdata.h"

namespace letterdata {

db::Recordset letterhead(const db::Connection& c) {
    return c.open(QStringLiteral("Select * From Hotels Where HotelNo = 1"));
}

db::Recordset senderSettings(const db::Connection& c) { return c.open(QStringLiteral("Select * From Emails")); }

}  // namespace letterdata
