// What the hotel reports read, without their windows: every query runs on the schema's
// views and gives the columns its preview and its export's header name, and each
// exported value is written as the export's rule says.
#include "domain/reports/reportqueries.h"
#include "support/dbfixture.h"
#include "support/hotelrows.h"

namespace {

using ReportQueries = HotelRows<DatabaseTest>;

// Lists a cursor's column names in field order, so a whole row shape can be compared with one
// EXPECT_EQ against a query's declared columns.
QStringList fieldNames(const db::Cursor& c) {
    QStringList out;
    for (int i = 0; i < c.fieldCount(); ++i) out << c.fieldName(i);
    return out;
}

TEST_F(ReportQueries, EveryReportReadsTheColumnsItsPreviewAndItsExportHeaderName) {
    const QDate from(2026, 12, 10), to(2026, 12, 13);
    // The count is pinned first so the loop over codes 1 to 15 reaches every query; a sixteenth
    // query would fail here rather than go unchecked.
    ASSERT_EQ(reportqueries::queries().size(), 15u);
    for (int code = 1; code <= 15; ++code) {
        SCOPED_TRACE(code);
        const reportqueries::Query& q = reportqueries::query(code);
        EXPECT_EQ(q.code, code);
        // Preview and export are read here only for their columns, so the rows the fixture holds
        // for 10 to 13 December do not matter.
        const db::Cursor preview = reportqueries::reportRows(conn(), q, from, to).read(conn());
        // A query with no declared columns has its preview names left unchecked; its export is
        // still checked against the header below.
        if (!q.columns.isEmpty()) {
            EXPECT_EQ(fieldNames(preview), q.columns);
        }
        // A header out of step with the columns would put every value under another name.
        const db::Cursor exported = reportqueries::exportRows(conn(), q, from, to).read(conn());
        // The header is counted by splitting on commas, so a header of three names must meet a
        // cursor of three fields; the header is printed when they differ.
        EXPECT_EQ(exported.fieldCount(), q.exportHeader.split(',').size()) << q.exportHeader.toStdString();
        // A period report refuses an invalid start date: exportRows itself throws db::Error,
        // before anything is read.
        if (q.period) {
            EXPECT_THROW(reportqueries::exportRows(conn(), q, QDate(), to), db::Error);
        } else {
            // The same rows whatever the period, a period without valid dates included.
            EXPECT_EQ(reportqueries::exportRows(conn(), q, QDate(), QDate()).sql(),
                      reportqueries::exportRows(conn(), q, from, to).sql());
        }
    }
    // Codes just outside 1 to 15 have no query, and asking for one throws rather than giving a
    // default.
    for (int code : {0, 16}) EXPECT_THROW(reportqueries::query(code), db::Error) << code;
}

// The period runs from 10 to 13 December. The bookings test its edges: one ends as it starts, one
// spans two rooms, one holds no room at all.
TEST_F(ReportQueries, AReportReadsEachBookingWithANightInThePeriodOnce) {
    const qint64 type = addRoomType("Double");
    const qint64 r1 = addRoom("1", type), r2 = addRoom("2", type);
    // Leaves on the 10th, so its only night is the 9th, before the period: it must not be listed.
    const qint64 before = addBooking(addCustomer("Ann", "Before"), "2026-12-09", "2026-12-10");
    const qint64 twoRooms = addBooking(addCustomer("Bea", "Two"), "2026-12-12", "2026-12-14");
    const qint64 first = addBooking(addCustomer("Cy", "First"), "2026-12-10", "2026-12-11");
    addBooking(addCustomer("Di", "None"), "2026-12-10", "2026-12-11");  // no room: it holds no night
    addGuest(before, r1);
    // Two guest rows in two rooms could give this booking two rows; the expected list holds it
    // once.
    addGuest(twoRooms, r1);
    addGuest(twoRooms, r2);
    addGuest(first, r2);

    db::Cursor rows =
        reportqueries::exportRows(conn(), reportqueries::query(1), QDate(2026, 12, 10), QDate(2026, 12, 13)).read(conn());
    QList<qint64> listed;
    while (rows.next()) listed << db::toLong(rows.value(QStringLiteral("BookingNo")));
    // The booking arriving on the 10th comes before the one arriving on the 12th, although that
    // one was added first.
    EXPECT_EQ(listed, (QList<qint64>{first, twoRooms}));
}

TEST(ReportExportText, ValuesAreWrittenAsTheExportsRuleSays) {
    // Each case is a column name, a stored value and the text the export must write. A null is
    // empty text. In the date columns here (BookDate, leavedate, LastBookDate, ArriveDate), ISO
    // date text, with or without a midnight time, becomes the shown date, and other text is kept
    // as stored. ArriveTime does the same for times. Date-like text in another column is left
    // alone. A fractional double goes through shown::number, a whole one prints without decimals,
    // and text keeps its commas, quotes and line break.
    const struct {
        const char* column;
        QVariant value;
        QString text;
    } cases[] = {
        {"Name", QVariant(), ""},
        {"BookDate", QVariant(), ""},
        {"BookDate", QStringLiteral("2026-12-10"), shown::date(2026, 12, 10)},
        {"leavedate", QStringLiteral("2026-12-12 00:00:00"), shown::date(2026, 12, 12)},
        {"LastBookDate", QStringLiteral("2026-02-01"), shown::date(2026, 2, 1)},
        {"ArriveDate", QStringLiteral("someday"), "someday"},  // no date: as stored
        {"ArriveTime", QStringLiteral("19:30:00"), shown::time(19, 30)},
        {"ArriveTime", QStringLiteral("late"), "late"},
        {"Name", QStringLiteral("2026-12-10"), "2026-12-10"},  // a date only in a date column
        {"Total", 1234.5, shown::number("1234.5")},
        {"Tax", 17.0, "17"},
        {"CarCount", qint64(1200), "1200"},
        {"Notes", QStringLiteral("O'Brien, \"Bob\"\nCot"), "O'Brien, \"Bob\"\nCot"},
    };
    // The column and value are printed on a failure, since several cases share a column name.
    for (const auto& c : cases)
        EXPECT_EQ(reportqueries::exportText(QString::fromLatin1(c.column), c.value), c.text)
            << c.column << " " << c.value.toString().toStdString();
}

TEST_F(ReportQueries, TheHotelsDetailsAreThoseOfItsRowAndNoneWithoutOne) {
    // With no Where clause the update sets every Hotels row; its Nulls must come back as empty
    // strings.
    conn().execute(
        "Update Hotels Set Name = 'The Grange', Address1 = '1 High Street', Address2 = Null, Town = 'Lewes', "
        "County = Null, Postcode = 'BN7 1AA', TelNo = Null, EmailAddress = 'desk@grange.example', "
        "WebsiteAddress = Null");
    const auto hotel = reportqueries::hotelDetails(conn());
    ASSERT_TRUE(hotel.has_value());
    EXPECT_EQ((QStringList{hotel->name, hotel->address1, hotel->address2, hotel->town, hotel->county, hotel->postcode,
                           hotel->telNo, hotel->emailAddress, hotel->websiteAddress}),
              (QStringList{"The Grange", "1 High Street", "", "Lewes", "", "BN7 1AA", "", "desk@grange.example", ""}));
    // With no Hotels row at all, hotelDetails gives no value instead of empty details.
    conn().execute("Delete From Hotels");
    EXPECT_FALSE(reportqueries::hotelDetails(conn()).has_value());
}

}  // namespace
