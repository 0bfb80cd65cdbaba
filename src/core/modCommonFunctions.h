#pragma once
// Small routines shared by the windows of several parts of the program.
#include <QString>
#include <QTime>
#include <QVariant>

class QComboBox;
class QListWidget;

// Selects the first entry whose item data (Qt::UserRole) equals id, which raises the
// list's own selection signals, and returns true. No match or an empty list: false,
// and the selection stays as it was.
bool SelectListItemByData(QComboBox* list, qint64 id);
bool SelectListItemByData(QListWidget* list, qint64 id);
// The same, comparing each entry's text exactly (case and blanks count).
bool SelectListItemByText(QComboBox* list, const QString& text);
bool SelectListItemByText(QListWidget* list, const QString& text);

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
