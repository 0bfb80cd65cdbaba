// The room status window: every room with its type, attribute and state, marked dirty
// or vacant by users who may edit.
#include "core/globals.h"
#include "core/listview.h"
#include "program/mdiMainForm.h"
#include "frontdesk/frmRoomCleaning.h"
#include "platform/desktop/launcher.h"
#include "support/fixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Delivers pending deleteLater events now, so a closed or unloaded window is really destroyed
// before the next step checks it or reopens it.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Records each URL it is asked to open and reports success, so a help button is checked by the
// page it asks for; programExists always answers false.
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

const QString kNoRights = "You need Read/Write or above access level to carry out this command.";
const QString kNoRoom = "Please select a room before performing this action.";

class RoomStatus : public QuorvelTest {
protected:
    void SetUp() override {
        QuorvelTest::SetUp();
        // Counted from zero, so the check after a second open in
        // ReopenedAfterClosingItShowsFiveColumns counts only this test's window.
        app::OpenWindowCount = 0;
        // Read/Write by default, so the buttons write unless a test lowers the level.
        app::UserAccessLevel = app::ReadEdit;
        // The launcher is a fixture member, so TearDown clears it before the member is destroyed.
        launcher::setLauncher(&browser);
    }
    void TearDown() override {
        // The room window is unloaded and destroyed before the main window that holds it.
        frmRoomCleaning::unload();
        flushDeletes();
        mdiMainForm::unload();
        flushDeletes();
        launcher::setLauncher(nullptr);
        QuorvelTest::TearDown();
    }

    // Returns the new RoomNo; an empty QVariant stores Null.
    qint64 addRoom(const QString& name, const QVariant& type, const QVariant& attribute, const QVariant& state) {
        return conn().insert("Rooms", {"RoomName", "RoomTypeID", "Attribute", "State"}, {name, type, attribute, state});
    }
    QString state(qint64 room) { return db::toText(conn().scalar("Select State From Rooms Where RoomNo = ?", {room})); }

    // Shown only when hidden, so every call reuses the one main window.
    mdiMainForm& main() {
        mdiMainForm& m = mdiMainForm::instance();
        if (!m.isVisible()) m.show();
        return m;
    }
    // The main window's Change Room Status command.
    frmRoomCleaning& open() {
        // Opening again while the window is open reloads that window rather than adding a second
        // one.
        return main().openChild<frmRoomCleaning>([](frmRoomCleaning& w) { w.loadinitialdata(); });
    }
    // Column 0 holds the hidden RoomNo, column 1 the name and column 4 the state.
    static QStringList column(const frmRoomCleaning& w, int c) {
        QStringList out;
        for (int i = 0; i < w.ListView1->topLevelItemCount(); ++i) out << w.ListView1->topLevelItem(i)->text(c);
        return out;
    }
    // Finds the row by its name in column 1, makes it current and emits itemClicked as a mouse
    // click would; the form's selected room follows that signal.
    static void click(frmRoomCleaning& w, const QString& roomName) {
        for (int i = 0; i < w.ListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = w.ListView1->topLevelItem(i);
            if (item->text(1) == roomName) {
                w.ListView1->setCurrentItem(item);
                emit w.ListView1->itemClicked(item, 1);
                return;
            }
        }
        ADD_FAILURE() << "no row for room " << qPrintable(roomName);
    }
    static void clickHeader(frmRoomCleaning& w, int column) { emit w.ListView1->header()->sectionClicked(column); }

    RecordingLauncher browser;
};

TEST_F(RoomStatus, ListsEveryRoomByNameWithItsTypeAttributeAndState) {
    const qint64 dbl = conn().insert("RoomTypes", {"RoomType", "HotelNo"}, {"Double", 1});
    const qint64 r12 = addRoom("12", dbl, "Sea view", "Dirty");
    addRoom("101", dbl, QVariant(), "Vacant");
    addRoom("9", 4242, "Ground floor", QVariant());  // its room type has gone

    frmRoomCleaning& w = open();
    EXPECT_EQ(w.windowTitle(), "Room Status");
    EXPECT_EQ(w.tabCustomer->count(), 1);
    EXPECT_EQ(w.tabCustomer->tabText(0), "Current Room Status");
    ASSERT_EQ(w.ListView1->columnCount(), 5);
    QStringList headers;
    for (int c = 0; c < 5; ++c) headers << w.ListView1->headerItem()->text(c);
    EXPECT_EQ(headers, (QStringList{"Room No", "Room Name", "Room Type", "Attribute", "State"}));
    EXPECT_TRUE(w.ListView1->isColumnHidden(0));
    EXPECT_FALSE(w.ListView1->isColumnHidden(4));

    // By room name as text; Nulls as empty cells.
    EXPECT_EQ(column(w, 1), (QStringList{"101", "12", "9"}));
    EXPECT_EQ(column(w, 2), (QStringList{"Double", "Double", ""}));
    EXPECT_EQ(column(w, 3), (QStringList{"", "Sea view", "Ground floor"}));
    EXPECT_EQ(column(w, 4), (QStringList{"Vacant", "Dirty", ""}));
    // Row 1 is room "12", and its hidden first cell holds its RoomNo.
    EXPECT_EQ(w.ListView1->topLevelItem(1)->text(0), QString::number(r12));
    EXPECT_EQ(w.selectedRoom(), 0);
    // The main window's menu shows an entry while the form is open; the entry is hidden again
    // after closing.
    EXPECT_TRUE(main().item("mnuWindowRoomStatus")->isVisible());
}

TEST_F(RoomStatus, MarkingARoomWritesItsStateReloadsAndClearsTheSelection) {
    struct Case {
        // A pointer to a button member of the form, so each case presses Dirty or Vacant through
        // the same steps.
        QPushButton* frmRoomCleaning::*button;
        const char* from;
        const char* written;
    };
    const Case cases[] = {
        {&frmRoomCleaning::cmdDirty, "Vacant", "Dirty"},
        {&frmRoomCleaning::cmdDirty, "Occupied", "Dirty"},
        {&frmRoomCleaning::cmdVacant, "Dirty", "Vacant"},  // not "Clean"
        {&frmRoomCleaning::cmdVacant, "Occupied", "Vacant"},
    };
    const qint64 room = addRoom("101", QVariant(), QVariant(), "Vacant");
    const qint64 other = addRoom("102", QVariant(), QVariant(), "Occupied");
    frmRoomCleaning& w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.written);
        // Each case sets the starting state in the table and reloads, so the list shows that state
        // before the click.
        conn().execute("Update Rooms Set State = ? Where RoomNo = ?", {c.from, room});
        w.refreshData();
        click(w, "101");
        EXPECT_EQ(w.selectedRoom(), room);
        (w.*c.button)->click();
        EXPECT_EQ(state(room), c.written);
        EXPECT_EQ(state(other), "Occupied");
        // Row 0 is room "101", the first by name, and after the reload it shows the state just
        // written.
        EXPECT_EQ(column(w, 4).first(), c.written);
        EXPECT_EQ(w.selectedRoom(), 0);
        // Again without a new click.
        prompts.expectMessage(kNoRoom, prompts::Icon::Information, "");
        (w.*c.button)->click();
        prompts.verify();
    }
}

TEST_F(RoomStatus, RightsByAccessLevel) {
    const qint64 room = addRoom("101", QVariant(), QVariant(), "Occupied");
    frmRoomCleaning& w = open();
    struct Case {
        int level;
        bool allowed;
    };
    for (const Case c : {Case{app::ReadOnly, false}, Case{app::ReadEdit, true}, Case{app::Supervisor, true}}) {
        SCOPED_TRACE(c.level);
        app::UserAccessLevel = c.level;
        for (QPushButton* button : {w.cmdDirty, w.cmdVacant}) {
            // Every room is set back to Occupied before each press, so either write shows as a
            // change.
            conn().execute("Update Rooms Set State = 'Occupied'");
            w.refreshData();
            click(w, "101");
            if (!c.allowed) prompts.expectMessage(kNoRights, prompts::Icon::Information, "");
            button->click();
            prompts.verify();
            EXPECT_EQ(state(room), c.allowed ? (button == w.cmdDirty ? "Dirty" : "Vacant") : "Occupied");
        }
    }
    // A Read Only user without a selection gets the access message first.
    app::UserAccessLevel = app::ReadOnly;
    w.refreshData();
    // Only the access message is set up here, so no room prompt is expected after it.
    prompts.expectMessage(kNoRights);
    w.cmdDirty->click();
}

TEST_F(RoomStatus, WithNoRoomsBothButtonsAskForARoom) {
    frmRoomCleaning& w = open();
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
    // Two messages are queued, one for each button in turn.
    prompts.expectMessage(kNoRoom).expectMessage(kNoRoom);
    w.cmdDirty->click();
    w.cmdVacant->click();
}

TEST_F(RoomStatus, AHeaderClickSortsAndAReloadGoesBackToTheRoomNameInThatOrder) {
    addRoom("A1", QVariant(), QVariant(), "Vacant");
    addRoom("B1", QVariant(), QVariant(), "Dirty");
    addRoom("C1", QVariant(), QVariant(), "Occupied");
    frmRoomCleaning& w = open();
    EXPECT_EQ(column(w, 1), (QStringList{"A1", "B1", "C1"}));

    // The first click sorts on State in a direction the test does not fix; the second click must
    // reverse it.
    clickHeader(w, 4);
    const QStringList first = column(w, 4);
    clickHeader(w, 4);
    QStringList reversed = column(w, 4);
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(reversed, first);
    QStringList sorted = first;
    sorted.sort();
    QStringList descending = sorted;
    std::reverse(descending.begin(), descending.end());
    EXPECT_TRUE(first == sorted || first == descending);

    // Reloaded, it goes back to the room name, keeping the order the last click left.
    const bool ascending = w.list()->sortAscending();
    w.cmdRefresh->click();
    EXPECT_EQ(w.list()->sortColumn(), 1);
    EXPECT_EQ(column(w, 1), ascending ? (QStringList{"A1", "B1", "C1"}) : (QStringList{"C1", "B1", "A1"}));
    // One more header click flips the direction, so the next reload lists the names the other way
    // round.
    clickHeader(w, 4);
    w.cmdRefresh->click();
    EXPECT_EQ(column(w, 1), !ascending ? (QStringList{"A1", "B1", "C1"}) : (QStringList{"C1", "B1", "A1"}));
}

TEST_F(RoomStatus, ReopenedAfterClosingItShowsFiveColumns) {
    addRoom("101", QVariant(), QVariant(), "Vacant");
    frmRoomCleaning& w = open();
    open();  // the command again on the open window reloads it
    EXPECT_EQ(w.ListView1->columnCount(), 5);
    // Still one window: the second open reused the first.
    EXPECT_EQ(app::OpenWindowCount, 1);
    w.cmdHelp->click();
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_TRUE(browser.opened.first().toLocalFile().endsWith("/help/roomstatus.html"));

    // Close defers deletion; after the flush the form is unloaded and its menu entry is hidden.
    w.cmdClose->click();
    flushDeletes();
    EXPECT_FALSE(frmRoomCleaning::isLoaded());
    EXPECT_FALSE(main().item("mnuWindowRoomStatus")->isVisible());
    // A new window after closing still builds five columns and reads the one room.
    frmRoomCleaning& again = open();
    EXPECT_EQ(again.ListView1->columnCount(), 5);
    EXPECT_EQ(again.ListView1->topLevelItemCount(), 1);
}

TEST_F(RoomStatus, FailuresAreShownAndTheListKeepsWhatItHad) {
    const qint64 room = addRoom("101", QVariant(), QVariant(), "Vacant");
    addRoom("102", QVariant(), QVariant(), "Vacant");
    frmRoomCleaning& w = open();

    // A room deleted at another desk since the list was read.
    click(w, "101");
    // The room is deleted after it was clicked, so the form still holds its RoomNo.
    conn().execute("Delete From Rooms Where RoomNo = ?", {room});
    prompts.expectMessage("Either BOF or EOF is True, or the current record has been deleted.");
    w.cmdDirty->click();
    // The failed write does not bring the room back.
    EXPECT_EQ(conn().scalar("Select Count(*) From Rooms Where RoomNo = ?", {room}).toInt(), 0);

    // A list that cannot be read: the rows stay.
    conn().execute("Drop View qRoomCleaning");
    prompts.expectMessageContaining("qRoomCleaning");
    w.cmdRefresh->click();
    EXPECT_EQ(column(w, 1), (QStringList{"101", "102"}));
    EXPECT_TRUE(w.isVisible());
}

}  // namespace
