/*
 * Keeps a window's database connection in a clsDBConnection it owns alone: get returns the open
 * one or opens it, open replaces it, and close drops it.
 */
#include "core/windowconnection.h"

#include "core/clsDBConnection.h"

WindowConnection::WindowConnection() = default;
WindowConnection::~WindowConnection() = default;

db::Connection& WindowConnection::open() {
    connection_ = std::make_unique<clsDBConnection>();
    return connection_->rConnection();
}

db::Connection& WindowConnection::get() { return connection_ ? connection_->rConnection() : open(); }

void WindowConnection::close() { connection_.reset(); }
