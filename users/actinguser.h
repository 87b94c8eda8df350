#pragma once
// The storage classes below the users subsystem write the acting user into their audit
// columns; this makes that user the login of Global::gLogedUser (the system user name
// while nobody has logged in). The program calls it once at start-up.
namespace ActingUser {

void install();

}  // namespace ActingUser
