#pragma once
// Small builders for the parts every window is made of, so each window names its
// controls the same way.
#include <QString>

class QBoxLayout;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace formparts {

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
