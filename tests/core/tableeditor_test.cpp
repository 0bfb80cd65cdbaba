// The shared mechanics of the table editors, through a small editor of the Venues table.
#include "core/forms.h"
#include "core/globals.h"
#include "program/mdiMainForm.h"
#include "core/tableeditor.h"
#include "platform/desktop/launcher.h"
#include "setup/tableeditors.h"
#include "support/fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace editortest;

namespace {

// A minimal editor of the Venues table built only from TableEditor's hooks. The first list holds
// the texts the tests check: captions, group titles, the select, confirm and input prompts, the
// help page name and the noun. The second list holds the table, its key column, the list query
// ordered by name and the columns written. The overrides count lookup loads, refuse a blank name,
// can refuse an insert on demand, and delete a venue's bookings, details and row.
class TestVenues : public TableEditor, public DefaultInstance<TestVenues> {
public:
    TestVenues()
        : TableEditor(
              {"Add / Remove Venues", "Add / Remove Venues", "Add or Remove the venues.", "New Venue",
               "Current Venues in Database", "Please select a venue to be edited.", "Please select a venue to be removed.",
               "Are you sure you want to remove this venue?", "Please enter the new venue.", "addremovevenues", "venue"},
              {"Venues", "VenueID", "Select VenueID, VenueName From Venues Order By VenueName", {"VenueName"}, {"VenueID", "VenueName"}},
              ":/tb_rooms.png") {
        setObjectName("TestVenues");
        // The boxes are created in Frame1, the "New Venue" group. The order of the addEntry calls
        // is the order the tab test expects: txtVenue, then txtNote, then the buttons.
        txtVenue = new QLineEdit(Frame1);
        txtVenue->setObjectName("txtVenue");
        Label2 = new QLabel("Venue:", Frame1);
        // Passing Label2 with the box is what makes it the box's buddy, as the first test checks.
        addEntry(Label2, txtVenue);
        txtNote = new QLineEdit(Frame1);
        txtNote->setObjectName("txtNote");
        addEntry(new QLabel("Note:", Frame1), txtNote);
        // The name is recased only when the focus leaves the box, so "the OLD bar" stays as typed
        // until then and is stored as "The Old Bar".
        properCaseOnLeave(txtVenue);
        // The fractions follow the headers one for one. The key column, given 0, is the column the
        // list test finds hidden.
        setColumns({"Venue ID", "Venue Name", "Note"}, {0, 0.6, 0.3});
    }
    QLabel* Label2 = nullptr;
    QLineEdit* txtVenue = nullptr;
    QLineEdit* txtNote = nullptr;
    // The list test expects 1 right after the window opens.
    int lookups = 0;
    // When set, insertRow informs and returns false even for a valid name, so a refused insert can
    // be told apart from a failed check.
    bool refuseNext = false;
    using TableEditor::setEnterButton;

protected:
    // Nothing is loaded; the count alone shows how often the base class asks for lookups.
    void loadLookups(db::Connection&) override { ++lookups; }
    // Row holds VenueID and VenueName in the query's order, so the key lands in column 0, where
    // selectedKey is read back as text(0). The Note column is left blank.
    QStringList rowTexts(const QVariantList& row) const override {
        return {db::toText(row[0]), db::toText(row[1]), QString()};
    }
    // This runs before any write. A name of only spaces counts as empty: the user is told, the
    // focus goes back to the box, and false stops the insert with the boxes untouched.
    bool checkInsert() override {
        if (txtVenue->text().trimmed().isEmpty()) {
            prompts::inform("Please enter a venue!");
            txtVenue->setFocus();
            return false;
        }
        return true;
    }
    // The name is trimmed before it is written, so "  Garden  " is stored as "Garden". Only
    // VenueName is written, so txtNote never reaches the table.
    bool insertRow(db::Connection& c) override {
        if (refuseNext) {
            prompts::inform("Refused by the editor.");
            return false;
        }
        c.insert("Venues", {"VenueName"}, {txtVenue->text().trimmed()});
        return true;
    }
    // Whatever the input box returned is written as is; the edit test stores " Garden Bar " with
    // its spaces.
    QVariantList editValues() const override { return {editAnswer}; }
    // Rows are removed children first: the bookings of the venue's details, then the details, then
    // the venue. The failure test makes the last statement fail and still finds all three tables
    // unchanged.
    bookings::WriteResult deleteRows(db::Connection& c, qint64 key) override {
        c.execute("Delete From VenueBookings Where VenueDetailID In (Select VenueDetailID From VenueDetails Where VenueID = ?)",
                  {key});
        c.execute("Delete From VenueDetails Where VenueID = ?", {key});
        c.execute("Delete From Venues Where VenueID = ?", {key});
        return {};
    }
};

// Records each URL instead of opening it. Programs are reported as never present, and starting one
// always reports success.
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

// The message every write button shows to a user below supervisor level, with nothing written.
const QString Supervisor = "You need supervisor access level to carry out this command.";

class TableEditorTest : public EditorTest {
protected:
    TestVenues& open() { return EditorTest::open<TestVenues>(); }
    // Writes straight to the database, bypassing the editor, and returns the new key.
    qint64 addVenue(const QString& name) { return conn().insert("Venues", {"VenueName"}, {name}); }
    // Looks in column 1 because column 0 holds the hidden key.
    static QTreeWidgetItem* row(QTreeWidget* list, const QString& name) { return editortest::row(list, 1, name); }
    static QStringList names(QTreeWidget* list) { return column(list, 1); }
};

// Each of the five buttons is looked up by object name; a missing one fails that button's check
// and its caption is not compared.
TEST_F(TableEditorTest, ControlsCarryTheirNamesCaptionsAndTabOrder) {
    TestVenues& w = open();
    struct {
        const char* name;
        const char* caption;
    } buttons[] = {
        {"cmdInsert", "Insert >"}, {"cmdDelete", "< Delete"}, {"cmdEdit", "Edit"}, {"cmdHelp", "Help"}, {"cmdClose", "Close"}};
    for (const auto& b : buttons) {
        auto* button = w.findChild<QPushButton*>(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), b.caption);
    }
    EXPECT_EQ(w.findChild<QGroupBox*>("Frame1")->title(), "New Venue");
    EXPECT_EQ(w.findChild<QGroupBox*>("Frame2")->title(), "Current Venues in Database");
    EXPECT_EQ(w.findChild<QLabel*>("Label8")->text(), "Add / Remove Venues");
    EXPECT_EQ(w.windowTitle(), "Add / Remove Venues");
    EXPECT_EQ(w.Label2->buddy(), w.txtVenue);
    EXPECT_FALSE(w.ListView1->accessibleName().isEmpty());
    EXPECT_EQ(w.focusWidget(), w.txtVenue) << "the first box has the focus when the window opens";

    // The tab order that is expected, starting from txtVenue, which is focused just below.
    QList<QWidget*> expected = {w.txtVenue,  w.txtNote, w.cmdInsert, w.cmdDelete,
                                w.ListView1, w.cmdEdit, w.cmdHelp,   w.cmdClose};
    w.txtVenue->setFocus();
    // Starts at 1 because expected[0] already has the focus; each tab() must land on the next
    // widget in the list.
    for (int i = 1; i < expected.size(); ++i) {
        QWidget* next = tab();
        EXPECT_EQ(next, expected[i]) << "after " << expected[i - 1]->objectName().toStdString() << " came "
                                     << (next ? next->objectName().toStdString() : "nothing");
    }
}

TEST_F(TableEditorTest, EveryWriteNeedsTheSupervisor) {
    addVenue("Bar");
    // Levels 0 to 2 are all below supervisor, so each level must get the refusal for Insert, Edit
    // and Delete alike.
    for (int level : {0, 1, 2}) {
        app::UserAccessLevel = level;
        TestVenues& w = open();
        click(w.ListView1, row(w.ListView1, "Bar"));
        w.txtVenue->setText("Garden");
        for (QPushButton* b : {w.cmdInsert, w.cmdEdit, w.cmdDelete}) {
            prompts.expectMessage(Supervisor, prompts::Icon::Information, "Brantmoor 2");
            b->click();
            prompts.verify();
        }
        // One row, still named "Bar", shows that none of the three buttons wrote anything despite
        // the selected row and the filled box.
        EXPECT_EQ(count("Select Count(*) From Venues"), 1) << level;
        EXPECT_EQ(conn().scalar("Select VenueName From Venues").toString(), "Bar");
        // Viewing and sorting stay open to every user.
        clickHeader(w.ListView1, 1);
        EXPECT_EQ(w.list().sortColumn(), 1);
        // A fresh window is opened for the next level.
        TestVenues::unload();
    }
}

// With no row clicked, both Edit and Delete show their own prompt and return the focus to
// txtVenue, even when txtNote had it.
TEST_F(TableEditorTest, EditAndDeleteWithoutAClickedRowAskForOne) {
    addVenue("Bar");
    TestVenues& w = open();
    w.txtNote->setFocus();
    prompts.expectMessage("Please select a venue to be edited.", prompts::Icon::Information, "Brantmoor 2");
    w.cmdEdit->click();
    EXPECT_EQ(w.focusWidget(), w.txtVenue);
    w.txtNote->setFocus();
    prompts.expectMessage("Please select a venue to be removed.", prompts::Icon::Information, "Brantmoor 2");
    w.cmdDelete->click();
    EXPECT_EQ(w.focusWidget(), w.txtVenue);
}

TEST_F(TableEditorTest, EditAsksOnceAndOnlyAFilledAnswerWrites) {
    const qint64 bar = addVenue("Bar");
    struct Case {
        const char* answer;
        // An empty or blank answer leaves the name alone, while a filled answer is stored
        // untrimmed, unlike insertRow, which trims.
        const char* stored;
    } cases[] = {
        {"", "Bar"},                       // also what Cancel gives
        {"   ", "Bar"},                    // blanks count as empty
        {" Garden Bar ", " Garden Bar "},  // kept as answered
    };
    for (const Case& c : cases) {
        TestVenues& w = open();
        click(w.ListView1, row(w.ListView1, "Bar"));
        ASSERT_EQ(w.selectedKey(), bar);
        prompts.expectInput("Please enter the new venue.", c.answer);
        w.cmdEdit->click();
        prompts.verify();
        EXPECT_EQ(conn().scalar("Select VenueName From Venues").toString(), c.stored) << c.answer;
        // Puts the name back so that the next case starts from "Bar" again.
        conn().execute("Update Venues Set VenueName = 'Bar'");
        TestVenues::unload();
    }
}

TEST_F(TableEditorTest, InputBoxCarriesTheProgramsTitleAndNoDefault) {
    addVenue("Bar");
    TestVenues& w = open();
    click(w.ListView1, w.ListView1->topLevelItem(0));
    // A responder of our own sees the title and default the editor passes.
    struct Spy : prompts::Responder {
        QString title = "?", defaultText = "?";
        prompts::Answer message(const QString&, prompts::Buttons, prompts::Icon, const QString&) override {
            return prompts::Answer::Ok;
        }
        QString input(const QString&, const QString& t, const QString& d) override {
            title = t;
            defaultText = d;
            return {};
        }
        void beep() override {}
        QString openFile(const QString&, const QString&, const QString&) override { return {}; }
        QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
        int exec(QDialog&) override { return 0; }
    } spy;
    prompts::setResponder(&spy);
    w.cmdEdit->click();
    // The fixture's responder is restored so that later expectations in the fixture still see the
    // prompts.
    prompts::setResponder(&prompts);
    EXPECT_EQ(spy.title, "Brantmoor 2");
    EXPECT_EQ(spy.defaultText, "");
}

TEST_F(TableEditorTest, DeleteAsksWithTheExclamationIconAndOnlyYesRemoves) {
    addVenue("Bar");
    TestVenues& w = open();
    click(w.ListView1, w.ListView1->topLevelItem(0));
    // Answering No keeps both the row and the selection. Yes removes the row, empties the list and
    // resets selectedKey to 0.
    prompts.expectMessage("Are you sure you want to remove this venue?", prompts::Icon::Exclamation, "Brantmoor 2",
                          prompts::Answer::No);
    w.cmdDelete->click();
    prompts.verify();
    EXPECT_EQ(count("Select Count(*) From Venues"), 1);
    EXPECT_EQ(w.selectedKey(), w.ListView1->topLevelItem(0)->text(0).toLongLong()) << "No keeps the selection";

    prompts.expectMessage("Are you sure you want to remove this venue?", prompts::Icon::Exclamation, "Brantmoor 2",
                          prompts::Answer::Yes);
    w.cmdDelete->click();
    EXPECT_EQ(count("Select Count(*) From Venues"), 0);
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(w.selectedKey(), 0);
}

TEST_F(TableEditorTest, DeleteThatFailsPartWayLeavesEverythingAsItWas) {
    const qint64 venue = addVenue("Bar");
    // One detail and one booking hang off the venue, so the first two delete statements have rows
    // to remove before the trigger stops the third.
    const qint64 detail = conn().insert("VenueDetails", {"VenueID", "Description"}, {venue, "Table 1"});
    conn().insert("VenueBookings", {"GuestNo", "VenueDetailID"}, {1, detail});
    // The last of the three statements fails.
    conn().execute("Create Trigger refuse Before Delete On Venues Begin Select RAISE(ABORT, 'The venue is locked'); End");
    TestVenues& w = open();
    click(w.ListView1, w.ListView1->topLevelItem(0));
    prompts.expectMessage("Are you sure you want to remove this venue?", prompts::Answer::Yes);
    prompts.expectMessage("The venue is locked", prompts::Icon::Information, "Brantmoor 2");
    w.cmdDelete->click();
    prompts.verify();
    // All three counts unchanged means the two deletes that did succeed were undone with the
    // failed one.
    EXPECT_EQ(count("Select Count(*) From Venues"), 1);
    EXPECT_EQ(count("Select Count(*) From VenueDetails"), 1);
    EXPECT_EQ(count("Select Count(*) From VenueBookings"), 1);
    EXPECT_TRUE(w.isVisible()) << "the window stays open";
    // The database is not left locked: the next write goes through.
    conn().execute("Drop Trigger refuse");
    prompts.expectMessage("Are you sure you want to remove this venue?", prompts::Answer::Yes);
    // The row is clicked again before Delete, and this second delete removes the venue and its
    // booking.
    click(w.ListView1, w.ListView1->topLevelItem(0));
    w.cmdDelete->click();
    EXPECT_EQ(count("Select Count(*) From Venues"), 0);
    EXPECT_EQ(count("Select Count(*) From VenueBookings"), 0);
}

TEST_F(TableEditorTest, InsertClearsTheBoxesRefillsAndForgetsTheRow) {
    addVenue("Bar");
    TestVenues& w = open();
    click(w.ListView1, w.ListView1->topLevelItem(0));
    ASSERT_NE(w.selectedKey(), 0);
    w.txtVenue->setText("  Garden  ");
    w.txtNote->setText("kept?");
    w.cmdInsert->click();
    // The new name is listed trimmed, the Note box is cleared as well, and the clicked row is
    // forgotten, so Edit then asks for a row.
    EXPECT_EQ(names(w.ListView1), QStringList({"Bar", "Garden"}));
    EXPECT_EQ(w.txtVenue->text(), "");
    EXPECT_EQ(w.txtNote->text(), "");
    EXPECT_EQ(w.selectedKey(), 0);
    EXPECT_EQ(w.focusWidget(), w.txtVenue);
    prompts.expectMessage("Please select a venue to be edited.");
    w.cmdEdit->click();
}

TEST_F(TableEditorTest, RefusedOrFailedInsertKeepsTheBoxes) {
    TestVenues& w = open();
    // A refusal can come from three places: checkInsert for a blank name, insertRow through
    // refuseNext, or the database through a trigger whose message is shown. In each case "Garden"
    // stays in the box.
    prompts.expectMessage("Please enter a venue!");
    w.txtVenue->setText("   ");
    w.cmdInsert->click();
    prompts.verify();

    w.txtVenue->setText("Garden");
    w.refuseNext = true;
    prompts.expectMessage("Refused by the editor.");
    w.cmdInsert->click();
    prompts.verify();
    EXPECT_EQ(w.txtVenue->text(), "Garden");

    w.refuseNext = false;
    conn().execute("Create Trigger refuse Before Insert On Venues Begin Select RAISE(ABORT, 'Disk full'); End");
    prompts.expectMessage("Disk full", prompts::Icon::Information, "Brantmoor 2");
    w.cmdInsert->click();
    EXPECT_EQ(w.txtVenue->text(), "Garden");
    EXPECT_EQ(count("Select Count(*) From Venues"), 0);
}

TEST_F(TableEditorTest, ListHidesTheKeySortsByHeaderAndRefillsByNameInTheLastOrder) {
    // Inserted out of order and in mixed case; the list still comes out as "Ante Room", "bar",
    // "Cellar".
    for (const char* n : {"Cellar", "bar", "Ante Room"}) addVenue(n);
    TestVenues& w = open();
    EXPECT_EQ(w.lookups, 1);
    ASSERT_EQ(w.ListView1->columnCount(), 3);
    EXPECT_TRUE(w.ListView1->isColumnHidden(0));
    EXPECT_FALSE(w.ListView1->isColumnHidden(1));
    EXPECT_EQ(w.ListView1->headerItem()->text(0), "Venue ID");
    EXPECT_EQ(w.ListView1->headerItem()->text(1), "Venue Name");
    EXPECT_EQ(names(w.ListView1), QStringList({"Ante Room", "bar", "Cellar"})) << "sorted by name, case ignored";

    // Clicking the sorted column flips it to descending, and a second click flips it back.
    clickHeader(w.ListView1, 1);
    EXPECT_EQ(names(w.ListView1), QStringList({"Cellar", "bar", "Ante Room"}));
    clickHeader(w.ListView1, 1);
    EXPECT_EQ(names(w.ListView1), QStringList({"Ante Room", "bar", "Cellar"}));
    clickHeader(w.ListView1, 2);  // another column: sorted on it, order flipped again
    EXPECT_EQ(w.list().sortColumn(), 2);
    EXPECT_FALSE(w.list().sortAscending());

    // The next refill sorts by name again, in the order last chosen.
    w.txtVenue->setText("Dining Room");
    w.cmdInsert->click();
    EXPECT_EQ(w.list().sortColumn(), 1);
    EXPECT_EQ(names(w.ListView1), QStringList({"Dining Room", "Cellar", "bar", "Ante Room"}));
}

TEST_F(TableEditorTest, EmptyTableLeavesTheSortAlone) {
    TestVenues& w = open();
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
    // A sort column of -1 shows that no sort was applied to an empty list.
    EXPECT_EQ(w.list().sortColumn(), -1);
}

TEST_F(TableEditorTest, EveryRefillAndWriteOpensAFreshConnection) {
    addVenue("Bar");
    TestVenues& w = open();
    // Another database file takes the place of the first: the next write and refill
    // reach it, not a connection kept from before.
    const QString other = QDir(dir()).filePath("db/other.mdb");
    testsupport::makeDatabase(other);
    app::DatabaseFilePath = other;
    w.txtVenue->setText("Garden");
    w.cmdInsert->click();
    EXPECT_EQ(names(w.ListView1), QStringList({"Garden"}));
    EXPECT_EQ(count("Select Count(*) From Venues Where VenueName = 'Garden'"), 0);
}

TEST_F(TableEditorTest, DatabaseErrorsShowTheirDescriptionAndTheWindowStays) {
    conn().execute("Drop Table Venues");
    // Opening over a dropped table shows the database's own message. The window still opens with
    // an empty list.
    prompts.expectMessageContaining("no such table: Venues");
    TestVenues& w = open();
    prompts.verify();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
}

TEST_F(TableEditorTest, EnterPressesOnlyAFocusedButtonOrTheChosenOne) {
    TestVenues& w = open();
    w.txtVenue->setText("Garden");
    w.txtVenue->setFocus();
    // Enter in a box presses nothing. Enter on a focused button presses that button, and after
    // setEnterButton it presses the chosen button from anywhere.
    keyClick(w.txtVenue, Qt::Key_Return);
    EXPECT_EQ(count("Select Count(*) From Venues"), 0) << "Enter in a box adds nothing by accident";

    w.cmdInsert->setFocus();
    keyClick(w.cmdInsert, Qt::Key_Return);
    EXPECT_EQ(count("Select Count(*) From Venues"), 1) << "Enter on a focused button presses it";

    w.setEnterButton(w.cmdClose);
    w.txtVenue->setFocus();
    keyClick(w.txtVenue, Qt::Key_Return);
    // The unload is deferred, so pending deletions are run before isLoaded is checked.
    flushDeletes();
    EXPECT_FALSE(TestVenues::isLoaded()) << "the chosen button (Close) unloads the window";
}

TEST_F(TableEditorTest, ProperCaseWhenTheFocusLeavesTheBox) {
    TestVenues& w = open();
    w.txtVenue->setFocus();
    keyClicks(w.txtVenue, "the OLD bar");
    EXPECT_EQ(w.txtVenue->text(), "the OLD bar") << "typing is left alone";
    // Unlike click(), a mouse click moves the focus to the button, so the box is left, and
    // recased, before the insert reads it.
    mouseClick(w.cmdInsert);
    EXPECT_EQ(conn().scalar("Select VenueName From Venues").toString(), "The Old Bar");
}

TEST_F(TableEditorTest, HelpOpensTheEditorsPageAndCloseUnloads) {
    RecordingLauncher browser;
    launcher::setLauncher(&browser);
    mdiMainForm::instance();
    TestVenues& w = open();
    w.cmdHelp->click();
    ASSERT_EQ(browser.opened.size(), 1);
    // The page is the help name from the constructor, as an .html file under the test directory's
    // help folder.
    EXPECT_EQ(browser.opened[0].toLocalFile(), QDir(dir()).filePath("help/addremovevenues.html"));
    w.cmdClose->click();
    flushDeletes();
    EXPECT_FALSE(TestVenues::isLoaded());
    mdiMainForm::unload();
    flushDeletes();
    // Clears the recording launcher, which goes out of scope at the end of this test.
    launcher::setLauncher(nullptr);
}

}  // namespace
