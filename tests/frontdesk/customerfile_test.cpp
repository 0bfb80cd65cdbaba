// The customer file: export from the main window's command, import through its window.
#include "customers_fixture.h"
#include "domain/frontdesk/csv.h"
#include "frontdesk/modCustomerFile.h"
#include "support/smalldisk.h"

#include <QFileInfo>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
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
    // The saved surnames in surname order: an import numbers a file's customers in the
    // order it saves them, the surname indexes' (mend 112), not in the file's.
    QStringList saved() { return sorted(surnames()); }
    static QStringList sorted(QStringList l) {
        l.sort();
        return l;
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

    // And the file imports back as the same customers, with new keys; the one-line
    // boxes of a customer keep no line break, so a quoted one comes back as a space.
    conn().execute("Delete From Customers");
    prompts.expectMessage(imported(3));
    importFile(path);
    QList<QStringList> back = expected;
    back[1][3] = "Flat 2 Rose Court";
    back[1][4] = "Line break";
    EXPECT_EQ(customersTable(), back);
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
        {"a quoted line break spans two lines", "Mr,Al,Ash,1,\"Flat 1\r\nOak House\",,,,,,\r\n" + Twelve, badLine(3), {"Ash"}},
        {"a bad record is named by its first line",
         Good1 + "Ms,Kay,Ray,5,\"Main\nStreet\",a,b,c,d,e,f,g\r\n" + Good2,
         badLine(2),
         {"Smith"}},
    };
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.name);
        conn().execute("Delete From Customers");
        prompts.expectMessage(c.message, prompts::Icon::Information, "");
        importFile(file("in.csv", c.bytes));
        EXPECT_EQ(saved(), sorted(c.surnames));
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

    // A customer's boxes hold one line: a line break or a tab in a field is a space.
    conn().execute("Delete From Customers");
    prompts.expectMessage(imported(1));
    importFile(file("in.csv", "Mr,\tAl,Ash,1,\"Flat 1\r\nOak\nHouse\r\n\",\"Rose\rCourt\",,,,,\r\n"));
    EXPECT_EQ(customersTable(),
              (QList<QStringList>{{"Mr", "Al", "Ash", "1", "Flat 1 Oak House", "Rose Court", "", "", "", "", ""}}));
}

TEST_F(CustomerFile, ImportReadsAFileAsUtf8OnlyWhenAllOfItIs) {
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray ansi = "Mr,Jos\xE9,M\xFCller,1,Caf\xE9 Row,,K\xF6ln,,,,\x80@x\r\n";
    const QStringList ansiRead = {"Mr", "José", "Müller", "1", "Café Row", "", "Köln", "", "", "", "€@x"};
    const QByteArray utf8 = "Ms,Zo\xC3\xAB,\xC3\x98rsta,,,,,,,,\r\n";
    const QStringList utf8Read = {"Ms", "Zoë", "Ørsta", "", "", "", "", "", "", "", ""};
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList last;  // the last customer
        int customers;
    } cases[] = {
        {"Windows-1252", ansi, ansiRead, 1},
        // The mark says UTF-8, the bytes are not: read as what they are.
        {"Windows-1252 behind a byte-order mark", bom + ansi, ansiRead, 1},
        {"UTF-8", utf8, utf8Read, 1},
        // The mark is not part of the first customer's title.
        {"UTF-8 behind a byte-order mark", bom + utf8, utf8Read, 1},
        // Known only at the end, many pieces of the file later.
        {"Windows-1252 only on the last line", numberedLines(3000) + ansi, ansiRead, 3001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        conn().execute("Delete From Customers");
        prompts.expectMessage(imported(c.customers));
        importFile(file("in.csv", c.bytes));
        const QList<QStringList> table = customersTable();
        ASSERT_EQ(table.size(), c.customers);
        EXPECT_TRUE(table.contains(c.last));
        for (const QStringList& row : table)
            for (const QString& field : row) ASSERT_FALSE(field.contains(QChar(0xFFFD))) << field.toStdString();
        prompts.verify();
    }
}

// UTF-8 characters on one line and bytes that are not UTF-8 on another: either reading
// would take some characters for others, so nothing is saved and both lines are named.
TEST_F(CustomerFile, AFileThatMixesUtf8AndOtherBytesIsRefusedBeforeAnythingIsSaved) {
    const QByteArray bytes = "Ms,Zo\xC3\xAB,Lee,,,,,,,,\r\n" + numberedLines(3000) + "Mr,Jos\xE9,Bell,,,,,,,,\r\n";
    prompts.expectMessage(
        "An unexpected error has occurred.\nLine 1 of the file holds characters written in UTF-8, but line 3002 "
        "holds bytes that are not UTF-8, so it cannot be told which characters the file holds. Please save the "
        "file as UTF-8 and import it again.\n\nPlease correct the error and import customers from line: 1 onwards.");
    importFile(file("in.csv", bytes));
    EXPECT_EQ(count("Select Count(*) From Customers"), 0);
}

// No box keeps a control character, nor a one-line box a character that changes the
// direction of writing; the import refuses them as it refuses a NUL, naming the line and
// the field, and the lines before it are saved (a NUL used to cut the field short).
TEST_F(CustomerFile, AFieldWithAControlOrDirectionCharacterIsNamedWithItsLineAndField) {
    const struct {
        const char* name;
        QByteArray line;
        const char* said;
    } cases[] = {
        {"NUL", "Mr,Jo" + QByteArray(1, '\0') + "hn,Smith,1,a,b,c,d,e,f,g\r\n",
         "the Firstname field holds a NUL character (a zero byte)"},
        {"bell", "Mr,Al,Sm\x07ith,1,a,b,c,d,e,f,g\r\n", "the Surname field holds a control character (U+0007)"},
        {"C1 control in UTF-8", "Mr,Al,Ash,1,a,b,c,d,e,01\xC2\x90,g\r\n", "the TelNo field holds a control character (U+0090)"},
        {"byte Windows-1252 leaves undefined", "Mr,Al,M\xFCller,1,a,b,K\x81ln,d,e,f,g\r\n",
         "the Town field holds a control character (U+0081)"},
        {"right-to-left override", "Mr,Al,\xE2\x80\xAEhtimS,1,a,b,c,d,e,f,g\r\n",
         "the Surname field holds a character that changes the direction of writing (U+202E)"},
        {"zero-width space", "Mr,Al,Sm\xE2\x80\x8Bith,1,a,b,c,d,e,f,g\r\n",
         "the Surname field holds a character that is not seen (U+200B)"},
        {"right-to-left mark", "Mr,Al,Smith,1,a,b,c,d,e,f,g\xE2\x80\x8F\r\n",
         "the EmailAddress field holds a character that changes the direction of writing (U+200F)"},
        {"isolate on a second line", "Mr,Al,Ash,1,a,b,c,d,e,f,\"x@y\r\n\xE2\x81\xA6z\"\r\n",
         "the EmailAddress field holds a character that changes the direction of writing (U+2066)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        conn().execute("Delete From Customers");
        prompts.expectMessage(QStringLiteral("An unexpected error has occurred.\nLine 2: %1, which a customer record "
                                             "cannot keep.\n\nPlease correct the error and import customers from "
                                             "line: 2 onwards.")
                                  .arg(QString::fromUtf8(c.said)));
        importFile(file("in.csv", Good2 + c.line + Good1));
        EXPECT_EQ(surnames(), QStringList{"Lee"});
        prompts.verify();
    }
}

// A record of more than a million characters (here a quote never closed) is no customer
// line: the import stops there without holding the rest of the file.
TEST_F(CustomerFile, ARecordLongerThanAnyCustomerEndsTheImportAtItsLine) {
    const QString tooLong = QStringLiteral(
        "An unexpected error has occurred.\nLine 2: the record is more than a million characters long, far longer "
        "than any customer line, so it was not read to its end.\n\nPlease correct the error and import customers "
        "from line: 2 onwards.");
    prompts.expectMessage(tooLong);
    importFile(file("in.csv", Good1 + "Mr,\"Open," + QByteArray(2 << 20, 'x') + "\r\n" + Good2));
    EXPECT_EQ(surnames(), QStringList{"Smith"});
    // Eleven fields, one of them 50 MB: not a wrong layout, a record too long.
    prompts.expectMessage(tooLong);
    importFile(file("in.csv", Good1 + "Mr,Al," + QByteArray(50 << 20, 'x') + ",1,a,b,c,d,e,f,g\r\n" + Good2));
    EXPECT_EQ(surnames(), QStringList({"Smith", "Smith"}));
    prompts.verify();
}

// What a spreadsheet saves as "Unicode text" starts with a UTF-16 byte-order mark; its
// zero bytes used to be taken for a NUL in the first field.
TEST_F(CustomerFile, AUtf16FileIsRefusedWithHowToSaveIt) {
    const QString utf16 = QStringLiteral(
        "An unexpected error has occurred.\nThe file is written in UTF-16 (saved as \"Unicode text\"), which the "
        "import does not read. Please save the file as \"CSV UTF-8\" (comma-separated, UTF-8) and import it "
        "again.\n\nPlease correct the error and import customers from line: 1 onwards.");
    const QString text = QString::fromUtf8(Good1 + Good2);
    QByteArray little("\xFF\xFE"), big("\xFE\xFF");
    for (const QChar c : text) {
        little += char(c.unicode() & 0xFF);
        little += char(c.unicode() >> 8);
        big += char(c.unicode() >> 8);
        big += char(c.unicode() & 0xFF);
    }
    for (const QByteArray& bytes : {little, big}) {
        prompts.expectMessage(utf16);
        importFile(file("in.csv", bytes));
    }
    EXPECT_EQ(count("Select Count(*) From Customers"), 0);
    prompts.verify();
}

// A file that changes while it is imported — lines in the other encoding added, or a
// piece rewritten with text that is still valid in the encoding chosen — is noticed
// before any record read from changed bytes is saved, and the message names the first
// line not saved: importing the file from there saves every customer once, and no
// character is stored as another.
TEST_F(CustomerFile, AFileThatChangesDuringTheImportIsNoticedBeforeAnyChangedRecordIsSaved) {
    const QByteArray original = numberedLines(10000);  // about 290 KB: five pieces
    const struct {
        const char* name;
        QByteArray first;  // the file's first line
        QByteArray added;  // appended 2,000 times; empty: a piece rewritten instead
        const char* addedName;
    } cases[] = {
        {"Windows-1252 lines added to a UTF-8 file", "Ms,Zo\xC3\xAB,First,,,,,,,,\r\n", "Mr,Jos\xE9,Added,,,,,,,,\r\n",
         "Jos\xC3\xA9"},
        {"UTF-8 lines added to a Windows-1252 file", "Ms,Zo\xEB,First,,,,,,,,\r\n", "Mr,Jos\xC3\xA9,Added,,,,,,,,\r\n",
         "Jos\xC3\xA9"},
        {"a piece rewritten in ASCII", "Ms,Zoe,First,,,,,,,,\r\n", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        conn().execute("Delete From Customers");
        const QString path = file("in.csv", c.first + original);
        bool changed = false;
        const customerfile::ImportResult r = customerfile::importFrom(
            conn(), path,
            [&](qint64) {
                if (changed) return;
                changed = true;
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                if (c.added.isEmpty()) {
                    // "Al" becomes "Bo" on a line in the third piece: same size, still text.
                    ASSERT_TRUE(f.seek(150000));
                    const qsizetype at = f.peek(100).indexOf(",Al,") + 1;
                    ASSERT_TRUE(f.seek(150000 + at));
                    f.write("Bo");
                } else {
                    f.seek(f.size());
                    for (int i = 0; i < 2000; ++i) f.write(c.added);
                }
            },
            customerfile::ImportBatches{1000, INT_MAX});
        ASSERT_TRUE(changed);
        EXPECT_EQ(r.kind, customerfile::ImportResult::Failed);
        EXPECT_EQ(r.description, "The file changed while it was being read.");
        ASSERT_GT(r.line, 1);
        EXPECT_EQ(r.imported, r.line - 1);
        EXPECT_EQ(count("Select Count(*) From Customers"), r.line - 1);
        QStringList before = QStringList{"First"} + numberedSurnames(int(r.line - 2));
        EXPECT_EQ(saved(), sorted(before));
        EXPECT_EQ(count("Select Count(*) From Customers Where Firstname = ?", {QString::fromUtf8("Zo\xC3\xAB")}),
                  c.added.isEmpty() ? 0 : 1);

        // Doing as told: the file from that line on.
        const QByteArray now = read(path);
        qsizetype at = 0;
        for (qint64 line = 1; line < r.line; ++line) at = now.indexOf('\n', at) + 1;
        const customerfile::ImportResult rest = customerfile::importFrom(conn(), file("rest.csv", now.mid(at)));
        EXPECT_EQ(rest.kind, customerfile::ImportResult::Imported);
        const int added = c.added.isEmpty() ? 0 : 2000;
        EXPECT_EQ(saved(), sorted(QStringList{"First"} + numberedSurnames(10000) + QStringList(added, "Added")));
        if (c.addedName)
            EXPECT_EQ(count("Select Count(*) From Customers Where Firstname = ?", {QString::fromUtf8(c.addedName)}), added);
        for (const QStringList& row : customersTable())
            for (const QString& field : row) {
                ASSERT_FALSE(field.contains(QChar(0xFFFD))) << field.toStdString();
                ASSERT_FALSE(field.contains(QChar(0xC3))) << field.toStdString();
            }
    }
}

// The line a message names is the file's own, the first line of the first record not
// saved: doing what the message says — putting that record right and importing the
// file again from that line on — saves every customer exactly once, whatever spans
// lines before it.
TEST_F(CustomerFile, ImportingAgainFromTheLineTheMessageNamesSavesEveryCustomerOnce) {
    conn().execute(
        "Create Trigger refuseBad Before Insert On Customers When New.Surname = 'Bad' "
        "Begin Select Raise(Abort, 'customer refused'); End");
    // Three records on lines 1, 2 to 4 and 5 to 6; the bad one starts on line 7.
    const QByteArray before =
        "Mr,Al,A1,1,x,,,,,,\r\n"
        "Ms,Bo,A2,2,x,\"Rose\r\nCourt\r\nEast\",,,,,\r\n"
        "Dr,Cy,A3,3,\"Flat 1\r\nOak House\",,,,,,\r\n";
    const QByteArray after = "Mrs,Di,A4,4,\"Low\nRoad\",,,,,,\r\nMr,Ed,A5,5,,,,,,,\r\n";
    const QByteArray good = "Mr,Fi,Fixed,6,,,,,,,\r\n";
    const QString failed = QStringLiteral(
        "An unexpected error has occurred.\n%1\n\nPlease correct the error and "
        "import customers from line: %2 onwards.");
    const struct {
        const char* name;
        QByteArray before, bad, fix;
        qint64 line;
        QString message;
    } cases[] = {
        {"twelve fields", before, Twelve, good, 7, badLine(7)},
        {"a blank line", before, "\r\n", "", 7, badLine(7)},
        {"twelve fields over two lines", before, "Ms,Kay,Ray,5,\"Main\r\nStreet\",a,b,c,d,e,f,g\r\n", good, 7, badLine(7)},
        {"a quote never closed", before, "Mr,\"Bob,Open,1,a,b,c,d,e,f,g\r\n", good, 7, badLine(7)},
        {"refused by the database", before, "Mr,Bo,Bad,1,\"a\r\nb\",,,,,,\r\n", good, 7,
         failed.arg("customer refused").arg(7)},
        {"a NUL", before, "Mr,Jo" + QByteArray(1, '\0') + "hn,Nul,1,,,,,,,\r\n", good, 7,
         failed
             .arg("Line 7: the Firstname field holds a NUL character (a zero byte), which a customer record cannot "
                  "keep.")
             .arg(7)},
        {"a byte-order mark and LF line ends", "\xEF\xBB\xBF" + QByteArray(before).replace("\r\n", "\n"), Twelve, good,
         7, badLine(7)},
        {"the first line", "", Twelve, good, 1, badLine(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        conn().execute("Delete From Customers");
        const QByteArray bytes = c.before + c.bad + after;
        prompts.expectMessage(c.message);
        importFile(file("in.csv", bytes));
        prompts.verify();

        // The file from the line named onwards, with the record put right.
        const QRegularExpressionMatch named =
            QRegularExpression("from line: (\\d+) onwards").match(prompts.messages().last());
        ASSERT_TRUE(named.hasMatch());
        const qint64 n = named.captured(1).toLongLong();
        EXPECT_EQ(n, c.line);
        qsizetype at = 0;
        for (qint64 line = 1; line < n; ++line) at = bytes.indexOf('\n', at) + 1;
        QByteArray rest = bytes.mid(at);
        ASSERT_TRUE(rest.startsWith(c.bad));
        rest = c.fix + rest.mid(c.bad.size());

        // Every record before the bad one, and nothing of it or after it, is saved.
        QStringList expected = c.before.isEmpty() ? QStringList() : QStringList{"A1", "A2", "A3"};
        EXPECT_EQ(saved(), expected);
        if (!c.fix.isEmpty()) expected << "Fixed";
        expected << "A4"
                 << "A5";
        prompts.expectMessage(imported(int(expected.size() - surnames().size())));
        importFile(file("rest.csv", rest));
        EXPECT_EQ(saved(), sorted(expected));
        prompts.verify();
    }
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
    EXPECT_EQ(saved(), (QStringList{"Lee", "Smith"}));
    EXPECT_FALSE(frmImport::instance().lblRecordImport->isVisible());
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

// Customers are saved in surname order (mend 112), so a line refused late in that order
// may come early in the file: the customers of the lines after it that earlier batches
// saved are taken back, but for one that a booking names by then, which stays and is
// counted; importing again from the line named (less the line of the one kept) saves
// every customer once.
TEST_F(CustomerFile, ALineRefusedAfterLaterLinesWereSavedTakesThemBack) {
    conn().execute(
        "Create Trigger refuse Before Insert On Customers When New.Surname = 'Zed' "
        "Begin Select Raise(Abort, 'refused'); End");
    const QByteArray bytes = "Mr,A,Ash,1,,,,,,,\r\nMr,Z,Zed,2,,,,,,,\r\nMr,B,Bee,3,,,,,,,\r\nMr,C,Cox,4,,,,,,,\r\n";
    for (int lines : {1, 2, 3, 1000}) {
        SCOPED_TRACE(testing::Message() << lines << " lines a batch");
        conn().execute("Delete From Customers");
        const customerfile::ImportResult r =
            customerfile::importFrom(conn(), file("in.csv", bytes), {}, customerfile::ImportBatches{lines, INT_MAX});
        EXPECT_EQ(r.kind, customerfile::ImportResult::Failed);
        EXPECT_EQ(r.line, 2);
        EXPECT_EQ(r.imported, 1);
        EXPECT_EQ(r.description, "refused");
        EXPECT_EQ(saved(), QStringList{"Ash"});
    }
    // Another desk books Bee as soon as Bee is saved.
    conn().execute("Delete From Customers");
    qint64 booking = 0;
    const customerfile::ImportResult r = customerfile::importFrom(
        conn(), file("in.csv", bytes),
        [&](qint64) {
            const QVariant bee = conn().scalar("Select CustomerNo From Customers Where Surname = 'Bee'");
            if (booking == 0 && !bee.isNull())
                booking = conn().insert("Bookings", {"CustomerNo", "BookDate", "LeaveDate", "Status"},
                                        {bee, "2026-12-20", "2026-12-21", 3});
        },
        customerfile::ImportBatches{1, INT_MAX});
    ASSERT_NE(booking, 0);
    EXPECT_EQ(r.line, 2);
    EXPECT_EQ(r.imported, 1);
    EXPECT_EQ(r.description,
              "refused 1 customers of later lines stay saved, because bookings already name them: leave their lines "
              "out when you import again.");
    EXPECT_EQ(saved(), (QStringList{"Ash", "Bee"}));
    conn().execute("Drop Trigger refuse");
    const customerfile::ImportResult again =
        customerfile::importFrom(conn(), file("rest.csv", "Mr,Z,Zed,2,,,,,,,\r\nMr,C,Cox,4,,,,,,,\r\n"));
    EXPECT_EQ(again.imported, 2);
    EXPECT_EQ(saved(), (QStringList{"Ash", "Bee", "Cox", "Zed"}));
}

// An import's customers take numbers reserved before the first of them is saved, one
// after another in the order they are saved; a customer another desk adds meanwhile gets
// a number after them, never one of theirs.
TEST_F(CustomerFile, AnImportsCustomersTakeTheNumbersReservedForThem) {
    const qint64 before = conn().insert("Customers", {"Surname"}, {"Before"});
    bool added = false;
    const customerfile::ImportResult r = customerfile::importFrom(
        conn(), file("in.csv", "Mr,C,Cox,1,,,,,,,\r\nMr,A,Ash,2,,,,,,,\r\nMr,B,Bee,3,,,,,,,\r\n"),
        [&](qint64) {
            if (!added && count("Select Count(*) From Customers") == 2) {
                conn().insert("Customers", {"Surname"}, {"Other"});
                added = true;
            }
        },
        customerfile::ImportBatches{1, INT_MAX});
    ASSERT_TRUE(added);
    EXPECT_EQ(r.imported, 3);
    EXPECT_EQ(surnames(), (QStringList{"Before", "Ash", "Bee", "Cox", "Other"}));
    EXPECT_EQ(count("Select Min(CustomerNo) From Customers Where Surname In ('Ash', 'Bee', 'Cox')"), before + 1);
    EXPECT_EQ(count("Select Max(CustomerNo) From Customers Where Surname In ('Ash', 'Bee', 'Cox')"), before + 3);
}

// The folder of the file goes away between two batches, after a batch in surname order
// saved the customer of a later line than the first one not saved: the import names that
// first line and says the later customer will be taken out. The desk's note of the import
// stays, and the next import, once the file is back, settles it first: exactly the lines
// before the one named stay, and the user is told which import it was and where to go
// on. Without its stage the note takes out every customer of the import.
TEST_F(CustomerFile, AnImportStoppedByABlinkIsSettledAtTheNextImport) {
    const QString folder = QFileInfo(dbPath).absolutePath();
    const auto notes = [&] { return QDir(dir()).entryList({"customer-import-*"}, QDir::Files); };
    // Ash spans lines 1 and 2, Zed is on line 3; saved as Ash, Bee | Cox, Zed.
    const QByteArray bytes =
        "Mr,A,Ash,1,\"Rose\r\nCourt\",,,,,,\r\nMr,Z,Zed,2,,,,,,,\r\nMr,B,Bee,3,,,,,,,\r\nMr,C,Cox,4,,,,,,,\r\n";
    for (const bool stageLost : {false, true}) {
        SCOPED_TRACE(stageLost ? "the stage lost" : "with its stage");
        conn().execute("Delete From Customers");
        const QString in = file("in.csv", bytes);
        bool away = false;
        const customerfile::ImportResult r = customerfile::importFrom(
            conn(), in,
            [&](qint64) {
                if (!away && count("Select Count(*) From Customers") == 2)
                    away = QDir().rename(folder, folder + ".away");
            },
            customerfile::ImportBatches{2});
        ASSERT_TRUE(away);
        ASSERT_TRUE(QDir().rename(folder + ".away", folder));
        EXPECT_EQ(r.kind, customerfile::ImportResult::Failed);
        EXPECT_TRUE(r.unreachable);
        EXPECT_EQ(r.line, 3);
        EXPECT_EQ(r.imported, 1);
        EXPECT_EQ(r.laterSaved, 1);
        EXPECT_EQ(saved(), (QStringList{"Ash", "Bee"})) << "Bee stays until the file is reached again";
        ASSERT_EQ(notes().size(), 2) << "the note and its stage";
        if (stageLost)
            for (const QString& n : notes())
                if (n.endsWith(".stage")) QFile::remove(QDir(dir()).filePath(n));

        const QString which = QStringLiteral(
                                  "The customer import from \"%1\" on this desk did not end: the database file could "
                                  "not be reached, or the program was ended, while it was saving.")
                                  .arg(in);
        prompts.expectMessage(
            which + (stageLost ? QStringLiteral(" What it had saved could no longer be told, so every customer it "
                                                "saved has been taken out again.\n\nPlease import customers from "
                                                "line: 1 onwards.")
                               : QStringLiteral(" Every customer of the lines before line 3 is saved; the customers of "
                                                "later lines that it had saved have been taken out again.\n\nPlease "
                                                "import customers from line: 3 onwards.")));
        prompts.expectMessage(imported(1));
        importFile(file("more.csv", "Mr,D,Dee,5,,,,,,,\r\n"));
        prompts.verify();
        EXPECT_EQ(saved(), (stageLost ? QStringList{"Dee"} : QStringList{"Ash", "Dee"}));
        EXPECT_EQ(notes(), QStringList{});
    }
}

// The folder of the database file goes away after the first batch: the import stops
// there, says the file cannot be reached (nothing to correct), and names the line to go
// on from; the first batch stays saved.
TEST_F(CustomerFile, AnImportStoppedByABlinkSaysTheFileCannotBeReached) {
    const QString folder = QFileInfo(dbPath).absolutePath();
    const customerfile::ImportResult r = customerfile::importFrom(
        conn(), file("in.csv", numberedLines(8)),
        [&](int line) {
            if (line == 4) ASSERT_TRUE(QDir().rename(folder, folder + ".away"));
        },
        customerfile::ImportBatches{3});
    ASSERT_TRUE(QDir().rename(folder + ".away", folder));
    EXPECT_EQ(r.kind, customerfile::ImportResult::Failed);
    EXPECT_TRUE(r.unreachable);
    EXPECT_EQ(r.line, 4);
    EXPECT_EQ(r.imported, 3);
    EXPECT_TRUE(r.description.contains("cannot be reached")) << r.description.toStdString();
    EXPECT_FALSE(r.description.contains("Nothing of")) << "the batches before are saved";
    EXPECT_EQ(surnames(), numberedSurnames(3));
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
    EXPECT_EQ(saved(), sorted(numberedSurnames(1500)));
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
