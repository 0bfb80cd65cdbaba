#include "domain/setup/backup.h"

#include "platform/database.h"

#include "platform/hotelfile.h"
#include "platform/safefile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>

namespace backup {

namespace {
// How long a backup waits for a desk that holds the database locked before it gives up.
constexpr qint64 kLockWaitMs = 5000;
}  // namespace

QString fileName(const QString& backupPath, const QDate& day) {
    const QString path = backupPath.trimmed();
    const qsizetype sep = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    const qsizetype dot = path.lastIndexOf('.');
    const QString stem = dot > sep ? path.left(dot) : path;
    return stem + QStringLiteral("_") + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".mdb");
}

QString target(const QString& databaseFile, const QString& backupPath, const QDate& day) {
    // The backup path is the user's setting: what is wrong with it is theirs to mend.
    if (backupPath.trimmed().isEmpty()) throw app::InputError(QStringLiteral("No backup path has been set."));
    QString target = fileName(backupPath, day);
    target.replace('\\', '/');
    const QFileInfo targetInfo(target);
    if (!QFileInfo(targetInfo.absolutePath()).isDir())
        throw app::InputError(
            QStringLiteral("Path not found: the folder '%1' does not exist.").arg(targetInfo.absolutePath()));
    if (targetInfo.exists() && targetInfo.canonicalFilePath() == QFileInfo(databaseFile).canonicalFilePath())
        throw app::InputError(
            QStringLiteral("The backup file cannot be the database file itself. Please choose another backup path."));
    return target;
}

void copyTo(const db::Connection& source, const QString& target) {
    sqlite3* src = source.raw();  // throws when the database could not be opened

    // The copy goes to a temporary file beside the target, made here exclusively (never
    // through a planted link) with no wider permissions than the database file, and
    // replaces the target only once it is whole on disk.
    safefile::Writer copy(target, safefile::dataMode());
    if (!copy.open()) throw db::Error(QStringLiteral("The backup to '%1' failed: %2").arg(target, copy.reason()));
    const QString temp = copy.temporaryPath();
    sqlite3* dest = nullptr;
    auto fail = [&](const QString& why) {
        if (dest) sqlite3_close_v2(dest);
        QFile::remove(temp + QStringLiteral("-journal"));
        copy.discard();
        throw db::Error(QStringLiteral("The backup to '%1' failed: %2").arg(target, why));
    };
    int rc = sqlite3_open_v2(QFile::encodeName(temp).constData(), &dest, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) fail(dest ? QString::fromUtf8(sqlite3_errmsg(dest)) : QString::fromUtf8(sqlite3_errstr(rc)));
    const QByteArray pw(hotelfile::Password);
    sqlite3_key(dest, pw.constData(), int(pw.size()));
    sqlite3_backup* b = sqlite3_backup_init(dest, "main", src, "main");
    if (!b) fail(QString::fromUtf8(sqlite3_errmsg(dest)));
    // Every page in one step, under one read lock: another desk's write waits for the
    // copy instead of making it start again, so the copy ends however busy the file is.
    // Getting the read lock waits as long as any other change would (the connection's
    // busy timeout), and is tried again until kLockWaitMs has passed.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        rc = sqlite3_backup_step(b, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
        if (waited.elapsed() >= kLockWaitMs) break;
        sqlite3_sleep(50);
    }
    sqlite3_backup_finish(b);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        fail(QStringLiteral("another desk kept the database locked for more than %1 seconds, so no copy was made. "
                            "Please try again in a moment.")
                 .arg(kLockWaitMs / 1000));
    if (rc != SQLITE_DONE) fail(QString::fromUtf8(sqlite3_errstr(rc)));
    rc = sqlite3_close_v2(dest);
    dest = nullptr;
    if (rc != SQLITE_OK) fail(QString::fromUtf8(sqlite3_errstr(rc)));
    if (!copy.commit()) fail(copy.reason());
}

void backUp(const QString& databaseFile, const QString& backupPath, const QDate& day) {
    const QString to = target(databaseFile, backupPath, day);
    const db::Connection source = hotelfile::connect(databaseFile);
    copyTo(source, to);
}

}  // namespace backup
