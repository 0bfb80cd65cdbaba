#include "core/forms.h"

#include "core/textrules.h"

#include <QAbstractButton>
#include <QDialog>
#include <QKeyEvent>
#include <QList>
#include <QMdiSubWindow>

namespace forms {
namespace {
QList<QPointer<QWidget>>& tracked() {
    static QList<QPointer<QWidget>> list;
    return list;
}

const char* const CancelButton = "quorvelCancelButton";
const char* const EscapeRuled = "quorvelEscapeRule";

// Escape closes a window only through its cancel button: a stray Escape must not throw
// away what was typed in a window that offers no way to cancel.
class EscapeRule : public QObject {
public:
    explicit EscapeRule(QDialog* dialog) : QObject(dialog) { dialog->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape) return false;
        auto* button = qobject_cast<QAbstractButton*>(o->property(CancelButton).value<QObject*>());
        if (button && button->isVisible() && button->isEnabled()) button->click();
        e->accept();
        return true;
    }
};
const char* const OpeningFocus = "quorvelOpeningFocus";

class OpeningFocusRule : public QObject {
public:
    explicit OpeningFocusRule(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o == parent()) focusOpeningControl(static_cast<QWidget*>(o));
        return false;
    }
};
}  // namespace

void setOpeningFocus(QWidget* window, const QList<QWidget*>& controls) {
    QList<QPointer<QWidget>> kept;
    for (QWidget* c : controls) kept << c;
    if (!window->property(OpeningFocus).isValid()) new OpeningFocusRule(window);
    window->setProperty(OpeningFocus, QVariant::fromValue(kept));
}

bool focusOpeningControl(QWidget* window) {
    const auto controls = window->property(OpeningFocus).value<QList<QPointer<QWidget>>>();
    for (const QPointer<QWidget>& c : controls) {
        if (!c || !c->isVisibleTo(window) || !c->isEnabled() || !(c->focusPolicy() & Qt::TabFocus)) continue;
        c->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

void track(QWidget* w) {
    auto& list = tracked();
    list.removeAll(nullptr);
    list.append(w);
    // Whatever else a box's rules are, no box keeps a control character, and a one-line
    // box no line break (core/textrules.h).
    textrules::guardBoxes(w);
    if (auto* d = qobject_cast<QDialog*>(w); d && !d->property(EscapeRuled).toBool()) {
        d->setProperty(EscapeRuled, true);
        new EscapeRule(d);
    }
}

void setCancelButton(QDialog* dialog, QAbstractButton* button) {
    dialog->setProperty(CancelButton, QVariant::fromValue<QObject*>(button));
}

void unloadAll(QWidget* except) {
    const auto list = tracked();
    for (const QPointer<QWidget>& p : list) {
        if (!p || p == except) continue;
        QWidget* w = p.data();
        // Deferred: the window asking for the shut-down may be running a handler or a
        // modal loop of its own. A child window lives in an MDI sub-window; that goes too.
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        w->hide();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->deleteLater();
        w->deleteLater();
    }
    tracked().removeAll(nullptr);
}

}  // namespace forms
