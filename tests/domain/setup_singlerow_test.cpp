// The one row a set-up window edits: read, and saved only over what was read.
#include "domain/setup/singlerow.h"
#include "support/dbfixture.h"

#include <functional>

namespace {

class SingleRowTest : public DatabaseTest {
protected:
    // Gives the first value of the query as text; the parameters default to none, for queries that
    // need no key.
    QString text(const QString& sql, const db::Params& p = {}) { return db::toText(conn().scalar(sql, p)); }
    // Every value of the four tables, to see that a save changed only its own row.
    QString everything() {
        // Joins each value of every row of the four tables, in order of the first column and one
        // line per table, so that two snapshots differ when any value in any of them changed.
        QString out;
        for (const char* table : {"Settings", "Hotels", "Emails", "Letters"}) {
            for (db::Recordset rs = conn().open(QString("Select * From %1 Order By 1").arg(table)); !rs.eof(); rs.moveNext())
                for (int i = 0; i < rs.fieldCount(); ++i) out += db::toText(rs.value(i)) + '|';
            out += '\n';
        }
        return out;
    }
};

// Each factory's row is read and saved through one column that is first set to 'As stored', so
// that the expected contents of all four tables after the save can be built from the earlier
// snapshot by turning that text into 'Saved'.
TEST_F(SingleRowTest, EachWindowsRowIsReadAndSavedAsItsOwn) {
    // The factory that makes the row, its table, the Where clause that picks the same row the
    // factory edits, and the column this case reads and writes.
    struct Case {
        std::function<setup::SingleRow()> row;
        const char* table;
        const char* where;
        const char* column;
    } cases[] = {
        {setup::SingleRow::settings, "Settings", "SettingsID = 1", "CurrencySymbol"},
        {setup::SingleRow::hotel, "Hotels", "HotelNo = 1", "Name"},
        {setup::SingleRow::emails, "Emails", "EmailNo = 1", "FromName"},
        {[] { return setup::SingleRow::letter(2); }, "Letters", "LetterID = 2", "Salutation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        conn().execute(QString("Update %1 Set %2 = 'As stored' Where %3").arg(c.table, c.column, c.where));
        const QString before = everything();
        setup::SingleRow row = c.row();
        const db::Recordset rs = row.read(conn());
        // This is an ASSERT because reading a value from an empty recordset would say nothing
        // useful about the column.
        ASSERT_FALSE(rs.eof());
        EXPECT_EQ(db::toText(rs.value(c.column)), "As stored");
        // The save takes pairs of column and new value; only the named column is given.
        row.save(conn(), {{c.column, "Saved"}});
        EXPECT_EQ(text(QString("Select %2 From %1 Where %3").arg(c.table, c.column, c.where)), "Saved");
        // This is a copy, because QString::replace changes its string in place and `before` must
        // stay as it was read.
        QString expected = before;
        EXPECT_EQ(everything(), expected.replace("As stored", "Saved")) << "no other row or column";
    }
}

// The baseline moves on with each save: read, then "The Grange" written, then the second save is
// checked against "The Grange" rather than the name first read, so it goes through.
TEST_F(SingleRowTest, ASaveComparesWithWhatWasReadOrLastWritten) {
    setup::SingleRow row = setup::SingleRow::hotel();
    row.read(conn());
    row.save(conn(), {{"Name", "The Grange"}});
    row.save(conn(), {{"Name", "The Old Grange"}});
    EXPECT_EQ(text("Select Name From Hotels"), "The Old Grange") << "the second save compares with the first";

    // Another desk changes Town, which this save does not write; the save still goes through, so
    // only the columns a save writes are compared.
    conn().execute("Update Hotels Set Town = 'Bath'");
    row.save(conn(), {{"Name", "Grange House"}});
    EXPECT_EQ(text("Select Name From Hotels"), "Grange House") << "a column the save does not write is not its business";

    // Stored 'GRANGE HOUSE' differs from the last write 'Grange House' only in case. The save
    // returns Changed and writes neither Name nor Town, so Town is still 'Bath'.
    conn().execute("Update Hotels Set Name = 'GRANGE HOUSE'");
    EXPECT_EQ(row.save(conn(), {{"Name", "Grange Hall"}, {"Town", "Wells"}}).outcome, bookings::WriteResult::Outcome::Changed)
        << "saved over another desk's change";
    EXPECT_EQ(text("Select Name || '/' || Town From Hotels"), "GRANGE HOUSE/Bath") << "the case counts";
}

// A save before any read throws db::Error and writes nothing. A read that finds no row still
// counts as a read, and saving over it returns Gone and inserts no row.
TEST_F(SingleRowTest, ARowNeverReadOrNotThereIsNeverWrittenSilently) {
    setup::SingleRow unread = setup::SingleRow::letter(1);
    const QString before = text("Select Intro From Letters Where LetterID = 1");
    EXPECT_FALSE(unread.wasRead());
    EXPECT_THROW(unread.save(conn(), {{"Intro", "Hello"}}), db::Error);
    EXPECT_EQ(text("Select Intro From Letters Where LetterID = 1"), before);

    conn().execute("Delete From Letters Where LetterID = 3");
    setup::SingleRow missing = setup::SingleRow::letter(3);
    EXPECT_TRUE(missing.read(conn()).eof());
    EXPECT_TRUE(missing.wasRead());
    EXPECT_EQ(missing.save(conn(), {{"Intro", "Hello"}}).outcome, bookings::WriteResult::Outcome::Gone)
        << "a missing row saved";
    EXPECT_EQ(db::toLong(conn().scalar("Select Count(*) From Letters Where LetterID = 3")), 0) << "nothing added";

    // A read that fails leaves nothing read, and the row's own read says why.
    setup::SingleRow emails = setup::SingleRow::emails();
    emails.read(conn());
    // The table is dropped after a successful read, so the second read fails. After it, wasRead()
    // is false again.
    conn().execute("Drop Table Emails");
    EXPECT_THROW(emails.read(conn()), db::Error);
    EXPECT_FALSE(emails.wasRead());
    try {
        // This is expected to throw the failure's own db::Error; getting past it means the dropped
        // table was read.
        emails.readForError(conn());
        ADD_FAILURE() << "a table that is gone read";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.description().contains("no such table: Emails")) << e.description().toStdString();
    }
}

TEST_F(SingleRowTest, AWindowSeesTheRowAsItsFieldsInTheirOrder) {
    struct Case {
        std::function<setup::SingleRow()> row;
        const char* table;
        const char* where;
        int count;  // the row's field enum's Count
        int last;   // its last field, named by the enum
        const char* lastColumn;
    } cases[] = {
        {setup::SingleRow::settings, "Settings", "SettingsID = 1", setup::SettingsField::Count,
         setup::SettingsField::BackupPath, "BackupPath"},
        {setup::SingleRow::hotel, "Hotels", "HotelNo = 1", setup::HotelField::Count, setup::HotelField::InvoiceLogo,
         "InvoiceLogo"},
        {setup::SingleRow::emails, "Emails", "EmailNo = 1", setup::EmailField::Count,
         setup::EmailField::PopAuthentication, "PopAuthentication"},
        {[] { return setup::SingleRow::letter(3); }, "Letters", "LetterID = 3", setup::LetterField::Count,
         setup::LetterField::Finish, "Finish"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        setup::SingleRow row = c.row();
        const QStringList fields = row.fields();
        // This is an ASSERT because c.last indexes `fields` just below.
        ASSERT_EQ(fields.size(), c.count);
        EXPECT_EQ(fields[c.last], c.lastColumn);
        // Each column a value of its own, so a field read from another column shows.
        QStringList sets;
        // Gives field i the value 'v' followed by i, e.g. Update Hotels Set Name = 'v0', … so that
        // a field read from the wrong column shows up as the wrong number.
        for (int i = 0; i < fields.size(); ++i) sets << QString("%1 = 'v%2'").arg(fields[i]).arg(i);
        conn().execute(QString("Update %1 Set %2 Where %3").arg(c.table, sets.join(", "), c.where));
        // Gives the values in field order, or no value when the row is not there.
        const std::optional<setup::SingleRow::Values> read = row.readFields(conn());
        ASSERT_TRUE(read.has_value());
        ASSERT_EQ(read->size(), fields.size());
        for (int i = 0; i < fields.size(); ++i)
            EXPECT_EQ(read->at(i).toString(), QString("v%1").arg(i)) << fields[i].toStdString();

        setup::SingleRow::Values saved;
        for (int i = 0; i < fields.size(); ++i) saved << QString("s%1").arg(i);
        // Writes s0, s1, … in field order. The next save is compared with these values.
        row.saveFields(conn(), saved);
        for (int i = 0; i < fields.size(); ++i)
            EXPECT_EQ(text(QString("Select %1 From %2 Where %3").arg(fields[i], c.table, c.where)), QString("s%1").arg(i));

        // Another desk changes the last field: the next save writes none of them.
        conn().execute(QString("Update %1 Set %2 = 'elsewhere' Where %3").arg(c.table, fields[c.last], c.where));
        // Every field is supplied again and only field 0 differs. The refusal comes from the last
        // field, which another desk changed to 'elsewhere', so all supplied fields are compared.
        setup::SingleRow::Values again = saved;
        again[0] = "mine";
        EXPECT_EQ(row.saveFields(conn(), again).outcome, bookings::WriteResult::Outcome::Changed);
        EXPECT_EQ(text(QString("Select %1 From %2 Where %3").arg(fields[0], c.table, c.where)), "s0");

        conn().execute(QString("Delete From %1 Where %2").arg(c.table, c.where));
        // With the row deleted, readFields gives nothing, yet the row still counts as read, as
        // with the missing letter above.
        EXPECT_FALSE(row.readFields(conn()).has_value()) << "no row";
        EXPECT_TRUE(row.wasRead());
    }
}

}  // namespace
