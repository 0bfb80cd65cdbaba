#pragma once
// The database's failures (platform/database.h raises them), apart from the database
// itself: a window or a domain header that only catches or names them does not
// depend on the connection's interface.
#include "platform/failure.h"

#include <QString>

namespace db {

class Error : public app::Failure {
public:
    using app::Failure::Failure;
};

// A change refused because the row was changed (or, gone(), deleted) at another desk
// since it was read. Nothing was written.
class Conflict : public Error {
public:
    explicit Conflict(const QString& description, bool gone = false);
    bool gone() const { return gone_; }

private:
    bool gone_;
};

// The database file cannot be reached: its folder or network share is unavailable, or
// the file open here is no longer the one at its path (the share was mounted again).
// The layer drops its handle of the file; the next use of a connection opens the file
// afresh once it can be reached again.
class Unreachable : public Error {
public:
    // What the failure means for the change under way.
    enum class Saving {
        NoChange,    // it was a read: nothing was being changed
        NotSaved,    // the change had not reached the file: nothing of it is saved
        MaybeSaved,  // the line went while the change was being saved: it may be in the file
    };
    Unreachable(const QString& path, const QString& reason, Saving saving, int code = 0);
    Saving saving() const { return saving_; }
    QString path() const { return path_; }
    QString reason() const { return reason_; }
    // The message for a piece of work ("this booking"): that the file cannot be reached,
    // what this means for the work, and what to do. description() names "this change".
    // For a save whose own transaction had not begun (the file was lost at an earlier
    // read), aSave says that nothing of it is saved either.
    QString describe(const QString& work, bool aSave = false) const;

private:
    static QString text(const QString& path, const QString& reason, Saving saving, const QString& work);
    QString path_;
    QString reason_;
    Saving saving_;
};

// The words for a failure of a piece of work. For a change (change true) that met a
// database file that cannot be reached they also say whether the change was saved:
// nothing of it when the file was lost before its own transaction began. For a read, or
// work whose caller says itself what was saved (change false), only that the file
// cannot be reached.
// what names the change ("this backup"); "this change" when empty.
QString failureText(const app::Failure& e, bool change, const QString& what = {});

}  // namespace db
