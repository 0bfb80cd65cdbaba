#include "support/shown.h"
#include "support/dbfixture.h"

#include <QLocale>
#include <QRegularExpression>

namespace shown {

namespace {
enum class L { GB, US, DE };
L current() {
    const QLocale l = testsupport::testLocale();
    if (l.language() == QLocale::German) return L::DE;
    if (l.territory() == QLocale::UnitedStates) return L::US;
    return L::GB;
}

QString grouped(qint64 n, QChar group) {
    QString digits = QString::number(n < 0 ? -n : n);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, group);
    return n < 0 ? QLatin1Char('-') + digits : digits;
}
}  // namespace

QString date(const QDate& d) {
    switch (current()) {
    case L::US: return d.toString(QStringLiteral("M/d/yyyy"));
    case L::DE: return d.toString(QStringLiteral("dd.MM.yyyy"));
    default: return d.toString(QStringLiteral("dd/MM/yyyy"));
    }
}

QString time(const QTime& t) {
    if (current() == L::US) {
        const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
        return QStringLiteral("%1:%2 %3").arg(h).arg(t.toString(QStringLiteral("mm:ss")), t.hour() < 12 ? "AM" : "PM");
    }
    return t.toString(QStringLiteral("HH:mm:ss"));
}

QString longDate(const QDate& d) {
    const QLocale l = testsupport::testLocale();
    switch (current()) {
    case L::US: return l.toString(d, QStringLiteral("dddd, MMMM d, yyyy"));
    case L::DE: return l.toString(d, QStringLiteral("dddd, d. MMMM yyyy"));
    default: return l.toString(d, QStringLiteral("dddd, d MMMM yyyy"));
    }
}

QString caption(const QDate& d) { return testsupport::testLocale().toString(d, QStringLiteral("dd MMMM yyyy")); }

QString weekday(const QDate& d) { return testsupport::testLocale().dayName(d.dayOfWeek(), QLocale::LongFormat); }
QString weekday(Qt::DayOfWeek day) { return testsupport::testLocale().dayName(day, QLocale::LongFormat); }

QString amount(double v) {
    const qint64 cents = qRound64(v * 100);
    const qint64 whole = (cents < 0 ? -cents : cents) / 100;
    const qint64 rest = (cents < 0 ? -cents : cents) % 100;
    const bool de = current() == L::DE;
    QString s = grouped(whole, de ? QLatin1Char('.') : QLatin1Char(',')) + (de ? QLatin1Char(',') : QLatin1Char('.')) +
                QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
    return cents < 0 ? QLatin1Char('-') + s : s;
}

QString plain(const char* n) { return number(QString::fromLatin1(n)); }

QString whole(qint64 n) { return grouped(n, current() == L::DE ? QLatin1Char('.') : QLatin1Char(',')); }

QString number(const QString& english) {
    if (current() != L::DE) return english;
    QString s = english;
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString numbers(const QString& english) {
    if (current() != L::DE) return english;
    static const QRegularExpression number(
        QStringLiteral("(?<![\\d.,/:])(\\d{1,3}(?:,\\d{3})+(?:\\.\\d+)?|\\d+\\.\\d+)(?![\\d/:]|[.,]\\d)"));
    QString out;
    qsizetype at = 0;
    for (auto it = number.globalMatch(english); it.hasNext();) {
        const auto m = it.next();
        out += english.mid(at, m.capturedStart() - at);
        QString n = m.captured();
        for (QChar& c : n) c = c == QLatin1Char(',') ? QLatin1Char('.') : c == QLatin1Char('.') ? QLatin1Char(',') : c;
        out += n;
        at = m.capturedEnd();
    }
    return out + english.mid(at);
}

QStringList numbers(const QStringList& english) {
    QStringList out;
    for (const QString& s : english) out << numbers(s);
    return out;
}

}  // namespace shown
