// The invoice layout: its design, the hotel's address block, the logo, and the letter
// as it comes out on paper (read back from the PDF).
#include "domain/frontdesk/invoice.h"
#include "frontdesk/clsInvoice.h"
#include "frontdesk/rptCustomerInvoice.h"
#include "frontdesk/invoice_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>
#include <map>

namespace {

// Fixture over InvoiceTest for the customer invoice layout, which is one shared instance; TearDown
// unloads it so a caption, data source or logo set in one test is gone in the next.
class InvoiceReport : public InvoiceTest {
protected:
    void TearDown() override {
        rptCustomerInvoice::unload();
        InvoiceTest::TearDown();
    }

    // Only hotel 1's row, so the detail section prints once; its InvoiceLogo column gives the logo
    // path that fill() loads.
    db::Recordset hotels() { return conn().open("Select * From Hotels Where HotelNo = 1"); }

    // Fills the shared layout the way its callers do, for one letter of the booking.
    rptCustomerInvoice& fill(int letter, int taxable, qint64 b) {
        clsInvoice inv;
        inv.PrepareCustomerInvoice(letter, taxable, b);
        // A booking that yields no invoice is recorded as a failure, but the fill still goes on
        // with whatever text the invoice holds.
        EXPECT_FALSE(inv.ReturnNoInvoice());
        rptCustomerInvoice& r = rptCustomerInvoice::instance();
        const db::Recordset h = hotels();
        r.setDataSource(h);
        r.loadInvoiceLogo(db::toText(h.value("InvoiceLogo")));
        // The header's address label takes the CRLF-separated block from invoice::letterhead,
        // while the detail label takes the whole letter and grows to fit it.
        r.section("Section4").control("lblAddress").setCaption(invoice::letterhead(conn()).address);
        r.section("Section1").control("lblInvoice").setCaption(inv.ReturnCompleteInvoiceReport());
        return r;
    }

    // One word as pdftotext reports it, in points from the page's top-left; yMax is not kept,
    // because lines are grouped by yMin alone.
    struct Word {
        double xMin, xMax, yMin;
        QString text;
    };
    // The words of one PDF page with their boxes (points), grouped into lines by height.
    static std::vector<std::vector<Word>> pdfLines(const QString& pdf, int page) {
        QProcess p;
        // With -bbox, pdftotext writes HTML with one word element per word and its box; equal -f
        // and -l limit it to the one page, and "-" sends it to stdout.
        p.start("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
        EXPECT_TRUE(p.waitForFinished(20000));
        const QString html = QString::fromUtf8(p.readAllStandardOutput());
        static const QRegularExpression word(
            "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>");
        std::map<long, std::vector<Word>> byLine;
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            // The pattern's groups are xMin, yMin, xMax and text, so captures 1, 3 and 2 fill the
            // struct's xMin, xMax and yMin.
            Word w{m.captured(1).toDouble(), m.captured(3).toDouble(), m.captured(2).toDouble(), m.captured(4)};
            byLine[std::lround(w.yMin)].push_back(w);
        }
        std::vector<std::vector<Word>> out;
        for (auto& [y, words] : byLine) {
            // Left to right within a line, so front() is the leftmost word and back() the
            // rightmost, which the address and column checks rely on.
            std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.xMin < b.xMin; });
            out.push_back(words);
        }
        return out;
    }
    // Words are joined by a single space whatever the gap, so a tab in the letter reads as one
    // space, as in "Arrival: " followed by the date.
    static QString joined(const std::vector<Word>& line) {
        QStringList s;
        for (const Word& w : line) s << w.text;
        return s.join(' ');
    }
};

TEST_F(InvoiceReport, TheLayoutAsDesigned) {
    rptCustomerInvoice& r = rptCustomerInvoice::instance();
    EXPECT_EQ(&r, &rptCustomerInvoice::instance());
    EXPECT_EQ(r.name(), "rptCustomerInvoice");
    EXPECT_EQ(r.title(), "Customer Invoice");
    // Sizes are in twips, 1440 to the inch, so each margin is one inch; the PDF checks divide
    // twips by 20 to get points.
    EXPECT_EQ(r.reportWidth(), 8013);
    EXPECT_EQ(r.leftMargin(), 1440);
    EXPECT_EQ(r.topMargin(), 1440);
    EXPECT_EQ(r.rightMargin(), 1440);
    EXPECT_EQ(r.bottomMargin(), 1440);
    EXPECT_EQ(r.previewSize(), QSize(8505, 4530));
    EXPECT_DOUBLE_EQ(r.defaultFont().points, 8.25);
    const std::pair<const char*, int> heights[] = {
        {"Section4", 2310}, {"Section2", 0}, {"Section1", 420}, {"Section3", 0}, {"Section5", 0}};
    for (const auto& [name, h] : heights) EXPECT_EQ(r.section(name).height(), h) << name;
    EXPECT_EQ(r.section(report::SectionKind::ReportHeader).name(), "Section4");
    EXPECT_EQ(r.section(report::SectionKind::Detail).name(), "Section1");

    const report::Control& logo = r.section("Section4").control("imgLogo");
    EXPECT_EQ(logo.kind(), report::ControlKind::Picture);
    EXPECT_EQ(logo.geometry(), QRect(142, 0, 3827, 2197));
    EXPECT_TRUE(logo.picture().isNull());
    const report::Control& address = r.section("Section4").control("lblAddress");
    // Right edge at 5102 + 2835 = 7937 twips within the section, 9377 with the left margin, or
    // 468.85 points in the PDF.
    EXPECT_EQ(address.geometry(), QRect(5102, 0, 2835, 855));
    EXPECT_EQ(address.alignment(), report::Align::Right);
    EXPECT_TRUE(address.canGrow());
    EXPECT_DOUBLE_EQ(address.font()->points, 9.75);
    EXPECT_FALSE(address.font()->bold);
    const report::Control& text = r.section("Section1").control("lblInvoice");
    // Right edge at 142 + 7800 = 7942 twips, 9382 with the left margin, or 469.1 points: the width
    // that long lines must wrap within.
    EXPECT_EQ(text.geometry(), QRect(142, 71, 7800, 285));
    EXPECT_EQ(text.alignment(), report::Align::Left);
    EXPECT_TRUE(text.canGrow());
    EXPECT_EQ(text.caption(), "Label1");
    EXPECT_DOUBLE_EQ(text.font()->points, 9.75);
    // Letter texts are the hotel's own: a "%D" typed into them stays as typed.
    EXPECT_FALSE(text.placeholders());
    EXPECT_FALSE(address.placeholders());

    // After unload a new instance is built from the design, so the caption is back to "Label1";
    // the fixture's TearDown relies on this.
    rptCustomerInvoice::unload();
    EXPECT_FALSE(rptCustomerInvoice::isLoaded());
    EXPECT_EQ(rptCustomerInvoice::instance().section("Section1").control("lblInvoice").caption(), "Label1");
}

TEST_F(InvoiceReport, TheHotelsAddressBlock) {
    struct Case {
        const char* what;
        const char* update;
        const char* block;
    };
    // The updates have no Where clause and run in order on the same data. Name, Address1, Town,
    // County and Postcode always take a line, even when empty; Address2, TelNo, EmailAddress and
    // WebsiteAddress take one only when they hold text; three empty lines always follow. All Null
    // therefore gives five empty lines plus three, which makes eight CRLFs.
    const Case cases[] = {
        {"every line",
         "Update Hotels Set Address2 = 'North Wing', EmailAddress = 'stay@grand.example', "
         "WebsiteAddress = 'www.grand.example'",
         "The Grand\r\n1 Quay Road\r\nNorth Wing\r\nBrantmoor\r\nShire\r\nBR2 2BB\r\n01234 567890\r\n"
         "stay@grand.example\r\nwww.grand.example\r\n\r\n\r\n\r\n"},
        {"no second line, telephone, e-mail or website: five lines and three empty ones",
         "Update Hotels Set Address2 = '', TelNo = '', EmailAddress = '', WebsiteAddress = ''",
         "The Grand\r\n1 Quay Road\r\nBrantmoor\r\nShire\r\nBR2 2BB\r\n\r\n\r\n\r\n"},
        {"Nulls count as empty; an empty county keeps its line",
         "Update Hotels Set Address2 = Null, TelNo = Null, EmailAddress = Null, WebsiteAddress = Null, County = ''",
         "The Grand\r\n1 Quay Road\r\nBrantmoor\r\n\r\nBR2 2BB\r\n\r\n\r\n\r\n"},
        {"all Null",
         "Update Hotels Set Name = Null, Address1 = Null, Address2 = Null, Town = Null, County = Null, "
         "Postcode = Null, TelNo = Null, EmailAddress = Null, WebsiteAddress = Null",
         "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        conn().execute(c.update);
        EXPECT_EQ(invoice::letterhead(conn()).address.toStdString(), std::string(c.block));
    }
}

TEST_F(InvoiceReport, TheLogoIsLoadedWhenThereIsOneAndClearedWhenNot) {
    const QString png = QDir(dir()).filePath("logo.png");
    QImage img(400, 200, QImage::Format_RGB32);
    img.fill(QColor(20, 60, 120));
    ASSERT_TRUE(img.save(png));
    // The file has a picture's extension but plain text inside, so the load is tried on content
    // that is not a picture.
    const QString notPicture = QDir(dir()).filePath("logo.jpg");
    QFile f(notPicture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no picture");
    f.close();

    rptCustomerInvoice& r = rptCustomerInvoice::instance();
    auto picture = [&] { return r.section("Section4").control("imgLogo").picture(); };
    r.loadInvoiceLogo(png);
    EXPECT_EQ(picture().size(), QSize(400, 200));
    const report::Document d = r.paginate();
    const report::Item* logo = d.pages[0].find("imgLogo");
    ASSERT_NE(logo, nullptr);
    // On the page, the logo stays within the control's 3827 by 2197 twips, allowing half a twip
    // for rounding.
    EXPECT_LE(logo->rect.width(), 3827 + 0.5);
    EXPECT_LE(logo->rect.height(), 2197 + 0.5);
    // No message for a file that is missing or no picture, and no logo left over from
    // an earlier showing of the shared layout.
    for (const QString& path : {QDir(dir()).filePath("missing.png"), notPicture, QString()}) {
        // The good logo is loaded first in each round, so each bad path must clear a picture that
        // is really there.
        r.loadInvoiceLogo(png);
        r.loadInvoiceLogo(path);
        EXPECT_TRUE(picture().isNull()) << path.toStdString();
        EXPECT_EQ(r.paginate().pages[0].find("imgLogo"), nullptr);
    }
}

TEST_F(InvoiceReport, TheFinalInvoiceOnPaper) {
    REQUIRE_LAYOUT_FONT();
    conn().execute("Update Hotels Set WebsiteAddress = 'www.grand.example'");
    rptCustomerInvoice& r = fill(3, 1, booking);
    const report::Document d = r.paginate();
    ASSERT_EQ(d.pageCount(), 1);
    // The detail prints once, for the one Hotels row, below the header.
    const QStringList lines = d.pages[0].lines("lblInvoice");
    EXPECT_EQ(lines.count("INVOICE"), 1);
    // Below the top margin plus the header's height: 1440 + 2310 = 3750 twips.
    EXPECT_GT(d.pages[0].find("lblInvoice")->rect.top(), 1440 + 2310);

    const QString pdf = QDir(dir()).filePath("invoice.pdf");
    r.exportPdf(pdf);
    const auto words = pdfLines(pdf, 1);
    ASSERT_FALSE(words.empty());

    // The address block, right-aligned at the header's right edge (9377 twips).
    QStringList address;
    // Address lines are those whose first word starts right of 300 points, where the letter does
    // not start (its lines begin at 79.1), and which lie above the header's bottom at 187.5
    // points; each must end near 468.85 points.
    for (const auto& line : words)
        if (line.front().xMin > 300 && line.back().yMin < (1440 + 2310) / 20.0) {
            address << joined(line);
            EXPECT_NEAR(line.back().xMax, (1440 + 5102 + 2835) / 20.0, 1.5) << joined(line).toStdString();
        }
    // Seven lines: the fixture's hotel has no second address line or e-mail, so those are left
    // out, and the trailing empty lines carry no words.
    EXPECT_EQ(address, (QStringList{"The Grand", "1 Quay Road", "Brantmoor", "Shire", "BR2 2BB", "01234 567890",
                                    "www.grand.example"}));

    // Every amount and detail that follows a TAB starts in one column.
    const std::map<QString, int> labelWords = {{"Arrival:", 1}, {"Departure:", 1}, {"Room", 2},      {"Sub", 2},
                                               {"Tax", 2},      {"Total:", 1},     {"Received:", 1}, {"Balance:", 1}};
    // labelWords maps a label's first word to its word count, which is also the index of the first
    // word after the tab; "Room Count:" has two words, so its value is word 2. Each such value
    // must start at the x of the value after "Total:", within half a point.
    std::map<QString, double> column;
    QStringList texts;
    for (const auto& line : words) {
        texts << joined(line);
        const auto it = labelWords.find(line.front().text);
        if (it == labelWords.end() || int(line.size()) <= it->second) continue;
        column[line.front().text] = line[size_t(it->second)].xMin;
        EXPECT_GT(line[size_t(it->second)].xMin, line[size_t(it->second) - 1].xMax + 1) << joined(line).toStdString();
    }
    ASSERT_EQ(column.size(), labelWords.size()) << texts.join('\n').toStdString();
    for (const auto& [label, x] : column) EXPECT_NEAR(x, column["Total:"], 0.5) << label.toStdString();

    const QString all = texts.join('\n');
    // Each expected line need only appear somewhere in the page's text, after shown::numbers, so
    // their order is not checked.
    const QStringList expected = {shown::longDate(QDate(2026, 12, 9)),
                                  "John Smith,",
                                  "12 High Street,",
                                  "BR1 1AA",
                                  "INVOICE",
                                  "Booking Ref: ",
                                  "Dear Mr Smith,",
                                  "Arrival: " + shown::longDate(QDate(2026, 12, 9)),
                                  "Departure: " + shown::longDate(QDate(2026, 12, 12)),
                                  "Room Count: 3",
                                  "Rooms:",
                                  "2 x Double = £90 (Per night)",
                                  "1 x Single = £37.5 (Per night)",
                                  "Extras:",
                                  "2 x Breakfast = £20",
                                  "Sub Total: £1,000.00",
                                  "Tax (17.5%): £175.00",
                                  "Total: £1,234.50",
                                  "Received: £200.00",
                                  "Balance: £1,034.50",
                                  "Yours sincerely,",
                                  "Jane Porter"};
    for (const QString& e : expected)
        EXPECT_TRUE(all.contains(shown::numbers(e))) << e.toStdString() << "\n" << all.toStdString();
    // Long letter lines wrap inside the page's width.
    for (const auto& line : words)
        EXPECT_LE(line.back().xMax, (1440 + 142 + 7800) / 20.0 + 1) << joined(line).toStdString();
}

TEST_F(InvoiceReport, AmountsOfHundredsOfMillionsPrintWhole) {
    REQUIRE_LAYOUT_FONT();
    setPayment("SubTotal", 105076760.41);
    setPayment("TaxContent", 18388433.07);
    setPayment("Total", 123465193.48);
    setPayment("Deposit", 1250000.5);
    setPayment("Balance", 122215192.98);
    rptCustomerInvoice& r = fill(3, 1, booking);
    const QString pdf = QDir(dir()).filePath("large.pdf");
    r.exportPdf(pdf);
    QStringList texts;
    for (int p = 1; p <= r.paginate().pageCount(); ++p)
        for (const auto& line : pdfLines(pdf, p)) texts << joined(line);
    const QString all = texts.join('\n');
    // Deposit prints after "Received:"; every amount keeps all its digit groups and two decimals,
    // so 1250000.5 prints as £1,250,000.50.
    for (const char* line :
         {"Sub Total: £105,076,760.41", "Total: £123,465,193.48", "Received: £1,250,000.50", "Balance: £122,215,192.98"})
        EXPECT_TRUE(all.contains(shown::numbers(line))) << line << "\n" << all.toStdString();
}

TEST_F(InvoiceReport, ALongLetterGoesOnToASecondPage) {
    // Forty extras named "Service 01" to "Service 40", with the number padded to two digits by
    // zeros and the values 1 to 40, enough to push the letter past one page.
    for (int i = 1; i <= 40; ++i) addExtra(booking, QString("Service %1").arg(i, 2, 10, QChar('0')), i);
    rptCustomerInvoice& r = fill(2, 1, booking);
    // A second invoice prepared the same way supplies the letter text to compare against, since
    // fill() returns only the layout.
    clsInvoice inv;
    inv.PrepareCustomerInvoice(2, 1, booking);
    const report::Document d = r.paginate();
    ASSERT_EQ(d.pageCount(), 2);
    // The hotel's header on the first page only; no line lost or doubled at the break.
    EXPECT_FALSE(d.pages[0].lines("lblAddress").isEmpty());
    EXPECT_TRUE(d.pages[1].lines("lblAddress").isEmpty());
    const QStringList printed = d.pages[0].lines("lblInvoice") + d.pages[1].lines("lblInvoice");
    QStringList expected;
    // The letter's lines, split on CRLF, with trailing blanks dropped and empty lines left out,
    // because those leave no text on the page.
    for (QString line : inv.ReturnCompleteInvoiceReport().split("\r\n")) {
        while (line.endsWith(' ')) line.chop(1);
        if (!line.isEmpty()) expected << line;
    }
    // Wrapped lines break at a blank.
    EXPECT_EQ(printed.join(' ').toStdString(), expected.join(' ').toStdString());
    // More printed lines than letter lines means at least one line wrapped.
    EXPECT_GT(printed.size(), expected.size());
    for (const report::Item* it : d.pages[0].all("lblInvoice")) EXPECT_LE(it->rect.bottom(), d.paper.height() - 1440);
    // Page two has no header, so the letter resumes at the one-inch top margin.
    EXPECT_NEAR(d.pages[1].find("lblInvoice")->rect.top(), 1440, 0.5);

    const QString pdf = QDir(dir()).filePath("long.pdf");
    r.exportPdf(pdf);
    QProcess p;
    p.start("pdftotext", {"-f", "2", "-l", "2", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString second = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(second.contains("The Grand"));  // the signature
    EXPECT_TRUE(second.contains("Jane Porter"));
}

}  // namespace
