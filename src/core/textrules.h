#pragma once
// The typing rules of the entry boxes: refused characters, case and the longest text a
// user may enter. They apply to whatever the user adds through the keyboard or the
// clipboard; text the program writes into a box is shown whole and left as it is.
#include <QString>
#include <QVariant>

class QLineEdit;
class QPlainTextEdit;

namespace textrules {

inline const QString Quotes = QStringLiteral("\"'");  // " and '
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

// Makes the box keep its rules: a refused character the user types or pastes is
// dropped with a beep, the rest is turned to the case.
void apply(QLineEdit* box, const QString& refused, Case c);
// The same rules for typed characters only (c is AsTyped or Upper): text pasted or
// dropped into the box stays exactly as it came, quotes and small letters included.
void applyToTyped(QLineEdit* box, const QString& refused, Case c);

// The box takes at most maxLength characters from the user: typing stops there and a
// paste keeps what fits. Text the program sets (a stored value, a computed amount, a
// chosen file) is shown and kept whole, however long; the user may still shorten it.
// This is the one length limit of the program's boxes: QLineEdit::setMaxLength would
// cut the program's own text as well.
void limit(QLineEdit* box, int maxLength);
void limit(QPlainTextEdit* box, int maxLength);
// The limit given to a box; 0 when it has none.
int limitOf(const QObject* box);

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
