#pragma once
// Dates as the windows show them: the system's short date with a four-digit year,
// long dates, weekday names and period captions from the locale.
#include <QDate>
#include <QString>

namespace dates {

QString shortFormat();            // en_GB: "dd/MM/yyyy"
QString toShort(const QDate& d);  // "" for an invalid date
// Reads typed text; an invalid date when the text is not a date.
QDate fromShort(const QString& text);
QString longDate(const QDate& d);       // "Wednesday, 9 December 2026"
QString weekday(const QDate& d);        // "Wednesday"
QString periodCaption(const QDate& d);  // "09 December 2026"
QString timeText(const QTime& t);       // the system's time format
// Reads a time of day written by timeText (or typed in the system's short form); an
// invalid time when the text is none.
QTime fromTimeText(const QString& text);

}  // namespace dates
