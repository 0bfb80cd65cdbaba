// Where the database file lies, and whether that file system passes file locks between
// machines; and a file on a share that stops answering, comes back, or is mounted again.
#include "platform/database.h"
#include "platform/databaseshare.h"
#include "support/fixture.h"
#include "support/shares.h"
#include "support/smalldisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

const char* kPassword = "plover4-tamarix";

// One line of /proc/self/mountinfo.
QByteArray mountLine(const QByteArray& point, const QByteArray& type, const QByteArray& source,
                     const QByteArray& options, const QByteArray& superOptions) {
    return "36 25 0:32 / " + point + " " + options + " shared:1 - " + type + " " + source + " " + superOptions + "\n";
}

TEST(FileSystems, LocksReachOtherMachinesOnlyWhereTheMountSaysSo) {
    struct Case {
        const char* what;
        QByteArray type, source, options, superOptions;
        bool safe;
        const char* named;  // in the risk, when unsafe
    };
    const Case cases[] = {
        {"a local disk", "ext4", "/dev/sda1", "rw,relatime", "rw,errors=remount-ro", true, ""},
        {"sshfs", "fuse.sshfs", "root@host:/srv", "rw,nosuid,nodev", "rw,user_id=0,group_id=0", false, "fuse.sshfs"},
        {"another FUSE file system", "fuse.rclone", "cloud:", "rw", "rw,user_id=0", false, "FUSE"},
        {"plain FUSE", "fuse", "davfs", "rw", "rw", false, "FUSE"},
        {"a local disk through FUSE", "fuseblk", "/dev/sdb1", "rw", "rw,user_id=0", true, ""},
        {"WebDAV", "davfs", "https://dav.example/hotel", "rw", "rw", false, "WebDAV"},
        {"SMB with locks", "cifs", "//server/hotel", "rw", "rw,vers=3.1.1,cache=strict,uid=0", true, ""},
        {"SMB with nobrl", "cifs", "//server/hotel", "rw", "rw,vers=3.1.1,nobrl,uid=0", false, "nobrl"},
        {"SMB 3 with nobrl", "smb3", "//server/hotel", "rw", "rw,nobrl", false, "nobrl"},
        {"NFS 4", "nfs4", "server:/hotel", "rw", "rw,vers=4.2,hard,proto=tcp,local_lock=none", true, ""},
        {"NFS 3 with nolock", "nfs", "server:/hotel", "rw", "rw,vers=3,nolock,proto=tcp", false, "nolock"},
        {"NFS with local locks", "nfs4", "server:/hotel", "rw", "rw,vers=4.1,local_lock=all", false, "local_lock=all"},
        {"NFS with local flock", "nfs", "server:/hotel", "rw", "rw,vers=3,local_lock=flock", false, "local_lock=flock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray info = mountLine("/", "ext4", "/dev/sda1", "rw", "rw") +
                                mountLine("/srv/hotel", c.type, c.source, c.options, c.superOptions);
        const db::FileSystem fs = db::fileSystemOf("/srv/hotel/db/data.mdb", info);
        EXPECT_EQ(fs.mountPoint, "/srv/hotel");
        EXPECT_EQ(fs.type, QString::fromLatin1(c.type));
        EXPECT_EQ(fs.passesLocks(), c.safe) << fs.risk.toStdString();
        const QString warning = db::shareWarning("/srv/hotel/db/data.mdb", fs);
        if (c.safe) {
            EXPECT_EQ(warning, "");
        } else {
            EXPECT_TRUE(fs.risk.contains(c.named)) << fs.risk.toStdString();
            EXPECT_TRUE(warning.contains("/srv/hotel/db/data.mdb")) << warning.toStdString();
            EXPECT_TRUE(warning.contains(QString::fromLatin1(c.source))) << warning.toStdString();
            EXPECT_TRUE(warning.contains("saves can be lost")) << warning.toStdString();
        }
        // The file system of a folder beside the mount is the one below it.
        EXPECT_TRUE(db::fileSystemOf("/srv/hotelier/data.mdb", info).passesLocks());
    }
}

// A type the program knows nothing of is neither called safe in silence nor unsafe: it
// is named in a milder notice (mend 105).
TEST(FileSystems, AnUnknownTypeIsNamedInAMilderNotice) {
    struct Case {
        QByteArray type, source;
        bool known;
    };
    const Case cases[] = {{"9p", "hostshare", false},
                          {"virtiofs", "hotel", false},
                          {"vboxsf", "hotel", false},
                          {"ext4", "/dev/sda1", true},
                          {"cifs", "//server/hotel", true},
                          {"nfs4", "server:/hotel", true},
                          {"fuse.sshfs", "root@host:/srv", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.constData());
        const QByteArray info =
            mountLine("/", "ext4", "/dev/sda1", "rw", "rw") + mountLine("/srv/hotel", c.type, c.source, "rw", "rw");
        const db::FileSystem fs = db::fileSystemOf("/srv/hotel/data.mdb", info);
        EXPECT_EQ(fs.known, c.known);
        const QString notice = db::unknownShareNotice("/srv/hotel/data.mdb", fs);
        if (c.known) {
            EXPECT_EQ(notice, "");
        } else {
            EXPECT_TRUE(fs.passesLocks()) << "not the warning of a file system that keeps locks";
            for (const QString& part : {QString::fromLatin1(c.type), QStringLiteral("/srv/hotel/data.mdb"),
                                        QStringLiteral("does not know"), QStringLiteral("From this machine alone")})
                EXPECT_TRUE(notice.contains(part)) << part.toStdString() << "\n" << notice.toStdString();
        }
    }
}

TEST(FileSystems, TheMountThatHoldsThePathIsTheDeepestAndTheLast) {
    const QByteArray info = mountLine("/", "ext4", "/dev/sda1", "rw", "rw") +
                            mountLine("/mnt", "fuse.sshfs", "a:/", "rw", "rw") +
                            mountLine("/mnt/local\\040disk", "ext4", "/dev/sdb1", "rw", "rw") +
                            mountLine("/media/share", "ext4", "/dev/sdc1", "rw", "rw") +
                            mountLine("/media/share", "cifs", "//nas/share", "rw", "rw,nobrl");
    EXPECT_EQ(db::fileSystemOf("/mnt/local disk/data.mdb", info).type, "ext4") << "a space is written \\040";
    EXPECT_EQ(db::fileSystemOf("/mnt/other/data.mdb", info).type, "fuse.sshfs");
    EXPECT_EQ(db::fileSystemOf("/media/share/data.mdb", info).type, "cifs") << "the later mount hides the earlier";
    EXPECT_EQ(db::fileSystemOf("/elsewhere/data.mdb", info).type, "ext4");
    EXPECT_TRUE(db::fileSystemOf("", info).passesLocks()) << "the default database";
    EXPECT_TRUE(db::fileSystemOf("/data.mdb", QByteArray()).passesLocks()) << "nothing known, nothing said";
}

// The check reads this machine's own mount table: sshfs is found as the file's file
// system, also through a link and for a file not made yet, and also once the share has
// gone (its mount point answers nothing then); a local folder is not.
TEST(FileSystems, AFileOnSshfsIsFoundUnsafe) {
    QTemporaryDir tmp;
    SshShare share(tmp.filePath("ssh"));
    REQUIRE_SHARE(share);
    const QString mount = tmp.filePath("desk");
    ASSERT_GE(share.mount(mount), 0) << share.why().toStdString();
    QFile::link(mount, tmp.filePath("link"));
    for (const QString& path : {mount + "/data.mdb", tmp.filePath("link/data.mdb"), mount + "/not/yet/data.mdb"}) {
        SCOPED_TRACE(path.toStdString());
        const db::FileSystem fs = db::fileSystemOf(path);
        EXPECT_EQ(fs.type, "fuse.sshfs");
        EXPECT_FALSE(fs.passesLocks());
        EXPECT_TRUE(db::shareWarning(path, fs).contains("fuse.sshfs"));
    }
    EXPECT_TRUE(db::fileSystemOf(tmp.filePath("data.mdb")).passesLocks());
    share.kill(0);
    EXPECT_FALSE(db::fileSystemOf(mount + "/data.mdb").passesLocks()) << "a share that has gone";
}

// ---- a share that fails ---------------------------------------------------------------

class LostShare : public ::testing::Test {
protected:
    void SetUp() override {
        share = std::make_unique<FaultShare>(tmp.filePath("fault"));
        if (!share->ready()) return;
        path = QDir(share->path()).filePath("data.mdb");
        db::createDatabase(path, kPassword,
                           "CREATE TABLE Things (ThingNo INTEGER PRIMARY KEY, Name TEXT);"
                           "INSERT INTO Things (Name) VALUES ('Alpha');");
    }
    db::Connection open() { return db::Connection::connect(path, kPassword); }
    qint64 count(db::Connection& c) { return db::toLong(c.scalar("Select Count(*) From Things")); }
    // The failure of f, which must be db::Unreachable.
    template <class F>
    std::optional<db::Unreachable> unreachable(F&& f) {
        try {
            f();
        } catch (const db::Unreachable& e) {
            return e;
        } catch (const db::Error& e) {
            ADD_FAILURE() << "not said as a file that cannot be reached: " << e.description().toStdString();
            return std::nullopt;
        }
        ADD_FAILURE() << "no failure";
        return std::nullopt;
    }

    QTemporaryDir tmp;
    std::unique_ptr<FaultShare> share;
    QString path;
};

// Each way a share says it has gone is said as a file that cannot be reached, with the
// system's reason, by a connection that was open and by one opened meanwhile; once the
// share answers again, the same connections go on, on a handle opened afresh.
TEST_F(LostShare, AShareThatGoesIsUnreachableAndTheNextUseAfterItIsBackOpensTheFileAgain) {
    REQUIRE_SHARE(*share);
    for (int err : {EIO, ENOTCONN, ESTALE, EHOSTDOWN, ENOENT}) {
        SCOPED_TRACE(systemReason(err).toStdString());
        db::Connection c = open();
        ASSERT_TRUE(c.isOpen()) << c.openError().toStdString();
        ASSERT_EQ(count(c), 1);
        const int handles = db::handlesOpened();
        share->fail(err);
        auto e = unreachable([&] { count(c); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->saving(), db::Unreachable::Saving::NoChange);
        const QString said = e->description();
        EXPECT_TRUE(said.contains("The database file " + path +
                                  " cannot be reached: its folder or network share is "
                                  "unavailable"))
            << said.toStdString();
        EXPECT_TRUE(said.contains(systemReason(err))) << said.toStdString();
        EXPECT_FALSE(said.contains("saved")) << "a read changes nothing";
        EXPECT_TRUE(said.contains("need not be restarted")) << said.toStdString();

        db::Connection meanwhile = open();
        EXPECT_FALSE(meanwhile.isOpen());
        EXPECT_TRUE(meanwhile.unreachable());
        EXPECT_TRUE(meanwhile.openError().contains("cannot be reached")) << meanwhile.openError().toStdString();
        EXPECT_TRUE(unreachable([&] { count(meanwhile); })) << "still gone";

        share->heal();
        EXPECT_EQ(count(c), 1) << "the connection opens the file again";
        EXPECT_EQ(count(meanwhile), 1);
        EXPECT_EQ(db::handlesOpened(), handles + 1) << "one fresh handle, shared";
        c.execute("Insert Into Things (Name) Values ('after')");
        EXPECT_EQ(count(meanwhile), 2);
        c.execute("Delete From Things Where Name = 'after'");
    }
}

// What the failure means for a change: before its commit nothing of it is in the file;
// at the commit it may be; a change outside a transaction commits itself, so it may be.
TEST_F(LostShare, AChangeIsCalledUnsavedOnlyWhenItCannotBeInTheFile) {
    REQUIRE_SHARE(*share);
    using S = db::Unreachable::Saving;
    db::Connection c = open();
    ASSERT_TRUE(c.isOpen());
    {
        db::Transaction t(c);
        share->fail(ENOTCONN);
        auto e = unreachable([&] { c.execute("Insert Into Things (Name) Values ('in the transaction')"); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->saving(), S::NotSaved);
        EXPECT_TRUE(e->describe("this booking").contains("\nNothing of this booking has been saved.\n"));
        share->heal();
        // The transaction of the lost handle is still open: nothing goes past it to a new one.
        auto again = unreachable([&] { c.execute("Insert Into Things (Name) Values ('beside it')"); });
        ASSERT_TRUE(again);
        EXPECT_EQ(again->saving(), S::NotSaved);
    }
    EXPECT_EQ(count(c), 1) << "nothing of it reached the file";

    share->fail(EHOSTDOWN);
    auto atBegin = unreachable([&] { db::Transaction t(c); });
    ASSERT_TRUE(atBegin);
    EXPECT_EQ(atBegin->saving(), S::NotSaved);
    share->heal();

    {
        db::Transaction t(c);
        c.execute("Insert Into Things (Name) Values ('at the commit')");
        share->failSyncs(EIO);
        auto e = unreachable([&] { t.commit(); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->saving(), S::MaybeSaved);
        const QString said = e->describe("this booking");
        EXPECT_FALSE(said.contains("Nothing")) << said.toStdString();
        EXPECT_TRUE(said.contains("while this booking was being saved, so it may or may not have been saved"))
            << said.toStdString();
        share->heal();
    }

    share->failWrites(EIO);
    auto alone = unreachable([&] { c.execute("Update Things Set Name = 'alone'"); });
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->saving(), S::MaybeSaved);
    share->heal();
    EXPECT_EQ(count(c), 1);
    EXPECT_EQ(db::toLong(c.scalar("PRAGMA integrity_check") == QVariant("ok")), 1);
}

// The share's server ends and the share is mounted again before anyone used the file:
// the open handle reads a connection that is gone, so the next connection opens the
// file afresh, and the connections holding the old handle follow.
TEST_F(LostShare, AShareMountedAgainIsOpenedAfresh) {
    REQUIRE_SHARE(*share);
    db::Connection c = open();
    ASSERT_EQ(count(c), 1);
    share->kill();
    db::Connection gone = open();
    EXPECT_TRUE(gone.unreachable()) << gone.openError().toStdString();
    EXPECT_TRUE(gone.openError().contains(systemReason(ENOTCONN))) << gone.openError().toStdString();
    ASSERT_TRUE(share->mountAgain()) << share->why().toStdString();
    const int handles = db::handlesOpened();
    db::Connection fresh = open();
    ASSERT_TRUE(fresh.isOpen()) << fresh.openError().toStdString();
    EXPECT_EQ(db::handlesOpened(), handles + 1);
    EXPECT_EQ(count(fresh), 1);
    EXPECT_EQ(count(c), 1) << "the old connection follows";
    EXPECT_EQ(count(gone), 1);
    EXPECT_EQ(db::handlesOpened(), handles + 1);
}

// A path that never led to a file is still not found, in the engine's own words.
TEST_F(LostShare, APathNeverOpenedIsNotFound) {
    const QString nowhere = tmp.filePath("nowhere/data.mdb");
    db::Connection c = db::Connection::connect(nowhere, kPassword);
    EXPECT_FALSE(c.unreachable());
    EXPECT_EQ(c.openError(), QString("Could not find file '%1'.").arg(nowhere));
}

}  // namespace
