#pragma once
#include "platform/database.h"

// One connection of a window to the hotel's database file. Creating it opens the
// connection; when that fails the engine's description is shown under the title
// "Database Path" and the object exists all the same, with a connection whose every use
// fails with a readable description. A file that cannot be reached (a share that is gone)
// is not shown here: every use raises db::Unreachable until the file is back.
class clsDBConnection {
public:
    clsDBConnection();  // app::databaseFile()
    explicit clsDBConnection(const QString& path);
    ~clsDBConnection() = default;
    clsDBConnection(const clsDBConnection&) = delete;
    clsDBConnection& operator=(const clsDBConnection&) = delete;

    db::Connection& rConnection() { return connection_; }

    static const char* const Password;  // hotelfile::Password

private:
    db::Connection connection_;
};
