#pragma once
// The one writable folder where the program keeps every file of its own: the branch
// databases, the list files, "user.dat", "Error.Log", "Backup" and the configuration.
// $DUZEDAVIVA_HOME when set, else the user's application data folder; created 0700.
#include <QString>

namespace DataFolder {
// Absolute path of the folder, created (mode 0700) on first use.
QString path();
// Absolute path of a file directly inside the folder. `name` must be a plain file
// name; callers that take names from outside check them with isPlainFileName first.
QString file(const QString &name);
// True for a bare file name: not empty, no '/', no '\\', not "." or "..", no NUL.
bool isPlainFileName(const QString &name);
// True when the folder exists and a file can be made and removed in it; otherwise
// false with the reason (naming the folder) in `why`.
bool checkWritable(QString &why);
// Forgets the cached folder (tests switch $DUZEDAVIVA_HOME between cases).
void reset();
}
