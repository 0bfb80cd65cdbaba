// Letters handed to the word processor: no more readable than the database, and gone
// when the program ends, or at the next start after a program that was killed.
#include "mail/frmPrintLetters.h"
#include "platform/appstate.h"
#include "platform/scratch.h"
#include "support/desks.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Writes a letter as the Writer button does, says where, and ends when told.
DESK_WORKER(writeLetter) {
    QString error;
    const QString path = frmPrintLetters::writeTextDocument("Dear Ms Lee", "Booking 7", &error);
    desk.tell(path.isEmpty() ? "failed: " + error : path);
    if (!desk.await()) return 1;
    return 0;
}

unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode) & 0777u : 0u;
}

class LetterFiles : public QuorvelTest {
protected:
    void SetUp() override {
        QuorvelTest::SetUp();
        temp = QDir(dir()).filePath("tmp");
        QDir().mkpath(temp);
        savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp));
    }
    void TearDown() override {
        qputenv("TMPDIR", savedTmp);
        QuorvelTest::TearDown();
    }
    QStringList letterFolders() const { return QDir(temp).entryList({"quorvel-letter-*"}, QDir::Dirs | QDir::Hidden); }

    QString temp;
    QByteArray savedTmp;
};

TEST_F(LetterFiles, ALetterIsNoMoreReadableThanTheDatabaseAndGoesWhenTheProgramEnds) {
    ASSERT_EQ(::chmod(QFile::encodeName(dbPath).constData(), 0600), 0);
    const mode_t before = ::umask(022);
    desks::DeskProcess program("writeLetter", dbPath);
    const QString path = program.next();
    ::umask(before);
    ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString() << program.errors().toStdString();
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(QFileInfo(path).path()), 0700u);
    EXPECT_EQ(letterFolders().size(), 1);

    program.send("go");
    EXPECT_EQ(program.finish(), 0);
    EXPECT_TRUE(letterFolders().isEmpty()) << "the letter outlived the program";
}

TEST_F(LetterFiles, LettersOfAKilledProgramGoAtTheNextStart) {
    desks::DeskProcess killed("writeLetter", dbPath);
    const QString left = killed.next();
    ASSERT_TRUE(QFileInfo(left).isFile()) << left.toStdString() << killed.errors().toStdString();
    killed.kill();
    ASSERT_EQ(letterFolders().size(), 1);

    // This run's own letter stays while the program runs; the killed one's goes.
    QString error;
    const QString mine = frmPrintLetters::writeTextDocument("Dear Mr Ash", "Booking 8", &error);
    ASSERT_FALSE(mine.isEmpty()) << error.toStdString();
    scratch::removeLeftovers();
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(QFileInfo(mine).isFile());
    scratch::removeThisRun();
    EXPECT_TRUE(letterFolders().isEmpty());
}

}  // namespace
