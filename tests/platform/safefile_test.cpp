// Files written whole or not at all, on a real small disk that fills, a read-only file
// system, a read-only file and a missing folder; and their permissions.
#include "platform/appstate.h"
#include "platform/safefile.h"
#include "support/fixture.h"
#include "support/smalldisk.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

unsigned modeOfFile(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode) & 0777u : 0u;
}

// What a folder holds besides the disk's filler.
QStringList entries(const QString& folder) {
    QStringList out = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    out.removeAll(".filler");
    return out;
}

class SafeFile : public QuorvelTest {};

TEST_F(SafeFile, AFailedWriteLeavesTheOldFileAsItWasAndNamesTheFileAndTheReason) {
    SmallDisk disk(QDir(dir()).filePath("disk"), 64 * 1024);
    REQUIRE_SMALL_DISK(disk);
    const QByteArray big(40 * 1024, 'n');  // more than a full disk takes, less than an empty one
    struct Case {
        const char* name;
        std::function<void(const QString& target)> arrange;
        int reason;
    };
    const QList<Case> cases = {
        {"full disk", [&](const QString&) { disk.fill(); }, ENOSPC},
        {"read-only file system", [&](const QString&) { ASSERT_TRUE(disk.setReadOnly(true)); }, EROFS},
        {"read-only file", [](const QString& t) { QFile::setPermissions(t, QFile::ReadOwner | QFile::ReadGroup); }, EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        disk.setReadOnly(false);
        disk.empty();
        const QString target = disk.filePath("out.csv");
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(target);
        disk.put("out.csv", "old contents\r\n");
        c.arrange(target);

        QString error;
        EXPECT_FALSE(safefile::writeWhole(target, big, 0600, &error));
        EXPECT_EQ(error, QDir::toNativeSeparators(target) + ": " + systemReason(c.reason));
        EXPECT_EQ(contents(target), QByteArray("old contents\r\n"));
        EXPECT_EQ(entries(disk.path()), QStringList{"out.csv"}) << "no temporary file is left";
    }
    disk.setReadOnly(false);
    disk.empty();

    // Room again: the same write goes through whole.
    QString error;
    EXPECT_TRUE(safefile::writeWhole(disk.filePath("fresh.csv"), big, 0600, &error)) << error.toStdString();
    EXPECT_EQ(contents(disk.filePath("fresh.csv")), big);

    // A folder that is not there.
    const QString missing = QDir(dir()).filePath("gone/out.csv");
    EXPECT_FALSE(safefile::writeWhole(missing, big, 0600, &error));
    EXPECT_EQ(error, QDir::toNativeSeparators(missing) + ": " + systemReason(ENOENT));
}

TEST_F(SafeFile, AWriterDroppedOrFailedPartWayLeavesNothingBehind) {
    SmallDisk disk(QDir(dir()).filePath("disk"), 16 * 1024);
    REQUIRE_SMALL_DISK(disk);
    const QString target = disk.put("letter.fodt", "old");
    {
        safefile::Writer w(target, 0600);
        ASSERT_TRUE(w.open());
        EXPECT_TRUE(w.write(QByteArray(1000, 'a')));
    }  // never committed
    EXPECT_EQ(contents(target), QByteArray("old"));
    EXPECT_EQ(entries(disk.path()), QStringList{"letter.fodt"});

    // Room for the start of the file only: the write stops part way, the commit says so.
    safefile::Writer w(target, 0600);
    ASSERT_TRUE(w.open());
    bool ok = true;
    for (int i = 0; i < 64 && ok; ++i) ok = w.write(QByteArray(1024, 'b'));
    EXPECT_FALSE(w.commit());
    EXPECT_EQ(w.reason(), systemReason(ENOSPC));
    EXPECT_EQ(contents(target), QByteArray("old"));
    EXPECT_EQ(entries(disk.path()), QStringList{"letter.fodt"});
}

// The steps that put the file on disk can fail where the writes did not: a share or a
// disk that loses a write reports it at fsync or close (EIO, ENOSPC, EDQUOT), a rename
// can be refused. Each failure is the writer's failure, with its reason, and leaves the
// old file and no temporary; a folder that cannot be synced after the rename is said too.
TEST_F(SafeFile, AFailedSyncCloseOrRenameFailsTheWriteAndKeepsTheOldFile) {
    struct Failing {
        static int fsyncFile(int fd) {
            struct stat st {};
            if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) return ::fsync(fd);
            errno = EIO;
            return -1;
        }
        static int fsyncFolder(int fd) {
            struct stat st {};
            if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) return ::fsync(fd);
            errno = EIO;
            return -1;
        }
        // The descriptor is released all the same, as the system does.
        static int close(int fd) {
            ::close(fd);
            errno = ENOSPC;
            return -1;
        }
        static int rename(const char*, const char*) {
            errno = EXDEV;
            return -1;
        }
    };
    const struct {
        const char* name;
        void (*arrange)(safefile::testing::DiskCalls&);
        int reason;
        QByteArray after;  // the target's contents afterwards
    } cases[] = {
        {"fsync", [](safefile::testing::DiskCalls& c) { c.fsync = Failing::fsyncFile; }, EIO, "old"},
        {"close", [](safefile::testing::DiskCalls& c) { c.close = Failing::close; }, ENOSPC, "old"},
        {"rename", [](safefile::testing::DiskCalls& c) { c.rename = Failing::rename; }, EXDEV, "old"},
        // Renamed already: the new file is in place, but not known to be on disk.
        {"fsync of the folder", [](safefile::testing::DiskCalls& c) { c.fsync = Failing::fsyncFolder; }, EIO, "new"},
    };
    QDir(dir()).mkpath("out");
    const QString target = QDir(dir()).filePath("out/report.csv");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(target);
        file("out/report.csv", "old");
        c.arrange(safefile::testing::diskCalls());
        QString error;
        const bool written = safefile::writeWhole(target, "new", 0600, &error);
        safefile::testing::resetDiskCalls();
        EXPECT_FALSE(written);
        EXPECT_EQ(error, QDir::toNativeSeparators(target) + ": " + systemReason(c.reason));
        EXPECT_EQ(contents(target), c.after);
        EXPECT_EQ(entries(QDir(dir()).filePath("out")), QStringList{"report.csv"}) << "no temporary file is left";
    }
    QString error;
    EXPECT_TRUE(safefile::writeWhole(target, "new", 0600, &error)) << error.toStdString();
}

TEST_F(SafeFile, FilesOfTheHotelsDataAreNoMoreReadableThanTheDatabase) {
    const mode_t before = ::umask(022);
    const QString database = app::databaseFile();
    ASSERT_TRUE(QFile::exists(database));
    const QString target = QDir(dir()).filePath("export.csv");
    for (unsigned dbMode : {0600u, 0640u, 0644u}) {
        SCOPED_TRACE(dbMode);
        ASSERT_EQ(::chmod(QFile::encodeName(database).constData(), dbMode), 0);
        EXPECT_EQ(safefile::dataMode(), dbMode);
        // Also when it replaces a file that was readable by everyone.
        QFile::remove(target);
        file("export.csv", "old");
        ::chmod(QFile::encodeName(target).constData(), 0666);
        QString error;
        ASSERT_TRUE(safefile::writeWhole(target, "new", safefile::dataMode(), &error)) << error.toStdString();
        EXPECT_EQ(modeOfFile(target), dbMode);
        EXPECT_EQ(contents(target), QByteArray("new"));
    }
    ::umask(before);
}

}  // namespace
