#pragma once
// Stored values as the windows, invoices and letters show them.
#include <QString>
#include <QTime>
#include <QVariant>

// A database value as text: Null gives "", numbers their plain form (money::plain, with
// the locale's decimal sign),
// QDate / QTime / QDateTime values the system's short date and time forms. Stored
// dates are ISO text and come back as that text: a window that shows a date column
// reads it with db::toDate and formats it with dates::toShort.
QString NullToString(const QVariant& value);

// The time from fromTime to toTime as a time of day in the system's time format
// (dates::timeText; en_GB "01:54:50"), or "0" when toTime's hour is earlier than
// fromTime's, or the hours are equal and toTime's minute is not later.
QString TimeDifference(const QTime& fromTime, const QTime& toTime);
// The same for times of day given as text ("HH:MM:SS", "H:MM", or the system's time
// forms); a text that is no time of day gives "0".
QString TimeDifference(const QString& fromTime, const QString& toTime);
