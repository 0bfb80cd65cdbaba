#pragma once
// The database's backup copy: one a day, named by the day, beside the backup path the
// hotel set. The copy is taken with the engine's online backup into a temporary file
// beside the target, which then replaces the target, so a copy taken while other desks
// write is never torn. It is made in one step under a read lock, so writes at other
// desks wait for it rather than restart it; a desk holding the file locked for more than
// a few seconds makes it fail with a message that says so.

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

namespace backup {

// The copy's name: the backup path without the extension of its last path component,
// then "_", the date as YYYYMMDD and ".mdb".
QString fileName(const QString& backupPath, const QDate& day);

// The file the copy of databaseFile made on day goes to, once its folder is known to
// exist and it is not the database file itself. Throws app::InputError that says why
// not (also when no backup path is set): the backup path is the user's setting.
QString target(const QString& databaseFile, const QString& backupPath, const QDate& day);

// Copies the database open on source into target (from backup::target), replacing what
// was there only once the copy is whole on disk. Throws db::Error with a description
// that names the target; the target is then left as it was.
void copyTo(const db::Connection& source, const QString& target);

// Both: the copy of databaseFile made on day. Throws target's app::InputError, or
// db::Error.
void backUp(const QString& databaseFile, const QString& backupPath, const QDate& day);

}  // namespace backup
