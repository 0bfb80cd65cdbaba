// The saves of a record a window read and the user edited (the customer's record, a
// set-up window's one row): written over the record as read, or refused as an outcome
// with what the user is told, and then nothing of the save is in the file.
#include "domain/bookings/cascades.h"
#include "domain/frontdesk/customers.h"
#include "domain/setup/singlerow.h"
#include "support/dbfixture.h"
#include "support/hotelrows.h"

#include <functional>

namespace {

using Outcome = bookings::WriteResult::Outcome;

class RecordSaves : public HotelRows<DatabaseTest> {
public:
    enum class Meanwhile { Nothing, Changed, Deleted };

    // What another desk does to the record between the window's read and its save.
    void meanwhile(Meanwhile m, const QString& table, const QString& where) {
        if (m == Meanwhile::Changed)
            conn().execute(QString("Update %1 Set Town = 'Elsewhere' Where %2").arg(table, where));
        if (m == Meanwhile::Deleted) conn().execute(QString("Delete From %1 Where %2").arg(table, where));
    }
    // The record's town as stored; "(none)" when the record is not there.
    QString town(const QString& table, const QString& where) {
        const db::Recordset rs = conn().open(QString("Select Town From %1 Where %2").arg(table, where));
        return rs.eof() ? QStringLiteral("(none)") : db::toText(rs.value(0));
    }

    // The customer's record read, another desk's step, and the town saved as "Saved".
    bookings::WriteResult saveCustomer(Meanwhile m, QString* where) {
        const qint64 c = addCustomer("Ann", "Lee");
        *where = QString("CustomerNo = %1").arg(c);
        conn().execute("Update Customers Set Town = 'As read' Where " + *where);
        const std::optional<customers::Details> read = customers::readDetails(conn(), c);
        EXPECT_TRUE(read.has_value());
        meanwhile(m, "Customers", *where);
        QStringList values;
        for (const QVariant& v : read->fields()) values << db::toText(v);
        values[6] = "Saved";  // Town, in the order of CustomerFileColumns
        return customers::saveDetails(conn(), *read, values);
    }
    // The hotel's address read as its window reads it, another desk's step, and the town
    // saved as "Saved".
    bookings::WriteResult saveHotel(Meanwhile m, QString* where) {
        *where = "HotelNo = 1";
        conn().execute("Update Hotels Set Town = 'As read' Where HotelNo = 1");
        setup::SingleRow row = setup::SingleRow::hotel();
        std::optional<setup::SingleRow::Values> values = row.readFields(conn());
        EXPECT_TRUE(values.has_value());
        meanwhile(m, "Hotels", *where);
        (*values)[setup::HotelField::Town] = "Saved";
        return row.saveFields(conn(), *values);
    }
};

TEST_F(RecordSaves, AnEditIsWrittenOverTheRecordAsReadOrRefusedWithNothingWritten) {
    const QString changed =
        "The change could not be saved because the record was changed or deleted at another desk "
        "since it was read. Open it again and repeat the change.";
    const QString noRow = "Either BOF or EOF is True, or the current record has been deleted.";
    const struct {
        const char* name;
        const char* table;
        bookings::WriteResult (RecordSaves::*save)(Meanwhile, QString*);
        Meanwhile meanwhile;
        Outcome outcome;
        QString message;
        const char* stored;  // the town in the file afterwards
    } cases[] = {
        {"customer, as read", "Customers", &RecordSaves::saveCustomer, Meanwhile::Nothing, Outcome::Written, "", "Saved"},
        {"customer, changed", "Customers", &RecordSaves::saveCustomer, Meanwhile::Changed, Outcome::Changed, changed,
         "Elsewhere"},
        {"customer, deleted", "Customers", &RecordSaves::saveCustomer, Meanwhile::Deleted, Outcome::Gone,
         bookings::customerGoneMessage(), "(none)"},
        {"hotel, as read", "Hotels", &RecordSaves::saveHotel, Meanwhile::Nothing, Outcome::Written, "", "Saved"},
        {"hotel, changed", "Hotels", &RecordSaves::saveHotel, Meanwhile::Changed, Outcome::Changed, changed, "Elsewhere"},
        {"hotel, deleted", "Hotels", &RecordSaves::saveHotel, Meanwhile::Deleted, Outcome::Gone, noRow, "(none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString where;
        const bookings::WriteResult r = (this->*c.save)(c.meanwhile, &where);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(town(c.table, where), c.stored);
        if (c.table == QLatin1String("Customers") && r.written()) {
            EXPECT_EQ(r.row.value("Town").toString(), "Saved") << "the record as now stored, for the next save";
        }
    }
    EXPECT_EQ(count("Select Count(*) From Hotels"), 0) << "a deleted row is not made again";
}

}  // namespace
