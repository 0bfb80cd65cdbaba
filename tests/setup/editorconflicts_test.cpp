// Edit and Delete in every set-up table editor act on the row as the list showed it: a
// row changed at another desk since (by so little as its letter case or the last bit of
// an amount) is neither overwritten nor removed, a row removed there is not written
// again, and an untouched row saves. Last, two desks as two processes.
#include "core/forms.h"
#include "setup/frmAddRemoveRooms.h"
#include "setup/frmRoomRates.h"
#include "setup/frmRoomTypes.h"
#include "setup/frmSeasons.h"
#include "setup/tableeditors.h"
#include "support/desks.h"
#include "venues/frmVenueDetails.h"
#include "venues/frmVenues.h"

#include <QPushButton>
#include <QTreeWidget>

#include <cmath>
#include <functional>

using namespace editortest;

namespace {

QString changedOnEdit(const QString& what) {
    return "This " + what +
           " was changed at another desk after this window read it, so the change has not been saved.\n"
           "The list now shows it as it is; please select it and edit it again if it still needs changing.";
}
QString removedOnEdit(const QString& what) {
    return "This " + what +
           " was removed at another desk after this window read it, so the change has not been saved.\n"
           "The list now shows what is left.";
}
QString changedOnDelete(const QString& what) {
    return "This " + what +
           " was changed at another desk after this window read it, so it has not been removed.\n"
           "The list now shows it as it is; please select it and remove it again if it should still go.";
}

// Two stored values are the same value of the same kind (text to the letter, reals to the bit).
testing::AssertionResult same(const QVariant& got, const QVariant& expected) {
    if (got.typeId() == expected.typeId() && got == expected) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "stored " << got.toString().toStdString() << " (" << got.typeName()
                                       << "), expected " << expected.toString().toStdString();
}

class EditorConflicts : public EditorTest {
protected:
    // One editor: its table, the column Edit writes, and how a row of it shows.
    struct Editor {
        QString what;  // the row in messages
        std::function<TableEditor&()> open;
        QString table, key, column;
        std::function<qint64()> seed;  // adds the row; its column shows as `shown`
        int listColumn;
        QString shown;
        QVariant elsewhere;  // another desk's value: letter case only, or the last bit
        QString shownElsewhere;
        QStringList asks, answers;  // Edit's input boxes and their answers
        QVariant saved;             // the column after Edit
    };

    std::vector<Editor> editors() {
        return {
            {"room type",
             [this]() -> TableEditor& { return open<frmRoomTypes>(); },
             "RoomTypes",
             "RoomTypeID",
             "RoomType",
             [this] { return addType("Double"); },
             1,
             "Double",
             "DOUBLE",
             "DOUBLE",
             {"Please enter the new room type."},
             {"family suite"},
             "Family Suite"},
            {"room",
             [this]() -> TableEditor& { return open<frmAddRemoveRooms>(); },
             "Rooms",
             "RoomNo",
             "RoomName",
             [this] { return addRoom("SEA 1", addType("Double")); },
             1,
             "SEA 1",
             "Sea 1",
             "Sea 1",
             {"Please enter the new room name."},
             {"sea 2"},
             "SEA 2"},
            {"season",
             [this]() -> TableEditor& { return open<frmSeasons>(); },
             "Seasons",
             "SeasonID",
             "SeasonName",
             [this] { return addSeason("Winter"); },
             1,
             "Winter",
             "WINTER",
             "WINTER",
             {"Please enter the new season."},
             {"high summer"},
             "High Summer"},
            {"room rate",
             [this]() -> TableEditor& { return open<frmRoomRates>(); },
             "RoomRates",
             "RoomRateNo",
             "AdultRate",
             [this] { return addRate(addType("Double"), addSeason("Winter"), 50, 20); },
             3,
             "\u00a350",
             std::nextafter(50.0, 100.0),
             "\u00a350",
             {"Please enter the new adult rate.", "Please enter the new child rate."},
             {"60", "25"},
             60.0},
            {"venue",
             [this]() -> TableEditor& { return open<frmVenues>(); },
             "Venues",
             "VenueID",
             "VenueName",
             [this] { return conn().insert("Venues", {"VenueName"}, {"Bar"}); },
             1,
             "Bar",
             "BAR",
             "BAR",
             {"Please enter the new venue."},
             {"garden room"},
             "Garden Room"},
            {"venue detail",
             [this]() -> TableEditor& { return open<frmVenueDetails>(); },
             "VenueDetails",
             "VenueDetailID",
             "Description",
             [this] {
                 const qint64 venue = conn().insert("Venues", {"VenueName"}, {"Restaurant"});
                 return conn().insert("VenueDetails", {"VenueID", "Description"}, {venue, "Table 1"});
             },
             2,
             "Table 1",
             "TABLE 1",
             "TABLE 1",
             {"Please enter the new venue detail."},
             {"window table"},
             "Window Table"},
        };
    }

    QVariant stored(const Editor& e, qint64 key) {
        return conn().scalar(QString("Select %1 From %2 Where %3 = ?").arg(e.column, e.table, e.key), {key});
    }

    void clearAll() {
        forms::unloadAll();
        flushDeletes();
        for (const char* t :
             {"VenueBookings", "VenueDetails", "Venues", "Guests", "RoomRates", "Rooms", "RoomTypes", "Seasons"})
            conn().execute(QString("Delete From %1").arg(t));
    }
};

// Every editor, Edit and Delete, with another desk doing nothing, changing the row or
// removing it between the list being read and the command.
TEST_F(EditorConflicts, EditAndDeleteActOnlyOnTheRowAsListed) {
    enum class Elsewhere { Nothing, ChangesIt, RemovesIt };
    for (const Editor& e : editors()) {
        for (const bool edit : {true, false}) {
            for (const Elsewhere other : {Elsewhere::Nothing, Elsewhere::ChangesIt, Elsewhere::RemovesIt}) {
                SCOPED_TRACE(
                    QString("%1, %2, elsewhere %3").arg(e.what, edit ? "Edit" : "Delete").arg(int(other)).toStdString());
                const qint64 key = e.seed();
                TableEditor& w = e.open();
                click(w.ListView1, row(w.ListView1, e.listColumn, e.shown));
                ASSERT_EQ(w.selectedKey(), key);

                if (other == Elsewhere::ChangesIt)
                    conn().execute(QString("Update %1 Set %2 = ? Where %3 = ?").arg(e.table, e.column, e.key),
                                   {e.elsewhere, key});
                if (other == Elsewhere::RemovesIt)
                    conn().execute(QString("Delete From %1 Where %2 = ?").arg(e.table, e.key), {key});

                if (edit) {
                    for (int i = 0; i < e.asks.size(); ++i) prompts.expectInput(e.asks[i], e.answers[i]);
                    if (other == Elsewhere::ChangesIt) prompts.expectMessage(changedOnEdit(e.what));
                    if (other == Elsewhere::RemovesIt) prompts.expectMessage(removedOnEdit(e.what));
                    w.cmdEdit->click();
                } else {
                    prompts.expectMessageContaining("Are you sure you want to remove this " + e.what, prompts::Answer::Yes);
                    if (other == Elsewhere::ChangesIt) prompts.expectMessage(changedOnDelete(e.what));
                    w.cmdDelete->click();
                }
                prompts.verify();

                const qint64 left = count(QString("Select Count(*) From %1").arg(e.table));
                switch (other) {
                case Elsewhere::Nothing:
                    if (edit) {
                        EXPECT_TRUE(same(stored(e, key), e.saved));
                    } else {
                        EXPECT_EQ(left, 0);
                    }
                    break;
                case Elsewhere::ChangesIt:
                    // The other desk's value stays, to the letter and to the bit, and shows.
                    EXPECT_TRUE(same(stored(e, key), e.elsewhere));
                    EXPECT_NE(row(w.ListView1, e.listColumn, e.shownElsewhere), nullptr);
                    break;
                case Elsewhere::RemovesIt:
                    EXPECT_EQ(left, 0) << "nothing is written back";
                    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
                    break;
                }
                EXPECT_EQ(w.selectedKey(), 0) << "the list was read again";
                EXPECT_EQ(orphans(), 0);
                clearAll();
            }
        }
    }
}

// Edit checks the column it writes, so another desk's change of another column stays
// beside it; Delete was confirmed for the whole row as listed, so it is refused.
TEST_F(EditorConflicts, AChangeOfAnotherColumnKeepsEditButStopsDelete) {
    const qint64 room = addRoom("SEA 1", addType("Double"), "Sea View");
    frmAddRemoveRooms& w = open<frmAddRemoveRooms>();
    click(w.ListView1, row(w.ListView1, 1, "SEA 1"));
    conn().execute("Update Rooms Set State = 'Occupied' Where RoomNo = ?", {room});
    prompts.expectInput("Please enter the new room name.", "sea 2");
    w.cmdEdit->click();
    prompts.verify();
    EXPECT_EQ(text("Select RoomName || '/' || State From Rooms Where RoomNo = ?", {room}).toStdString(), "SEA 2/Occupied");

    click(w.ListView1, row(w.ListView1, 1, "SEA 2"));
    conn().execute("Update Rooms Set Attribute = 'Garden View' Where RoomNo = ?", {room});
    prompts.expectMessageContaining("Are you sure you want to remove this room?", prompts::Answer::Yes);
    prompts.expectMessage(changedOnDelete("room"));
    w.cmdDelete->click();
    prompts.verify();
    EXPECT_EQ(count("Select Count(*) From Rooms"), 1);
    EXPECT_NE(row(w.ListView1, 3, "Garden View"), nullptr);
}

// ---- Two desks, two processes ---------------------------------------------------------

// Opens the room types editor, clicks the row named args[0], says "ready", and on "go"
// runs args[1] ("edit" answering args[2], "delete", or "nothing").
DESK_WORKER(roomTypesEditor) {
    app::UserAccessLevel = app::Supervisor;
    frmRoomTypes& w = frmRoomTypes::instance();
    w.loadinitialdata();
    w.show();
    QTreeWidgetItem* item = row(w.ListView1, 1, desk.args.value(0));
    if (!item) return 3;
    w.ListView1->scrollToItem(item);
    mouseClick(w.ListView1->viewport(), w.ListView1->visualItemRect(item).center());
    if (w.selectedKey() == 0) return 4;
    desk.tell("ready");
    if (!desk.await()) return 1;
    const QString command = desk.args.value(1);
    desk.inputs = {desk.args.value(2)};
    if (command == "edit") w.cmdEdit->click();
    if (command == "delete") w.cmdDelete->click();
    desk.tell("done");
    forms::unloadAll();
    flushDeletes();
    return 0;
}

TEST_F(EditorConflicts, TwoDesksEditingOneRoomTypeNeverOverwriteEachOther) {
    struct Case {
        const char* what;
        QStringList first;   // desk B: command, answer
        QStringList second;  // desk A, which read the list before B acted
        QStringList messagesOfA;
        QString left;  // the type's name afterwards ("" when gone)
    } cases[] = {
        {"B renames, A renames", {"edit", "twin"}, {"edit", "family"}, {changedOnEdit("room type")}, "Twin"},
        {"B renames, A removes", {"edit", "twin"}, {"delete"}, {changedOnDelete("room type")}, "Twin"},
        {"B removes, A renames", {"delete"}, {"edit", "family"}, {removedOnEdit("room type")}, ""},
        {"B does nothing, A renames", {"nothing"}, {"edit", "family"}, {}, "Family"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 type = addType("Double");
        desks::DeskProcess a("roomTypesEditor", dbPath, QStringList{"Double"} + c.second);
        ASSERT_TRUE(a.waitFor("ready")) << a.errors().toStdString();
        desks::DeskProcess b("roomTypesEditor", dbPath, QStringList{"Double"} + c.first);
        ASSERT_TRUE(b.waitFor("ready")) << b.errors().toStdString();
        b.send();
        ASSERT_EQ(b.finish(), 0) << b.errors().toStdString();
        a.send();
        ASSERT_EQ(a.finish(), 0) << a.errors().toStdString();

        // What A showed besides its own input box and question.
        QStringList shown = a.messages();
        shown.removeIf([](const QString& m) { return m.startsWith("Please enter") || m.startsWith("Are you sure"); });
        EXPECT_EQ(shown.join(" | ").toStdString(), c.messagesOfA.join(" | ").toStdString());
        EXPECT_EQ(text("Select RoomType From RoomTypes Where RoomTypeID = ?", {type}).toStdString(), c.left.toStdString());
        clearAll();
    }
}

}  // namespace
