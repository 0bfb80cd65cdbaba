/*
 * Tests the main multi-window frame: its menus and toolbar, switching them on and off, the Window
 * list that tracks open child windows, restoring and tiling those windows, access checks, the
 * window and starting focus each command opens, how Escape behaves, and help pages. The fixture
 * points the instance lock into the test's own directory, installs a no-op end-program hook and a
 * recording launcher, then starts and shows the main form. Every test works through that one form.
 * TearDown unloads it and destroys deferred deletions before it removes the launcher and the hook.
 */
#include "bookings/frmGraphicalGoToDate.h"
#include "core/childform.h"
#include "core/globals.h"
#include "program/mdiMainForm.h"
#include "frontdesk/frmCustomerDetails.h"
#include "mail/frmPrintLetters.h"
#include "platform/desktop/launcher.h"
#include "support/fixture.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// Objects queued with deleteLater are destroyed here and now. Checks made after closing a window
// therefore see it gone, without an event loop having to run.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Escape where the keyboard is (the focused control, which passes it on to its window)
// and on the window itself.
void pressEscape(QWidget* w) {
    // The focused control gets Escape first, then the window. A null focus widget is skipped, and
    // the loop stops once the window is hidden, so a window closed by the first Escape is not sent
    // another.
    for (QWidget* target : {w->focusWidget(), w}) {
        if (!target) continue;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
        if (!w->isVisible()) return;
    }
}

// A real child window standing in for the working windows of the Window list.
class TestRooms : public ChildForm, public DefaultInstance<TestRooms> {
public:
    // The key is handed to ChildForm. The tests expect opening this window to reveal its
    // Window-list entry, mnuWindowAvailableRooms.
    static constexpr const char* WindowKey = "AvailableRooms";
    TestRooms() : ChildForm(QString::fromLatin1(WindowKey)) { resize(300, 200); }
    // Counts loadinitialdata calls, so a test can see that opening an already open window reuses
    // the instance yet loads it again.
    int loads = 0;
    void loadinitialdata() { ++loads; }
};

class TestStatus : public ChildForm, public DefaultInstance<TestStatus> {
public:
    static constexpr const char* WindowKey = "ChangeRoomStatus";
    TestStatus() : ChildForm(QString::fromLatin1(WindowKey)) { resize(300, 200); }
    void loadinitialdata() {}
};

// Records each URL instead of opening it and reports success. Programs are reported missing, and
// starting one does nothing but succeed.
class RecordingLauncher : public launcher::Launcher {
public:
    QList<QUrl> opened;
    bool openUrl(const QUrl& url, QString*) override {
        opened << url;
        return true;
    }
    bool startProgram(const QString&, const QStringList&, QString*) override { return true; }
    bool programExists(const QString&) override { return false; }
};

class MainWindow : public QuorvelTest {
protected:
    void SetUp() override {
        QuorvelTest::SetUp();
        // Each test gets its own lock file under its directory, so instances do not share one
        // lock.
        qputenv("QUORVEL_INSTANCE_LOCK", QDir(dir()).filePath("instance.lock").toUtf8());
        // Set before start(), so anything the form does to end the program runs this no-op
        // instead.
        app::setEndProgramHook([] {});
        app::HotelSettings.backupPath.clear();
        // The global count persists between tests and is asserted on, so it starts from zero here.
        app::OpenWindowCount = 0;
        // Installed before start(), so every help request reaches browser.opened.
        launcher::setLauncher(&browser);
        mdiMainForm::start();
        main = &mdiMainForm::instance();
        main->show();
    }
    // The form is unloaded and its deletions flushed while the launcher and hook are still
    // installed. Only then are they cleared.
    void TearDown() override {
        mdiMainForm::unload();
        flushDeletes();
        launcher::setLauncher(nullptr);
        app::setEndProgramHook(nullptr);
        QuorvelTest::TearDown();
    }
    mdiMainForm* main = nullptr;
    RecordingLauncher browser;
};

// Walks the table in order. Each row must be the next action of its menu, with the given name,
// caption, shortcut and visibility. The Window list entries start hidden.
TEST_F(MainWindow, MenusHaveTheirCaptionsShortcutsAndHiddenWindowList) {
    struct Row {
        const char* menu;
        const char* item;
        const char* caption;  // nullptr: separator
        const char* shortcut;
        bool visible;
    } rows[] = {
        {"mnuFile", "mnuImport", "Import", "", true},
        {"mnuFile", "mnuExport", "Export", "", true},
        {"mnuFile", "mnuFileBar0", nullptr, "", true},
        {"mnuFile", "mnuLogOff", "Log Off", "Ctrl+L", true},
        {"mnuFile", "mnuFileBar1", nullptr, "", true},
        {"mnuFile", "mnuExit", "E&xit", "", true},
        {"mnuView", "mnuAvailableRooms", "Available Rooms", "", true},
        {"mnuView", "mnuRoomBookings", "Room Bookings Calendar", "Ctrl+B", true},
        {"mnuView", "mnuCustomerRecords", "Customer Records", "", true},
        {"mnuView", "mnuVenueBookings", "Venue Bookings", "Ctrl+V", true},
        {"mnuReception", "mnuNewBooking", "New Booking", "Ctrl+N", true},
        {"mnuReception", "mnuCheckIn", "Check-&In Customer", "Ctrl+I", true},
        {"mnuReception", "mnuCheckout", "Check-&Out Customer", "Ctrl+O", true},
        {"mnuReception", "mnuReceptionBar1", nullptr, "", true},
        {"mnuReception", "mnuSearch", "Search", "Ctrl+S", true},
        {"mnuReception", "mnuReceptionBar2", nullptr, "", true},
        {"mnuReception", "mnuChangeRoomStatus", "Change Room Status", "", true},
        {"mnuPrint", "mnuReport", "Hotel Reports", "", true},
        {"mnuSettings", "mnuGeneralSettings", "System Configuration", "", true},
        {"mnuWindow", "mnuWindowCascade", "&Cascade", "", true},
        {"mnuWindow", "mnuWindowTileHorizontal", "Tile &Horizontal", "", true},
        {"mnuWindow", "mnuWindowTileVertical", "Tile &Vertical", "", true},
        {"mnuWindow", "mnuWindowBar0", nullptr, "", false},
        {"mnuWindow", "mnuWindowAvailableRooms", "Available Rooms", "", false},
        {"mnuWindow", "mnuWindowBookingsCalendar", "Bookings Calendar", "", false},
        {"mnuWindow", "mnuWindowCustomerRecords", "Customer Records", "", false},
        {"mnuWindow", "mnuWindowCheckInOut", "Check In-Out Customer", "", false},
        {"mnuWindow", "mnuWindowRoomStatus", "Change Room Status", "", false},
        {"mnuWindow", "mnuWindowVenueBookings", "Venue Bookings", "", false},
        {"mnuHelp", "mnuHelpSearch", "Help Guide", "F1", true},
        {"mnuHelp", "mnuHelpBar0", nullptr, "", true},
        {"mnuHelp", "mnuAbout", "About ...", "", true},
    };
    // Every item, in order, under its menu.
    QMap<QString, int> position;
    for (const Row& r : rows) {
        QMenu* menu = main->topMenu(r.menu);
        ASSERT_NE(menu, nullptr) << r.menu;
        // position counts the rows seen per menu, giving the index to check. The third mnuFile row
        // gets index 2 and must be a separator.
        const int at = position[r.menu]++;
        ASSERT_LT(at, menu->actions().size()) << r.item;
        QAction* a = menu->actions().at(at);
        EXPECT_EQ(a->objectName(), QString(r.item));
        EXPECT_EQ(a->isSeparator(), r.caption == nullptr) << r.item;
        if (r.caption) {
            EXPECT_EQ(a->text(), QString(r.caption)) << r.item;
        }
        EXPECT_EQ(a->shortcut().toString(), QString(r.shortcut)) << r.item;
        EXPECT_EQ(a->isVisible(), r.visible) << r.item;
    }
    // After the walk, position holds each menu's row count. Equal sizes prove no menu has extra
    // actions, for example exactly six under mnuFile.
    for (auto it = position.begin(); it != position.end(); ++it)
        EXPECT_EQ(main->topMenu(it.key())->actions().size(), it.value()) << it.key().toStdString();
    // Menu-bar titles in order. mnuPrint appears as "&Reports".
    const QStringList tops = {"&File", "&View", "&Reception", "&Reports", "&Settings", "&Window", "&Help"};
    QStringList shown;
    for (QAction* a : main->menuBar()->actions()) shown << a->text();
    EXPECT_EQ(shown, tops);
    // Both submenu items read "Customer Details" and are told apart only by object name.
    for (const char* sub : {"mnuImportCustomers", "mnuExportCustomers"})
        EXPECT_EQ(main->item(sub)->text(), "Customer Details");
    EXPECT_TRUE(main->windowTitle().startsWith("Brantmoor 2"));
}

TEST_F(MainWindow, ToolbarHasTenItemsWithCaptionsKeysAndTips) {
    struct Button {
        const char* caption;
        const char* key;
        const char* tip;
    } buttons[] = {
        {"Avail     ", "Rooms", "Display Room Availability"},     {"Bookings", "Booking", "View Bookings Calendar"},
        {"Records", "Record", "View and Edit Customer Records"},  {"Cleaning", "Clean", "Change Room Status"},
        {"Reports", "Report", "Preview and Print Hotel Reports"}, {"Search ", "Search", "Database Search"},
        {"Settings ", "Configuration", "System Configuration"},   {"Exit     ", "Exit", "Exit the Program"},
    };
    // Eight buttons plus two separators. The loop skips separators, so i counts buttons only, and
    // captions are compared with their trailing spaces.
    EXPECT_EQ(main->Toolbar1->actions().size(), 10) << "eight buttons and two separators";
    int i = 0;
    for (QAction* a : main->Toolbar1->actions()) {
        if (a->isSeparator()) continue;
        auto* b = qobject_cast<QToolButton*>(main->Toolbar1->widgetForAction(a));
        ASSERT_NE(b, nullptr);
        ASSERT_LT(i, 8);
        EXPECT_EQ(b->text(), QString(buttons[i].caption));
        // The "key" property names each button. toolbarButton looks buttons up by it in the later
        // tests.
        EXPECT_EQ(b->property("key").toString(), QString(buttons[i].key));
        EXPECT_EQ(b->toolTip(), QString(buttons[i].tip));
        EXPECT_FALSE(b->icon().isNull()) << buttons[i].key << " has a picture";
        ++i;
    }
    EXPECT_EQ(i, 8);
    // The Booking button has a drop-down. The data strings of its two actions are checked, not
    // just their captions.
    QMenu* drop = main->toolbarButton("Booking")->menu();
    ASSERT_NE(drop, nullptr);
    ASSERT_EQ(drop->actions().size(), 2);
    EXPECT_EQ(drop->actions()[0]->text(), "Room Bookings");
    EXPECT_EQ(drop->actions()[0]->data().toString(), "RoomBook");
    EXPECT_EQ(drop->actions()[1]->text(), "Venue Bookings");
    EXPECT_EQ(drop->actions()[1]->data().toString(), "VenueBook");
}

TEST_F(MainWindow, EnableDisableButtonsSwitchesEveryTopMenuAndButton) {
    // false runs first, so the true pass shows the switch turns things back on rather than leaving
    // the initial state. The form ends fully enabled.
    for (bool flag : {false, true}) {
        main->enableDisableButtons(flag);
        for (const char* m : {"mnuFile", "mnuReception", "mnuView", "mnuPrint", "mnuSettings", "mnuWindow", "mnuHelp"})
            EXPECT_EQ(main->topMenu(m)->menuAction()->isEnabled(), flag) << m;
        for (const char* k : {"Rooms", "Booking", "Record", "Clean", "Report", "Search", "Configuration", "Exit"})
            EXPECT_EQ(main->toolbarButton(k)->isEnabled(), flag) << k;
    }
}

TEST_F(MainWindow, WindowListFollowsTheChildWindows) {
    QAction* bar = main->item("mnuWindowBar0");
    QAction* rooms = main->item("mnuWindowAvailableRooms");
    QAction* status = main->item("mnuWindowRoomStatus");
    // Opening the same window twice gives one instance and one sub-window, but the loader runs
    // both times.
    TestRooms& w = main->openChild<TestRooms>([](TestRooms& t) { t.loadinitialdata(); });
    main->openChild<TestRooms>([](TestRooms& t) { t.loadinitialdata(); });
    EXPECT_EQ(&w, &TestRooms::instance());
    EXPECT_EQ(w.loads, 2) << "the second opening loads the window again";
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(app::OpenWindowCount, 1);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(rooms->isVisible());

    main->openChild<TestStatus>([](TestStatus& t) { t.loadinitialdata(); });
    EXPECT_EQ(app::OpenWindowCount, 2);
    // Checks the entry whose window has this key and unchecks the rest. An unknown key leaves
    // every entry unchecked.
    WindowListCheck("ChangeRoomStatus");
    EXPECT_TRUE(status->isChecked());
    EXPECT_FALSE(rooms->isChecked());
    WindowListCheck("NoSuchWindow");
    EXPECT_FALSE(status->isChecked());

    // Choosing the item brings the window to the front.
    main->runCommand("mnuWindowAvailableRooms");
    EXPECT_EQ(main->mdiArea()->activeSubWindow()->widget(), &TestRooms::instance());

    // The child sits in a sub-window, its parent, which is what gets closed. Flushing deletes then
    // unloads the instance, and its list entry hides.
    TestStatus::instance().parentWidget()->close();
    flushDeletes();
    EXPECT_FALSE(TestStatus::isLoaded());
    EXPECT_FALSE(status->isVisible());
    EXPECT_TRUE(bar->isVisible());
    TestRooms::instance().parentWidget()->close();
    flushDeletes();
    EXPECT_EQ(app::OpenWindowCount, 0);
    // The separator stays while any child is open and goes only with the last one.
    EXPECT_FALSE(bar->isVisible()) << "closing the last child hides the separator";
    EXPECT_FALSE(rooms->isVisible());
}

TEST_F(MainWindow, AMinimisedChildComesBackWhenItsCommandOrListItemIsChosen) {
    main->resize(1000, 700);
    TestRooms& rooms = main->openChild<TestRooms>([](TestRooms&) {});
    main->openChild<TestStatus>([](TestStatus&) {});
    auto* sub = qobject_cast<QMdiSubWindow*>(rooms.parentWidget());
    ASSERT_NE(sub, nullptr);
    // Size before minimising, so each restore can be shown to return the normal size and not a
    // maximised one.
    const QSize normal = sub->size();

    sub->showMinimized();
    ASSERT_TRUE(sub->isMinimized());
    main->runCommand("mnuWindowAvailableRooms");
    EXPECT_FALSE(sub->isMinimized());
    EXPECT_EQ(sub->size(), normal);
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), sub);

    sub->showMinimized();
    // Reopening through openChild also restores the minimised window and makes it active.
    main->openChild<TestRooms>([](TestRooms&) {});  // what its menu command does
    EXPECT_FALSE(sub->isMinimized());
    EXPECT_EQ(sub->size(), normal);
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), sub);
}

// Two windows tiled horizontally each take the full width and half the height, with integer
// division. A 980 by 640 viewport gives two 980 by 320 windows at different y; vertical tiling
// swaps the sizes.
TEST_F(MainWindow, TilesArrangeHorizontallyAndVertically) {
    main->resize(1000, 700);
    main->openChild<TestRooms>([](TestRooms&) {});
    main->openChild<TestStatus>([](TestStatus&) {});
    const QRect area = main->mdiArea()->viewport()->rect();
    main->runCommand("mnuWindowTileHorizontal");
    const auto subs = main->mdiArea()->subWindowList();
    ASSERT_EQ(subs.size(), 2);
    for (auto* s : subs) {
        EXPECT_EQ(s->width(), area.width());
        EXPECT_EQ(s->height(), area.height() / 2);
    }
    EXPECT_NE(subs[0]->y(), subs[1]->y());
    main->runCommand("mnuWindowTileVertical");
    for (auto* s : subs) {
        EXPECT_EQ(s->height(), area.height());
        EXPECT_EQ(s->width(), area.width() / 2);
    }
    EXPECT_NE(subs[0]->x(), subs[1]->x());
}

TEST_F(MainWindow, NewBookingNeedsReadEditRights) {
    // Level 1 is too low for a new booking. The command must show only this message, checked by
    // prompts.
    app::UserAccessLevel = 1;
    prompts.expectMessage("You need Read/Write or above access level to carry out this command.",
                          prompts::Icon::Information, "Brantmoor 2");
    main->runCommand("mnuNewBooking");
}

TEST_F(MainWindow, EveryCommandOpensItsWindow) {
    // Level 3 passes every access check these commands make.
    app::UserAccessLevel = 3;
    // Child windows: they open inside the frame and enter the Window list.
    // Each with the focus where its work is (its list), so the first key does something.
    struct Child {
        const char* command;
        const char* window;
        const char* listItem;
        const char* focus;
    } children[] = {
        {"mnuAvailableRooms", "frmAvailableRooms", "mnuWindowAvailableRooms", "ListView1"},
        {"mnuRoomBookings", "frmGraphicalBookings", "mnuWindowBookingsCalendar", "flexBookings"},
        {"mnuCustomerRecords", "frmCustomerProfiles", "mnuWindowCustomerRecords", "ListView1"},
        {"mnuVenueBookings", "frmVenueBookings", "mnuWindowVenueBookings", "ListView1"},
        {"mnuCheckIn", "frmCheckInOut", "mnuWindowCheckInOut", "ListView1"},
        {"mnuChangeRoomStatus", "frmRoomCleaning", "mnuWindowRoomStatus", "ListView1"},
    };
    for (const Child& c : children) {
        // Confirms that earlier commands left no unmet or unexpected prompts before the next one
        // runs.
        prompts.verify();
        main->runCommand(c.command);
        QMdiSubWindow* active = main->mdiArea()->activeSubWindow();
        ASSERT_NE(active, nullptr) << c.command;
        EXPECT_EQ(active->widget()->objectName(), QString(c.window)) << c.command;
        EXPECT_TRUE(main->item(c.listItem)->isVisible()) << c.command;
        EXPECT_TRUE(main->item(c.listItem)->isChecked()) << c.command;
        QWidget* focus = active->widget()->focusWidget();
        // A missing focus widget compares as an empty name, so the test reports it instead of
        // dereferencing null.
        EXPECT_EQ(focus ? focus->objectName() : QString(), QString(c.focus)) << c.command;
    }
    EXPECT_EQ(app::OpenWindowCount, 6);
    // Check-out shares the check-in window.
    main->runCommand("mnuCheckout");
    EXPECT_EQ(app::OpenWindowCount, 6);
    EXPECT_EQ(main->mdiArea()->activeSubWindow()->widget()->objectName(), "frmCheckInOut");
    EXPECT_EQ(main->mdiArea()->activeSubWindow()->widget()->focusWidget()->objectName(), "ListView2");

    // Modal windows: shown over the frame and unloaded afterwards.
    struct Modal {
        const char* command;
        const char* window;
        const char* focus;
    } modals[] = {
        {"mnuNewBooking", "frmRoomAvailability", "txtNewCustomer_1"},
        {"mnuSearch", "frmSearch", "txtSearchText"},
        {"mnuReport", "frmReports", "cboReports"},
        {"mnuGeneralSettings", "frmSettings", "cmdEdit"},  // the boxes are locked until Edit,
        {"mnuImportCustomers", "frmImport", "txtFileName"},
        {"mnuAbout", "frmAbout", "cmdOK"},
    };
    for (const Modal& m : modals) {
        // The callback runs while the dialog is shown. processEvents lets pending focus changes
        // settle before the check, and returning Rejected closes the dialog.
        prompts.expectModal(m.window, [&m](QDialog& d) {
            QCoreApplication::processEvents();
            QWidget* focus = d.focusWidget();
            EXPECT_EQ(focus ? focus->objectName() : QString(), QString(m.focus)) << m.window;
            return int(QDialog::Rejected);
        });
        main->runCommand(m.command);
        prompts.verify();
    }
    flushDeletes();
    // After the new-booking dialog is rejected and deletions are flushed, no booking row may
    // remain.
    EXPECT_EQ(conn().scalar("Select Count(*) From Bookings").toInt(), 0) << "the unfinished new booking is gone";
}

TEST_F(MainWindow, EscapeClosesOnlyAWindowWithACancelButton) {
    app::UserAccessLevel = 3;
    // Presses Escape, requires the dialog to still be visible, then closes it through the return
    // value.
    auto stays = [](QDialog& d) {
        pressEscape(&d);
        EXPECT_TRUE(d.isVisible()) << d.objectName().toStdString();
        return int(QDialog::Rejected);
    };

    // The new booking's window has no cancel button: its provisional booking and the
    // window both stay.
    prompts.expectModal("frmRoomAvailability", [this, &stays](QDialog& d) {
        // Focus goes to a different box than the starting one, so Escape starts from another
        // control. While the dialog is open its status-3 booking row must exist.
        d.findChild<QLineEdit*>("txtNewCustomer_2")->setFocus();
        stays(d);
        EXPECT_EQ(conn().scalar("Select Count(*) From Bookings Where Status = 3").toInt(), 1);
        return int(QDialog::Rejected);
    });
    main->runCommand("mnuNewBooking");
    prompts.verify();

    const struct {
        const char* command;
        const char* window;
    } modals[] = {{"mnuSearch", "frmSearch"}, {"mnuReport", "frmReports"}, {"mnuImportCustomers", "frmImport"}};
    for (const auto& m : modals) {
        prompts.expectModal(m.window, stays);
        main->runCommand(m.command);
        prompts.verify();
    }

    // The system configuration and every editor it opens.
    const struct {
        const char* button;
        const char* window;
    } editors[] = {
        {"cmdRoomTypes", "frmRoomTypes"},
        {"cmdRoomNames", "frmAddRemoveRooms"},
        {"cmdSeasons", "frmSeasons"},
        {"cmdRoomRates", "frmRoomRates"},
        {"cmdEmailSettings", "frmEmailSettings"},
        {"cmdLetterSettings", "frmEditLetters"},
        {"cmdSystemUsers", "frmSystemUsers"},
        {"cmdHotelAddress", "frmHotelDetails"},
        {"cmdVenues", "frmVenues"},
        {"cmdVenueDetails", "frmVenueDetails"},
    };
    // Editor expectations are set inside the settings callback. Each button click opens its editor
    // modally while settings is still up, and stays checks each editor in turn.
    prompts.expectModal("frmSettings", [&](QDialog& settings) {
        stays(settings);
        for (const auto& e : editors) {
            prompts.expectModal(e.window, stays);
            settings.findChild<QPushButton*>(e.button)->click();
        }
        return int(QDialog::Rejected);
    });
    main->runCommand("mnuGeneralSettings");
    prompts.verify();
    flushDeletes();

    // Windows opened from others: the customer record, the invoice window, a calendar.
    const qint64 customer = conn().insert("Customers", {"Firstname", "Surname"}, {"Ann", "Lee"});
    frmCustomerDetails::instance().loadinitialdata(customer);
    frmPrintLetters::instance().loadinitialdata(1);
    // These dialogs are shown without exec and hidden again, so the prompts helper is not
    // involved.
    for (QDialog* d : std::initializer_list<QDialog*>{&frmCustomerDetails::instance(), &frmPrintLetters::instance(),
                                                      &frmGraphicalGoToDate::instance()}) {
        d->show();
        stays(*d);
        d->hide();
    }

    // The child windows inside the frame.
    for (const char* command : {"mnuAvailableRooms", "mnuRoomBookings", "mnuCustomerRecords", "mnuVenueBookings",
                                "mnuCheckIn", "mnuChangeRoomStatus"}) {
        main->runCommand(command);
        QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
        ASSERT_NE(sub, nullptr) << command;
        // Escape goes to both the child and its sub-window. All six must stay open, as the count
        // after the loop confirms.
        pressEscape(sub->widget());
        pressEscape(sub);
        EXPECT_TRUE(sub->isVisible()) << command;
    }
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 6);

    // The About box's OK is its cancel button: Escape presses it.
    prompts.expectModal("frmAbout", [](QDialog& d) {
        // OK acts as the cancel button, so Escape closes the box. Its own result is returned as
        // the outcome.
        pressEscape(&d);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    main->runCommand("mnuAbout");
    prompts.verify();
}

TEST_F(MainWindow, HelpOpensThePageInTheBrowser) {
    // The F1 command opens help/index.html under the test directory. displayHelp opens the page
    // named after the topic.
    main->runCommand("mnuHelpSearch");
    main->displayHelp("VenueBookings");
    ASSERT_EQ(browser.opened.size(), 2);
    EXPECT_EQ(browser.opened[0], QUrl::fromLocalFile(QDir(dir()).filePath("help/index.html")));
    EXPECT_EQ(browser.opened[1].fileName(), "VenueBookings.html");
}

}  // namespace
