/*
 * Tests the db layer against a small keyed SQLite file made fresh for each test. It covers
 * snapshots and how they find fields, bound values, how clsDBConnection reports a file it cannot
 * open, saves that compare with the row as read, key allocation, transactions and savepoints,
 * reads grouped together, handle sharing per file, and the SQL functions the layer adds. Where
 * another desk is needed, a raw sqlite3 handle keyed with the same password plays it. Prompts go
 * to a scripted responder, which TearDown verifies.
 */
#include "core/clsDBConnection.h"
#include "platform/database.h"
#include "platform/sysclock.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

// The key that every connection in these tests opens the file with; the raw handles below pass the
// same bytes to sqlite3_key.
const char* kPassword = "plover4-tamarix";

// A small database of its own, so these tests do not depend on the hotel schema.
class DatabaseLayer : public ::testing::Test {
protected:
    // Builds the file anew for every test. Things has an AUTOINCREMENT key, so its two seed rows
    // take keys 1 and 2 and the next insert gets 3. Plain has no declared key. The scripted
    // responder is installed after the file exists, so any prompt raised while connecting goes to
    // the script.
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        path = tmp.filePath("layer.db");
        db::createDatabase(path, kPassword,
                           "CREATE TABLE Things (ThingNo INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "Name TEXT COLLATE NOCASE, Amount REAL, Made TEXT);"
                           "CREATE TABLE Plain (BookingNo INTEGER, Total REAL, Note TEXT COLLATE NOCASE);"
                           "INSERT INTO Things (Name, Amount, Made) VALUES ('Alpha', 1.5, '2026-12-09');"
                           "INSERT INTO Things (Name, Amount, Made) VALUES ('beta', NULL, '2026-12-10 14:30:05');"
                           "INSERT INTO Plain VALUES (7, 10, NULL), (8, 20, 'x');");
        prompts::setResponder(&script);
    }
    // Verifying before the responder is removed makes an expected prompt that was never shown fail
    // the test that expected it.
    void TearDown() override {
        script.verify();
        prompts::setResponder(nullptr);
    }
    db::Connection open() { return db::Connection::connect(path, kPassword); }

    // tmp owns the directory, so the database and any file a test adds beside it go away with the
    // fixture.
    QTemporaryDir tmp;
    QString path;
    ScriptedPrompts script;
};

TEST_F(DatabaseLayer, SnapshotKnowsItsCountAndReadsFieldsByNameInAnyCase) {
    db::Connection c = open();
    ASSERT_TRUE(c.isOpen());
    // A snapshot is on its first row as soon as it is opened, so value reads Alpha without a move;
    // field names match in any case (NAME, amount).
    db::Recordset rs = c.open("Select * From Things Order By ThingNo");
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.value("NAME").toString(), "Alpha");
    EXPECT_EQ(rs.value("amount").toDouble(), 1.5);
    EXPECT_EQ(db::toDate(rs.value("Made")), QDate(2026, 12, 9));
    rs.moveNext();
    EXPECT_FALSE(rs.value("Amount").isValid()) << "a Null stays Null";
    // The db:: converters turn a Null into the type's empty value: 0.0 for a number and an empty
    // string for text.
    EXPECT_EQ(db::toDouble(rs.value("Amount")), 0.0);
    EXPECT_EQ(db::toText(rs.value("Amount")), "");
    EXPECT_EQ(db::toDateTime(rs.value("Made")), QDateTime(QDate(2026, 12, 10), QTime(14, 30, 5)));
    rs.moveNext();
    // After the second moveNext the snapshot is past both of its rows, so reading a field throws
    // rather than giving an empty value. moveFirst brings it back, so the unknown column is the
    // only cause of the next throw.
    EXPECT_TRUE(rs.eof());
    EXPECT_THROW(rs.value("Name"), db::Error);
    rs.moveFirst();
    EXPECT_THROW(rs.value("NoSuchColumn"), db::Error);
}

TEST_F(DatabaseLayer, ValuesAreBoundNeverSpliced) {
    db::Connection c = open();
    // If this quote-laden text were spliced into the SQL, the Where would match every row; a count
    // of 0 shows it was bound as one value.
    const QString hostile = "' Or '1'='1";
    EXPECT_EQ(c.open("Select * From Things Where Name = ?", {hostile}).recordCount(), 0);
    c.execute("Insert Into Things (Name, Made) Values (?, ?)", {hostile, QDate(2027, 1, 2)});
    db::Recordset rs = c.open("Select Name, Made From Things Where Name = ?", {hostile});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value("Made").toString(), "2027-01-02") << "dates are stored as ISO text";
    EXPECT_THROW(c.open("Select * From Things Where Name = ?", {}), db::Error) << "missing value is an error";
    // Text columns compare without regard to case, as the hotel's staff expect.
    EXPECT_EQ(c.open("Select * From Things Where Name = 'ALPHA'").recordCount(), 1);
}

TEST_F(DatabaseLayer, MissingFileIsNotCreatedAndShowsDatabasePathMessage) {
    // The path lies under a directory that does not exist in tmp.
    const QString missing = tmp.filePath("nowhere/data.mdb");
    script.expectMessageContaining("Could not find file");
    // The constructor shows the prompt itself and leaves the connection closed instead of
    // throwing, so the script must expect the message before it runs.
    clsDBConnection c(missing);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(c.rConnection().isOpen());
    try {
        c.rConnection().open("Select * From Things");
        FAIL() << "a connection that did not open must refuse every use";
    } catch (const db::Error& e) {
        // The error must say both that the connection is not open and which path it was for.
        EXPECT_TRUE(e.description().contains("not open")) << e.what();
        EXPECT_TRUE(e.description().contains(missing)) << e.what();
    }
}

TEST_F(DatabaseLayer, WrongKeyIsReportedUnderDatabasePath) {
    // A wrong key fails quietly at connect: the connection reports closed and keeps the reason in
    // openError.
    db::Connection bad = db::Connection::connect(path, "wrong password");
    EXPECT_FALSE(bad.isOpen());
    EXPECT_TRUE(bad.openError().contains("password")) << bad.openError().toStdString();

    // Through clsDBConnection the same failure shows under the title "Database Path".
    sqlite3* raw = nullptr;
    // A file made by plain sqlite3 with no key, so opening it with kPassword fails and the class
    // shows its message.
    const QString plain = tmp.filePath("unkeyed.db");
    sqlite3_open(plain.toUtf8().constData(), &raw);
    sqlite3_exec(raw, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    script.expectMessageContaining("could not be opened");
    clsDBConnection c(plain);
    EXPECT_FALSE(c.rConnection().isOpen());
    EXPECT_EQ(script.lastTitle(), "Database Path");
    EXPECT_EQ(script.lastIcon(), prompts::Icon::Information);
}

TEST_F(DatabaseLayer, UpdateByRowidChecksOriginalValues) {
    db::Connection c = open();
    // The recordset opened for edit lets setValue and update write the row back, and the same
    // recordset can be saved more than once.
    db::Recordset rs = c.openForEdit("Plain", "BookingNo = ?", {7});
    ASSERT_EQ(rs.recordCount(), 1);
    rs.setValue("Total", 12.5);
    rs.update();
    EXPECT_EQ(c.scalar("Select Total From Plain Where BookingNo = 7").toDouble(), 12.5);
    rs.setValue("Note", "second change");  // the same recordset can be updated again
    rs.update();
    EXPECT_EQ(c.scalar("Select Note From Plain Where BookingNo = 7").toString(), "second change");

    struct Case {
        const char* name;
        const char* otherDesk;
    } cases[] = {
        {"changed elsewhere", "Update Plain Set Total = 99 Where BookingNo = 8"},
        {"deleted elsewhere", "Delete From Plain Where BookingNo = 8"},
    };
    // Each case resets row 8 to (8, 20, 'x') and reads it before the other desk acts, so the only
    // difference the save can meet is the one that case makes.
    for (const Case& k : cases) {
        c.execute("Delete From Plain Where BookingNo = 8");
        c.execute("Insert Into Plain Values (8, 20, 'x')");
        db::Recordset mine = c.openForEdit("Plain", "BookingNo = 8");
        // Another desk: a connection of its own to the same file.
        sqlite3* other = nullptr;
        // A raw handle opened apart from db::Connection, as another desk's program would open it.
        sqlite3_open_v2(path.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_key(other, kPassword, int(strlen(kPassword)));
        ASSERT_EQ(sqlite3_exec(other, k.otherDesk, nullptr, nullptr, nullptr), SQLITE_OK) << k.name;
        sqlite3_close(other);
        mine.setValue("Total", 21.0);
        EXPECT_THROW(mine.update(), db::Error) << k.name << ": no silent lost update";
    }
}

// A save finds the row exactly as it was read, or refuses: a change of letter case, a
// trailing blank, a Null for an empty text, the smallest change of a real. A row
// another desk left as it was, or changed in a column this save does not write, is no
// conflict. The recordset's update, updateRow and checkRow (for a deletion) compare so.
TEST_F(DatabaseLayer, SavesCompareWithTheRowAsReadExactly) {
    db::Connection c = open();
    struct Case {
        const char* name;
        const char* stored;     // the Plain row 9 as read: Total, Note
        const char* otherDesk;  // what another desk did meanwhile
        bool conflict;
    } cases[] = {
        {"letter case", "0.3, 'Lee'", "Update Plain Set Note = 'LEE' Where BookingNo = 9", true},
        {"a trailing blank", "0.3, 'Lee'", "Update Plain Set Note = 'Lee ' Where BookingNo = 9", true},
        {"empty text for Null", "0.3, NULL", "Update Plain Set Note = '' Where BookingNo = 9", true},
        {"Null for empty text", "0.3, ''", "Update Plain Set Note = NULL Where BookingNo = 9", true},
        {"the last digit of a real", "0.3, 'Lee'", "Update Plain Set Total = 0.1 + 0.2 Where BookingNo = 9", true},
        {"Null for zero", "0, 'Lee'", "Update Plain Set Total = NULL Where BookingNo = 9", true},
        {"the row deleted", "0.3, 'Lee'", "Delete From Plain Where BookingNo = 9", true},
        {"the same values written again", "0.3, 'Lee'", "Update Plain Set Total = 0.3, Note = 'Lee' Where BookingNo = 9", false},
    };
    // In the last-digit case, 0.1 + 0.2 as a double is 0.30000000000000004, not the stored 0.3. An
    // exact comparison sees the difference, where a comparison with any tolerance would miss it.
    for (const Case& k : cases) {
        // Each case runs through all three ways of saving, each on a freshly inserted row 9, so
        // every way meets the same stored values and the same change by the other desk.
        for (const std::string via : {"recordset", "updateRow", "checkRow"}) {
            SCOPED_TRACE(k.name + (", " + via));
            c.execute("Delete From Plain Where BookingNo = 9");
            // stored is spliced into the Insert, so its values are literal SQL: NULL is a Null and
            // '' is an empty text.
            c.execute(QString("Insert Into Plain Values (9, %1)").arg(k.stored));
            db::Recordset mine = c.openForEdit("Plain", "BookingNo = 9");
            // asRead is taken before the other desk acts. checkRow and updateRow compare with it,
            // while the recordset compares with what it read itself.
            const QVariantMap asRead = mine.rowValues();
            c.execute(k.otherDesk);
            try {
                if (via == "recordset") {
                    // Writing each value back as it was read keeps the new row equal to the old
                    // one, so only the comparison can fail, not the change.
                    mine.setValue("Total", mine.value("Total"));
                    mine.setValue("Note", mine.value("Note"));
                    mine.update();
                } else if (via == "checkRow") {
                    c.checkRow("Plain", "BookingNo = ?", {9}, asRead);
                } else {
                    // The first map is what to write and the second is what the row must still
                    // hold; here both are the row as read.
                    c.updateRow("Plain", "BookingNo = ?", {9}, {{"Total", asRead["Total"]}, {"Note", asRead["Note"]}},
                                {{"Total", asRead["Total"]}, {"Note", asRead["Note"]}});
                }
                EXPECT_FALSE(k.conflict) << "the other desk's change was overwritten";
            } catch (const db::Conflict& e) {
                EXPECT_TRUE(k.conflict) << e.what();
                // gone is true only when the conflict is a missing row, which only the deletion
                // case produces.
                EXPECT_EQ(e.gone(), QString(k.otherDesk).startsWith("Delete"));
            }
        }
    }
    // Only the columns a save checks count: another desk's change elsewhere in the row
    // stays, and the row as now stored comes back for the next save.
    c.execute("Update Plain Set Total = 1, Note = 'a' Where BookingNo = 9");
    const QVariantMap read = c.open("Select * From Plain Where BookingNo = 9").rowValues();
    c.execute("Update Plain Set Note = 'b' Where BookingNo = 9");
    // Only Total is checked, against 1. The other desk's Note 'b' is neither a conflict nor
    // overwritten, and the returned map is the row as stored after the save.
    const QVariantMap now = c.updateRow("Plain", "BookingNo = ?", {9}, {{"Total", 2.5}}, {{"Total", read["Total"]}});
    EXPECT_EQ(now["Total"].toDouble(), 2.5);
    EXPECT_EQ(now["Note"].toString(), "b");
}

TEST_F(DatabaseLayer, AddNewReadsBackTheKeyAndKeysAreNeverReused) {
    db::Connection c = open();
    // openForAdd opens on no rows, so the recordset is empty until addNew.
    db::Recordset rs = c.openForAdd("Things");
    EXPECT_EQ(rs.recordCount(), 0);
    rs.addNew();
    rs.setValue("Name", "Gamma");
    rs.update();
    // After update the recordset holds the key the insert was given: after the two seed rows, that
    // is 3.
    const qint64 first = rs.value("ThingNo").toLongLong();
    EXPECT_EQ(first, 3);
    EXPECT_EQ(rs.value("Name").toString(), "Gamma");
    c.execute("Delete From Things Where ThingNo = ?", {first});
    // With ThingNo 3 deleted, AUTOINCREMENT still hands out 4. A plain INTEGER PRIMARY KEY may
    // reuse the largest freed key.
    const qint64 second = c.insert("Things", {"Name"}, {"Delta"});
    EXPECT_EQ(second, 4) << "a deleted key never comes back";
    EXPECT_THROW(c.open("Select * From Things").setValue("Name", "x"), db::Error) << "snapshots are read-only";
}

TEST_F(DatabaseLayer, TransactionIsAllOrNothing) {
    db::Connection c = open();
    {
        // A Transaction that leaves scope without commit rolls back both the delete and the
        // insert.
        db::Transaction t(c);
        c.execute("Delete From Plain");
        c.execute("Insert Into Things (Name) Values ('inside')");
        // no commit: an error part-way leaves everything as it was
    }
    EXPECT_EQ(c.open("Select * From Plain").recordCount(), 2);
    EXPECT_EQ(c.open("Select * From Things Where Name = 'inside'").recordCount(), 0);

    try {
        db::Transaction t(c);
        c.execute("Delete From Plain Where BookingNo = 7");
        {
            db::Transaction inner(c);  // a nested one is a savepoint of the outer
            c.execute("Delete From Plain Where BookingNo = 8");
            inner.commit();
        }
        // This statement throws before t.commit, so the outer rollback also undoes the savepoint
        // that was already committed, and both rows of Plain come back.
        c.execute("Delete From NoSuchTable");
        t.commit();
    } catch (const db::Error&) {}
    EXPECT_EQ(c.open("Select * From Plain").recordCount(), 2);

    {
        db::Transaction t(c);
        c.execute("Delete From Plain Where BookingNo = 7");
        t.commit();
    }
    EXPECT_EQ(c.open("Select * From Plain").recordCount(), 1);
}

// Reads together see one moment: another desk's commit waits until they end. Inside a
// transaction they add nothing, so its commit still decides.
TEST_F(DatabaseLayer, ReadsTogetherSeeOneMomentAndLeaveATransactionAlone) {
    db::Connection c = open();
    sqlite3* other = nullptr;
    // The other desk's handle sets no busy timeout, so a refused write returns SQLITE_BUSY at once
    // instead of waiting.
    sqlite3_open_v2(path.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_key(other, kPassword, int(strlen(kPassword)));
    {
        // Both counts inside this block see 2 rows, one moment, because the delete between them is
        // refused.
        const db::ReadTogether together(c);
        EXPECT_EQ(c.open("Select * From Plain").recordCount(), 2);
        EXPECT_EQ(sqlite3_exec(other, "Delete From Plain Where BookingNo = 7", nullptr, nullptr, nullptr), SQLITE_BUSY);
        EXPECT_EQ(c.open("Select * From Plain").recordCount(), 2);
    }
    // Once together has ended, the same delete succeeds and leaves one row.
    EXPECT_EQ(sqlite3_exec(other, "Delete From Plain Where BookingNo = 7", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(c.open("Select * From Plain").recordCount(), 1);

    {
        db::Transaction t(c);
        c.execute("Delete From Plain");
        {
            // Inside a transaction, ReadTogether sees the transaction's own uncommitted delete,
            // and its end commits nothing: the rollback below brings the row back.
            const db::ReadTogether together(c);
            EXPECT_EQ(c.open("Select * From Plain").recordCount(), 0);
        }
        // no commit
    }
    EXPECT_EQ(c.open("Select * From Plain").recordCount(), 1);
}

TEST_F(DatabaseLayer, ConnectionsToOneFileShareOneHandle) {
    db::Connection a = open();
    // handlesOpened is read after the first connection, so the next two opens, one of them through
    // clsDBConnection, must each add none.
    const int before = db::handlesOpened();
    db::Connection b = open();
    clsDBConnection viaClass(path);
    EXPECT_EQ(db::handlesOpened(), before) << "the key is derived once per file";
    // A write through b is visible through a at once, with no commit in between, since both use
    // the one handle.
    b.execute("Insert Into Things (Name) Values ('seen by a')");
    EXPECT_EQ(a.open("Select * From Things Where Name = 'seen by a'").recordCount(), 1);
}

TEST_F(DatabaseLayer, JetDateAndTextFunctionsRunAsWritten) {
    // A fixed clock makes Date() and Now() return known values; setting the empty value at the end
    // lets later tests see the real time again.
    sysclock::setFixed(QDateTime(QDate(2026, 12, 9), QTime(10, 0)));
    db::Connection c = open();
    struct Case {
        const char* sql;
        QVariant expected;
    } cases[] = {
        {"Select Day('2026-12-09')", qint64(9)},
        {"Select Month('2026-12-09 14:30:05')", qint64(12)},
        {"Select Year(Made) From Things Where ThingNo = 1", qint64(2026)},
        {"Select Hour('14:30:05')", qint64(14)},
        {"Select Minute('2026-12-10 14:30:05')", qint64(30)},
        {"Select Second('14:30:05')", qint64(5)},
        {"Select Hour('2026-12-10')", qint64(0)},
        {"Select Date()", QString("2026-12-09")},
        {"Select Now()", QString("2026-12-09 10:00:00")},
        {"Select UCase('abc')", QString("ABC")},
        {"Select Nz(Null, 0)", qint64(0)},
        {"Select IIf(1 > 2, 'a', 'b')", QString("b")},
    };
    for (const Case& k : cases) EXPECT_EQ(c.scalar(k.sql), k.expected) << k.sql;
    // Null, and text that is not a date, give an invalid value rather than 0, unlike Hour on a
    // date with no time part.
    EXPECT_FALSE(c.scalar("Select Day(Null)").isValid());
    EXPECT_FALSE(c.scalar("Select Day('not a date')").isValid());
    sysclock::setFixed({});
}

}  // namespace
