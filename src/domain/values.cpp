/*
 * Turns stored values into the text the windows show and measures the time between two times of
 * day; the text overload of TimeDifference reads each side with readTime and then does the
 * arithmetic of the QTime overload.
 */
#include "domain/values.h"

#include "platform/database.h"
#include "platform/dates.h"
#include "platform/money.h"

namespace {

// Tries each reading in turn and keeps the first valid one: db::toTime, then 24-hour "H:mm:ss" and
// "H:mm", then the system's time forms; when all fail the invalid QTime makes TimeDifference give
// "0".
QTime readTime(const QString& text) {
    const QString t = text.trimmed();
    QTime time = db::toTime(t);
    if (time.isValid()) return time;
    for (const char* f : {"H:mm:ss", "H:mm"}) {
        time = QTime::fromString(t, QString::fromLatin1(f));
        if (time.isValid()) return time;
    }
    return dates::fromTimeText(t);
}

}  // namespace

QString NullToString(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::QDate: return dates::toShort(value.toDate());
    case QMetaType::QTime: return dates::timeText(value.toTime());
    case QMetaType::QDateTime: {
        // A date-time at midnight shows as its date alone.
        const QDateTime dt = value.toDateTime();
        const QString day = dates::toShort(dt.date());
        return dt.time() == QTime(0, 0) ? day : day + QLatin1Char(' ') + dates::timeText(dt.time());
    }
    case QMetaType::Double:
        // As the system writes numbers: 17,5 under a decimal comma.
        return money::plain(value.toDouble());
    default: return db::toText(value);
    }
}

QString TimeDifference(const QTime& fromTime, const QTime& toTime) {
    const QString none = QStringLiteral("0");
    if (!fromTime.isValid() || !toTime.isValid()) return none;
    int h = toTime.hour() - fromTime.hour();
    int m = toTime.minute() - fromTime.minute();
    int s = toTime.second() - fromTime.second();
    if (h < 0 || (h == 0 && toTime.minute() <= fromTime.minute())) return none;
    // Negative minutes borrow an hour and negative seconds a minute: 10:05:30 to 12:00:20 gives h
    // 2, m -5, s -10, then m 55 and h 1, then s 50 and m 54, so 01:54:50.
    if (h > 0 && m < 0) {
        m += 60;
        h -= 1;
    }
    if (s < 0) {
        s += 60;
        if (m > 0) {
            m -= 1;
        } else {
            // With no minute left to borrow the seconds take one from the hour: 10:00:30 to
            // 11:00:10 gives 00:59:40.
            m = 59;
            h -= 1;
        }
    }
    return dates::timeText(QTime(h, m, s));
}

QString TimeDifference(const QString& fromTime, const QString& toTime) {
    return TimeDifference(readTime(fromTime), readTime(toTime));
}
