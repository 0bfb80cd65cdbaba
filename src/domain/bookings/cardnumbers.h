#pragma once
// Card data that an earlier version kept — whole card numbers and security codes — is
// taken out of the database file once, the first time this version opens it: the
// numbers cut down to what the booking window shows of them (bookings::maskedCardNumber),
// the codes emptied, and the whole file rewritten so that no page of it (free pages and
// the free space inside pages included) still holds what was there before. The file
// remembers that this was done (a mark in its header), so later starts only read the
// mark.

#include <QtGlobal>

#include <functional>

namespace db {
class Connection;
}

namespace bookings {

// True when this file still needs the clearing (it has no mark yet). Reads no page but
// the file's first, which every read reads anyway.
bool storedCardDataLeft(const db::Connection& c);

struct CardDataCleared {
    int numbersMasked = 0;
    int codesCleared = 0;
};

// Does the clearing when the file has no mark: masks the numbers and empties the codes
// in one transaction that holds the write lock from its start (with the engine's secure
// delete, so the old text is overwritten), rewrites the file (VACUUM) and then marks it.
// Desks that start together do it once: the second finds the mark, or finds nothing left
// to change. progress is called every few milliseconds of work with the milliseconds
// since it began (to tell the user on a large file, and let the windows repaint); it
// must not touch the database. A failure (the file read-only, or kept busy by another
// desk beyond the busy timeout) leaves the file unmarked, so the next start tries again.
// Throws db::Error.
CardDataCleared clearStoredCardData(db::Connection& c, const std::function<void(qint64 elapsedMs)>& progress = {});

}  // namespace bookings
