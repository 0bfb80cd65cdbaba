#pragma once
// The program-wide variables: one instance each for the life of the process.
#include "domain/settings.h"
#include "platform/appstate.h"

#include <QString>

namespace app {

inline bool LoggedIn = false;        // somebody is logged in (also when nobody needs to)
inline bool PasswordLogin = false;   // the current login was made with a name and password
inline QString UserName;             // "Supervisor" when nobody needs to log in
inline QString UserPassword;         // the logged-in user's row as stored: a hash, never as typed
inline int UserAccessLevel = 0;      // 1 Read Only, 2 Read/Edit, 3 Supervisor; 0 before a login
inline bool NoUsersDefined = false;  // the Logon table was empty at the last login

// The hotel's settings, read once at start-up (they take effect at the next start), but
// the backup path, which the configuration window changes at once. The hotel's rules are
// given this value; money::withSymbol is given its currency symbol.
inline hotel::Settings HotelSettings;

inline int CalendarDayOffset = 0;  // days from today to the bookings calendar's first day
inline int OpenWindowCount = 0;    // child windows entered in the Window list
inline int CustomerPage = 0;       // page shown by the customer list

// Access levels.
enum AccessLevel { ReadOnly = 1, ReadEdit = 2, Supervisor = 3 };

// Ends the process once the event loop regains control (tests install a hook instead).
void endProgram();
void setEndProgramHook(void (*hook)());
bool endRequested();
void resetEndRequested();

}  // namespace app
