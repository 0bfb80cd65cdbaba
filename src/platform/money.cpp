/*
 * Rounds, shows and reads amounts of money. round2 rounds the value's 15-significant-digit decimal
 * text; format and withSymbol show it with the locale's grouping; plain and parse convert plain
 * numbers.
 */
#include "platform/money.h"

#include <QLocale>

#include <cmath>
#include <cstring>
#include <cstdlib>

namespace money {

double round2(double v) {
    if (!std::isfinite(v) || v == 0) return v;
    // d.dddddddddddddde±XX: 15 digits. QString::number writes the same in every locale,
    // where printf and strtod follow the C library's (a decimal comma under de_DE).
    const QByteArray text = QByteArray::number(std::fabs(v), 'e', 14);
    const char* buf = text.constData();
    const char* e = std::strchr(buf, 'e');
    const int exponent = std::atoi(e + 1);
    char digits[16];
    int n = 0;
    for (const char* p = buf; p < e && n < 15; ++p)
        if (*p >= '0' && *p <= '9') digits[n++] = *p;
    // For 1.005, the text "1.00500000000000e+00" gives digits 100500000000000 and exponent 0, so
    // keep is 3 and whole is 100. Digit 3 is '5', so whole becomes 101, which gives 1.01.
    const int keep = exponent + 3;  // digits up to the hundredths
    const double sign = v < 0 ? -1.0 : 1.0;
    // The hundredths lie beyond the 15 digits, so the value is returned as its 15-digit form.
    if (keep >= 15) return sign * text.toDouble();
    // Below 0.001: for 0.0004 the exponent is −4 and keep is −1, which gives 0.
    if (keep < 0) return 0.0;
    long long whole = 0;
    for (int i = 0; i < keep; ++i) whole = whole * 10 + (digits[i] - '0');
    if (digits[keep] >= '5') ++whole;
    return sign * (double(whole) / 100.0);
}

QString format(double v) { return QLocale().toString(round2(v), 'f', 2); }

QString withSymbol(const QString& symbol, double v) { return symbol + format(v); }

QString plain(double v) {
    QString s = QString::number(v, 'g', 15);
    const QChar point = QLocale().decimalPoint().at(0);
    if (point != '.') s.replace('.', point);
    return s;
}

bool parse(const QString& text, double* out) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    double v = QLocale().toDouble(t, &ok);
    // Falls back to reading with a '.' point, so "45.5" is accepted under a decimal-comma locale.
    if (!ok) v = t.toDouble(&ok);
    if (ok && !std::isfinite(v)) ok = false;
    if (ok && out) *out = v;
    return ok;
}

}  // namespace money
