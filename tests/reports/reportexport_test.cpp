// The export of report data as comma-separated files: what each report writes, read
// back by the program's own reader and by Python's csv module; nothing written when
// there is nothing to write, when the Save dialog is cancelled or when writing fails.
#include "reports/reports_fixture.h"

#include "platform/dates.h"
#include "support/smalldisk.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QTimer>

#include <chrono>
#include <thread>

namespace {

class ReportExport : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        addSmallHotel();
    }
    QStringList filesInDir() const { return QDir(dir()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }
};

struct ExportCase {
    const char* report;
    QList<QStringList> records;  // the header line first
};

// Each case is exported into its own file, then read back twice: by the program's reader straight
// after writing, and by one Python run over all fifteen files at the end.
TEST_F(ReportExport, EachReportWritesItsHeaderAndOneRecordPerRow) {
    // Dates are formatted as the program shows them, so the expected fields follow the system's
    // short date format rather than a fixed one.
    const QString d09 = shown::date(2026, 12, 9), d10 = shown::date(2026, 12, 10), d12 = shown::date(2026, 12, 12),
                  d15 = shown::date(2026, 12, 15);
    // Rows differ between reports. A customer without bookings still appears in the loyalty list
    // with an empty date and a count of 0. The second booking's two rooms give it two rows
    // wherever rooms are listed. The booking that leaves on the period's first day shows only in
    // the room history.
    const QList<ExportCase> cases{
        {"Bookings Car Count Report",
         {{"BookingNo", "Arrive Date", "Leave Date", "Customer Name", "Car Count"},
          {"1", d10, d12, "Smith, John", "1200"},
          {"2", d12, d15, "O'Brien, Mary", ""}}},
        {"Bookings Guest Count Report",
         {{"BookingNo", "Arrive Date", "Leave Date", "Customer Name", "Adult Count", "ChildCount"},
          {"1", d10, d12, "Smith, John", "2", "1"},
          {"2", d12, d15, "O'Brien, Mary", "1", ""}}},
        {"Bookings Room Count Report",
         {{"BookingNo", "Arrive Date", "Leave Date", "Customer Name", "Room Count"},
          {"1", d10, d12, "Smith, John", "1"},
          {"2", d12, d15, "O'Brien, Mary", "2"}}},
        {"Bookings Notes Report",
         {{"BookingNo", "Customer Name", "Notes"},
          {"1", "Smith, John", "Late arrival, after 22:00\nCot needed"},
          {"2", "O'Brien, Mary", ""}}},
        {"Checked In Guests Report",
         {{"BookingNo", "Arrive Date", "Leave Date", "Room Name", "Guest Name", "Checked In"},
          {"1", d10, d12, "101", "John Smith", "Yes"},
          {"2", d12, d15, "201", "", "Yes"}}},
        {"Customer Loyalty Report",
         {{"CustomerNo", "Customer Name", "Email Address", "Last Book Date", "BookingsCount"},
          {"3", "Fothers, Ann", "ann@fothers.example", d09, "1"},
          {"2", "O'Brien, Mary", "", d12, "1"},
          {"1", "Smith, John", "john@smith.example", d10, "1"},
          {"4", QString::fromUtf8("Zed, Zoë"), "", "", "0"}}},
        {"Customer Payments Report",
         {{"BookingNo", "Customer Name", "Total", "Deposit", "Balance"},
          {"1", "Smith, John", "117.5", "50", "67.5"},
          {"2", "O'Brien, Mary", "", "", ""}}},
        {"Guest Arrivals Report",
         {{"BookingNo", "Arrive Date", "Leave Date", "Booked By", "Guest Name", "Room Name"},
          {"1", d10, d12, "Smith, John", "John Smith", "101"},
          {"2", d12, d15, "O'Brien, Mary", "Mary O'Brien", "102"},
          {"2", d12, d15, "O'Brien, Mary", "", "201"}}},
        {"Hotel Accounting Report",
         {{"BookingNo", "Customer Name", "SubTotal", "Tax", "Tax Content", "Total"},
          {"1", "Smith, John", "100", "17.5", "17.5", "117.5"},
          {"2", "O'Brien, Mary", "", "", "", ""}}},
        {"Hotel Services Report",
         {{"BookingNo", "Arrive Date", "Leave Date", "Customer Name", "Service Name"},
          {"1", d10, d12, "Smith, John", "Newspaper"},
          {"2", d12, d15, "O'Brien, Mary", "Airport transfer"}}},
        {"Room History Report",
         {{"BookingNo", "Arrive Date", "Leave Date", "Room Name", "Booked By", "Guest Name"},
          {"3", d09, d10, "101", "Fothers, Ann", "Ann Fothers"},
          {"1", d10, d12, "101", "Smith, John", "John Smith"},
          {"2", d12, d15, "102", "O'Brien, Mary", "Mary O'Brien"},
          {"2", d12, d15, "201", "O'Brien, Mary", ""}}},
        {"Room Status Report",
         {{"Room Name", "Room Type", "Attribute", "State"},
          {"101", "Double", "Sea view", "Vacant"},
          {"102", "Double", "", "Occupied"},
          {"201", "Twin Suite", "Balcony, bath", "Dirty"}}},
        {"Room Allocation Report",
         {{"BookingNo", "Arrive Date", "Leave Date", "Room Name", "Adult Count", "Child Count"},
          {"1", d10, d12, "101", "2", "1"},
          {"2", d12, d15, "102", "1", "0"},
          {"2", d12, d15, "201", "1", ""}}},
        {"Room Financial Report",
         {{"Room Name", "Room Type", "Sub Total", "Tax", "Tax Content", "Total"},
          {"101", "Double", "100", "17.5", "17.5", "117.5"},
          {"101", "Double", "150", "20", "30", "180"},
          {"201", "Twin Suite", "200", "20", "40", "240"}}},
        {"Venue Bookings Report",
         {{"GuestName", "RoomName", "VenueName", "Description", "ArriveDate", "ArriveTime", "Notes"},
          {"John Smith", "101", "Ballroom", "Dinner, dance", shown::date(2026, 12, 11), shown::time(19, 30),
           "Table for 8, by the window"},
          {"", "201", "Library", "Morning", shown::date(2026, 12, 13), shown::time(9, 0), ""}}},
    };
    // Keeps the list in step with the count of .csv files checked after the loop.
    ASSERT_EQ(cases.size(), 15);

    // One window serves all fifteen exports in turn.
    frmReports& w = open();
    QStringList paths;
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.report);
        // Gives one file per report in the test folder; e.g. "Room Status Report" becomes
        // Room_Status_Report.csv.
        const QString path = file(QString(c.report).replace(' ', '_') + ".csv");
        paths << path;
        // Selects the report, answers the Save dialog with path and expects the success message.
        exportTo(w, c.report, path, "Report exported successfully!");
        const QByteArray bytes = read(path);
        // The header exactly as the report gives it; UTF-8 without a mark; CR LF after every line.
        EXPECT_TRUE(bytes.startsWith(c.records[0].join(',').toUtf8() + "\r\n"));
        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        // Numbers as the system writes them (117,5 under a decimal comma, quoted in the file).
        QList<QStringList> records;
        // The expected records are rebuilt for each case, so both comparisons use the same number
        // form.
        for (const QStringList& r : c.records) records << shown::numbers(r);
        // oursOf also fails on any record not marked complete, as an unclosed quote would leave
        // it.
        EXPECT_EQ(oursOf(path), records);
    }
    // Python returns the files in the order of paths, so theirs[i] belongs to cases[i].
    const QList<QList<QStringList>> theirs = pythonsOf(paths);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        QList<QStringList> records;
        for (const QStringList& r : cases[i].records) records << shown::numbers(r);
        // value(i) gives an empty list if Python returned fewer files, so a short result fails
        // here without reading past the end.
        EXPECT_EQ(theirs.value(i), records) << cases[i].report;
    }
    // Nothing but the fifteen files: no temporary file left behind.
    QStringList csvs = filesInDir().filter(".csv");
    // QStringList::filter matches the text anywhere in a name, so a leftover such as a name ending
    // ".csv.tmp" would raise this count too.
    EXPECT_EQ(csvs.size(), 15);
}

// The Save dialog is answered with an empty path for each of two reports. The folder listing must
// match the one taken before, and no message may have been shown.
TEST_F(ReportExport, CancellingTheSaveDialogWritesNothingAndSaysNothing) {
    frmReports& w = open();
    const QStringList before = filesInDir();
    for (const char* report : {"Room Status Report", "Customer Payments Report"}) {
        select(w, report);
        prompts.expectSaveFile(QString());
        w.cmdExport->click();
    }
    EXPECT_EQ(filesInDir(), before);
    EXPECT_TRUE(prompts.messages().isEmpty());
}

// No booking touches 1–2 January 2027. Every report definition is tried, both into a new name and
// into an existing file.
TEST_F(ReportExport, APeriodWithoutBookingsHasNothingToExportAndTouchesNoFile) {
    frmReports& w = open(shown::date(2027, 1, 1), shown::date(2027, 1, 2));
    const QString kept = file("kept.csv");
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an earlier export\r\n");
    }
    for (const hotelreports::Definition& d : hotelreports::definitions()) {
        // findData looks up the combo item by the definition's code, and itemText gives its shown
        // name, which exportTo then selects by text.
        const QString report = w.cboReports->itemText(w.cboReports->findData(d.code));
        SCOPED_TRACE(report.toStdString());
        // The code goes into the name, so each report has its own fresh file and one report's file
        // cannot hide another's absence.
        const QString fresh = file(QString("fresh%1.csv").arg(d.code));
        if (d.period) {
            exportTo(w, report, fresh, "No data is available for export!");
            exportTo(w, report, kept, "No data is available for export!");
            // kept already exists, so only the fresh file can show that nothing was created.
            EXPECT_FALSE(QFile::exists(fresh));
        } else {
            // These list the same rows whatever the period.
            exportTo(w, report, fresh, "Report exported successfully!");
            // More than one record means at least one row besides the header.
            EXPECT_GT(oursOf(fresh).size(), 1);
        }
    }
    // After every period report was pointed at it, the earlier bytes must still be all the file
    // holds.
    EXPECT_EQ(read(kept), "an earlier export\r\n");
}

// 5000 bytes is far longer than the new content. If the file were written over without being cut
// short, trailing x's would remain and the exact comparison would fail.
TEST_F(ReportExport, AnExistingFileIsReplacedWhole) {
    const QString path = file("rooms.csv");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'x'));
    }
    frmReports& w = open();
    exportTo(w, "Room Status Report", path, "Report exported successfully!");
    // The empty Attribute is nothing between two commas. The field holding a comma is quoted, and
    // every line ends in CR LF.
    EXPECT_EQ(read(path),
              "Room Name,Room Type,Attribute,State\r\n101,Double,Sea view,Vacant\r\n"
              "102,Double,,Occupied\r\n201,Twin Suite,\"Balcony, bath\",Dirty\r\n");
}

// Three failures follow: a path that cannot be made, a query that fails, and a period that is no
// date. Each has its own message and none ends in success.
TEST_F(ReportExport, AFailureIsReportedAndNeverAsSuccess) {
    frmReports& w = open();
    const QString kept = file("kept.csv");
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an earlier export\r\n");
    }

    // A folder that does not exist.
    const QString nowhere = file("no/such/folder/rooms.csv");
    select(w, "Room Status Report");
    prompts.expectSaveFile(nowhere);
    // Only the start is checked, because the rest carries the system's reason, as the full-disk
    // test shows.
    prompts.expectMessageContaining("The report could not be exported to " + QDir::toNativeSeparators(nowhere));
    w.cmdExport->click();
    // The file must not exist afterwards.
    EXPECT_FALSE(QFile::exists(nowhere));

    // A query that fails: the earlier file stays as it was.
    conn().execute("Drop View qRoomStatus");
    select(w, "Room Status Report");
    prompts.expectSaveFile(kept);
    prompts.expectMessage("no such table: qRoomStatus\nNothing has been exported.", prompts::Icon::Information, "");
    w.cmdExport->click();
    EXPECT_EQ(read(kept), "an earlier export\r\n");

    // A period box that holds no date: reported before any dialog opens.
    select(w, "Customer Payments Report");
    // 32/12/2026 is no date. No Save answer is queued for this click.
    w.txtBookTo->setText("32/12/2026");
    prompts.expectMessage("The period to look at does not have a valid start and end date.\nNothing has been exported.",
                          prompts::Icon::Information, "");
    w.cmdExport->click();

    // Checked over all three failures together.
    EXPECT_FALSE(prompts.messages().contains("Report exported successfully!"));
    // The window is still loaded after the failures.
    EXPECT_TRUE(frmReports::isLoaded());
}

// While the file is written the wait cursor shows and the windows are repainted, but
// the reports window neither closes nor starts another preview or export; the cursor is
// gone before whatever message follows.
TEST_F(ReportExport, WhileWritingTheCursorWaitsAndTheWindowStaysAndBeforeAMessageItGoes) {
    frmReports& w = open();
    w.show();
    // Set when the timer's callback runs; the callback can only run if the export lets queued
    // events through.
    bool ran = false;
    // The zero-delay timer fires on the first event pass during the export. It checks the wait
    // cursor and the three disabled buttons, then tries Escape and close(), neither of which may
    // hide the window.
    QTimer::singleShot(0, &w, [&] {
        ran = true;
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(w.cmdExport->isEnabled());
        EXPECT_FALSE(w.cmdPreview->isEnabled());
        EXPECT_FALSE(w.cmdClose->isEnabled());
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &escape);
        w.close();
        EXPECT_TRUE(w.isVisible());
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(120));  // the windows are due a repaint
    exportTo(w, "Room Status Report", file("rooms.csv"), "Report exported successfully!");
    EXPECT_TRUE(ran) << "events are handled during the export";
    // After the export the window is still shown and its buttons are enabled again.
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.cmdExport->isEnabled());
    EXPECT_TRUE(w.cmdClose->isEnabled());

    // The other endings: nothing to export, a file that cannot be made, a failing query.
    w.txtBookFrom->setText(shown::date(2027, 1, 1));
    w.txtBookTo->setText(shown::date(2027, 1, 2));
    exportTo(w, "Guest Arrivals Report", file("none.csv"), "No data is available for export!");
    select(w, "Room Status Report");
    prompts.expectSaveFile(file("no/such/folder/rooms.csv"));
    prompts.expectMessageContaining("The report could not be exported to ");
    w.cmdExport->click();
    conn().execute("Drop View qRoomStatus");
    select(w, "Room Status Report");
    prompts.expectSaveFile(file("rooms.csv"));
    prompts.expectMessage("no such table: qRoomStatus\nNothing has been exported.", prompts::Icon::Information, "");
    w.cmdExport->click();

    // The four messages are: success, no data, a file that cannot be made, and the failing query.
    EXPECT_EQ(prompts.messages().size(), 4);
    // None of them may have been shown while the wait cursor was still set.
    EXPECT_EQ(prompts.messagesUnderWaitCursor(), QStringList());
    // No override cursor may be left once all four endings are done.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The close button works normally once exports are over.
    w.cmdClose->click();
    EXPECT_FALSE(w.isVisible()) << "closes as usual afterwards";
}

TEST_F(ReportExport, AFullDiskIsReportedAndTheEarlierExportKept) {
    // A 16 KiB disk is made under the test folder.
    SmallDisk disk(file("share"), 16 * 1024);
    REQUIRE_SMALL_DISK(disk);
    frmReports& w = open();
    // The earlier export is written before the disk is filled, so it exists when the new write
    // runs out of space.
    const QString kept = disk.put("rooms.csv", "an earlier export\r\n");
    disk.fill();
    select(w, "Room Status Report");
    prompts.expectSaveFile(kept);
    prompts.expectMessage(
        "The report could not be exported to " + QDir::toNativeSeparators(kept) + ".\n" + systemReason(ENOSPC),
        prompts::Icon::Information, "");
    w.cmdExport->click();
    prompts.verify();
    EXPECT_EQ(read(kept), "an earlier export\r\n");
    // Apart from .filler, only the earlier file may remain, so no partial or temporary file is
    // left behind.
    QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(".filler");
    EXPECT_EQ(left, QStringList{"rooms.csv"});

    // With space freed, the same export into the same path succeeds, and the header at the start
    // shows the old content was replaced.
    disk.empty();
    prompts.expectSaveFile(kept);
    prompts.expectMessage("Report exported successfully!");
    w.cmdExport->click();
    EXPECT_TRUE(read(kept).startsWith("Room Name,Room Type,Attribute,State\r\n"));
}

// Where the system writes numbers with a decimal comma, the number keeps it (in quotes),
// and a customer's comma stays in the name.
TEST_F(ReportExport, CommasInNumbersAndNamesAreKept) {
    // Under the German locale, numbers are written with a decimal comma. The period is passed
    // through dates::toShort so it is typed in that locale's short form.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    frmReports& w = open(dates::toShort(QDate(2026, 12, 10)), dates::toShort(QDate(2026, 12, 13)));
    const QString path = file("payments.csv");
    exportTo(w, "Customer Payments Report", path, "Report exported successfully!");
    // The locale is set back before reading, so the program's reader parses the file under the
    // usual locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const QList<QStringList> records = oursOf(path);
    // The three records are the header and the two bookings with a night in 10–13 December.
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[1], (QStringList{"1", "Smith, John", "117,5", "50", "67,5"}));
    EXPECT_EQ(pythonsOf(path), records);
    // In the raw bytes, only the fields holding a comma are quoted; 50 and the booking number are
    // not.
    EXPECT_TRUE(read(path).contains("1,\"Smith, John\",\"117,5\",50,\"67,5\"\r\n"));
}

}  // namespace
