#pragma once
// What a start removes once it knows it is the only copy of this user's: the temporary
// files and letter folders that killed copies left behind (platform/scratch.h).
#include <QString>

namespace startup {

// Those in the temporary folder and in the folders of the registry stores.
void removeLeftovers();
// Those in the folder of the backup path (a path as the hotel set it, with either kind
// of separator); nothing when no backup path is set.
void removeBackupLeftovers(const QString& backupPath);

}  // namespace startup
