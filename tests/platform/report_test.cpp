// The report runtime: sections placed on pages, placeholders, formats, sums, growing
// labels, what a PDF holds when read back, and the scripted preview window.
#include "platform/desktop/report.h"
#include "platform/desktop/reportpreview.h"
#include "platform/appstate.h"
#include "platform/desktop/fonts.h"
#include "support/fixture.h"
#include "support/smalldisk.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLibrary>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QTest>
#include <QToolButton>

#include <unistd.h>

#include <cmath>
#include <set>

namespace {

using report::Align;
using report::Document;
using report::Font;
using report::Item;
using report::Layout;

// A4 in twips, at 1440 to the inch. All rects, section heights and margins below use this unit,
// and the page tests expect a 1440 margin at the top, the left and the foot.
const QSizeF A4(11906, 16838);

// A listing of the kind the hotel reports are: title and hotel header, headings and a
// rule on every page, one line per row, page numbers and the date at every foot, a
// count and the sums after the last row.
class ListingLayout : public Layout {
public:
    // Builds five sections by name, in the roles the tests below rely on: Section4 is the report
    // header, Section2 the page header, Section1 the detail row, Section3 the page footer and
    // Section5 the report footer. Rects are {left, top, width, height} in twips within their
    // section. The detail boxes and the sums start with no field, so bind() must run before
    // paginate or export.
    ListingLayout() : Layout(QStringLiteral("rptListing"), QStringLiteral("Listing Report")) {
        auto& rh = section(QStringLiteral("Section4"));
        rh.setHeight(855);
        rh.addLabel("lblHotelName", {142, 0, 3260, 496}, "lblHotelName").setFont(Font{"Arial", 14.25, true});
        // The address box is as tall as its section and can grow, so a caption longer than 855
        // twips pushes the later sections down instead of being cut.
        rh.addLabel("lblAddress", {5102, 0, 2835, 855}, "lblAddress")
            .setFont(Font{"Arial", 8.25, true})
            .setAlignment(Align::Right)
            .setCanGrow(true);
        auto& ph = section(QStringLiteral("Section2"));
        ph.setHeight(777);
        ph.addLabel("Label2", {142, 0, 3543, 283}, "Listing Report").setFont(Font{"Arial", 12, true});
        ph.addRule("Shape1", {142, 354, 7795, 32});
        ph.addLabel("Label1", {139, 496, 1207, 210}, "Booking No").setFont(Font{"Arial", 8.25, true});
        ph.addLabel("lblTotal", {3756, 496, 1205, 210}, "Total").setFont(Font{"Arial", 8.25, true}).setAlignment(Align::Right);
        auto& d = section(QStringLiteral("Section1"));
        d.setHeight(281);
        d.addTextBox("txtBookingNo", {139, 0, 1207, 210});
        d.addTextBox("txtName", {1417, 0, 2197, 210});
        // "0.00" gives two fixed decimals and "#,##0" whole numbers with the locale's grouping. A
        // box with no format prints the value as stored.
        d.addTextBox("txtTotal", {3756, 0, 1205, 210}).setAlignment(Align::Right).setFormat("0.00");
        d.addTextBox("txtCount", {5173, 0, 1350, 210}).setAlignment(Align::Right).setFormat("#,##0");
        auto& pf = section(QStringLiteral("Section3"));
        pf.setHeight(382);
        pf.addRule("Shape2", {0, 70, 8008, 24});
        // %p and %P become this page's number and the page count, and %D the long date.
        // Substitution is on unless a label turns it off (see
        // PlaceholdersOnlyWhereTheLayoutWantsThem).
        pf.addLabel("Label3", {71, 142, 2190, 240}, "Page %p of %P");
        pf.addLabel("lblPeriod", {4535, 142, 3404, 240}, "%D").setAlignment(Align::Right);
        auto& rf = section(QStringLiteral("Section5"));
        rf.setHeight(382);
        rf.addLabel("lblRecCount", {142, 142, 3390, 210}, "lblRecCount").setFont(Font{"Arial", 8.25, true});
        // The sums add their column over all rows, so they print grand totals after the last row
        // rather than per-page subtotals.
        rf.addSum("fSumTotal", {3614, 142, 1350, 210}).setFormat("0.00").setAlignment(Align::Right);
        rf.addSum("fSumCount", {5173, 142, 1350, 210}).setAlignment(Align::Right);
    }

    // Sets every field and caption anew on each call, so the same layout can be bound again to
    // other rows (RowsThatFitOnOnePageAndNoRowsAtAll rebinds it to none). The count caption comes
    // from recordCount: with 150 rows it reads "150 bookings listed".
    void bind(const db::Recordset& rs) {
        setDataSource(rs, QString());
        section("Section1").control("txtBookingNo").setDataField("BookingNo");
        section("Section1").control("txtName").setDataField("Name");
        section("Section1").control("txtTotal").setDataField("Total");
        section("Section1").control("txtCount").setDataField("Cnt");
        section("Section5").control("fSumTotal").setDataField("Total");
        section("Section5").control("fSumCount").setDataField("Cnt");
        section("Section4").control("lblHotelName").setCaption("The Grand");
        section("Section5").control("lblRecCount").setCaption(QString::number(rs.recordCount()) + " bookings listed");
    }
};

// Fixture for the report tests. conn(), dir() and prompts come from the shared test fixture.
class ReportRuntime : public QuorvelTest {
protected:
    // n rows: BookingNo i, Name "Guest i", Total i * 10.25, Cnt i * 100.
    db::Recordset rows(int n) {
        // The recursive CTE always seeds k with 1, so the trailing "? > 0" is what makes rows(0)
        // empty: with n = 0 the seed row is filtered out. n is bound twice because the query has
        // two placeholders. For n = 2 the rows are (1, "Guest 1", 10.25, 100) and (2, "Guest 2",
        // 20.5, 200).
        return conn().open(
            "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
            "SELECT i AS BookingNo, 'Guest ' || i AS Name, i * 10.25 AS Total, i * 100 AS Cnt FROM k WHERE ? > 0",
            {n, n});
    }

    // The top of a page's footer, from its first control's top in the section.
    static double footerTop(const Document& d, int page, double firstControlTop) {
        // Takes the first Section3 item on the page and subtracts its offset within the section,
        // which gives where the footer section starts. The listing's rule sits 70 into it and the
        // long-section test's label 142. A page with no footer item gives the paper's height as
        // the bound.
        for (const Item& it : d.pages[size_t(page)].items)
            if (it.section == "Section3") return it.rect.top() - firstControlTop;
        return d.paper.height();
    }

    // Runs pdftotext in layout mode with "-" as the output, so the text comes back on stdout.
    // extra carries options such as "-f 1 -l 1" to read one page only. Each page's text ends with
    // a form feed, which the tests count to get the page count. A failure is recorded but whatever
    // text was read is still returned.
    static QString pdfText(const QString& pdf, const QStringList& extra = {}) {
        QProcess p;
        p.start("pdftotext", QStringList{"-layout"} + extra + QStringList{pdf, "-"});
        EXPECT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

// Each detail row is 281 twips. After the margins, the page header and the footer, about 45 rows
// fit on a page, so 150 rows need at least three pages.
TEST_F(ReportRuntime, DetailRowsBreakOntoPagesThatRepeatTheirHeadersAndFooters) {
    ListingLayout r;
    r.bind(rows(150));
    const Document d = r.paginate(A4);
    ASSERT_GE(d.pageCount(), 3);
    const QString pages = QString::number(d.pageCount());

    // Collects the booking numbers from every page in page order. At the end they are compared
    // with 1..150, which shows no row is lost or repeated at a break.
    std::vector<int> seen;
    for (int p = 0; p < d.pageCount(); ++p) {
        const report::Page& page = d.pages[size_t(p)];
        SCOPED_TRACE(p);
        // Title, headings and rule on every page; the hotel's header on the first only.
        EXPECT_EQ(page.lines("Label2"), QStringList{"Listing Report"});
        EXPECT_NE(page.find("Shape1"), nullptr);
        // lblHotelName belongs to Section4, the report header, so it appears on page 0 only.
        EXPECT_EQ(page.lines("lblHotelName").size(), p == 0 ? 1 : 0);
        EXPECT_EQ(page.lines("Label3"), QStringList{QString("Page %1 of %2").arg(p + 1).arg(pages)});
        // The expected long date goes through shown::longDate, so the check holds under every test
        // locale.
        EXPECT_EQ(page.lines("lblPeriod"), QStringList{shown::longDate(QDate(2026, 12, 9))});
        const double foot = footerTop(d, p, 70);
        // The footer must start one bottom margin plus its own height above the paper's edge:
        // 16838 - 1440 - 382 = 15016, within a twip.
        EXPECT_NEAR(foot, A4.height() - 1440 - 382, 1);
        const Item* heading = page.find("Label1");
        ASSERT_NE(heading, nullptr);
        for (const Item* it : page.all("txtBookingNo")) {
            // Every row lies below the column headings and ends above the footer, so no row
            // overlaps either repeated section.
            EXPECT_GT(it->rect.top(), heading->rect.bottom());
            EXPECT_LE(it->rect.bottom(), foot);
            seen.push_back(it->text.toInt());
        }
        // The count and the sums after the last row, on the last page only.
        EXPECT_EQ(page.lines("lblRecCount").size(), p == d.pageCount() - 1 ? 1 : 0);
    }
    std::vector<int> expected(150);
    for (int i = 0; i < 150; ++i) expected[size_t(i)] = i + 1;
    EXPECT_EQ(seen, expected);  // every row once, in order

    const report::Page& last = d.pages.back();
    EXPECT_GT(last.find("lblRecCount")->rect.top(), last.all("txtBookingNo").back()->rect.bottom());
    EXPECT_EQ(last.lines("lblRecCount"), QStringList{"150 bookings listed"});
    // Sum of i * 10.25 for 1..150 and of i * 100: the grand totals over all pages.
    EXPECT_EQ(last.lines("fSumTotal"), QStringList{shown::number("116081.25")});
    EXPECT_EQ(last.lines("fSumCount"), QStringList{"1132500"});
    // Row 12 (index 11) has Cnt 1200, grouped per locale by "#,##0". Row 2 has Total 20.5, printed
    // by "0.00" as 20.50.
    EXPECT_EQ(d.pages[0].lines("txtCount").at(11), shown::whole(1200));
    EXPECT_EQ(d.pages[0].lines("txtTotal").at(1), shown::number("20.50"));
}

TEST_F(ReportRuntime, RowsThatFitOnOnePageAndNoRowsAtAll) {
    ListingLayout r;
    r.bind(rows(3));
    Document d = r.paginate(A4);
    ASSERT_EQ(d.pageCount(), 1);
    EXPECT_EQ(d.pages[0].lines("txtName"), (QStringList{"Guest 1", "Guest 2", "Guest 3"}));
    EXPECT_EQ(d.pages[0].lines("Label3"), QStringList{"Page 1 of 1"});

    // No rows: the headers, the footers and the count, sums of nothing.
    r.bind(rows(0));
    // Rebinding to no rows still yields one page: the headers, footers and report footer print,
    // the detail never does, and the sums over nothing print as zero, with or without a format.
    d = r.paginate(A4);
    ASSERT_EQ(d.pageCount(), 1);
    EXPECT_TRUE(d.pages[0].lines("txtName").isEmpty());
    EXPECT_EQ(d.pages[0].lines("lblRecCount"), QStringList{"0 bookings listed"});
    EXPECT_EQ(d.pages[0].lines("fSumTotal"), QStringList{shown::number("0.00")});
    EXPECT_EQ(d.pages[0].lines("fSumCount"), QStringList{"0"});
    EXPECT_EQ(d.pages[0].lines("Label2"), QStringList{"Listing Report"});
}

// One row of the format table: a label for SCOPED_TRACE, the value bound as V, the format, and the
// expected text. An empty expected text means the box must print no line at all.
struct FormatCase {
    const char* what;
    QVariant value;
    const char* format;
    QString expected;
};

TEST_F(ReportRuntime, ValuesPrintInTheirFormat) {
    // 1e20 is above the largest 64-bit integer (about 9.2e18), so grouping has to work on the real
    // value. A number format leaves text as it is, and Null prints nothing. Without a format a
    // real prints as stored, 20.0 as "20", and ISO date and time texts print in the locale's date
    // and time forms.
    const FormatCase cases[] = {
        {"two decimals", 12, "0.00", shown::number("12.00")},
        {"two decimals, no grouping", 1234.5, "0.00", shown::number("1234.50")},
        {"halves away from zero", 2.675, "0.00", shown::number("2.68")},
        {"negative", -3.1, "0.00", shown::number("-3.10")},
        {"grouping", 1200, "#,##0", shown::whole(1200)},
        {"grouping of a real rounds", 1234567.5, "#,##0", shown::whole(1234568)},
        {"grouping beyond 64-bit integers", 1e20, "#,##0",
         testsupport::byLocale("100,000,000,000,000,000,000", "100,000,000,000,000,000,000", "100.000.000.000.000.000.000")},
        {"number format on text", QString("n/a"), "0.00", "n/a"},
        {"Null", QVariant(), "0.00", ""},
        {"stored rate", 17.5, "", shown::number("17.5")},
        {"whole real", 20.0, "", "20"},
        {"integer", 1200, "", "1200"},
        {"stored date", QString("2026-12-09"), "", shown::date(2026, 12, 9)},
        {"stored time", QString("14:30:00"), "", shown::time(14, 30)},
        {"text", QString("Sea view"), "", "Sea view"},
    };
    // Each case builds a fresh one-row layout, so no state carries between cases. A sum over the
    // same column is added, so a text or Null also goes through a sum, although only the text box
    // is checked.
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.what);
        Layout r("rptOne", "One");
        r.section("Section1").setHeight(300);
        r.section("Section1").addTextBox("txtValue", {0, 0, 3000, 250}, "V").setFormat(c.format);
        r.section("Section5").setHeight(300);
        r.section("Section5").addSum("fSum", {0, 0, 3000, 250}, "V").setFormat(c.format);
        r.setDataSource(conn().open("Select ? AS V", {c.value}));
        const Document d = r.paginate(A4);
        ASSERT_EQ(d.pageCount(), 1);
        const QStringList got = d.pages[0].lines("txtValue");
        EXPECT_EQ(got.value(0), c.expected);
        // An empty expectation must mean no item at all, not an empty line.
        EXPECT_EQ(got.size(), c.expected.isEmpty() ? 0 : 1);
    }
}

TEST_F(ReportRuntime, AmountsTooWideForTheirColumnKeepEveryDigit) {
    REQUIRE_LAYOUT_FONT();
    // A money column drawn for seven digits, as the layouts are, and amounts of nine and
    // more: each prints whole inside its column, smaller or on more lines.
    const struct {
        // full is the text expected when the value's items are joined, and wraps says whether it
        // must spill onto more lines rather than only shrink. 1e30 prints as the exact decimal
        // value of the nearest double, too long for the column even when smaller, so only that
        // case wraps.
        double value;
        QString full;
        bool wraps;
    } cases[] = {
        {1234.5, shown::number("1234.50"), false},
        {123465193.48, shown::number("123465193.48"), false},
        {2345678901.25, shown::number("2345678901.25"), false},
        {1e30, shown::number("1000000000000000019884624838656.00"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.full.toStdString());
        Layout r("rptWide", "Wide");
        r.section("Section1").setHeight(281);
        r.section("Section1").addTextBox("txtTotal", {6874, 0, 1003, 210}, "V").setFormat("0.00").setAlignment(Align::Right);
        r.section("Section5").setHeight(438);
        r.section("Section5")
            .addSum("fSumTotal", {6874, 142, 990, 210}, "V")
            .setFormat("0.00")
            .setAlignment(Align::Right)
            .setFont(Font{"Arial", 8.25, true});
        // The second row of 0 gives the detail a row after the value, and it leaves the sum equal
        // to the value.
        r.setDataSource(conn().open("Select ? AS V Union All Select 0", {c.value}));
        const Document d = r.paginate(A4);
        const QString zero = shown::number("0.00");
        for (const char* control : {"txtTotal", "fSumTotal"}) {
            const auto items = d.pages[0].all(control);
            QString text;
            for (const Item* it : items) {
                text += it->text;
                // Drawn inside its column: nothing is cut off at either side.
                QFont f(fonts::metricFamily("Arial"));
                f.setPixelSize(int(std::lround(it->font.points * 20)));
                f.setBold(it->font.bold);
                EXPECT_LE(QFontMetricsF(f).horizontalAdvance(it->text), it->rect.width() + 0.5) << control;
            }
            if (QString(control) == "txtTotal") {
                ASSERT_FALSE(items.empty());
                // The first row, then the second below all of it.
                EXPECT_EQ(items.back()->text, zero);
                // The zero row must start no higher than the bottom of the previous item, so a
                // value on several lines pushes the next row down.
                EXPECT_GE(items.back()->rect.top(), items[items.size() - 2]->rect.bottom() - 0.5);
                // Removes the zero row's text, so only the value's pieces are left to compare with
                // full.
                text.chop(zero.size());
                // The detail always adds one item for the zero row, so only more than two items
                // means the value wrapped. The sum has no such extra row, so more than one item
                // means it wrapped.
                EXPECT_EQ(items.size() > 2, c.wraps) << control;
            } else {
                EXPECT_EQ(items.size() > 1, c.wraps) << control;
            }
            EXPECT_EQ(text, c.full) << control;
        }
    }
}

// The rows a report holds give back what the query gave, type and all, however they are
// kept: numbers, Null, empty and non-ASCII texts, blobs, and texts met again in their
// column, near and far, also once the column has more texts than it looks up.
TEST_F(ReportRuntime, RowsGiveBackEveryValueAsTheQueryGaveIt) {
    // 40001 rows, 0 through 40000. Mixed cycles by i % 7 through Null, a real, an empty text, a
    // two-byte blob, a non-ASCII text in five variants, and integers for remainders 5 and 6. Far
    // repeats a text only after 35000 rows, and Near gives three consecutive rows the same text.
    const char* sql =
        "WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < 40000) "
        "SELECT i AS N, CASE i % 7 WHEN 0 THEN Null WHEN 1 THEN i * 0.5 WHEN 2 THEN '' WHEN 3 THEN x'00ff' "
        "WHEN 4 THEN 'Zoë ' || (i % 5) ELSE i END AS Mixed, "
        "'Guest ' || (i % 35000) AS Far, 'Day ' || (i / 3) AS Near FROM k";
    // The recordset is the reference. The same query is also read through a cursor into
    // Rows::read, and a Rows is copied from the recordset, so both ways of filling Rows are
    // checked.
    const db::Recordset expected = conn().open(sql);
    db::Cursor cursor = conn().cursor(sql);
    const report::Rows read = report::Rows::read(cursor);
    const report::Rows copied(expected);
    for (const report::Rows* rows : {&read, &copied}) {
        ASSERT_EQ(rows->count(), expected.recordCount());
        ASSERT_EQ(rows->fieldCount(), 4);
        // Field lookup ignores case, so "far" finds Far at index 2. An unknown name gives -1.
        EXPECT_EQ(rows->fieldIndex("far"), 2);
        EXPECT_EQ(rows->fieldIndex("Nope"), -1);
        EXPECT_EQ(rows->fieldName(3), "Near");
        int wrong = 0;
        for (int r = 0; r < rows->count(); ++r)
            for (int c = 0; c < 4; ++c) {
                const QVariant want = expected.valueAt(r, c), got = rows->value(r, c);
                // Type id, value and validity are all compared, so an integer returned as a real,
                // or a Null returned as an empty text, counts as wrong even where the values
                // compare equal.
                if (got.typeId() != want.typeId() || got != want || got.isValid() != want.isValid()) {
                    // Only the first five mismatches are printed, to keep the output short. The
                    // total is checked after the loop.
                    if (++wrong <= 5)
                        ADD_FAILURE() << "row " << r << " column " << c << ": " << got.toString().toStdString();
                }
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(ReportRuntime, SumsAddWholeNumbersAsWholeAndSkipNulls) {
    Layout r("rptSums", "Sums");
    r.section("Section1").setHeight(300);
    r.section("Section5").setHeight(300);
    r.section("Section5").addSum("fWhole", {0, 0, 2000, 250}, "A");
    r.section("Section5").addSum("fReal", {2000, 0, 2000, 250}, "B");
    r.section("Section5").addSum("fMoney", {4000, 0, 2000, 250}, "B").setFormat("0.00");
    // Column A gives 1200 + Null + 3 and column B gives 0.1 + 0.2 + Null, so each sum has a Null
    // to skip.
    r.setDataSource(conn().open("Select 1200 AS A, 0.1 AS B Union All Select Null, 0.2 Union All Select 3, Null"));
    const Document d = r.paginate(A4);
    // A sum of integers stays an integer and prints 1203 with no decimals. The reals' sum prints
    // as 0.3 without a format and 0.30 with "0.00", and the Nulls add nothing.
    EXPECT_EQ(d.pages[0].lines("fWhole"), QStringList{"1203"});
    EXPECT_EQ(d.pages[0].lines("fReal"), QStringList{shown::number("0.3")});
    EXPECT_EQ(d.pages[0].lines("fMoney"), QStringList{shown::number("0.30")});
}

// A column that holds whole and real values (amounts typed as 100 and as 45.5) sums
// every one of them, in whichever order they come.
TEST_F(ReportRuntime, SumsOverAColumnOfWholeAndRealValuesCountEveryValue) {
    // rows is the whole query. sum is the expected text, which shown::number turns into the
    // locale's form.
    const struct {
        const char* what;
        const char* rows;
        const char* sum;
    } cases[] = {
        {"whole first", "Select 1200 AS V Union All Select 0.25 Union All Select 3", "1203.25"},
        {"real first", "Select 0.5 AS V Union All Select 2 Union All Select Null Union All Select 10", "12.50"},
        {"whole values stored as reals", "Select 2.0 AS V Union All Select 3", "5.00"},
        {"negative whole among reals", "Select 45.5 AS V Union All Select -100 Union All Select 0.25", "-54.25"},
    };
    // For example, "real first" gives 0.5 + 2 + 10 = 12.5 with the Null skipped, and "negative"
    // gives 45.5 - 100 + 0.25 = -54.25. The result must not depend on whether a whole or a real
    // value comes first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Layout r("rptMixed", "Mixed");
        r.section("Section1").setHeight(300);
        r.section("Section5").setHeight(300);
        r.section("Section5").addSum("fSum", {0, 0, 3000, 250}, "V").setFormat("0.00");
        r.setDataSource(conn().open(c.rows));
        const Document d = r.paginate(A4);
        EXPECT_EQ(d.pages[0].lines("fSum"), QStringList{shown::number(c.sum)});
    }
}

TEST_F(ReportRuntime, AGrowingLabelPushesTheRestDownAndAFixedOneIsCut) {
    Layout r("rptGrow", "Grow");
    auto& rh = r.section("Section4");
    rh.setHeight(855);
    // The address starts with no caption. It is set below, before paginate.
    rh.addLabel("lblAddress", {5102, 0, 2835, 855}).setCanGrow(true).setAlignment(Align::Right);
    // A fixed 210-twip box holds only one line of "first\r\nsecond".
    rh.addLabel("lblFixed", {142, 0, 2000, 210}, "first\r\nsecond");
    auto& ph = r.section("Section2");
    ph.setHeight(300);
    ph.addLabel("Label2", {142, 0, 3000, 283}, "Heading");
    // A zero-height detail with no data source takes no room, so the page header follows the
    // report header directly.
    r.section("Section1").setHeight(0);

    // Nine lines, CR LF and LF alike, and one line too long for the width that wraps.
    rh.control("lblAddress")
        .setCaption(
            "The Grand\r\n1 High Street\nNorth Wing\r\nBrantmoor\r\nShire\r\nBR1 1AA\r\n"
            "01234 567890\r\nstay@thegrand.example and a rather long web address beside it\r\n\r\n\r\n\r\n");
    Document d = r.paginate(A4);
    QStringList lines = d.pages[0].lines("lblAddress");
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines.first(), "The Grand");
    EXPECT_EQ(lines[2], "North Wing");
    // Joining with spaces rebuilds the caption with every break (CR LF, LF, or the wrap of the
    // long last line) as one space. The trailing empty lines give no text.
    EXPECT_EQ(lines.join(' '),
              "The Grand 1 High Street North Wing Brantmoor Shire BR1 1AA 01234 567890 "
              "stay@thegrand.example and a rather long web address beside it");
    const auto address = d.pages[0].all("lblAddress");
    // Every drawn line stays within the label's 2835-twip width: the label grows downward only.
    for (const Item* it : address) EXPECT_LE(it->rect.width(), 2835);
    const Item* heading = d.pages[0].find("Label2");
    ASSERT_NE(heading, nullptr);
    // The header grew: the page header starts below its last line (three empty lines too).
    EXPECT_GT(heading->rect.top(), address.back()->rect.bottom());
    // 1440 is the top margin and 855 the header's own height, so this is lower than where the
    // heading would sit if the header had not grown.
    EXPECT_GT(heading->rect.top(), 1440 + 855);
    // A label that does not grow shows what fits: one line.
    EXPECT_EQ(d.pages[0].lines("lblFixed"), QStringList{"first"});
    // clip marks the item as cut to its frame.
    EXPECT_TRUE(d.pages[0].find("lblFixed")->clip);

    // A short block keeps the section's own height.
    rh.control("lblAddress").setCaption("The Grand\r\n");
    d = r.paginate(A4);
    // One line fits in 855 twips, so the heading starts exactly at 1440 + 855: a growing label
    // never makes its section shorter than the height it was given.
    EXPECT_NEAR(d.pages[0].find("Label2")->rect.top(), 1440 + 855, 0.5);
}

// With no data source the detail prints once. Its 150-line label is far taller than a page, so it
// has to be split between lines, with the headers and footers repeated around each piece.
TEST_F(ReportRuntime, ASectionTallerThanAPageIsSplitBetweenLines) {
    Layout r("rptLong", "Long");
    r.section("Section2").setHeight(400);
    r.section("Section2").addLabel("Label2", {0, 0, 3000, 283}, "Heading");
    r.section("Section3").setHeight(382);
    r.section("Section3").addLabel("Label3", {71, 142, 2190, 240}, "Page %p of %P");
    r.section("Section1").setHeight(420);
    QStringList text;
    for (int i = 1; i <= 150; ++i) text << QString("Line %1\tamount").arg(i);
    r.section("Section1").addLabel("lblInvoice", {142, 71, 7800, 285}).setCanGrow(true).setCaption(text.join("\r\n"));
    const Document d = r.paginate(A4);
    ASSERT_GE(d.pageCount(), 3);
    QStringList all;
    for (int p = 0; p < d.pageCount(); ++p) {
        const report::Page& page = d.pages[size_t(p)];
        EXPECT_EQ(page.lines("Label2"), QStringList{"Heading"});
        EXPECT_EQ(page.lines("Label3"), QStringList{QString("Page %1 of %2").arg(p + 1).arg(d.pageCount())});
        // The footer label sits 142 twips into Section3.
        const double foot = footerTop(d, p, 142);
        for (const Item* it : page.all("lblInvoice")) {
            EXPECT_LE(it->rect.bottom(), foot + 0.5);
            // Every line lies below the page header, whose 400-twip height starts at the heading's
            // top. The half twip absorbs rounding.
            EXPECT_GE(it->rect.top(), page.find("Label2")->rect.top() + 400 - 0.5);
        }
        all += page.lines("lblInvoice");
    }
    EXPECT_EQ(all, text);  // no line lost or doubled at the breaks
}

TEST_F(ReportRuntime, ASectionKeptTogetherStartsANewPageOneThatNeedNotIsSplit) {
    Layout r("rptKeep", "Keep");
    // A 9000-twip report header leaves 16838 - 2880 - 9000 = 4958 twips on page one. That is too
    // little for 30 lines of about 210 twips (about 6300), while a whole page's 13958 holds them.
    r.section("Section4").setHeight(9000);
    r.section("Section4").addLabel("lblTop", {0, 0, 3000, 250}, "Header");
    r.section("Section1").setHeight(300);
    QStringList text;
    for (int i = 1; i <= 30; ++i) text << QString("Note line %1").arg(i);
    r.section("Section1").addTextBox("txtBookingNo", {0, 0, 1000, 210}, "BookingNo");
    r.section("Section1").addLabel("lblNotes", {1200, 0, 6000, 210}).setCanGrow(true).setCaption(text.join("\n"));
    r.setDataSource(conn().open("Select 7 AS BookingNo"));

    Document d = r.paginate(A4);  // 30 lines do not fit below the header, but fit on a page
    ASSERT_EQ(d.pageCount(), 2);
    // Kept together, the whole row moves to page two, booking number and all, and nothing of it
    // stays on page one.
    EXPECT_TRUE(d.pages[0].lines("lblNotes").isEmpty());
    EXPECT_EQ(d.pages[1].lines("lblNotes"), text);
    EXPECT_EQ(d.pages[1].lines("txtBookingNo"), QStringList{"7"});

    // Without keep-together the row starts on page one and its label goes on over the break, split
    // between lines.
    r.section("Section1").setKeepTogether(false);
    d = r.paginate(A4);
    ASSERT_EQ(d.pageCount(), 2);
    EXPECT_EQ(d.pages[0].lines("txtBookingNo"), QStringList{"7"});
    const QStringList first = d.pages[0].lines("lblNotes");
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(first + d.pages[1].lines("lblNotes"), text);
    // This layout has no footer, so page one's lines may reach down to the bottom margin but not
    // past it.
    for (const Item* it : d.pages[0].all("lblNotes")) EXPECT_LE(it->rect.bottom(), A4.height() - 1440 + 0.5);
}

// Without a data source the detail prints once. Labels show their captions, and a text box bound
// to a field has no row to read, so it prints nothing.
TEST_F(ReportRuntime, WithoutADataSourceTheDetailPrintsOnce) {
    Layout r("rptPlain", "Plain");
    r.section("Section1").setHeight(420);
    r.section("Section1").addLabel("lblInvoice", {142, 71, 7800, 285}, "Hello");
    r.section("Section1").addTextBox("txtName", {142, 300, 2000, 210}, "Name");
    const Document d = r.paginate(A4);
    EXPECT_EQ(d.pages[0].lines("lblInvoice"), QStringList{"Hello"});
    EXPECT_TRUE(d.pages[0].lines("txtName").isEmpty());
}

TEST_F(ReportRuntime, PlaceholdersOnlyWhereTheLayoutWantsThem) {
    Layout r("rptPh", "Placeholders");
    r.section("Section1").setHeight(600);
    // The "%" in "20% off" starts no placeholder and stays as typed. The lines are joined because
    // the label may wrap.
    r.section("Section1").addLabel("lblA", {0, 0, 4000, 250}, "Printed %D, page %p/%P; 20% off");
    // setPlaceholders(false) turns every substitution off for this label.
    r.section("Section1").addLabel("lblB", {0, 300, 4000, 250}, "Keep %D and %p as typed").setPlaceholders(false);
    const Document d = r.paginate(A4);
    EXPECT_EQ(d.pages[0].lines("lblA").join(""), "Printed " + shown::longDate(QDate(2026, 12, 9)) + ", page 1/1; 20% off");
    EXPECT_EQ(d.pages[0].lines("lblB"), QStringList{"Keep %D and %p as typed"});
}

TEST_F(ReportRuntime, NamesTheLayoutLacksAreErrorsWithADescription) {
    ListingLayout r;
    // Unknown section and control names throw report::Error when they are looked up.
    EXPECT_THROW(r.section("Section9"), report::Error);
    EXPECT_THROW(r.section("Section1").control("txtNothing"), report::Error);
    // Names match without regard to case, as the builders write them.
    EXPECT_EQ(&r.section("section1").control("TXTNAME"), &r.section("Section1").control("txtName"));
    try {
        r.section("Section4").control("lblNone");
        FAIL();
    } catch (const db::Error& e) {  // the windows' own handlers show it
        EXPECT_TRUE(e.description().contains("lblNone"));
    }
    r.bind(rows(2));
    // A field name the rows lack is accepted when set. It fails only when the report is laid out
    // or exported.
    r.section("Section1").control("txtName").setDataField("Nom");
    EXPECT_THROW(r.paginate(A4), report::Error);
    EXPECT_THROW(r.exportPdf(QDir(dir()).filePath("x.pdf")), report::Error);
}

TEST_F(ReportRuntime, PdfHoldsThePagesAndTheirTexts) {
    ListingLayout r;
    r.bind(rows(150));
    r.section("Section4").control("lblAddress").setCaption("1 High Street\r\nBrantmoor\r\n");
    // paginate() with no paper uses the default paper. Its page count must equal the number of
    // pages in the exported PDF.
    const Document d = r.paginate();
    const QString pdf = QDir(dir()).filePath("listing.pdf");
    r.exportPdf(pdf);
    ASSERT_TRUE(QFile::exists(pdf));

    const QString all = pdfText(pdf);
    // pdftotext ends each page with a form feed, so this counts the PDF's pages.
    EXPECT_EQ(all.count('\f'), d.pageCount());
    const QString first = pdfText(pdf, {"-f", "1", "-l", "1"});
    EXPECT_TRUE(first.contains("The Grand")) << first.toStdString();
    EXPECT_TRUE(first.contains("Brantmoor"));
    EXPECT_TRUE(first.contains(QString("Page 1 of %1").arg(d.pageCount())));
    EXPECT_TRUE(first.contains(shown::longDate(QDate(2026, 12, 9))));
    // Row 12's name, Total 123.00 and Cnt 1200 must appear in that order on one line, separated
    // only by the spaces of the layout.
    EXPECT_TRUE(QRegularExpression("Guest 12 +" + QRegularExpression::escape(shown::number("123.00")) + " +" +
                                   QRegularExpression::escape(shown::whole(1200)))
                    .match(first)
                    .hasMatch())
        << first.toStdString();
    const QString n = QString::number(d.pageCount());
    const QString last = pdfText(pdf, {"-f", n, "-l", n});
    EXPECT_TRUE(last.contains("150 bookings listed")) << last.toStdString();
    EXPECT_TRUE(QRegularExpression(QRegularExpression::escape(shown::number("116081.25")) + " +1132500").match(last).hasMatch())
        << last.toStdString();
    EXPECT_TRUE(last.contains(QString("Page %1 of %1").arg(n)));
    // The hotel's name belongs to the report header, which is on page one only.
    EXPECT_FALSE(last.contains("The Grand"));

    // Exporting into a folder that does not exist throws.
    EXPECT_THROW(r.exportPdf(QDir(dir()).filePath("no/such/folder/listing.pdf")), report::Error);
}

TEST_F(ReportRuntime, APdfThatDoesNotFitOnTheDiskIsReportedAndTheOldFileKept) {
    SmallDisk disk(QDir(dir()).filePath("disk"), 16 * 1024);
    REQUIRE_SMALL_DISK(disk);
    ListingLayout r;
    r.bind(rows(150));
    // put writes an earlier file, which a failed export must leave as it was.
    const QString pdf = disk.put("listing.pdf", "old report");
    // Room for the start of the file, and then for nothing at all.
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "full disk" : "room for part of it");
        // On the first pass the disk has some room, but not enough for the whole PDF. On the
        // second it is filled, so nothing at all can be written.
        if (full) disk.fill();
        try {
            r.exportPdf(pdf);
            ADD_FAILURE() << "the export reported success";
        } catch (const report::Error& e) {
            // The description is "The report <caption> could not be printed.", a line break, the
            // path in native separators, ": " and the reason.
            EXPECT_TRUE(e.description().startsWith("The report Listing Report could not be printed.\n" +
                                                   QDir::toNativeSeparators(pdf) + ": "))
                << e.description().toStdString();
        }
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // After either failure the old file still holds its old content.
        EXPECT_EQ(f.readAll(), QByteArray("old report"));
        QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
        // .filler is the file SmallDisk fills the disk with. Any other name left besides
        // listing.pdf would be a leftover of the failed export.
        left.removeAll(".filler");
        EXPECT_EQ(left, QStringList{"listing.pdf"});
    }
    // With room, the same export replaces the file, no more readable than the database.
    disk.empty();
    // The database file is made owner-only (0600). The exported PDF may then carry no permission
    // beyond owner read and write.
    ASSERT_EQ(::chmod(QFile::encodeName(app::databaseFile()).constData(), 0600), 0);
    SmallDisk roomy(QDir(dir()).filePath("roomy"), 4 * 1024 * 1024);
    const QString fresh = QDir(roomy.path()).filePath("listing.pdf");
    r.exportPdf(fresh);
    EXPECT_TRUE(pdfText(fresh).contains("150 bookings listed"));
    EXPECT_EQ(QFile::permissions(fresh) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
}

TEST_F(ReportRuntime, PicturesKeepTheirShapeInsideTheirFrame) {
    Layout r("rptPic", "Picture");
    r.section("Section4").setHeight(2310);
    // 800 x 200 pixels at 3780 dots per metre, about 96 dpi, is 800 / 96 * 1440 = 12000 by 3000
    // twips, far wider than its frame.
    QImage wide(800, 200, QImage::Format_RGB32);  // 96 dpi: 12000 x 3000 twips
    wide.fill(Qt::red);
    wide.setDotsPerMeterX(3780);
    wide.setDotsPerMeterY(3780);
    r.section("Section4").addPicture("imgLogo", {142, 0, 3827, 2197}).setPicture(wide);
    Document d = r.paginate(A4);
    const Item* it = d.pages[0].find("imgLogo");
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->kind, Item::Kind::Picture);
    // Scaled down to the frame's 3827-twip width while keeping its 4:1 shape: the height becomes
    // 3827 / 4, about 957, well under the frame's 2197.
    EXPECT_NEAR(it->rect.width(), 3827, 1);
    EXPECT_NEAR(it->rect.height(), 3827 / 4.0, 1);
    // The left margin of 1440 plus the control's own 142.
    EXPECT_NEAR(it->rect.left(), 1440 + 142, 0.5);
    QImage small(48, 48, QImage::Format_RGB32);  // smaller than the frame: its own size
    small.fill(Qt::blue);
    small.setDotsPerMeterX(3780);
    small.setDotsPerMeterY(3780);
    r.section("Section4").control("imgLogo").setPicture(small);
    d = r.paginate(A4);
    // 48 pixels at 96 dpi is 48 / 96 * 1440 = 720 twips. A picture smaller than its frame keeps
    // its own size and is not enlarged.
    EXPECT_NEAR(d.pages[0].find("imgLogo")->rect.width(), 720, 1);
    r.section("Section4").control("imgLogo").setPicture(QImage());
    d = r.paginate(A4);
    // A null image produces no item at all.
    EXPECT_EQ(d.pages[0].find("imgLogo"), nullptr);
}

// Rows whose name in row 40 is a text of several pages.
db::Recordset withLongName(db::Connection& c, int n) {
    // hex(zeroblob(1500)) is 3000 zero digits, that is 1500 pairs of "00", and each pair becomes
    // "word ", so row 40's name holds exactly 1500 words. Unlike rows(), there is no filter for n
    // = 0.
    return c.open(
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
        "SELECT i AS BookingNo, CASE WHEN i = 40 THEN replace(hex(zeroblob(1500)), '00', 'word ') "
        "ELSE 'Guest ' || i END AS Name, i * 10.25 AS Total, i * 100 AS Cnt FROM k",
        {n});
}

TEST_F(ReportRuntime, APageMadeOnItsOwnIsThePageOfTheWholeLayout) {
    // A section split over several pages, kept together where it fits and not.
    for (const bool keep : {true, false}) {
        ListingLayout r;
        r.bind(withLongName(conn(), 150));
        // The name box grows, so row 40's name runs over several pages, both with keep-together
        // and without it.
        r.section("Section1").control("txtName").setCanGrow(true);
        r.section("Section1").setKeepTogether(keep);
        const Document whole = r.paginate(A4);
        ASSERT_GT(whole.pageCount(), 5) << keep;
        // Made last page first, out of order, each on its own.
        const report::Pagination pages(r, A4);
        ASSERT_EQ(pages.pageCount(), whole.pageCount());
        for (int p = pages.pageCount() - 1; p >= 0; --p) {
            const report::Page page = pages.page(p);
            // Both the texts and every item's rect must equal those of the same page in the whole
            // document, item by item.
            EXPECT_EQ(page.texts(), whole.pages[size_t(p)].texts()) << "page " << p << " keep " << keep;
            ASSERT_EQ(page.items.size(), whole.pages[size_t(p)].items.size()) << p;
            for (size_t i = 0; i < page.items.size(); ++i)
                EXPECT_EQ(page.items[i].rect, whole.pages[size_t(p)].items[i].rect) << p << " " << i;
        }
        // The long name is on consecutive pages, each word once.
        int words = 0;
        for (const report::Page& page : whole.pages)
            for (const QString& line : page.lines("txtName")) words += int(line.count("word"));
        // Counting the words over all pages shows that each of the 1500 appears exactly once
        // across the breaks.
        EXPECT_EQ(words, 1500) << keep;
    }
}

TEST_F(ReportRuntime, TheFirstPagesCanBeMadeWhileTheRestAreCounted) {
    ListingLayout r;
    r.bind(rows(3000));
    const int total = r.paginate(A4).pageCount();
    // Made with false, the pagination is not complete when it is built. advance(0) lays out more
    // of it, step by step, until the first page is ready.
    const report::Pagination pages(r, A4, false);
    EXPECT_FALSE(pages.complete());
    while (pages.pagesReady() < 1) pages.advance(0);
    EXPECT_LT(pages.pagesReady(), total);
    // While the count is unfinished, %P prints an ellipsis (U+2026) in place of the total.
    EXPECT_EQ(pages.page(0).lines("Label3"), QStringList{QString("Page 1 of ") + QChar(0x2026)});
    EXPECT_EQ(pages.page(0).lines("txtBookingNo").value(0), "1");
    // finish() lays out the rest. Page 0 is then given again with the real total in its footer.
    pages.finish();
    EXPECT_TRUE(pages.complete());
    EXPECT_EQ(pages.pagesReady(), total);
    EXPECT_EQ(pages.page(0).lines("Label3"), QStringList{QString("Page 1 of %1").arg(total)});
    EXPECT_EQ(pages.page(total - 1).lines("lblRecCount"), QStringList{"3000 bookings listed"});
}

TEST_F(ReportRuntime, APrintUsesALayoutMadeBeforeOnlyOnItsOwnPaper) {
    ListingLayout r;
    r.bind(rows(300));
    // A5 in points, times 20, gives twips.
    const QSizeF a5 = QPageSize(QPageSize::A5).size(QPageSize::Point) * 20;
    const report::Pagination onA5(r, a5), onA4(r, A4);
    ASSERT_NE(onA5.pageCount(), onA4.pageCount());
    for (const report::Pagination* given : {&onA4, &onA5}) {
        const QString pdf = QDir(dir()).filePath("printed.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        // print is handed a pagination made earlier. The page count of the PDF shows the
        // pagination is used only when it was made for the printer's A4 paper; the A5 one is laid
        // out again for A4.
        ASSERT_TRUE(r.print(printer, nullptr, given));
        // The pages of the printer's paper, whichever layout was at hand.
        EXPECT_EQ(pdfText(pdf).count('\f'), onA4.pageCount());
    }
}

TEST_F(ReportRuntime, ThePreviewCountsThePagesWhileTheFirstAreShown) {
    ListingLayout r;
    r.bind(rows(20000));
    const int total = r.paginate().pageCount();
    // expectModal runs the callback when the modal named after the layout opens, and the
    // callback's return value is what show() returns.
    prompts.expectModal("rptListing", [&](QDialog& dialog) {
        auto* w = qobject_cast<report::PreviewWindow*>(&dialog);
        EXPECT_NE(w, nullptr);
        if (!w) return 0;
        auto* of = w->findChild<QLabel*>("ofPages");
        EXPECT_GE(w->shownPages(), 1);
        EXPECT_LT(w->shownPages(), total) << "every page was laid out before the window opened";
        EXPECT_TRUE(of && of->text().contains(QChar(0x2026)));
        // The count goes on between events, and ends.
        for (int i = 0; i < 2000 && w->shownPages() < total; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(w->shownPages(), total);
        if (of) {
            // Once counted, the label reads " of N " with the real total.
            EXPECT_EQ(of->text(), QString(" of %1 ").arg(total));
        }
        return 0;
    });
    r.show();
}

TEST_F(ReportRuntime, ThePreviewDrawsOnlyThePagesInViewAtThePagesWidth) {
    ListingLayout r;
    r.bind(rows(3000));
    const int total = r.paginate().pageCount();
    // An empty size lets the window choose its own size, and 8505 x 4530 gives it a fixed one.
    // Both must open at the page's width.
    for (const QSize size : {QSize(), QSize(8505, 4530)}) {  // a size of its own, and the invoice's
        r.setPreviewSize(size);
        prompts.expectModal("rptListing", [&](QDialog& dialog) {
            auto* w = qobject_cast<report::PreviewWindow*>(&dialog);
            EXPECT_NE(w, nullptr);
            if (!w) return 0;
            auto* view = w->findChild<QAbstractScrollArea*>("pages");
            EXPECT_NE(view, nullptr);
            if (!view) return 0;
            QCoreApplication::processEvents();
            (void)w->grab();
            EXPECT_GE(w->pagesMade(), 1);
            EXPECT_LE(w->pagesMade(), 3) << "pages drawn up front";
            // Opened at the page's width: readable, the page's sides in view.
            const double pageWidth = r.pageSize().size(QPageSize::Point).width() * 20 * w->zoom() * w->logicalDpiX() / 1440;
            EXPECT_NEAR(pageWidth, view->viewport()->width() - 24, 2) << size.width();
            EXPECT_GT(w->zoom(), 0.5) << size.width();
            // The last page, reached by scrolling, is drawn when it comes into view.
            w->pageCount();  // the count is finished
            w->showPage(total - 1);
            (void)w->grab();
            EXPECT_EQ(w->currentPage(), total - 1);
            // Going to the last page draws only a few more pages, so the pages scrolled past are
            // not drawn.
            EXPECT_LE(w->pagesMade(), 6);
            return 0;
        });
        r.show();
    }
}

// At any desktop font from 8 to 16 points the toolbar shows every command where the screen
// has room for them all, also once the page count has grown to three digits; where it
// has not, the overflow button that holds the rest has a name.
TEST_F(ReportRuntime, ThePreviewsToolbarShowsEveryCommandWhereThereIsRoom) {
    // 4600 rows make at least 100 pages, so the page number box must hold three digits and the bar
    // grows wider.
    ListingLayout r;
    r.bind(rows(4600));
    const QFont before = QApplication::font();
    for (const double points : {8.0, 11.0, 14.0, 16.0}) {
        QFont f = before;
        f.setPointSizeF(points);
        // The application font changes the width of every command on the bar. The original font is
        // restored after the loop.
        QApplication::setFont(f);
        for (const QSize size : {QSize(), QSize(8505, 4530)}) {
            SCOPED_TRACE(testing::Message() << points << " pt, " << size.width());
            r.setPreviewSize(size);
            prompts.expectModal("rptListing", [&](QDialog& dialog) {
                auto* w = qobject_cast<report::PreviewWindow*>(&dialog);
                auto* bar = dialog.findChild<QToolBar*>("tools");
                EXPECT_TRUE(w && bar);
                if (!w || !bar) return 0;
                QCoreApplication::processEvents();
                EXPECT_GE(w->pageCount(), 100);
                for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();  // the bar laid out again
                const int room = dialog.screen()->availableGeometry().width();
                // The bar counts as fitting when its preferred width is no more than the screen's
                // available width.
                const bool fits = bar->sizeHint().width() <= room;
                for (QAction* a : bar->actions()) {
                    QWidget* shown = bar->widgetForAction(a);
                    if (fits) {
                        EXPECT_TRUE(shown && shown->isVisible()) << a->objectName().toStdString();
                    }
                }
                // qt_toolbar_ext_button is the object name Qt gives a toolbar's overflow button.
                auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
                EXPECT_NE(more, nullptr);
                if (more) {
                    EXPECT_EQ(more->isVisible(), !fits);
                    EXPECT_EQ(more->accessibleName(), "More commands");
                }
                return 0;
            });
            r.show();
            // Checks that the expected modal was seen before the next font and size are tried.
            prompts.verify();
        }
    }
    QApplication::setFont(before);
}

TEST_F(ReportRuntime, ThePreviewIsAScriptedModalWindowThatPrints) {
    ListingLayout r;
    r.bind(rows(150));
    r.setPreviewSize(QSize(8505, 4530));
    const int pages = r.paginate().pageCount();
    const QString pdf = QDir(dir()).filePath("printed.pdf");
    bool ran = false;
    prompts.expectModal("rptListing", [&](QDialog& dialog) {
        auto* w = qobject_cast<report::PreviewWindow*>(&dialog);
        EXPECT_NE(w, nullptr);
        if (!w) return 0;
        ran = true;
        EXPECT_EQ(w->windowTitle(), "Listing Report");
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->pageCount(), pages);
        EXPECT_EQ(w->document().pages.back().lines("lblRecCount"), QStringList{"150 bookings listed"});
        // What its Print command does: the same pages on the chosen printer.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // layout() is the report the preview shows. Printing it writes the same pages, counted
        // against the preview's page count after show() returns.
        EXPECT_TRUE(w->layout().print(printer));
        return 1;
    });
    // The callback's 1 comes back as show()'s result.
    EXPECT_EQ(r.show(), 1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(pdfText(pdf).count('\f'), pages);
}

TEST_F(ReportRuntime, APrintThatFailsIsSaidAndThePreviewStaysOpen) {
    ListingLayout r;
    r.bind(rows(3));
    const QString unwritable = QDir(dir()).filePath("no such folder/printed.pdf");
    prompts.expectModal("rptListing", [&](QDialog& dialog) {
        auto* w = qobject_cast<report::PreviewWindow*>(&dialog);
        EXPECT_NE(w, nullptr);
        if (!w) return 0;
        // What the preview's Print command does once a printer is chosen: print, then
        // close the preview.
        w->printer()->setOutputFormat(QPrinter::PdfFormat);
        w->printer()->setOutputFileName(unwritable);
        // The message has the same form as an export failure: caption line, native path, and the
        // system's text for ENOENT, since the folder does not exist. It is shown with the
        // information icon and the title given.
        prompts.expectMessage("The report Listing Report could not be printed.\n" +
                                  QDir::toNativeSeparators(unwritable) + ": " + systemReason(ENOENT),
                              prompts::Icon::Information, "Brantmoor 2");
        // The failed print returns false and does not close the preview.
        EXPECT_FALSE(w->print());
        prompts.verify();
        EXPECT_TRUE(w->isVisible()) << "the failed print left the preview open";

        // Once the printer can print, the same command prints and closes the preview.
        w->printer()->setOutputFileName(QDir(dir()).filePath("printed.pdf"));
        EXPECT_TRUE(w->print());
        EXPECT_FALSE(w->isVisible());
        // After the successful print the dialog's result is Accepted, and show() returns it.
        return w->result();
    });
    EXPECT_EQ(r.show(), int(QDialog::Accepted));
    EXPECT_FALSE(QFile::exists(unwritable));
    EXPECT_TRUE(pdfText(QDir(dir()).filePath("printed.pdf")).contains("Listing Report"));
}

// A print system of its own for a test: a CUPS scheduler on loopback, run from a folder
// of the test's, with one raw queue "Front" that is the default destination.
class PrintSystem {
public:
    // Stops the scheduler if it is running: terminate first, then kill if it has not ended within
    // five seconds.
    ~PrintSystem() {
        if (cupsd_.state() != QProcess::NotRunning) {
            cupsd_.terminate();
            if (!cupsd_.waitForFinished(5000)) cupsd_.kill();
            cupsd_.waitForFinished(2000);
        }
    }

    // Empty when it runs, else why not.
    QString start(const QString& folder) {
        // A missing tool gives a reason string, so the test reports why rather than failing later.
        for (const char* tool : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/bin/lpstat"})
            if (!QFile::exists(tool))
                return QString("%1 is missing: install cups-daemon and cups-client (scripts/install-deps)").arg(tool);
        // Listening on port 0 makes the system pick a free port. The probe is closed again so
        // cupsd can bind that port.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        server = QString("127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
        const QDir d(folder);
        for (const char* sub : {"conf", "spool", "cache", "state", "log", "tmp"}) d.mkpath(sub);
        write(d.filePath("conf/cupsd.conf"), QString("Listen %1\nLogLevel warn\nBrowsing Off\nWebInterface No\n"
                                                     "DefaultAuthType None\n"
                                                     "<Location />\n  Order allow,deny\n  Allow from 127.0.0.1\n"
                                                     "</Location>\n<Policy default>\n  <Limit All>\n"
                                                     "    Order deny,allow\n  </Limit>\n</Policy>\n")
                                                 .arg(server));
        // Every directory the scheduler writes to lies under the test's folder. FileDevice Yes
        // lets a queue's device be a file: URI.
        QString files = QString(
                            "ServerRoot %1\nStateDir %2\nCacheDir %3\nRequestRoot %4\nTempDir %5\n"
                            "AccessLog %6/access_log\nErrorLog %6/error_log\nPageLog %6/page_log\n"
                            "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice Yes\n")
                            .arg(d.filePath("conf"), d.filePath("state"), d.filePath("cache"), d.filePath("spool"),
                                 d.filePath("tmp"), d.filePath("log"));
        // Started by root it runs its jobs as its own user (it refuses "User root"); started
        // by anyone else, as that user.
        if (getuid() != 0) files += QString("User %1\nGroup %2\n").arg(id("-un"), id("-gn"));
        write(d.filePath("conf/cups-files.conf"), files);
        errorLog_ = d.filePath("log/error_log");
        cupsd_.setProcessChannelMode(QProcess::MergedChannels);
        // -f keeps cupsd in the foreground as this process's child. -c and -s name the two
        // configuration files written above.
        cupsd_.start("/usr/sbin/cupsd",
                     {"-f", "-c", d.filePath("conf/cupsd.conf"), "-s", d.filePath("conf/cups-files.conf")});
        if (!cupsd_.waitForStarted(5000)) return "cupsd did not start";
        // Polls lpstat -r every 50 ms, up to 100 times (5 seconds), until the scheduler answers.
        for (int i = 0; i < 100 && tool("/usr/bin/lpstat", {"-r"}).first != 0; ++i) QThread::msleep(50);
        if (tool("/usr/bin/lpstat", {"-r"}).first != 0) return "cupsd is not answering: " + cupsd_.readAll() + log();
        // Creates an enabled raw queue "Front" that writes to /dev/null, then makes it the default
        // destination.
        for (const QStringList& args :
             {QStringList{"-p", "Front", "-E", "-v", "file:/dev/null", "-m", "raw"}, QStringList{"-d", "Front"}}) {
            // A scheduler that has just started may still drop a connection under load.
            auto r = tool("/usr/sbin/lpadmin", args);
            for (int i = 0; i < 10 && r.first != 0; ++i) {
                QThread::msleep(200);
                r = tool("/usr/sbin/lpadmin", args);
            }
            if (r.first != 0) return "lpadmin failed: " + r.second + log();
        }
        // This process's print system is this one from now on.
        qputenv("CUPS_SERVER", server.toUtf8());
        using SetServer = void (*)(const char*);
        // CUPS_SERVER serves child processes and later client calls. cupsSetServer, looked up in
        // libcups version 2 at run time, also points a library already loaded in this process at
        // the same scheduler, when the symbol is found.
        if (auto set = reinterpret_cast<SetServer>(QLibrary::resolve("cups", 2, "cupsSetServer")))
            set(server.toUtf8().constData());
        return {};
    }

    // Runs a CUPS client tool against this scheduler: its exit code and output.
    std::pair<int, QString> tool(const QString& program, const QStringList& args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, QStringList{"-h", server} + args);
        if (!p.waitForFinished(10000)) return {-1, "timed out"};
        return {p.exitCode(), QString::fromLocal8Bit(p.readAll())};
    }
    // The scheduler's error log with a leading newline, for appending to failure messages, or
    // empty when it cannot be read.
    QString log() const {
        QFile f(errorLog_);
        return f.open(QIODevice::ReadOnly) ? "\n" + QString::fromLocal8Bit(f.readAll()) : QString();
    }

    QString server;

private:
    // Failing to open the file is ignored here. It shows up later when cupsd does not start.
    static void write(const QString& path, const QString& text) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(text.toUtf8());
    }
    // Runs id with -un or -gn for the current user's or group's name.
    static QString id(const char* what) {
        QProcess p;
        p.start("id", {what});
        p.waitForFinished(5000);
        return QString::fromLocal8Bit(p.readAll()).trimmed();
    }
    QProcess cupsd_;
    QString errorLog_;
};

// The preview's own Print command, as a user gives it: the print dialog opens and is
// answered with its Print button, for the printer it offers.
void printFromPreview(report::PreviewWindow& preview) {
    // The zero-delay timer fires once control reaches an event loop, such as the print dialog's
    // own, and accepts whichever print dialog is the active modal widget. It is queued before
    // trigger(), so it is waiting when the dialog opens.
    QAction* print = preview.findChild<QAction*>("actPrint");
    ASSERT_NE(print, nullptr);
    QTimer::singleShot(0, &preview, [] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) dialog->accept();
    });
    print->trigger();
}

TEST_F(ReportRuntime, AJobThePrintSystemRefusesIsSaidAndThePreviewStaysOpen) {
    PrintSystem cups;
    const QString why = cups.start(QDir(dir()).filePath("cups"));
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    // cupsreject makes Front refuse new jobs.
    ASSERT_EQ(cups.tool("/usr/sbin/cupsreject", {"Front"}).first, 0);

    ListingLayout r;
    r.bind(rows(3));
    prompts.expectModal("rptListing", [&](QDialog& dialog) {
        auto* w = qobject_cast<report::PreviewWindow*>(&dialog);
        EXPECT_NE(w, nullptr);
        if (!w) return 0;
        // With this print system running, the preview's printer is a native one set to the default
        // queue, Front.
        EXPECT_EQ(w->printer()->outputFormat(), QPrinter::NativeFormat);
        EXPECT_EQ(w->printer()->printerName(), "Front");

        prompts.expectMessageContaining("The report Listing Report could not be printed.\n");
        printFromPreview(*w);
        prompts.verify();
        // The print system's own words, in the user's language.
        const QString refusal =
            testsupport::byLocale("not accepting jobs", "not accepting jobs", "akzeptiert keine Druckaufträge");
        EXPECT_TRUE(prompts.messages().value(0).contains(refusal))
            << prompts.messages().value(0).toStdString() << cups.log().toStdString();
        EXPECT_TRUE(w->isVisible()) << "the refused job left the preview open";
        // lpstat -W all -o lists jobs of every state. Empty output means the refused job never
        // entered the queue.
        EXPECT_EQ(cups.tool("/usr/bin/lpstat", {"-W", "all", "-o"}).second.trimmed(), "");

        // The queue takes jobs again: the same command prints and closes the preview.
        EXPECT_EQ(cups.tool("/usr/sbin/cupsaccept", {"Front"}).first, 0);
        printFromPreview(*w);
        EXPECT_FALSE(w->isVisible());
        return w->result();
    });
    EXPECT_EQ(r.show(), int(QDialog::Accepted));
    // The first job on the queue is numbered Front-1.
    EXPECT_TRUE(cups.tool("/usr/bin/lpstat", {"-W", "all", "-o"}).second.contains("Front-1"))
        << cups.tool("/usr/bin/lpstat", {"-W", "all", "-o"}).second.toStdString() << cups.log().toStdString();
}

TEST_F(ReportRuntime, ThePreviewShowsThePagesOfThePaperThatWillPrint) {
    // The default printer's paper, or with none the locale's: Letter under en_US, where a
    // preview on A4 would show three pages of what prints as four.
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    // byLocale picks by the test locale, and only its second locale gives Letter. A default
    // printer's own page size takes precedence.
    const QPageSize expected =
        !printer.isNull()
            ? printer.defaultPageSize()
            : QPageSize(testsupport::byLocale("A4", "Letter", "A4") == "A4" ? QPageSize::A4 : QPageSize::Letter);
    EXPECT_EQ(report::defaultPaper().id(), expected.id());
    ListingLayout r;
    r.bind(rows(150));
    EXPECT_EQ(r.pageSize().id(), expected.id());
    bool ran = false;
    prompts.expectModal("rptListing", [&](QDialog& dialog) {
        auto* w = qobject_cast<report::PreviewWindow*>(&dialog);
        if (!w) return 0;
        ran = true;
        EXPECT_EQ(w->printer()->pageLayout().pageSize().id(), expected.id());
        // The page count the preview should show for that paper, in twips.
        const int pages = r.paginate(expected.size(QPageSize::Point) * 20).pageCount();
        EXPECT_EQ(w->pageCount(), pages);
        // Another paper chosen in the preview or the print dialog: laid out again for it.
        const QPageSize other(expected.id() == QPageSize::A5 ? QPageSize::A4 : QPageSize::A5);
        w->printer()->setPageSize(other);
        // updatePreview lays the pages out again for the printer's new paper, in both the count
        // and the document.
        w->updatePreview();
        const int otherPages = r.paginate(other.size(QPageSize::Point) * 20).pageCount();
        EXPECT_NE(otherPages, pages);
        EXPECT_EQ(w->pageCount(), otherPages);
        EXPECT_EQ(w->document().pageCount(), otherPages);
        return 1;
    });
    EXPECT_EQ(r.show(), 1);
    EXPECT_TRUE(ran);
}

}  // namespace

// The layouts were measured with Arial's metrics; on Linux its metric twin must be
// installed and be what a layout's "Arial" is drawn with.
TEST(Fonts, TheLayoutFontIsInstalled) {
    ASSERT_TRUE(fonts::layoutFontInstalled()) << fonts::missingLayoutFontMessage().toStdString();
    const QString family = fonts::metricFamily(QStringLiteral("Arial"));
    // Either Arial itself or Liberation Sans, its metric twin, is accepted.
    EXPECT_TRUE(family == QLatin1String("Arial") || family == QLatin1String("Liberation Sans")) << family.toStdString();
    // QFontInfo reports the family the font system actually matched, so this checks that the
    // family is installed rather than substituted.
    EXPECT_EQ(QFontInfo(QFont(family)).family(), family);
    // A family with no twin maps to itself.
    EXPECT_EQ(fonts::metricFamily(QStringLiteral("Courier New")), QStringLiteral("Courier New"));
}
