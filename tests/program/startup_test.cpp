#include "core/MRegistry.h"
#include "core/forms.h"
#include "program/frmSplash.h"
#include "core/globals.h"
#include "program/mdiMainForm.h"
#include "core/modBackupDatabase.h"
#include "program/modSingleInstance.h"
#include "program/startupwork.h"
#include "platform/database.h"
#include "support/fixture.h"
#include "support/shares.h"
#include "support/smalldisk.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QStatusBar>

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

namespace {

int g_ends = 0;
void countEnd() { ++g_ends; }

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class Startup : public QuorvelTest {
protected:
    void SetUp() override {
        QuorvelTest::SetUp();
        lockPath = QDir(dir()).filePath("instance.lock");
        qputenv("QUORVEL_INSTANCE_LOCK", lockPath.toUtf8());
        g_ends = 0;
        app::setEndProgramHook(countEnd);
        app::HotelSettings.backupPath.clear();
        app::HotelSettings.currencySymbol.clear();
    }
    void TearDown() override {
        mdiMainForm::unload();
        frmSplash::unload();
        flushDeletes();
        app::setEndProgramHook(nullptr);
        app::resetEndRequested();
        QuorvelTest::TearDown();
    }
    QString lockPath;
};

TEST(BackupName, DropsOnlyTheLastComponentsExtension) {
    const QDate day(2026, 12, 9);
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"C:\\Backups\\hotel.mdb", "C:\\Backups\\hotel_20261209.mdb"},
        {"D:\\data.old\\backup", "D:\\data.old\\backup_20261209.mdb"},
        {"/srv/backups/hotel.mdb", "/srv/backups/hotel_20261209.mdb"},
        {"/srv/data.old/backup", "/srv/data.old/backup_20261209.mdb"},
        {"/srv/b/hotel.copy.mdb", "/srv/b/hotel.copy_20261209.mdb"},
        {"  /srv/b/hotel.mdb  ", "/srv/b/hotel_20261209.mdb"},
    };
    for (const Case& c : cases) EXPECT_EQ(BackupFileName(c.path, day), QString(c.expected)) << c.path;
    EXPECT_EQ(BackupFileName("/x/y.mdb", QDate(2027, 1, 5)), "/x/y_20270105.mdb");
}

TEST_F(Startup, BackupIsAValidCopyAndReplacesTheSameDaysCopy) {
    QDir(dir()).mkpath("backups");
    app::HotelSettings.backupPath = QDir(dir()).filePath("backups/hotel.mdb");
    const QString copy = QDir(dir()).filePath("backups/hotel_20261209.mdb");
    conn().execute("Update Hotels Set Name = 'First' Where HotelNo = 1");
    BackupDatabase();
    conn().execute("Update Hotels Set Name = 'Second' Where HotelNo = 1");

    // Another desk is half-way through a change while the copy is taken.
    sqlite3* other = nullptr;
    sqlite3_open_v2(dbPath.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_key(other, clsDBConnection::Password, int(strlen(clsDBConnection::Password)));
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE Hotels SET Name = 'Uncommitted'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    BackupDatabase();
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    db::Connection c = db::Connection::connect(copy, clsDBConnection::Password);
    ASSERT_TRUE(c.isOpen()) << c.openError().toStdString();
    EXPECT_EQ(c.scalar("Select Name From Hotels Where HotelNo = 1").toString(), "Second")
        << "the second copy of the day replaced the first, without the unfinished change";
    EXPECT_EQ(QDir(dir() + "/backups").entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
}

TEST_F(Startup, ABackupIsNoMoreReadableThanTheDatabaseAndAFullDiskKeepsTheOldCopy) {
    const mode_t before = ::umask(022);
    ASSERT_EQ(::chmod(dbPath.toUtf8().constData(), 0600), 0);
    SmallDisk disk(QDir(dir()).filePath("backups"), 512 * 1024);
    const QString folder = disk.mounted() ? disk.path() : QDir(dir()).filePath("backups");
    app::HotelSettings.backupPath = QDir(folder).filePath("hotel.mdb");
    const QString copy = QDir(folder).filePath("hotel_20261209.mdb");
    // An earlier copy readable by everyone is replaced by one that is not.
    QFile old(copy);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier copy");
    old.close();
    ::chmod(copy.toUtf8().constData(), 0644);
    conn().execute("Update Hotels Set Name = 'Copied' Where HotelNo = 1");
    ASSERT_NO_THROW(BackupDatabase());
    struct stat st {};
    ASSERT_EQ(::stat(copy.toUtf8().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    {
        db::Connection c = db::Connection::connect(copy, clsDBConnection::Password);
        ASSERT_TRUE(c.isOpen()) << c.openError().toStdString();
        EXPECT_EQ(c.scalar("Select Name From Hotels Where HotelNo = 1").toString(), "Copied");
    }
    ::umask(before);
    REQUIRE_SMALL_DISK(disk);

    // A full disk: the error names the copy and the reason; the old copy is kept whole.
    const QByteArray kept = [&] {
        QFile f(copy);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    disk.fill();
    conn().execute("Update Hotels Set Name = 'Not copied' Where HotelNo = 1");
    try {
        BackupDatabase();
        ADD_FAILURE() << "a backup onto a full disk reported success";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.description().startsWith("The backup to '" + copy + "' failed: ")) << e.what();
        EXPECT_TRUE(e.description().contains("disk is full") || e.description().contains(systemReason(ENOSPC))) << e.what();
    }
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kept);
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(".filler");
    EXPECT_EQ(left, QStringList{"hotel_20261209.mdb"}) << "no temporary file or journal left";
}

TEST_F(Startup, BackupRefusesBadTargets) {
    // A missing folder.
    app::HotelSettings.backupPath = QDir(dir()).filePath("missing/hotel.mdb");
    EXPECT_THROW(BackupDatabase(), app::InputError);
    // The database itself.
    const QString self = QDir(dir()).filePath("hotel_20261209.mdb");
    ASSERT_TRUE(QFile::copy(dbPath, self));
    app::DatabaseFilePath = self;
    app::HotelSettings.backupPath = QDir(dir()).filePath("hotel.mdb");
    try {
        BackupDatabase();
        FAIL() << "a backup over the database itself must be refused";
    } catch (const app::InputError& e) {
        EXPECT_TRUE(e.description().contains("database file itself")) << e.what();
    }
    db::Connection c = db::Connection::connect(self, clsDBConnection::Password);
    EXPECT_TRUE(c.isOpen()) << "the database is untouched";
}

TEST_F(Startup, SecondCopyEndsBeforeAnyDatabaseAccess) {
    SingleInstanceGuard first(lockPath);
    ASSERT_TRUE(first.acquire());
    const int handles = db::handlesOpened();
    prompts.expectMessage("The program is already running.\nOnly one copy of this program should be open on each machine.",
                          prompts::Icon::Information, "Brantmoor 2");
    mdiMainForm::start();
    EXPECT_EQ(g_ends, 1);
    EXPECT_EQ(db::handlesOpened(), handles);
    flushDeletes();
    EXPECT_FALSE(mdiMainForm::isLoaded());
}

// Letter folders of earlier versions carry no tag: one goes only when it is old and holds
// nothing but letters, so a folder of the user's that happens to have such a name stays.
TEST_F(Startup, LettersLeftByAKilledCopyGoWhenTheOnlyCopyStarts) {
    const QString temp = QDir(dir()).filePath("tmp");
    const auto twoHoursOld = [](const QString& path) {
        const timespec t[2] = {{::time(nullptr) - 7200, 0}, {::time(nullptr) - 7200, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), t, AT_SYMLINK_NOFOLLOW), 0);
    };
    const QString left = QDir(temp).filePath("quorvel-letter-Ab12Cd");
    QDir().mkpath(left);
    twoHoursOld(file("tmp/quorvel-letter-Ab12Cd/Booking 7.fodt", "a letter"));
    twoHoursOld(left);
    // Made a second ago; old, with a file that is no letter; old, with a folder inside.
    const QString fresh = QDir(temp).filePath("quorvel-letter-fresh1");
    QDir().mkpath(fresh);
    file("tmp/quorvel-letter-fresh1/Booking 8.fodt", "a letter being opened");
    const QString mine = QDir(temp).filePath("quorvel-letter-notes1");
    QDir().mkpath(mine);
    twoHoursOld(file("tmp/quorvel-letter-notes1/Booking 9.fodt", "a letter"));
    twoHoursOld(file("tmp/quorvel-letter-notes1/notes.txt", "the user's"));
    twoHoursOld(mine);
    const QString nested = QDir(temp).filePath("quorvel-letter-nest01");
    QDir().mkpath(nested + "/inner");
    twoHoursOld(nested + "/inner");
    twoHoursOld(nested);
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp));
    {
        // A second copy leaves the letters of the copy that runs alone.
        SingleInstanceGuard first(lockPath);
        ASSERT_TRUE(first.acquire());
        prompts.expectMessageContaining("The program is already running.");
        mdiMainForm::start();
        flushDeletes();
        EXPECT_TRUE(QFileInfo::exists(left));
    }
    mdiMainForm::start();
    ASSERT_TRUE(mdiMainForm::isLoaded());
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(QFileInfo::exists(fresh + "/Booking 8.fodt"));
    EXPECT_TRUE(QFileInfo::exists(mine + "/Booking 9.fodt"));
    EXPECT_TRUE(QFileInfo::exists(mine + "/notes.txt"));
    EXPECT_TRUE(QFileInfo::exists(nested + "/inner"));
    qputenv("TMPDIR", savedTmp);
}

TEST_F(Startup, LoadingReadsTheSettingsAndLogsInWhenNoUserExists) {
    conn().execute(
        "Update Settings Set CurrencySymbol = '$', RoomCalculation = 1, Taxable = 1, TaxRate = 17.5, "
        "BackupPath = Null Where SettingsID = 1");
    mdiMainForm::start();
    ASSERT_TRUE(mdiMainForm::isLoaded());
    EXPECT_EQ(app::HotelSettings.currencySymbol, "$");
    EXPECT_EQ(app::HotelSettings.roomCalculation, 1);
    EXPECT_TRUE(app::HotelSettings.taxable);
    EXPECT_DOUBLE_EQ(app::HotelSettings.taxRate, 17.5);
    EXPECT_EQ(app::HotelSettings.backupPath, "") << "a Null backup path reads as empty";
    EXPECT_EQ(mdiMainForm::instance().StatusBar1Panel1->text(), shown::longDate(QDate(2026, 12, 9)));
    EXPECT_TRUE(app::LoggedIn);
    EXPECT_EQ(app::UserName, "Supervisor");
    EXPECT_EQ(app::UserAccessLevel, 3);
}

// Card data an earlier version kept goes at the first start of this version: no page of
// the file, and no page of a backup made after that start, holds a whole number or a
// code, also where the earlier version had only deleted them. Later starts read the
// file's mark and nothing else of it.
TEST_F(Startup, CardDataOfAnEarlierVersionGoesAtTheFirstStartFromTheFileAndLaterBackups) {
    const QStringList secrets = {"4929 1234 5678 9012", "987", "5500 0000 0000 0004", "4321"};
    conn().execute("Insert Into Payments (BookingNo, CardNumber, CardSecurity) Values (1, '4929 1234 5678 9012', '987')");
    conn().execute("PRAGMA secure_delete = 0");
    conn().execute("Insert Into Payments (BookingNo, CardNumber, CardSecurity) Values (2, '5500 0000 0000 0004', '4321')");
    conn().execute("Delete From Payments Where BookingNo = 2");
    conn().execute("PRAGMA secure_delete = 1");
    for (const QString& s : secrets) ASSERT_TRUE(testsupport::decryptedPages(conn()).contains(s.toUtf8()));

    mdiMainForm::start();
    ASSERT_TRUE(mdiMainForm::isLoaded());
    EXPECT_TRUE(app::LoggedIn);
    EXPECT_EQ(db::toText(conn().scalar("Select CardNumber From Payments Where BookingNo = 1")), "**** **** **** 9012");
    QDir(dir()).mkpath("backups");
    app::HotelSettings.backupPath = QDir(dir()).filePath("backups/hotel.mdb");
    BackupDatabase();
    clsDBConnection backup(QDir(dir()).filePath("backups/hotel_20261209.mdb"));
    for (const QByteArray& pages : {testsupport::decryptedPages(conn()), testsupport::decryptedPages(backup.rConnection())})
        for (const QString& s : secrets) EXPECT_FALSE(pages.contains(s.toUtf8())) << s.toStdString();
    mdiMainForm::unload();
    flushDeletes();

    conn().execute("Update Payments Set CardSecurity = '555' Where BookingNo = 1");
    mdiMainForm::start();
    EXPECT_EQ(db::toText(conn().scalar("Select CardSecurity From Payments Where BookingNo = 1")), "555")
        << "a later start does not look at the payments again";
}

// Once its one-time work is done, a start reads the same pages of a large hotel's file as
// of an empty one: nothing it reads grows with the hotel.
TEST_F(Startup, AStartReadsNoMorePagesOfALargeHotelThanOfAnEmptyOne) {
    const auto pagesRead = [&](const QString& path) {
        app::DatabaseFilePath = path;
        int last = 0;
        for (int start = 0; start < 2; ++start) {  // the first does the one-time work
            mdiMainForm::start();
            EXPECT_TRUE(app::LoggedIn);
            clsDBConnection same(path);  // the start's own handle, opened afresh by it
            int highest = 0;
            sqlite3_db_status(same.rConnection().raw(), SQLITE_DBSTATUS_CACHE_MISS, &last, &highest, 0);
            mdiMainForm::unload();
            flushDeletes();
        }
        return last;
    };
    const QString empty = QDir(dir()).filePath("empty.mdb");
    const QString large = QDir(dir()).filePath("large.mdb");
    testsupport::makeDatabase(empty);
    testsupport::makeDatabase(large);
    {
        clsDBConnection cn(large);
        db::Connection& c = cn.rConnection();
        db::Transaction t(c);
        for (int b = 1; b <= 5000; ++b) {
            c.execute("Insert Into Customers (Surname, Firstname) Values ('Smith', 'Ann')");
            c.execute("Insert Into Bookings (CustomerNo, BookDate, LeaveDate) Values (?, '2026-12-09', '2026-12-10')", {b});
            c.execute("Insert Into Payments (BookingNo, CardNumber, NameOnCard) Values (?, '**** **** **** 9012', 'A LEE')",
                      {b});
        }
        t.commit();
    }
    const int fromEmpty = pagesRead(empty);
    EXPECT_GT(fromEmpty, 0);
    EXPECT_EQ(pagesRead(large), fromEmpty);
}

// On a file where the clearing takes long, a window says what is being done while it
// runs, and goes when it is done.
TEST_F(Startup, ALongClearingOfCardDataIsToldToTheUser) {
    conn().execute("Insert Into Payments (BookingNo, CardNumber, CardSecurity) Values (1, '4929 1234 5678 9012', '987')");
    struct Watch : QObject {
        QString shown;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show && o->objectName() == "cardDataNotice")
                if (auto* label = o->findChild<QLabel*>("lblCardDataNotice")) shown = label->text();
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    startupwork::clearCardData(conn(), 0);  // "long" from the first moment
    qApp->removeEventFilter(&watch);
    EXPECT_TRUE(
        watch.shown.startsWith("The card numbers and card security codes that an earlier version kept are being "
                               "removed from the database file."))
        << watch.shown.toStdString();
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_NE(w->objectName(), "cardDataNotice");
    EXPECT_EQ(db::toText(conn().scalar("Select CardSecurity From Payments Where BookingNo = 1")), "");
}

TEST_F(Startup, NullSettingsDoNotStopTheStartUp) {
    conn().execute("Update Settings Set CurrencySymbol = Null, RoomCalculation = Null, Taxable = Null, TaxRate = Null");
    mdiMainForm::start();
    EXPECT_EQ(app::HotelSettings.currencySymbol, "");
    EXPECT_EQ(app::HotelSettings.taxRate, 0.0);
    EXPECT_TRUE(app::LoggedIn) << "the start-up goes on to the login";
}

// A path with a typo: the user is told what to do, can still leave and read the help,
// and every command that needs the database says why it cannot run.
TEST_F(Startup, ADatabaseThatCannotBeOpenedLeavesExitAndHelpUsable) {
    app::DatabaseFilePath = QDir(dir()).filePath("elsewhere/data.mdb");
    app::LoggedIn = false;
    app::UserAccessLevel = 0;
    prompts.expectMessage(QStringLiteral("Could not find file '%1'.").arg(app::DatabaseFilePath),
                          prompts::Icon::Information, "Database Path");
    // Named once, by the connection; then what to do.
    prompts.expectMessage(
        "Quorvel cannot start work without its database file.\n\nCheck the path to the database "
        "file with Networking, or, when the file lies on a network share, that the share is "
        "connected; then start Quorvel again. Until then only Exit and Help can be used.");
    mdiMainForm::start();
    ASSERT_TRUE(mdiMainForm::isLoaded());
    mdiMainForm& m = mdiMainForm::instance();
    for (const char* menu : {"mnuFile", "mnuReception", "mnuView", "mnuPrint", "mnuSettings", "mnuWindow", "mnuHelp"})
        EXPECT_TRUE(m.topMenu(menu)->menuAction()->isEnabled()) << menu;
    EXPECT_FALSE(app::LoggedIn) << "no login ran on a database that is not there";
    for (const char* command : {"mnuNewBooking", "mnuLogOff", "mnuGeneralSettings", "mnuCustomerRecords"}) {
        SCOPED_TRACE(command);
        prompts.expectMessageContaining(
            "The database file could not be opened when Quorvel started, so this cannot "
            "be done.");
        m.runCommand(command);
        prompts.verify();
    }
    EXPECT_FALSE(app::LoggedIn);
    // Exit still ends the program.
    m.runCommand("mnuExit");
    EXPECT_EQ(g_ends, 1);
}

TEST_F(Startup, ShutDownOffersTheBackupOnlyWhenAPathIsSet) {
    // No path: nothing is asked (the scripted prompts fail on any question).
    mdiMainForm::start();
    mdiMainForm::instance().close();
    EXPECT_EQ(g_ends, 1);
    flushDeletes();

    // A path and the answer No: no copy, and every window is unloaded all the same.
    QDir(dir()).mkpath("b");
    conn().execute("Update Settings Set BackupPath = ?", {QDir(dir()).filePath("b/hotel.mdb")});
    mdiMainForm::start();
    auto* other = new QWidget;
    forms::track(other);
    QPointer<QWidget> watch(other);
    prompts.expectMessage("Would you like to backup the database?", prompts::Icon::Information, "Brantmoor 2",
                          prompts::Answer::No);
    mdiMainForm::instance().close();
    flushDeletes();
    EXPECT_TRUE(watch.isNull());
    EXPECT_FALSE(QFile::exists(QDir(dir()).filePath("b/hotel_20261209.mdb")));
    EXPECT_EQ(g_ends, 2);

    // Yes makes the copy.
    mdiMainForm::start();
    prompts.expectMessage("Would you like to backup the database?", prompts::Answer::Yes);
    mdiMainForm::instance().close();
    EXPECT_TRUE(QFile::exists(QDir(dir()).filePath("b/hotel_20261209.mdb")));
}

TEST_F(Startup, SplashReadsTheDatabasePathOrEndsOnARegistryError) {
    MRegistry::WriteRegistry("BRM2", "Settings", "DBPath", dbPath);
    app::DatabaseFilePath.clear();
    frmSplash::instance().Timer1_Timer();
    EXPECT_EQ(app::DatabaseFilePath, dbPath);
    EXPECT_TRUE(mdiMainForm::isLoaded());
    mdiMainForm::unload();
    flushDeletes();

    // A number where the path should be: say why, and end rather than hang on the splash.
    QFile f(qEnvironmentVariable("QUORVEL_MACHINE_REG"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\BRM2\\Settings]\r\n\"DBPath\"=dword:00000001\r\n");
    f.close();
    prompts.expectMessage("Registry data not a string", prompts::Icon::Information, "Brantmoor 2");
    frmSplash::instance().Timer1_Timer();
    EXPECT_EQ(g_ends, 1);
    EXPECT_FALSE(mdiMainForm::isLoaded());
}

// On a file system that keeps file locks on each machine, every start says so before the
// login, naming the file and what can happen; the desk starts all the same.
TEST_F(Startup, AFileOnSshfsIsWarnedOfBeforeTheLoginAtEveryStart) {
    SshShare share(QDir(dir()).filePath("ssh"));
    REQUIRE_SHARE(share);
    const QString mount = QDir(dir()).filePath("desk");
    ASSERT_GE(share.mount(mount), 0) << share.why().toStdString();
    conn().execute("Insert Into Logon (UserName, UserPassword, UserAccessLevel) Values ('ANN', 'PW', 3)");
    ASSERT_TRUE(QFile::copy(dbPath, mount + "/data.mdb"));
    app::DatabaseFilePath = mount + "/data.mdb";
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        prompts.expectMessageContaining("The database file " + app::DatabaseFilePath +
                                        " lies on a file system that does not pass file locks");
        prompts.expectModal("frmLogin", [&](QDialog&) {
            EXPECT_EQ(prompts.messages().size(), start + 1) << "the warning came first";
            return 0;
        });
        mdiMainForm::start();
        prompts.verify();
        EXPECT_TRUE(prompts.messages().last().contains("fuse.sshfs"));
        EXPECT_TRUE(prompts.messages().last().contains("Use this file from this desk alone"));
        EXPECT_EQ(prompts.lastIcon(), prompts::Icon::Exclamation);
        mdiMainForm::unload();
        flushDeletes();
    }
}

}  // namespace
