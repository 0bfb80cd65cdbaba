// The venues editor and the venue details editor: what they list, their checks and
// messages, the supervisor's rights, the typing rules and the two cascades.
#include "program/mdiMainForm.h"
#include "platform/desktop/launcher.h"
#include "venues/frmVenueDetails.h"
#include "venues/frmVenues.h"
#include "venues_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace editortest;
using namespace venuetest;

namespace {

// Message texts the editors are expected to show; Title is the caption expected on every message
// box in these tests.
const QString Supervisor = "You need supervisor access level to carry out this command.";
const QString Title = "Brantmoor 2";
const QString RemoveVenue =
    "Are you sure you want to remove this venue?\nRemoving this venue will remove all of the venue details and "
    "venue bookings associated with this venue.";
const QString RemoveDetail =
    "Are you sure you want to remove this venue detail?\nRemoving the venue detail will also remove the venue "
    "booking history.";

// Records each URL passed to openUrl and reports success, so the help test can check which help
// file each editor asks for.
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

class VenueEditors : public VenueTest {
protected:
    void TearDown() override {
        // The recording launcher lives on a test's stack, so the global pointer is cleared here to
        // keep later tests from reaching a destroyed object.
        launcher::setLauncher(nullptr);
        VenueTest::TearDown();
    }
    // Clicks the row showing text in column c (which must be there).
    template <class W>
    void pick(W& w, int c, const QString& text) {
        // An ASSERT failing inside this helper returns only from the helper; the streamed text
        // names the row that was not found.
        QTreeWidgetItem* item = row(w.ListView1, c, text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        click(w.ListView1, item);
    }
};

// ---- both editors -------------------------------------------------------------------

TEST_F(VenueEditors, EveryChangeNeedsTheSupervisorButListingAndSortingDoNot) {
    const qint64 v = addVenue("Restaurant");
    addVenue("Bar");
    addDetail(v, "Table 1");
    const QString before = venueSnapshot();
    // Two levels times three commands gives six rounds, and each round opens both editors and
    // tries one change.
    for (int level : {1, 2}) {
        for (const char* command : {"cmdInsert", "cmdEdit", "cmdDelete"}) {
            SCOPED_TRACE(QString("level %1, %2").arg(level).arg(command).toStdString());
            // Set before each window opens, so the refusal below comes from the level in force at
            // that moment.
            app::UserAccessLevel = level;
            {
                frmVenues& w = open<frmVenues>();
                EXPECT_EQ(column(w.ListView1, 1), QStringList({"Bar", "Restaurant"}));
                // The first click on the name header reverses the ascending order, so listing and
                // sorting both still work at a level without supervisor access.
                clickHeader(w.ListView1, 1);
                EXPECT_EQ(column(w.ListView1, 1), QStringList({"Restaurant", "Bar"}));
                pick(w, 1, "Bar");
                // Text is typed and a row is picked so that the command would have something to
                // change if it ran.
                w.txtVenue->setText("Lounge");
                prompts.expectMessage(Supervisor, prompts::Icon::Information, Title);
                w.findChild<QPushButton*>(command)->click();
                prompts.verify();
                frmVenues::unload();
            }
            {
                frmVenueDetails& w = open<frmVenueDetails>();
                EXPECT_EQ(column(w.ListView1, 2), QStringList({"Table 1"}));
                pick(w, 2, "Table 1");
                w.txtVenueDetail->setText("Table 2");
                prompts.expectMessage(Supervisor, prompts::Icon::Information, Title);
                w.findChild<QPushButton*>(command)->click();
                prompts.verify();
                frmVenueDetails::unload();
            }
            // Destroys the unloaded windows before the snapshot is compared; an equal snapshot
            // shows that none of the six commands wrote anything in either editor.
            flushDeletes();
            EXPECT_EQ(venueSnapshot(), before);
        }
    }
}

TEST_F(VenueEditors, QuotesAreRefusedInTheBoxAndKeptInEditsAnswer) {
    const qint64 v = addVenue("Bar");
    const qint64 stool = addDetail(v, "Stool");
    // One entry per editor: the input-box prompt for Edit, the row and column to click, and a
    // query that reads the stored name back by its key.
    struct Editor {
        const char* window;
        const char* box;
        QString editPrompt;
        const char* listed;  // the row to click for Edit
        int column;
        QString select;  // the name as stored after Edit
    } editors[] = {
        {"frmVenues", "txtVenue", "Please enter the new venue.", "Bar", 1,
         QString("Select VenueName From Venues Where VenueID = %1").arg(v)},
        {"frmVenueDetails", "txtVenueDetail", "Please enter the new venue detail.", "Stool", 2,
         QString("Select Description From VenueDetails Where VenueDetailID = %1").arg(stool)},
    };
    for (const Editor& e : editors) {
        SCOPED_TRACE(e.window);
        QDialog* w = nullptr;
        if (QString(e.window) == "frmVenues")
            w = &open<frmVenues>();
        else
            w = &open<frmVenueDetails>();
        auto* box = w->findChild<QLineEdit*>(e.box);
        auto* list = w->findChild<QTreeWidget*>("ListView1");

        // Typed: each quote is dropped with a beep.
        const int beeps = prompts.beeps();
        box->setFocus();
        // The typed text holds two quotes; both are dropped, giving "oneils" and two beeps.
        keyClicks(box, "o'neil\"s");
        EXPECT_EQ(box->text(), "oneils");
        EXPECT_EQ(prompts.beeps(), beeps + 2);

        // Pasted: the quotes never reach the box either.
        box->clear();
        // The pasted text holds three quotes, yet the count rises by only one, so a paste beeps
        // once however many quotes it loses.
        QApplication::clipboard()->setText("king's \"arms\"");
        box->paste();
        EXPECT_EQ(box->text(), "kings arms");
        EXPECT_EQ(prompts.beeps(), beeps + 3);

        // Answered in Edit's input box: stored with its quotes, in proper case, untrimmed,
        // without a message of any kind.
        click(list, row(list, e.column, e.listed));
        prompts.expectInput(e.editPrompt, "o'neill's  \"bar\" ");
        w->findChild<QPushButton*>("cmdEdit")->click();
        prompts.verify();
        EXPECT_EQ(text(e.select), "O'neill's  \"bar\" ");
        EXPECT_NE(row(list, e.column, "O'neill's  \"bar\" "), nullptr);
        // No beep is added by Edit, because quotes are refused only in the box.
        EXPECT_EQ(prompts.beeps(), beeps + 3);
        // Everything is unloaded and destroyed so that the second editor starts from a fresh
        // window.
        forms::unloadAll();
        flushDeletes();
    }
}

TEST_F(VenueEditors, NullNamesShowEmptyAndNeverCrash) {
    const qint64 v = addVenue(QVariant());
    addDetail(v, QVariant());
    // No venue with key 999 exists, so this detail has no venue row to join to.
    addDetail(999, "Lost Table");  // a detail whose venue is missing
    frmVenues& venues = open<frmVenues>();
    EXPECT_EQ(column(venues.ListView1, 1), QStringList({""}));
    frmVenues::unload();
    frmVenueDetails& details = open<frmVenueDetails>();
    // The combo has only the Null-named venue, shown as empty text.
    EXPECT_EQ(details.cboVenue->count(), 1);
    EXPECT_EQ(details.cboVenue->itemText(0), "");
    // Both details are listed, including the one whose venue is missing, so the list does not drop
    // details without a venue.
    EXPECT_EQ(details.ListView1->topLevelItemCount(), 2);
    EXPECT_NE(row(details.ListView1, 2, "Lost Table"), nullptr);
    EXPECT_NE(row(details.ListView1, 2, ""), nullptr);
    // A venue without a name can still be given details.
    details.txtVenueDetail->setText("Corner");
    details.cmdInsert->click();
    // The new detail is stored under the Null-named venue's key.
    EXPECT_EQ(count("Select Count(*) From VenueDetails Where VenueID = ? And Description = 'Corner'", {v}), 1);
}

TEST_F(VenueEditors, HelpAndEnter) {
    RecordingLauncher browser;
    launcher::setLauncher(&browser);
    mdiMainForm::instance();
    open<frmVenues>().cmdHelp->click();
    open<frmVenueDetails>().cmdHelp->click();
    ASSERT_EQ(browser.opened.size(), 2);
    // Each editor's Help opens its own local page under the program's help folder.
    EXPECT_EQ(browser.opened[0].toLocalFile(), QDir(dir()).filePath("help/addremovevenues.html"));
    EXPECT_EQ(browser.opened[1].toLocalFile(), QDir(dir()).filePath("help/addremovevenuedetails.html"));
    forms::unloadAll();
    flushDeletes();

    // Enter in the name box closes the window and adds nothing.
    frmVenues& w = open<frmVenues>();
    w.txtVenue->setFocus();
    keyClicks(w.txtVenue, "Lounge");
    // Return is tried here and Enter on the details editor below, so both keys close a window
    // without inserting what was typed.
    keyClick(w.txtVenue, Qt::Key_Return);
    flushDeletes();
    EXPECT_FALSE(frmVenues::isLoaded());
    frmVenueDetails& d = open<frmVenueDetails>();
    d.txtVenueDetail->setFocus();
    keyClick(d.txtVenueDetail, Qt::Key_Enter);
    flushDeletes();
    EXPECT_FALSE(frmVenueDetails::isLoaded());
    // "Lounge" was typed and Enter pressed, yet the table stays empty.
    EXPECT_EQ(count("Select Count(*) From Venues"), 0);
}

// ---- venues -----------------------------------------------------------------------

TEST_F(VenueEditors, VenuesWindowShowsItsCaptionsAndEveryVenueByName) {
    // The names are added out of order, with "Restaurant" twice and one in lowercase.
    for (const char* n : {"Restaurant", "bar", "Function Room", "Restaurant"}) addVenue(n);
    frmVenues& w = open<frmVenues>();
    EXPECT_EQ(w.windowTitle(), "Add / Remove Venues");
    EXPECT_EQ(w.Label8->text(), "Add / Remove Venues");
    EXPECT_EQ(w.Label11->text(), "Add or Remove the venues used in the hotel, motel or guest house.");
    EXPECT_EQ(w.Frame1->title(), "New Venue");
    EXPECT_EQ(w.Frame2->title(), "Current Venues in Database");
    EXPECT_EQ(w.Label2->text(), "Venue:");
    EXPECT_EQ(w.Label2->buddy(), w.txtVenue);
    EXPECT_EQ(w.cmdInsert->text(), "Insert >");
    EXPECT_EQ(w.cmdDelete->text(), "< Delete");
    ASSERT_EQ(w.ListView1->columnCount(), 2);
    EXPECT_EQ(w.ListView1->headerItem()->text(0), "Venue ID");
    EXPECT_EQ(w.ListView1->headerItem()->text(1), "Venue Name");
    // The hidden first column holds the key; only the name shows.
    EXPECT_TRUE(w.ListView1->isColumnHidden(0));
    // The sort ignores case, since "bar" comes before "Function Room" although 'F' precedes 'b' by
    // code point, and both Restaurant rows are kept.
    EXPECT_EQ(column(w.ListView1, 1), QStringList({"bar", "Function Room", "Restaurant", "Restaurant"}));
    // The key is 0 while no row is picked.
    EXPECT_EQ(w.selectedKey(), 0);
}

TEST_F(VenueEditors, VenueInsertChecksTheNameAndStoresItTrimmedInProperCase) {
    struct Case {
        const char* typed;
        QString message;
        const char* stored;  // nullptr: nothing added
    } cases[] = {
        {"", "Please enter a venue!", nullptr},
        {"    ", "Please enter a venue!", nullptr},
        {"  the blue BAR  ", "", "The Blue Bar"},
        {"restaurant", "", "Restaurant"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Clearing the table before each case lets one Select read back the single stored name.
        conn().execute("Delete From Venues");
        frmVenues& w = open<frmVenues>();
        w.txtVenue->setFocus();
        keyClicks(w.txtVenue, c.typed);
        if (!c.message.isEmpty()) prompts.expectMessage(c.message, prompts::Icon::Information, Title);
        // A real mouse click can move focus to the button, so the focus check that follows shows
        // the window puts focus back in the box after a refusal and after an insert.
        mouseClick(w.cmdInsert);
        prompts.verify();
        EXPECT_EQ(w.focusWidget(), w.txtVenue);
        if (c.stored) {
            // "  the blue BAR  " is trimmed and each word raised, giving "The Blue Bar".
            EXPECT_EQ(text("Select VenueName From Venues"), c.stored);
            EXPECT_EQ(w.txtVenue->text(), "");
            EXPECT_EQ(column(w.ListView1, 1), QStringList({c.stored}));
        } else {
            EXPECT_EQ(count("Select Count(*) From Venues"), 0);
        }
        frmVenues::unload();
    }
    // A name may repeat.
    frmVenues& w = open<frmVenues>();
    for (int i = 0; i < 2; ++i) {
        w.txtVenue->setText("Bar");
        w.cmdInsert->click();
    }
    EXPECT_EQ(column(w.ListView1, 1), QStringList({"Bar", "Bar", "Restaurant"}));
}

TEST_F(VenueEditors, VenueEditRenamesInProperCaseKeepingTheBlanks) {
    const qint64 id = addVenue("Bar");
    struct Case {
        bool clickRow;
        QString message;
        const char* answer;  // nullptr: no input box
        const char* stored;
    } cases[] = {
        {false, "Please select a venue to be edited.", nullptr, "Bar"},
        {true, "", "", "Bar"},
        {true, "", "   ", "Bar"},
        {true, "", " the  LONG bar ", " The  Long Bar "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "(none)");
        // Each case starts from the same stored name, so "Bar" is always the row to pick.
        conn().execute("Update Venues Set VenueName = 'Bar'");
        frmVenues& w = open<frmVenues>();
        if (c.clickRow) pick(w, 1, "Bar");
        if (!c.message.isEmpty()) prompts.expectMessage(c.message, prompts::Icon::Information, Title);
        // An empty or all-blank answer leaves the name as it was; an answer with text is stored in
        // proper case without trimming, so " the  LONG bar " becomes " The  Long Bar ".
        if (c.answer) prompts.expectInput("Please enter the new venue.", c.answer);
        w.cmdEdit->click();
        prompts.verify();
        EXPECT_EQ(text("Select VenueName From Venues Where VenueID = ?", {id}), c.stored);
        if (QString(c.stored) != "Bar") {
            EXPECT_EQ(column(w.ListView1, 1), QStringList({c.stored}));
            // After a real rename the list is filled again and the picked row is lost, so a second
            // Edit asks for a row.
            prompts.expectMessage("Please select a venue to be edited.");
            w.cmdEdit->click();  // the refill forgot the row
        } else if (c.clickRow) {
            EXPECT_EQ(w.selectedKey(), id) << "an answer that changes nothing keeps the row";
        }
        frmVenues::unload();
    }
}

TEST_F(VenueEditors, VenueEditOfAVenueRemovedAtAnotherDeskIsReportedNotIgnored) {
    addVenue("Bar");
    frmVenues& w = open<frmVenues>();
    pick(w, 1, "Bar");
    // The row is removed behind the open window after it was read, yet Edit still asks for the new
    // name first.
    conn().execute("Delete From Venues");
    prompts.expectInput("Please enter the new venue.", "Lounge");
    prompts.expectMessageContaining("This venue was removed at another desk after this window read it");
    w.cmdEdit->click();
    EXPECT_EQ(count("Select Count(*) From Venues"), 0);
    // Nothing is added back, and the list is read again, now empty.
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0) << "the list is read again";
}

TEST_F(VenueEditors, VenueDeleteAsksFirstAndClearsTheSelection) {
    addVenue("Bar");
    addVenue("Lounge");
    struct Case {
        bool clickRow;
        QString message;
        prompts::Answer answer;
        QStringList left;
    } cases[] = {
        {false, "Please select a venue to be removed.", prompts::Answer::Yes, {"Bar", "Lounge"}},
        {true, "", prompts::Answer::No, {"Bar", "Lounge"}},
        {true, "", prompts::Answer::Yes, {"Lounge"}},
    };
    for (const Case& c : cases) {
        frmVenues& w = open<frmVenues>();
        if (c.clickRow) pick(w, 1, "Bar");
        if (!c.message.isEmpty())
            prompts.expectMessage(c.message, prompts::Icon::Information, Title);
        else
            prompts.expectMessage(RemoveVenue, prompts::Icon::Exclamation, Title, c.answer);
        w.cmdDelete->click();
        prompts.verify();
        EXPECT_EQ(column(w.ListView1, 1), c.left);
        if (c.answer == prompts::Answer::Yes) {
            // The check also covers the first case, where only the select message shows, so focus
            // returns to the name box there too.
            EXPECT_EQ(w.focusWidget(), w.txtVenue);
        }
        frmVenues::unload();
    }
    frmVenues& w = open<frmVenues>();
    pick(w, 1, "Lounge");
    prompts.expectMessage(RemoveVenue, prompts::Answer::Yes);
    w.cmdDelete->click();
    // After Lounge is removed no row stays picked, so a second Delete only asks for one.
    prompts.expectMessage("Please select a venue to be removed.");
    w.cmdDelete->click();
    EXPECT_EQ(count("Select Count(*) From Venues"), 0);
}

// ---- venue details ----------------------------------------------------------------

TEST_F(VenueEditors, DetailsWindowShowsItsCaptionsVenuesAndDetails) {
    const qint64 bar = addVenue("Bar"), rest = addVenue("Restaurant");
    addDetail(rest, "Table 2");
    addDetail(bar, "Stool");
    // Details are added out of venue order, and the list below still comes back sorted by venue
    // name.
    addDetail(rest, "Table 1");
    frmVenueDetails& w = open<frmVenueDetails>();
    EXPECT_EQ(w.windowTitle(), "Add / Remove Venue Details");
    EXPECT_EQ(w.Label8->text(), "Add / Remove Venue Details");
    EXPECT_EQ(w.Label11->text(), "Add or Remove the venue details used by the hotel, motel or guest house.");
    EXPECT_EQ(w.Frame1->title(), "New Venue Detail");
    EXPECT_EQ(w.Frame2->title(), "Current Venue Details in Database");
    EXPECT_EQ(w.Label1->text(), "Venue:");
    EXPECT_EQ(w.Label1->buddy(), w.cboVenue);
    EXPECT_EQ(w.Label2->text(), "Venue Detail:");
    EXPECT_EQ(w.Label2->buddy(), w.txtVenueDetail);
    EXPECT_EQ(w.Label3->text(), "Detail: i.e. table name or some other unique identifier");
    ASSERT_EQ(w.cboVenue->count(), 2);
    // The combo is sorted by name with the first entry current, and each entry keeps its venue key
    // as item data.
    EXPECT_EQ(w.cboVenue->currentText(), "Bar");
    EXPECT_EQ(w.cboVenue->itemData(1).toLongLong(), rest);
    ASSERT_EQ(w.ListView1->columnCount(), 3);
    EXPECT_EQ(w.ListView1->headerItem()->text(0), "Venue Detail ID");
    EXPECT_EQ(w.ListView1->headerItem()->text(1), "Venue Name");
    EXPECT_EQ(w.ListView1->headerItem()->text(2), "Venue Detail");
    EXPECT_TRUE(w.ListView1->isColumnHidden(0));
    EXPECT_EQ(column(w.ListView1, 1), QStringList({"Bar", "Restaurant", "Restaurant"}));
    // Tab order: the venue, the detail, then the buttons.
    w.cboVenue->setFocus();
    // tab() moves focus once and returns the widget that then has focus.
    EXPECT_EQ(tab(), w.txtVenueDetail);
    EXPECT_EQ(tab(), w.cmdInsert);
}

TEST_F(VenueEditors, DetailInsertChecksVenueAndTextAndStoresTrimmedProperCase) {
    frmVenueDetails& empty = open<frmVenueDetails>();
    empty.txtVenueDetail->setText("Table 1");
    // With no venues in the combo, Insert refuses even though a detail was typed.
    prompts.expectMessage("Please select a venue!", prompts::Icon::Information, Title);
    empty.cmdInsert->click();
    prompts.verify();
    EXPECT_EQ(count("Select Count(*) From VenueDetails"), 0);
    frmVenueDetails::unload();

    addVenue("Bar");
    const qint64 rest = addVenue("Restaurant");
    frmVenueDetails& w = open<frmVenueDetails>();
    w.cboVenue->setCurrentIndex(1);
    w.txtVenueDetail->setFocus();
    // Blanks alone count as no detail; the refusal puts focus back in the box and adds nothing.
    keyClicks(w.txtVenueDetail, "   ");
    prompts.expectMessage("Please enter a venue detail.", prompts::Icon::Information, Title);
    mouseClick(w.cmdInsert);
    prompts.verify();
    EXPECT_EQ(w.focusWidget(), w.txtVenueDetail);
    EXPECT_EQ(count("Select Count(*) From VenueDetails"), 0);

    // The same text is inserted twice: each time it is trimmed, raised to "Window Table", stored
    // under the venue at index 1, and the box is cleared with focus back in it.
    for (int i = 0; i < 2; ++i) {
        w.txtVenueDetail->setFocus();
        keyClicks(w.txtVenueDetail, "  window TABLE ");
        mouseClick(w.cmdInsert);
        EXPECT_EQ(w.txtVenueDetail->text(), "");
        EXPECT_EQ(w.focusWidget(), w.txtVenueDetail);
    }
    EXPECT_EQ(count("Select Count(*) From VenueDetails Where VenueID = ? And Description = 'Window Table'", {rest}), 2);
    EXPECT_EQ(column(w.ListView1, 2), QStringList({"Window Table", "Window Table"}));
}

TEST_F(VenueEditors, DetailInsertForAVenueRemovedAtAnotherDeskAddsNoOrphan) {
    const qint64 v = addVenue("Bar");
    frmVenueDetails& w = open<frmVenueDetails>();
    // The venue goes after the window has filled its combo, so the combo still offers it.
    conn().execute("Delete From Venues Where VenueID = ?", {v});
    w.txtVenueDetail->setText("Stool");
    prompts.expectMessage("The selected venue is no longer in the database.\nPlease close this window and open it again.",
                          prompts::Icon::Information, Title);
    w.cmdInsert->click();
    prompts.verify();
    EXPECT_EQ(count("Select Count(*) From VenueDetails"), 0);
    // The refusal keeps the typed text in the box.
    EXPECT_EQ(w.txtVenueDetail->text(), "Stool");
}

TEST_F(VenueEditors, DetailEditRenamesOnlyTheDescription) {
    const qint64 v = addVenue("Restaurant");
    const qint64 id = addDetail(v, "Table 1");
    struct Case {
        bool clickRow;
        QString message;
        const char* answer;
        const char* stored;
    } cases[] = {
        {false, "Please select a venue detail to be edited.", nullptr, "Table 1"},
        {true, "", "", "Table 1"},
        {true, "", "  ", "Table 1"},
        {true, "", "window  table", "Window  Table"},
        {true, "", " corner ", " Corner "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "(none)");
        conn().execute("Update VenueDetails Set Description = 'Table 1'");
        frmVenueDetails& w = open<frmVenueDetails>();
        if (c.clickRow) pick(w, 2, "Table 1");
        if (!c.message.isEmpty()) prompts.expectMessage(c.message, prompts::Icon::Information, Title);
        if (c.answer) prompts.expectInput("Please enter the new venue detail.", c.answer);
        w.cmdEdit->click();
        prompts.verify();
        // Answers are stored as in the venues editor: "window  table" keeps its double blank, and
        // " corner " keeps both outer blanks.
        EXPECT_EQ(text("Select Description From VenueDetails Where VenueDetailID = ?", {id}), c.stored);
        // Despite its name, this helper returns the single value the query gives, here the
        // detail's VenueID, so this shows that Edit leaves the venue unchanged.
        EXPECT_EQ(count("Select VenueID From VenueDetails Where VenueDetailID = ?", {id}), v);
        if (QString(c.stored) != "Table 1") {
            // After a real rename focus goes to the detail box and the picked row is lost, as the
            // second Edit shows.
            EXPECT_EQ(w.focusWidget(), w.txtVenueDetail);
            prompts.expectMessage("Please select a venue detail to be edited.");
            w.cmdEdit->click();
        }
        frmVenueDetails::unload();
    }
}

TEST_F(VenueEditors, DetailRefillSortsByVenueNameAgainInTheDirectionLastChosen) {
    const qint64 a = addVenue("Arbour"), c = addVenue("Cellar");
    addDetail(a, "Zed");
    addDetail(c, "Alpha");
    frmVenueDetails& w = open<frmVenueDetails>();
    // The first click on a header sorts descending; the two clicks after it give ascending and
    // then descending again.
    clickHeader(w.ListView1, 2);  // by detail, descending
    EXPECT_EQ(column(w.ListView1, 2), QStringList({"Zed", "Alpha"}));
    clickHeader(w.ListView1, 2);  // by detail, ascending
    clickHeader(w.ListView1, 2);  // descending again
    w.cboVenue->setCurrentIndex(0);
    w.txtVenueDetail->setText("Middle");
    w.cmdInsert->click();
    // The refill after Insert sorts by venue name rather than by the detail column last clicked,
    // but keeps the descending direction, giving Cellar before both Arbour rows.
    EXPECT_EQ(column(w.ListView1, 1), QStringList({"Cellar", "Arbour", "Arbour"}));
}

TEST_F(VenueEditors, DetailDeleteAsksFirstAndClearsTheSelection) {
    const qint64 v = addVenue("Bar");
    addDetail(v, "Stool");
    struct Case {
        bool clickRow;
        QString message;
        prompts::Answer answer;
        qint64 left;
    } cases[] = {
        {false, "Please select a venue detail to be removed.", prompts::Answer::Yes, 1},
        {true, "", prompts::Answer::No, 1},
        {true, "", prompts::Answer::Yes, 0},
    };
    for (const Case& c : cases) {
        frmVenueDetails& w = open<frmVenueDetails>();
        if (c.clickRow) pick(w, 2, "Stool");
        if (!c.message.isEmpty())
            prompts.expectMessage(c.message, prompts::Icon::Information, Title);
        else
            prompts.expectMessage(RemoveDetail, prompts::Icon::Exclamation, Title, c.answer);
        w.cmdDelete->click();
        prompts.verify();
        EXPECT_EQ(count("Select Count(*) From VenueDetails"), c.left);
        EXPECT_EQ(w.ListView1->topLevelItemCount(), c.left);
        if (c.answer == prompts::Answer::Yes) {
            EXPECT_EQ(w.focusWidget(), w.txtVenueDetail);
        }
        frmVenueDetails::unload();
    }
    // Removing details never removes their venue.
    EXPECT_EQ(count("Select Count(*) From Venues"), 1) << "the venue stays";
}

// ---- cascades -----------------------------------------------------------------------

// Two venues with two details each, every detail booked by the guests of two bookings.
class VenueCascade : public VenueEditors {
protected:
    void SetUp() override {
        VenueEditors::SetUp();
        bar = addVenue("Bar");
        rest = addVenue("Restaurant");
        barStool = addDetail(bar, "Stool");
        barCorner = addDetail(bar, "Corner");
        table1 = addDetail(rest, "Table 1");
        table2 = addDetail(rest, "Table 2");
        const qint64 b1 = addStay("2026-12-09", "2026-12-12"), b2 = addStay("2026-12-10", "2026-12-11");
        const qint64 ann = addGuestNamed(b1, "Ann", "101"), bob = addGuestNamed(b2, "Bob", "102");
        // Four details times two guests gives eight venue bookings, two on each detail.
        for (qint64 d : {barStool, barCorner, table1, table2}) {
            book(ann, d, "2026-12-10", "19:00:00");
            book(bob, d, "2026-12-10", "20:00:00");
        }
    }
    qint64 bar = 0, rest = 0, barStool = 0, barCorner = 0, table1 = 0, table2 = 0;
};

TEST_F(VenueCascade, RemovingAVenueTakesItsDetailsAndTheirBookingsAndNothingElse) {
    frmVenues& w = open<frmVenues>();
    pick(w, 1, "Restaurant");
    prompts.expectMessage(RemoveVenue, prompts::Answer::Yes);
    w.cmdDelete->click();
    EXPECT_EQ(text("Select group_concat(VenueName) From Venues"), "Bar");
    EXPECT_EQ(count("Select Count(*) From VenueDetails Where VenueID = ?", {rest}), 0);
    EXPECT_EQ(count("Select Count(*) From VenueDetails"), 2);
    // Restaurant's two details and their four bookings go, leaving 8 - 4 = 4 bookings, while
    // guests, stays and the other venue are kept.
    EXPECT_EQ(count("Select Count(*) From VenueBookings Where VenueDetailID In (?, ?)", {table1, table2}), 0);
    EXPECT_EQ(count("Select Count(*) From VenueBookings"), 4);
    EXPECT_EQ(count("Select Count(*) From Guests"), 2) << "the guests stay";
    EXPECT_EQ(count("Select Count(*) From Bookings"), 2);
    EXPECT_EQ(venueOrphans(), 0);
    EXPECT_EQ(column(w.ListView1, 1), QStringList({"Bar"}));
}

TEST_F(VenueCascade, RemovingAVenueWithoutDetailsRemovesOnlyTheVenue) {
    addVenue("Garden");
    frmVenues& w = open<frmVenues>();
    pick(w, 1, "Garden");
    prompts.expectMessage(RemoveVenue, prompts::Answer::Yes);
    w.cmdDelete->click();
    // Garden had nothing under it, so the setup's two venues, four details and eight bookings all
    // remain.
    EXPECT_EQ(count("Select Count(*) From Venues"), 2);
    EXPECT_EQ(count("Select Count(*) From VenueDetails"), 4);
    EXPECT_EQ(count("Select Count(*) From VenueBookings"), 8);
}

TEST_F(VenueCascade, RemovingADetailTakesOnlyItsBookings) {
    frmVenueDetails& w = open<frmVenueDetails>();
    pick(w, 2, "Corner");
    prompts.expectMessage(RemoveDetail, prompts::Answer::Yes);
    w.cmdDelete->click();
    EXPECT_EQ(count("Select Count(*) From VenueDetails Where VenueDetailID = ?", {barCorner}), 0);
    EXPECT_EQ(count("Select Count(*) From VenueDetails"), 3);
    EXPECT_EQ(count("Select Count(*) From VenueBookings Where VenueDetailID = ?", {barCorner}), 0);
    // Corner carried two of the eight bookings, leaving six, and both venues stay.
    EXPECT_EQ(count("Select Count(*) From VenueBookings"), 6);
    EXPECT_EQ(count("Select Count(*) From Venues"), 2);
    EXPECT_EQ(venueOrphans(), 0);
}

TEST_F(VenueCascade, AFailureAtAnyStepLeavesEverythingAsItWas) {
    struct Case {
        bool venue;  // the venues editor, else the details editor
        const char* table;
    } cases[] = {
        {true, "VenueBookings"},  {true, "VenueDetails"},  {true, "Venues"},
        {false, "VenueBookings"}, {false, "VenueDetails"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 refusing %2").arg(c.venue ? "venue" : "detail", c.table).toStdString());
        const QString before = venueSnapshot();
        // Makes every delete on this table fail, so that step of the removal fails.
        refuse("Delete", c.table);
        const QString failure = QString("%1 cannot be changed now").arg(c.table);
        if (c.venue) {
            frmVenues& w = open<frmVenues>();
            pick(w, 1, "Restaurant");
            prompts.expectMessage(RemoveVenue, prompts::Answer::Yes);
            prompts.expectMessage(failure, prompts::Icon::Information, Title);
            w.cmdDelete->click();
            EXPECT_EQ(column(w.ListView1, 1), QStringList({"Bar", "Restaurant"}));
        } else {
            frmVenueDetails& w = open<frmVenueDetails>();
            pick(w, 2, "Table 1");
            prompts.expectMessage(RemoveDetail, prompts::Answer::Yes);
            prompts.expectMessage(failure, prompts::Icon::Information, Title);
            w.cmdDelete->click();
            EXPECT_EQ(w.ListView1->topLevelItemCount(), 4);
        }
        prompts.verify();
        // Whichever table refuses, the snapshot is unchanged: no rows removed by other steps stay
        // removed, and the list keeps its rows.
        EXPECT_EQ(venueSnapshot(), before);
        // Lets deletes on the table work again before the next case.
        allow(c.table);
        forms::unloadAll();
        flushDeletes();
    }
}

}  // namespace
