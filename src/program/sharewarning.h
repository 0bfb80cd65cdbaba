#pragma once
// Said at every start, before the login, while the database file lies on a file system
// that does not pass file locks between machines (platform/databaseshare.h).
namespace program {

void warnOfUnsafeShare();

}  // namespace program
