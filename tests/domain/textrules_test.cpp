// The rules for text from a user, without a box: what a text keeps of control
// characters, line breaks and direction marks; case; refused characters; the one rule by
// which a search matches what a user typed.
#include "domain/textrules.h"
#include "platform/database.h"
#include "support/dbfixture.h"

namespace {

using TextRules = DatabaseTest;

// A text with the characters given, NULs included.
template <size_t N>
QString text(const char16_t (&s)[N]) {
    return QString::fromUtf16(s, qsizetype(N - 1));
}

TEST_F(TextRules, UserTextTurnsLineBreaksAndTabsToSpacesAndDropsControlCharacters) {
    using L = textrules::Lines;
    const struct {
        QString in, oneLine, manyLines;
        qsizetype droppedInOne, droppedInMany;
    } cases[] = {
        {text(u"Flat 2\r\nRose Court"), text(u"Flat 2 Rose Court"), text(u"Flat 2\nRose Court"), -1, -1},
        {text(u"a\rb\nc\vd\fe\u0085f\u2028g\u2029h"), text(u"a b c d e f g h"), text(u"a\nb\nc\nd\ne\nf\ng\nh"), -1, -1},
        {text(u"two\r\n\r\nbreaks"), text(u"two  breaks"), text(u"two\n\nbreaks"), -1, -1},
        {text(u"tab\there"), text(u"tab here"), text(u"tab here"), -1, -1},
        {text(u"Jo\0hn"), text(u"John"), text(u"John"), 2, 2},
        {text(u"bell\a, escape\x1b, DEL\x7f, C1\u0090."), text(u"bell, escape, DEL, C1."),
         text(u"bell, escape, DEL, C1."), 4, 4},
        // Direction marks that embed, override or isolate: not in a one-line box.
        {text(u"\u202Ehtims\u202C \u2066x\u2069 \u202A\u202B\u202D\u2067\u2068"), text(u"htims x "),
         text(u"\u202Ehtims\u202C \u2066x\u2069 \u202A\u202B\u202D\u2067\u2068"), 0, -1},
        // Characters drawn as nothing (default-ignorable) and the implicit direction marks:
        // not in a one-line box, which would show "Smith" and never be found as it.
        {text(u"Sm\u200Bi\u200Ct\u200Dh\u2060\uFEFF\u00AD"), text(u"Smith"),
         text(u"Sm\u200Bi\u200Ct\u200Dh\u2060\uFEFF\u00AD"), 2, -1},
        {text(u"a\u200Eb\u200Fc\u061Cd\uFE0Fe\U000E0041f"), text(u"abcdef"),
         text(u"a\u200Eb\u200Fc\u061Cd\uFE0Fe\U000E0041f"), 1, -1},
        // Everything else is text: letters of every script, symbols, marks a word needs.
        {text(u"Zoë Łódź € 😀 \u00A0\u0301 \U0001D7D2"), text(u"Zoë Łódź € 😀 \u00A0\u0301 \U0001D7D2"),
         text(u"Zoë Łódź € 😀 \u00A0\u0301 \U0001D7D2"), -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(textrules::userText(c.in, L::One), c.oneLine);
        EXPECT_EQ(textrules::userText(c.in, L::Many), c.manyLines);
        EXPECT_EQ(textrules::firstDropped(c.in, L::One), c.droppedInOne);
        EXPECT_EQ(textrules::firstDropped(c.in, L::Many), c.droppedInMany);
    }
    EXPECT_EQ(textrules::nameOf(QChar(0)), "a NUL character (a zero byte)");
    EXPECT_EQ(textrules::nameOf(QChar(0x9B)), "a control character (U+009B)");
    EXPECT_EQ(textrules::nameOf(QChar(0x202E)), "a character that changes the direction of writing (U+202E)");
    EXPECT_EQ(textrules::nameOf(QChar(0x200F)), "a character that changes the direction of writing (U+200F)");
    EXPECT_EQ(textrules::nameOf(QChar(0x200B)), "a character that is not seen (U+200B)");
    EXPECT_EQ(textrules::nameAt(text(u"x\U000E0041"), 1), "a character that is not seen (U+E0041)");
}

// Case, blanks and refused characters, as the boxes and the stored texts apply them.
TEST_F(TextRules, CaseBlanksAndRefusedCharacters) {
    const struct {
        QString in, proper, upper, trimmed;
    } cases[] = {
        {"mcDONALD's", "Mcdonald's", "MCDONALD'S", "mcDONALD's"},
        {"anne-marie o'neil", "Anne-marie O'neil", "ANNE-MARIE O'NEIL", "anne-marie o'neil"},
        {text(u"two\twords\nand\rlines\0here"), text(u"Two\tWords\nAnd\rLines\0Here"),
         text(u"TWO\tWORDS\nAND\rLINES\0HERE"), text(u"two\twords\nand\rlines\0here")},
        {"  zoë łódź  ", "  Zoë Łódź  ", "  ZOË ŁÓDŹ  ", "zoë łódź"},
        {text(u"\t tab kept \n"), text(u"\t Tab Kept \n"), text(u"\t TAB KEPT \n"), text(u"\t tab kept \n")},
        {"straße", "Straße", "STRAßE", "straße"},
        {"   ", "   ", "   ", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(textrules::properCase(c.in), c.proper);
        EXPECT_EQ(textrules::upperCase(c.in), c.upper);
        EXPECT_EQ(textrules::upperCase(c.in).size(), c.in.size()) << "one character for one";
        EXPECT_EQ(textrules::trimBlanks(c.in), c.trimmed);
    }
    const struct {
        QString in, refused, kept;
    } refusals[] = {
        {"O'Neil \"Jr\"", textrules::Quotes, "ONeil Jr"},
        {"[Room] 'A'", textrules::QuotesAndBrackets, "Room A"},
        {"[Room]", textrules::Quotes, "[Room]"},
        {"", textrules::Quotes, ""},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.in.toStdString());
        EXPECT_EQ(textrules::withoutRefused(r.in, r.refused), r.kept);
        EXPECT_EQ(textrules::hasRefused(r.in, r.refused), r.kept != r.in);
    }
}

TEST_F(TextRules, SearchesMatchTheBeginningInEveryAlphabetWithoutRegardToCase) {
    for (const char* s : {"Özil", "Éclair", "Straße", "Strasser", "Smith", "Sm_th", "100% Ltd", "O'Neil", "Yıldız",
                          "Yilmaz", "özdemir", "Oz"})
        conn().insert("Customers", {"Surname"}, {QString::fromUtf8(s)});
    conn().insert("Customers", {"Firstname"}, {"Nobody"});  // no surname
    auto found = [this](const char* typed, textrules::Wildcards w) {
        const textrules::Match m = textrules::beginsWith("Surname", QString::fromUtf8(typed), w);
        QStringList out;
        for (db::Recordset rs =
                 conn().open("Select Surname From Customers Where " + m.condition + " Order By Surname", m.values);
             !rs.eof(); rs.moveNext())
            out << db::toText(rs.value("Surname"));
        return out;
    };
    using W = textrules::Wildcards;
    struct Case {
        const char* typed;
        W wildcards;
        QStringList listed;
    } cases[] = {
        {"öz", W::Literal, {"Özil", "özdemir"}},
        {"ÉC", W::Literal, {"Éclair"}},
        {"strasse", W::Literal, {"Strasser", "Straße"}},
        {"straß", W::Literal, {"Strasser", "Straße"}},
        {"STRAßE", W::Literal, {"Strasser", "Straße"}},
        {"yil", W::Literal, {"Yilmaz", "Yıldız"}},
        {"yıl", W::Literal, {"Yilmaz", "Yıldız"}},
        {"oz", W::Literal, {"Oz"}},
        {"sm", W::Literal, {"Sm_th", "Smith"}},
        {"sm_", W::Literal, {"Sm_th"}},
        {"sm_", W::Active, {"Sm_th", "Smith"}},
        {"%", W::Literal, {}},
        {"%LTD", W::Active, {"100% Ltd"}},
        {"o'n", W::Literal, {"O'Neil"}},
        {"\\", W::Literal, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(c.typed, c.wildcards), c.listed) << c.typed << (c.wildcards == W::Active ? " (wildcards)" : "");
}

// A search reads the customers in an index range of the surnames that can match, not the
// whole table: some hundreds of customers, a handful read.
TEST_F(TextRules, SearchesReadOnlyTheSurnamesThatCanMatch) {
    conn().execute(
        "Insert Into Customers (Surname) With Recursive n(i) As (Select 1 Union All Select i + 1 From n "
        "Where i < 500) Select 'Name' || i From n");
    for (const char* s : {"Özil", "Smith", "Smithers", "Straße"})
        conn().insert("Customers", {"Surname"}, {QString::fromUtf8(s)});
    using W = textrules::Wildcards;
    struct Case {
        const char* typed;
        W wildcards;
        int rows;
    } cases[] = {{"smith", W::Literal, 2},
                 {"öz", W::Literal, 1},
                 {"STRASSE", W::Literal, 1},
                 {"sm%s", W::Active, 1},
                 {"name1", W::Literal, 111}};
    for (const Case& c : cases) {
        const textrules::Match m = textrules::beginsWith("Surname", QString::fromUtf8(c.typed), c.wildcards);
        // As the customer search and the existing-customer picker ask.
        const QString sql =
            "Select CustomerNo, Title, Firstname, Surname From Customers Where " + m.condition + " Order By Surname";
        EXPECT_EQ(conn().open(sql, m.values).recordCount(), c.rows) << c.typed;
        EXPECT_EQ(testsupport::scanSteps(conn(), sql, m.values), 0) << c.typed << ": " << m.condition.toStdString();
    }
}

}  // namespace
