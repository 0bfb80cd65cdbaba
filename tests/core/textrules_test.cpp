// The typing rules shared by every entry box: the length limit acts on what the user
// types or pastes, never on what the program writes; the one rule of user searches.
#include "core/textrules.h"
#include "platform/database.h"
#include "support/fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

using TextRules = QuorvelTest;

TEST_F(TextRules, ALineBoxLimitsTypingAndPastingButNotTheProgramsText) {
    QLineEdit box;
    textrules::limit(&box, 10);
    box.show();
    box.setFocus();

    // The program's own text, however long, is shown and kept whole.
    box.setText(shown::numbers("1,234,567.89"));
    EXPECT_EQ(box.text(), shown::numbers("1,234,567.89"));
    EXPECT_FALSE(box.isModified());

    // Typing into it adds nothing while it is over the limit; deleting works.
    box.end(false);
    QTest::keyClicks(&box, "0");
    EXPECT_EQ(box.text(), shown::numbers("1,234,567.89"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), shown::numbers("1,234,567.8"));

    // What the user types stops at the limit, wherever it is typed.
    box.clear();
    QTest::keyClicks(&box, "abcdefghijklm");
    EXPECT_EQ(box.text(), "abcdefghij");
    EXPECT_TRUE(box.isModified());
    box.setCursorPosition(3);
    QTest::keyClicks(&box, "XY");
    EXPECT_EQ(box.text(), "abcdefghij");

    // A paste keeps what fits, at the cursor, and never what the box already held.
    box.setText("abcdef");
    box.setCursorPosition(3);
    QApplication::clipboard()->setText("123456789");
    box.paste();
    EXPECT_EQ(box.text(), "abc1234def");
    EXPECT_EQ(box.cursorPosition(), 7);
    // Over a selection, the selection's room counts.
    box.setSelection(0, 6);
    box.paste();
    EXPECT_EQ(box.text(), "1234564def");

    EXPECT_EQ(textrules::limitOf(&box), 10);
}

TEST_F(TextRules, TheLimitAndTheCharacterRulesWorkTogether) {
    QLineEdit box;
    textrules::apply(&box, textrules::Quotes, textrules::Case::Upper);
    textrules::limit(&box, 8);
    box.show();
    box.setFocus();
    // Refused characters take no room; the case applies to what is kept.
    QApplication::clipboard()->setText("a'b\"cdefghij");
    box.paste();
    EXPECT_EQ(box.text(), "ABCDEFGH");
    EXPECT_EQ(prompts.beeps(), 1);
    // The program's text keeps its own case and characters when the user adds to it.
    box.setText("O'Neil");
    box.home(false);
    QTest::keyClick(&box, Qt::Key_Delete);
    EXPECT_EQ(box.text(), "'Neil");
    QTest::keyClicks(&box, "x");
    EXPECT_EQ(box.text(), "X'Neil") << "typed where a character went";
}

TEST_F(TextRules, ANotesBoxLimitsTheUserAndLoadsALongerTextWhole) {
    QPlainTextEdit box;
    textrules::limit(&box, 20);
    box.show();
    box.setFocus();
    const QString stored = QString(30, 'n');
    box.setPlainText(stored);
    EXPECT_EQ(box.toPlainText(), stored);
    box.moveCursor(QTextCursor::End);
    QTest::keyClicks(&box, "x");
    EXPECT_EQ(box.toPlainText(), stored);
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.toPlainText().size(), 29);

    box.setPlainText(QString(15, 'a'));
    QTextCursor c = box.textCursor();
    c.setPosition(5);
    box.setTextCursor(c);
    QApplication::clipboard()->setText("0123456789");
    box.paste();
    EXPECT_EQ(box.toPlainText(), QString(5, 'a') + "01234" + QString(10, 'a'));
    QTest::keyClicks(&box, "z");
    EXPECT_EQ(box.toPlainText().size(), 20);
    // Undo takes the user's change back whole.
    box.clear();
    QTest::keyClicks(&box, "abc");
    box.undo();
    EXPECT_TRUE(box.toPlainText().size() < 3);
}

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

// Pasted, typed or composed: what a one-line box keeps, with a beep for what it drops.
TEST_F(TextRules, ALineBoxKeepsNoControlCharacterNorALineBreakHoweverTheyCome) {
    QWidget window;
    auto* box = new QLineEdit(&window);
    auto* capped = new QLineEdit(&window);
    textrules::apply(capped, textrules::Quotes, textrules::Case::Upper);
    textrules::limit(capped, 12);
    textrules::guardBoxes(&window);
    window.show();
    box->setFocus();

    QApplication::clipboard()->setText(text(u"Flat 2\r\nRose\tCourt\0!\u202E"));
    box->paste();
    EXPECT_EQ(box->text(), "Flat 2 Rose Court!");
    EXPECT_EQ(prompts.beeps(), 1);
    // A key whose text is a direction mark (a keyboard layout may have one).
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, text(u"\u202E"));
    QApplication::sendEvent(box, &key);
    EXPECT_EQ(box->text(), "Flat 2 Rose Court!");
    EXPECT_EQ(prompts.beeps(), 2);
    // An input method's text.
    QInputMethodEvent composed;
    composed.setCommitString(text(u"x\u0007y"));
    QApplication::sendEvent(box, &composed);
    EXPECT_EQ(box->text(), "Flat 2 Rose Court!xy");
    EXPECT_EQ(prompts.beeps(), 3);
    // Typing what is text: no beep.
    QTest::keyClicks(box, "z");
    EXPECT_EQ(box->text(), "Flat 2 Rose Court!xyz");
    EXPECT_EQ(prompts.beeps(), 3);
    // The program's own text is kept as it is.
    box->setText(text(u"a\nb"));
    EXPECT_EQ(box->text(), text(u"a\nb"));

    // With the box's own rules: refused characters, case and limit act on what is kept.
    capped->setFocus();
    QApplication::clipboard()->setText(text(u"o'n\r\nx\0yz1234567"));
    capped->paste();
    EXPECT_EQ(capped->text(), "ON XYZ123456");
}

TEST_F(TextRules, ANotesBoxKeepsLineBreaksButNoOtherControlCharacter) {
    QWidget window;
    auto* notes = new QPlainTextEdit(&window);
    textrules::guardBoxes(&window);
    window.show();
    notes->setFocus();
    QApplication::clipboard()->setText(text(u"Arrives late\r\nDiet:\tvegan\0 \u202Eok\u202C\vend"));
    notes->paste();
    EXPECT_EQ(notes->toPlainText(), text(u"Arrives late\nDiet: vegan \u202Eok\u202C\nend"));
    EXPECT_EQ(prompts.beeps(), 1);
    // The paste and what the rule made of it are one step to undo.
    notes->undo();
    EXPECT_EQ(notes->toPlainText(), "");
    // With a limit, what is kept counts.
    textrules::limit(notes, 8);
    QApplication::clipboard()->setText(text(u"a\0b\tc\r\nd\u0007efghij"));
    notes->paste();
    EXPECT_EQ(notes->toPlainText(), text(u"ab c\ndef"));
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
