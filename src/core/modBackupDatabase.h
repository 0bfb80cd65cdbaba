#pragma once
// The backup as the windows start it: the program's database file, copied to the
// program's backup path under today's date (domain/setup/backup.h).
#include <QDate>
#include <QString>

// The backup copy's name: the backup path without the extension of its last path
// component, then "_", the date as YYYYMMDD and ".mdb".
QString BackupFileName(const QString& backupPath, const QDate& day);

// Copies the database file (app::databaseFile()) to BackupFileName(app::HotelSettings.backupPath, today)
// as backup::backUp does. A database file that cannot be opened is said under "Database
// Path", as every window's connection says it. Throws app::InputError for a backup path
// that cannot be used (backup::target) and db::Error for a copy that failed, each with
// a description; reports nothing else itself.
void BackupDatabase();
