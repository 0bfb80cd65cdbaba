// Delete in the set-up table editors: only a supervisor may remove, a row must be picked,
// and the user is asked first; No keeps the row.
#include "setup/frmAddRemoveRooms.h"
#include "setup/frmRoomRates.h"
#include "setup/frmRoomTypes.h"
#include "setup/frmSeasons.h"
#include "setup/tableeditors.h"

#include <QPushButton>

#include <functional>

using namespace editortest;

namespace {

// Text expected when a user below level 3 clicks Delete; the level 1 and level 2 cases below
// expect it and then expect the row to stay.
const QString Supervisor = "You need supervisor access level to carry out this command.";

class EditorDelete : public EditorTest {
protected:
    // One editor under test. It gives how to open the window, how to seed the single row that
    // Delete should remove, how to find that row in the list, the question Delete must ask, and an
    // optional check on the other tables.
    struct Editor {
        const char* what;
        std::function<TableEditor&()> open;
        QString table;
        std::function<void()> seed;                         // adds the one row
        std::function<QTreeWidgetItem*(QTreeWidget*)> row;  // the row to click
        QString question;
        QString others;  // a count of the other tables' rows, which stay
        // The count the others query must still give after the delete. For example, the room
        // editor seeds one room type, so 1 is expected; the room rate editor seeds a type and a
        // season, so 1 + 1 = 2 is expected.
        qint64 othersLeft;
    };
};

TEST_F(EditorDelete, ChecksRightsAndAsksFirstInEveryEditor) {
    // The room type and season entries leave others empty, so no check on other tables is made for
    // them.
    const Editor editors[] = {
        {"room type",
         [this]() -> TableEditor& { return open<frmRoomTypes>(); },
         "RoomTypes",
         [this] { addType("Double"); },
         [](QTreeWidget* l) { return row(l, 1, "Double"); },
         "Are you sure you want to remove this room type?\nRemoving this room type will remove all of the room "
         "history and all rooms associated with this room type.",
         {},
         0},
        {"room", [this]() -> TableEditor& { return open<frmAddRemoveRooms>(); }, "Rooms",
         [this] { addRoom("101", addType("Double")); }, [](QTreeWidget* l) { return row(l, 1, "101"); },
         "Are you sure you want to remove this room?\nRemoving this room will also delete the rooms booking history.",
         "Select Count(*) From RoomTypes", 1},
        {"season",
         [this]() -> TableEditor& { return open<frmSeasons>(); },
         "Seasons",
         [this] { addSeason("Winter"); },
         [](QTreeWidget* l) { return row(l, 1, "Winter"); },
         "Are you sure you want to remove this season?\nRemoving this season will remove all of the room rates "
         "associated with this season.",
         {},
         0},
        {"room rate", [this]() -> TableEditor& { return open<frmRoomRates>(); }, "RoomRates",
         [this] { addRate(addType("Double"), addSeason("Winter"), 80, 20); },
         [](QTreeWidget* l) { return l->topLevelItem(0); }, "Are you sure you want to remove this room rate?.",
         "Select (Select Count(*) From RoomTypes) + (Select Count(*) From Seasons)", 2},
    };
    // One rights-and-answer scenario, run against each editor. left is the number of rows that
    // both the table and the list must hold after Delete: 1 if the row stays, 0 if it is removed.
    struct Case {
        const char* what;
        int level;
        bool clickRow;
        bool pickRowMessage;  // "Please select a … to be removed."
        QString message;
        bool asked;
        prompts::Answer answer;
        qint64 left;
    };
    // Only the last case ends with the row gone. It needs level 3, a clicked row and a Yes. Levels
    // 1 and 2 are stopped before any question, and with no row picked the question is not asked
    // either.
    const Case cases[] = {
        {"level 1", 1, true, false, Supervisor, false, prompts::Answer::Yes, 1},
        {"level 2", 2, true, false, Supervisor, false, prompts::Answer::Yes, 1},
        {"no row picked", 3, false, true, {}, false, prompts::Answer::Yes, 1},
        {"answered No", 3, true, false, {}, true, prompts::Answer::No, 1},
        {"answered Yes", 3, true, false, {}, true, prompts::Answer::Yes, 0},
    };
    // Four editors by five cases gives twenty runs, each starting from empty tables.
    for (const Editor& e : editors) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.what) + " editor, " + c.what);
            // Rates and rooms are cleared before the room types and seasons they were seeded
            // against.
            for (const char* t : {"RoomRates", "Rooms", "RoomTypes", "Seasons"})
                conn().execute(QString("Delete From %1").arg(t));
            e.seed();
            app::UserAccessLevel = c.level;
            TableEditor& w = e.open();
            if (c.clickRow) click(w.ListView1, e.row(w.ListView1));
            // The pick-row text is built from the editor's name, e.g. "Please select a room rate
            // to be removed."
            const QString message = c.pickRowMessage ? QString("Please select a %1 to be removed.").arg(e.what) : c.message;
            // No case has both an information message and the question, so at most one of these
            // two expectations is set per run.
            if (!message.isEmpty()) prompts.expectMessage(message, prompts::Icon::Information, "Brantmoor 2");
            if (c.asked) prompts.expectMessage(e.question, prompts::Icon::Exclamation, "Brantmoor 2", c.answer);
            w.cmdDelete->click();
            prompts.verify();
            EXPECT_EQ(count("Select Count(*) From " + e.table), c.left);
            EXPECT_EQ(w.ListView1->topLevelItemCount(), c.left);
            if (!e.others.isEmpty()) {
                EXPECT_EQ(count(e.others), e.othersLeft);
            }
            // Every form is unloaded and the deferred deletions are flushed, so no window from
            // this run is carried into the next.
            forms::unloadAll();
            flushDeletes();
        }
    }
}

}  // namespace
