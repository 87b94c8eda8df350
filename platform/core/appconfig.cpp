#include "platform/core/appconfig.h"

#include "platform/core/datafolder.h"

#include <QFile>
#include <QSettings>

namespace {

const QString kFileName = QStringLiteral("duzedaviva.conf");
const QString kPasswordKey = QStringLiteral("database/password");
const QString kServiceCodeKey = QStringLiteral("service/code");

QString read(const QString &key, const QString &defaultValue)
{
    const QSettings settings(DataFolder::file(kFileName), QSettings::IniFormat);
    return settings.value(key, defaultValue).toString();
}

void write(const QString &key, const QString &value)
{
    const QString path = DataFolder::file(kFileName);
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    if (!QFile::exists(path)) {
        // Made owner-only before the first secret goes in; the settings writer keeps the
        // permissions of the file it replaces.
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly);
    }
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(key, value);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            qWarning("Cannot write the configuration file %s", qUtf8Printable(path));  // never the value
    }
    // The file holds secrets: owner only, whatever the umask made of a new file.
    QFile::setPermissions(path, ownerOnly);
}

}  // namespace

namespace AppConfig {

QString databasePassword()
{
    return read(kPasswordKey, QStringLiteral("VZ58KEMB"));
}

void setDatabasePassword(const QString &pw)
{
    write(kPasswordKey, pw);
}

QString serviceCode()
{
    return read(kServiceCodeKey, QString());
}

QString defaultServiceCodeHash()
{
    return QStringLiteral("pbkdf2-sha256$600000$snr5fZH89sZGo8STXuux9Q==$TBeo8of33SVO5jf5LljjNHCRJBxR4BbxL+KC5aiSBnU=");
}

void setServiceCode(const QString &code)
{
    write(kServiceCodeKey, code);
}

QString value(const QString &key, const QString &defaultValue)
{
    return read(key, defaultValue);
}

void setValue(const QString &key, const QString &value)
{
    write(key, value);
}

}  // namespace AppConfig
