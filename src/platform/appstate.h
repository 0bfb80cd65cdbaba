#pragma once
// Program-wide state that the platform layers need. The rest of the program-wide
// variables live in core/globals.h, in the same namespace.
#include <QString>

namespace app {

// Full path of the database file; empty means the default file db/data.mdb under
// the installation folder. Set once at start-up from the machine store's "DBPath".
inline QString DatabaseFilePath;

// The folder the program runs from (the executable's folder unless a test sets it).
QString installDir();
void setInstallDir(const QString& dir);

// The folder the file dialogs open in for the user's own files (exports, an import, a
// backup, a logo, a database file to share): the installation folder where this user
// owns it and may write there (a build folder, a copy in the user's home); otherwise
// the user's Documents folder, or the home folder where there is none. An installed
// program's folder belongs to the system and holds none of the user's files.
QString userFilesFolder();

// The database file a new connection opens: DatabaseFilePath, or the default file.
QString databaseFile();

// The application's title, used by message boxes that name no title of their own.
inline const char* const ApplicationTitle = "Brantmoor 2";

}  // namespace app
