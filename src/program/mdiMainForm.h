#pragma once
#include "core/windowconnection.h"
#include "core/childform.h"
#include "core/forms.h"
#include "program/modSingleInstance.h"

#include <QHash>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;

// The Window-list routines that the child windows call.
void WindowListAdd(const QString& windowKey, bool show);
void WindowListCheck(const QString& windowKey);

// The main window: the frame inside which the working windows open. It opens every
// working window, keeps the Window menu's list of open child windows and switches its
// own commands off while nobody is logged in.
class mdiMainForm : public QMainWindow, public DefaultInstance<mdiMainForm> {
    Q_OBJECT
public:
    mdiMainForm();
    ~mdiMainForm() override;

    // Start-up after the splash: loads the main window and, unless this copy must end,
    // shows it and starts the login.
    static void start();

    // The loading steps up to the status bar's date. False when another copy of the
    // program is running (this one must end). A failure of a later step shows its
    // description, leaves the commands disabled and returns true.
    bool loadForm();

    void enableDisableButtons(bool flag);
    void displayHelp(const QString& page);

    // Runs a menu command by its menu item's name ("mnuNewBooking", …) or a toolbar
    // button by its key ("Rooms", "Booking", "RoomBook", …).
    void runCommand(const QString& name);
    void toolbarClick(const QString& key);

    // Opens a child window: enters it in the Window list when it is not shown, loads
    // its data (again, when it was already open), shows it and brings it to the front.
    template <class W, class Load>
    W& openChild(Load load) {
        if (!W::isShown()) WindowListAdd(W::WindowKey, true);
        W& w = W::instance();
        load(w);
        showChild(&w);
        return w;
    }
    // Shows a modal working window over the main window, then unloads it.
    template <class W>
    void showModalForm(W& w) {
        runModal(&w);
    }

    QMdiArea* mdiArea() const { return mdiArea_; }
    QAction* item(const QString& name) const { return items_.value(name); }
    QMenu* topMenu(const QString& name) const { return menus_.value(name); }
    QToolBar* Toolbar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusBar1Panel1 = nullptr;  // today's long date
    QToolButton* toolbarButton(const QString& key) const { return buttons_.value(key); }

    // The Window list.
    void windowListAdd(const QString& windowKey, bool show);
    void windowListCheck(const QString& windowKey);

    void tile(Qt::Orientation stacking);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenus();
    void buildToolbar();
    void shutDown();
    void showChild(QWidget* w);
    // Shows the sub-window (restoring it when minimised), activates it and focuses it.
    void bringToFront(QMdiSubWindow* sub);
    void runModal(QDialog* d);
    void childActivated(QMdiSubWindow* sub);

    QMdiArea* mdiArea_ = nullptr;
    QHash<QString, QAction*> items_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, QToolButton*> buttons_;
    WindowConnection connection_;
    SingleInstanceGuard guard_;
    bool shutDownDone_ = false;
    bool loadFailed_ = false;
};
