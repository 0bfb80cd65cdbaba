/*
 * Sends every message box, text prompt, beep, file dialog and modal exec through one Responder. By
 * default that is a SystemResponder showing Qt dialogs; setResponder can install another. Dialogs
 * get as parent the open modal widget, or else the window given to setParentWindow. msgBox counts
 * each box it shows, and titles left empty take the application's title. BusyCursor and breathe
 * act only when the running application is a QApplication.
 */
#include "platform/desktop/prompts.h"

#include "platform/appstate.h"
#include "platform/database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

namespace prompts {
namespace {

// A QPointer turns null when its window is destroyed, so parentWindow never hands Qt a dangling
// parent.
QPointer<QWidget> g_parent;

QWidget* parentWindow() {
    // An open modal dialog comes first, so a box raised from it stays above it; before
    // setParentWindow is called this falls back to null.
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    return g_parent.data();
}

class SystemResponder : public Responder {
public:
    Answer message(const QString& text, Buttons buttons, Icon icon, const QString& title) override {
        QMessageBox box(parentWindow());
        box.setWindowTitle(title);
        box.setText(text);
        switch (icon) {
        case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
        }
        switch (buttons) {
        case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        switch (box.exec()) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Cancel: return Answer::Cancel;
        // Any other result, such as the Ok button, gives No for a YesNo box and Ok for every other
        // set.
        default: return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
        }
    }
    QString input(const QString& prompt, const QString& title, const QString& defaultText) override {
        bool ok = false;
        QString s = QInputDialog::getText(parentWindow(), title, prompt, QLineEdit::Normal, defaultText, &ok);
        // A cancelled prompt returns an empty string even if text was typed, so callers cannot
        // tell cancel from empty input.
        return ok ? s : QString();
    }
    void beep() override { QApplication::beep(); }
    QString openFile(const QString& title, const QString& folder, const QString& filter) override {
        return QFileDialog::getOpenFileName(parentWindow(), title, folder, filter);
    }
    QString saveFile(const QString& title, const QString& folder, const QString& filter) override {
        // The file is replaced without a question: the exports' rule, and Browse only
        // picks a path.
        return QFileDialog::getSaveFileName(parentWindow(), title, folder, filter, nullptr, QFileDialog::DontConfirmOverwrite);
    }
    int exec(QDialog& dialog) override { return dialog.exec(); }
};

// Not owned here; whoever installs it must keep it alive until setResponder(nullptr).
Responder* g_custom = nullptr;

// An empty title is swapped for the application title, so callers can pass {} for the usual title.
QString titleOr(const QString& title) { return title.isEmpty() ? QString::fromLatin1(app::ApplicationTitle) : title; }

}  // namespace

Responder& responder() {
    // Built on first use and kept for the rest of the run.
    static SystemResponder system;
    return g_custom ? *g_custom : system;
}

void setResponder(Responder* r) { g_custom = r; }
void setParentWindow(QWidget* w) { g_parent = w; }

static int g_messagesShown = 0;

Answer msgBox(const QString& text, Buttons buttons, Icon icon, const QString& title) {
    // Counted before the responder runs, so answers from an installed responder are counted as
    // well.
    ++g_messagesShown;
    return responder().message(text, buttons, icon, titleOr(title));
}

int messagesShown() { return g_messagesShown; }

void tellFailure(const app::Failure& e, Work work, const QString& what) {
    inform(db::failureText(e, work == Work::Change, what));
}

void tellListUnread(const app::Failure& e, bool kept) {
    inform(db::failureText(e, false) +
           (kept ? QStringLiteral("\nThe list could not be read again: it shows what was read before, until it can be.")
                 : QStringLiteral("\nThe list could not be read: it shows nothing until it can be.")));
}

bool askYesNo(const QString& text, Icon icon, const QString& title) {
    return msgBox(text, Buttons::YesNo, icon, title) == Answer::Yes;
}

QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    return responder().input(prompt, titleOr(title), defaultText);
}

void beep() { responder().beep(); }

QString openFileDialog(const QString& title, const QString& folder, const QString& filter) {
    return responder().openFile(title, folder, filter);
}

QString saveFileDialog(const QString& title, const QString& folder, const QString& filter) {
    return responder().saveFile(title, folder, filter);
}

int showModal(QDialog& dialog) {
    // A dialog that deletes itself on closing would be gone the moment a real exec()
    // returns, but not under a test's responder; make both the same: the caller may
    // still read the dialog after this returns, and it goes when the event loop runs.
    const bool deleteOnClose = dialog.testAttribute(Qt::WA_DeleteOnClose);
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    QPointer<QDialog> alive(&dialog);
    const int result = responder().exec(dialog);
    // If the dialog was destroyed during exec, alive is null and the dialog is not touched again.
    if (alive && deleteOnClose) {
        alive->setAttribute(Qt::WA_DeleteOnClose, true);
        alive->deleteLater();
    }
    return result;
}

BusyCursor::BusyCursor() {
    // Without a QApplication, set_ stays false and the destructor restores nothing, which keeps
    // set and restore calls paired.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    set_ = true;
}

BusyCursor::~BusyCursor() {
    if (set_) QApplication::restoreOverrideCursor();
}

void breathe() {
    static QElapsedTimer since;
    // The first call finds the timer invalid and runs at once; later calls within 100 ms return
    // early. For calls at 0, 40 and 120 ms, events are processed at 0 and 120.
    if (since.isValid() && since.elapsed() < 100) return;
    since.start();
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace prompts
