#include "core/modBackupDatabase.h"

#include "core/globals.h"
#include "platform/clsDBConnection.h"
#include "platform/database.h"
#include "platform/sysclock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

QString BackupFileName(const QString& backupPath, const QDate& day) {
    const QString path = backupPath.trimmed();
    const qsizetype sep = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    const qsizetype dot = path.lastIndexOf('.');
    const QString stem = dot > sep ? path.left(dot) : path;
    return stem + QStringLiteral("_") + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".mdb");
}

void BackupDatabase() {
    const QString source = app::databaseFile();
    if (app::BackupPath.trimmed().isEmpty()) throw db::Error(QStringLiteral("No backup path has been set."));
    QString target = BackupFileName(app::BackupPath, sysclock::today());
    target.replace('\\', '/');
    const QFileInfo targetInfo(target);
    if (!QFileInfo(targetInfo.absolutePath()).isDir())
        throw db::Error(QStringLiteral("Path not found: the folder '%1' does not exist.").arg(targetInfo.absolutePath()));
    if (targetInfo.exists() && targetInfo.canonicalFilePath() == QFileInfo(source).canonicalFilePath())
        throw db::Error(QStringLiteral("The backup file cannot be the database file itself. Please choose another backup path."));

    clsDBConnection from(source);
    db::Connection& c = from.rConnection();
    sqlite3* src = c.raw();  // throws when the database could not be opened

    const QString temp = targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName() + QStringLiteral(".part");
    QFile::remove(temp);
    sqlite3* dest = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(temp).constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](const QString& why) {
        if (dest) sqlite3_close_v2(dest);
        QFile::remove(temp);
        throw db::Error(QStringLiteral("The backup to '%1' failed: %2").arg(target, why));
    };
    if (rc != SQLITE_OK) fail(dest ? QString::fromUtf8(sqlite3_errmsg(dest)) : QString::fromUtf8(sqlite3_errstr(rc)));
    const QByteArray pw(clsDBConnection::Password);
    sqlite3_key(dest, pw.constData(), int(pw.size()));
    sqlite3_backup* b = sqlite3_backup_init(dest, "main", src, "main");
    if (!b) fail(QString::fromUtf8(sqlite3_errmsg(dest)));
    // Copy in steps, waiting briefly while another desk holds a write lock.
    for (;;) {
        rc = sqlite3_backup_step(b, 256);
        if (rc == SQLITE_DONE) break;
        if (rc == SQLITE_OK) continue;
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            sqlite3_sleep(50);
            continue;
        }
        break;
    }
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) fail(QString::fromUtf8(sqlite3_errstr(rc)));
    rc = sqlite3_close_v2(dest);
    dest = nullptr;
    if (rc != SQLITE_OK) fail(QString::fromUtf8(sqlite3_errstr(rc)));
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
        fail(QString::fromLocal8Bit(std::strerror(errno)));
}
