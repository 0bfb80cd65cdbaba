// The login's re-storing of a password kept as typed by an earlier version.
#include "domain/setup/passwords.h"
#include "domain/setup/users.h"
#include "support/dbfixture.h"

namespace {

class UsersLogin : public DatabaseTest {
protected:
    qint64 addRow(const QString& name, const QString& password, int level) {
        return conn().insert("Logon", {"UserName", "UserPassword", "UserAccessLevel"}, {name, password, level});
    }
    QString stored(qint64 id) {
        return db::toText(conn().scalar("Select UserPassword From Logon Where LogonID = ?", {id}));
    }
};

// The hash replaces the password only while the row holds exactly what the login read:
// a password changed at another desk meanwhile (in its case alone too, which the
// column's own comparison would pass over) is kept, and so is a row that has gone or a
// file that refuses the change. The login goes on with what the row holds.
TEST_F(UsersLogin, ThePasswordIsStoredHashedOnlyOverTheValueTheLoginRead) {
    const struct {
        const char* name;
        const char* sql;  // what happens at another desk after the login read "SECRET"
        bool written;
    } cases[] = {
        {"unchanged", nullptr, true},
        {"changed", "Update Logon Set UserPassword = 'OTHER'", false},
        {"changed in case only", "Update Logon Set UserPassword = 'Secret'", false},
        {"deleted", "Delete From Logon", false},
        {"file refuses the change",
         "Create Trigger keep Before Update On Logon Begin Select Raise(Abort, 'read only'); End", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        conn().execute("Drop Trigger If Exists keep");
        conn().execute("Delete From Logon");
        const qint64 id = addRow("BOB", "SECRET", 3);
        if (c.sql) conn().execute(c.sql);
        const QString before = stored(id);

        const QString now = users::storeHashed(conn(), id, "SECRET", "SECRET");
        if (c.written) {
            EXPECT_TRUE(passwords::isHash(now)) << now.toStdString();
            EXPECT_TRUE(passwords::matches("SECRET", now));
            EXPECT_EQ(stored(id), now);
        } else {
            EXPECT_EQ(now, "SECRET");
            EXPECT_EQ(stored(id), before) << "the row is left as it is";
        }
    }
}

// Once the login has stored the hash, no page of the file keeps the password as typed:
// not the row's, and not the space the old value leaves behind.
TEST_F(UsersLogin, NoPageKeepsAPasswordOnceTheLoginHasStoredItHashed) {
    const QString typed = "QUIETHARBOUR4711";
    const qint64 bob = addRow("BOB", typed, 3);
    // A row after it, so that the engine does not write the new row over the old one anyway.
    const qint64 ann = addRow("ANN", "ANNPW", 2);
    ASSERT_TRUE(testsupport::decryptedPages(conn()).contains(typed.toUtf8())) << "the test sees the typed password";
    // As an engine that does not delete securely by default would leave it.
    conn().execute("PRAGMA secure_delete = 0");

    const std::optional<users::LoggedIn> in = users::logIn(conn(), "BOB", typed.toLower());
    ASSERT_TRUE(in);
    EXPECT_EQ(in->name, "BOB");
    EXPECT_EQ(in->accessLevel, 3);
    EXPECT_TRUE(passwords::isHash(in->storedPassword));
    EXPECT_EQ(stored(bob), in->storedPassword);
    EXPECT_FALSE(testsupport::decryptedPages(conn()).contains(typed.toUtf8()));
    EXPECT_EQ(stored(ann), "ANNPW") << "another user's row waits for that user's login";
}

}  // namespace
