// What a start removes: the temporaries of copies that have ended, beside the registry
// stores and in the backup folder, and nothing else.
#include "domain/setup/startup.h"
#include "platform/registry.h"
#include "platform/scratch.h"
#include "support/dbfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utime.h>

namespace {

class Startup : public DatabaseTest {
protected:
    // A temporary of a copy on another machine (another boot), unchanged for two hours: its
    // maker has ended. And one of this copy, and a user's file, which stay.
    QStringList leaveIn(const QString& folder) {
        QDir().mkpath(folder);
        const QString own = scratch::ownTag();
        const QString otherBoot = own.section('-', 1, 1) == "0123456789ab" ? "ba9876543210" : "0123456789ab";
        const QString ended = ".hotel_20261209.mdb.quorvel-" + otherBoot + "-4242-99-a1b2";
        const QStringList names{ended, ended + "-journal", ".customers.csv." + own + "-k3j4", "customers.csv"};
        for (const QString& n : names) {
            QFile f(QDir(folder).filePath(n));
            f.open(QIODevice::WriteOnly);
            f.write("x");
            f.close();
            const time_t then = ::time(nullptr) - 2 * 3600;
            struct utimbuf times {
                then, then
            };
            ::utime(QFile::encodeName(f.fileName()).constData(), &times);
        }
        return {names[2], names[3]};
    }
    QStringList entries(const QString& folder) {
        QStringList e = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        e.removeAll("machine.reg");
        e.removeAll("user.reg");
        return e;
    }
};

TEST_F(Startup, TheBackupFoldersLeftoversGoAndNothingElse) {
    const QString folder = QDir(dir()).filePath("backups");
    const QStringList kept = leaveIn(folder);
    // The backup path as the hotel typed it: blanks around it, Windows separators.
    startup::removeBackupLeftovers("  " + QString(folder).replace('/', '\\') + "\\hotel.mdb  ");
    EXPECT_EQ(entries(folder), kept);

    const QString other = QDir(dir()).filePath("other");
    leaveIn(other);
    startup::removeBackupLeftovers("   ");  // no backup path: nothing removed anywhere
    EXPECT_EQ(entries(other).size(), 4);
}

TEST_F(Startup, TheRegistryStoresFoldersLeftoversGo) {
    const QString folder = QFileInfo(registry::storeFile(registry::Hive::CurrentUser)).absolutePath();
    const QStringList kept = leaveIn(folder);
    startup::removeLeftovers();
    QStringList left = entries(folder);
    left.removeIf([](const QString& n) { return !n.contains("customers") && !n.contains("hotel_"); });
    EXPECT_EQ(left, kept);
}

}  // namespace
