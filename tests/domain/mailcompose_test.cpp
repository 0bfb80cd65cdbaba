// The message's encodings and header lines against known encodings (RFC 4648 base64,
// uuencode, RFC 2047 encoded words) and the wire rules: dot-stuffing, CR LF line ends,
// no header injection.
#include "domain/mail/mailcompose.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace mailcompose;

namespace {

// Builds a QByteArray from a C string, which ends at the first NUL, so the tables can hold plain
// literals for the QByteArray parameters.
QByteArray bytes(const char* s) { return QByteArray(s); }

// Pads one input byte with two "=" and two bytes with one "=". Every non-empty result ends in CR
// LF, even when it is shorter than one line.
TEST(MailBase64, KnownEncodingsEndInCrLf) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"f", "Zg==\r\n"},
        {"fo", "Zm8=\r\n"},
        {"foo", "Zm9v\r\n"},
        {"foob", "Zm9vYg==\r\n"},
        {"fooba", "Zm9vYmE=\r\n"},
        {"foobar", "Zm9vYmFy\r\n"},
        {"Username:", "VXNlcm5hbWU6\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(EncodeBase64Bytes(bytes(c.in)), bytes(c.out)) << c.in;
    // Empty input gives an empty result, not a lone CR LF.
    EXPECT_TRUE(EncodeBase64Bytes({}).isEmpty());
    EXPECT_TRUE(EncodeBase64String(QString()).isEmpty());
    // The QString form encodes too, and its result also ends in CR LF.
    EXPECT_EQ(EncodeBase64String(QStringLiteral("Password:")), QStringLiteral("UGFzc3dvcmQ6\r\n"));
}

// A full line is 57 input bytes, which is 19 groups of three, giving 76 characters. So 58 bytes
// give 76 + 4, 114 give two full lines, and 11400 (200 × 57) give exactly 200 lines with no short
// one after them.
TEST(MailBase64, LinesHoldNineteenGroups) {
    struct Case {
        int size;
        QList<int> lineLengths;
    } cases[] = {{57, {76}}, {58, {76, 4}}, {114, {76, 76}}, {11400, QList<int>(200, 76)}};
    for (const Case& c : cases) {
        QByteArray in(c.size, '\0');
        // Fills the input with varied byte values, so the round trip below checks more than one
        // repeated character.
        for (int i = 0; i < c.size; ++i) in[i] = static_cast<char>(i * 7 + 3);
        const QByteArray out = EncodeBase64Bytes(in);
        // ASSERT leaves the whole test, since the line checks below mean nothing without the final
        // CR LF.
        ASSERT_TRUE(out.endsWith("\r\n"));
        // Dropping the final CR LF first keeps split from adding an empty last element, so the
        // lengths match the expected list exactly.
        QList<QByteArray> lines = out.chopped(2).split('\n');
        QList<int> lengths;
        for (QByteArray& l : lines) {
            // Each line but the last still carries its CR after the split on LF.
            if (l.endsWith('\r')) l.chop(1);
            lengths << static_cast<int>(l.size());
        }
        EXPECT_EQ(lengths, c.lineLengths) << c.size;
        // With the line breaks removed, the output must decode back to the input byte for byte.
        EXPECT_EQ(QByteArray::fromBase64(QByteArray(out).replace("\r\n", "")), in) << c.size;
    }
    // The 58th byte stands alone in its group and is written with two "=".
    EXPECT_TRUE(EncodeBase64Bytes(QByteArray(58, 'x')).endsWith("eA==\r\n"));
}

// Decoding stops at the first character outside the base64 alphabet, a CR included, so only what
// comes before it is decoded. The bytes are read as UTF-8, so "w6k=" gives the two bytes of one
// "é".
TEST(MailBase64, DecodingStopsOutsideTheAlphabet) {
    struct Case {
        const char* in;
        QString out;
    } cases[] = {
        {"VXNlcm5hbWU6", QStringLiteral("Username:")},
        {"UGFzc3dvcmQ6", QStringLiteral("Password:")},
        {"Zm8=", QStringLiteral("fo")},
        {"Zg==", QStringLiteral("f")},
        {"Zm9v\r\nYmFy", QStringLiteral("foo")},  // decoded only up to the break
        {"Zm9v!YmFy", QStringLiteral("foo")},
        {"", QString()},
        {"w6k=", QStringLiteral("\u00e9")},
        {"4oKs", QStringLiteral("\u20ac")},  // UTF-8, as the wire carries text
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeBase64String(QString::fromLatin1(c.in)), c.out) << c.in;
}

// The first character of a line gives its byte count as 32 + n, and a zero-byte group is written
// with "`". So "Cat" starts with "#" (35), and 45 bytes start with "M" (77) and take 1 + 60 = 61
// characters. A 64-byte input gives an empty result.
TEST(MailUUEncode, KnownLines) {
    struct Case {
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {"Cat", "#0V%T"}, {QByteArray(3, '\0'), "#````"},
        {"A", "!00``"},  // a short group is written whole, without "=" padding
        {"AB", "\"04(`"}, {QByteArray(64, 'x'), ""},
    };
    // The hex form goes into the message because some inputs hold NUL bytes.
    for (const Case& c : cases) EXPECT_EQ(UUEncodeLine(c.in), c.out) << c.in.toHex().constData();
    EXPECT_TRUE(UUEncodeLine(QByteArray(45, 'a')).startsWith('M'));
    EXPECT_EQ(UUEncodeLine(QByteArray(45, 'a')).size(), 61);
}

TEST(MailUUEncode, FileLines) {
    QByteArray file(46, 'z');
    // Here 46 bytes become a full 45-byte line and a 1-byte line. Both end in CR LF, so the CR
    // stays at the end of each element.
    const QList<QByteArray> lines = uuLines(file).split('\n');
    ASSERT_EQ(lines.size(), 3);  // two lines and what follows the last line end
    EXPECT_TRUE(lines[0].startsWith('M'));
    EXPECT_EQ(lines[1], QByteArray("!>@``\r"));
    // 45 + 14 bytes: the second line's length character is "."; it is doubled so that
    // the server's removal of a leading dot gives the line back.
    const QByteArray tail = uuLines(QByteArray(59, 'q')).split('\n')[1];
    EXPECT_TRUE(tail.startsWith("..")) << tail.constData();
    // After the stuffed dot and the CR are dropped, the line equals the plain encoding of the same
    // 14 bytes.
    EXPECT_EQ(tail.mid(1).chopped(1), UUEncodeLine(QByteArray(14, 'q')));
}

// toWire gives the UTF-8 bytes and fromWire reads them back. The text includes a character outside
// the 16-bit range, which QString holds as a pair.
TEST(MailWire, Utf8LosesNoCharacter) {
    const QString text = QStringLiteral(
        "Caf\u00e9 \u20ac5 \u201cok\u201d \u2013 \u0141\u00f3d\u017a \u0391\u03b8\u03ae\u03bd\u03b1 "
        "\u041c\u043e\u0441\u043a\u0432\u0430 \u4e2d \U0001F600");
    EXPECT_EQ(toWire(text), text.toUtf8());
    EXPECT_EQ(fromWire(toWire(text)), text);
    EXPECT_FALSE(hasEightBit(QStringLiteral("plain ~ text")));
    // DEL (127) counts as eight-bit, while "~" (126) does not, so the test is for anything above
    // 126.
    EXPECT_TRUE(hasEightBit(QStringLiteral("del \x7f")));
    EXPECT_TRUE(hasEightBit(QStringLiteral("\u20ac")));
}

TEST(MailHeaderText, EncodedWordsAndQuoting) {
    // 14 characters, one above 126: one encoded word of their UTF-8 form.
    const QString subject = QStringLiteral("Caf\u00e9 Bellevue!");
    ASSERT_EQ(subject.size(), 14);
    EXPECT_EQ(EncodeHeaderText(subject, false), QStringLiteral("=?UTF-8?B?Q2Fmw6kgQmVsbGV2dWUh?="));
    // Once the text is an encoded word, the quote flag has no effect.
    EXPECT_EQ(EncodeHeaderText(subject, true), EncodeHeaderText(subject, false));  // never quoted
    EXPECT_EQ(EncodeHeaderText(QStringLiteral("Andr\u00e9"), false), QStringLiteral("=?UTF-8?B?QW5kcsOp?="));

    // Words of up to 42 characters and 45 bytes, whole characters each, folded; no
    // word longer than RFC 2047's 75 characters, and together they give the text back.
    auto words = [](const QString& text) {
        QStringList out;
        // Folded words are joined by CR LF TAB, so splitting on that gives one encoded word per
        // element.
        for (const QString& w : EncodeHeaderText(text, false).split(QStringLiteral("\r\n\t"))) {
            EXPECT_TRUE(w.startsWith(QLatin1String("=?UTF-8?B?")) && w.endsWith(QLatin1String("?="))) << w.toStdString();
            EXPECT_LE(w.size(), 75) << w.toStdString();
            // The prefix "=?UTF-8?B?" has 10 characters and the suffix "?=" has 2, so mid(10, size
            // - 12) is the base64 payload.
            const QByteArray bytes = QByteArray::fromBase64(w.mid(10, w.size() - 12).toLatin1());
            // Bytes survive a UTF-8 round trip unchanged only when they hold whole sequences. A
            // cut sequence would come back as a replacement character.
            EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes) << "a character cut in two";
            out << QString::fromUtf8(bytes);
        }
        return out;
    };
    // The text is 50 characters and 51 bytes. The 42-character limit cuts first, giving 42
    // characters (43 bytes) and then 8.
    const QString fifty = QStringLiteral("\u00e9") + QString(49, QLatin1Char('a'));
    EXPECT_EQ(words(fifty), (QStringList{fifty.left(42), QString(8, QLatin1Char('a'))}));
    // The 45-byte limit cuts first here, because 23 two-byte letters would be 46 bytes.
    const QString greek = QString(30, QChar(0x03b1));  // two bytes each: 22 + 8
    EXPECT_EQ(words(greek), (QStringList{QString(22, QChar(0x03b1)), QString(8, QChar(0x03b1))}));
    // Mixes 3-byte, 4-byte and 2-byte characters with 40 three-byte ones, so cuts fall beside each
    // width. Only the joined text is compared, and the lambda checks that no word cuts a
    // character.
    const QString mixed = QStringLiteral("\u20ac\U0001F600x\u0141") + QString(40, QChar(0x4e2d));
    EXPECT_EQ(words(mixed).join(QString()), mixed);

    struct Case {
        QString in;
        bool quote;
        QString out;
    } cases[] = {
        {QStringLiteral("Invoice 42"), false, QStringLiteral("Invoice 42")},
        {QStringLiteral("Jane Smith"), true, QStringLiteral("\"Jane Smith\"")},
        {QStringLiteral("Bob \"The Boss\""), true, QStringLiteral("\"Bob \\\"The Boss\\\"\"")},
        {QStringLiteral("back\\slash"), true, QStringLiteral("\"back\\\\slash\"")},
        {QStringLiteral("Hi\r\nBcc: x@y.com"), false, QStringLiteral("Hi Bcc: x@y.com")},
        {QStringLiteral("a\nb\rc"), true, QStringLiteral("\"a b c\"")},
        {QString(), true, QStringLiteral("\"\"")},
    };
    for (const Case& c : cases) EXPECT_EQ(EncodeHeaderText(c.in, c.quote), c.out) << c.in.toStdString();
}

TEST(MailMessageText, Preparation) {
    // With no blank to break at, a 2500-character run is cut hard every 998 bytes: 998, 998 and
    // 504.
    const QString longRun(2500, QLatin1Char('x'));
    const QString w998(998, QLatin1Char('w'));
    struct Case {
        const char* what;
        QString in;
        QString out;
    } cases[] = {
        {"empty", QString(), QString()},
        {"plain", QStringLiteral("Dear guest,\r\nThank you."), QStringLiteral("Dear guest,\r\nThank you.")},
        {"leading dot", QStringLiteral(".hidden\r\nok"), QStringLiteral("..hidden\r\nok")},
        {"lone dot", QStringLiteral("a\r\n.\r\nb"), QStringLiteral("a\r\n..\r\nb")},
        {"LF line ends become CR LF", QStringLiteral("a\n.\nb"), QStringLiteral("a\r\n..\r\nb")},
        {"CR line ends become CR LF", QStringLiteral("a\r.b"), QStringLiteral("a\r\n..b")},
        {"mixed line ends", QStringLiteral("a\r\nb\n.c\rd"), QStringLiteral("a\r\nb\r\n..c\r\nd")},
        {"trailing break", QStringLiteral("a\r\n"), QStringLiteral("a\r\n")},
        {"no spaces: 998 998 504", longRun,
         QString(998, QLatin1Char('x')) + QStringLiteral("\r\n") + QString(998, QLatin1Char('x')) +
             QStringLiteral("\r\n") + QString(504, QLatin1Char('x'))},
        {"cut piece starting with a dot", w998 + QStringLiteral(".x"), w998 + QStringLiteral("\r\n..x")},
        {"cut piece that is a lone dot", w998 + QStringLiteral("."), w998 + QStringLiteral("\r\n..")},
        {"cut after the last blank", QString(990, QLatin1Char('a')) + QStringLiteral(" ") + QString(20, QLatin1Char('b')),
         QString(990, QLatin1Char('a')) + QStringLiteral(" \r\n") + QString(20, QLatin1Char('b'))},
        // The limit is in bytes on the wire, and a character is never cut in two.
        {"two-byte letters: 499 of them fill 998 bytes", QString(600, QChar(0x00e9)),
         QString(499, QChar(0x00e9)) + QStringLiteral("\r\n") + QString(101, QChar(0x00e9))},
        {"three-byte signs: 332 of them", QString(400, QChar(0x20ac)),
         QString(332, QChar(0x20ac)) + QStringLiteral("\r\n") + QString(68, QChar(0x20ac))},
        {"ASCII then a sign that would cross 998", QString(997, QLatin1Char('a')) + QString(2, QChar(0x20ac)),
         QString(997, QLatin1Char('a')) + QStringLiteral("\r\n") + QString(2, QChar(0x20ac))},
    };
    // These cases show that dot-stuffing also applies to pieces made by cutting. A break falls
    // after the last blank before the limit, and the blank stays at the end of the first line.
    for (const Case& c : cases) EXPECT_EQ(PrepareMessageText(c.in), c.out) << c.what;
}

// Whatever the text, the prepared form on the wire has no bare CR or LF, no line over
// 1000 bytes with its line end, and no line "." that would end the data early.
TEST(MailMessageText, WireRulesHoldForAnyText) {
    // The pieces produce leading dots, every line-end form, long runs, three-byte signs and a
    // four-byte character in random order.
    const QString pieces[] = {
        QStringLiteral("."),         QStringLiteral("\r\n"),      QStringLiteral("\n"), QStringLiteral("\r"),
        QStringLiteral(" "),         QStringLiteral("x"),         QStringLiteral(".."), QString(300, QLatin1Char('y')),
        QString(170, QChar(0x20ac)), QStringLiteral("\U0001F600")};
    // A fixed seed makes every round repeatable, so a failure can be replayed from its round
    // number alone.
    quint32 seed = 12345;
    for (int round = 0; round < 400; ++round) {
        QString text;
        // Each round joins 0 to 39 pieces.
        const int n = static_cast<int>(seed % 40);
        for (int i = 0; i < n; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Bits from 16 upward pick one of the ten pieces.
            text += pieces[(seed >> 16) % 10];
        }
        // Steps the seed once more, so the next round's length comes from a fresh value.
        seed = seed * 1103515245u + 12345u;
        // The added CR LF ends the last line too. Every element before the final empty one then
        // ends in CR.
        const QByteArray wire = toWire(PrepareMessageText(text) + QStringLiteral("\r\n"));
        const QList<QByteArray> lines = wire.split('\n');
        // The last element is whatever follows the final LF, so the loop skips it.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            const QByteArray& l = lines[i];
            ASSERT_TRUE(l.endsWith('\r')) << round;
            ASSERT_FALSE(l.chopped(1).contains('\r')) << round;
            ASSERT_NE(l, QByteArray(".\r")) << round;
            // Each line holds its CR, so +1 for the LF gives its full length on the wire, which
            // must stay within 1000 bytes.
            ASSERT_LE(l.size() + 1, 1001) << round;
        }
        // Undoing the stuffing gives the text back, line ends aside.
        QString back;
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            QByteArray l = lines[i].chopped(1);
            // Every line that starts with a dot was stuffed, so removing one dot restores it.
            if (l.startsWith('.')) l.remove(0, 1);
            back += QString::fromUtf8(l);
        }
        QString flat = text;
        // Line ends are rewritten and cuts add new ones, so the comparison ignores every CR and
        // LF. Blanks kept at cuts keep the rest equal.
        flat.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        ASSERT_EQ(back, flat) << round;
    }
}

// The bias is in minutes and its sign is flipped for the text. So -60 gives "+0100", 300 gives
// "-0500", and 30 gives "-0030" with a zero hour part.
TEST(MailDates, TimeZoneText) {
    struct Case {
        int bias;
        const char* text;
    } cases[] = {{-60, "+0100"}, {300, "-0500"},  {-330, "+0530"}, {210, "-0330"},
                 {0, "+0000"},   {-765, "+1245"}, {30, "-0030"}};
    for (const Case& c : cases) EXPECT_EQ(timeZoneText(c.bias), QLatin1String(c.text)) << c.bias;
}

TEST(MailDates, DateMessageIdAndBoundary) {
    struct Case {
        QDateTime at;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 9), QTime(10, 0, 5)), "Wed, 9 Dec 2026 10:00:05 +0100"},
        {QDateTime(QDate(2026, 12, 13), QTime(23, 59, 59)), "Sun, 13 Dec 2026 23:59:59 +0100"},
        {QDateTime(QDate(2027, 1, 1), QTime(0, 0)), "Fri, 1 Jan 2027 00:00:00 +0100"},
    };
    // The zone text is passed in, not taken from the date-time. The day has no leading zero, and
    // the weekday comes from the date.
    for (const Case& c : cases) EXPECT_EQ(GetRFCDate(c.at, QStringLiteral("+0100")), QLatin1String(c.text));

    // The boundary depends only on the date-time given. The second case shows both hex fields at
    // zero for midnight of 1899-12-30.
    EXPECT_EQ(boundary(QDateTime(QDate(2000, 1, 1), QTime(12, 0))), QStringLiteral("----_=_NextPart_000_00008EAE.02FAF080"));
    EXPECT_EQ(boundary(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), QStringLiteral("----_=_NextPart_000_00000000.00000000"));

    const QDateTime utc(QDate(2026, 12, 9), QTime(10, 0, 0, 7), Qt::UTC);
    const QString a = messageId(utc, QStringLiteral("desk.hotel.test"));
    const QString b = messageId(utc, QStringLiteral("desk.hotel.test"));
    // The id starts with the UTC time as year to milliseconds (007 here). A dot and 20 characters
    // from the pattern's set follow, then "@" and the host.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^20261209100000007\\.[A-Za-z0-8]{20}@desk\\.hotel\\.test$")).match(a).hasMatch())
        << a.toStdString();
    EXPECT_NE(a, b);  // two messages in the same millisecond still differ
}

TEST(MailContentType, Table) {
    struct Case {
        const char* file;
        const char* type;
    } cases[] = {
        {"logo.GIF", "image/gif"},
        {"/home/desk/Invoice 42.pdf", "application/pdf"},
        {"C:\\Letters\\photo.jpeg", "image/jpeg"},
        {"notes.txt", "text/plain"},
        {"archive.tar.gz", "application/x-gzip"},
        {"README", "application/octet-stream"},
        {"data.unknownext", "application/octet-stream"},
        {"/srv/dir.d/plainfile", "application/octet-stream"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetContentType(QString::fromLatin1(c.file), QStringLiteral("application/octet-stream")), QLatin1String(c.type))
            << c.file;
}

TEST(MailEmbedImages, References) {
    struct Case {
        const char* what;
        QString html;
        QString out;
        bool embedded;
    } cases[] = {
        {"src in quotes", QStringLiteral("<p><img src=\"images/logo.gif\"></p>"),
         QStringLiteral("<p><img src=\"cid:logo.gif\"></p>"), true},
        {"any case", QStringLiteral("<IMG SRC=\"C:\\pics\\LOGO.GIF\" alt=x>"),
         QStringLiteral("<IMG SRC=\"cid:logo.gif\" alt=x>"), true},
        {"name before any tag is skipped", QStringLiteral("logo.gif follows <img src=\"logo.gif\">"),
         QStringLiteral("logo.gif follows <img src=\"cid:logo.gif\">"), true},
        {"name in text after a tag", QStringLiteral("<p>see logo.gif</p>"), QStringLiteral("<p>see logo.gif</p>"), false},
        {"no = in the tag", QStringLiteral("a=b <logo.gif>"), QStringLiteral("a=b <logo.gif>"), false},
        {"single quotes", QStringLiteral("<img src='x/logo.gif'>"), QStringLiteral("<img src='cid:logo.gif'>"), true},
        {"unquoted", QStringLiteral("<img src=x/logo.gif>"), QStringLiteral("<img src=cid:logo.gif>"), true},
        {"twice", QStringLiteral("<img src=\"a/logo.gif\"><img src=\"logo.gif\">"),
         QStringLiteral("<img src=\"cid:logo.gif\"><img src=\"cid:logo.gif\">"), true},
    };
    // A listed name is replaced by "cid:" and the name in lower case, but only inside a tag after
    // an "=". Quotes are kept, and text before the first tag or outside a tag is left alone. The
    // result says whether anything was embedded.
    for (const Case& c : cases) {
        QString html = c.html;
        QList<bool> embedded;
        EXPECT_EQ(EmbedImages(html, {QStringLiteral("logo.gif")}, embedded), c.embedded) << c.what;
        EXPECT_EQ(html, c.out) << c.what;
        // The flag list holds one entry for each listed name.
        ASSERT_EQ(embedded.size(), 1);
        EXPECT_EQ(embedded[0], c.embedded) << c.what;
        // Embedding again changes nothing.
        QString again = html;
        // A reference that already reads "cid:logo.gif" is not rewritten, so a second pass leaves
        // the text unchanged.
        EmbedImages(again, {QStringLiteral("logo.gif")}, embedded);
        EXPECT_EQ(again, html) << c.what;
    }
}

Header simpleHeader() {
    Header h;
    h.messageId = QStringLiteral("20261209100000000.ABC@desk");
    h.from = QStringLiteral("desk@hotel.com");
    h.fromDisplayName = QStringLiteral("Hotel Desk");
    h.recipients = {QStringLiteral("jane@example.com"), QStringLiteral("bob@example.com")};
    // The second recipient has no name, so the expected lines use the address itself as the quoted
    // display name.
    h.recipientNames = {QStringLiteral("Jane Smith"), QString()};
    h.subject = QStringLiteral("Your booking");
    h.date = QStringLiteral("Wed, 9 Dec 2026 10:00:00 +0000");
    return h;
}

TEST(MailHeaderLines, MimeTextMessage) {
    // Fields left at their defaults give the MIME form: plain text, utf-8, 7bit. Recipients are
    // folded after ", " onto a TAB-led line, and the id gets angle brackets.
    EXPECT_EQ(headerLines(simpleHeader()), QByteArray("Message-ID: <20261209100000000.ABC@desk>\r\n"
                                                      "From: \"Hotel Desk\" <desk@hotel.com>\r\n"
                                                      "To: \"Jane Smith\" <jane@example.com>, \r\n"
                                                      "\t\"bob@example.com\" <bob@example.com>\r\n"
                                                      "Subject: Your booking\r\n"
                                                      "Date: Wed, 9 Dec 2026 10:00:00 +0000\r\n"
                                                      "MIME-Version: 1.0\r\n"
                                                      "Content-Type: text/plain;\r\n"
                                                      "\tcharset=\"utf-8\"\r\n"
                                                      "Content-Transfer-Encoding: 7bit\r\n"
                                                      "\r\n"));
}

TEST(MailHeaderLines, OptionalLinesAndMultipart) {
    Header h = simpleHeader();
    h.fromDisplayName.clear();
    h.cc = {QStringLiteral("cc@example.com")};
    h.ccNames = {QStringLiteral("Caf\u00e9 Owner")};
    h.replyTo = QStringLiteral("bookings@hotel.com");
    // Priority 1 with its text adds the two priority lines, and receipt adds a notification line
    // to the sender. A Cc name with "é" becomes an encoded word, not a quoted string.
    h.priority = 1;
    h.priorityText = QStringLiteral("High");
    h.receipt = true;
    // Multipart related output puts a preamble and the first part's head after the blank line.
    // That part is HTML in 8bit, with Content-Base in quotes.
    h.multipart = true;
    h.related = true;
    h.boundary = QStringLiteral("----_=_NextPart_000_00008EAE.02FAF080");
    h.asHtml = true;
    h.eightBit = true;
    h.contentBase = QStringLiteral("http://hotel.com/");
    EXPECT_EQ(headerLines(h), QByteArray("Message-ID: <20261209100000000.ABC@desk>\r\n"
                                         "From: \"desk@hotel.com\" <desk@hotel.com>\r\n"
                                         "To: \"Jane Smith\" <jane@example.com>, \r\n"
                                         "\t\"bob@example.com\" <bob@example.com>\r\n"
                                         "Cc: =?UTF-8?B?Q2Fmw6kgT3duZXI=?= <cc@example.com>\r\n"
                                         "Subject: Your booking\r\n"
                                         "Reply-to: <bookings@hotel.com>\r\n"
                                         "Date: Wed, 9 Dec 2026 10:00:00 +0000\r\n"
                                         "MIME-Version: 1.0\r\n"
                                         "X-Priority: 1\r\n"
                                         "X-MSMail-Priority: High\r\n"
                                         "Disposition-Notification-To: \"desk@hotel.com\" <desk@hotel.com>\r\n"
                                         "Content-Type: multipart/related;\r\n"
                                         "\tboundary=\"----_=_NextPart_000_00008EAE.02FAF080\"\r\n"
                                         "\r\n"
                                         "This is a multi-part message in MIME format.\r\n"
                                         "\r\n"
                                         "------_=_NextPart_000_00008EAE.02FAF080\r\n"
                                         "Content-Type: text/html;\r\n"
                                         "\tcharset=\"utf-8\"\r\n"
                                         "Content-Transfer-Encoding: 8bit\r\n"
                                         "Content-Base: \"http://hotel.com/\"\r\n"
                                         "\r\n"));

    // The fields set above stay in place, so only the mime and eightBit changes count here.
    h.mime = false;  // the plain form has none of the MIME lines
    h.eightBit = false;
    const QByteArray plain = headerLines(h);
    EXPECT_FALSE(plain.contains("MIME-Version"));
    EXPECT_FALSE(plain.contains("Content-"));
    EXPECT_FALSE(plain.contains("X-Priority"));
    // Without MIME, the header ends right after Date with its blank line.
    EXPECT_TRUE(plain.endsWith("Date: Wed, 9 Dec 2026 10:00:00 +0000\r\n\r\n"));
    // ... unless its text goes beyond ASCII: then it says which code that text is in.
    h.eightBit = true;
    // Eight-bit text brings back only the MIME and content lines, in 8bit. The priority lines stay
    // out.
    EXPECT_TRUE(
        headerLines(h).endsWith("Date: Wed, 9 Dec 2026 10:00:00 +0000\r\n"
                                "MIME-Version: 1.0\r\n"
                                "Content-Type: text/plain;\r\n"
                                "\tcharset=\"utf-8\"\r\n"
                                "Content-Transfer-Encoding: 8bit\r\n\r\n"));
    EXPECT_FALSE(headerLines(h).contains("X-Priority"));

    // The head starts with "--" and the boundary, and its type comes from the file name. With true
    // it also carries a Content-ID of the file name.
    EXPECT_EQ(mimeAttachmentHead(h.boundary, QStringLiteral("logo.gif"), true),
              QByteArray("------_=_NextPart_000_00008EAE.02FAF080\r\n"
                         "Content-Type: image/gif;\r\n"
                         "\tname=\"logo.gif\"\r\n"
                         "Content-Transfer-Encoding: base64\r\n"
                         "Content-Disposition: attachment;\r\n"
                         "\tfilename=\"logo.gif\"\r\n"
                         "Content-ID: <logo.gif>\r\n"
                         "\r\n"));
    EXPECT_EQ(uuBegin(QStringLiteral("plan.pdf")), QByteArray("begin 600 plan.pdf\r\n"));
    // The end is a zero-length line ("`") and then "end".
    EXPECT_EQ(uuEnd(), QByteArray("`\r\nend\r\n"));
    // A file name beyond ASCII in RFC 2231 form.
    const QByteArray named =
        mimeAttachmentHead(h.boundary, QStringLiteral("Rechnung \u2116 7 \u0141\u00f3d\u017a.pdf"), false);
    // The name is given as percent-encoded UTF-8, with a space as %20.
    EXPECT_TRUE(named.contains("\tname*=utf-8''Rechnung%20%E2%84%96%207%20%C5%81%C3%B3d%C5%BA.pdf\r\n"))
        << named.constData();
    EXPECT_TRUE(named.contains("\tfilename*=utf-8''Rechnung%20%E2%84%96%207%20%C5%81%C3%B3d%C5%BA.pdf\r\n"));
}

// Each match is replaced by eight asterisks whatever the secret's length. Both the secret and its
// base64 form are matched without regard to case, as "S3CRET" and "CZNJCMV0" show.
TEST(MailMaskSecret, EveryFormTheLogOnSendsIsHidden) {
    const QString secret = QStringLiteral("s3cret");
    const QString b64 = QStringLiteral("czNjcmV0");  // base64 of it, no padding
    struct Case {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("535 bad password s3cret"), QStringLiteral("535 bad password ********")},
        {QStringLiteral("500 5.5.2 Error: command \"CZNJCMV0\" not recognized"),
         QStringLiteral("500 5.5.2 Error: command \"********\" not recognized")},
        {QStringLiteral("S3CRET and ") + b64, QStringLiteral("******** and ********")},
        {QStringLiteral("nothing here"), QStringLiteral("nothing here")},
    };
    for (const Case& c : cases) EXPECT_EQ(maskSecret(c.in, secret), c.out) << c.in.toStdString();
    // With padding, and without it (a server may strip it).
    const QString p = QStringLiteral("pa\u00df");  // UTF-8 "cGHDnw=="
    // The same holds for the padded and unpadded base64 forms, in any case.
    EXPECT_EQ(maskSecret(QStringLiteral("x cGHDnw== y CGHDNW z"), p), QStringLiteral("x ******** y ******** z"));
    // An empty secret leaves the text as it is.
    EXPECT_EQ(maskSecret(QStringLiteral("s3cret"), QString()), QStringLiteral("s3cret"));
}

// A line break in any value the caller gives never starts a header line of its own.
TEST(MailHeaderLines, NoValueStartsAHeader) {
    // The value holds each line-end form: CR LF, a lone LF and a lone CR.
    const QString evil = QStringLiteral("x\r\nBcc: spy@evil.test\nX-Evil: 1\rY");
    Header h = simpleHeader();
    h.subject = evil;
    h.fromDisplayName = evil;
    h.from = QStringLiteral("desk@hotel.com\r\nBcc: spy@evil.test");
    h.recipients = {QStringLiteral("jane@example.com\nBcc: spy@evil.test")};
    h.recipientNames = {evil};
    h.cc = {QStringLiteral("c@example.com")};
    h.ccNames = {evil + QStringLiteral("\u00e9")};
    h.replyTo = evil;
    h.contentBase = evil;
    h.asHtml = true;
    // Every header-building function gets the bad value at once, and the checks below cover all
    // their lines together.
    const QByteArray head = headerLines(h) + mimeAttachmentHead(QStringLiteral("b"), evil, true) + uuBegin(evil);
    // A line may only start with a known header name, the boundary, the uuencode begin, or a TAB
    // that folds it onto the line before.
    const QRegularExpression allowed(QStringLiteral(
        "^(Message-ID|From|To|Cc|Subject|Reply-to|Date|MIME-Version|Content-Type|Content-Transfer-Encoding|"
        "Content-Base|Content-Disposition|Content-ID|--b|begin 600)|^\t|^$"));
    for (const QByteArray& raw : head.split('\n')) {
        // The empty element after the final LF is skipped.
        if (raw.isEmpty()) continue;
        ASSERT_TRUE(raw.endsWith('\r')) << raw.constData();
        const QString line = QString::fromLatin1(raw.chopped(1));
        // After its own CR is removed, no line may hold another CR.
        EXPECT_FALSE(line.contains(QLatin1Char('\r'))) << line.toStdString();
        EXPECT_TRUE(allowed.match(line).hasMatch()) << line.toStdString();
    }
}

}  // namespace
