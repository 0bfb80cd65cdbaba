// The letter texts window: the three Letters rows, one per tab, edited by supervisors.
#include "core/globals.h"
#include "program/mdiMainForm.h"
#include "mail/frmEditLetters.h"
#include "platform/desktop/launcher.h"
#include "setup/frmSettings.h"
#include "support/fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

#include <array>

namespace {

const QString Supervisor = "You need supervisor access level to carry out this command.";
// Asked before a tab switch or a close while Save is enabled; the tests answer Yes or No to drive
// both paths.
const QString SaveQuestion = "Would you like to save the letter settings?";
// Shown when any of the four boxes is empty or only blanks; a save stopped by it leaves the row,
// the edits and the enabled Save as they were.
const QString AllBoxes = "Please enter text into all boxes.";

// The delivered rows.
const std::string Letter1 =
    "Dear|Thank you for choosing to stay with us. To secure your booking we ask you to pay a deposit. The details "
    "of your booking are shown below.|Please send your deposit at your earliest convenience, quoting the booking "
    "reference above. We will confirm your booking as soon as it has been received.|Yours sincerely,";
// Both delivered rows are held in Salutation|Intro|Footer|Finish order, the form row() and shown()
// produce, so they compare directly with either.
const std::string Letter2 =
    "Dear|Thank you for your booking, which we are pleased to confirm. The details of your stay are shown below."
    "|Should any of these details be wrong, or should you wish to change your booking, please contact us quoting "
    "the booking reference above. We look forward to welcoming you.|Yours sincerely,";

// Runs pending deleteLater calls so unload() and closes take effect before isLoaded() is checked;
// without it a closed window would still count as loaded.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Sends a press and a release for each character straight to the widget, so input goes through the
// box's own key handling and length limit rather than setPlainText.
void typeKeys(QWidget* w, const QString& text) {
    for (QChar c : text) {
        const bool lineBreak = c == QLatin1Char('\n');
        // A newline becomes Return carrying "\r"; other characters use their upper-case code as
        // the key, which is how Qt numbers letter keys.
        const int key = lineBreak ? int(Qt::Key_Return) : int(c.toUpper().unicode());
        const QString t = lineBreak ? QStringLiteral("\r") : QString(c);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, t);
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, t);
        QCoreApplication::sendEvent(w, &release);
    }
}

// Replaces the box's text as a user selecting it all and typing would.
void retype(QPlainTextEdit* box, const QString& text) {
    // Select-all then Delete clears the box through the key path, so its editing handlers see the
    // removal before typeKeys refills it.
    box->selectAll();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &del);
    typeKeys(box, text);
}

// Installed with setLauncher, it keeps every URL given to openUrl and reports success for
// everything, so the help test sees what would be opened without opening it.
class RecordingLauncher : public launcher::Launcher {
public:
    bool openUrl(const QUrl& url, QString*) override {
        urls << url;
        return true;
    }
    bool startProgram(const QString&, const QStringList&, QString*) override { return true; }
    bool programExists(const QString&) override { return true; }
    QList<QUrl> urls;
};

// Each test starts at supervisor level; tests for other levels lower UserAccessLevel themselves.
class LetterSettings : public QuorvelTest {
protected:
    void SetUp() override {
        QuorvelTest::SetUp();
        app::UserAccessLevel = app::Supervisor;
    }
    void TearDown() override {
        // The letters window goes before the settings and main windows, then deferred deletes are
        // flushed so none of them survives into the next test.
        frmEditLetters::unload();
        frmSettings::unload();
        mdiMainForm::unload();
        flushDeletes();
        launcher::setLauncher(nullptr);
        // Zero is the level the access checks start from in every other test.
        app::UserAccessLevel = 0;
        QuorvelTest::TearDown();
    }

    // Uses the window's single instance and loads its data, which shows letter 1 read-only.
    static frmEditLetters& open() {
        frmEditLetters& w = frmEditLetters::instance();
        w.loadinitialdata();
        return w;
    }
    // Under the supervisor level, Edit enables the four boxes; Save stays disabled until a box
    // changes.
    static frmEditLetters& openForEditing() {
        frmEditLetters& w = open();
        w.cmdEdit->click();
        return w;
    }
    // The order matches the Letters columns Salutation, Intro, Footer, Finish, so index i in
    // fill() and shown() lines up with field i of row().
    static std::array<LetterTextBox*, 4> boxes(frmEditLetters& w) {
        return {w.txtSalutation, w.txtIntro, w.txtFooter, w.txtEnd};
    }
    static std::string shown(frmEditLetters& w) {
        QStringList t;
        for (LetterTextBox* b : boxes(w)) t << b->toPlainText();
        return t.join('|').toStdString();
    }
    // True only when all four boxes match on; a single box in the other state makes it false.
    static bool editable(frmEditLetters& w, bool on) {
        for (LetterTextBox* b : boxes(w))
            if (b->isEnabled() != on) return false;
        return true;
    }
    // texts.value(i) yields an empty string past the end of the list, so a shorter list clears the
    // remaining boxes.
    static void fill(frmEditLetters& w, const QStringList& texts) {
        for (int i = 0; i < 4; ++i) retype(boxes(w)[i], texts.value(i));
    }
    // The row's four texts joined by "|"; empty when there is no row.
    std::string row(int id) {
        // Reads the database directly, not the window, so tests see what a save actually stored.
        db::Recordset rs = conn().open("Select * From Letters Where LetterID = ?", {id});
        // A missing row reads as "", which lets tests tell a deleted row from a row of four empty
        // texts ("|||").
        if (rs.eof()) return {};
        QStringList out;
        // db::toText turns a Null column into text, so a Null footer reads as an empty field,
        // matching the empty box the window shows.
        for (const char* c : {"Salutation", "Intro", "Footer", "Finish"}) out << db::toText(rs.value(c));
        return out.join('|').toStdString();
    }
    // Four non-blank texts without surrounding blanks, so saving them stores exactly
    // Texts.join('|').
    const QStringList Texts = {"Hello", "We look forward to your visit.", "Kind regards from the desk.", "Best wishes,"};
};

TEST_F(LetterSettings, OpensOnTheFirstLetterReadOnlyWithItsCaptions) {
    // A Null footer checks that the read copes with Nulls instead of failing or leaving the box
    // stale.
    conn().execute("Update Letters Set Footer = Null Where LetterID = 1");
    frmEditLetters& w = open();
    EXPECT_EQ(w.windowTitle(), "Invoice Settings");
    EXPECT_EQ(w.Label8->text(), "Invoice Settings");
    EXPECT_EQ(w.Label11->text(), "Specify the content used in customer invoices.");
    EXPECT_EQ(w.Label5->text(), "(Each text area max 255 characters)");
    // One tab per Letters row: tab i shows LetterID i + 1, as letterShown() confirms.
    ASSERT_EQ(w.TabStrip1->count(), 3);
    const char* tabs[3] = {"Request Deposit", "Booking Confirmation", "Final Invoice"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.TabStrip1->tabText(i), tabs[i]);
        EXPECT_FALSE(w.TabStrip1->tabIcon(i).isNull()) << i;
    }
    EXPECT_EQ(w.TabStrip1->currentIndex(), 0);
    EXPECT_EQ(w.letterShown(), 1);
    const struct {
        const char* label;
        const char* caption;
        LetterTextBox* box;
        const char* name;
    } fields[] = {{"Label1", "Salutation:", w.txtSalutation, "txtSalutation"},
                  {"Label2", "Introduction:", w.txtIntro, "txtIntro"},
                  {"Label3", "Ending:", w.txtFooter, "txtFooter"},
                  {"Label4", "Close:", w.txtEnd, "txtEnd"}};
    for (const auto& f : fields) {
        QLabel* l = w.findChild<QLabel*>(f.label);
        ASSERT_NE(l, nullptr) << f.label;
        EXPECT_EQ(l->text(), f.caption);
        // Each caption is the buddy of its box, so the label's shortcut moves focus to that box.
        EXPECT_EQ(l->buddy(), f.box);
        EXPECT_EQ(w.findChild<LetterTextBox*>(f.name), f.box);
        EXPECT_EQ(f.box->parentWidget(), w.fraInvoice);
    }
    for (const char* name :
         {"Label8", "Label11", "Image1", "Line1", "TabStrip1", "fraInvoice", "cmdEdit", "cmdSave", "cmdHelp", "cmdClose"})
        EXPECT_NE(w.findChild<QWidget*>(name), nullptr) << name;

    // The Null ending shows as an empty box.
    EXPECT_EQ(shown(w), row(1));
    EXPECT_EQ(w.txtFooter->toPlainText(), "");
    EXPECT_TRUE(editable(w, false));
    EXPECT_FALSE(w.cmdSave->isEnabled());

    // Walks the focus chain from the tab bar, skipping widgets without Tab focus such as labels
    // and the frame, and records nine names in the order Tab visits them.
    QStringList order;
    QWidget* at = w.TabStrip1;
    for (int i = 0; i < 9; ++i) {
        order << at->objectName();
        do at = at->nextInFocusChain();
        while (!(at->focusPolicy() & Qt::TabFocus));
    }
    EXPECT_EQ(order.join(' ').toStdString(),
              "TabStrip1 txtSalutation txtIntro txtFooter txtEnd cmdEdit cmdSave cmdHelp cmdClose");
}

TEST_F(LetterSettings, OthersReadEveryLetterButCannotEditOrSave) {
    // Levels 1 and 2 are both below supervisor; the loop runs the whole check once for each.
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        app::UserAccessLevel = level;
        frmEditLetters& w = open();
        // Expected before Edit is clicked: the click must show the supervisor message and leave
        // the boxes disabled.
        prompts.expectMessage(Supervisor, prompts::Icon::Information, "Brantmoor 2");
        w.cmdEdit->click();
        EXPECT_TRUE(editable(w, false));
        typeKeys(w.txtSalutation, "x");  // disabled: nothing happens
        EXPECT_FALSE(w.cmdSave->isEnabled());
        w.TabStrip1->setCurrentIndex(1);
        EXPECT_EQ(w.letterShown(), 2);
        EXPECT_EQ(shown(w), Letter2);
        w.TabStrip1->setCurrentIndex(2);
        EXPECT_EQ(shown(w), row(3));
        // Save refuses even when reached.
        w.txtSalutation->setPlainText("Changed");
        ASSERT_TRUE(w.cmdSave->isEnabled());
        prompts.expectMessage(Supervisor, prompts::Icon::Information, "Brantmoor 2");
        // cmdSave_Click returns false when it refuses to save.
        EXPECT_FALSE(w.cmdSave_Click());
        // Row 3 still begins with its delivered salutation, so nothing was written.
        EXPECT_EQ(row(3).substr(0, 5), "Dear|");
        // Unloading on each pass makes the next level open a fresh window.
        frmEditLetters::unload();
        prompts.verify();
    }
}

TEST_F(LetterSettings, SaveWritesTheLetterShownTrimmedAndLocksTheBoxes) {
    frmEditLetters& w = openForEditing();
    // With no changes the switch shows no question; an unexpected prompt would not match the
    // expectations.
    w.TabStrip1->setCurrentIndex(1);  // no changes: no question
    EXPECT_EQ(w.letterShown(), 2);
    EXPECT_TRUE(editable(w, true));
    EXPECT_FALSE(w.cmdSave->isEnabled());
    // Blanks around each text, a newline and quotes inside them test the trimming and the quoting
    // of the stored values.
    fill(w, {"  Dear  ", "  Thank you,\nwe \"look\" forward to it.  ", "\n Quote 'ref' \n", " Regards, "});
    EXPECT_TRUE(w.cmdSave->isEnabled());
    w.cmdSave->click();  // no message confirms it
    // Blanks at the ends are trimmed but newlines are not: "  Dear  " becomes "Dear", while "\n
    // Quote 'ref' \n" is stored whole because it starts and ends with a newline.
    EXPECT_EQ(row(2), "Dear|Thank you,\nwe \"look\" forward to it.|\n Quote 'ref' \n|Regards,");
    // Only the shown letter's row changes; rows 1 and 3 keep their delivered texts.
    EXPECT_EQ(row(1), Letter1);
    EXPECT_EQ(row(3).substr(0, 5), "Dear|");
    EXPECT_TRUE(editable(w, false));
    EXPECT_FALSE(w.cmdSave->isEnabled());
}

TEST_F(LetterSettings, ABoxThatIsEmptyOrOnlyBlanksStopsTheSave) {
    // Four boxes times two blank forms make eight passes, each blanking one box and filling the
    // other three from Texts.
    for (int blank = 0; blank < 4; ++blank) {
        for (const QString& text : {QString(""), QString("   ")}) {
            SCOPED_TRACE(blank);
            frmEditLetters& w = openForEditing();
            QStringList texts = Texts;
            texts[blank] = text;
            fill(w, texts);
            prompts.expectMessage(AllBoxes, prompts::Icon::Information, "Brantmoor 2");
            w.cmdSave->click();
            prompts.verify();
            EXPECT_EQ(row(1), Letter1);
            EXPECT_TRUE(editable(w, true));
            EXPECT_TRUE(w.cmdSave->isEnabled());
            // The edits stay in the boxes, so the user can correct the blank one and save again.
            EXPECT_EQ(w.txtSalutation->toPlainText(), texts[0]);
            // Unloaded so the next pass starts from the stored row again.
            frmEditLetters::unload();
        }
    }
}

TEST_F(LetterSettings, SwitchingLettersOffersTheSaveFirst) {
    // No: the edits go, the next letter shows, the boxes stay editable.
    frmEditLetters& w = openForEditing();
    fill(w, Texts);
    // No drops the edits to letter 1 and lets the switch go ahead.
    prompts.expectMessage(SaveQuestion, prompts::Icon::Information, "Brantmoor 2", prompts::Answer::No);
    w.TabStrip1->setCurrentIndex(1);
    prompts.verify();
    EXPECT_EQ(w.letterShown(), 2);
    EXPECT_EQ(shown(w), Letter2);
    EXPECT_EQ(row(1), Letter1);
    EXPECT_TRUE(editable(w, true));
    // Save is disabled again because the newly shown letter has no edits, yet the boxes stay in
    // edit mode.
    EXPECT_FALSE(w.cmdSave->isEnabled());

    // Yes: the letter still shown is saved, then the chosen one shows.
    fill(w, Texts);
    // Yes saves the letter still shown, row 2, before tab 2 (letter 3) appears.
    prompts.expectMessage(SaveQuestion, prompts::Answer::Yes);
    w.TabStrip1->setCurrentIndex(2);
    prompts.verify();
    // The save reached row 2, the letter shown when the tab was clicked, not row 3, the one
    // chosen.
    EXPECT_EQ(row(2), Texts.join('|').toStdString());
    EXPECT_EQ(w.letterShown(), 3);
    EXPECT_EQ(shown(w), row(3));
    EXPECT_TRUE(editable(w, false));  // the save locked them

    // Back to the saved letter: it shows what was saved.
    w.TabStrip1->setCurrentIndex(1);
    EXPECT_EQ(shown(w), Texts.join('|').toStdString());
}

TEST_F(LetterSettings, ASaveRefusedOrFailedOnSwitchingKeepsTheLetterAndItsEdits) {
    frmEditLetters& w = openForEditing();
    QStringList texts = Texts;
    // A single blank makes the footer count as blank, so the Yes answer runs into the all-boxes
    // refusal.
    texts[2] = " ";
    fill(w, texts);
    prompts.expectMessage(SaveQuestion, prompts::Answer::Yes);
    prompts.expectMessage(AllBoxes);
    // The refused save cancels the switch: the tab goes back to 0 and letter 1 stays shown with
    // every edit.
    w.TabStrip1->setCurrentIndex(1);
    prompts.verify();
    EXPECT_EQ(w.TabStrip1->currentIndex(), 0);
    EXPECT_EQ(w.letterShown(), 1);
    EXPECT_EQ(shown(w), texts.join('|').toStdString());
    EXPECT_TRUE(w.cmdSave->isEnabled());
    EXPECT_TRUE(editable(w, true));

    // The row has gone meanwhile: the failure is shown and the edits stay.
    retype(w.txtFooter, "Complete now.");
    // Removing the row under the window makes the save fail instead of being refused.
    conn().execute("Delete From Letters Where LetterID = 1");
    prompts.expectMessage(SaveQuestion, prompts::Answer::Yes);
    // Only "EOF" is matched in the failure message, as that is the part this test pins down.
    prompts.expectMessageContaining("EOF");
    w.TabStrip1->setCurrentIndex(2);
    prompts.verify();
    EXPECT_EQ(w.letterShown(), 1);
    EXPECT_EQ(w.TabStrip1->currentIndex(), 0);
    EXPECT_EQ(w.txtFooter->toPlainText(), "Complete now.");
    EXPECT_TRUE(w.cmdSave->isEnabled());
    EXPECT_EQ(row(1), "");  // never added

    // Declining then lets the switch go ahead.
    prompts.expectMessage(SaveQuestion, prompts::Answer::No);
    w.TabStrip1->setCurrentIndex(2);
    EXPECT_EQ(w.letterShown(), 3);
    EXPECT_EQ(shown(w), row(3));
}

TEST_F(LetterSettings, ALetterThatCannotBeReadShowsEmptyBoxesNotThePreviousOne) {
    frmEditLetters& w = openForEditing();
    // With row 2 gone the boxes are cleared, giving "|||", and Save stays disabled since nothing
    // was edited.
    conn().execute("Delete From Letters Where LetterID = 2");
    w.TabStrip1->setCurrentIndex(1);
    EXPECT_EQ(shown(w), "|||");
    EXPECT_FALSE(w.cmdSave->isEnabled());

    w.TabStrip1->setCurrentIndex(0);
    ASSERT_EQ(shown(w), Letter1);
    // A save that fails says why and keeps the edits.
    fill(w, Texts);
    // Dropping the table makes both the save and any later read fail.
    conn().execute("Drop Table Letters");
    // The failure message names the table; the edits and the enabled Save remain.
    prompts.expectMessageContaining("Letters");
    w.cmdSave->click();
    prompts.verify();
    EXPECT_EQ(shown(w), Texts.join('|').toStdString());
    EXPECT_TRUE(w.cmdSave->isEnabled());

    // A letter that cannot be read: empty boxes, and nothing offered for editing.
    prompts.expectMessage(SaveQuestion, prompts::Answer::No);
    // No skips the save; the read of letter 3 then fails and its message names the table too.
    prompts.expectMessageContaining("Letters");
    w.TabStrip1->setCurrentIndex(2);
    prompts.verify();
    EXPECT_EQ(w.letterShown(), 3);
    EXPECT_EQ(shown(w), "|||");  // letter 1's texts would be saved as letter 3's
    EXPECT_FALSE(w.cmdSave->isEnabled());
    // Edit is disabled as well, so nothing can be typed into the empty boxes and then saved as
    // that letter.
    EXPECT_FALSE(w.cmdEdit->isEnabled());
    EXPECT_TRUE(editable(w, false));
}

TEST_F(LetterSettings, EachBoxHoldsAtMost255CharactersHoweverTheTextArrives) {
    frmEditLetters& w = openForEditing();
    const QString full(255, QLatin1Char('a'));
    for (LetterTextBox* b : boxes(w)) {
        SCOPED_TRACE(b->objectName().toStdString());
        // 254 characters plus a Return make 255, the limit, so the Return is still accepted.
        retype(b, QString(254, QLatin1Char('a')));
        typeKeys(b, "\n");  // a line break is a character too
        EXPECT_EQ(b->toPlainText().size(), 255);
        // At the limit both the "b" and the second Return are refused.
        typeKeys(b, "b\n");
        EXPECT_EQ(b->toPlainText(), QString(254, QLatin1Char('a')) + "\n");
        // Moving to the start checks that the refusal does not depend on the cursor being at the
        // end.
        b->moveCursor(QTextCursor::Start);
        typeKeys(b, "b");  // refused wherever it is typed
        EXPECT_EQ(b->toPlainText(), QString(254, QLatin1Char('a')) + "\n");

        // Pasted text is cut to the room left, what the box holds is kept.
        retype(b, QString(250, QLatin1Char('a')));
        QApplication::clipboard()->setText("0123456789");
        b->paste();
        EXPECT_EQ(b->toPlainText(), QString(250, QLatin1Char('a')) + "01234");
        // Over a selection, the selection's room counts.
        b->selectAll();
        QApplication::clipboard()->setText(full + "zzz");
        b->paste();
        EXPECT_EQ(b->toPlainText(), full);
    }
    // A full 255 characters in each box are stored uncut in every column.
    fill(w, {full, full, full, full});
    w.cmdSave->click();
    EXPECT_EQ(row(1), QStringList(4, full).join('|').toStdString());
}

TEST_F(LetterSettings, CloseOffersTheSaveAndAFailedOneKeepsTheWindow) {
    frmEditLetters* w = &openForEditing();
    // The empty introduction makes the Yes answer on closing run into the all-boxes refusal.
    fill(*w, {"Hello", "", "c", "d"});
    prompts.expectMessage(SaveQuestion, prompts::Icon::Information, "Brantmoor 2", prompts::Answer::Yes);
    prompts.expectMessage(AllBoxes);
    w->cmdClose->click();
    flushDeletes();
    // The failed save keeps the window loaded even after deferred deletes run, with the edits
    // intact.
    ASSERT_TRUE(frmEditLetters::isLoaded());
    EXPECT_EQ(w->txtSalutation->toPlainText(), "Hello");

    retype(w->txtIntro, "b");
    prompts.expectMessage(SaveQuestion, prompts::Answer::Yes);
    // With all four boxes filled, Yes saves and the close goes ahead, and the window is gone once
    // deletes are flushed.
    w->cmdClose->click();
    flushDeletes();
    EXPECT_FALSE(frmEditLetters::isLoaded());
    EXPECT_EQ(row(1), "Hello|b|c|d");
}

TEST_F(LetterSettings, TheConfigurationWindowOpensItForEveryUser) {
    // Level 1 is below supervisor, yet the settings window still opens the letters window for
    // reading.
    app::UserAccessLevel = 1;
    frmSettings& s = frmSettings::instance();
    s.loadinitialdata();
    // The handler checks the window while it is modal and returns Rejected to close it; the
    // settings window must stay loaded afterwards.
    prompts.expectModal("frmEditLetters", [](QDialog& d) {
        auto& w = static_cast<frmEditLetters&>(d);
        EXPECT_EQ(w.letterShown(), 1);
        EXPECT_EQ(w.txtSalutation->toPlainText(), "Dear");
        EXPECT_FALSE(w.txtSalutation->isEnabled());
        return int(QDialog::Rejected);
    });
    s.cmdLetterSettings->click();
    prompts.verify();
    flushDeletes();
    EXPECT_FALSE(frmEditLetters::isLoaded());
    EXPECT_TRUE(frmSettings::isLoaded());
}

TEST_F(LetterSettings, HelpOpensItsPage) {
    RecordingLauncher l;
    launcher::setLauncher(&l);
    mdiMainForm::instance();
    open().cmdHelp->click();
    ASSERT_EQ(l.urls.size(), 1);
    // Help resolves to help/lettersettings.html under the fixture's dir(), passed as a local-file
    // URL.
    EXPECT_EQ(l.urls[0].toLocalFile(), QDir(dir()).filePath("help/lettersettings.html"));
}

// Each letter is saved against the row as it was read for its tab: another desk's change
// to one letter, if only of letter case, refuses that letter's save and no other.
TEST_F(LetterSettings, ASaveOverAnotherDesksChangeIsRefusedLetterByLetter) {
    // Shown when the row has changed since the window read it; the save then writes nothing.
    const QString changed =
        "These details were changed at another desk after this window read them, so they have not "
        "been saved.\nPlease close the window and open it again to see the changes.";
    // Rows 1 and 2 start equal to Texts, so letter 2 stays as read while letter 1 is changed under
    // the window.
    for (int id : {1, 2})
        conn().execute("Update Letters Set Salutation = ?, Intro = ?, Footer = ?, Finish = ? Where LetterID = ?",
                       {Texts[0], Texts[1], Texts[2], Texts[3], id});
    frmEditLetters& w = openForEditing();
    retype(w.txtSalutation, "Dear guest");
    // This differs from what the window read only in letter case; the save still counts it as a
    // change.
    conn().execute("Update Letters Set Intro = 'WE LOOK FORWARD TO YOUR VISIT.' Where LetterID = 1");  // another desk
    // Kept so the refused save can be shown to have left the row exactly as the other desk wrote
    // it.
    const std::string first = row(1);
    prompts.expectMessage(changed);
    w.cmdSave->click();
    EXPECT_EQ(row(1), first);

    // No drops the refused edit; letter 2 is read when its tab shows, so its later save compares
    // against an unchanged row.
    prompts.expectMessage(SaveQuestion, prompts::Answer::No);
    w.TabStrip1->setCurrentIndex(1);
    EXPECT_EQ(w.letterShown(), 2);
    retype(w.txtSalutation, "Dear guest");
    w.cmdSave->click();
    // Only the salutation was retyped; the other three fields keep the values read from the row.
    EXPECT_EQ(row(2), "Dear guest|We look forward to your visit.|Kind regards from the desk.|Best wishes,");
}

}  // namespace
