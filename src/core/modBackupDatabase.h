#pragma once
#include <QDate>
#include <QString>

// The backup copy's name: the backup path without the extension of its last path
// component, then "_", the date as YYYYMMDD and ".mdb".
QString BackupFileName(const QString& backupPath, const QDate& day);

// Copies the database file (app::databaseFile()) to BackupFileName(app::BackupPath, today).
// The copy is taken with the engine's online backup into a temporary file beside the
// target, which then replaces the target, so a copy taken while other desks write is
// never torn. It is made in one step under a read lock, so writes at other desks wait
// for it rather than restart it; a desk holding the file locked for more than a few
// seconds makes it fail with a message that says so. Throws db::Error with a
// description on failure; reports nothing itself.
void BackupDatabase();
