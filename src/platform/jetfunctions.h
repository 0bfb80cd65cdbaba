#pragma once
struct sqlite3;

namespace db {
// Registers the date, time and text functions that the program's SQL text uses
// (Day, Month, Year, Hour, Minute, Second, Now, Date, DateValue, TimeValue, UCase,
// LCase, Len, Nz, IIf) on a connection, so that text written for them runs as written.
void registerJetFunctions(sqlite3* db);
}  // namespace db
