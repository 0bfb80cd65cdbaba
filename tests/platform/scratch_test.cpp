// The program's temporaries tell which copy made them, and only those whose maker has
// ended are removed.
#include "platform/safefile.h"
#include "platform/scratch.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace {

// The start time /proc gives for a process.
qint64 startOf(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray stat = f.readAll();
    return stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(19).toLongLong();
}

QString boot() { return scratch::ownTag().section('-', 1, 1); }

QString tagOf(const QString& bootId, qint64 pid, qint64 start) {
    return QStringLiteral("quorvel-%1-%2-%3").arg(bootId).arg(pid).arg(start);
}

void age(const QString& path, int seconds) {
    const time_t then = ::time(nullptr) - seconds;
    struct utimbuf times {
        then, then
    };
    ::utime(QFile::encodeName(path).constData(), &times);
}

class Scratch : public QuorvelTest {};

// A temporary of this machine's boot is judged by its process: running since the
// moment in the tag (this copy, or another program writing now) or not (ended, killed
// and not yet collected, or its number taken by a later process). One of another boot
// or machine only by its age. Names that are not the program's are never taken.
TEST_F(Scratch, ATemporaryIsLeftByAnEndedCopyOnlyWhenItsMakerNoLongerRuns) {
    QProcess running;
    running.start("sleep", {"30"});
    ASSERT_TRUE(running.waitForStarted());
    const qint64 runningPid = running.processId();
    const qint64 runningStart = startOf(runningPid);
    QProcess ended;
    ended.start("sleep", {"30"});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    const qint64 endedStart = startOf(endedPid);
    ended.kill();
    ended.waitForFinished();
    // Killed, and not collected by its parent yet.
    const pid_t zombie = ::fork();
    if (zombie == 0) ::_exit(0);
    for (int i = 0; i < 200 && QFile(QStringLiteral("/proc/%1/stat").arg(zombie)).exists(); ++i) {
        QFile f(QStringLiteral("/proc/%1/stat").arg(zombie));
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(") Z ")) break;
        ::usleep(5000);
    }
    const qint64 zombieStart = startOf(zombie);

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime twoHoursAgo = now.addSecs(-2 * 3600);
    const QString own = scratch::ownTag();
    const QString otherBoot = boot() == "0123456789ab" ? "ba9876543210" : "0123456789ab";
    const struct {
        const char* what;
        QString name;
        QDateTime modified;
        bool left;
    } cases[] = {
        {"this copy's own", ".customers.csv." + own + "-k3j4h5", twoHoursAgo, false},
        {"this copy's letter folder", "quorvel-letter-" + own.mid(8) + "-Ab12Cd", twoHoursAgo, false},
        {"a running program's", ".machine.reg." + tagOf(boot(), runningPid, runningStart) + "-a1", twoHoursAgo, false},
        {"an ended copy's", ".customers.csv." + tagOf(boot(), endedPid, endedStart) + "-a1", now, true},
        {"an ended copy's backup journal", ".h_20261209.mdb." + tagOf(boot(), endedPid, endedStart) + "-a1-journal", now, true},
        {"an ended copy's letter folder", "quorvel-letter-" + tagOf(boot(), endedPid, endedStart).mid(8) + "-Ab12Cd",
         now, true},
        {"a killed copy not yet collected", ".r.pdf." + tagOf(boot(), zombie, zombieStart) + "-a1", now, true},
        {"a number now of a later process", ".r.pdf." + tagOf(boot(), runningPid, runningStart - 1) + "-a1", now, true},
        {"another boot's, fresh", ".customers.csv." + tagOf(otherBoot, endedPid, endedStart) + "-a1", now, false},
        {"another boot's, two hours old", ".customers.csv." + tagOf(otherBoot, endedPid, endedStart) + "-a1",
         twoHoursAgo, true},
        {"an earlier version's, untagged", ".customers.csv.k3j4h5", twoHoursAgo, false},
        {"a user's file", "customers.csv", twoHoursAgo, false},
        {"a user's hidden file", ".quorvel-notes", twoHoursAgo, false},
        {"a tag cut short", ".customers.csv.quorvel-" + boot() + "-1-2", twoHoursAgo, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scratch::leftByEndedCopy(c.name, c.modified), c.left) << c.what << ": " << c.name.toStdString();
    ::waitpid(zombie, nullptr, 0);
    running.kill();
    running.waitForFinished();
}

// The next write to a folder removes what ended copies left there, this user's only, and
// leaves the temporaries of copies that still run, a user's files and folders alike.
TEST_F(Scratch, TheNextWriteToAFolderRemovesWhatEndedCopiesLeftThere) {
    QProcess ended;
    ended.start("sleep", {"30"});
    ASSERT_TRUE(ended.waitForStarted());
    const QString dead = tagOf(boot(), ended.processId(), startOf(ended.processId()));
    ended.kill();
    ended.waitForFinished();
    const QString folder = QDir(dir()).filePath("exports");
    QDir().mkpath(folder);
    const QStringList gone = {".customers.csv." + dead + "-a1", ".h_20261209.mdb." + dead + "-b2",
                              ".h_20261209.mdb." + dead + "-b2-journal",
                              ".old.csv.quorvel-0123456789ab-1-2-c3"};  // another boot, two hours old
    const QStringList kept = {"customers.csv", ".customers.csv.k3j4h5", ".report.csv." + scratch::ownTag() + "-d4"};
    for (const QString& name : gone + kept) file("exports/" + name, "half a file");
    age(QDir(folder).filePath(gone.last()), 2 * 3600);
    QDir(folder).mkpath(".folder.csv." + dead + "-e5");  // not a file of ours

    QString error;
    ASSERT_TRUE(safefile::writeWhole(QDir(folder).filePath("report.pdf"), "a report", 0600, &error)) << error.toStdString();
    QStringList expected = kept + QStringList{"report.pdf", ".folder.csv." + dead + "-e5"};
    expected.sort();
    QStringList now = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    now.sort();
    EXPECT_EQ(now, expected);
}

}  // namespace
