#include "program/mdiMainForm.h"

#include "bookings/frmAvailableRooms.h"
#include "bookings/frmGraphicalBookings.h"
#include "bookings/frmRoomAvailability.h"
#include "platform/dates.h"
#include "program/frmAbout.h"
#include "program/frmLogin.h"
#include "program/sharewarning.h"
#include "program/startupwork.h"
#include "program/windowplace.h"
#include "core/globals.h"
#include "core/help.h"
#include "core/modBackupDatabase.h"
#include "domain/setup/startup.h"
#include "frontdesk/frmCheckInOut.h"
#include "frontdesk/frmCustomerProfiles.h"
#include "frontdesk/frmImport.h"
#include "frontdesk/frmRoomCleaning.h"
#include "frontdesk/frmSearch.h"
#include "frontdesk/modCustomerFile.h"
#include "platform/database.h"
#include "platform/desktop/launcher.h"
#include "platform/desktop/prompts.h"
#include "platform/sysclock.h"
#include "reports/frmReports.h"
#include "setup/frmSettings.h"
#include "venues/frmVenueBookings.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

// What a desk whose database could not be opened at its start is told to do.
const QString kNoDatabaseAdvice = QStringLiteral(
    "Check the path to the database file with Networking, or, when the file lies on a network share, that the share "
    "is connected; then start Quorvel again. Until then only Exit and Help can be used.");

}  // namespace

namespace {

struct MenuItem {
    const char* name;
    const char* caption;  // nullptr: a separator
    const char* shortcut;
    bool hidden;
};

struct TopMenu {
    const char* name;
    const char* caption;
    std::vector<MenuItem> items;
};

// The Window-list items by the keys of their windows.
const struct {
    const char* key;
    const char* item;
} kWindowList[] = {
    {"AvailableRooms", "mnuWindowAvailableRooms"},   {"BookingsCalendar", "mnuWindowBookingsCalendar"},
    {"CustomerRecords", "mnuWindowCustomerRecords"}, {"CheckInOut", "mnuWindowCheckInOut"},
    {"ChangeRoomStatus", "mnuWindowRoomStatus"},     {"VenueBookings", "mnuWindowVenueBookings"},
};

// Toolbar buttons: caption (trailing blanks kept), key, tool tip, picture.
const struct {
    const char* caption;
    const char* key;
    const char* tip;
    const char* icon;
} kButtons[] = {
    {"Avail     ", "Rooms", "Display Room Availability", ":/tb_rooms.png"},
    {"Bookings", "Booking", "View Bookings Calendar", ":/tb_bookings.png"},
    {"Records", "Record", "View and Edit Customer Records", ":/tb_records.png"},
    {"Cleaning", "Clean", "Change Room Status", ":/tb_cleaning.png"},
    {nullptr, nullptr, nullptr, nullptr},
    {"Reports", "Report", "Preview and Print Hotel Reports", ":/tb_reports.png"},
    {"Search ", "Search", "Database Search", ":/tb_search.png"},
    {"Settings ", "Configuration", "System Configuration", ":/tb_settings.png"},
    {nullptr, nullptr, nullptr, nullptr},
    {"Exit     ", "Exit", "Exit the Program", ":/tb_exit.png"},
};

}  // namespace

mdiMainForm::mdiMainForm() {
    setObjectName(QStringLiteral("mdiMainForm"));
    setWindowTitle(QStringLiteral("Brantmoor 2 - Hotel front desk and bookings"));
    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    // The tiled background picture.
    mdiArea_->setBackground(QBrush(QPixmap(QStringLiteral(":/tile.png"))));
    setCentralWidget(mdiArea_);
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, &mdiMainForm::childActivated);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(StatusBar1);
    // A panel of its own: a temporary status message (a tool tip's) would wipe the date.
    StatusBar1Panel1 = new QLabel(StatusBar1);
    StatusBar1Panel1->setObjectName(QStringLiteral("StatusBar1_Panel1"));
    StatusBar1->addWidget(StatusBar1Panel1, 1);
    buildMenus();
    buildToolbar();
    prompts::setParentWindow(this);
}

mdiMainForm::~mdiMainForm() {
    // The child windows take themselves out of the Window list as they go, so they must
    // go while the list still exists.
    delete mdiArea_;
    mdiArea_ = nullptr;
}

void mdiMainForm::buildMenus() {
    const std::vector<TopMenu> menus = {
        {"mnuFile",
         "&File",
         {{"mnuImport", "Import", "", false},
          {"mnuExport", "Export", "", false},
          {"mnuFileBar0", nullptr, "", false},
          {"mnuLogOff", "Log Off", "Ctrl+L", false},
          {"mnuFileBar1", nullptr, "", false},
          {"mnuExit", "E&xit", "", false}}},
        {"mnuView",
         "&View",
         {{"mnuAvailableRooms", "Available Rooms", "", false},
          {"mnuRoomBookings", "Room Bookings Calendar", "Ctrl+B", false},
          {"mnuCustomerRecords", "Customer Records", "", false},
          {"mnuVenueBookings", "Venue Bookings", "Ctrl+V", false}}},
        {"mnuReception",
         "&Reception",
         {{"mnuNewBooking", "New Booking", "Ctrl+N", false},
          {"mnuCheckIn", "Check-&In Customer", "Ctrl+I", false},
          {"mnuCheckout", "Check-&Out Customer", "Ctrl+O", false},
          {"mnuReceptionBar1", nullptr, "", false},
          {"mnuSearch", "Search", "Ctrl+S", false},
          {"mnuReceptionBar2", nullptr, "", false},
          {"mnuChangeRoomStatus", "Change Room Status", "", false}}},
        {"mnuPrint", "&Reports", {{"mnuReport", "Hotel Reports", "", false}}},
        {"mnuSettings", "&Settings", {{"mnuGeneralSettings", "System Configuration", "", false}}},
        {"mnuWindow",
         "&Window",
         {{"mnuWindowCascade", "&Cascade", "", false},
          {"mnuWindowTileHorizontal", "Tile &Horizontal", "", false},
          {"mnuWindowTileVertical", "Tile &Vertical", "", false},
          {"mnuWindowBar0", nullptr, "", true},
          {"mnuWindowAvailableRooms", "Available Rooms", "", true},
          {"mnuWindowBookingsCalendar", "Bookings Calendar", "", true},
          {"mnuWindowCustomerRecords", "Customer Records", "", true},
          {"mnuWindowCheckInOut", "Check In-Out Customer", "", true},
          {"mnuWindowRoomStatus", "Change Room Status", "", true},
          {"mnuWindowVenueBookings", "Venue Bookings", "", true}}},
        {"mnuHelp",
         "&Help",
         {{"mnuHelpSearch", "Help Guide", "F1", false}, {"mnuHelpBar0", nullptr, "", false}, {"mnuAbout", "About ...", "", false}}},
    };
    for (const TopMenu& t : menus) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(t.caption));
        menu->setObjectName(QString::fromLatin1(t.name));
        menu->menuAction()->setObjectName(QString::fromLatin1(t.name));
        menus_.insert(QString::fromLatin1(t.name), menu);
        for (const MenuItem& m : t.items) {
            const QString name = QString::fromLatin1(m.name);
            QAction* a = nullptr;
            if (!m.caption) {
                a = menu->addSeparator();
            } else if (name == "mnuImport" || name == "mnuExport") {
                // Each has one sub-item, "Customer Details".
                QMenu* sub = menu->addMenu(QString::fromUtf8(m.caption));
                sub->setObjectName(name);
                a = sub->menuAction();
                const QString subName = name + QStringLiteral("Customers");
                QAction* s = sub->addAction(QStringLiteral("Customer Details"));
                s->setObjectName(subName);
                items_.insert(subName, s);
                connect(s, &QAction::triggered, this, [this, subName] { runCommand(subName); });
            } else {
                a = menu->addAction(QString::fromUtf8(m.caption));
                if (*m.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(m.shortcut)));
                connect(a, &QAction::triggered, this, [this, name] { runCommand(name); });
            }
            a->setObjectName(name);
            a->setVisible(!m.hidden);
            items_.insert(name, a);
        }
    }
    for (const auto& w : kWindowList) items_.value(QString::fromLatin1(w.item))->setCheckable(true);
}

void mdiMainForm::buildToolbar() {
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setIconSize(QSize(32, 32));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const auto& b : kButtons) {
        if (!b.caption) {
            Toolbar1->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(b.key);
        auto* button = new QToolButton(Toolbar1);
        button->setObjectName(QStringLiteral("Toolbar1_") + key);
        button->setText(QString::fromLatin1(b.caption));
        button->setToolTip(QString::fromLatin1(b.tip));
        button->setAccessibleName(QString::fromLatin1(b.caption).trimmed());
        button->setIcon(QIcon(QString::fromLatin1(b.icon)));
        button->setIconSize(QSize(32, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setProperty("key", key);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, key] { toolbarClick(key); });
        if (key == "Booking") {
            auto* drop = new QMenu(button);
            drop->setObjectName(QStringLiteral("Toolbar1_BookingMenu"));
            const struct {
                const char* text;
                const char* key;
            } entries[] = {{"Room Bookings", "RoomBook"}, {"Venue Bookings", "VenueBook"}};
            for (const auto& e : entries) {
                const QString k = QString::fromLatin1(e.key);
                QAction* a = drop->addAction(QString::fromLatin1(e.text));
                a->setObjectName(QStringLiteral("Toolbar1_") + k);
                a->setData(k);
                connect(a, &QAction::triggered, this, [this, k] { toolbarClick(k); });
            }
            button->setMenu(drop);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        Toolbar1->addWidget(button);
        buttons_.insert(key, button);
    }
}

bool mdiMainForm::loadForm() {
    if (!guard_.acquire()) {
        prompts::msgBox(QStringLiteral(
            "The program is already running.\nOnly one copy of this program should be open on each machine."));
        return false;
    }
    startup::removeLeftovers();  // temporary files and letters killed copies left behind
    app::CalendarDayOffset = 0;
    app::OpenWindowCount = 0;
    enableDisableButtons(true);
    try {
        connection_.open();
        startupwork::clearCardData(connection_.get());  // once per file
        startupwork::addIndexes(connection_.get());     // once per file
        startupwork::settleImports(connection_.get());  // an import this desk left unfinished
        // A Null reads as empty or 0 rather than stopping the start-up.
        bool found = false;
        const hotel::Settings settings = hotel::readSettings(connection_.get(), &found);
        if (found) app::HotelSettings = settings;
        startup::removeBackupLeftovers(app::HotelSettings.backupPath);
        StatusBar1Panel1->setText(dates::longDate(sysclock::today()));
    } catch (const db::Error& e) {
        // The menus stay as the start left them, so the user can still leave and read
        // the help; what needs the database says why it cannot run (runCommand).
        loadFailed_ = true;
        // A file that could not be found the connection has named already.
        const db::Connection& c = connection_.get();
        const bool named = !c.isOpen() && !c.unreachable();
        prompts::inform((named ? QStringLiteral("Quorvel cannot start work without its database file.") : e.description()) +
                        QStringLiteral("\n\n") + kNoDatabaseAdvice);
    }
    return true;
}

void mdiMainForm::start() {
    mdiMainForm& m = instance();
    if (!m.loadForm()) {
        // Ends before any database access; nothing to offer or unload yet.
        m.shutDownDone_ = true;
        app::endProgram();
        m.deleteLater();
        return;
    }
    windowplace::showAtRememberedPlace(&m);
    if (m.loadFailed_) return;
    program::warnOfUnsafeShare();
    frmLogin::loadinitialdata();
}

void mdiMainForm::enableDisableButtons(bool flag) {
    for (QToolButton* b : std::as_const(buttons_)) b->setEnabled(flag);
    for (QAction* a : Toolbar1->actions())
        if (a->isSeparator()) a->setEnabled(flag);
    for (const char* name : {"mnuFile", "mnuReception", "mnuView", "mnuPrint", "mnuSettings", "mnuWindow", "mnuHelp"})
        menus_.value(QString::fromLatin1(name))->menuAction()->setEnabled(flag);
    // Menu shortcuts must not reach around a disabled menu.
    for (QMenu* m : std::as_const(menus_))
        for (QAction* a : m->actions()) a->setShortcutContext(flag ? Qt::WindowShortcut : Qt::WidgetShortcut);
}

void mdiMainForm::displayHelp(const QString& page) { help::show(page); }

void mdiMainForm::runCommand(const QString& name) {
    // Every command of the menus and the toolbar, in one place.
    static const QStringList withoutDatabase = {"mnuExit",          "mnuHelpSearch",           "mnuAbout",
                                                "mnuWindowCascade", "mnuWindowTileHorizontal", "mnuWindowTileVertical"};
    if (loadFailed_ && !withoutDatabase.contains(name)) {
        prompts::inform(QStringLiteral("The database file could not be opened when Quorvel started, so this cannot be "
                                       "done.\n") +
                        kNoDatabaseAdvice);
        return;
    }
    if (name == "mnuLogOff") return frmLogin::loadinitialdata();
    if (name == "mnuExit") return void(close());
    if (name == "mnuWindowCascade") return mdiArea_->cascadeSubWindows();
    if (name == "mnuWindowTileHorizontal") return tile(Qt::Vertical);
    if (name == "mnuWindowTileVertical") return tile(Qt::Horizontal);
    if (name == "mnuHelpSearch") return displayHelp(QStringLiteral("index"));
    if (name == "mnuAbout") return showModalForm(frmAbout::instance());
    if (name == "mnuReport") {
        frmReports::instance().loadinitialdata();
        return showModalForm(frmReports::instance());
    }
    if (name == "mnuGeneralSettings") {
        frmSettings::instance().loadinitialdata();
        return showModalForm(frmSettings::instance());
    }
    if (name == "mnuVenueBookings")
        return void(openChild<frmVenueBookings>([](frmVenueBookings& w) { w.loadinitialdata(); }));
    if (name == "mnuNewBooking") {
        if (app::UserAccessLevel < app::ReadEdit) {
            prompts::inform(QStringLiteral("You need Read/Write or above access level to carry out this command."));
            return;
        }
        const QDate today = sysclock::today();
        frmRoomAvailability::instance().loadinitialdata(0, 0, 0, today, today.addDays(1));
        // A booking that could not be written has said why; there is nothing to show.
        if (!frmRoomAvailability::instance().opened()) return frmRoomAvailability::unload();
        return showModalForm(frmRoomAvailability::instance());
    }
    for (const auto& w : kWindowList) {
        if (name == QLatin1String(w.item)) {
            // Bring the window to the front; a window that has gone is no error.
            for (QMdiSubWindow* sub : mdiArea_->subWindowList()) {
                auto* child = qobject_cast<ChildForm*>(sub->widget());
                if (child && child->windowKey() == QLatin1String(w.key)) bringToFront(sub);
            }
            return;
        }
    }
    if (name == "mnuCheckIn") return void(openChild<frmCheckInOut>([](frmCheckInOut& w) { w.loadinitialdata(1); }));
    if (name == "mnuCheckout") return void(openChild<frmCheckInOut>([](frmCheckInOut& w) { w.loadinitialdata(2); }));
    if (name == "mnuChangeRoomStatus")
        return void(openChild<frmRoomCleaning>([](frmRoomCleaning& w) { w.loadinitialdata(); }));
    if (name == "mnuCustomerRecords")
        return void(openChild<frmCustomerProfiles>([](frmCustomerProfiles& w) { w.loadinitialdata(); }));
    if (name == "mnuSearch") {
        frmSearch::instance().loadinitialdata();
        return showModalForm(frmSearch::instance());
    }
    if (name == "mnuImportCustomers") return showModalForm(frmImport::instance());
    if (name == "mnuExportCustomers") return ExportCustomers();
    if (name == "mnuAvailableRooms")
        return void(openChild<frmAvailableRooms>([](frmAvailableRooms& w) { w.loadinitialdata(); }));
    if (name == "mnuRoomBookings")
        return void(openChild<frmGraphicalBookings>([](frmGraphicalBookings& w) {
            // The calendar always opens on today.
            app::CalendarDayOffset = 0;
            w.loadinitialdata(sysclock::today().addDays(app::CalendarDayOffset));
        }));
}

void mdiMainForm::toolbarClick(const QString& key) {
    static const QHash<QString, QString> commands = {
        {"Rooms", "mnuAvailableRooms"},
        {"Booking", "mnuRoomBookings"},
        {"RoomBook", "mnuRoomBookings"},
        {"VenueBook", "mnuVenueBookings"},
        {"Record", "mnuCustomerRecords"},
        {"Clean", "mnuChangeRoomStatus"},
        {"Report", "mnuReport"},
        {"Search", "mnuSearch"},
        {"Configuration", "mnuGeneralSettings"},
        {"Exit", "mnuExit"},
    };
    // Each command handles its own failures; a programming error is not hidden here
    // (the last-resort handler shows it).
    if (commands.contains(key)) runCommand(commands.value(key));
}

void mdiMainForm::showChild(QWidget* w) {
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    if (!sub) {
        sub = mdiArea_->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(w->windowIcon());
        w->setAttribute(Qt::WA_DeleteOnClose, false);  // the sub-window owns it now
        // A window opens inside the frame (at a large font it would reach below it),
        // never smaller than it can be.
        const QRect room = mdiArea_->viewport()->rect();
        sub->resize(sub->size().boundedTo(room.size()).expandedTo(sub->minimumSizeHint()));
        if (!room.contains(sub->geometry())) sub->move(room.topLeft());
    }
    w->show();
    bringToFront(sub);
}

void mdiMainForm::bringToFront(QMdiSubWindow* sub) {
    // A minimised window comes back at its normal size; bringing only its icon to the
    // front would look as if nothing happened.
    if (sub->isMinimized())
        sub->showNormal();
    else
        sub->show();
    mdiArea_->setActiveSubWindow(sub);
    // The focus where the window's work is (its list), not on the window itself, where
    // the first key would do nothing.
    if (QWidget* w = sub->widget(); w && !forms::focusOpeningControl(w)) w->setFocus();
}

void mdiMainForm::runModal(QDialog* d) {
    QPointer<QDialog> p(d);
    prompts::showModal(*d);
    if (p) p->deleteLater();
}

void mdiMainForm::childActivated(QMdiSubWindow* sub) {
    if (!sub) return;
    if (auto* child = qobject_cast<ChildForm*>(sub->widget())) windowListCheck(child->windowKey());
}

void mdiMainForm::windowListAdd(const QString& windowKey, bool show) {
    app::OpenWindowCount += show ? 1 : -1;
    items_.value(QStringLiteral("mnuWindowBar0"))->setVisible(app::OpenWindowCount >= 1);
    for (const auto& w : kWindowList)
        if (windowKey == QLatin1String(w.key)) items_.value(QString::fromLatin1(w.item))->setVisible(show);
}

void mdiMainForm::windowListCheck(const QString& windowKey) {
    for (const auto& w : kWindowList)
        items_.value(QString::fromLatin1(w.item))->setChecked(windowKey == QLatin1String(w.key));
}

// The visible windows in equal strips: one above the other, each the full width of the
// frame, or side by side, each its full height.
void mdiMainForm::tile(Qt::Orientation stacking) {
    QList<QMdiSubWindow*> subs;
    for (QMdiSubWindow* s : mdiArea_->subWindowList())
        if (s->isVisible() && !s->isMinimized()) subs << s;
    if (subs.isEmpty()) return;
    const QRect r = mdiArea_->viewport()->rect();
    const bool stacked = stacking == Qt::Vertical;
    const int step = (stacked ? r.height() : r.width()) / int(subs.size());
    for (int i = 0; i < subs.size(); ++i) {
        subs[i]->showNormal();
        if (stacked)
            subs[i]->setGeometry(0, i * step, r.width(), step);
        else
            subs[i]->setGeometry(i * step, 0, step, r.height());
    }
}

void mdiMainForm::shutDown() {
    if (shutDownDone_) return;
    shutDownDone_ = true;
    if (!app::HotelSettings.backupPath.isEmpty() &&
        prompts::askYesNo(QStringLiteral("Would you like to backup the database?"), prompts::Icon::Information)) {
        try {
            BackupDatabase();
        } catch (const app::Failure& e) {
            prompts::tellFailure(e, prompts::Work::Change, QStringLiteral("this backup"));
        }
    }
    connection_.close();
    forms::unloadAll(this);
}

void mdiMainForm::closeEvent(QCloseEvent* e) {
    // Where the window was closed is where it opens next time.
    if (isVisible() && !shutDownDone_) windowplace::rememberPlaceOf(this);
    shutDown();
    e->accept();
    QMainWindow::closeEvent(e);
    app::endProgram();
}

void WindowListAdd(const QString& windowKey, bool show) {
    if (mdiMainForm::isLoaded()) mdiMainForm::instance().windowListAdd(windowKey, show);
}

void WindowListCheck(const QString& windowKey) {
    if (mdiMainForm::isLoaded()) mdiMainForm::instance().windowListCheck(windowKey);
}
