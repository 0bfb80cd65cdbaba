#pragma once
// Money and plain numbers, the one way the program rounds, shows and reads them.
#include <QString>

namespace money {

// Two decimals, halves away from zero, after taking the value's decimal form to 15
// significant digits (so 1.005 gives 1.01, as the hotel's staff would work it out).
double round2(double v);
// Two decimals with the locale's grouping: "1,234.50".
QString format(double v);
// The hotel's currency symbol followed by format(v).
QString withSymbol(const QString& symbol, double v);
// Up to 15 significant digits, no grouping, no trailing zeros: "45.5", "120".
QString plain(double v);
// Reads a number typed by a user (the locale's decimal point, grouping allowed,
// surrounding blanks ignored). False for empty text or text that is no number.
bool parse(const QString& text, double* out);

}  // namespace money
