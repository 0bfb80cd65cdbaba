#include "core/MRegistry.h"
#include "core/globals.h"
#include "core/textrules.h"
#include "networking/frmDbPath.h"
#include "platform/appstate.h"
#include "support/fixture.h"
#include "support/shares.h"
#include "support/smalldisk.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

const QString Saved = "The path to the database has been saved!";
const QString Question = "Would you like to save the database path changes?";

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void typeKeys(QWidget* w, const QString& text) {
    for (QChar c : text) {
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
}

void pressKey(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

// Replaces what the box holds, as a user selecting it all and typing would.
void retype(QLineEdit* box, const QString& text) {
    box->selectAll();
    pressKey(box, Qt::Key_Delete);
    typeKeys(box, text);
}

bool g_ended = false;
void recordEnd() { g_ended = true; }

// Records where Browse opens its dialog, then answers as scripted.
class BrowsePrompts : public ScriptedPrompts {
public:
    QString openFile(const QString& title, const QString& folder, const QString& filter) override {
        folders << folder;
        filters << filter;
        return ScriptedPrompts::openFile(title, folder, filter);
    }
    QStringList folders, filters;
};

class Networking : public QuorvelTest {
protected:
    void SetUp() override {
        QuorvelTest::SetUp();
        store = qEnvironmentVariable("QUORVEL_MACHINE_REG");
        g_ended = false;
        app::setEndProgramHook(&recordEnd);
    }
    void TearDown() override {
        frmDbPath::unload();
        flushDeletes();
        app::setEndProgramHook(nullptr);
        app::resetEndRequested();
        QuorvelTest::TearDown();
    }

    static frmDbPath& open() { return frmDbPath::instance(); }

    static QString stored(const QString& fallback = "<missing>") {
        return MRegistry::ReadRegistry("BRM2", "Settings", "DBPath", fallback);
    }
    static void store_(const QString& value) { MRegistry::WriteRegistry("BRM2", "Settings", "DBPath", value); }

    void writeStore(const QByteArray& bytes) {
        QFile f(store);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray storeBytes() const {
        QFile f(store);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
    }

    QString store;
};

TEST_F(Networking, OpensWithItsCaptionsAnEmptyPathAndSaveDisabled) {
    frmDbPath& w = open();
    EXPECT_EQ(w.windowTitle(), "Brantmoor V2 Networking");
    EXPECT_EQ(w.Label8->text(), "Networking Application");
    EXPECT_EQ(w.Label11->text(), "Access the Brantmoor 2 Database anywhere. Follow the instructions...");
    EXPECT_EQ(w.Frame1->title(), "Networking Application");
    EXPECT_EQ(w.Label2->text(), "Set the network path to the database using the facility below. Click save when finished.");
    EXPECT_EQ(w.Label1->text(), "Path:");
    EXPECT_EQ(w.Label1->buddy(), w.txtNetworkPath);
    EXPECT_EQ(w.cmdBrowse->text(), "Browse");
    EXPECT_EQ(w.cmdSave->text(), "Save");
    EXPECT_EQ(w.cmdOK->text(), "OK");
    EXPECT_EQ(w.cmdClose->text(), "Cancel");
    EXPECT_TRUE(w.cmdOK->isDefault());
    for (const char* name : {"Label8", "Image3", "Label11", "Line1", "Frame1", "Label4", "Label2", "Label1",
                             "txtNetworkPath", "cmdBrowse", "cmdSave", "cmdOK", "cmdClose"})
        EXPECT_NE(w.findChild<QWidget*>(name), nullptr) << name;

    EXPECT_EQ(w.txtNetworkPath->text(), "");
    EXPECT_FALSE(w.cmdSave->isEnabled());
    EXPECT_EQ(storeBytes(), "<no file>");  // reading creates nothing
    // A one-line box like every other: no pasted line break or control character.
    EXPECT_TRUE(textrules::guarded(w.txtNetworkPath));

    QStringList order;
    QWidget* at = w.txtNetworkPath;
    for (int i = 0; i < 5; ++i) {
        order << at->objectName();
        do at = at->nextInFocusChain();
        while (!(at->focusPolicy() & Qt::TabFocus));
    }
    EXPECT_EQ(order.join(' ').toStdString(), "txtNetworkPath cmdBrowse cmdSave cmdOK cmdClose");
}

TEST_F(Networking, ShowsTheStoredPathAndSavesATypedOneForQuorvelToRead) {
    store_("/srv/old/data.mdb");
    frmDbPath& w = open();
    EXPECT_EQ(w.txtNetworkPath->text(), "/srv/old/data.mdb");
    EXPECT_EQ(w.path(), "/srv/old/data.mdb");
    EXPECT_FALSE(w.cmdSave->isEnabled());

    retype(w.txtNetworkPath, dbPath);
    EXPECT_TRUE(w.cmdSave->isEnabled());
    prompts.expectMessage(Saved, prompts::Icon::Information, "Brantmoor 2");
    w.cmdSave->click();
    EXPECT_FALSE(w.cmdSave->isEnabled());
    EXPECT_EQ(w.path(), dbPath);
    EXPECT_TRUE(storeBytes().contains("[HKEY_LOCAL_MACHINE\\SOFTWARE\\BRM2\\Settings]"));
    EXPECT_TRUE(storeBytes().contains(QString("\"DBPath\"=\"%1\"").arg(dbPath).toUtf8()));

    // Quorvel's start reads it and opens that file.
    app::DatabaseFilePath = stored();
    EXPECT_EQ(app::databaseFile(), dbPath);
    clsDBConnection c;
    EXPECT_TRUE(c.rConnection().isOpen());

    // One typed character is a change again; Save may be used any number of times.
    typeKeys(w.txtNetworkPath, " ");
    EXPECT_TRUE(w.cmdSave->isEnabled());
    EXPECT_FALSE(g_ended);
}

TEST_F(Networking, AnEmptyPathIsStoredAsEmptyForTheDefaultDatabase) {
    store_(dbPath);
    frmDbPath& w = open();
    retype(w.txtNetworkPath, "");
    EXPECT_TRUE(w.cmdSave->isEnabled());
    prompts.expectMessage(Saved);
    w.cmdSave->click();
    EXPECT_EQ(stored(), "");  // stored empty, not removed
    EXPECT_FALSE(w.cmdSave->isEnabled());
}

TEST_F(Networking, AnyPathIsStoredAsTypedWithoutLookingAtIt) {
    // A desk is set up before the share is mounted: nothing about the path is checked,
    // and nothing at the path is opened or touched.
    QDir(dir()).mkpath("folder.mdb");
    const QByteArray text = "Dear guest, this is no database at all.\n";
    const QString notes = file("notes.mdb", text);
    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"share not mounted yet", "/mnt/hotel-share/db/data.mdb"},
        {"relative name", "data.mdb"},
        {"blanks", "   "},
        {"path with a blank after it", dbPath + " "},
        {"folder", QDir(dir()).filePath("folder.mdb")},
        {"text file", notes},
        {"quotes and backslashes", "\\\\server\\share\\O'Neill \"old\".mdb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store_("/srv/old/data.mdb");
        frmDbPath& w = open();
        retype(w.txtNetworkPath, c.path);
        prompts.expectMessage(Saved, prompts::Icon::Information, "Brantmoor 2");
        w.cmdSave->click();
        prompts.verify();
        EXPECT_EQ(stored(), c.path);
        EXPECT_EQ(w.path(), c.path);
        EXPECT_FALSE(w.cmdSave->isEnabled());
        frmDbPath::unload();
    }
    QFile f(notes);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), text);
    EXPECT_FALSE(QFile::exists(QDir(dir()).filePath("gone.mdb")));
}

TEST_F(Networking, OKAsksOnlyWhenThereAreChangesAndEndsTheProgram) {
    struct Case {
        const char* what;
        bool edit;
        prompts::Answer answer;
        QString expectStored;
    };
    const Case cases[] = {
        {"no changes", false, prompts::Answer::No, "/srv/old/data.mdb"},
        {"Yes saves first", true, prompts::Answer::Yes, dbPath},
        {"No ends without saving", true, prompts::Answer::No, "/srv/old/data.mdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store_("/srv/old/data.mdb");
        g_ended = false;
        frmDbPath& w = open();
        w.show();
        if (c.edit) {
            retype(w.txtNetworkPath, dbPath);
            prompts.expectMessage(Question, prompts::Icon::Information, "Brantmoor 2", c.answer);
            if (c.answer == prompts::Answer::Yes) prompts.expectMessage(Saved);
        }
        pressKey(w.txtNetworkPath, Qt::Key_Return);  // OK is the default button
        prompts.verify();
        flushDeletes();
        EXPECT_TRUE(g_ended);
        EXPECT_FALSE(frmDbPath::isLoaded());
        EXPECT_EQ(stored(), c.expectStored);
    }
}

TEST_F(Networking, CancelAndTheCloseBoxEndWithoutAskingOrSaving) {
    const std::function<void(frmDbPath&)> ways[] = {
        [](frmDbPath& w) { w.cmdClose->click(); },
        [](frmDbPath& w) { w.close(); },
    };
    store_("/srv/old/data.mdb");
    int i = 0;
    for (const auto& closeIt : ways) {
        SCOPED_TRACE(i++);
        g_ended = false;
        frmDbPath& w = open();
        w.show();
        retype(w.txtNetworkPath, dbPath);
        closeIt(w);  // no prompt is expected
        flushDeletes();
        EXPECT_TRUE(g_ended);
        EXPECT_FALSE(frmDbPath::isLoaded());
        EXPECT_EQ(stored(), "/srv/old/data.mdb");
    }
}

TEST_F(Networking, EscapeDoesNothing) {
    // Cancel is a button to press; the window has no cancel button for Escape.
    store_("/srv/old/data.mdb");
    frmDbPath& w = open();
    w.show();
    retype(w.txtNetworkPath, dbPath);
    pressKey(w.txtNetworkPath, Qt::Key_Escape);
    pressKey(w.cmdBrowse, Qt::Key_Escape);
    flushDeletes();
    ASSERT_TRUE(frmDbPath::isLoaded());
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(g_ended);
    EXPECT_EQ(w.txtNetworkPath->text(), dbPath);
    EXPECT_TRUE(w.cmdSave->isEnabled());
}

TEST_F(Networking, BrowseFillsTheBoxFromTheInstallationFolderAndCancelChangesNothing) {
    BrowsePrompts browse;
    prompts::setResponder(&browse);
    frmDbPath& w = open();
    browse.expectOpenFile("");
    w.cmdBrowse->click();
    EXPECT_EQ(w.txtNetworkPath->text(), "");
    EXPECT_FALSE(w.cmdSave->isEnabled());

    browse.expectOpenFile(dbPath);
    w.cmdBrowse->click();
    EXPECT_EQ(w.txtNetworkPath->text(), dbPath);
    EXPECT_TRUE(w.cmdSave->isEnabled());

    // Cancelled with Save enabled: still enabled, the path unchanged.
    browse.expectOpenFile("");
    w.cmdBrowse->click();
    EXPECT_EQ(w.txtNetworkPath->text(), dbPath);
    EXPECT_TRUE(w.cmdSave->isEnabled());

    EXPECT_EQ(browse.folders, QStringList(3, app::installDir()));
    EXPECT_EQ(browse.filters.value(0), "Microsoft Access MDB Files (*.mdb)");
    browse.verify();
    prompts::setResponder(&prompts);
}

TEST_F(Networking, AValueThatIsNoStringIsReportedAndCanBeReplaced) {
    writeStore(
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\BRM2\\Settings]\n"
        "\"DBPath\"=dword:00000001\n");
    prompts.expectMessage("Registry data not a string", prompts::Icon::Information, "Brantmoor 2");
    frmDbPath& w = open();
    prompts.verify();
    EXPECT_EQ(w.txtNetworkPath->text(), "");
    EXPECT_TRUE(w.cmdSave->isEnabled());

    typeKeys(w.txtNetworkPath, dbPath);
    prompts.expectMessage(Saved);
    w.cmdSave->click();
    EXPECT_EQ(stored(), dbPath);
}

TEST_F(Networking, AStoreThatCannotBeWrittenShowsItsErrorAndLosesNothing) {
    // Not a registry export: the store refuses to read or overwrite it.
    const QByteArray foreign = "This file belongs to someone else.\n";
    writeStore(foreign);
    prompts.expectMessage("Could not open registry section", prompts::Icon::Information, "Brantmoor 2");
    frmDbPath& w = open();
    prompts.verify();
    EXPECT_EQ(w.txtNetworkPath->text(), "");
    EXPECT_TRUE(w.cmdSave->isEnabled());

    typeKeys(w.txtNetworkPath, dbPath);
    prompts.expectMessage("Could not open/create registry section", prompts::Icon::Information, "Brantmoor 2");
    w.cmdSave->click();  // no confirmation
    prompts.verify();
    EXPECT_TRUE(w.cmdSave->isEnabled());
    EXPECT_EQ(storeBytes(), foreign);

    // OK, Yes: the failed save keeps the window open with the path typed.
    prompts.expectMessage(Question, prompts::Answer::Yes);
    prompts.expectMessage("Could not open/create registry section");
    w.cmdOK->click();
    flushDeletes();
    ASSERT_TRUE(frmDbPath::isLoaded());
    EXPECT_FALSE(g_ended);
    EXPECT_EQ(w.txtNetworkPath->text(), dbPath);
    EXPECT_EQ(storeBytes(), foreign);

    // Once the store can be written again, the same window saves the path.
    writeStore("");
    prompts.expectMessage(Saved);
    w.cmdSave->click();
    EXPECT_EQ(stored(), dbPath);
}

TEST_F(Networking, SaveOnAFullDiskSaysSoAndKeepsTheStoredPath) {
    SmallDisk disk(QDir(dir()).filePath("etc"), 16 * 1024);
    REQUIRE_SMALL_DISK(disk);
    store = disk.filePath("machine.reg");
    qputenv("QUORVEL_MACHINE_REG", QFile::encodeName(store));
    store_("/srv/old/data.mdb");
    const QByteArray before = storeBytes();
    frmDbPath& w = open();
    disk.fill();

    retype(w.txtNetworkPath, dbPath);
    prompts.expectMessage("Could not set key value\n" + QDir::toNativeSeparators(store) + ": " + systemReason(ENOSPC),
                          prompts::Icon::Information, "Brantmoor 2");
    w.cmdSave->click();  // no confirmation
    prompts.verify();
    EXPECT_TRUE(w.cmdSave->isEnabled());
    EXPECT_EQ(storeBytes(), before);
    EXPECT_EQ(stored(), "/srv/old/data.mdb") << "Quorvel's next start still opens the hotel's database";

    // With room again, the same window saves the path.
    disk.empty();
    prompts.expectMessage(Saved);
    w.cmdSave->click();
    EXPECT_EQ(stored(), dbPath);
    EXPECT_FALSE(w.cmdSave->isEnabled());
}

TEST_F(Networking, TheProgramsEventLoopEndsWhenItsWindowCloses) {
    app::setEndProgramHook(nullptr);  // the real ending
    frmDbPath& w = open();
    w.show();
    QTimer::singleShot(0, &w, [&w] { w.cmdClose->click(); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(5000);
    EXPECT_EQ(QApplication::exec(), 0);
    flushDeletes();
    EXPECT_FALSE(frmDbPath::isLoaded());
    EXPECT_TRUE(app::endRequested());
}

// A path on a file system that keeps file locks on each machine (sshfs) is stored only
// when the user, told what it risks, still wants it; No keeps the stored path and the
// typed one on screen. A path on a local disk, or where no share is mounted yet, is
// stored without a word.
TEST_F(Networking, APathOnSshfsIsStoredOnlyOnceTheUserHasBeenTold) {
    SshShare share(QDir(dir()).filePath("ssh"));
    REQUIRE_SHARE(share);
    const QString mount = QDir(dir()).filePath("desk");
    ASSERT_GE(share.mount(mount), 0) << share.why().toStdString();
    const QString onShare = mount + "/hotel/data.mdb";
    const QString warning = "does not pass file locks from one machine to another";
    store_("/srv/old/data.mdb");
    frmDbPath& w = open();

    retype(w.txtNetworkPath, onShare);
    prompts.expectMessageContaining(warning, prompts::Answer::No);
    w.cmdSave->click();
    prompts.verify();
    const QString asked = prompts.messages().last();
    for (const QString& part : {onShare, QString("fuse.sshfs"), QString("saves can be lost"),
                                QString("Where the shared database file may live"), QString("Save this path all the same?")})
        EXPECT_TRUE(asked.contains(part)) << part.toStdString() << " in " << asked.toStdString();
    EXPECT_EQ(prompts.lastIcon(), prompts::Icon::Exclamation);
    EXPECT_EQ(stored(), "/srv/old/data.mdb");
    EXPECT_TRUE(w.cmdSave->isEnabled());
    EXPECT_EQ(w.txtNetworkPath->text(), onShare);

    // OK's save question, then the warning: No keeps the window.
    prompts.expectMessage(Question, prompts::Answer::Yes);
    prompts.expectMessageContaining(warning, prompts::Answer::No);
    w.cmdOK->click();
    prompts.verify();
    EXPECT_FALSE(g_ended);
    EXPECT_EQ(stored(), "/srv/old/data.mdb");

    prompts.expectMessageContaining(warning, prompts::Answer::Yes);
    prompts.expectMessage(Saved);
    w.cmdSave->click();
    prompts.verify();
    EXPECT_EQ(stored(), onShare);

    for (const QString& local : {dbPath, QDir(dir()).filePath("not-mounted-yet/data.mdb")}) {
        retype(w.txtNetworkPath, local);
        prompts.expectMessage(Saved);
        w.cmdSave->click();
        prompts.verify();
        EXPECT_EQ(stored(), local);
    }
}

}  // namespace
