#pragma once
// The hotel's database file: the key every connection opens it with. The file is keyed
// with a password built into the program (README.md says what that means for the file
// and its backups).
#include "platform/database.h"

#include <QString>

namespace hotelfile {

extern const char* const Password;

// A connection to the file at path (app::databaseFile() when empty): db::Connection's
// rules, nothing shown. A file that cannot be opened gives a connection that is not open,
// whose openError() says why.
db::Connection connect(const QString& path = {});

}  // namespace hotelfile
