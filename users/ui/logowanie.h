#pragma once
// The start-up login step, for the program's start-up to call after the settings check
// and before the main window opens; false ends the program.
//
//   1. creates the one LogedUserProps in Global::gLogedUser;
//   2. loads the settings; with the user accounts off (SystemUzytkownikow 0) the program
//      starts without a login;
//   3. when the settings ask for a fresh users database (SystemUzytkownikow not 1, or
//      CreateUserDAT not 0) "user.dat" is made anew from "defsu.bin" - the old file is
//      first kept as a copy in "Backup", listed for restoring - and CreateUserDAT is
//      cleared and saved; otherwise a missing "user.dat" refuses the start;
//   4. proposes the last user's login (or "Admin") in the login dialog; an expired
//      password, and the built-in "Admin" with its empty password, must be changed
//      through the change-password dialog before the program starts.
// Dialog policies can be adjusted through the hooks (tests give the login a quick wait).
#include "users/loginthrottle.h"

namespace Logowanie {

bool LogowanieOK();

// The wait the login dialog of LogowanieOK uses after failed attempts.
void setThrottlePolicy(LoginThrottle::Policy policy);

}  // namespace Logowanie
