/*
 * Tests the seasons editor: its captions and sorting, rereading a list that could not be read at
 * opening, inserting and renaming with rights and name checks, and removing a season together with
 * its rates. Cases follow the same pattern as the other editor tests: set tables and the access
 * level, open, queue prompts, click, verify, unload. SeasonCascade gives two types a rate in both
 * Winter and Summer and records a payment priced with Winter. This shows that removing Winter
 * deletes only Winter's rates, and that a refused delete changes nothing.
 */
#include "setup/frmSeasons.h"
#include "setup/tableeditors.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace editortest;

namespace {

const QString Supervisor = "You need supervisor access level to carry out this command.";
const QString RemoveQuestion =
    "Are you sure you want to remove this season?\nRemoving this season will remove all of the room rates "
    "associated with this season.";

class Seasons : public EditorTest {};

TEST_F(Seasons, WindowShowsItsCaptionsAndTheSeasonsByName) {
    // The names are inserted out of order and one is in small letters. A byte-wise sort would give
    // Summer, Winter, autumn, so the listed autumn, Summer, Winter shows a case-insensitive order.
    for (const char* n : {"Winter", "autumn", "Summer"}) addSeason(n);
    frmSeasons& w = open<frmSeasons>();
    EXPECT_EQ(w.windowTitle(), "Add / Remove Seasons");
    EXPECT_EQ(w.Label11->text(), "Add or Remove the season names used in the hotel, motel or guest house.");
    EXPECT_EQ(w.Frame1->title(), "New Season");
    EXPECT_EQ(w.Frame2->title(), "Current Seasons in Database");
    EXPECT_EQ(w.Label2->text(), "Season:");
    EXPECT_EQ(w.Label2->buddy(), w.txtSeason);
    ASSERT_EQ(w.ListView1->columnCount(), 2);
    EXPECT_EQ(w.ListView1->headerItem()->text(0), "Season ID");
    EXPECT_EQ(w.ListView1->headerItem()->text(1), "Season Name");
    EXPECT_TRUE(w.ListView1->isColumnHidden(0));
    EXPECT_EQ(column(w.ListView1, 1), QStringList({"autumn", "Summer", "Winter"}));
    // Clicking the name header reverses the list to descending order.
    clickHeader(w.ListView1, 1);
    EXPECT_EQ(column(w.ListView1, 1), QStringList({"Winter", "Summer", "autumn"}));
}

// A list that could not be read when the editor opened is read at the next command, so
// Edit and Delete then have the rows to act on; while the file is still away the command
// says once that nothing was changed.
TEST_F(Seasons, AListUnreadWhenOpenedIsReadAtTheNextCommand) {
    addSeason("Winter");
    away();
    // Opening while the database is away reports once that the list could not be read.
    prompts.expectMessageContaining("could not be read");
    frmSeasons& w = open<frmSeasons>();
    prompts.verify();
    // Edit while still away reports that nothing was saved, instead of asking for a selection.
    prompts.expectMessageContaining("Nothing of this change has been saved.");
    w.cmdEdit->click();
    prompts.verify();
    back();
    // After back the list is still empty, because the reread waits for the next command.
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
    // Delete first rereads the list, then finds no clicked row and asks for one, and the list
    // afterwards shows Winter.
    prompts.expectMessageContaining("Please select");
    w.cmdDelete->click();
    prompts.verify();
    EXPECT_EQ(column(w.ListView1, 1), QStringList({"Winter"}));
    EXPECT_EQ(count("Select Count(*) From Seasons"), 1);
}

TEST_F(Seasons, InsertChecksRightsAndNameAndStoresProperCaseTrimmed) {
    struct Case {
        int level;
        const char* typed;
        // An empty message means the season must be added.
        QString message;
        const char* stored;  // nullptr: nothing added
    } cases[] = {
        {1, "peak", Supervisor, nullptr},
        {2, "peak", Supervisor, nullptr},
        {3, "   ", "Please enter a season!", nullptr},
        {3, "  high SEASON ", "", "High Season"},
        {3, "new year's \"peak\"", "", "New Year's \"peak\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        conn().execute("Delete From Seasons");
        app::UserAccessLevel = c.level;
        frmSeasons& w = open<frmSeasons>();
        w.txtSeason->setFocus();
        keyClicks(w.txtSeason, c.typed);
        if (!c.message.isEmpty()) prompts.expectMessage(c.message, prompts::Icon::Information, "Brantmoor 2");
        mouseClick(w.cmdInsert);
        prompts.verify();
        if (c.stored) {
            EXPECT_EQ(text("Select SeasonName From Seasons"), c.stored);
            EXPECT_EQ(w.txtSeason->text(), "");
            EXPECT_EQ(w.focusWidget(), w.txtSeason);
            EXPECT_EQ(column(w.ListView1, 1), QStringList({c.stored}));
        } else {
            EXPECT_EQ(count("Select Count(*) From Seasons"), 0);
        }
        frmSeasons::unload();
    }
}

TEST_F(Seasons, EditRenamesInProperCaseKeepingTheBlanks) {
    const qint64 id = addSeason("Winter");
    struct Case {
        int level;
        bool clickRow;
        QString message;
        // nullptr means no input box is expected.
        const char* answer;
        const char* stored;
    } cases[] = {
        {1, true, Supervisor, nullptr, "Winter"},
        {2, true, Supervisor, nullptr, "Winter"},
        {3, false, "Please select a season to be edited.", nullptr, "Winter"},
        {3, true, "", "", "Winter"},
        {3, true, "", "    ", "Winter"},
        {3, true, "", " LOW SEASON ", " Low Season "},
        {3, true, "", "o'brien's", "O'brien's"},
        // The answer keeps the rule of every one-line box: no line break, no control
        // character, no character that changes the direction of writing.
        {3, true, "", "high\r\nseason\a \u202Etwo", "High Season Two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "(none)");
        // Restores the name, since several cases rename the season.
        conn().execute("Update Seasons Set SeasonName = 'Winter'");
        app::UserAccessLevel = c.level;
        frmSeasons& w = open<frmSeasons>();
        if (c.clickRow) click(w.ListView1, row(w.ListView1, 1, "Winter"));
        if (!c.message.isEmpty()) prompts.expectMessage(c.message, prompts::Icon::Information, "Brantmoor 2");
        if (c.answer) prompts.expectInput("Please enter the new season.", c.answer);
        w.cmdEdit->click();
        prompts.verify();
        EXPECT_EQ(text("Select SeasonName From Seasons Where SeasonID = ?", {id}), c.stored);
        // Only a non-blank answer writes, so only then must a second Edit ask for a selection.
        if (c.answer && QString(c.answer).trimmed().size()) {
            prompts.expectMessage("Please select a season to be edited.");
            w.cmdEdit->click();  // the refill forgot the row
        }
        frmSeasons::unload();
    }
}

class SeasonCascade : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        const qint64 dbl = addType("Double"), single = addType("Single");
        winter = addSeason("Winter");
        const qint64 summer = addSeason("Summer");
        // Four rates, two in each season.
        for (qint64 type : {dbl, single}) {
            addRate(type, winter, 80, 20);
            addRate(type, summer, 90, 25);
        }
        const qint64 b = addBooking();
        // The payment refers to Winter through PricingRate.
        conn().insert("Payments", {"BookingNo", "PricingRate"}, {b, winter});
    }
    // Removes it as a user would; failure: the message expected after the question.
    void removeWinter(const QString& failure = {}) {
        frmSeasons& w = open<frmSeasons>();
        click(w.ListView1, row(w.ListView1, 1, "Winter"));
        prompts.expectMessage(RemoveQuestion, prompts::Answer::Yes);
        if (!failure.isEmpty()) prompts.expectMessage(failure, prompts::Icon::Information, "Brantmoor 2");
        w.cmdDelete->click();
    }
    qint64 winter = 0;
};

TEST_F(SeasonCascade, RemovesTheSeasonsRatesOfEveryTypeAndNothingElse) {
    removeWinter();
    EXPECT_EQ(text("Select group_concat(SeasonName) From Seasons"), "Summer");
    EXPECT_EQ(count("Select Count(*) From RoomRates"), 2);
    EXPECT_EQ(count("Select Count(*) From RoomRates Where SeasonID = ?", {winter}), 0);
    // count returns the stored PricingRate, which must still equal Winter's id after its removal.
    EXPECT_EQ(count("Select PricingRate From Payments"), winter) << "a booking keeps its season's key";
    EXPECT_EQ(orphans(), 0);
}

TEST_F(SeasonCascade, AFailureAtAnyStepLeavesEverythingAsItWas) {
    // Refuses the rates delete, then the season delete, one per pass.
    for (const char* table : {"RoomRates", "Seasons"}) {
        SCOPED_TRACE(table);
        const QString before = snapshot();
        refuseDeletesFrom(table);
        removeWinter(QString("%1 cannot be changed now").arg(table));
        prompts.verify();
        EXPECT_EQ(snapshot(), before);
        conn().execute(QString("Drop Trigger refuse_%1").arg(table));
        frmSeasons::unload();
    }
}

}  // namespace
