#include "core/forms.h"

#include <QDialog>
#include <QList>
#include <QMdiSubWindow>

namespace forms {
namespace {
QList<QPointer<QWidget>>& tracked() {
    static QList<QPointer<QWidget>> list;
    return list;
}
}  // namespace

void track(QWidget* w) {
    auto& list = tracked();
    list.removeAll(nullptr);
    list.append(w);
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
