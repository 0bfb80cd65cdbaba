#pragma once
// Card numbers that an earlier version kept whole are cut down, when the program opens
// the file, to what the booking window shows of them (bookings::maskedCardNumber).
#include "platform/database.h"

namespace bookings {

// Masks every Payments.CardNumber that holds more than its masked form: one
// transaction under the write lock, with the engine's secure delete so the old text is
// overwritten, then the file is compacted so that pages freed earlier (numbers typed
// over, cancelled bookings) go too. Returns the rows masked; when there are none, the
// usual case, it takes no lock and writes nothing. Throws db::Error.
int maskStoredCardNumbers(db::Connection& c);

}  // namespace bookings
