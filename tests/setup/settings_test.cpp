/*
 * GoogleTest cases drive the System Configuration window, frmSettings, with key events and button
 * clicks, then compare its controls, the in-memory HotelSettings and the database Settings row
 * with expected values. The fixture sets the access level and HotelSettings before each test.
 * Afterwards it unloads every window, delivers the deferred deletes and clears the launcher. A
 * test gets the single window through instance(), fills it with loadinitialdata(), and may click
 * Edit. Each message box it expects is queued on prompts before the click that raises it, and
 * row() renders the Settings row as pipe-joined text for comparison.
 */
#include "core/forms.h"
#include "core/frmSystemUsers.h"
#include "core/globals.h"
#include "program/mdiMainForm.h"
#include "core/textrules.h"
#include "core/clsDBConnection.h"
#include "platform/desktop/launcher.h"
#include "setup/frmHotelDetails.h"
#include "setup/frmSettings.h"
#include "support/fixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// These texts are compared exactly with what the window shows, so a wording change there must be
// copied here.
const QString Supervisor = "You need supervisor access level to carry out this command.";
const QString SaveQuestion = "Would you like to save the settings?";
const QString Restart = "The changes you have made will be reflected the next time this program is re-started.";
const QString BackupQuestion = "You are about to backup the database. Do you want to proceed?";

// Windows that are unloaded or closed are only destroyed when their DeferredDelete events are
// delivered; sending them here lets isLoaded() report the destruction within the same test.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Key presses as the keyboard sends them, one character at a time.
void typeKeys(QWidget* w, const QString& text) {
    for (QChar c : text) {
        // For letters the upper-case Unicode value equals the Qt key code, for example 'a' gives
        // 0x41, which is Qt::Key_A. The event text keeps the original case, so the box inserts the
        // character as typed.
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
}

// No text is attached, so this suits keys a control handles by code alone, such as Key_Down in a
// combo or Key_Delete in a line edit.
void pressKey(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// The names of the controls the Tab key visits, from first on.
std::string tabOrder(QWidget* first, int count) {
    QStringList names;
    QWidget* at = first;
    // The walk follows nextInFocusChain and skips widgets without TabFocus. If the chain returns
    // to first before count names are collected, first is listed again, so a short chain shows up
    // as a mismatch rather than a shorter list.
    for (int i = 0; i < count && at; ++i) {
        names << at->objectName();
        do at = at->nextInFocusChain();
        while (at && at != first && !(at->focusPolicy() & Qt::TabFocus));
    }
    // Space-joined text lets GoogleTest print both orders side by side when they differ.
    return names.join(' ').toStdString();
}

// Empties a box and types text into it, as a user selecting all and typing would.
void retype(QLineEdit* box, const QString& text) {
    // Clearing by keys rather than setText sends the edit through the box's own key handling, so
    // its length limit and edit reactions apply as they would for a user.
    box->selectAll();
    pressKey(box, Qt::Key_Delete);
    typeKeys(box, text);
}

// Stands in for the desktop launcher: it records each URL instead of opening it, and reports
// success for programs without starting anything.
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

class SettingsWindow : public QuorvelTest {
protected:
    // A supervisor level lets Edit succeed. The known HotelSettings values let tests see which
    // fields a save copies into memory at once.
    void SetUp() override {
        QuorvelTest::SetUp();
        app::UserAccessLevel = app::Supervisor;
        app::HotelSettings.backupPath.clear();
        app::HotelSettings.currencySymbol = "$";
        app::HotelSettings.roomCalculation = 0;
        app::HotelSettings.taxable = false;
        app::HotelSettings.taxRate = 5;
    }
    // Windows are unloaded and their deletes flushed before the launcher is cleared and the base
    // fixture tears down, so no window outlives the state it reads.
    void TearDown() override {
        frmSettings::unload();
        frmSystemUsers::unload();
        frmHotelDetails::unload();
        mdiMainForm::unload();
        flushDeletes();
        launcher::setLauncher(nullptr);
        app::UserAccessLevel = 0;
        app::HotelSettings.backupPath.clear();
        app::HotelSettings.currencySymbol.clear();
        app::HotelSettings.taxRate = 0;
        QuorvelTest::TearDown();
    }

    // loadinitialdata reads the Settings row into the boxes; every test that checks shown values
    // goes through it.
    frmSettings& open() {
        frmSettings& w = frmSettings::instance();
        w.loadinitialdata();
        return w;
    }
    frmSettings& openForEditing() {
        frmSettings& w = open();
        w.cmdEdit->click();
        return w;
    }
    // The values are bound as parameters, so a default QVariant is written as NULL. Only the row
    // with SettingsID 1 is touched.
    void setRow(const QVariant& currency, const QVariant& calculation, const QVariant& taxable, const QVariant& rate,
                const QVariant& path) {
        conn().execute(
            "Update Settings Set CurrencySymbol = ?, RoomCalculation = ?, Taxable = ?, TaxRate = ?, "
            "BackupPath = ? Where SettingsID = 1",
            {currency, calculation, taxable, rate, path});
    }
    // The row as "CurrencySymbol|RoomCalculation|Taxable|TaxRate|BackupPath".
    std::string row() {
        // A missing row gives "<no row>" and a NULL column "<null>", so those cases stay distinct
        // from an empty text. For example, an empty backup path shows as "$|0|0|5|".
        db::Recordset rs = conn().open("Select * From Settings Where SettingsID = 1");
        if (rs.eof()) return "<no row>";
        QStringList out;
        for (const char* c : {"CurrencySymbol", "RoomCalculation", "Taxable", "TaxRate", "BackupPath"})
            out << (rs.value(c).isNull() ? QStringLiteral("<null>") : db::toText(rs.value(c)));
        return out.join('|').toStdString();
    }
    // The five value controls that Edit and a save enable or disable together; Browse and Backup
    // Now are checked separately.
    static QList<QWidget*> values(frmSettings& w) {
        return {w.txtCurrency, w.cboCalculation, w.cboTaxable, w.txtTaxRate, w.txtBackupPath};
    }
    // Returns true for an empty list and false at the first control whose state differs.
    static bool allEnabled(const QList<QWidget*>& ws, bool enabled) {
        for (QWidget* x : ws)
            if (x->isEnabled() != enabled) return false;
        return true;
    }
    QString backupFolder() {
        // mkpath also succeeds when the folder already exists, so repeated calls within a test are
        // harmless.
        QDir(dir()).mkpath("backups");
        return QDir(dir()).filePath("backups");
    }
};

// Checks the captions, label buddies, typing limits, combo entries and tab order. The combos store
// 0 and 1 as item data, the same numbers setRow writes and row() reads back.
TEST_F(SettingsWindow, ShowsItsCaptionsListsAndTabOrder) {
    frmSettings& w = open();
    EXPECT_EQ(w.windowTitle(), "System Configuration");
    EXPECT_EQ(w.Label8->text(), "System Configuration");
    EXPECT_EQ(w.Label11->text(),
              "Configure this system with rooms and costs associated with the hotel, motel or guest house.");
    EXPECT_EQ(w.fraBilling->title(), "System Configuration");
    EXPECT_EQ(w.Label7->text(), "Room Booking Calculation");
    EXPECT_EQ(w.Label5->text(), "Database Backup");
    const struct {
        QLabel* label;
        const char* caption;
        QWidget* box;
    } pairs[] = {{w.Label1, "Currency Symbol:", w.txtCurrency},
                 {w.Label2, "Booking Calculation:", w.cboCalculation},
                 {w.Label3, "Taxable Rooms:", w.cboTaxable},
                 {w.Label4, "Tax Rate (%)", w.txtTaxRate},
                 {w.Label9, "Path:", w.txtBackupPath}};
    for (const auto& p : pairs) {
        EXPECT_EQ(p.label->text(), p.caption);
        EXPECT_EQ(p.label->buddy(), p.box) << p.caption;
    }
    EXPECT_EQ(textrules::limitOf(w.txtCurrency), 4);
    EXPECT_EQ(textrules::limitOf(w.txtTaxRate), 5);
    EXPECT_EQ(textrules::limitOf(w.txtBackupPath), 250);
    ASSERT_EQ(w.cboCalculation->count(), 2);
    EXPECT_EQ(w.cboCalculation->itemText(0), "Per Room");
    EXPECT_EQ(w.cboCalculation->itemData(0).toInt(), 0);
    EXPECT_EQ(w.cboCalculation->itemText(1), "Per Person");
    EXPECT_EQ(w.cboCalculation->itemData(1).toInt(), 1);
    ASSERT_EQ(w.cboTaxable->count(), 2);
    EXPECT_EQ(w.cboTaxable->itemText(0), "No");
    EXPECT_EQ(w.cboTaxable->itemData(0).toInt(), 0);
    EXPECT_EQ(w.cboTaxable->itemText(1), "Yes");
    EXPECT_EQ(w.cboTaxable->itemData(1).toInt(), 1);

    const QStringList order = {"cmdRoomTypes",     "cmdRoomNames",      "cmdSeasons",     "cmdRoomRates",
                               "cmdEmailSettings", "cmdLetterSettings", "cmdSystemUsers", "cmdHotelAddress",
                               "cmdVenues",        "cmdVenueDetails",   "txtCurrency",    "cboCalculation",
                               "cboTaxable",       "txtTaxRate",        "txtBackupPath",  "cmdBrowse",
                               "cmdBackupNow",     "cmdEdit",           "cmdSave",        "cmdHelp",
                               "cmdClose"};
    const QStringList captions = {"Room Types",       "Room Names",   "Seasons",       "Room Rates", "Email Settings",
                                  "Invoice Settings", "System Users", "Hotel Address", "Venues",     "Venue Details"};
    for (int i = 0; i < captions.size(); ++i) EXPECT_EQ(w.findChild<QPushButton*>(order[i])->text(), captions[i]);
    // The walk starts at the first button and collects exactly as many names as are expected, so a
    // control that is missing, extra or out of place shows in the joined text.
    EXPECT_EQ(tabOrder(w.findChild<QWidget*>(order.first()), int(order.size())), order.join(' ').toStdString());
}

// Row values appear in the boxes, and every value control, Browse, Backup Now and Save stay
// disabled until Edit.
TEST_F(SettingsWindow, OpensReadOnlyWithTheRowsValues) {
    setRow("EUR", 1, 1, 17.5, "/srv/backups/hotel.mdb");
    frmSettings& w = open();
    EXPECT_EQ(w.txtCurrency->text(), "EUR");
    EXPECT_EQ(w.cboCalculation->currentText(), "Per Person");
    EXPECT_EQ(w.cboTaxable->currentText(), "Yes");
    EXPECT_EQ(w.txtTaxRate->text(), shown::numbers("17.5"));
    EXPECT_EQ(w.txtBackupPath->text(), "/srv/backups/hotel.mdb");
    EXPECT_TRUE(allEnabled(values(w), false));
    EXPECT_FALSE(w.cmdBrowse->isEnabled());
    EXPECT_FALSE(w.cmdBackupNow->isEnabled());
    EXPECT_FALSE(w.cmdSave->isEnabled());
    EXPECT_TRUE(w.cmdEdit->isEnabled());
}

// A calculation of 7 and a Taxable of -1 match no entry, so both combos fall back to index 0. The
// NULL columns leave empty boxes.
TEST_F(SettingsWindow, OddAndNullValuesShowTheFirstEntriesAndEmptyBoxes) {
    setRow(QVariant(), 7, -1, QVariant(), QVariant());
    frmSettings& w = open();
    EXPECT_EQ(w.txtCurrency->text(), "");
    EXPECT_EQ(w.cboCalculation->currentText(), "Per Room");
    EXPECT_EQ(w.cboTaxable->currentText(), "No");
    EXPECT_EQ(w.txtTaxRate->text(), "");
    EXPECT_EQ(w.txtBackupPath->text(), "");
    EXPECT_FALSE(w.cmdSave->isEnabled());

    // A later save stores the entries shown.
    w.cmdEdit->click();
    // One typed character makes the window count a change so that Save is offered. The blank tax
    // rate is then stored as 0 and the NULL path as an empty text.
    typeKeys(w.txtCurrency, "$");
    prompts.expectMessage(Restart);
    w.cmdSave->click();
    EXPECT_EQ(row(), "$|0|0|0|");
}

// Levels 1 and 2 get the supervisor message and nothing becomes editable. At level 3, each single
// change enables Save, and Close then asks whether to save.
TEST_F(SettingsWindow, EditNeedsASupervisorAndEveryChangeEnablesSave) {
    for (int level : {1, 2}) {
        app::UserAccessLevel = level;
        frmSettings& w = open();
        prompts.expectMessage(Supervisor, prompts::Icon::Information, "Brantmoor 2");
        w.cmdEdit->click();
        EXPECT_TRUE(allEnabled(values(w), false)) << level;
        EXPECT_FALSE(w.cmdBrowse->isEnabled());
        EXPECT_FALSE(w.cmdBackupNow->isEnabled());
        frmSettings::unload();
    }

    app::UserAccessLevel = 3;
    // Each lambda changes exactly one control; Key_Down moves a combo from index 0 to index 1.
    const std::function<void(frmSettings&)> changes[] = {
        [](frmSettings& w) { typeKeys(w.txtCurrency, "x"); },
        [](frmSettings& w) { pressKey(w.cboCalculation, Qt::Key_Down); },
        [](frmSettings& w) { pressKey(w.cboTaxable, Qt::Key_Down); },
        [](frmSettings& w) { typeKeys(w.txtTaxRate, "1"); },
        [](frmSettings& w) { typeKeys(w.txtBackupPath, "x"); },
    };
    int i = 0;
    for (const auto& change : changes) {
        // The index labels any failure with the change that caused it.
        SCOPED_TRACE(i++);
        frmSettings& w = open();
        // Typing into the disabled boxes changes nothing.
        change(w);
        EXPECT_FALSE(w.cmdSave->isEnabled());
        w.cmdEdit->click();
        EXPECT_TRUE(allEnabled(values(w), true));
        EXPECT_TRUE(w.cmdBrowse->isEnabled());
        EXPECT_TRUE(w.cmdBackupNow->isEnabled());
        EXPECT_FALSE(w.cmdSave->isEnabled());  // not before a value changes
        change(w);
        EXPECT_TRUE(w.cmdSave->isEnabled());
        prompts.expectMessage(SaveQuestion, prompts::Answer::No);
        w.cmdClose->click();
        flushDeletes();
        EXPECT_FALSE(frmSettings::isLoaded());
        prompts.verify();
    }
}

// Leading and trailing spaces are trimmed before storing, so " EUR " becomes "EUR". Only
// backupPath is copied into HotelSettings at once.
TEST_F(SettingsWindow, SaveWritesTheRowAndOnlyTheBackupPathTakesEffectAtOnce) {
    setRow("$", 0, 0, 5, "");
    frmSettings& w = openForEditing();
    retype(w.txtCurrency, " EUR ");
    pressKey(w.cboCalculation, Qt::Key_Down);
    pressKey(w.cboTaxable, Qt::Key_Down);
    retype(w.txtTaxRate, " 17.5");
    typeKeys(w.txtBackupPath, "  /srv/backups/hotel.mdb  ");
    prompts.expectMessage(Restart, prompts::Icon::Information, "Brantmoor 2");
    w.cmdSave->click();
    EXPECT_EQ(row(), "EUR|1|1|17.5|/srv/backups/hotel.mdb");
    EXPECT_EQ(app::HotelSettings.backupPath, "/srv/backups/hotel.mdb");
    // The others are read at the next start.
    EXPECT_EQ(app::HotelSettings.currencySymbol, "$");
    EXPECT_EQ(app::HotelSettings.roomCalculation, 0);
    EXPECT_FALSE(app::HotelSettings.taxable);
    EXPECT_EQ(app::HotelSettings.taxRate, 5);
    EXPECT_TRUE(allEnabled(values(w), false));
    EXPECT_FALSE(w.cmdBrowse->isEnabled());
    EXPECT_FALSE(w.cmdBackupNow->isEnabled());
    EXPECT_FALSE(w.cmdSave->isEnabled());
    w.cmdClose->click();  // nothing unsaved: no question
    flushDeletes();
    EXPECT_FALSE(frmSettings::isLoaded());
}

// Another desk saved the settings after this window read them: this save is refused,
// whether the other desk changed a number or only the letter case of the backup path.
TEST_F(SettingsWindow, ASaveOverAnotherDesksChangeIsRefused) {
    const QString changed =
        "These details were changed at another desk after this window read them, so they have not "
        "been saved.\nPlease close the window and open it again to see the changes.";
    // Both updates make the stored row differ from what the window read. One is a tiny numeric
    // change and the other changes letter case only, and each is enough to refuse the save.
    for (const char* otherDesk :
         {"Update Settings Set TaxRate = 17.5000001", "Update Settings Set BackupPath = '/SRV/b.mdb'"}) {
        SCOPED_TRACE(otherDesk);
        setRow("$", 0, 0, 17.5, "/srv/b.mdb");
        frmSettings& w = openForEditing();
        retype(w.txtCurrency, "EUR");
        conn().execute(otherDesk);
        // Taken after the other desk's update, so the check below proves the refused save wrote
        // nothing over it.
        const std::string before = row();
        prompts.expectMessage(changed, prompts::Icon::Information, "Brantmoor 2");
        w.cmdSave->click();
        EXPECT_EQ(row(), before);
        // Save stays enabled, so the edits are still unsaved and Close asks about them.
        EXPECT_TRUE(w.cmdSave->isEnabled());
        prompts.expectMessage("Would you like to save the settings?", prompts::Answer::No);
        w.cmdClose->click();
        flushDeletes();
    }
}

// A blank or all-space rate is shown and stored as 0, while text that is not a number is refused.
// A blank currency is refused after the rate box has already been set to "0". In the stored
// column, "$|0|0|5|" means the row seeded by setRow was left unchanged.
TEST_F(SettingsWindow, TaxRateAndCurrencyChecks) {
    struct Case {
        const char* currency;
        const char* rate;
        const char* message;    // nullptr: saved
        const char* rateShown;  // the tax box afterwards
        const char* stored;     // the row afterwards
    } cases[] = {
        {"EUR", "", nullptr, "0", "EUR|0|0|0|/new/path.mdb"},
        {"EUR", "   ", nullptr, "0", "EUR|0|0|0|/new/path.mdb"},
        {"EUR", "12", nullptr, "12", "EUR|0|0|12|/new/path.mdb"},
        // A mistyped rate is refused rather than stored as no tax at all.
        {"EUR", "17.5%", "Tax rate must be in numerals!", "17.5%", "$|0|0|5|"},
        {"EUR", "abc", "Tax rate must be in numerals!", "abc", "$|0|0|5|"},
        // A blank currency stops the save after a blank rate has become "0".
        {"", "", "Please enter a currency symbol.", "0", "$|0|0|5|"},
        {"   ", "8", "Please enter a currency symbol.", "8", "$|0|0|5|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.currency) + "/" + c.rate);
        setRow("$", 0, 0, 5, "");
        // The in-memory path differs from the row, so the test can see whether a save took over
        // the typed path.
        app::HotelSettings.backupPath = "/old/path.mdb";
        frmSettings& w = openForEditing();
        retype(w.txtCurrency, c.currency);
        retype(w.txtTaxRate, c.rate);
        typeKeys(w.txtBackupPath, "/new/path.mdb");
        prompts.expectMessage(c.message ? c.message : Restart, prompts::Icon::Information, "Brantmoor 2");
        w.cmdSave->click();
        EXPECT_EQ(w.txtTaxRate->text().toStdString(), c.rateShown);
        EXPECT_EQ(row(), c.stored);
        if (c.message) {
            // Nothing taken over, the edits stay editable.
            EXPECT_EQ(app::HotelSettings.backupPath, "/old/path.mdb");
            EXPECT_TRUE(allEnabled(values(w), true));
            EXPECT_TRUE(w.cmdSave->isEnabled());
            // After a refusal, focus goes to the box the message is about: the tax rate for the
            // numerals message and the currency otherwise.
            EXPECT_EQ(w.focusWidget(), QString(c.message).startsWith("Tax") ? w.txtTaxRate : w.txtCurrency);
        } else {
            EXPECT_EQ(app::HotelSettings.backupPath, "/new/path.mdb");
        }
        frmSettings::unload();
        prompts.verify();
    }
}

// "CHF F" has 5 characters against a limit of 4, "12.345" has 6 against 5, and the path is far
// over 250, yet all three are shown and saved whole.
TEST_F(SettingsWindow, StoredValuesLongerThanTheBoxesTakeAreShownAndSavedWhole) {
    // The limits bound what a supervisor types; the row's own values and a chosen file
    // are shown whole and saved unchanged.
    const QString longPath = "/srv/" + QString(260, 'b') + "/hotel.mdb";
    setRow("CHF F", 0, 1, 12.345, longPath);
    frmSettings& w = openForEditing();
    EXPECT_EQ(w.txtCurrency->text(), "CHF F");
    EXPECT_EQ(w.txtTaxRate->text(), shown::number("12.345"));
    EXPECT_EQ(w.txtBackupPath->text(), longPath);
    pressKey(w.cboCalculation, Qt::Key_Down);
    prompts.expectMessage(Restart, prompts::Icon::Information, "Brantmoor 2");
    w.cmdSave->click();
    EXPECT_EQ(row(), ("CHF F|1|1|12.345|" + longPath).toStdString());

    // A chosen file longer than a user may type goes in whole too.
    const QString chosen = "/mnt/" + QString(300, 'c') + "/backup.mdb";
    w.cmdEdit->click();
    prompts.expectSaveFile(chosen);
    w.cmdBrowse->click();
    EXPECT_EQ(w.txtBackupPath->text(), chosen);
    // What is typed stops at the box's limit.
    retype(w.txtTaxRate, "12.3456");
    // Typing "12.3456" stops at the 5-character limit, which leaves "12.34". Likewise the fifth
    // letter after "EURO" is dropped.
    EXPECT_EQ(w.txtTaxRate->text(), "12.34");
    retype(w.txtCurrency, "EURO");
    typeKeys(w.txtCurrency, "S");
    EXPECT_EQ(w.txtCurrency->text(), "EURO");
    prompts.expectMessage(Restart, prompts::Icon::Information, "Brantmoor 2");
    w.cmdSave->click();
    EXPECT_EQ(row(), ("EURO|1|1|12.34|" + chosen).toStdString());
}

// A path of spaces trims to empty, which clears HotelSettings.backupPath at once and stores an
// empty text.
TEST_F(SettingsWindow, BlankBackupPathClearsTheBackupOfferAtOnce) {
    setRow("$", 0, 0, 5, "/srv/hotel.mdb");
    app::HotelSettings.backupPath = "/srv/hotel.mdb";
    frmSettings& w = openForEditing();
    retype(w.txtBackupPath, "   ");
    prompts.expectMessage(Restart);
    w.cmdSave->click();
    EXPECT_EQ(app::HotelSettings.backupPath, "");
    EXPECT_EQ(row(), "$|0|0|5|");
}

// "£|0|0|20|" is the row the test database holds when no setRow has run. The supervisor level is
// checked again at Save, not only at Edit.
TEST_F(SettingsWindow, SaveRefusedToOthersAndAMissingRowIsReported) {
    frmSettings& w = openForEditing();
    typeKeys(w.txtCurrency, "x");
    app::UserAccessLevel = 2;  // the level changed (Log Off) after the Edit
    prompts.expectMessage(Supervisor);
    w.cmdSave->click();
    EXPECT_EQ(row(), "£|0|0|20|");
    EXPECT_TRUE(w.cmdSave->isEnabled());

    app::UserAccessLevel = 3;
    // With the row gone, the save reports the data layer's error and leaves every edit enabled.
    conn().execute("Delete From Settings");
    typeKeys(w.txtBackupPath, "/srv/new.mdb");
    prompts.expectMessageContaining("EOF");  // the layer's "no current record"
    w.cmdSave->click();
    EXPECT_EQ(app::HotelSettings.backupPath, "/srv/new.mdb");  // set before the write failed
    EXPECT_TRUE(w.cmdSave->isEnabled());
    EXPECT_TRUE(allEnabled(values(w), true));
}

// Close asks only while changes are unsaved. Yes saves, shows the restart notice, then closes; No
// closes and leaves the row as it was.
TEST_F(SettingsWindow, CloseAsksWhileThereAreUnsavedChanges) {
    // Nothing changed: no question.
    open().cmdClose->click();
    flushDeletes();
    EXPECT_FALSE(frmSettings::isLoaded());

    // No: closes without saving.
    frmSettings* w = &openForEditing();
    typeKeys(w->txtCurrency, "x");
    prompts.expectMessage(SaveQuestion, prompts::Icon::Information, "Brantmoor 2", prompts::Answer::No);
    w->cmdClose->click();
    flushDeletes();
    EXPECT_FALSE(frmSettings::isLoaded());
    EXPECT_EQ(row(), "£|0|0|20|");

    // Yes: saves, then closes.
    w = &openForEditing();
    retype(w->txtCurrency, "EUR");
    prompts.expectMessage(SaveQuestion, prompts::Answer::Yes);
    prompts.expectMessage(Restart);
    w->cmdClose->click();
    flushDeletes();
    EXPECT_FALSE(frmSettings::isLoaded());
    EXPECT_EQ(row(), "EUR|0|0|20|");
}

// When the save chosen at Close is refused, the window stays open with its edits. reject(), as
// used by the close box, follows the same path, and answering No lets the window go.
TEST_F(SettingsWindow, ARefusedSaveAtCloseKeepsTheWindowOpenWithTheEdits) {
    frmSettings& w = openForEditing();
    retype(w.txtCurrency, "");
    typeKeys(w.txtBackupPath, "/srv/kept.mdb");
    prompts.expectMessage(SaveQuestion, prompts::Answer::Yes);
    prompts.expectMessage("Please enter a currency symbol.");
    w.cmdClose->click();
    flushDeletes();
    ASSERT_TRUE(frmSettings::isLoaded());
    EXPECT_EQ(w.txtBackupPath->text(), "/srv/kept.mdb");
    EXPECT_TRUE(w.cmdSave->isEnabled());
    EXPECT_EQ(row(), "£|0|0|20|");

    // The close box asks the same; No lets the window go.
    prompts.expectMessage(SaveQuestion, prompts::Answer::Yes);
    prompts.expectMessage("Please enter a currency symbol.");
    w.reject();
    flushDeletes();
    ASSERT_TRUE(frmSettings::isLoaded());
    prompts.expectMessage(SaveQuestion, prompts::Answer::No);
    w.reject();
    flushDeletes();
    EXPECT_FALSE(frmSettings::isLoaded());
}

// Backup Now refuses an empty path and does nothing on No. On Yes it copies the database file
// beside the typed name, with a dated suffix before the extension, and never writes the Settings
// row.
TEST_F(SettingsWindow, BackupNowCopiesToTheDatedNameWithoutSaving) {
    const QString folder = backupFolder();
    frmSettings& w = openForEditing();

    prompts.expectMessage("The database cannot be backed up until a path has been specified!");
    w.cmdBackupNow->click();

    typeKeys(w.txtBackupPath, folder + "/hotel.mdb ");
    prompts.expectMessage(BackupQuestion, prompts::Icon::Information, "Brantmoor 2", prompts::Answer::No);
    w.cmdBackupNow->click();
    EXPECT_EQ(app::HotelSettings.backupPath, "");

    // The changed name proves the copy holds the current data, not an older file.
    conn().execute("Update Hotels Set Name = 'Copied' Where HotelNo = 1");
    prompts.expectMessage(BackupQuestion, prompts::Answer::Yes);
    prompts.expectMessage("Backup has completed successfully!", prompts::Icon::Information, "Brantmoor 2");
    w.cmdBackupNow->click();
    const QString copy = folder + "/hotel_20261209.mdb";
    ASSERT_TRUE(QFile::exists(copy));
    {
        clsDBConnection c(copy);
        EXPECT_EQ(db::toText(c.rConnection().scalar("Select Name From Hotels Where HotelNo = 1")), "Copied");
    }
    // For the rest of the session, while the row keeps its old value.
    EXPECT_EQ(app::HotelSettings.backupPath, folder + "/hotel.mdb");
    EXPECT_EQ(row(), "£|0|0|20|");
    // Save stays enabled because the typed path was used for the backup but not saved.
    EXPECT_TRUE(w.cmdSave->isEnabled());
}

// A missing folder gives a message naming why, and no copy appears, but the typed path has already
// been taken into memory.
TEST_F(SettingsWindow, AFailedBackupShowsWhyAndNoSuccess) {
    frmSettings& w = openForEditing();
    const QString path = QDir(dir()).filePath("missing/hotel.mdb");
    typeKeys(w.txtBackupPath, path);
    prompts.expectMessage(BackupQuestion, prompts::Answer::Yes);
    prompts.expectMessageContaining("does not exist");
    w.cmdBackupNow->click();
    EXPECT_FALSE(QFile::exists(QDir(dir()).filePath("missing/hotel_20261209.mdb")));
    EXPECT_EQ(app::HotelSettings.backupPath, path);
}

TEST_F(SettingsWindow, BrowsePutsTheChosenFileIntoTheBox) {
    frmSettings& w = openForEditing();
    typeKeys(w.txtBackupPath, "/old.mdb");
    // Disabling Save first makes it visible whether a chosen file enables it again.
    w.cmdSave->setEnabled(false);  // as after a save
    // An empty answer stands for a cancelled file dialog.
    prompts.expectSaveFile("");    // cancelled: nothing changes, no message
    w.cmdBrowse->click();
    EXPECT_EQ(w.txtBackupPath->text(), "/old.mdb");
    EXPECT_FALSE(w.cmdSave->isEnabled());
    prompts.expectSaveFile("/srv/backups/hotel.mdb");
    w.cmdBrowse->click();
    EXPECT_EQ(w.txtBackupPath->text(), "/srv/backups/hotel.mdb");
    EXPECT_TRUE(w.cmdSave->isEnabled());
}

// At access level 1 every editor button still opens its window, and each window shows the data
// loaded from the database. The expectModal callbacks play the user and return the dialog's
// result.
TEST_F(SettingsWindow, EditorButtonsOpenTheirWindowsLoadedForEveryUser) {
    conn().execute("Insert Into Logon (UserName, UserPassword, UserAccessLevel) Values ('ANN', 'PW', 3)");
    conn().execute("Update Hotels Set Name = 'Harbour View' Where HotelNo = 1");
    app::UserAccessLevel = 1;
    frmSettings& w = open();
    prompts.expectModal("frmSystemUsers", [](QDialog& d) {
        auto* list = d.findChild<QTreeWidget*>("ListView1");
        // Exactly one user is expected after the insert above.
        EXPECT_EQ(list->topLevelItemCount(), 1);
        d.close();
        return int(QDialog::Rejected);
    });
    w.cmdSystemUsers->click();
    prompts.expectModal("frmHotelDetails", [](QDialog& d) {
        EXPECT_EQ(d.findChild<QLineEdit*>("txtHotel_0")->text(), "Harbour View");
        return int(QDialog::Rejected);
    });
    w.cmdHotelAddress->click();
    const struct {
        QPushButton* button;
        const char* window;
    } tables[] = {{w.cmdRoomTypes, "frmRoomTypes"},
                  {w.cmdRoomNames, "frmAddRemoveRooms"},
                  {w.cmdSeasons, "frmSeasons"},
                  {w.cmdRoomRates, "frmRoomRates"}};
    for (const auto& t : tables) {
        prompts.expectModal(t.window, [](QDialog&) { return int(QDialog::Rejected); });
        t.button->click();
    }
    // Closing the editors unloads them once deletes are flushed, while the settings window stays
    // loaded.
    flushDeletes();
    EXPECT_FALSE(frmSystemUsers::isLoaded());
    EXPECT_FALSE(frmHotelDetails::isLoaded());
    EXPECT_TRUE(frmSettings::isLoaded());
}

TEST_F(SettingsWindow, HelpOpensItsPage) {
    // Registered so that Help's URL is recorded instead of opened; TearDown clears it before this
    // stack object goes away.
    RecordingLauncher l;
    launcher::setLauncher(&l);
    mdiMainForm::instance();
    open().cmdHelp->click();
    ASSERT_EQ(l.urls.size(), 1);
    // The page is expected as a local file under the test folder.
    EXPECT_EQ(l.urls[0].toLocalFile(), QDir(dir()).filePath("help/generalsettings.html"));
}

// System Configuration while the folder of the database file is away: opened then, it
// says why and offers no Edit over boxes that were never read; its Save then says that
// nothing was saved and keeps the edits; opened again once the file is back, it reads them.
TEST_F(SettingsWindow, WhileTheFileIsAwayNothingUnreadIsOfferedAndASaveSaysItWasNotSaved) {
    setRow("$", 0, 0, 17.5, "");
    const QString folder = QFileInfo(dbPath).absolutePath();
    const std::string before = row();

    frmSettings& w = openForEditing();
    retype(w.txtCurrency, "EUR");
    // Renaming the folder makes the database unreachable without deleting it. ASSERT stops the
    // test if the rename fails, so the later checks never run against a reachable file.
    ASSERT_TRUE(QDir().rename(folder, folder + ".away"));
    prompts.expectMessageContaining("Nothing of this change has been saved.");
    w.cmdSave->click();
    // verify confirms the queued message was shown before the next part starts.
    prompts.verify();
    EXPECT_EQ(w.txtCurrency->text(), "EUR");
    EXPECT_TRUE(w.cmdSave->isEnabled());
    frmSettings::unload();
    flushDeletes();

    prompts.expectMessageContaining("cannot be reached");
    frmSettings& away = open();
    prompts.verify();
    // Opened while the file is away, the window offers no Edit and keeps its boxes disabled.
    EXPECT_FALSE(away.cmdEdit->isEnabled());
    EXPECT_FALSE(away.txtCurrency->isEnabled());
    frmSettings::unload();
    flushDeletes();

    ASSERT_TRUE(QDir().rename(folder + ".away", folder));
    // The failed save wrote nothing, so the row matches the value taken before the folder was
    // moved.
    EXPECT_EQ(row(), before);
    frmSettings& back = open();
    EXPECT_TRUE(back.cmdEdit->isEnabled());
    EXPECT_EQ(back.txtCurrency->text(), "$");
}

}  // namespace
