#pragma once
// The rules for text from a user, whatever way it came (typed, pasted, dropped,
// composed or imported): the characters no text keeps, case, refused characters, and the
// one way a search matches what a user typed. core/textrules.h applies them to boxes.
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace textrules {

// ---- Text from a user ----------------------------------------------------------------
// One rule for every text a user gives the program, typed, pasted, dropped, composed or
// imported from a file:
// - a line break (CR LF as one, CR, LF, VT, FF, NEL, U+2028, U+2029) becomes a space in a
//   one-line box and a line break ("\n") in a multi-line one; a tab becomes a space (no
//   box takes a tab: Tab moves the focus);
// - every other control character (U+0000 to U+001F, U+007F to U+009F) is dropped;
// - in a one-line box so are the characters that embed, override or isolate a direction
//   of writing (U+202A to U+202E, U+2066 to U+2069), which can make a list or an invoice
//   show a text in another order than it was written, and the implicit direction marks
//   (U+200E, U+200F, U+061C), and every other code point Unicode marks default-ignorable
//   (zero-width characters, U+2060, U+FEFF, variation selectors, tags): drawn as nothing,
//   they would make "Sm\u200Bith" look like "Smith" and never be found by a search for
//   it. A multi-line box keeps them.
enum class Lines { One, Many };
QString userText(const QString& s, Lines lines);
// The first character of s that userText drops (line breaks and tabs it keeps as spaces
// or breaks); -1 when none.
qsizetype firstDropped(const QString& s, Lines lines);
// Such a character as a message names it: "a NUL character (a zero byte)".
QString nameOf(QChar c);
// The character at s[i] (a pair of surrogates as one) as a message names it.
QString nameAt(const QString& s, qsizetype i);

inline const QString Quotes = QStringLiteral("\"'");  // " and '
inline const QString QuotesAndBrackets = QStringLiteral("\"'[]");

enum class Case { AsTyped, Upper, Proper };

// First letter of each word upper case, the others lower case; words are separated
// only by blanks, tabs, line breaks and null characters (a hyphen or an apostrophe
// starts no new word).
QString properCase(const QString& s);
// Upper case, one character for one (the length never changes).
QString upperCase(const QString& s);
// s without its leading and trailing blanks (spaces only: tabs and line breaks are part
// of the text), as the system trims what it stores and prints.
QString trimBlanks(const QString& s);
// s without the refused characters.
QString withoutRefused(const QString& s, const QString& refused);
bool hasRefused(const QString& s, const QString& refused);

// The one rule by which a search matches what a user typed: a condition for SQL text
// that holds when column begins with typed, ignoring letter case in every alphabet
// (SQL's LIKE alone folds only A to Z, so "öz" would miss Özil), with the values to bind
// for its parameters, in order. With literal, "%", "_" and "\" typed are plain letters;
// without it "%" and "_" are the database's wildcards. The condition first narrows the
// rows to a few ranges of the column as the database orders it (so an index on the
// column answers it), then applies the rule to those rows.
struct Match {
    QString condition;  // "(likelihood(Surname >= ?, 0.01) And …) And UCase(Surname) Like ? Escape '\'"
    QVariantList values;
};
enum class Wildcards { Literal, Active };
Match beginsWith(const QString& column, const QString& typed, Wildcards wildcards);

}  // namespace textrules
