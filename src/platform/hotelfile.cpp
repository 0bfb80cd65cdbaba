/*
 * Opens the hotel database with the program's built-in key, using the default file when no path is
 * given.
 */
#include "platform/hotelfile.h"

#include "platform/appstate.h"

namespace hotelfile {

const char* const Password = "plover4-tamarix";

db::Connection connect(const QString& path) {
    return db::Connection::connect(path.isEmpty() ? app::databaseFile() : path, QString::fromLatin1(Password));
}

}  // namespace hotelfile
