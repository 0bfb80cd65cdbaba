#pragma once
// The stored values as the database gives them (platform/database.h): Null (an invalid
// QVariant), integers, reals or text, and their conversions, apart from the database
// itself, so code that only reads values it was given does not depend on the
// connection's interface.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

namespace db {

// What a stored value is: Null, a whole number, a real, a text or a blob.
enum class StoredKind { Null, Whole, Real, Text, Bytes };

// Conversions of stored values (dates are ISO text, times HH:MM:SS).
QVariant bindable(const QVariant& v);
QDate toDate(const QVariant& v);  // invalid for Null or text that is no date
QTime toTime(const QVariant& v);  // invalid for Null or text that is no time
QDateTime toDateTime(const QVariant& v);
QString dateText(const QDate& d);    // "YYYY-MM-DD"
QString timeText(const QTime& t);    // "HH:MM:SS"
QString toText(const QVariant& v);   // "" for Null
qint64 toLong(const QVariant& v);    // 0 for Null or text that is no number
double toDouble(const QVariant& v);  // 0 for Null or text that is no number

}  // namespace db
