/*
 * These tests cover the room rates editor. Its two combo boxes come from the room types and
 * seasons, and its list shows each rate with the pound sign. Insert checks, in a fixed order,
 * rights, type, season, the adult rate, the child rate and finally a repeated type and season
 * pair, and shows the database's own text for other failures. Edit asks for the two new amounts in
 * turn, refills keep the last chosen sort, and a database folder that cannot be reached is handled
 * at open and at the next command. Amounts are typed and compared through shown::numbers where the
 * locale's separators matter.
 */
#include "setup/frmRoomRates.h"
#include "setup/tableeditors.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace editortest;

namespace {

// Expected when a user below level 3 clicks Insert or Edit.
const QString Supervisor = "You need supervisor access level to carry out this command.";
// Shown for a rate that does not read as a number, whether it is the adult or the child rate.
const QString Numerals = "Rate must be in numerals!";
// Shown when the same room type and season pair already has a rate, even when that rate arrived
// after the check.
const QString Duplicate =
    "This room type and season have already been entered.\n"
    "Please try again with rates that do not currently exist in the database.";

class RoomRates : public EditorTest {
protected:
    // The stored rates as "type/season adult child" lines.
    QStringList rates() {
        // Reads the qRoomRates query ordered by type and then season name, so the lists compared
        // below do not depend on insert order; e.g. "Double/Winter 80 20".
        QStringList out;
        db::Recordset rs = conn().open("Select * From qRoomRates Order By RoomType, SeasonName");
        for (; !rs.eof(); rs.moveNext())
            out << QString("%1/%2 %3 %4")
                       .arg(db::toText(rs.value("RoomType")), db::toText(rs.value("SeasonName")),
                            db::toText(rs.value("AdultRate")), db::toText(rs.value("ChildRate")));
        return out;
    }
};

TEST_F(RoomRates, WindowShowsItsListsLabelsAndRatesWithTheSymbol) {
    const qint64 dbl = addType("Double"), single = addType("Single");
    const qint64 winter = addSeason("Winter");
    addSeason("Autumn");
    addRate(dbl, winter, 50, 12.5);
    addRate(single, winter, 45.5, 0);
    // Autumn was added right after Winter, so winter + 1 is taken as its id. The check for the
    // "Autumn" row further down relies on this. No amounts are given for this rate.
    conn().insert("RoomRates", {"RoomTypeID", "SeasonID"}, {single, winter + 1});  // amounts never entered
    // Set only while the window opens and reset at once, so that no later test sees pricing method
    // 1.
    app::HotelSettings.roomCalculation = 1;  // the labels read the same whatever the pricing method
    frmRoomRates& w = open<frmRoomRates>();
    app::HotelSettings.roomCalculation = 0;
    EXPECT_EQ(w.windowTitle(), "Room Rates");
    EXPECT_EQ(w.Label8->text(), "Add / Remove Room Rates");
    EXPECT_EQ(w.Frame1->title(), "New Room Rate");
    EXPECT_EQ(w.Frame2->title(), "Current Room Rates in Database");
    EXPECT_EQ(w.lblAdultRate->text(), "Adult Rate / Room Rate (\u00a3)");
    EXPECT_EQ(w.lblChildRate->text(), "Child Rate (\u00a3)");
    EXPECT_EQ(w.lblAdultRate->buddy(), w.txtAdultRate);
    EXPECT_EQ(w.Label1->buddy(), w.cboSeasons);
    EXPECT_EQ(w.Label2->buddy(), w.cboRoomType);
    // Autumn comes before Winter although it was added after it, so the seasons list is not in
    // insert order.
    EXPECT_EQ(w.cboSeasons->itemText(0), "Autumn");
    EXPECT_EQ(w.cboSeasons->currentIndex(), 0);
    EXPECT_EQ(w.cboRoomType->itemData(0).toLongLong(), dbl);

    const QStringList headers = {"Room Rate No", "Room Type", "Season", "Adult Rate", "Child Rate"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(w.ListView1->headerItem()->text(i), headers[i]);
    // Column 0 holds the rate number, which is kept but hidden.
    EXPECT_TRUE(w.ListView1->isColumnHidden(0));
    EXPECT_EQ(column(w.ListView1, 1), QStringList({"Double", "Single", "Single"}));
    QTreeWidgetItem* d = row(w.ListView1, 1, "Double");
    EXPECT_EQ(d->text(3), "\u00a350");
    // Whole amounts compare literally; 12.5 goes through shown::numbers because its decimal
    // separator follows the locale.
    EXPECT_EQ(d->text(4), shown::numbers("\u00a312.5"));
    QTreeWidgetItem* s = row(w.ListView1, 3, shown::numbers("\u00a345.5"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->text(4), "\u00a30");
    // Found by its season in column 2; both amount columns of this rate were never set.
    QTreeWidgetItem* blank = row(w.ListView1, 2, "Autumn");
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->text(3), "") << "an amount never entered shows empty";
}

TEST_F(RoomRates, InsertChecksInOrderAndRefusesOnlyARepeatedTypeAndSeasonAsADuplicate) {
    struct Case {
        int level;
        bool types, seasons, existing;  // existing: Double/Winter has a rate already
        const char* adult;
        const char* child;
        QString message;      // empty: added
        const char* focused;  // the box given the focus with the message
        double storedAdult, storedChild;
    } cases[] = {
        {1, true, true, false, "50", "10", Supervisor, nullptr, 0, 0},
        {2, true, true, false, "50", "10", Supervisor, nullptr, 0, 0},
        {3, false, false, false, "50", "10", "Please select a room type!", nullptr, 0, 0},
        {3, true, false, false, "50", "10", "Please select a season!", nullptr, 0, 0},
        {3, true, true, false, "   ", "x", "Please enter an adult rate!", "txtAdultRate", 0, 0},
        {3, true, true, false, "5O", "x", Numerals, "txtAdultRate", 0, 0},  // the child rate waits its turn
        {3, true, true, false, "50", "", "Please enter a child rate!", "txtChildRate", 0, 0},
        {3, true, true, false, "50", "ten", Numerals, "txtChildRate", 0, 0},
        {3, true, true, true, "50", "10", Duplicate, nullptr, 0, 0},
        {3, true, true, false, " 1,250.75 ", "-5", "", nullptr, 1250.75, -5},
        {3, true, true, false, "0", "0", "", nullptr, 0, 0},
    };
    // Each case starts from empty tables; a type id or season id of 0 means none was added, so
    // that combo box is empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " " + c.adult);
        conn().execute("Delete From RoomRates");
        conn().execute("Delete From RoomTypes");
        conn().execute("Delete From Seasons");
        const qint64 type = c.types ? addType("Double") : 0;
        const qint64 season = c.seasons ? addSeason("Winter") : 0;
        // A 1/1 rate for the same pair makes the Double/Winter insert a duplicate.
        if (c.existing) addRate(type, season, 1, 1);
        app::UserAccessLevel = c.level;
        frmRoomRates& w = open<frmRoomRates>();
        // Typed the locale's way (1.250,75 under de_DE).
        w.txtAdultRate->setText(shown::numbers(c.adult));
        w.txtChildRate->setText(shown::numbers(c.child));
        if (!c.message.isEmpty()) prompts.expectMessage(c.message, prompts::Icon::Information, "Brantmoor 2");
        w.cmdInsert->click();
        prompts.verify();
        // After a successful insert, both boxes are empty, both combo boxes keep their choice, the
        // focus is on the room type combo box and the list shows the new row.
        if (c.message.isEmpty()) {
            db::Recordset rs = conn().open("Select * From RoomRates");
            ASSERT_EQ(rs.recordCount(), 1);
            EXPECT_EQ(rs.value("RoomTypeID").toLongLong(), type);
            EXPECT_EQ(rs.value("SeasonID").toLongLong(), season);
            EXPECT_DOUBLE_EQ(rs.value("AdultRate").toDouble(), c.storedAdult);
            EXPECT_DOUBLE_EQ(rs.value("ChildRate").toDouble(), c.storedChild);
            EXPECT_EQ(w.txtAdultRate->text(), "");
            EXPECT_EQ(w.txtChildRate->text(), "");
            EXPECT_EQ(w.cboRoomType->currentText(), "Double") << "type and season stay chosen";
            EXPECT_EQ(w.cboSeasons->currentText(), "Winter");
            EXPECT_EQ(w.focusWidget(), w.cboRoomType);
            EXPECT_EQ(w.ListView1->topLevelItemCount(), 1);
        } else {
            // A refused insert leaves the table as it was (one row only in the duplicate case) and
            // keeps the typed text in both boxes.
            EXPECT_EQ(count("Select Count(*) From RoomRates"), c.existing ? 1 : 0);
            EXPECT_EQ(w.txtAdultRate->text(), c.adult) << "the boxes keep what was typed";
            EXPECT_EQ(w.txtChildRate->text(), c.child);
            if (c.focused) {
                EXPECT_EQ(w.focusWidget()->objectName(), c.focused);
            }
        }
        frmRoomRates::unload();
    }
}

TEST_F(RoomRates, ARateForAnotherTypeOrSeasonIsNoDuplicate) {
    const qint64 dbl = addType("Double");
    addType("Single");
    const qint64 winter = addSeason("Winter");
    addSeason("Summer");
    // Each of the two new rates shares only the type or only the season with Double/Winter, and
    // both must be accepted.
    addRate(dbl, winter, 80, 20);
    frmRoomRates& w = open<frmRoomRates>();
    w.cboRoomType->setCurrentText("Double");
    w.cboSeasons->setCurrentText("Summer");
    w.txtAdultRate->setText("90");
    w.txtChildRate->setText("25");
    w.cmdInsert->click();
    w.cboRoomType->setCurrentText("Single");
    w.cboSeasons->setCurrentText("Winter");
    w.txtAdultRate->setText("60");
    w.txtChildRate->setText("15");
    w.cmdInsert->click();
    EXPECT_EQ(rates(), QStringList({"Double/Summer 90 25", "Double/Winter 80 20", "Single/Winter 60 15"}));
}

TEST_F(RoomRates, OtherInsertFailuresShowTheirOwnDescription) {
    addType("Double");
    addSeason("Winter");
    // A constraint failure that is no duplicate (a trigger's refusal).
    conn().execute("Create Trigger refuse Before Insert On RoomRates Begin Select RAISE(ABORT, 'Rates are being audited'); End");
    frmRoomRates& w = open<frmRoomRates>();
    w.txtAdultRate->setText("50");
    w.txtChildRate->setText("10");
    prompts.expectMessage("Rates are being audited", prompts::Icon::Information, "Brantmoor 2");
    w.cmdInsert->click();
    prompts.verify();
    EXPECT_EQ(w.txtAdultRate->text(), "50");
    EXPECT_EQ(count("Select Count(*) From RoomRates"), 0);
}

TEST_F(RoomRates, ADuplicateEnteredAtAnotherDeskMeanwhileIsStillCalledADuplicate) {
    const qint64 dbl = addType("Double");
    const qint64 winter = addSeason("Winter");
    frmRoomRates& w = open<frmRoomRates>();
    w.txtAdultRate->setText("50");
    w.txtChildRate->setText("10");
    // The other desk's rate arrives between this desk's check and its insert.
    conn().execute(QString("Create Trigger otherdesk Before Insert On RoomRates When New.AdultRate = 50 Begin "
                           "Insert Into RoomRates (RoomTypeID, SeasonID, AdultRate, ChildRate) Values (%1, %2, 70, 15); End")
                       .arg(dbl)
                       .arg(winter));
    prompts.expectMessage(Duplicate, prompts::Icon::Information, "Brantmoor 2");
    w.cmdInsert->click();
    prompts.verify();
    // The trigger's row goes as well, because the whole failing statement is rolled back.
    EXPECT_EQ(count("Select Count(*) From RoomRates"), 0) << "the failed statement is undone as a whole";
}

TEST_F(RoomRates, EditRefusesANonNumericAnswerAndWritesNothing) {
    const qint64 rate = addRate(addType("Double"), addSeason("Winter"), 80, 20);
    struct Case {
        int level;
        bool clickRow;
        QStringList inputs;  // the answers, in order: adult, child
        QString message;
        double adult, child;
    } cases[] = {
        {1, true, {}, Supervisor, 80, 20},
        {2, true, {}, Supervisor, 80, 20},
        {3, false, {}, "Please select a room rate to be edited.", 80, 20},
        {3, true, {""}, "", 80, 20},  // cancelled: the child rate is not asked
        {3, true, {"  "}, "", 80, 20},
        {3, true, {"ninety"}, Numerals, 80, 20},  // refused at once: the child rate is not asked
        {3, true, {"90", ""}, "", 80, 20},        // the adult answer is dropped
        {3, true, {"90", "x5"}, Numerals, 80, 20},
        {3, true, {" 92.5 ", "0"}, "", 92.5, 0},
        {3, true, {"-1", "1,000"}, "", -1, 1000},
    };
    const QStringList questions = {"Please enter the new adult rate.", "Please enter the new child rate."};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inputs.join('|').toStdString());
        // Each case starts from 80 and 20 again, so a case that writes nothing can be checked
        // against those values.
        conn().execute("Update RoomRates Set AdultRate = 80, ChildRate = 20");
        app::UserAccessLevel = c.level;
        frmRoomRates& w = open<frmRoomRates>();
        if (c.clickRow) click(w.ListView1, w.ListView1->topLevelItem(0));
        // The answers are paired with the questions in order; only as many prompts as there are
        // answers are expected.
        for (int i = 0; i < c.inputs.size(); ++i) prompts.expectInput(questions[i], shown::numbers(c.inputs[i]));
        if (!c.message.isEmpty()) prompts.expectMessage(c.message, prompts::Icon::Information, "Brantmoor 2");
        w.cmdEdit->click();
        prompts.verify();
        db::Recordset rs = conn().open("Select AdultRate, ChildRate From RoomRates Where RoomRateNo = ?", {rate});
        EXPECT_DOUBLE_EQ(rs.value("AdultRate").toDouble(), c.adult);
        EXPECT_DOUBLE_EQ(rs.value("ChildRate").toDouble(), c.child);
        frmRoomRates::unload();
    }
}

TEST_F(RoomRates, RefillSortsByTypeInTheLastChosenOrder) {
    const qint64 winter = addSeason("Winter");
    // Three rates of 50 and a fourth type, Family, that has no rate yet.
    for (const char* t : {"Single", "Double", "Twin"}) addRate(addType(t), winter, 50, 10);
    addType("Family");
    frmRoomRates& w = open<frmRoomRates>();
    EXPECT_EQ(column(w.ListView1, 1), QStringList({"Double", "Single", "Twin"}));
    // Three clicks on the adult rate header end on descending order.
    clickHeader(w.ListView1, 3);  // by adult rate, descending
    clickHeader(w.ListView1, 3);  // ascending again
    clickHeader(w.ListView1, 3);  // descending
    w.cboRoomType->setCurrentText("Family");
    w.txtAdultRate->setText("70");
    w.txtChildRate->setText("10");
    w.cmdInsert->click();
    // After the refill the list is sorted by room type, in the descending order last chosen: Twin,
    // Single, Family, Double. No row is selected.
    EXPECT_EQ(w.list().sortColumn(), 1);
    EXPECT_EQ(column(w.ListView1, 1), QStringList({"Twin", "Single", "Family", "Double"}));
    EXPECT_EQ(w.selectedKey(), 0);
}

// Opened while the folder of the file is away, the editor has nothing to choose from and
// lists nothing, and a command says once that nothing was changed. With the file back,
// the next command reads the lists first; a room type and season shown only now were
// never chosen, so Insert adds nothing then and says so. The next Insert adds the rate.
TEST_F(RoomRates, OpenedWhileTheFileIsAwayItReadsItsListsAtTheNextCommand) {
    const qint64 dbl = addType("Double");
    addType("Single");
    addRate(dbl, addSeason("Winter"), 80, 20);
    // While the file is away, opening shows a "cannot be reached" message and leaves both the
    // combo boxes and the list empty.
    away();
    prompts.expectMessageContaining("cannot be reached");
    frmRoomRates& w = open<frmRoomRates>();
    prompts.verify();
    EXPECT_EQ(w.cboRoomType->count(), 0);
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
    w.txtAdultRate->setText("60");
    w.txtChildRate->setText("15");
    // This first Insert can change nothing and says so; the typed 60 and 15 stay in the boxes.
    prompts.expectMessageContaining("Nothing of this change has been saved.");
    w.cmdInsert->click();
    prompts.verify();
    back();

    // With the file back, the first Insert only reads the lists and reports it. The type and
    // season now shown were never chosen, so no rate is added.
    prompts.expectMessageContaining("could be read now");
    w.cmdInsert->click();
    prompts.verify();
    EXPECT_EQ(column(w.ListView1, 1), QStringList({"Double"}));
    EXPECT_EQ(w.cboSeasons->currentText(), "Winter");
    EXPECT_EQ(rates(), QStringList({"Double/Winter 80 20"}));
    // The season stays Winter and the boxes still hold 60 and 15, so this Insert stores
    // Single/Winter 60 15.
    w.cboRoomType->setCurrentText("Single");
    w.cmdInsert->click();
    EXPECT_EQ(rates(), QStringList({"Double/Winter 80 20", "Single/Winter 60 15"}));
    EXPECT_EQ(column(w.ListView1, 1), QStringList({"Double", "Single"}));
}

}  // namespace
