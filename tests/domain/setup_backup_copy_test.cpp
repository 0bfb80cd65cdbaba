// The backup copy, given the database file, the backup path and the day as values.
#include "domain/setup/backup.h"
#include "platform/hotelfile.h"
#include "support/dbfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class BackupCopy : public DatabaseTest {
protected:
    QStringList entries(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

// The copy is of the file given, named by the day given, whatever the program's own
// database file and today are.
TEST_F(BackupCopy, CopiesTheFileItIsGivenUnderTheDayItIsGiven) {
    const QString other = QDir(dir()).filePath("other.mdb");
    testsupport::makeDatabase(other);
    {
        db::Connection c = hotelfile::connect(other);
        c.execute("Update Hotels Set Name = 'Other hotel' Where HotelNo = 1");
    }
    QDir(dir()).mkpath("backups");
    const QString folder = QDir(dir()).filePath("backups");
    backup::backUp(other, folder + "/hotel.mdb", QDate(2030, 1, 2));

    EXPECT_EQ(entries(folder), QStringList{"hotel_20300102.mdb"}) << "the copy alone: no temporary file or journal";
    db::Connection copy = hotelfile::connect(folder + "/hotel_20300102.mdb");
    ASSERT_TRUE(copy.isOpen()) << copy.openError().toStdString();
    EXPECT_EQ(copy.scalar("Select Name From Hotels Where HotelNo = 1").toString(), "Other hotel");
}

// A refusal says why and writes nothing: no copy, no temporary file, the database as it was.
TEST_F(BackupCopy, RefusalsSayWhyAndWriteNothing) {
    conn().execute("Update Hotels Set Name = 'Kept' Where HotelNo = 1");
    const QDate day(2026, 12, 9);
    // The database file under the name the copy of that day would have, and a link to it.
    const QString self = QDir(dir()).filePath("self/hotel_20261209.mdb");
    QDir(dir()).mkpath("self");
    ASSERT_TRUE(QFile::copy(dbPath, self));
    QDir(dir()).mkpath("linked");
    ASSERT_TRUE(QFile::link(dbPath, QDir(dir()).filePath("linked/hotel_20261209.mdb")));
    const QString itself = "The backup file cannot be the database file itself. Please choose another backup path.";
    const struct {
        const char* name;
        QString database;
        QString backupPath;
        QString message;
    } cases[] = {
        {"no path", dbPath, "", "No backup path has been set."},
        {"blanks", dbPath, "   ", "No backup path has been set."},
        {"missing folder", dbPath, QDir(dir()).filePath("missing/hotel.mdb"),
         "Path not found: the folder '" + QDir(dir()).filePath("missing") + "' does not exist."},
        {"the file itself", self, QDir(dir()).filePath("self/hotel.mdb"), itself},
        {"a link to the file", dbPath, QDir(dir()).filePath("linked/hotel"), itself},
    };
    const QStringList before = entries(dir()), selfBefore = entries(dir() + "/self");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            backup::backUp(c.database, c.backupPath, day);
            ADD_FAILURE() << "the backup was made";
        } catch (const app::InputError& e) {
            EXPECT_EQ(e.description(), c.message);
        }
        EXPECT_EQ(entries(dir()), before);
        EXPECT_EQ(entries(dir() + "/self"), selfBefore);
        EXPECT_EQ(entries(dir() + "/linked"), QStringList{"hotel_20261209.mdb"});
        EXPECT_TRUE(QFileInfo(dir() + "/linked/hotel_20261209.mdb").isSymLink());
    }
    EXPECT_EQ(conn().scalar("Select Name From Hotels Where HotelNo = 1").toString(), "Kept");
    db::Connection copied = hotelfile::connect(self);
    EXPECT_TRUE(copied.isOpen()) << "the file named as the copy is untouched";
}

}  // namespace
