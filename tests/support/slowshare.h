#pragma once
// A stand-in for a database file on a network share: an SQLite file layer over the
// ordinary one that waits a fixed time on every read and write of a file, as a share
// without a client cache does, so a query that reads many pages shows up.
#include <QString>

namespace slowshare {

// Makes the slow layer SQLite's default for handles opened from now on (delay in
// microseconds, for every handle on it; 0 only counts), or puts the ordinary layer back.
// Open handles keep the layer they were opened with. Tests count pages with it, the
// benchmarks stand it in for a network share.
void use(bool slow, int delayMicroseconds = 1500);
bool inUse();

// Reads and writes through the slow layer so far.
long long operations();
// The reads among them.
long long reads();

}  // namespace slowshare
