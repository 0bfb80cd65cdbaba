// The typing rules shared by every entry box: the length limit acts on what the user
// types or pastes, never on what the program writes. (The rules themselves, without a
// box: tests/domain/textrules_test.cpp.)
#include "core/textrules.h"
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

TEST_F(TextRules, TheNotesBoxRefusesQuotesHoweverTheyCome) {
    QWidget window;
    QPlainTextEdit* notes = textrules::quotelessNotes(&window);
    textrules::guardBoxes(&window);
    window.show();
    notes->setFocus();
    QTest::keyClicks(notes, "Tom's");
    QApplication::clipboard()->setText(" \"big\" day");
    notes->paste();
    QInputMethodEvent composed;
    composed.setCommitString("'!");
    QApplication::sendEvent(notes, &composed);
    EXPECT_EQ(notes->toPlainText(), "Toms big day!");
    EXPECT_EQ(prompts.beeps(), 3) << "a beep for the key, the paste and the composed text";
    // The program's own text is kept as it is.
    notes->setPlainText("O'Neil's \"party\"");
    EXPECT_EQ(notes->toPlainText(), "O'Neil's \"party\"");
}

}  // namespace
