#pragma once
// What the program shows for a value in the test run's locale, from a table of each
// locale's forms written out here (en_GB, en_US, de_DE): expected texts that do not
// come from the program's own formatting.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

namespace shown {

QString date(const QDate& d);  // 09/12/2026, 12/9/2026, 09.12.2026
inline QString date(int y, int m, int d) { return date(QDate(y, m, d)); }
QString time(const QTime& t);  // 14:05:00, 2:05:00 PM, 14:05:00
inline QString time(int h, int m, int s = 0) { return time(QTime(h, m, s)); }
QString longDate(const QDate& d);  // Wednesday, 9 December 2026 / Wednesday, December 9, 2026 / Mittwoch, 9. Dezember 2026
QString caption(const QDate& d);  // 09 December 2026 / 09 Dezember 2026 (period captions)
QString weekday(const QDate& d);  // Wednesday / Mittwoch
QString weekday(Qt::DayOfWeek day);
QString amount(double v);           // 1,234.50 / 1,234.50 / 1.234,50
QString plain(const char* number);  // "12.5" as 12.5 / 12,5
QString whole(qint64 n);            // 1,200 / 1,200 / 1.200
// Swaps the decimal point of an English number text for the locale's ("1200.50" in
// de_DE: "1200,50"); for texts without grouping.
QString number(const QString& english);
// A text with English amounts and numbers in it ("Total:\t£1,234.50", "Tax (17.5%)"),
// each written the locale's way ("£1.234,50", "17,5%" in de_DE); dates and times are
// not touched.
QString numbers(const QString& english);
QStringList numbers(const QStringList& english);

}  // namespace shown
