/*
 * Reads and writes the branch database list through Recordset. open loads the file and refuses a
 * recordset that lacks any of the four fields, save replaces the file, and saveNew writes only
 * where no file of that name exists. createDefault builds a one-row list, and text and number
 * normalise field values read from the list.
 */
#include "shell/dblist/dblistfile.h"

#include "platform/core/atomicfile.h"
#include "platform/core/datafolder.h"
#include "shell/dblist/dbfilename.h"
#include <QFileInfo>

namespace {

bool hasFields(const Recordset &rs, const std::vector<Field> &wanted)
{
    for (const Field &f : wanted) {
        if (rs.fieldIndex(f.name) < 0)
            return false;
    }
    return true;
}

}  // namespace

std::vector<Field> DbListFile::fields()
{
    return {
        {QStringLiteral("Kod"), FieldType::Integer, 0, true},
        {QStringLiteral("NazwaOddz"), FieldType::Text, 150, true},
        {QStringLiteral("NazwaDB"), FieldType::Text, 15, true},
        {QStringLiteral("Aktywna"), FieldType::Integer, 0, true},
    };
}

Recordset DbListFile::createDefault()
{
    Recordset rs(fields());
    // Kod and NazwaOddz are left unset, so the row has a database name and the active mark but no
    // branch.
    rs.addNew();
    rs.setValue(QStringLiteral("NazwaDB"), Value(DbFileName::defaultName()));
    rs.setValue(QStringLiteral("Aktywna"), Value(1));
    rs.update();
    // Leaves the cursor on the first row, as open does.
    rs.moveFirst();
    return rs;
}

QString DbListFile::path()
{
    return DataFolder::file(FileName);
}

bool DbListFile::exists()
{
    return QFileInfo::exists(path());
}

std::optional<Recordset> DbListFile::open(QString *error)
{
    auto rs = Recordset::open(path(), error);
    if (!rs)
        return std::nullopt;
    // Only the field names are checked, not their types or sizes.
    if (!hasFields(*rs, fields())) {
        if (error)
            *error = QStringLiteral("Plik %1 nie jest listą baz danych.").arg(FileName);
        return std::nullopt;
    }
    rs->moveFirst();
    return rs;
}

bool DbListFile::save(const Recordset &rs, QString *error)
{
    return rs.save(path(), error);
}

bool DbListFile::saveNew(const Recordset &rs, QString *error)
{
    if (exists()) {
        if (error)
            *error = QStringLiteral("Plik %1 istnieje, ale nie można go odczytać.").arg(FileName);
        return false;
    }
    return save(rs, error);
}

bool DbListFile::remove(QString *error)
{
    return AtomicFile::removeIfThere(path(), error);
}

QString DbListFile::text(const Value &v)
{
    QString s = v.toDisplayString();
    // NULs become blanks before trimming, so trailing NUL padding is removed too: "baza.mdb\0\0"
    // gives "baza.mdb".
    s.replace(QChar(0), QLatin1Char(' '));
    return s.trimmed();
}

qint64 DbListFile::number(const Value &v)
{
    // Any value for which toInt64 gives no number reads as 0.
    return v.toInt64().value_or(0);
}
