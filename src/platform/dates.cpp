/*
 * Formats and reads dates and times with the default QLocale. Each call builds a fresh QLocale, so
 * a change of the default locale takes effect at once. Readers try a strict format first and then
 * looser ones.
 */
#include "platform/dates.h"

#include <QLocale>
#include <QRegularExpression>

namespace dates {

QString shortFormat() {
    QString f = QLocale().dateFormat(QLocale::ShortFormat);
    // For example, a locale format "dd/MM/yy" becomes "dd/MM/yyyy"; a format already holding
    // "yyyy" is left as it is.
    if (!f.contains(QStringLiteral("yyyy")))
        f.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    return f;
}

QString toShort(const QDate& d) { return d.isValid() ? QLocale().toString(d, shortFormat()) : QString(); }

QDate fromShort(const QString& text) {
    const QString t = text.trimmed();
    // Blank or empty text gives an invalid date.
    if (t.isEmpty()) return {};
    const QLocale loc;
    QDate d = loc.toDate(t, shortFormat());
    if (!d.isValid()) {
        // Single-digit day and month typed by hand ("9/12/2026").
        QString f = shortFormat();
        // "dd/MM/yyyy" becomes "d/M/yyyy", which still reads two-digit days and months.
        f.replace(QStringLiteral("dd"), QStringLiteral("d")).replace(QStringLiteral("MM"), QStringLiteral("M"));
        d = loc.toDate(t, f);
    }
    // The last try accepts ISO text such as "2026-12-09".
    if (!d.isValid()) d = QDate::fromString(t, Qt::ISODate);
    return d;
}

QString longDate(const QDate& d) { return QLocale().toString(d, QLocale::LongFormat); }
QString weekday(const QDate& d) { return QLocale().toString(d, QStringLiteral("dddd")); }
QString periodCaption(const QDate& d) { return QLocale().toString(d, QStringLiteral("dd MMMM yyyy")); }
namespace {
// The long time format without its time-zone part: "HH:mm:ss", "h:mm:ss AP".
QString timeFormat() {
    QString f = QLocale().timeFormat(QLocale::LongFormat);
    // Every 't' is removed, and the trim drops the space it leaves, so "HH:mm:ss t" becomes
    // "HH:mm:ss".
    f.remove(QLatin1Char('t'));
    return f.trimmed();
}
}  // namespace

QString timeText(const QTime& t) { return QLocale().toString(t, timeFormat()); }

QTime fromTimeText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    const QLocale loc;
    QTime time = loc.toTime(t, timeFormat());
    if (!time.isValid()) {
        // The short form (for example "HH:mm") lets "14:30" typed without seconds be read.
        QString f = loc.timeFormat(QLocale::ShortFormat);
        f.remove(QLatin1Char('t'));
        time = loc.toTime(t, f.trimmed());
    }
    return time;
}

}  // namespace dates
