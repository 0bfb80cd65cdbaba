/*
 * Reads the sender's mail settings from the Emails table into an EmailSettings value, and turns a
 * stored Yes/No field into a bool. senderSettings uses isTrue for its one flag.
 */
#include "domain/mail/letterdata.h"

#include "platform/database.h"

#include "domain/values.h"

namespace letterdata {

EmailSettings senderSettings(const db::Connection& c) {
    const db::Recordset rs = c.open(QStringLiteral("Select * From Emails"));
    EmailSettings s;
    // With no row, every field keeps its default: the texts stay empty and popAuthentication stays
    // false.
    if (rs.eof()) return s;
    s.fromName = NullToString(rs.value(QStringLiteral("FromName")));
    s.fromAddress = NullToString(rs.value(QStringLiteral("FromAddress")));
    s.smtpHost = NullToString(rs.value(QStringLiteral("SmtpHost")));
    s.userName = NullToString(rs.value(QStringLiteral("UserName")));
    s.password = NullToString(rs.value(QStringLiteral("Password")));
    s.popHost = NullToString(rs.value(QStringLiteral("PopHost")));
    s.popAuthentication = isTrue(rs.value(QStringLiteral("PopAuthentication")));
    return s;
}

bool isTrue(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return false;
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    bool ok = false;
    const double n = text.toDouble(&ok);
    return ok && n != 0;
}

}  // namespace letterdata
