#include "platform/scratch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace scratch {

namespace {
const QString kLetterPrefix = QStringLiteral("quorvel-letter-");
// A copy of another boot or machine that still writes keeps its temporary younger than
// this; one left alone that long has been given up.
constexpr qint64 kStaleAfterSeconds = 60 * 60;

struct Process {
    qint64 start = 0;
    bool ended = false;  // a zombie: killed, not yet collected by its parent
};

// The start time (clock ticks since boot) of a running process, from /proc; none when
// there is no such process.
std::optional<Process> process(qint64 pid) {
    QFile f(pid == 0 ? QStringLiteral("/proc/self/stat") : QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray stat = f.readAll();
    // The name in parentheses may hold blanks and parentheses; the fields follow the last.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) return std::nullopt;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // Fields from the third on: the state is the third, the start time the 22nd.
    if (fields.size() < 20) return std::nullopt;
    bool ok = false;
    Process p{fields.at(19).toLongLong(&ok), fields.at(0) == "Z" || fields.at(0) == "X"};
    if (!ok) return std::nullopt;
    return p;
}

struct Own {
    QString boot;  // 12 hex digits; empty when the system does not say
    qint64 pid = 0;
    qint64 start = 0;
    bool known = false;  // pid and start time could be read: this boot's tags can be judged
};

const Own& own() {
    static const Own o = [] {
        Own me;
        QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        if (f.open(QIODevice::ReadOnly))
            me.boot = QString::fromLatin1(f.readAll()).remove(QLatin1Char('-')).trimmed().left(12);
        if (me.boot.size() != 12) me.boot = QStringLiteral("000000000000");
        me.pid = qint64(::getpid());
        if (const auto self = process(0); self && me.boot != QLatin1String("000000000000")) {
            me.start = self->start;
            me.known = true;
        }
        return me;
    }();
    return o;
}

// Hidden temporaries beside a target, with SQLite's journal of a backup's; letter folders.
const QRegularExpression& temporaryName() {
    static const QRegularExpression re(
        QStringLiteral("^\\..+\\.quorvel-([0-9a-f]{12})-([0-9]+)-([0-9]+)-[0-9a-z]+(?:-journal)?$"));
    return re;
}
const QRegularExpression& letterFolderName() {
    static const QRegularExpression re(QStringLiteral("^quorvel-letter-([0-9a-f]{12})-([0-9]+)-([0-9]+)-[0-9A-Za-z]+$"));
    return re;
}
// Letter folders of earlier versions, which carry no tag.
const QRegularExpression& untaggedLetterFolder() {
    static const QRegularExpression re(QStringLiteral("^quorvel-letter-[0-9A-Za-z]{6}$"));
    return re;
}

// Removed however the program ends short of being killed.
struct ThisRun {
    QStringList folders;
    ~ThisRun() { removeAll(); }
    void removeAll() {
        for (const QString& f : folders) QDir(f).removeRecursively();
        folders.clear();
    }
};

ThisRun& thisRun() {
    static ThisRun run;
    return run;
}

QDateTime modifiedOf(const struct stat& st) {
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, Qt::UTC);
}

enum class Remove { TaggedOnly, UntaggedLettersToo };

bool isOld(const struct stat& st) {
    return modifiedOf(st).secsTo(QDateTime::currentDateTimeUtc()) > kStaleAfterSeconds;
}

// A letter folder of an earlier version carries no tag, so its name alone cannot tell
// it from a folder of the user's that happens to have such a name, nor whether a copy
// still uses it (mend 101): it goes only when it has not changed for an hour and holds
// nothing but letter files (this user's own ".fodt" files, unchanged for an hour); the
// files are removed one by one and then the folder, so nothing else in it is ever lost.
void removeOldLetterFolder(const QString& path, const struct stat& folder) {
    if (!isOld(folder)) return;
    const QFileInfoList inside =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QList<QByteArray> letters;
    for (const QFileInfo& f : inside) {
        const QByteArray file = QFile::encodeName(f.filePath());
        struct stat st {};
        if (::lstat(file.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || !isOld(st) ||
            !f.fileName().endsWith(QLatin1String(".fodt")))
            return;
        letters << file;
    }
    for (const QByteArray& file : letters) ::unlink(file.constData());
    ::rmdir(QFile::encodeName(path).constData());
}

void sweep(const QString& folder, Remove what) {
    if (folder.isEmpty()) return;
    const QDir dir(folder);
    const QFileInfoList found =
        dir.entryInfoList({QStringLiteral(".*.quorvel-*"), kLetterPrefix + QStringLiteral("*")},
                          QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& f : found) {
        const QString path = f.filePath();
        if (thisRun().folders.contains(path)) continue;
        struct stat st {};
        // Only this user's own entries, never through a link.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || st.st_uid != ::geteuid()) continue;
        const QString name = f.fileName();
        if (S_ISREG(st.st_mode) && name.startsWith(QLatin1Char('.'))) {
            if (leftByEndedCopy(name, modifiedOf(st))) ::unlink(QFile::encodeName(path).constData());
        } else if (S_ISDIR(st.st_mode) && name.startsWith(kLetterPrefix)) {
            if (leftByEndedCopy(name, modifiedOf(st)))
                QDir(path).removeRecursively();
            else if (what == Remove::UntaggedLettersToo && untaggedLetterFolder().match(name).hasMatch())
                removeOldLetterFolder(path, st);
        }
    }
}
}  // namespace

QString ownTag() {
    const Own& o = own();
    return QStringLiteral("quorvel-%1-%2-%3").arg(o.boot).arg(o.pid).arg(o.start);
}

bool leftByEndedCopy(const QString& name, const QDateTime& modified) {
    QRegularExpressionMatch m = temporaryName().match(name);
    if (!m.hasMatch()) m = letterFolderName().match(name);
    if (!m.hasMatch()) return false;
    const Own& o = own();
    const qint64 pid = m.captured(2).toLongLong();
    const qint64 start = m.captured(3).toLongLong();
    if (o.known && m.captured(1) == o.boot) {
        if (pid == o.pid) return start != o.start;
        const std::optional<Process> p = process(pid);
        // Gone, killed, or the number now belongs to a process that started later.
        return !p || p->ended || p->start != start;
    }
    // Made on another machine or before this machine last started: only its age tells.
    return modified.isValid() && modified.secsTo(QDateTime::currentDateTimeUtc()) > kStaleAfterSeconds;
}

bool mayStillRun(const QString& tag) {
    static const QRegularExpression re(QStringLiteral("^quorvel-([0-9a-f]{12})-([0-9]+)-([0-9]+)$"));
    const QRegularExpressionMatch m = re.match(tag);
    const Own& o = own();
    if (!m.hasMatch() || !o.known) return true;
    if (m.captured(1) != o.boot) return false;
    const qint64 pid = m.captured(2).toLongLong();
    const qint64 start = m.captured(3).toLongLong();
    if (pid == o.pid) return start == o.start;
    const std::optional<Process> p = process(pid);
    return p && !p->ended && p->start == start;
}

QString newFolder(QString* error) {
    // A temporary folder that is not there reads as "", which would put the files into
    // whatever the current folder is.
    const QString temp = QDir::tempPath();
    if (temp.isEmpty() || !QFileInfo(temp).isDir()) {
        if (error)
            *error = QStringLiteral("%1: No such folder").arg(QDir::toNativeSeparators(qEnvironmentVariable("TMPDIR")));
        return {};
    }
    // "quorvel-letter-" and this copy's tag fields.
    const QString name = kLetterPrefix + ownTag().mid(8) + QStringLiteral("-XXXXXX");
    QTemporaryDir dir(QDir(temp).filePath(name));
    if (!dir.isValid()) {
        if (error) *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(temp), dir.errorString());
        return {};
    }
    dir.setAutoRemove(false);
    thisRun().folders << dir.path();
    return dir.path();
}

void removeThisRun() { thisRun().removeAll(); }

void removeLeftoversIn(const QString& folder) { sweep(folder, Remove::TaggedOnly); }

void removeLeftovers(const QStringList& folders) {
    if (!QDir::tempPath().isEmpty()) sweep(QDir::tempPath(), Remove::UntaggedLettersToo);
    for (const QString& f : folders)
        if (!f.isEmpty() && QDir::cleanPath(f) != QDir::cleanPath(QDir::tempPath())) sweep(f, Remove::TaggedOnly);
}

}  // namespace scratch
