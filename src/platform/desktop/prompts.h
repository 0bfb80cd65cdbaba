#pragma once
// Every message box, input box, beep, file dialog and modal window goes through here,
// so that tests can script the answers.
#include <QString>

namespace app {
class Failure;
}

class QDialog;
class QWidget;

namespace prompts {

enum class Icon { None, Information, Exclamation, Question, Critical };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

class Responder {
public:
    virtual ~Responder() = default;
    virtual Answer message(const QString& text, Buttons buttons, Icon icon, const QString& title) = 0;
    // Returns the typed text; empty when cancelled.
    virtual QString input(const QString& prompt, const QString& title, const QString& defaultText) = 0;
    virtual void beep() = 0;
    // Return the chosen path; empty when cancelled.
    virtual QString openFile(const QString& title, const QString& folder, const QString& filter) = 0;
    virtual QString saveFile(const QString& title, const QString& folder, const QString& filter) = 0;
    // Shows the dialog modally and returns its result code.
    virtual int exec(QDialog& dialog) = 0;
};

// A message box; an empty title gives the application's title.
Answer msgBox(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::Information, const QString& title = {});
// Shorthand for the common notice with an information icon.
inline void inform(const QString& text, const QString& title = {}) {
    msgBox(text, Buttons::Ok, Icon::Information, title);
}
// What a piece of work that failed was: a read of the file, or a change of it.
enum class Work { Read, Change };
// Tells a failure in one notice: a change that met a database file that cannot be
// reached says too whether it was saved (db::failureText).
void tellFailure(const app::Failure& e, Work work, const QString& what = {});
// A list that could not read the file says so once, and that it keeps the rows it showed
// before (kept: it has rows) or shows none until it can be read; nothing is taken as
// gone for it.
void tellListUnread(const app::Failure& e, bool kept);
// How many message boxes have been shown so far: a control that repeats a step while it
// is held (an arrow) stops once one has been shown.
int messagesShown();
// A Yes/No question; true only for Yes.
bool askYesNo(const QString& text, Icon icon = Icon::Question, const QString& title = {});

QString inputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {});
void beep();
QString openFileDialog(const QString& title, const QString& folder, const QString& filter);
QString saveFileDialog(const QString& title, const QString& folder, const QString& filter);
int showModal(QDialog& dialog);

// The wait cursor over every window while a long piece of work runs on the desk's
// thread; the cursor as it was again when it goes, also when the work throws.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool set_ = false;
};

// Lets the windows repaint, at most every tenth of a second, during a long piece of work
// on the desk's thread, so the program does not look dead; clicks and keys wait until
// the work is done.
void breathe();

// Installs a responder (tests); nullptr restores the real dialogs.
void setResponder(Responder* responder);
Responder& responder();

// The window message boxes are parented to (the main window once it exists).
void setParentWindow(QWidget* w);

}  // namespace prompts
