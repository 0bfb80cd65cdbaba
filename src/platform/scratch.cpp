#include "platform/scratch.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace scratch {

namespace {
const QString kPattern = QStringLiteral("quorvel-letter-");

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
}  // namespace

QString newFolder(QString* error) {
    // A temporary folder that is not there reads as "", which would put the files into
    // whatever the current folder is.
    const QString temp = QDir::tempPath();
    if (temp.isEmpty() || !QFileInfo(temp).isDir()) {
        if (error)
            *error = QStringLiteral("%1: No such folder").arg(QDir::toNativeSeparators(qEnvironmentVariable("TMPDIR")));
        return {};
    }
    QTemporaryDir dir(QDir(temp).filePath(kPattern + QStringLiteral("XXXXXX")));
    if (!dir.isValid()) {
        if (error) *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(temp), dir.errorString());
        return {};
    }
    dir.setAutoRemove(false);
    thisRun().folders << dir.path();
    return dir.path();
}

void removeThisRun() { thisRun().removeAll(); }

void removeLeftovers() {
    const QDir temp(QDir::tempPath());
    if (QDir::tempPath().isEmpty()) return;
    for (const QFileInfo& f : temp.entryInfoList({kPattern + QStringLiteral("*")}, QDir::Dirs | QDir::Hidden)) {
        if (thisRun().folders.contains(f.filePath())) continue;
        struct stat st {};
        // Only this user's own folders, never through a link.
        if (::lstat(QFile::encodeName(f.filePath()).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
            continue;
        QDir(f.filePath()).removeRecursively();
    }
}

}  // namespace scratch
