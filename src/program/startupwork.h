#pragma once
// The work a start does once it knows it is the only copy of this user's, besides the
// loading of the main window: the temporaries killed copies left behind, and the card
// data an earlier version kept in the database file.
#include "platform/database.h"

namespace startupwork {

// Removes the temporary files and letter folders that killed copies left in the
// temporary folder and in the registry stores' folders.
void removeLeftovers();
// Removes those left in the backup folder (of app::BackupPath).
void removeBackupLeftovers();

// Clears the card data an earlier version kept (bookings::clearStoredCardData) when the
// file has not been cleared yet. When that takes longer than noticeAfterMs a window says
// what is being done, until it is done. A failure is only logged: the start goes on, and
// the next one tries again.
void clearCardData(db::Connection& c, qint64 noticeAfterMs = 1000);

}  // namespace startupwork
