// The comma-separated text of the customer file: writing, reading, code pages.
#include "domain/frontdesk/csv.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct FieldCase {
    const char* value;
    const char* written;
};

// Each case pairs a value with the exact text csv::field must give it: quotes only when the value
// holds a comma, a double quote, a CR or an LF, with each inner quote doubled; spaces and
// apostrophes stay bare.
TEST(CsvField, QuotesOnlyWhatNeedsIt) {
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
    // The value is streamed after a failed check, so the failing input is named in the output.
    for (const FieldCase& c : cases)
        EXPECT_EQ(csv::field(QString::fromUtf8(c.value)), QString::fromUtf8(c.written)) << c.value;
    // csv::record joins the fields with commas and quotes each as field does; an empty last field
    // leaves the text ending in a comma, and no line end is added.
    EXPECT_EQ(csv::record({"a", "b,c", ""}), "a,\"b,c\",");
}

// One text to parse, with the fields of each record expected and the line each record starts on,
// counted from 1.
struct ParseCase {
    const char* name;
    const char* text;
    QList<QStringList> records;
    QList<int> lines;
};

TEST(CsvParse, RecordsFieldsAndLineEnds) {
    // LF and CR LF end records alike, a missing final line end still closes the last record, a
    // blank line in the middle is one empty field, and a lone CR is kept inside the field.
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
        // ASSERT_EQ leaves the whole test on a size mismatch, so the indexing below never runs
        // past the end of got.
        ASSERT_EQ(got.size(), c.records.size()) << c.name;
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].fields, c.records[i]) << c.name << " record " << i;
            EXPECT_EQ(got[i].line, c.lines[i]) << c.name << " record " << i;
            // Every quote in these texts is closed, so each record must be marked complete.
            EXPECT_TRUE(got[i].complete) << c.name;
        }
    }
    // A null text gives no records at all, while a blank line inside a text gives one record with
    // one empty field.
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
    // A byte-order mark with nothing after it decodes to no text.
    EXPECT_EQ(csv::decode(QByteArray("\xEF\xBB\xBF")), QString());
    // Bytes that are not UTF-8 are Windows-1252: é, the euro sign, curly quotes, ÿ; also
    // behind a byte-order mark, which then is no text either.
    EXPECT_EQ(csv::decode(QByteArray("Caf\xE9 \x80 \x93\x94 \xFF")), QString::fromUtf8("Café € “” ÿ"));
    // The byte-order mark is still dropped when the rest falls back to Windows-1252.
    EXPECT_EQ(csv::decode(QByteArray("\xEF\xBB\xBFJos\xE9")), QString::fromUtf8("José"));
    // fromWindows1252 is tested on its own as well; the last expected character shows a byte with
    // no Windows-1252 letter kept as the code point of the same value.
    EXPECT_EQ(csv::fromWindows1252(QByteArray("\x8A\x9F\x81")), QString::fromUtf8("ŠŸ\u0081"));
    // Plain ASCII is valid UTF-8 and decodes unchanged.
    EXPECT_EQ(csv::decode(QByteArray("plain")), "plain");
    // Both in one text: neither.
    EXPECT_TRUE(csv::decode(QByteArray("Zo\xC3\xAB\nJos\xE9")).isNull());
}

TEST(CsvDetect, Utf8OnlyWhenEverySequenceIs) {
    using E = csv::Encoding;
    // Each case gives the Kind detect must report, the first line holding bytes that are not UTF-8
    // and the first holding a valid sequence of several bytes, counted from 1, with 0 for none.
    // Mixed is reported only when both kinds of line occur; a sequence cut short by a line end
    // makes its own line not UTF-8.
    const struct {
        const char* name;
        QByteArray bytes;
        E::Kind kind;
        qint64 notUtf8Line, utf8Line;
    } cases[] = {
        {"ASCII", "a,b\nc", E::Utf8, 0, 0},
        {"two, three and four bytes", "\xC3\xA9\n\xE2\x82\xAC\n\xF0\x9F\x98\x80", E::Utf8, 0, 1},
        {"Windows-1252 on line 3", "a\nb\nJos\xE9", E::Windows1252, 3, 0},
        {"overlong form", "\xC0\xAF", E::Windows1252, 1, 0},
        {"overlong three bytes", "\xE0\x80\xAF", E::Windows1252, 1, 0},
        {"surrogate", "x\n\xED\xA0\x80", E::Windows1252, 2, 0},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", E::Windows1252, 1, 0},
        {"cut short at the end", "a\n\xE2\x82", E::Windows1252, 2, 0},
        {"cut short by a line end", "\xC3\n\xC3\xA9", E::Mixed, 1, 2},
        {"mixed", "Zo\xC3\xAB\nJos\xE9\n", E::Mixed, 2, 1},
    };
    for (const auto& c : cases) {
        // QBuffer needs a non-const QByteArray to point at, so the case's bytes are copied to a
        // local that outlives the buffer.
        QByteArray bytes = c.bytes;
        QBuffer in(&bytes);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        csv::Encoding e;
        ASSERT_TRUE(csv::detect(in, &e)) << c.name;
        EXPECT_EQ(e.kind, c.kind) << c.name;
        EXPECT_EQ(e.notUtf8Line, c.notUtf8Line) << c.name;
        EXPECT_EQ(e.utf8Line, c.utf8Line) << c.name;
        // No input here starts with a byte-order mark, so the flag must stay false.
        EXPECT_FALSE(e.byteOrderMark) << c.name;
    }
}

// Reads every record through csv::Reader, decoding as kind and holding at most maxChars characters
// of one record (by default 1 << 20, that is 1,048,576).
QList<csv::Record> readAll(QByteArray bytes, csv::Encoding::Kind kind, qsizetype maxChars = qsizetype(1) << 20) {
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    csv::Reader reader(in, kind, maxChars);
    QList<csv::Record> out;
    csv::Record r;
    while (reader.next(&r)) out << r;
    // A record cut off at the limit is reported through its complete flag, not as an error, so the
    // error text must stay empty whatever the input.
    EXPECT_TRUE(reader.errorString().isEmpty());
    return out;
}

// The reader holds a piece of the file at a time; what lies across two pieces (a CR LF, a
// doubled quote, a closing quote, a character of several bytes) reads as in a whole text.
TEST(CsvReader, ReadsAcrossPiecesOfTheFileAsTheWholeText) {
    // The size of a piece as the test assumes the reader takes it.
    constexpr qsizetype Piece = 64 * 1024;
    const struct {
        const char* name;
        QByteArray head, tail;
    } cases[] = {
        {"CR LF", "a,b", "\r\nc,d\r\n"},
        // A record over several lines whose quoted field reaches the end of the piece.
        {"doubled quote", "a,\"b\r\nc", "\"\"x\",y\r\n"},
        {"closing quote", "a,\"b\r\nc", "\",y\r\n"},
        {"two bytes", "a,\"b\r\nc", "\xC3\xA9\",y\n"},
        {"three and four bytes", "a,\"b\r\nc", "\xE2\x82\xAC\",\xF0\x9F\x98\x80\r\n"},
    };
    for (const auto& c : cases) {
        // The tail starts 3, 2, 1 and 0 bytes before the end of the first piece, so each split of
        // its CR LF, quote pair or multi-byte character is met.
        for (qsizetype at : {Piece - 3, Piece - 2, Piece - 1, Piece}) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << at);
            // The run of 'x' pads head out to exactly at bytes, so the tail begins at offset at;
            // with at = Piece - 1 only the first tail byte falls in the first piece. A fixed last
            // record follows, checking the reader's state after the split.
            const QByteArray bytes = c.head + QByteArray(at - c.head.size(), 'x') + c.tail + "last,\"line\"\r\n";
            const QList<csv::Record> got = readAll(bytes, csv::Encoding::Utf8);
            // The whole text parsed at once is the reference the piecewise reader must match,
            // record for record.
            const QList<csv::Record> whole = csv::parse(QString::fromUtf8(bytes));
            ASSERT_EQ(got.size(), whole.size());
            for (qsizetype i = 0; i < got.size(); ++i) {
                EXPECT_TRUE(got[i].fields == whole[i].fields) << "record " << i;
                EXPECT_EQ(got[i].line, whole[i].line);
                EXPECT_TRUE(got[i].complete);
            }
            EXPECT_EQ(got.last().fields, (QStringList{"last", "line"}));
            EXPECT_EQ(got.last().line, 3);
        }
    }
    // Windows-1252, a byte a character.
    const QList<csv::Record> ansi = readAll(QByteArray(Piece - 1, 'x') + "\xE9\r\nb\x80,c", csv::Encoding::Windows1252);
    // Piece - 1 bytes of 'x' put the record's single non-ASCII byte last in the first piece, with
    // its CR LF wholly in the next.
    ASSERT_EQ(ansi.size(), 2);
    EXPECT_TRUE(ansi[0].fields[0].endsWith(QChar(0xE9)));
    EXPECT_EQ(ansi[1].fields, (QStringList{QString::fromUtf8("b€"), "c"}));
    EXPECT_EQ(ansi[1].line, 2);
}

TEST(CsvReader, ARecordLongerThanTheLimitIsTheLastOneGiven) {
    // With a limit of 10 characters, the quoted field of the second record runs past it: reading
    // stops there, giving two records with the second incomplete, and "e,f" is never given.
    const QList<csv::Record> got = readAll("a,b\r\nc,\"12345678901\r\nd\r\n\"\r\ne,f\r\n", csv::Encoding::Utf8, 10);
    ASSERT_EQ(got.size(), 2);
    EXPECT_TRUE(got[0].complete);
    EXPECT_FALSE(got[1].complete);
    EXPECT_EQ(got[1].line, 2);
    // Up to the limit a record is whole.
    EXPECT_EQ(readAll("abcdefghi\r\n", csv::Encoding::Utf8, 10).value(0).fields, QStringList{"abcdefghi"});
}

TEST(CsvWrite, ReplacesTheTargetOnlyWhenComplete) {
    QTemporaryDir tmp;
    const QString path = QDir(tmp.path()).filePath("out.csv");
    QFile old(path);
    // The target already holds other contents, so a write that appended to it or left it untouched
    // would fail the byte check below.
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents\r\n");
    old.close();

    QString error;
    ASSERT_TRUE(csv::writeFile(path, {{"a", "b,c"}, {"Zoë", ""}}, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Records end in CR LF, the text is UTF-8 with no byte-order mark, and the empty last field
    // leaves a trailing comma.
    EXPECT_EQ(f.readAll(), QByteArray("a,\"b,c\"\r\nZo\xC3\xAB,\r\n"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"out.csv"});

    // A folder that does not exist: a failure with a description, nothing created.
    const QString missing = QDir(tmp.path()).filePath("nowhere/out.csv");
    EXPECT_FALSE(csv::writeFile(missing, {{"a"}}, &error));
    EXPECT_FALSE(error.isEmpty());
    // The file must not exist afterwards, not even in part.
    EXPECT_FALSE(QFile::exists(missing));
}

}  // namespace
