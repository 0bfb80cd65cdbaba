#pragma once
// A window's own connection to the database. A window opens it afresh for each piece of
// work (open) and keeps it for the rows it has read until it closes it or goes.
#include <memory>

class clsDBConnection;
namespace db {
class Connection;
}

// What a window's read of its row found. Unread: the file could not be read, and the
// window has said so; that is never taken for Gone, which only a read that worked finds.
enum class Found { There, Gone, Unread };

class WindowConnection {
public:
    WindowConnection();
    ~WindowConnection();
    WindowConnection(const WindowConnection&) = delete;
    WindowConnection& operator=(const WindowConnection&) = delete;

    // A fresh connection. The new one is made before the old one goes, so the shared
    // handle of the file stays open in between.
    db::Connection& open();
    // The connection open now; opened when there is none.
    db::Connection& get();
    void close();
    bool isOpen() const { return connection_ != nullptr; }

private:
    std::unique_ptr<clsDBConnection> connection_;
};
