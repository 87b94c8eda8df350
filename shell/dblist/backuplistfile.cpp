#include "shell/dblist/backuplistfile.h"

#include "platform/core/datafolder.h"
#include <QFileInfo>

std::vector<Field> BackupListFile::fields()
{
    return {
        {QStringLiteral("NazwaDB"), FieldType::Text, 50, true},
        {QStringLiteral("NazwaDBBackup"), FieldType::Text, PathSize, true},
        {QStringLiteral("Czas"), FieldType::Date, 0, true},
    };
}

QString BackupListFile::path()
{
    return DataFolder::file(FileName);
}

bool BackupListFile::exists()
{
    return QFileInfo::exists(path());
}

std::optional<Recordset> BackupListFile::open(QString *error)
{
    auto rs = Recordset::open(path(), error);
    if (!rs)
        return std::nullopt;
    for (const Field &f : fields()) {
        if (rs->fieldIndex(f.name) < 0) {
            if (error)
                *error = QStringLiteral("Plik %1 nie jest listą kopii zapasowych.").arg(FileName);
            return std::nullopt;
        }
    }
    rs->moveFirst();
    return rs;
}

bool BackupListFile::save(const Recordset &rs, QString *error)
{
    return rs.save(path(), error);
}

bool BackupListFile::saveNew(const Recordset &rs, QString *error)
{
    if (exists()) {
        if (error)
            *error = QStringLiteral("Plik %1 istnieje, ale nie można go odczytać.").arg(FileName);
        return false;
    }
    return save(rs, error);
}
