#pragma once
// Settings of the installation that are not business data: the database password and
// the service access code. Kept in "duzedaviva.conf" in the data folder (mode 0600);
// a missing entry reads as its built-in default. Values are never logged or shown.
#include <QString>

namespace AppConfig {
QString databasePassword();                  // default "VZ58KEMB"
void setDatabasePassword(const QString &pw);
QString serviceCode();                       // default "KD31MAGNETYKAL"
void setServiceCode(const QString &code);
// Any other key of the file, for later subsystems; empty default when missing.
QString value(const QString &key, const QString &defaultValue = {});
void setValue(const QString &key, const QString &value);
}
