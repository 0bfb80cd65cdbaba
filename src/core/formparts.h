#pragma once
// Small builders for the parts every window is made of, so each window names its
// controls the same way.
#include <QColor>
#include <QList>
#include <QPalette>
#include <QFont>
#include <QString>

class QBoxLayout;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace formparts {

// The windows were laid out for a font of 8.25 points at 96 dots an inch (11 pixels).
// fontScale is how much larger the desktop's font is (1 at that size or below, about 1.7
// at 14 points), and every size a window gives in pixels or twips grows by it, so
// captions, boxes and columns keep room for their text at any desktop font.
double fontScale();
// A size of the design in pixels, grown with the desktop's font.
int scaled(int pixels);
// The windows' own font: the family they were laid out with (Arial, or its metric
// twin) at the desktop's size.
QFont windowFont();

// The contrast of two colours (1 to 21), as the accessibility guidelines reckon it.
double contrast(const QColor& a, const QColor& b);
// A colour the windows fix (a heading's dark blue) as it is where it reads on its
// background with at least the given contrast (4.5 for small text), else the same hue
// lightened or darkened until it does (a dark desktop palette).
QColor readableOn(const QColor& wanted, const QColor& background, double ratio = 4.5);
// The same, readable on every one of the backgrounds.
QColor readableOn(const QColor& wanted, const QList<QColor>& backgrounds, double ratio = 4.5);
// The faces a window's controls are drawn on under a palette: the window itself and the
// button face, which tab pages and buttons are filled with (the styles shade it lighter:
// Fusion a dark one by up to half again at a button's top).
QList<QColor> faces(const QPalette& palette);

// A push button with its objectName. Enter never goes to a button merely because it
// had the focus last: the window's default button (if any) takes it.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption);
// A label with its objectName; bold for the headings of a window's sections.
QLabel* label(QWidget* parent, const QString& name, const QString& text);
QLabel* boldLabel(QWidget* parent, const QString& name, const QString& text);
// A label that names a box: the box is its buddy (screen readers and the label's
// shortcut reach the box through it). No buddy: a plain label.
QLabel* label(QWidget* parent, const QString& name, const QString& text, QWidget* buddy);
// A list view with its objectName and the name screen readers give it.
QTreeWidget* list(QWidget* parent, const QString& name, const QString& accessibleName);
// A box that shows a value: the user cannot type into it and the Tab key passes by.
QLineEdit* lockedBox(QWidget* parent, const QString& name, const QString& text = {});

// The heading the working windows share: a picture beside a bold title and a line of
// explanation, and a rule below. The caller names the parts; layout holds them all.
struct Heading {
    QLabel* picture = nullptr;
    QLabel* title = nullptr;
    QLabel* line = nullptr;
    QFrame* rule = nullptr;
    QBoxLayout* layout = nullptr;
};
Heading heading(QWidget* parent, const QString& pictureName, const QString& picture, const QString& titleName,
                const QString& title, const QString& lineName, const QString& line, const QString& ruleName);

}  // namespace formparts
