#pragma once
// The SQL from which the build makes the two template databases of the installation:
// "defdb.bin", the empty branch database, and "defsu.bin", the users database.
#include <QString>

namespace TemplateSql {

// The seven base tables, empty, holding only the columns that no migration step adds.
// No T_WERSJA: a new database counts as 1.x and receives every step at its first start.
QString branchDatabase();

// T_User with the administrator account, and the one-row T_Ustawienia of the users
// database.
QString usersDatabase();

}  // namespace TemplateSql
