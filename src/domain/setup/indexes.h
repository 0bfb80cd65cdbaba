#pragma once
// The indexes this version's look-ups read through, added once to a file that an earlier
// version made (a file made from db/schema.sql has them already). The file remembers
// that this was done (a mark in its header), so later starts only read the mark.

#include <QStringList>

namespace db {
class Connection;
}

namespace indexes {

// The statements that bring a file of an earlier version to this version's indexes;
// each does nothing where the file has what it makes.
const QStringList& upgrade();

// True when the file has not had the upgrade yet. Reads no page but the file's first.
bool missing(const db::Connection& c);

// Runs the upgrade in one transaction that holds the write lock from its start, then
// marks the file. Throws db::Error (the file read-only, or another desk holding the
// write lock beyond the busy timeout); the file then stays unmarked and the next start
// tries again.
void add(db::Connection& c);

}  // namespace indexes
