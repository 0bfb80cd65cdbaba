#include "domain/setup/users.h"

#include "platform/database.h"

#include "domain/setup/passwords.h"
#include "domain/values.h"

#include <algorithm>

namespace users {

std::vector<User> listUsers(const db::Connection& c) {
    const db::Recordset rs = c.open(QStringLiteral("Select LogonID, UserName, UserAccessLevel from Logon"));
    std::vector<User> out;
    out.reserve(size_t(rs.recordCount()));
    for (int row = 0; row < rs.recordCount(); ++row)
        out.push_back({db::toLong(rs.valueAt(row, 0)), NullToString(rs.valueAt(row, 1)), db::toLong(rs.valueAt(row, 2))});
    return out;
}

bool noneDefined(const db::Connection& c) {
    return db::toLong(c.scalar(QStringLiteral("Select Count(*) From Logon"))) == 0;
}

qint64 addUser(db::Connection& c, const QString& name, const QString& password, int accessLevel) {
    // Stored as a one-way hash: nobody reads a password back from the file.
    const QString hashed = passwords::hash(password);
    return c.insert(QStringLiteral("Logon"),
                    {QStringLiteral("UserName"), QStringLiteral("UserPassword"), QStringLiteral("UserAccessLevel")},
                    {name, hashed, accessLevel});
}

void deleteUser(db::Connection& c, qint64 logonId) {
    c.execute(QStringLiteral("Delete From Logon Where LogonID = ?"), {logonId});
}

QString storeHashed(db::Connection& c, qint64 logonId, const QString& stored, const QString& password) {
    try {
        const QString hashed = passwords::hash(password);
        // The space the typed password leaves in the file is overwritten with zeros.
        c.execute(QStringLiteral("PRAGMA secure_delete = 1"));
        const int changed = c.execute(
            QStringLiteral("Update Logon Set UserPassword = ? Where LogonID = ? And UserPassword = ? Collate Binary"),
            {hashed, logonId, stored});
        return changed == 1 ? hashed : stored;
    } catch (const db::Error&) {
        return stored;
    }
}

std::optional<LoggedIn> logIn(db::Connection& c, const QString& name, const QString& password) {
    // Passwords are stored hashed, so the database finds the user's rows and the
    // password is checked here; the first row that matches logs in.
    db::Recordset rs = c.open(QStringLiteral("Select * from Logon Where UserName = ? Order By LogonID"), {name});
    // Each row costs one slow verification, so a refusal costs as many as the name
    // with the most rows has (one, as a rule), whether the name exists or not: an
    // unknown name refused at once would tell an onlooker which names are real.
    const qint64 perRefusal = std::max<qint64>(
        1, db::toLong(c.scalar(QStringLiteral("Select Max(n) From (Select Count(*) As n From Logon Group By UserName)"))));
    qint64 tried = 0;
    for (; !rs.eof(); rs.moveNext()) {
        ++tried;
        QString stored = db::toText(rs.value(QStringLiteral("UserPassword")));
        if (!passwords::matches(password, stored)) continue;
        if (passwords::needsRehash(stored))
            stored = storeHashed(c, db::toLong(rs.value(QStringLiteral("LogonID"))), stored, password);
        return LoggedIn{db::toText(rs.value(QStringLiteral("UserName"))), stored,
                        int(db::toLong(rs.value(QStringLiteral("UserAccessLevel"))))};
    }
    for (; tried < perRefusal; ++tried) passwords::dummyVerify(password);
    return std::nullopt;
}

}  // namespace users
