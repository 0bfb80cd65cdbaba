#pragma once
// The typing rules of the entry boxes: the characters no box keeps, refused characters,
// case and the longest text a user may enter. They apply to whatever the user adds
// through the keyboard or the clipboard; text the program writes into a box is shown
// whole and left as it is.
#include "domain/textrules.h"

#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace textrules {

// Gives every text box of the window the rule for text from a user (domain/textrules.h), one-line boxes (QLineEdit) and
// multi-line ones (QPlainTextEdit) alike, beside the box's own rules; the boxes of spin
// boxes and date boxes are left to their own checks. A dropped character beeps.
// forms::track calls it for every window.
void guardBoxes(QWidget* window);
// Whether the box keeps the rule above.
bool guarded(const QObject* box);

// Makes the box keep its rules: a refused character the user types or pastes is
// dropped with a beep, the rest is turned to the case (and keeps the rule for text
// from a user).
void apply(QLineEdit* box, const QString& refused, Case c);
// The same rules for typed characters only (c is AsTyped or Upper): text pasted or
// dropped into the box keeps its quotes and small letters as it came (the rule for
// text from a user still applies).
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

// A box for notes of several lines (a booking's, a venue booking's) that refuses " and '
// with a beep, whether typed, pasted, dropped or composed; text the program sets is
// left as it is.
QPlainTextEdit* quotelessNotes(QWidget* parent);

}  // namespace textrules
