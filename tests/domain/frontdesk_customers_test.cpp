// A customer's record without the window: its save is checked exactly against the record
// as read or as last saved, and the search names only the customer's own columns.
#include "domain/frontdesk/customerfile.h"
#include "domain/frontdesk/customers.h"
#include "support/dbfixture.h"
#include "support/hotelrows.h"

namespace {

class CustomerRecord : public HotelRows<DatabaseTest> {
protected:
    // The eleven details in file order, with one of them changed.
    static QStringList details(const QString& surname, const QString& town = QStringLiteral("York")) {
        return {"Mrs", "Ann", surname, "3", "Low Road", "", town, "North Yorkshire", "YO1 2BB", "01904", "ann@x"};
    }
    QVariant stored(qint64 customer, const char* column) {
        return conn().scalar(QStringLiteral("Select %1 From Customers Where CustomerNo = ?").arg(column), {customer});
    }
};

TEST_F(CustomerRecord, ASaveIsCheckedAgainstTheRecordAsReadOrAsLastSaved) {
    const qint64 c = addCustomer("Ann", "Lee");
    const std::optional<customers::Details> read = customers::readDetails(conn(), c);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->asRead.size(), qsizetype(CustomerFileColumns.size()));
    EXPECT_EQ(read->asRead.value("Surname").toString(), "Lee");
    EXPECT_TRUE(read->asRead.value("Town").isNull());

    // Saved twice from the same window: the second save is checked against the first.
    const bookings::WriteResult savedFirst = customers::saveDetails(conn(), *read, details("Lee", "York"));
    ASSERT_TRUE(savedFirst.written()) << savedFirst.message.toStdString();
    const customers::Details first{c, savedFirst.row};
    EXPECT_EQ(first.asRead.value("Town").toString(), "York");
    const bookings::WriteResult savedSecond = customers::saveDetails(conn(), first, details("Lee", "Leeds"));
    ASSERT_TRUE(savedSecond.written()) << savedSecond.message.toStdString();
    const customers::Details second{c, savedSecond.row};
    EXPECT_EQ(stored(c, "Town").toString(), "Leeds");

    // A change of letter case only at another desk is a change: the comparison is exact,
    // not the column's case-blind one.
    conn().execute("Update Customers Set Surname = 'LEE' Where CustomerNo = ?", {c});
    EXPECT_EQ(customers::saveDetails(conn(), second, details("Lee", "Hull")).outcome, bookings::WriteResult::Outcome::Changed)
        << "saved over a change made at another desk";
    EXPECT_EQ(stored(c, "Surname").toString(), "LEE");
    EXPECT_EQ(stored(c, "Town").toString(), "Leeds");

    // Deleted at another desk: gone, and nothing comes back.
    conn().execute("Delete From Customers Where CustomerNo = ?", {c});
    EXPECT_EQ(customers::saveDetails(conn(), second, details("Lee")).outcome, bookings::WriteResult::Outcome::Gone)
        << "saved a customer deleted at another desk";
    EXPECT_EQ(count("Select Count(*) From Customers"), 0);
    EXPECT_FALSE(customers::readDetails(conn(), c).has_value());
}

TEST_F(CustomerRecord, TheSearchNamesOnlyTheCustomersOwnColumns) {
    addCustomer("Ann", "Özil");
    addCustomer("Bob", "Ozzy");
    const QList<customers::Found> found = customers::search(conn(), "Surname", "öz");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].surname, "Özil");
    for (const char* column : {"CustomerNo", "Surname = Surname Or 1 = 1 --", ""}) {
        SCOPED_TRACE(column);
        EXPECT_THROW(customers::search(conn(), QString::fromUtf8(column), "A"), db::Error);
    }
}

}  // namespace
