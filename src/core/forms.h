#pragma once
// Every window has one default instance, created on first use and destroyed when it
// unloads, so its state starts afresh the next time. isLoaded/isShown never create it.
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QDialog;

namespace forms {
// Registers a window so that unloadAll can reach it. A dialog's Escape key presses its
// cancel button and does nothing in a dialog without one (Qt would reject the dialog).
// Every text box of the window keeps the rule for text from a user (textrules::guardBoxes).
void track(QWidget* w);
// Names the button that Escape presses in the dialog.
void setCancelButton(QDialog* dialog, QAbstractButton* button);
// The controls where a window's first piece of work is (its list, its first box): the
// first of them that can take the focus gets it whenever the window is shown, so the
// first key a user presses does something.
void setOpeningFocus(QWidget* window, const QList<QWidget*>& controls);
// Gives that control the focus now (a child window brought to the front); false when the
// window names none that can take it.
bool focusOpeningControl(QWidget* window);
// Closes and destroys every loaded window but except (the shut-down's last step).
void unloadAll(QWidget* except = nullptr);
}  // namespace forms

template <class W>
class DefaultInstance {
public:
    static W& instance() {
        if (!ptr_) {
            W* w = new W();
            w->setAttribute(Qt::WA_DeleteOnClose);
            ptr_ = w;
            forms::track(w);
        }
        return *ptr_;
    }
    static W* loaded() { return ptr_.data(); }
    static bool isLoaded() { return !ptr_.isNull(); }
    static bool isShown() { return ptr_ && ptr_->isVisible(); }
    // Hidden first, while the window is whole: hiding moves the focus, and the handlers
    // that runs (a box's editingFinished) must not reach a window already half destroyed.
    static void unload() {
        if (!ptr_) return;
        W* w = ptr_.data();
        w->hide();
        delete w;
    }

private:
    static inline QPointer<W> ptr_;
};
