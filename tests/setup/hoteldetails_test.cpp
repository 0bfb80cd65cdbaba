/*
 * These tests cover the hotel address window. It edits the single Hotels row with HotelNo 1, shows
 * it read-only until a supervisor clicks Edit, and stores trimmed values on Save. Save checks the
 * required boxes in order, refuses to write over another desk's change, and reports a failing
 * write. Close offers to save first. The fixture sets supervisor level in SetUp. TearDown unloads
 * the window and the main form, flushes deferred deletions and resets the launcher and the level,
 * so each test starts from a fresh window. The helpers change the boxes through key events, as a
 * user would, and read the row back as one "|"-joined string for comparison.
 */
#include "core/globals.h"
#include "program/mdiMainForm.h"
#include "platform/desktop/launcher.h"
#include "setup/frmHotelDetails.h"
#include "support/fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Expected when Edit is clicked below level 3.
const QString Supervisor = "You need supervisor access level to carry out this command.";
// The question Close asks when there are unsaved edits.
const QString SaveQuestion = "Would you like to save the hotel address?";

// Delivers pending DeferredDelete events now, so widgets scheduled with deleteLater are destroyed
// before isLoaded or the next open is checked.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Sends one press and one release per character. The key code is the character's upper-case code,
// which matches Qt's letter keys, e.g. 'x' gives Qt::Key_X, while the event text keeps the
// character as typed.
void typeKeys(QWidget* w, const QString& text) {
    for (QChar c : text) {
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
}

// Selecting everything and pressing Delete empties the box first, so the new text replaces the old
// instead of being added to it. An empty text leaves the box empty.
void retype(QLineEdit* box, const QString& text) {
    box->selectAll();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &press);
    typeKeys(box, text);
}

// Keeps every URL it is asked to open and reports success. Program checks and starts also report
// success without running anything.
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

class HotelDetailsWindow : public QuorvelTest {
protected:
    void SetUp() override {
        QuorvelTest::SetUp();
        // Most tests edit the row, so they start at supervisor level; the edit-rights test lowers
        // the level itself.
        app::UserAccessLevel = app::Supervisor;
    }
    void TearDown() override {
        frmHotelDetails::unload();
        mdiMainForm::unload();
        flushDeletes();
        // The help test installs a launcher that lives on its own stack, so it is cleared here
        // before that object goes away.
        launcher::setLauncher(nullptr);
        app::UserAccessLevel = 0;
        QuorvelTest::TearDown();
    }

    frmHotelDetails& open() {
        // Fills the boxes from the stored row; the first test shows null columns arriving as empty
        // boxes.
        frmHotelDetails& w = frmHotelDetails::instance();
        w.loadinitialdata();
        return w;
    }
    frmHotelDetails& openForEditing() {
        frmHotelDetails& w = open();
        // At level 3 this enables the boxes and Browse; Save stays disabled until something
        // changes.
        w.cmdEdit->click();
        return w;
    }
    // Builds "Update Hotels Set f1 = ?, f2 = ?, … Where HotelNo = 1" from the field list. values
    // must therefore be ten entries in that same order. It updates only, so it changes nothing
    // when there is no row.
    void setRow(const QVariantList& values) {
        QStringList sets;
        for (const QString& c : setup::SingleRow::hotel().fields()) sets << c + " = ?";
        conn().execute("Update Hotels Set " + sets.join(", ") + " Where HotelNo = 1", values);
    }
    // The row's ten values joined by "|"; empty when there is no row.
    std::string row() {
        db::Recordset rs = conn().open("Select * From Hotels Where HotelNo = 1");
        QStringList out;
        if (rs.eof()) return {};
        for (const QString& c : setup::SingleRow::hotel().fields()) out << db::toText(rs.value(c));
        return out.join('|').toStdString();
    }
    static std::string joined(const QStringList& l) { return l.join('|').toStdString(); }
    // True only when all ten boxes and Browse are in the asked state; one mismatch gives false.
    static bool editable(frmHotelDetails& w, bool on) {
        for (QLineEdit* b : w.txtHotel)
            if (b->isEnabled() != on) return false;
        return w.cmdBrowse->isEnabled() == on;
    }
    // A complete address typed over whatever the boxes hold.
    static void fill(frmHotelDetails& w, const QStringList& texts) {
        // QStringList::value gives an empty string past the end, so a shorter list leaves the
        // remaining boxes empty.
        for (int i = 0; i < 10; ++i) retype(w.txtHotel[i], texts.value(i));
    }
    // A complete address in field order: required and optional values, with the logo path last in
    // box 9.
    const QStringList Full = {"Harbour View",
                              "1 Quay Street",
                              "Old Town",
                              "Whitby",
                              "North Yorkshire",
                              "YO21 3PU",
                              "01947 600100",
                              "desk@harbourview.example",
                              "www.harbourview.example",
                              "/srv/logo.gif"};
};

TEST_F(HotelDetailsWindow, ShowsItsCaptionsAndOpensReadOnlyWithTheRow) {
    setRow({"Harbour View", "1 Quay Street", QVariant(), "Whitby", "North Yorkshire", "YO21 3PU", QVariant(),
            "desk@harbourview.example", QVariant(), "/srv/logo.gif"});
    frmHotelDetails& w = open();
    EXPECT_EQ(w.windowTitle(), "Hotel Address");
    EXPECT_EQ(w.Label1->text(), "Hotel Address Details");
    EXPECT_EQ(w.Label11->text(), "Specify the hotel, motel or guest house address for invoices and reports.");
    EXPECT_EQ(w.Label14->text(), "Max Size: 250 x 150 Pixels");
    EXPECT_EQ(w.Label12->text(), "* Required Details.");
    const QStringList captions = {"* Name:",     "* Address1:", "Address2:",      "* City:",          "* County:",
                                  "* Postcode:", "Tel no:",     "Email address:", "Website address:", "Invoice Logo:"};
    const QStringList labels = {"Label2", "Label3", "Label4", "Label5",  "Label6",
                                "Label7", "Label8", "Label9", "Label10", "Label13"};
    // Each box must be the txtHotel entry of the same index and the buddy of its caption label;
    // ASSERT stops at the first box that is missing.
    for (int i = 0; i < 10; ++i) {
        QLineEdit* box = w.findChild<QLineEdit*>(QString("txtHotel_%1").arg(i));
        ASSERT_EQ(box, w.txtHotel[i]) << i;
        QLabel* label = w.findChild<QLabel*>(labels[i]);
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(label->text(), captions[i]);
        EXPECT_EQ(label->buddy(), box) << i;
    }
    const QStringList shown = {"Harbour View",
                               "1 Quay Street",
                               "",
                               "Whitby",
                               "North Yorkshire",
                               "YO21 3PU",
                               "",
                               "desk@harbourview.example",
                               "",
                               "/srv/logo.gif"};
    QStringList texts;
    for (QLineEdit* b : w.txtHotel) texts << b->text();
    EXPECT_EQ(joined(texts), joined(shown));
    EXPECT_TRUE(editable(w, false));
    EXPECT_FALSE(w.cmdSave->isEnabled());

    // Tab order: the boxes, Browse, Edit, Save, Help, Close.
    QStringList order;
    // Follows the focus chain from the first box and skips widgets that do not take Tab focus.
    // Fifteen stops cover the ten boxes and the five buttons.
    QWidget* at = w.txtHotel[0];
    for (int i = 0; i < 15; ++i) {
        order << at->objectName();
        do at = at->nextInFocusChain();
        while (!(at->focusPolicy() & Qt::TabFocus));
    }
    EXPECT_EQ(order.join(' ').toStdString(),
              "txtHotel_0 txtHotel_1 txtHotel_2 txtHotel_3 txtHotel_4 txtHotel_5 txtHotel_6 txtHotel_7 "
              "txtHotel_8 txtHotel_9 cmdBrowse cmdEdit cmdSave cmdHelp cmdClose");
}

TEST_F(HotelDetailsWindow, EditNeedsASupervisorThenAnyChangeEnablesSave) {
    // Below supervisor level, Edit shows the refusal and leaves the boxes disabled, so the typed
    // key does not enable Save.
    for (int level : {1, 2}) {
        app::UserAccessLevel = level;
        frmHotelDetails& w = open();
        prompts.expectMessage(Supervisor, prompts::Icon::Information, "Brantmoor 2");
        w.cmdEdit->click();
        EXPECT_TRUE(editable(w, false)) << level;
        typeKeys(w.txtHotel[0], "x");  // disabled: nothing happens
        EXPECT_FALSE(w.cmdSave->isEnabled());
        frmHotelDetails::unload();
    }
    app::UserAccessLevel = 3;
    // Each of the ten boxes is tried in a fresh window: one typed character in any box must enable
    // Save.
    for (int i = 0; i < 10; ++i) {
        frmHotelDetails& w = openForEditing();
        EXPECT_TRUE(editable(w, true));
        EXPECT_FALSE(w.cmdSave->isEnabled()) << i;
        typeKeys(w.txtHotel[i], "x");
        EXPECT_TRUE(w.cmdSave->isEnabled()) << i;
        frmHotelDetails::unload();
    }
}

// A save over a change made at another desk since the window read the row is refused
// and says so, even when the change was only one of letter case; the window's own
// earlier save is no such change.
TEST_F(HotelDetailsWindow, ASaveOverAnotherDesksChangeIsRefused) {
    const QString changed =
        "These details were changed at another desk after this window read them, so they have not "
        "been saved.\nPlease close the window and open it again to see the changes.";
    // Row values stored as empty strings, not nulls, so the row read back has empty fields between
    // the bars.
    setRow({"Harbour View", "1 Quay Street", "", "Whitby", "North Yorkshire", "YO21 3PU", "01947 600100", "", "", ""});
    frmHotelDetails& w = openForEditing();
    retype(w.txtHotel[6], "01947 600200");
    // This first save is the window's own change. The later refusal comes only from the Name
    // change made behind the window, which differs only in letter case.
    w.cmdSave->click();
    EXPECT_FALSE(w.cmdSave->isEnabled());
    w.cmdEdit->click();
    retype(w.txtHotel[6], "01947 600300");
    conn().execute("Update Hotels Set Name = 'HARBOUR VIEW' Where HotelNo = 1");  // another desk
    // This message is expected with an empty caption, unlike the others.
    prompts.expectMessage(changed, prompts::Icon::Information, "");
    w.cmdSave->click();
    EXPECT_TRUE(w.cmdSave->isEnabled()) << "the edits stay on screen";
    // The row holds the first save's phone number and the other desk's name; the refused 600300
    // was not written.
    EXPECT_EQ(row(), "HARBOUR VIEW|1 Quay Street||Whitby|North Yorkshire|YO21 3PU|01947 600200|||");
}

TEST_F(HotelDetailsWindow, SaveStoresTrimmedValuesSilentlyAndLocksTheBoxes) {
    frmHotelDetails& w = openForEditing();
    QStringList padded;
    // Two leading spaces and one trailing space, e.g. "  Whitby " must be stored as "Whitby".
    for (const QString& s : Full) padded << "  " + s + " ";
    padded[2] = padded[6] = padded[7] = padded[8] = padded[9] = "   ";  // the optional ones may be empty
    // Boxes 2 and 6 to 9 hold only spaces; they are stored empty, which shows that the optional
    // boxes pass when blank.
    fill(w, padded);
    w.cmdSave->click();  // no message confirms it
    EXPECT_EQ(row(), "Harbour View|1 Quay Street||Whitby|North Yorkshire|YO21 3PU||||");
    EXPECT_TRUE(editable(w, false));
    EXPECT_FALSE(w.cmdSave->isEnabled());
}

// Only the first blank required box in box order is reported, whatever order the case lists it in.
// For example, {5, 4, 3} reports the city (box 3), and all blank reports the name.
TEST_F(HotelDetailsWindow, RequiredBoxesAreCheckedInOrderAndNothingIsWritten) {
    struct Case {
        std::vector<int> blank;  // boxes left blank (only spaces)
        const char* message;
    } cases[] = {
        {{0}, "Please enter your hotel name."},
        {{1}, "Please enter the first line of your address."},
        {{3}, "Please enter your city name."},
        {{4}, "Please enter your county."},
        {{5}, "Please enter your postcode."},
        {{5, 4, 3}, "Please enter your city name."},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "Please enter your hotel name."},
    };
    // Read once before the loop; every refused save must leave this same row.
    const std::string before = row();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        frmHotelDetails& w = openForEditing();
        QStringList texts = Full;
        for (int b : c.blank) texts[b] = "  ";
        fill(w, texts);
        // The focus is put on the logo box so the check at the end can show that the failing check
        // does not move it.
        w.txtHotel[9]->setFocus();
        prompts.expectMessage(c.message, prompts::Icon::Information, "Brantmoor 2");
        w.cmdSave->click();
        EXPECT_EQ(row(), before);
        EXPECT_TRUE(editable(w, true));
        EXPECT_TRUE(w.cmdSave->isEnabled());
        EXPECT_EQ(w.focusWidget(), w.txtHotel[9]);  // the focus is not moved
        frmHotelDetails::unload();
        prompts.verify();
    }
}

TEST_F(HotelDetailsWindow, CloseOffersTheSaveAndARefusedSaveKeepsTheEdits) {
    // A pointer, because the window is opened again further down and w is pointed at the new
    // instance.
    frmHotelDetails* w = &openForEditing();
    QStringList texts = Full;
    texts[5] = "";
    fill(*w, texts);
    prompts.expectMessage(SaveQuestion, prompts::Icon::Information, "Brantmoor 2", prompts::Answer::Yes);
    // Yes to the question starts the save, which then stops at the blank postcode, so the window
    // stays open with the edits.
    prompts.expectMessage("Please enter your postcode.");
    w->cmdClose->click();
    flushDeletes();
    ASSERT_TRUE(frmHotelDetails::isLoaded());
    EXPECT_EQ(w->txtHotel[0]->text(), "Harbour View");
    // "Your Hotel Name" plus its bar is 16 characters; the fixture's row is still there,
    // unchanged.
    EXPECT_EQ(row().substr(0, 16), "Your Hotel Name|");

    // Completed and closed with Yes: saved and gone.
    typeKeys(w->txtHotel[5], "YO21 3PU");
    // A shorter form with no icon or caption given; the answer Yes saves the row and closes the
    // window.
    prompts.expectMessage(SaveQuestion, prompts::Answer::Yes);
    w->cmdClose->click();
    flushDeletes();
    EXPECT_FALSE(frmHotelDetails::isLoaded());
    EXPECT_EQ(row(), joined(Full));

    // No: gone without saving.
    w = &openForEditing();
    retype(w->txtHotel[0], "Other");
    // No closes the window and drops the retyped name, so the row still matches Full.
    prompts.expectMessage(SaveQuestion, prompts::Answer::No);
    w->cmdClose->click();
    flushDeletes();
    EXPECT_FALSE(frmHotelDetails::isLoaded());
    EXPECT_EQ(row(), joined(Full));
}

TEST_F(HotelDetailsWindow, AMissingRowOpensEmptyAndTheSaveFailureIsShown) {
    conn().execute("Delete From Hotels");
    frmHotelDetails& w = openForEditing();
    // With no row, every box opens empty and Save is not enabled.
    for (QLineEdit* b : w.txtHotel) EXPECT_EQ(b->text(), "");
    EXPECT_FALSE(w.cmdSave->isEnabled());
    fill(w, Full);
    // The failed save shows a message containing "EOF", and the window stays editable with Save
    // enabled.
    prompts.expectMessageContaining("EOF");
    w.cmdSave->click();
    EXPECT_EQ(row(), "");  // never added
    EXPECT_TRUE(editable(w, true));
    EXPECT_TRUE(w.cmdSave->isEnabled());
}

TEST_F(HotelDetailsWindow, BrowsePutsThePictureIntoTheLogoBox) {
    frmHotelDetails& w = openForEditing();
    // An empty file name stands for a cancelled dialog: the logo box and Save are left as they
    // were.
    prompts.expectOpenFile("");  // cancelled: no change, no message
    w.cmdBrowse->click();
    EXPECT_EQ(w.txtHotel[9]->text(), "");
    EXPECT_FALSE(w.cmdSave->isEnabled());
    prompts.expectOpenFile("/srv/pictures/logo.jpg");
    w.cmdBrowse->click();
    EXPECT_EQ(w.txtHotel[9]->text(), "/srv/pictures/logo.jpg");
    EXPECT_TRUE(w.cmdSave->isEnabled());
}

TEST_F(HotelDetailsWindow, HelpOpensItsPage) {
    RecordingLauncher l;
    launcher::setLauncher(&l);
    // The main form exists before Help is clicked.
    mdiMainForm::instance();
    open().cmdHelp->click();
    ASSERT_EQ(l.urls.size(), 1);
    // Help asks the launcher for one local file, help/hoteldetails.html under the test directory.
    EXPECT_EQ(l.urls[0].toLocalFile(), QDir(dir()).filePath("help/hoteldetails.html"));
}

}  // namespace
