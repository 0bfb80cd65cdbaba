#pragma once
// The people who may log in: the Logon rows, their access levels, and the login check
// against them. Passwords are kept as domain/setup/passwords.h says.

#include <QString>

#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace users {

struct User {
    qint64 logonId = 0;
    QString name;
    qint64 accessLevel = 0;  // 1 Read Only, 2 Read/Edit, 3 Supervisor; 0 for a Null
};

// Every Logon row, in the table's own order.
std::vector<User> listUsers(const db::Connection& c);

// True when the Logon table holds no row: then nobody needs to log in, and the first
// user must be a supervisor.
bool noneDefined(const db::Connection& c);

// Adds a user whose password is stored as a fresh hash; returns the new LogonID.
// Throws db::Error.
qint64 addUser(db::Connection& c, const QString& name, const QString& password, int accessLevel);

// Removes the user's row; a row that has gone already is no error.
void deleteUser(db::Connection& c, qint64 logonId);

struct LoggedIn {
    QString name;            // as the row holds it
    QString storedPassword;  // what the row holds now: a hash, unless re-storing it failed
    int accessLevel = 0;
};

// The login check: the first of the name's rows (in LogonID order) whose password
// matches logs in. A row that still holds its password as typed, or a hash of older
// limits, is stored again as a fresh hash (storeHashed). A refusal costs as many slow
// verifications as the name with the most rows would, whether the name has rows or
// not, so the time taken tells nobody which names are real. Nothing for a refusal;
// throws db::Error when the rows cannot be read.
std::optional<LoggedIn> logIn(db::Connection& c, const QString& name, const QString& password);

// Writes the row's password again as a fresh hash of password, only while the row still
// holds exactly stored (with regard to case), so a password changed at another desk since
// it was read is kept. The space the old value leaves in the file is overwritten. Returns
// what the row holds now as far as this desk knows: the hash, or stored when nothing was
// written. The user has given the right password, so a failure here (the file busy or
// read-only) is passed over: the row is stored hashed at a later login.
QString storeHashed(db::Connection& c, qint64 logonId, const QString& stored, const QString& password);

}  // namespace users
