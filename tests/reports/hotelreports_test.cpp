// The fifteen hotel reports on paper: what each prints from a small hotel's data, the
// period filter at its edges, reports of several pages, Nulls, the users' own text,
// and failures while building.
#include "reports/reports_fixture.h"

#include "platform/desktop/fonts.h"
#include "reports/rptBookingNotes.h"
#include "reports/rptCustomerPayments.h"
#include "reports/rptHotelAccounting.h"
#include "reports/rptRoomStatus.h"

#include <QFontMetricsF>
#include <QPlainTextEdit>

#include <cmath>

namespace {

// Page-footer text of the reports with a period, for 10 to 13 December 2026, the period open()
// uses by default. kToday is the long date that the reports without a period print instead.
QString kPeriod() { return "Report Period: " + shown::date(2026, 12, 10) + "-" + shown::date(2026, 12, 13); }
QString kToday() { return shown::longDate(QDate(2026, 12, 9)); }

// Tests on this fixture start from the small hotel that addSmallHotel loads. The ReportsTest tests
// below build only the rows they need.
class HotelReports : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        addSmallHotel();
    }
};

// One report's expected first page. boxes names the detail controls in column order, and each row
// gives their texts in that order; an empty text is a Null that prints nothing. footer holds
// control=text pairs.
struct PageCase {
    const char* report;
    const char* layout;
    const char* windowTitle;
    QStringList headings;  // the page header: title, then the column headings
    QStringList boxes;
    QList<QStringList> rows;
    QStringList footer;  // the report footer: count line, then sums and tax cell
    QString pageFoot;    // right of "Page 1 of 1"
};

// Previews each report on the small hotel and compares every section: Section4 holds the hotel's
// name and address, Section2 the headings, then the detail rows, Section5 the count and sums, and
// Section3 the page footer.
TEST_F(HotelReports, EachReportPrintsItsRowsSumsAndFooter) {
    REQUIRE_LAYOUT_FONT();
    const QString d10 = shown::date(2026, 12, 10), d12 = shown::date(2026, 12, 12), d15 = shown::date(2026, 12, 15);
    // Worked sums: Hotel Accounting's 100.00 at 17.5 % carries 17.50 of tax, for 117.50. Customer
    // Payments has 50.00 of 117.50 paid, a balance of 67.50. Room Financial adds 100 + 150 + 200 =
    // 450.00 subtotal, 17.50 + 30.00 + 40.00 = 87.50 tax and 537.50 total. Customer Loyalty lists
    // customers by surname, and the one with no bookings shows 0 and no date.
    const QList<PageCase> cases{
        {"Bookings Car Count Report",
         "rptBookingCarCount",
         "Booking Car Count Report",
         {"Booking Car Count Report", "Booking No", "Arrive Date", "Leave Date", "Customer Name", "Car Count"},
         {"txtBookingNo", "txtBookDate", "txtLeaveDate", "txtName", "txtCarCount"},
         {{"1", d10, d12, "Smith, John", "1,200"}, {"2", d12, d15, "O'Brien, Mary", ""}},
         {"lblRecCount=2 bookings listed", "fSumCarCount=1200"},
         kPeriod()},
        {"Bookings Guest Count Report",
         "rptBookingGuestCount",
         "Booking Guest Count Report",
         {"Booking Guest Count Report", "Booking No", "Arrive Date", "Leave Date", "Customer Name", "Adult Count", "Child Count"},
         {"txtBookingNo", "txtBookDate", "txtLeaveDate", "txtName", "txtAdultCount", "txtChildrenCount"},
         {{"1", d10, d12, "Smith, John", "2", "1"}, {"2", d12, d15, "O'Brien, Mary", "1", ""}},
         {"lblRecCount=2 bookings listed", "fSumAdultCount=3", "fSumChildrenCount=1"},
         kPeriod()},
        {"Bookings Room Count Report",
         "rptBookingRoomCount",
         "Booking Room Count Report",
         {"Booking Room Count Report", "Booking No", "Arrive Date", "Leave Date", "Customer Name", "Room Count"},
         {"txtBookingNo", "txtBookDate", "txtLeaveDate", "txtName", "txtRoomCount"},
         {{"1", d10, d12, "Smith, John", "1"}, {"2", d12, d15, "O'Brien, Mary", "2"}},
         {"lblRecCount=2 bookings listed", "fSumRoomCount=3"},
         kPeriod()},
        {"Bookings Notes Report",
         "rptBookingNotes",
         "Booking Notes",
         {"Booking Notes Report", "Booking No", "Customer Name", "Notes"},
         {"txtBookingNo", "txtName", "txtNotes"},
         {{"1", "Smith, John", "Late arrival, after 22:00\nCot needed"}, {"2", "O'Brien, Mary", ""}},
         {"lblRecCount=2 bookings listed"},
         kPeriod()},
        {"Checked In Guests Report",
         "rptHotelCheckIns",
         "Checked In Guests Report",
         {"Checked In Guests Report", "Booking No", "Arrive Date", "Leave Date", "Room Name", "Guest Name", "Checked In"},
         {"txtBookingNo", "txtBookDate", "txtLeaveDate", "txtRoomName", "txtGuestName", "txtCheckIn"},
         {{"1", d10, d12, "101", "John Smith", "Yes"}, {"2", d12, d15, "201", "", "Yes"}},
         {"lblRecCount=2 guests listed"},
         kToday()},
        {"Customer Loyalty Report",
         "rptCustomerLoyalty",
         "Customer Loyalty Report",
         {"Customer Loyalty Report", "Customer No", "Customer Name", "Email Address", "Last Book Date", "Bookings"},
         {"txtCustomerNo", "txtName", "txtEmailAddress", "txtLastBookDate", "txtBookingsCount"},
         {{"3", "Fothers, Ann", "ann@fothers.example", shown::date(2026, 12, 9), "1"},
          {"2", "O'Brien, Mary", "", d12, "1"},
          {"1", "Smith, John", "john@smith.example", d10, "1"},
          {"4", QString::fromUtf8("Zed, Zoë"), "", "", "0"}},
         {"lblRecCount=4 Customers listed"},
         kToday()},
        {"Customer Payments Report",
         "rptCustomerPayments",
         "Customer Payments Report",
         {"Customer Payments Report", "Booking No", "Customer Name", "Total (£)", "Paid (£)", "Balance (£)"},
         {"txtBookingNo", "txtName", "txtTotal", "txtDeposit", "txtBalance"},
         {{"1", "Smith, John", "117.50", "50.00", "67.50"}, {"2", "O'Brien, Mary", "", "", ""}},
         {"lblRecCount=2 bookings listed", "fSumTotal=117.50", "fSumPaid=50.00", "fSumBalance=67.50"},
         kPeriod()},
        {"Guest Arrivals Report",
         "rptGuestArrivals",
         "Guest Arrivals Report",
         {"Guest Arrivals Report", "Booking No", "Arrive Date", "Leave Date", "Booked By", "Guest Name", "Room Name"},
         {"txtBookingNo", "txtBookDate", "txtLeaveDate", "txtName", "txtGuestName", "txtRoomName"},
         {{"1", d10, d12, "Smith, John", "John Smith", "101"},
          {"2", d12, d15, "O'Brien, Mary", "Mary O'Brien", "102"},
          {"2", d12, d15, "O'Brien, Mary", "", "201"}},
         {"lblRecCount=3 guests listed"},
         kPeriod()},
        {"Hotel Accounting Report",
         "rptHotelAccounting",
         "Hotel Accounting Report",
         {"Hotel Accounting Report", "Booking No", "Customer Name", "Subtotal (£)", "Tax (%)", "Tax Content (£)", "Total (£)"},
         {"txtBookingNo", "txtName", "txtSubtotal", "txtTax", "txtTaxContent", "txtTotal"},
         {{"1", "Smith, John", "100.00", "17.5", "17.50", "117.50"}, {"2", "O'Brien, Mary", "", "", "", ""}},
         {"lblRecCount=2 bookings listed", "fSumSubTotal=100.00", "lblSumTax=17.5%", "fSumTaxContent=17.50", "fSumTotal=117.50"},
         kPeriod()},
        {"Hotel Services Report",
         "rptHotelServices",
         "Hotel Services Report",
         {"Hotel Services Report", "Booking No", "Arrive Date", "Leave Date", "Customer Name", "Service Name"},
         {"txtBookingNo", "txtBookDate", "txtLeaveDate", "txtName", "txtServiceName"},
         {{"1", d10, d12, "Smith, John", "Newspaper"}, {"2", d12, d15, "O'Brien, Mary", "Airport transfer"}},
         {"lblRecCount=2 records listed"},
         kPeriod()},
        {"Room History Report",
         "rptRoomHistory",
         "Room History Report",
         {"Room History Report", "Booking No", "Arrive Date", "Leave Date", "Room Name", "Booked By", "Guest Name"},
         {"txtBookingNo", "txtBookDate", "txtLeaveDate", "txtRoomName", "txtName", "txtGuestName"},
         {{"3", shown::date(2026, 12, 9), d10, "101", "Fothers, Ann", "Ann Fothers"},
          {"1", d10, d12, "101", "Smith, John", "John Smith"},
          {"2", d12, d15, "102", "O'Brien, Mary", "Mary O'Brien"},
          {"2", d12, d15, "201", "O'Brien, Mary", ""}},
         {"lblRecCount=4 records listed"},
         kToday()},
        {"Room Status Report",
         "rptRoomStatus",
         "Room Status Report",
         {"Room Status Report", "Room Name", "Room Type", "Attribute", "Room State"},
         {"txtRoomName", "txtRoomType", "txtAttribute", "txtState"},
         {{"101", "Double", "Sea view", "Vacant"},
          {"102", "Double", "", "Occupied"},
          {"201", "Twin Suite", "Balcony, bath", "Dirty"}},
         {"lblRecCount=3 rooms listed"},
         kToday()},
        {"Room Allocation Report",
         "rptRoomAllocation",
         "Room Allocation Report",
         {"Room Allocation Report", "Booking No", "Arrive Date", "Leave Date", "Room Name", "Adult Count", "Child Count"},
         {"txtBookingNo", "txtBookDate", "txtLeaveDate", "txtRoomName", "txtAdultCount", "txtChildCount"},
         {{"1", d10, d12, "101", "2", "1"}, {"2", d12, d15, "102", "1", "0"}, {"2", d12, d15, "201", "1", ""}},
         {"lblRecCount=3 records listed"},
         kPeriod()},
        // One room twice: its bookings of the period carry two tax rates.
        {"Room Financial Report",
         "rptRoomFinancial",
         "Room Financial Report",
         {"Room Financial Report", "Room Name", "Room Type", "Subtotal (£)", "Tax (%)", "Tax Content (£)", "Total (£)"},
         {"txtRoomName", "txtRoomType", "txtSubTotal", "txtTax", "txtTaxContent", "txtTotal"},
         {{"101", "Double", "100.00", "17.5", "17.50", "117.50"},
          {"101", "Double", "150.00", "20", "30.00", "180.00"},
          {"201", "Twin Suite", "200.00", "20", "40.00", "240.00"}},
         {"lblRecCount=3 rooms listed", "fSumSubTotal=450.00", "lblSumTax=17.5%", "fSumTaxContent=87.50", "fSumTotal=537.50"},
         kPeriod()},
        // The notes are read but not printed.
        {"Venue Bookings Report",
         "rptVenueBookings",
         "Venue Bookings Report",
         {"Venue Bookings Report", "Guest Name", "Room Name", "Venue", "Detail", "Arrive Date", "Arrive Time"},
         {"txtGuestName", "txtRoomName", "txtVenue", "txtDetail", "txtArriveDate", "txtArriveTime"},
         {{"John Smith", "101", "Ballroom", "Dinner, dance", shown::date(2026, 12, 11), shown::time(19, 30)},
          {"", "201", "Library", "Morning", shown::date(2026, 12, 13), shown::time(9, 0)}},
         {"lblRecCount=2 bookings listed"},
         kPeriod()},
    };
    // Guards the table itself: one case per report, fifteen in all.
    ASSERT_EQ(cases.size(), 15);

    frmReports& w = open();
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.report);
        QString title;
        // preview also passes back the preview window's title through the pointer.
        const auto doc = preview(w, c.report, c.layout, &title);
        ASSERT_TRUE(doc.has_value());
        EXPECT_EQ(title, c.windowTitle);
        // The small hotel fits on one page, so every section is checked on page 0.
        ASSERT_EQ(doc->pageCount(), 1);
        const report::Page& page = doc->pages[0];
        EXPECT_EQ(texts(page, "Section4"),
                  (QStringList{"The Grange", "1 High Street", "Lewes", "East Sussex", "BN7 1AA", "01273 000000"}));
        EXPECT_EQ(texts(page, "Section2"), c.headings);
        // detail(boxes, rows) pairs each box with its row's text in the same form that
        // detail(page) reads off the page. The expected side goes through shown::numbers so its
        // numbers are written as they are shown.
        EXPECT_EQ(detail(page), shown::numbers(detail(c.boxes, c.rows)));
        EXPECT_EQ(named(page, "Section5"), shown::numbers(c.footer));
        EXPECT_EQ(texts(page, "Section3"), (QStringList{"Page 1 of 1", c.pageFoot}));
        // Closing the preview returns to the reports window, still open for the next report.
        EXPECT_TRUE(frmReports::isLoaded());
    }
}

// Four reports have no period. Moving the dates to a 2030 span with no bookings must not change
// their rows, and their page footer shows today's date, never a period.
TEST_F(HotelReports, ReportsWithoutAPeriodListTheSameRowsWhateverTheDates) {
    for (const auto& [report, layout] :
         {std::pair{"Checked In Guests Report", "rptHotelCheckIns"},
          std::pair{"Customer Loyalty Report", "rptCustomerLoyalty"},
          std::pair{"Room History Report", "rptRoomHistory"}, std::pair{"Room Status Report", "rptRoomStatus"}}) {
        SCOPED_TRACE(report);
        QStringList seen;
        for (const auto& [from, to] : {std::pair{shown::date(2026, 12, 10), shown::date(2026, 12, 13)},
                                       std::pair{shown::date(2030, 1, 1), shown::date(2030, 1, 2)}}) {
            frmReports& w = open(from, to);
            const auto doc = preview(w, report, layout);
            ASSERT_TRUE(doc.has_value());
            const report::Page& page = doc->pages[0];
            EXPECT_FALSE(texts(page, "Section3").join(' ').contains("Report Period"));
            EXPECT_TRUE(texts(page, "Section3").contains(kToday()));
            // The first pass keeps the rows and the second must match them. The check after the
            // loop stops an empty report from passing as two equal empty lists.
            if (seen.isEmpty())
                seen = detail(page);
            else
                EXPECT_EQ(detail(page), seen);
        }
        EXPECT_FALSE(seen.isEmpty());
    }
}

// The edges of the period on one report, on paper and in the file alike.
TEST_F(ReportsTest, ThePeriodHoldsTheBookingsWithANightInIt) {
    // A booking is listed when it has a night in the period: it arrives before the 13th and leaves
    // after the 10th. Leaves On From (9 to 10) has only the 9th's night and is left out, Last
    // Night (12 to 13) is kept, and Same Day and Reversed have no night at all.
    const qint64 room1 = addRoom("1"), room2 = addRoom("2"), room3 = addRoom("3");
    struct Stay {
        const char* name;
        const char* from;
        const char* to;
        bool listed;
    };
    // Period 10/12 .. 13/12: the nights of the 10th, 11th and 12th.
    const Stay stays[] = {
        {"Leaves On From", "2026-12-09", "2026-12-10", false}, {"Arrives On From", "2026-12-10", "2026-12-11", true},
        {"Last Night", "2026-12-12", "2026-12-13", true},      {"Arrives On To", "2026-12-13", "2026-12-15", false},
        {"Same Day", "2026-12-11", "2026-12-11", false},       {"Whole Month", "2026-12-01", "2026-12-31", true},
        {"Reversed", "2026-12-12", "2026-12-10", false},
    };
    for (const Stay& s : stays) {
        const qint64 b = addBooking(addCustomer(QVariant(), s.name), s.from, s.to);
        // Every booking gets the same values, so the car sum over the listed bookings equals their
        // number, 3.
        setBooking(b, 1, 1, 0, 1, QVariant());
        addGuest(b, room1, QVariant(), 1, 0);
        if (QByteArray(s.name) == "Whole Month") {  // three rooms: still one line
            addGuest(b, room2, QVariant(), 1, 0);
            addGuest(b, room3, QVariant(), 1, 0);
        }
    }
    // In the order of arrival.
    const QStringList expected{"Whole Month", "Arrives On From", "Last Night"};
    // Checks the table against the expected list, so the listed flags and the names cannot drift
    // apart.
    for (const Stay& s : stays) EXPECT_EQ(expected.contains(s.name), s.listed) << s.name;
    frmReports& w = open();
    const auto doc = preview(w, "Bookings Car Count Report", "rptBookingCarCount");
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->pages[0].lines("txtName"), expected);
    EXPECT_EQ(doc->pages[0].lines("lblRecCount"), QStringList{"3 bookings listed"});
    EXPECT_EQ(doc->pages[0].lines("fSumCarCount"), QStringList{"3"});

    // The CSV export must list the same bookings in the same order. mid(1) skips the header
    // record, and field 3 holds the customer's name.
    const QString path = file("cars.csv");
    exportTo(w, "Bookings Car Count Report", path, "Report exported successfully!");
    QStringList exported;
    for (const QStringList& r : oursOf(path).mid(1)) exported << r.value(3);
    EXPECT_EQ(exported, expected);

    // A period in which nobody stays: no rows, a count of 0, sums of nothing.
    w.txtBookFrom->setText(shown::date(2027, 1, 1));
    w.txtBookTo->setText(shown::date(2027, 1, 2));
    const auto none = preview(w, "Bookings Car Count Report", "rptBookingCarCount");
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(detail(none->pages[0]).isEmpty());
    EXPECT_EQ(none->pages[0].lines("lblRecCount"), QStringList{"0 bookings listed"});
    EXPECT_EQ(none->pages[0].lines("fSumCarCount"), QStringList{"0"});
}

// 160 bookings, each paying i × 10.25 with a deposit of 10, fill at least three pages. The sums
// are a total of 10.25 × (160 × 161 / 2) = 132020.00, paid 1600.00 and a balance of 130420.00. The
// total is added up in the loop rather than written out.
TEST_F(ReportsTest, ManyRowsBreakOntoPagesThatRepeatTheTitleHeadingsAndFooter) {
    setHotel("The Grange", "1 High Street", "Lewes", "East Sussex", "BN7 1AA");
    const qint64 room = addRoom("1");
    const int n = 160;
    double total = 0;
    for (int i = 1; i <= n; ++i) {
        const qint64 b =
            addBooking(addCustomer("Guest", QString("Number %1").arg(i, 3, 10, QChar('0'))), "2026-12-10", "2026-12-11");
        addGuest(b, room, QVariant(), 1, 0);
        addPayment(b, QVariant(), QVariant(), QVariant(), i * 10.25, 10.0, i * 10.25 - 10);
        total += i * 10.25;
    }
    frmReports& w = open();
    const auto doc = preview(w, "Customer Payments Report", "rptCustomerPayments");
    ASSERT_TRUE(doc.has_value());
    ASSERT_GE(doc->pageCount(), 3);
    const QString pages = QString::number(doc->pageCount());
    QStringList seen;
    // On every page the headings and the page footer repeat, with "Page p + 1 of" the page count.
    // The hotel's name appears only on the first page, and the count and sums only on the last.
    for (int p = 0; p < doc->pageCount(); ++p) {
        SCOPED_TRACE(p);
        const report::Page& page = doc->pages[size_t(p)];
        const bool first = p == 0, last = p == doc->pageCount() - 1;
        EXPECT_EQ(texts(page, "Section2"), (QStringList{"Customer Payments Report", "Booking No", "Customer Name",
                                                        "Total (£)", "Paid (£)", "Balance (£)"}));
        EXPECT_EQ(texts(page, "Section3"), (QStringList{QString("Page %1 of %2").arg(p + 1).arg(pages), kPeriod()}));
        EXPECT_EQ(page.lines("lblHotelName"), first ? QStringList{"The Grange"} : QStringList{});
        EXPECT_EQ(page.lines("lblRecCount").size(), last ? 1 : 0);
        EXPECT_EQ(page.lines("fSumTotal").size(), last ? 1 : 0);
        // Nothing runs into the footer.
        const double foot = page.find("Shape2")->rect.top();
        for (const report::Item* it : page.all("txtName")) EXPECT_LT(it->rect.bottom(), foot);
        seen += page.lines("txtName");
    }
    // Zero-padded numbers give the expected names, from Number 001, Guest to Number 160, Guest.
    // Across the pages, each must appear once and in that order.
    ASSERT_EQ(seen.size(), n);  // every row once, in order
    for (int i = 1; i <= n; ++i) EXPECT_EQ(seen[i - 1], QString("Number %1, Guest").arg(i, 3, 10, QChar('0')));
    const report::Page& last = doc->pages.back();
    EXPECT_EQ(last.lines("lblRecCount"), QStringList{"160 bookings listed"});
    EXPECT_EQ(last.lines("fSumTotal"), QStringList{shown::number(QString::number(total, 'f', 2))});
    EXPECT_EQ(last.lines("fSumPaid"), QStringList{shown::numbers("1600.00")});
    EXPECT_EQ(last.lines("fSumBalance"), QStringList{shown::number(QString::number(total - 1600, 'f', 2))});
}

// The two amounts add to 98765432.10 + 24699761.38 = 123465193.48, the grand total that every sum
// must show in full.
TEST_F(ReportsTest, AmountsOfAnySizeKeepEveryDigitInTheMoneyReports) {
    REQUIRE_LAYOUT_FONT();
    // Columns drawn for seven digits and amounts of eight and nine: nothing is cut off,
    // the grand totals included (123465193.48 once printed as ".23465193.48").
    setHotel("The Grange", "1 High Street", "Lewes", "East Sussex", "BN7 1AA");
    const qint64 room = addRoom("1", addRoomType("Double"));
    const QList<double> amounts = {98765432.10, 24699761.38};
    for (double a : amounts) {
        const qint64 b = addBooking(addCustomer("Guest", "Rich"), "2026-12-10", "2026-12-11");
        addGuest(b, room, QVariant(), 1, 0);
        // Every money column of the payment and of the room money holds the same amount, so each
        // sum adds the two amounts.
        addPayment(b, a, 17.5, a, a, a, a);
        addRoomMoney(b, "1", "Double", a, 17.5, a, a);
    }
    const QString single = shown::number("98765432.10"), grand = shown::number("123465193.48");
    frmReports& w = open();
    const struct {
        const char* report;
        const char* layout;
        QStringList detail, sums;
        QString line;  // an amount the detail shows
    } cases[] = {
        {"Customer Payments Report",
         "rptCustomerPayments",
         {"txtTotal", "txtDeposit", "txtBalance"},
         {"fSumTotal", "fSumPaid", "fSumBalance"},
         single},
        {"Hotel Accounting Report",
         "rptHotelAccounting",
         {"txtSubtotal", "txtTaxContent", "txtTotal"},
         {"fSumSubTotal", "fSumTaxContent", "fSumTotal"},
         single},
        // One line per room: the two bookings' amounts added up.
        {"Room Financial Report",
         "rptRoomFinancial",
         {"txtSubTotal", "txtTaxContent", "txtTotal"},
         {"fSumSubTotal", "fSumTaxContent", "fSumTotal"},
         grand},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        const auto doc = preview(w, c.report, c.layout);
        ASSERT_TRUE(doc.has_value());
        const report::Page& page = doc->pages.back();
        // Measures the printed text with the layout's metric font at 20 pixels per point, the
        // scale its comparison with rect.width() takes, and allows half a unit over.
        auto fits = [](const report::Item* it) {
            QFont f(fonts::metricFamily(it->font.family));
            f.setPixelSize(int(std::lround(it->font.points * 20)));
            f.setBold(it->font.bold);
            return QFontMetricsF(f).horizontalAdvance(it->text) <= it->rect.width() + 0.5;
        };
        for (const QString& box : c.detail) {
            EXPECT_TRUE(page.lines(box).contains(c.line)) << box.toStdString();
            for (const report::Item* it : page.all(box)) EXPECT_TRUE(fits(it)) << box.toStdString();
        }
        for (const QString& sum : c.sums) {
            // The lines are joined so the digits are compared whole even if wrapped; fits still
            // checks each line on its own.
            EXPECT_EQ(page.lines(sum).join(""), grand) << sum.toStdString();
            for (const report::Item* it : page.all(sum)) EXPECT_TRUE(fits(it)) << sum.toStdString();
        }
    }
}

// Every column of every report Null (or its row missing): nothing crashes, nothing
// prints for the Nulls, every sum is 0 in its format.
TEST_F(ReportsTest, NullsPrintAsNothingAndSumAsNothing) {
    // Builds one row in each table with every optional column Null, a venue booking that holds
    // only its guest, a customer with a Null surname, a hotel whose name and address are Null, and
    // a tax rate of 0.
    const QVariant null;
    const qint64 room = addRoom(null, null, null, null);
    const qint64 b = addBooking(null, "2026-12-10", "2026-12-11");
    const qint64 g = addGuest(b, room, null, null, null, "Yes");
    addPayment(b);
    addExtra(b, null);
    addRoomMoney(b, null, null, null, null, null, null);
    conn().insert("VenueBookings", {"GuestNo"}, {g});
    conn().insert("Customers", {"Surname"}, {null});
    conn().execute("Update Hotels Set Name = Null, Address1 = Null, Town = Null, County = Null, Postcode = Null");
    app::HotelSettings.taxRate = 0;

    frmReports& w = open();
    for (const hotelreports::Definition& d : hotelreports::definitions()) {
        const QString report = w.cboReports->itemText(w.cboReports->findData(d.code));
        SCOPED_TRACE(report.toStdString());
        const auto doc = preview(w, report, d.layout().name());
        ASSERT_TRUE(doc.has_value());
        ASSERT_EQ(doc->pageCount(), 1);
        const report::Page& page = doc->pages[0];
        // Each report lists exactly one row from this data.
        EXPECT_TRUE(page.lines("lblRecCount").value(0).startsWith("1 "))
            << page.lines("lblRecCount").value(0).toStdString();
        // A sum's expected text follows the format of its Section5 control: 0.00 gives the shown
        // 0.00, and any other format gives 0.
        for (const hotelreports::Binding& s : d.sums) {
            const QString format = d.layout().section("Section5").control(s.control).format();
            EXPECT_EQ(page.lines(s.control), QStringList{format == "0.00" ? shown::numbers("0.00") : "0"})
                << s.control.toStdString();
        }
        if (d.taxCell) {
            EXPECT_EQ(page.lines("lblSumTax"), QStringList{"0%"});
        }
        // Only the numbers the database makes up itself print in the detail.
        for (const QString& line : detail(page))
            EXPECT_TRUE(line.startsWith("txtBookingNo=") || line.startsWith("txtCustomerNo=") ||
                        line.startsWith("txtBookDate=") || line.startsWith("txtLeaveDate=") ||
                        line.startsWith("txtBookingsCount=") || line == "txtCheckIn=Yes")
                << line.toStdString();

        // The export of the same rows: the Nulls are empty fields.
        const QString path = file(QString("null%1.csv").arg(d.code));
        exportTo(w, report, path, "Report exported successfully!");
        // oursOf gives the header record and one data record. The data record must have as many
        // fields as the header, even when all of them are empty.
        const QList<QStringList> records = oursOf(path);
        ASSERT_EQ(records.size(), 2);
        EXPECT_EQ(records[1].size(), records[0].size());
    }
}

// The hotel's name and address, the customers' names and the notes are the users' own
// text: they print as typed, whatever characters they hold.
TEST_F(ReportsTest, TheUsersTextPrintsAsTyped) {
    REQUIRE_LAYOUT_FONT();
    // The hotel name holds %Page and %D, and the website holds %p, all of which must print as
    // typed. The address and the customer's names hold quotes, a semicolon and SQL words.
    setHotel("The %Page & %D Inn", "1 'Quoted' Street; Drop Table Hotels", "Lewes", "East Sussex", "BN7 1AA", QString(),
             "desk@inn.example", "www.inn.example/%p");
    const qint64 room = addRoom("1");
    const qint64 b = addBooking(addCustomer("Robert'); --", "O'Neil \"Bob\""), "2026-12-10", "2026-12-11");
    setBooking(b, 1, 1, 0, 0, "20% off, see %D");
    addGuest(b, room, QVariant(), 1, 0);
    frmReports& w = open();
    const auto doc = preview(w, "Bookings Notes Report", "rptBookingNotes");
    ASSERT_TRUE(doc.has_value());
    const report::Page& page = doc->pages[0];
    EXPECT_EQ(page.lines("lblHotelName"), QStringList{"The %Page & %D Inn"});
    EXPECT_EQ(page.lines("lblAddress"), (QStringList{"1 'Quoted' Street; Drop Table Hotels", "Lewes", "East Sussex",
                                                     "BN7 1AA", "desk@inn.example", "www.inn.example/%p"}));
    // Names print as surname, then first name. They are joined here because a long name may wrap
    // onto several lines.
    EXPECT_EQ(page.lines("txtName").join(' '), "O'Neil \"Bob\", Robert'); --");
    EXPECT_EQ(page.lines("txtNotes"), QStringList{"20% off, see %D"});
    // After the preview, the Hotels table still has its single row.
    EXPECT_EQ(conn().scalar("Select count(*) From Hotels").toInt(), 1);
}

// A long address and a 60-word note must push the content after them down rather than print over
// it.
TEST_F(ReportsTest, LongNotesAndALongAddressMakeTheirSectionsTaller) {
    REQUIRE_LAYOUT_FONT();
    setHotel("The Grange", "1 High Street", "Lewes", "East Sussex", "BN7 1AA", "01273 000000",
             "reservations@the-grange-hotel.example", "www.the-grange-hotel.example");
    conn().execute("Update Hotels Set Address2 = 'Upper Ditchling'");
    const qint64 room = addRoom("1");
    QStringList words;
    for (int i = 0; i < 60; ++i) words << QString("word%1").arg(i);
    const qint64 b1 = addBooking(addCustomer("Ann", "Long"), "2026-12-10", "2026-12-11");
    const qint64 b2 = addBooking(addCustomer("Bea", "Next"), "2026-12-11", "2026-12-12");
    setBooking(b1, 1, 1, 0, 0, words.join(' '));
    setBooking(b2, 1, 1, 0, 0, "Short");
    addGuest(b1, room, QVariant(), 1, 0);
    addGuest(b2, room, QVariant(), 1, 0);
    frmReports& w = open();
    const auto doc = preview(w, "Bookings Notes Report", "rptBookingNotes");
    ASSERT_TRUE(doc.has_value());
    const report::Page& page = doc->pages[0];

    // Nine lines and two empty ones do not fit in the header's design height: it grows.
    const auto address = page.all("lblAddress");
    ASSERT_EQ(address.size(), 9u);
    EXPECT_GT(page.find("Label2")->rect.top(), address.back()->rect.bottom());
    for (const report::Item* it : address) EXPECT_LE(it->rect.width(), 2835);

    const QStringList notes = page.lines("txtNotes");
    ASSERT_GT(notes.size(), 2);
    // Every note line but the last belongs to the long note, and together they give its words back
    // in order. The last line is the second booking's Short.
    EXPECT_EQ(notes.mid(0, notes.size() - 1).join(' '), words.join(' '));
    EXPECT_EQ(notes.last(), "Short");
    // The next booking starts below the last line of the long note.
    const auto noteItems = page.all("txtNotes");
    const auto numbers = page.all("txtBookingNo");
    ASSERT_EQ(numbers.size(), 2u);
    // noteItems[size - 2] is the long note's last line, since the last item is Short.
    EXPECT_GE(numbers[1]->rect.top(), noteItems[noteItems.size() - 2]->rect.bottom());
}

// Previews the same report before and after changes, with another report in between. The second
// preview must show the cleared currency symbol in its headings and booking 2's new total, so the
// sum is 117.50 + 12.00 = 129.50.
TEST_F(HotelReports, EveryPreviewIsBuiltAfreshFromTheDataAndSettingsOfTheMoment) {
    frmReports& w = open();
    auto doc = preview(w, "Customer Payments Report", "rptCustomerPayments");
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->pages[0].lines("lblTotal"), QStringList{"Total (£)"});

    // Another report in between, then the same one again with other data and no symbol.
    ASSERT_TRUE(preview(w, "Room Status Report", "rptRoomStatus").has_value());
    app::HotelSettings.currencySymbol.clear();
    conn().execute("Update Payments Set Total = 12, Deposit = 0, Balance = 12 Where BookingNo = 2");
    doc = preview(w, "Customer Payments Report", "rptCustomerPayments");
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(texts(doc->pages[0], "Section2").mid(3), (QStringList{"Total ()", "Paid ()", "Balance ()"}));
    EXPECT_EQ(doc->pages[0].lines("txtTotal"), (QStringList{shown::numbers("117.50"), shown::numbers("12.00")}));
    EXPECT_EQ(doc->pages[0].lines("fSumTotal"), QStringList{shown::numbers("129.50")});
    // The layout that previews is the one held by definition 5, not a copy.
    EXPECT_EQ(&rptCustomerPayments::instance(), &hotelreports::definition(5).layout());

    // The rows go with the reports window; the layouts stay for its next opening.
    EXPECT_NE(rptCustomerPayments::instance().dataSource(), nullptr);
    // Unloading the reports window clears each layout's data source but keeps the layouts loaded.
    frmReports::unload();
    EXPECT_TRUE(rptCustomerPayments::isLoaded());
    EXPECT_EQ(rptCustomerPayments::instance().dataSource(), nullptr);
    EXPECT_EQ(rptRoomStatus::instance().dataSource(), nullptr);
}

TEST_F(HotelReports, AFailureWhileBuildingIsShownAndTheWindowStaysOpen) {
    frmReports& w = open();
    // With the view dropped, the query fails. The database's message is expected as an Information
    // prompt set up before the click, and the window must stay open.
    conn().execute("Drop View qHotelAccounting");
    select(w, "Hotel Accounting Report");
    prompts.expectMessage("no such table: qHotelAccounting", prompts::Icon::Information, "");
    w.cmdPreview->click();
    EXPECT_TRUE(frmReports::isLoaded());

    // A period box that holds no date is reported, never read as "no bookings".
    select(w, "Bookings Car Count Report");
    // 31/02/2026 is no date, so the preview must stop with a message rather than run with an empty
    // period.
    w.txtBookFrom->setText("31/02/2026");
    prompts.expectMessage("The period to look at does not have a valid start and end date.", prompts::Icon::Information, "");
    w.cmdPreview->click();
    EXPECT_TRUE(frmReports::isLoaded());
}

// Nothing a reader needs is cut off at its column or printed over other text: long
// names, rooms, venues and services wrap within their columns, a long hotel name
// within the space left of the address, and headings with a three-letter currency.
TEST_F(ReportsTest, NoTextIsCutOffOrPrintedOverOtherText) {
    REQUIRE_LAYOUT_FONT();
    // A three-letter symbol widens the money headings, and every other text is long enough that it
    // must wrap to fit its column.
    app::HotelSettings.currencySymbol = "CHF";
    setHotel("The Grange Country House Hotel and Spa", "Upper Ditchling Road", "Brighton and Hove", "East Sussex", "BN1 9QQ",
             "+44 1273 000000", "reservations@thegrange-countryhouse.example", "www.thegrange-countryhouse.example");
    const qint64 type = addRoomType("Executive Twin Suite");
    const qint64 room = addRoom("Room 301 Garden Wing", type, "Occupied", "Sea view, balcony, bath");
    const qint64 b = addBooking(addCustomer("Alexandra", "Fotheringham-Smythe", "alexandra.fotheringham@example.com"),
                                "2026-12-10", "2026-12-12");
    setBooking(b, 1, 2, 1, 1234, "Late arrival after 22:00; cot needed, vegetarian breakfast, parking for two cars");
    const qint64 g = addGuest(b, room, "Alexandra Fotheringham-Smythe", 2, 1, "Yes");
    addPayment(b, 12345.67, 17.5, 2160.49, 14506.16, 1000.0, 13506.16);
    addExtra(b, "Airport transfer by limousine");
    addRoomMoney(b, "Room 301 Garden Wing", "Executive Twin Suite", 12345.67, 17.5, 2160.49, 14506.16);
    addVenueBooking(g, addVenueDetail("Grand Ballroom East", "Evening dinner dance"), "2026-12-11", "19:30:00", "x");

    frmReports& w = open();
    for (const hotelreports::Definition& d : hotelreports::definitions()) {
        const QString report = w.cboReports->itemText(w.cboReports->findData(d.code));
        SCOPED_TRACE(report.toStdString());
        const auto doc = preview(w, report, d.layout().name());
        ASSERT_TRUE(doc.has_value());
        for (const report::Page& page : doc->pages) {
            std::vector<const report::Item*> lines;
            for (const report::Item& it : page.items)
                if (it.kind == report::Item::Kind::Text) lines.push_back(&it);
            // Every text item must fit its rect with 1 unit to spare, measured unhinted at 20
            // pixels per point.
            for (const report::Item* it : lines) {
                QFont f(it->font.family);
                f.setPixelSize(int(std::lround(it->font.points * 20)));
                f.setBold(it->font.bold);
                f.setHintingPreference(QFont::PreferNoHinting);
                EXPECT_LE(QFontMetricsF(f).horizontalAdvance(it->text), it->rect.width() + 1)
                    << it->control.toStdString() << ": " << it->text.toStdString();
            }
            // Each pair of text items is compared with both rects shrunk by 1 on every side, so
            // items that only touch at an edge do not count as overlapping.
            for (size_t i = 0; i < lines.size(); ++i)
                for (size_t j = i + 1; j < lines.size(); ++j)
                    EXPECT_FALSE(lines[i]->rect.adjusted(1, 1, -1, -1).intersects(lines[j]->rect.adjusted(1, 1, -1, -1)))
                        << lines[i]->control.toStdString() << " " << lines[i]->text.toStdString() << " / "
                        << lines[j]->control.toStdString() << " " << lines[j]->text.toStdString();
        }
        // Every word of the long texts is there.
        const QStringList all = doc->pages[0].texts();
        // The full hotel name must be found in page 0's text, so wrapping kept every word.
        EXPECT_TRUE(all.join(' ').contains("The Grange Country House Hotel and Spa"));
        if (d.code == 7) {
            EXPECT_TRUE(all.join(' ').contains("Tax Content (CHF)"));
        }
    }
}

// Adds 3000 bookings in one transaction, each with nights inside 10 to 13 December.
TEST_F(ReportsTest, ThePeriodIsChosenInsideTheQueryWhateverItsSize) {
    const qint64 room = addRoom("1");
    {
        db::Transaction t(conn());
        for (int i = 0; i < 3000; ++i)
            addGuest(addBooking(QVariant(), "2026-12-10", "2026-12-12"), room, QVariant(), 1, 0);
        t.commit();
    }
    const QDate from(2026, 12, 10), to(2026, 12, 13);
    for (const auto& d : hotelreports::definitions()) {
        const QString sql = reportqueries::reportRows(conn(), d, from, to).sql();
        // No list of the period's bookings: the same short text for three bookings or millions.
        EXPECT_LT(sql.size(), 1000) << d.code;
        EXPECT_FALSE(sql.contains("3000")) << d.code;
        // Only the columns the layout prints are read.
        const QString source = d.reportHead.mid(d.reportHead.indexOf(" From "));
        // source is reportHead from its From clause onwards, and the part of it before Where must
        // appear in the query.
        EXPECT_TRUE(sql.contains(source.left(source.indexOf(" Where ")))) << d.code;
        for (const auto& b : d.detail) EXPECT_TRUE(sql.contains(b.field)) << d.code;
        // Reports with a period end their query with reportTail, and the others end it with
        // reportHead's From part.
        EXPECT_TRUE(sql.endsWith(d.period ? d.reportTail : d.reportHead.mid(d.reportHead.indexOf(" From ")))) << d.code;
        EXPECT_EQ(reportqueries::exportRows(conn(), d, from, to).sql().startsWith(d.exportHead), true) << d.code;
        if (d.period) {
            // An invalid start date makes building the period query throw db::Error.
            EXPECT_THROW(reportqueries::reportRows(conn(), d, QDate(), to), db::Error) << d.code;
        }
    }
    // Running definition 1's query returns all 3000 bookings, so the period is applied inside the
    // query itself.
    EXPECT_EQ(conn().open(reportqueries::reportRows(conn(), hotelreports::definition(1), from, to).sql()).recordCount(), 3000);
}

}  // namespace
