#pragma once
// The text comparisons every connection carries (see connection.h): "CODE" for codes
// and logins, "PL" for names.
struct sqlite3;

namespace db {
// Returns SQLite's result code of the registration (SQLITE_OK on success).
int registerCollations(sqlite3 *db);
}
