#pragma once
// User passwords as the Logon table keeps them: a salted, slow one-way hash (Argon2id
// with libsodium's "interactive" limits, a fraction of a second a login), so a copy of
// the database file and of the program does not give away anybody's password.
//
// Passwords compare as the database compared the column: ASCII letters without regard
// to case (the boxes upper-case what is typed anyway), every other character exactly.
// Rows written before passwords were hashed still hold the password as typed; the
// login stores them hashed once the user has logged in with them.
//
// A stored value is a hash when it begins with the lower-case marker "$argon2id$".
// Passwords typed into the program are upper case, so no password kept as typed can
// begin with it; a password that itself begins with "$ARGON2…" (or anything else) is
// hashed like any other. A hash is only ever verified, never compared as text, so
// knowing a stored hash does not let anybody log in by typing it.
#include <QString>

namespace passwords {

// The stored form of a password: the marker, the limits, a fresh random salt and the
// hash, about 97 characters. Throws db::Error when it cannot be made (out of memory).
QString hash(const QString& password);

// True when stored is a hash (begins with the marker), false for a password kept as typed.
bool isHash(const QString& stored);

// True when the password matches the stored value: a hash is verified, a password
// kept as typed is compared. An empty password or stored value never matches.
// Whatever stored holds, the call makes exactly one Argon2id verification (against a
// stand-in hash when stored is no hash of ours), so its time tells nothing about what
// the row holds.
bool matches(const QString& password, const QString& stored);

// Costs what matches() costs and matches nothing: the login spends it for rows a name
// does not have, so an unknown name is refused as slowly as a wrong password.
void dummyVerify(const QString& password);

// Argon2id verifications made by this process so far (for tests: every refusal of a
// login must cost the same number).
quint64 verificationsMade();

// True when stored should be written again as a fresh hash: it is kept as typed, or
// it is a hash made with other limits than hash() uses now.
bool needsRehash(const QString& stored);

}  // namespace passwords
