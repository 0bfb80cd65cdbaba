#include "domain/mail/letterdata.h"

namespace letterdata {

db::Recordset senderSettings(const db::Connection& c) { return c.open(QStringLiteral("Select * From Emails")); }

}  // namespace letterdata
