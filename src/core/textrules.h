#pragma once
// The typing rules of the entry boxes: refused characters and case. They apply to
// whatever reaches the box through the keyboard or the clipboard.
#include <QString>

class QLineEdit;

namespace textrules {

inline const QString Quotes = QStringLiteral("\"'");            // " and '
inline const QString QuotesAndBrackets = QStringLiteral("\"'[]");

enum class Case { AsTyped, Upper, Proper };

// First letter of each word upper case, the others lower case; words are separated
// only by blanks, tabs, line breaks and null characters (a hyphen or an apostrophe
// starts no new word).
QString properCase(const QString& s);
// Upper case, one character for one (the length never changes).
QString upperCase(const QString& s);
// s without the refused characters.
QString withoutRefused(const QString& s, const QString& refused);
bool hasRefused(const QString& s, const QString& refused);

// Makes the box keep its rules: a refused character is dropped with a beep, the rest
// is turned to the case. Text the program sets itself is left as it is.
void apply(QLineEdit* box, const QString& refused, Case c);
// The same rules for typed characters only (c is AsTyped or Upper): text pasted or
// dropped into the box stays exactly as it came, quotes and small letters included.
void applyToTyped(QLineEdit* box, const QString& refused, Case c);

}  // namespace textrules
