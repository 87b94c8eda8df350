#pragma once
// Settings of the installation that are not business data: the database password and
// the service access code. Kept in "duzedaviva.conf" in the data folder (mode 0600);
// a missing entry reads as its built-in default. Values are never logged or shown.
#include <QString>

namespace AppConfig {
QString databasePassword();                  // default "VZ58KEMB"
void setDatabasePassword(const QString &pw);
// The service access code the file names; empty when it names none. The built-in code
// is kept only as its salted hash (defaultServiceCodeHash), never in clear.
QString serviceCode();
void setServiceCode(const QString &code);
// The salted hash (platform/crypt SecretHash form) of the built-in service code.
QString defaultServiceCodeHash();
// Any other key of the file, for later subsystems; empty default when missing.
QString value(const QString &key, const QString &defaultValue = {});
void setValue(const QString &key, const QString &value);
}
