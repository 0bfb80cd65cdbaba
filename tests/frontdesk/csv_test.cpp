// The comma-separated text of the customer file: writing, reading, code pages.
#include "frontdesk/csv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One value and the exact text csv::field must write for it; the cases show that only a comma, a
// double quote, a CR or an LF brings quoting, while spaces and apostrophes are written as they
// are.
struct FieldCase {
    const char* value;
    const char* written;
};

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
    // A worked case: The "Old" Mill has each inner quote doubled and the whole wrapped in quotes,
    // giving "The ""Old"" Mill"; a lone quote likewise becomes four quote characters.
    const FieldCase cases[] = {
        {"Smith", "Smith"},
        {"", ""},
        {"12, High Street", "\"12, High Street\""},
        {"The \"Old\" Mill", "\"The \"\"Old\"\" Mill\""},
        {"Flat 2\r\nRose Court", "\"Flat 2\r\nRose Court\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"lone\rreturn", "\"lone\rreturn\""},
        {" padded ", " padded "},
        {"O'Neill", "O'Neill"},
        {"\"", "\"\"\"\""},
    };
    // The raw value is streamed with any failure, so the report names the case that failed.
    for (const FieldCase& c : cases)
        EXPECT_EQ(csv::field(QString::fromUtf8(c.value)), QString::fromUtf8(c.written)) << c.value;
    // csv::record joins the fields with commas and adds no line end; an empty last field still
    // leaves its comma, so three fields always give two commas.
    EXPECT_EQ(csv::record({"a", "b,c", ""}), "a,\"b,c\",");
}

// A text, the fields of each record it should give, and the line each record starts on; records
// and lines run in parallel and must be the same length.
struct ParseCase {
    const char* name;
    const char* text;
    QList<QStringList> records;
    QList<int> lines;
};

TEST(CsvParse, RecordsFieldsAndLineEnds) {
    const ParseCase cases[] = {
        {"LF", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"CR LF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"no final line end", "a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"empty fields", ",,\r\n", {{"", "", ""}}, {1}},
        {"blank line in the middle", "a\r\n\r\nb\r\n", {{"a"}, {""}, {"b"}}, {1, 2, 3}},
        {"quoted comma", "\"x,y\",z\r\n", {{"x,y", "z"}}, {1}},
        {"doubled quotes", "\"say \"\"hi\"\"\",z\r\n", {{"say \"hi\"", "z"}}, {1}},
        {"quoted line break", "\"a\r\nb\",c\r\nd,e\r\n", {{"a\r\nb", "c"}, {"d", "e"}}, {1, 3}},
        {"quote inside an unquoted field", "5\" pipe,x\r\n", {{"5\" pipe", "x"}}, {1}},
        {"lone CR is data", "a\rb,c\r\n", {{"a\rb", "c"}}, {1}},
        {"empty quoted field", "\"\",x\n", {{"", "x"}}, {1}},
    };
    for (const ParseCase& c : cases) {
        const QList<csv::Record> got = csv::parse(QString::fromUtf8(c.text));
        // ASSERT ends this case before the loop below could index c.records beyond its size.
        ASSERT_EQ(got.size(), c.records.size()) << c.name;
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].fields, c.records[i]) << c.name << " record " << i;
            EXPECT_EQ(got[i].line, c.lines[i]) << c.name << " record " << i;
            EXPECT_TRUE(got[i].complete) << c.name;
        }
    }
    // An empty text gives no records at all, not one record with an empty field.
    EXPECT_TRUE(csv::parse(QString()).isEmpty());
}

TEST(CsvParse, AnOpenQuoteAtTheEndMarksTheRecordIncomplete) {
    const QList<csv::Record> got = csv::parse(QStringLiteral("a,b\r\n\"never closed,c\r\nd\r\n"));
    ASSERT_EQ(got.size(), 2);
    EXPECT_TRUE(got[0].complete);
    EXPECT_FALSE(got[1].complete);
    EXPECT_EQ(got[1].line, 2);
}

TEST(CsvDecode, Utf8ByteOrderMarkAndWindows1252) {
    // UTF-8, with and without a byte-order mark.
    EXPECT_EQ(csv::decode(QByteArray("M\xC3\xBCller")), QString::fromUtf8("Müller"));
    EXPECT_EQ(csv::decode(QByteArray("\xEF\xBB\xBFM\xC3\xBCller")), QString::fromUtf8("Müller"));
    // A text that is only the byte-order mark decodes to an empty string, so the mark is never
    // part of the first field.
    EXPECT_EQ(csv::decode(QByteArray("\xEF\xBB\xBF")), QString());
    // Bytes that are not UTF-8 are Windows-1252: é, the euro sign, curly quotes, ÿ.
    EXPECT_EQ(csv::decode(QByteArray("Caf\xE9 \x80 \x93\x94 \xFF")), QString::fromUtf8("Café € “” ÿ"));
    // 0x81 has no character in Windows-1252; fromWindows1252 maps it to U+0081 rather than
    // dropping or replacing it.
    EXPECT_EQ(csv::fromWindows1252(QByteArray("\x8A\x9F\x81")), QString::fromUtf8("ŠŸ\u0081"));
    EXPECT_EQ(csv::decode(QByteArray("plain")), "plain");
}

TEST(CsvWrite, ReplacesTheTargetOnlyWhenComplete) {
    QTemporaryDir tmp;
    const QString path = QDir(tmp.path()).filePath("out.csv");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents\r\n");
    old.close();

    QString error;
    ASSERT_TRUE(csv::writeFile(path, {{"a", "b,c"}, {"Zoë", ""}}, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each record ends in CR LF, there is no byte-order mark, and Zoë is written as UTF-8.
    EXPECT_EQ(f.readAll(), QByteArray("a,\"b,c\"\r\nZo\xC3\xAB,\r\n"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"out.csv"});

    // A folder that does not exist: a failure with a description, nothing created.
    const QString missing = QDir(tmp.path()).filePath("nowhere/out.csv");
    // The parent folder is missing, so the write fails; error must then hold a description, and no
    // file may appear at the target.
    EXPECT_FALSE(csv::writeFile(missing, {{"a"}}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
}

}  // namespace
