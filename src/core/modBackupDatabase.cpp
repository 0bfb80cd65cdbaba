/*
 * BackupFileName passes straight to backup::fileName. BackupDatabase resolves the target from the
 * settings' backup path and today's date, then opens the database and copies it there.
 */
#include "core/modBackupDatabase.h"

#include "core/clsDBConnection.h"
#include "core/globals.h"
#include "domain/setup/backup.h"
#include "platform/sysclock.h"

QString BackupFileName(const QString& backupPath, const QDate& day) { return backup::fileName(backupPath, day); }

void BackupDatabase() {
    const QString source = app::databaseFile();
    const QString target = backup::target(source, app::HotelSettings.backupPath, sysclock::today());
    clsDBConnection from(source);
    backup::copyTo(from.rConnection(), target);
}
