// The customer file: export from the main window's command, import through its window.
#include "customers_fixture.h"
#include "frontdesk/csv.h"
#include "frontdesk/modCustomerFile.h"
#include "support/smalldisk.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <functional>
#include <thread>

namespace {

QString badLine(int n) {
    return QStringLiteral(
               "Customer import failed at line: %1, due to incorrect importing specification. The correct "
               "specification is:\n\nTitle, Firstname, Surname, House Number, Address1, Address2, Town, "
               "County, Postcode, Telephone, Email Address\n\nPlease correct the error and import customers "
               "from line: %1 onwards.")
        .arg(n);
}

QString imported(int n) {
    return QStringLiteral("The selected file has been imported successfully!\nImported records: %1").arg(n);
}

const QByteArray Good1 = "Mr,John,Smith,12,High Street,,Leeds,West Yorkshire,LS1 1AA,0113 000,john@example.com\r\n";
const QByteArray Good2 = "Mrs,Ann,Lee,3,Low Road,Flat 2,York,North Yorkshire,YO1 2BB,01904 000,ann@example.com\r\n";
const QByteArray Twelve = "Ms,Kay,Ray,5,Main Street,Bradford,Bradford,West Yorkshire,BD1,0,kay@x,extra\r\n";

class CustomerFile : public CustomersTest {
protected:
    QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Runs the import window on a path.
    void importFile(const QString& path) {
        frmImport& w = frmImport::instance();
        w.txtFileName->setText(path);
        w.cmdImport->click();
    }
    QStringList surnames() {
        QStringList out;
        db::Recordset rs = conn().open("Select Surname From Customers Order By CustomerNo");
        for (; !rs.eof(); rs.moveNext()) out << db::toText(rs.value(0));
        return out;
    }
    // The eleven columns of every customer, in customer-number order.
    QList<QStringList> customersTable() {
        QList<QStringList> out;
        db::Recordset rs = conn().open("Select * From Customers Order By CustomerNo");
        for (; !rs.eof(); rs.moveNext()) {
            QStringList row;
            for (const char* c : CustomerFileColumns) row << db::toText(rs.value(QString::fromLatin1(c)));
            out << row;
        }
        return out;
    }
};

// ---- Export ------------------------------------------------------------------------

TEST_F(CustomerFile, ExportRoundTripsAwkwardFieldsThroughOurReaderAndPythonsCsv) {
    const QList<QVariantList> rows = {
        {"Mr", "John", "Smith", "12", "12, High Street", QVariant(), "Leeds", "West Yorkshire", "LS1 1AA", "0113",
         "john@example.com"},
        {"Dr", "Zoë", "O\"Brien \"Jr\"", "Flat 2\r\nRose Court", "Line\nbreak", "Łódź", "Ørsta", "€ County", "", "", ","},
        {QVariant(), QVariant(), "Adams", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant()},
    };
    for (const QVariantList& r : rows) addCustomer(r);
    // Surname order: Adams, O"Brien, Smith.
    const QList<QStringList> expected = {
        {"", "", "Adams", "", "", "", "", "", "", "", ""},
        {"Dr", "Zoë", "O\"Brien \"Jr\"", "Flat 2\r\nRose Court", "Line\nbreak", "Łódź", "Ørsta", "€ County", "", "", ","},
        {"Mr", "John", "Smith", "12", "12, High Street", "", "Leeds", "West Yorkshire", "LS1 1AA", "0113", "john@example.com"},
    };

    const QString path = QDir(dir()).filePath("customers.csv");
    prompts.expectSaveFile(path);
    prompts.expectMessage("Export has completed successfully!\nExported records: 3", prompts::Icon::Information, "");
    ExportCustomers();

    const QByteArray bytes = read(path);
    // A customer with only a surname is a line of ten commas around it.
    EXPECT_TRUE(bytes.startsWith(",,Adams,,,,,,,,\r\n"));
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));

    // Our reader.
    const QList<csv::Record> ours = csv::parse(csv::decode(bytes));
    ASSERT_EQ(ours.size(), expected.size());
    for (qsizetype i = 0; i < ours.size(); ++i) EXPECT_EQ(ours[i].fields, expected[i]) << "record " << i;

    // Python's csv module.
    QProcess python;
    python.start("python3", {"-c",
                             "import csv, json, sys\n"
                             "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                             "    print(json.dumps(list(csv.reader(f))))\n",
                             path});
    ASSERT_TRUE(python.waitForFinished(20000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray theirs = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    ASSERT_EQ(theirs.size(), expected.size());
    for (qsizetype i = 0; i < theirs.size(); ++i) {
        QStringList fields;
        for (const auto& v : theirs[i].toArray()) fields << v.toString();
        EXPECT_EQ(fields, expected[i]) << "python record " << i;
    }

    // And the file imports back as the same customers, with new keys.
    conn().execute("Delete From Customers");
    prompts.expectMessage(imported(3));
    importFile(path);
    EXPECT_EQ(customersTable(), expected);
    EXPECT_EQ(count("Select Min(CustomerNo) From Customers"), 4);
}

TEST_F(CustomerFile, ExportWithNoCustomersWritesNoFile) {
    const QString path = QDir(dir()).filePath("empty.csv");
    prompts.expectSaveFile(path);
    prompts.expectMessage("Export has completed successfully!\nExported records: 0");
    ExportCustomers();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(CustomerFile, ExportReplacesAFileAndReportsAFailureWithoutSuccess) {
    addCustomer("Ann", "Lee");
    const QString path = file("old.csv", "old,line\r\n");
    prompts.expectSaveFile(path);
    prompts.expectMessage("Export has completed successfully!\nExported records: 1");
    ExportCustomers();
    EXPECT_EQ(read(path), QByteArray(",Ann,Lee,,,,,,,,\r\n"));

    // A folder that does not exist: the failure's description, no success message.
    const QString missing = QDir(dir()).filePath("gone/out.csv");
    prompts.expectSaveFile(missing);
    prompts.expectMessageContaining("");
    ExportCustomers();
    ASSERT_EQ(prompts.messages().size(), 2);
    EXPECT_FALSE(prompts.messages().last().contains("successfully"));
    EXPECT_FALSE(prompts.messages().last().isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
}

// The wait cursor shows while the customers are written, the windows are repainted
// meanwhile, and it is gone before the message that follows, success or failure.
TEST_F(CustomerFile, ExportShowsTheWaitCursorAndTakesItAwayBeforeItsMessage) {
    addCustomer("Ann", "Lee");
    QWidget window;
    window.show();
    bool ran = false;
    QTimer::singleShot(0, &window, [&] {
        ran = true;
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(120));  // the windows are due a repaint
    prompts.expectSaveFile(QDir(dir()).filePath("customers.csv"));
    prompts.expectMessage("Export has completed successfully!\nExported records: 1");
    ExportCustomers();
    EXPECT_TRUE(ran) << "events are handled during the export";

    prompts.expectSaveFile(QDir(dir()).filePath("gone/out.csv"));
    prompts.expectMessageContaining("could not be exported");
    ExportCustomers();

    EXPECT_EQ(prompts.messages().size(), 2);
    EXPECT_EQ(prompts.messagesUnderWaitCursor(), QStringList());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(CustomerFile, ExportOntoAFullOrReadOnlyDiskSaysWhyAndKeepsTheOldFile) {
    SmallDisk disk(QDir(dir()).filePath("share"), 64 * 1024);
    REQUIRE_SMALL_DISK(disk);
    // More customers than the disk holds once it is nearly full, fewer than it holds empty.
    for (int i = 0; i < 300; ++i) addCustomer("Ann", QString("Lee%1").arg(i));
    const QString path = disk.put("customers.csv", "old,line\r\n");
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int reason;
    };
    const QList<Case> cases = {
        {"full disk", [&] { disk.fill(); }, ENOSPC},
        {"read-only disk", [&] { ASSERT_TRUE(disk.setReadOnly(true)); }, EROFS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        prompts.expectSaveFile(path);
        prompts.expectMessage(
            QString("The customers could not be exported to %1.\n%2").arg(QDir::toNativeSeparators(path), systemReason(c.reason)),
            prompts::Icon::Information, "");
        ExportCustomers();
        prompts.verify();
        EXPECT_EQ(read(path), QByteArray("old,line\r\n"));
        disk.setReadOnly(false);
        disk.empty();
    }
    QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{"customers.csv"}) << "no temporary file is left";

    // With room, the same export replaces it.
    prompts.expectSaveFile(path);
    prompts.expectMessage("Export has completed successfully!\nExported records: 300");
    ExportCustomers();
    EXPECT_TRUE(read(path).startsWith(",Ann,Lee0,,,,,,,,\r\n"));
}

TEST_F(CustomerFile, ExportCancelledOrWithoutRightsDoesNothing) {
    addCustomer("Ann", "Lee");
    prompts.expectSaveFile(QString());
    ExportCustomers();
    EXPECT_TRUE(prompts.messages().isEmpty());

    app::UserAccessLevel = app::ReadEdit;
    prompts.expectMessage("You need supervisor access level to carry out this command.");
    ExportCustomers();
}

// ---- Import ------------------------------------------------------------------------

struct ImportCase {
    const char* name;
    QByteArray bytes;
    QString message;
    QStringList surnames;  // saved, in order
};

TEST_F(CustomerFile, ImportReportsSuccessNoDataOrTheLineToResumeFrom) {
    const QList<ImportCase> cases = {
        {"two good lines", Good1 + Good2, imported(2), {"Smith", "Lee"}},
        {"LF line ends",
         QByteArray(Good1).replace("\r\n", "\n") + QByteArray(Good2).replace("\r\n", "\n"),
         imported(2),
         {"Smith", "Lee"}},
        {"no final line end", Good1 + QByteArray(Good2).chopped(2), imported(2), {"Smith", "Lee"}},
        {"empty file", QByteArray(), "The selected file contains no data!", {}},
        {"only a byte-order mark", QByteArray("\xEF\xBB\xBF"), "The selected file contains no data!", {}},
        {"blank line in the middle", Good1 + "\r\n" + Good2, badLine(2), {"Smith"}},
        {"twelve fields on line 3", Good1 + Good2 + Twelve, badLine(3), {"Smith", "Lee"}},
        {"bad first line", Twelve + Good1, badLine(1), {}},
        {"ten fields", QByteArray("a,b,c,d,e,f,g,h,i,j\r\n"), badLine(1), {}},
        {"quote left open", Good1 + "Mr,\"Bob,Bell,1,a,b,c,d,e,f,g\r\n" + Good2, badLine(2), {"Smith"}},
        {"a quoted line break is one line", "Mr,Al,Ash,1,\"Flat 1\r\nOak House\",,,,,,\r\n" + Twelve, badLine(2), {"Ash"}},
    };
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.name);
        conn().execute("Delete From Customers");
        prompts.expectMessage(c.message, prompts::Icon::Information, "");
        importFile(file("in.csv", c.bytes));
        EXPECT_EQ(surnames(), c.surnames);
        EXPECT_FALSE(frmImport::instance().lblRecordImport->isVisible());
        prompts.verify();
    }
}

TEST_F(CustomerFile, ImportTrimsBlanksAndReadsEveryColumn) {
    prompts.expectMessage(imported(1));
    importFile(file("in.csv", "  Mr , John ,  Smith  ,12,High St,,Leeds,West Yorks,LS1 1AA,0113,j@x.com\r\n"));
    EXPECT_EQ(customersTable(), (QList<QStringList>{{"Mr", "John", "Smith", "12", "High St", "", "Leeds", "West Yorks",
                                                     "LS1 1AA", "0113", "j@x.com"}}));
    // Importing the file twice adds the customers twice: no matching, new keys.
    prompts.expectMessage(imported(1));
    frmImport::instance().cmdImport->click();
    EXPECT_EQ(surnames(), (QStringList{"Smith", "Smith"}));
}

TEST_F(CustomerFile, ImportReadsWindows1252AndUtf8WithAByteOrderMark) {
    prompts.expectMessage(imported(1));
    importFile(file("ansi.csv", "Mr,Andr\xE9,M\xFCller,1,Caf\xE9 Row,,K\xF6ln,,,,\x80@x\r\n"));
    EXPECT_EQ(customersTable().value(0),
              (QStringList{"Mr", "André", "Müller", "1", "Café Row", "", "Köln", "", "", "", "€@x"}));

    conn().execute("Delete From Customers");
    prompts.expectMessage(imported(1));
    importFile(file("bom.csv", "\xEF\xBB\xBFMs,Zo\xC3\xAB,\xC3\x98rsta,,,,,,,,\r\n"));
    // The mark is not part of the first customer's title.
    EXPECT_EQ(customersTable().value(0), (QStringList{"Ms", "Zoë", "Ørsta", "", "", "", "", "", "", "", ""}));
}

TEST_F(CustomerFile, AFieldWithANulByteIsNamedWithItsLineAndNothingIsCut) {
    const QByteArray nul = "Mr,Jo" + QByteArray(1, '\0') + "hn,Smith,1,a,b,c,d,e,f,g\r\n";
    prompts.expectMessage(
        "An unexpected error has occurred.\nLine 2: the Firstname field holds a NUL character "
        "(a zero byte), which a customer record cannot keep.\n\n"
        "Please correct the error and import customers from line: 2 onwards.");
    importFile(file("in.csv", Good2 + nul + Good1));
    EXPECT_EQ(surnames(), QStringList{"Lee"});
    EXPECT_EQ(count("Select Count(*) From Customers Where Firstname Like 'Jo%'"), 0);
}

TEST_F(CustomerFile, ADatabaseFailurePartWayKeepsTheLinesBeforeAndSaysWhereToResume) {
    conn().execute(
        "Create Trigger refuseBad Before Insert On Customers When New.Surname = 'Bad' "
        "Begin Select Raise(Abort, 'customer refused'); End");
    const QByteArray bad = "Mr,Bo,Bad,1,a,b,c,d,e,f,g\r\n";
    prompts.expectMessage(
        "An unexpected error has occurred.\ncustomer refused\n\n"
        "Please correct the error and import customers from line: 3 onwards.");
    importFile(file("in.csv", Good1 + Good2 + bad + Good1));
    EXPECT_EQ(surnames(), (QStringList{"Smith", "Lee"}));
    EXPECT_FALSE(frmImport::instance().lblRecordImport->isVisible());
}

// A file of n customer lines, surnames "S1" … "Sn".
QByteArray numberedLines(int n) {
    QByteArray out;
    for (int i = 1; i <= n; ++i) out += QStringLiteral("Mr,Al,S%1,1,a,b,c,d,e,f,g\r\n").arg(i).toUtf8();
    return out;
}

QStringList numberedSurnames(int n) {
    QStringList out;
    for (int i = 1; i <= n; ++i) out << QStringLiteral("S%1").arg(i);
    return out;
}

// Lines are committed in batches (here three lines each); a line that fails, wherever it
// falls in its batch, leaves every line before it saved and is the line to resume from.
TEST_F(CustomerFile, ALineThatFailsInAnyPlaceOfABatchKeepsEveryLineBeforeIt) {
    const customerfile::ImportBatches threeLines{3, INT_MAX};
    const struct {
        const char* how;
        const char* trigger;  // refuses the customer whose surname is the failing line's
        customerfile::ImportResult::Kind kind;
    } failures[] = {
        {"refused", "Before Insert On Customers When New.Surname = '%1' Begin Select Raise(Abort, 'refused'); End",
         customerfile::ImportResult::Failed},
        // The row is written before the refusal: the line's savepoint takes it back.
        {"refused after writing", "After Insert On Customers When New.Surname = '%1' Begin Select Raise(Fail, 'refused'); End",
         customerfile::ImportResult::Failed},
        // The database drops the whole transaction: the lines before are saved again.
        {"transaction dropped", "Before Insert On Customers When New.Surname = '%1' Begin Select Raise(Rollback, 'refused'); End",
         customerfile::ImportResult::Failed},
        {"twelve fields", nullptr, customerfile::ImportResult::BadLine},
    };
    // 3 ends the first batch, 4 starts the second, 5 is inside it.
    for (const auto& f : failures) {
        for (int k : {1, 2, 3, 4, 5, 8}) {
            SCOPED_TRACE(testing::Message() << f.how << ", line " << k);
            conn().execute("Delete From Customers");
            conn().execute("Drop Trigger If Exists refuse");
            QByteArray bytes = numberedLines(8);
            if (f.trigger) {
                conn().execute(QStringLiteral("Create Trigger refuse ") +
                               QString::fromLatin1(f.trigger).arg(QStringLiteral("S%1").arg(k)));
            } else {
                QList<QByteArray> lines = bytes.split('\n');
                lines[k - 1] = Twelve.chopped(1);
                bytes = lines.join('\n');
            }
            QList<int> shown;
            const customerfile::ImportResult r = customerfile::importFrom(
                conn(), file("in.csv", bytes),
                [&](int line) {
                    shown << line;
                    EXPECT_TRUE(sqlite3_get_autocommit(conn().raw())) << "no transaction is open meanwhile";
                },
                threeLines);
            EXPECT_EQ(r.kind, f.kind);
            EXPECT_EQ(r.line, k);
            EXPECT_EQ(r.imported, k - 1);
            if (f.trigger) {
                EXPECT_EQ(r.description, "refused");
            }
            EXPECT_EQ(surnames(), numberedSurnames(k - 1));
            EXPECT_EQ(shown.value(0), 1);
            EXPECT_EQ(shown.size(), (k - 1) / 3 + 1) << "once before each batch";
        }
    }
    conn().execute("Drop Trigger If Exists refuse");

    // A whole file: the label shows each batch's first line and the last line at the end.
    conn().execute("Delete From Customers");
    QList<int> shown;
    const customerfile::ImportResult r = customerfile::importFrom(
        conn(), file("in.csv", numberedLines(8)), [&](int line) { shown << line; }, threeLines);
    EXPECT_EQ(r.kind, customerfile::ImportResult::Imported);
    EXPECT_EQ(r.imported, 8);
    EXPECT_EQ(shown, QList<int>({1, 4, 7, 8}));
    EXPECT_EQ(surnames(), numberedSurnames(8));

    // A batch also ends when its time is up, here after every line.
    conn().execute("Delete From Customers");
    shown.clear();
    customerfile::importFrom(
        conn(), file("in.csv", numberedLines(4)), [&](int line) { shown << line; }, customerfile::ImportBatches{INT_MAX, 0});
    EXPECT_EQ(shown, QList<int>({1, 2, 3, 4}));
}

TEST_F(CustomerFile, AFailureBeyondTheFirstBatchNamesItsLineInTheWindow) {
    conn().execute(
        "Create Trigger refuse Before Insert On Customers When New.Surname = 'S1501' "
        "Begin Select Raise(Abort, 'customer refused'); End");
    prompts.expectMessage(
        "An unexpected error has occurred.\ncustomer refused\n\n"
        "Please correct the error and import customers from line: 1501 onwards.");
    importFile(file("in.csv", numberedLines(2500)));
    EXPECT_EQ(count("Select Count(*) From Customers"), 1500);
    EXPECT_EQ(surnames().last(), "S1500");
    frmImport& w = frmImport::instance();
    EXPECT_FALSE(w.lblRecordImport->isVisible());
    EXPECT_TRUE(w.cmdImport->isEnabled());
    EXPECT_TRUE(w.cmdClose->isEnabled());
}

// Between batches the window handles its events: it redraws, but nothing the user does
// can start a second import or take the window away before the import has ended.
TEST_F(CustomerFile, DuringAnImportTheWindowCannotBeClosedOrStartedAgain) {
    frmImport& w = frmImport::instance();
    w.show();
    bool ran = false;
    QTimer::singleShot(0, &w, [&] {
        ran = true;
        EXPECT_TRUE(w.lblRecordImport->isVisible());
        EXPECT_EQ(w.lblRecordImport->text(), "Importing Record: 1");
        EXPECT_FALSE(w.cmdImport->isEnabled());
        EXPECT_FALSE(w.cmdBrowse->isEnabled());
        EXPECT_FALSE(w.txtFileName->isEnabled());
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &escape);
        w.close();
        EXPECT_TRUE(w.isVisible());
    });
    prompts.expectMessage(imported(3));
    importFile(file("in.csv", numberedLines(3)));
    EXPECT_TRUE(ran) << "events are handled during the import";
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(surnames(), numberedSurnames(3));
    EXPECT_TRUE(w.cmdImport->isEnabled());
    EXPECT_TRUE(w.txtFileName->isEnabled());
    w.cmdClose->click();
    EXPECT_FALSE(w.isVisible()) << "closes as usual afterwards";
}

TEST_F(CustomerFile, ImportNeedsAFileAndSupervisorRights) {
    frmImport& w = frmImport::instance();
    w.show();
    prompts.expectMessage("Please select a file to import!");
    importFile("   ");
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.txtFileName);

    prompts.expectMessageContaining("An unexpected error has occurred.\n");
    importFile(QDir(dir()).filePath("missing.csv"));
    EXPECT_FALSE(prompts.messages().last().contains("onwards"));

    app::UserAccessLevel = app::ReadEdit;
    prompts.expectMessage("You need supervisor access level to carry out this command.");
    importFile(file("in.csv", Good1));
    prompts.expectMessage("You need supervisor access level to carry out this command.");
    w.cmdBrowse->click();
    EXPECT_EQ(count("Select Count(*) From Customers"), 0);
}

TEST_F(CustomerFile, BrowseFillsTheFileNameAndACancelKeepsIt) {
    frmImport& w = frmImport::instance();
    prompts.expectOpenFile("/data/customers.csv");
    w.cmdBrowse->click();
    EXPECT_EQ(w.txtFileName->text(), "/data/customers.csv");
    prompts.expectOpenFile(QString());
    w.cmdBrowse->click();
    EXPECT_EQ(w.txtFileName->text(), "/data/customers.csv");
    EXPECT_EQ(w.lblFileName->buddy(), w.txtFileName);
    EXPECT_EQ(w.windowTitle(), "Import Customer Details");

    w.cmdHelp->click();
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_TRUE(browser.opened[0].toLocalFile().endsWith("/help/import.html"));
}

}  // namespace
