#pragma once
// Both executables keep health data and secrets in their files: whatever they create
// (databases, temporary copies, backups, lists, locks, exports, folders) is readable
// by the user who runs them only.
namespace OwnerFiles {
// Sets the process umask to 077, so every file is created 0600 and every folder 0700.
// Called first thing in main() of each executable.
void restrictProcess();
}
