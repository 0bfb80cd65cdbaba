#pragma once
// The card data an earlier version kept in the database file, cleared at the start that
// knows it is the only copy of this user's (the leftovers of killed copies go through
// domain/setup/startup.h).
#include <QtGlobal>

namespace db {
class Connection;
}

namespace startupwork {

// Clears the card data an earlier version kept (bookings::clearStoredCardData) when the
// file has not been cleared yet. When that takes longer than noticeAfterMs a window says
// what is being done, until it is done. A failure is only logged: the start goes on, and
// the next one tries again.
void clearCardData(db::Connection& c, qint64 noticeAfterMs = 1000);

// Adds the indexes this version reads through to a file an earlier version made
// (indexes::add), once per file. A failure is only logged: the look-ups still give the
// same rows, and the next start tries again.
void addIndexes(db::Connection& c);

// Settles the customer imports this desk began on the file that did not end (a file
// that could not be reached, a killed program; customerfile::settleUnfinishedImports)
// and tells the user of each. A failure is only logged: the notes stay for next time.
void settleImports(db::Connection& c);

}  // namespace startupwork
