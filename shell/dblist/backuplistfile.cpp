/*
 * Reads, writes and sets aside the backup list kept in the data folder. read is the one reader: it
 * gets the recordset from RecordsetFile, sorts a failure into missing, unreadable or damaged by
 * the fault reported and whether the file exists, and then checks for the three fields of
 * fields(). open wraps read for callers that want only the list or a reason. saveNew refuses to
 * write where any file of that name exists, setAside copies the current bytes to a name built from
 * a time, and keptAside lists those copies in time order.
 */
#include "shell/dblist/backuplistfile.h"

#include "platform/core/atomicfile.h"
#include "platform/core/datafolder.h"
#include "platform/recordset/recordsetfile.h"
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

const QString SetAsideMark = QStringLiteral(".uszkodzona-");
// The format always gives 15 characters, and keptAside relies on that fixed width to cut the time
// out of a name.
const QString SetAsideTime = QStringLiteral("yyyyMMdd-HHmmss");

}  // namespace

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

BackupListFile::Reading BackupListFile::read()
{
    Reading r;
    RecordsetFile::Fault fault = RecordsetFile::Fault::None;
    r.list = RecordsetFile::read(path(), &r.error, &fault);
    if (!r.list) {
        // Only what was read and found wrong is damaged; a file the system would not give
        // (held, refused, a failing disk) may be whole.
        if (fault == RecordsetFile::Fault::Content)
            r.state = Reading::State::Damaged;
        else
            r.state = exists() ? Reading::State::Unreadable : Reading::State::Missing;
        // A missing file is no fault to report, so any reason the reader gave is dropped; Damaged
        // and Unreadable keep theirs.
        if (r.state == Reading::State::Missing)
            r.error.clear();
        return r;
    }
    // A file that parses but lacks any one of the three fields counts as damaged, and the list is
    // dropped so that no caller gets a recordset it cannot use.
    for (const Field &f : fields()) {
        if (r.list->fieldIndex(f.name) < 0) {
            r.list.reset();
            r.state = Reading::State::Damaged;
            r.error = QStringLiteral("Plik %1 nie jest listą kopii zapasowych.").arg(FileName);
            return r;
        }
    }
    // Puts the cursor on the first row, as the Read state promises.
    r.list->moveFirst();
    r.state = Reading::State::Read;
    return r;
}

std::optional<Recordset> BackupListFile::open(QString *error)
{
    Reading r = read();
    if (error && !r.list)
        *error = r.error;
    return std::move(r.list);
}

bool BackupListFile::save(const Recordset &rs, QString *error)
{
    return rs.save(path(), error);
}

bool BackupListFile::saveNew(const Recordset &rs, QString *error)
{
    // exists() is also true for a folder in the list's place, so that case is refused too.
    if (exists()) {
        if (error)
            *error = QStringLiteral("Plik %1 istnieje, ale nie można go odczytać.").arg(FileName);
        return false;
    }
    return save(rs, error);
}

bool BackupListFile::setAside(const QDateTime &when, QString &keptAs, QString *error)
{
    // For 2024-03-05 14:07:09 this gives the list's path followed by the mark and
    // "20240305-140709".
    const QString base = path() + SetAsideMark + when.toString(SetAsideTime);
    QString target = base;
    // Tries base, then base-2, base-3 and so on until a name is free; a dangling symbolic link
    // counts as taken, although exists() is false for it.
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    // Never over a file of that name, should one appear meanwhile.
    if (!AtomicFile::copy(path(), target, error, AtomicFile::Mode::KeepExisting))
        return false;
    // keptAs is set only once the copy has succeeded.
    keptAs = target;
    return true;
}

QStringList BackupListFile::keptAside()
{
    const QString prefix = FileName + SetAsideMark;
    QStringList names =
        QDir(DataFolder::path()).entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    // The time in the name sorts them; a "-2" of the same second comes after the first.
    std::sort(names.begin(), names.end(), [&prefix](const QString &a, const QString &b) {
        // Within each pair, the part after the prefix is compared; its first 15 characters are the
        // time.
        const QString ta = a.mid(prefix.size()), tb = b.mid(prefix.size());
        const QString sa = ta.left(SetAsideTime.size()), sb = tb.left(SetAsideTime.size());
        if (sa != sb)
            return sa < sb;
        // For the same second, the shorter rest comes first, so the bare name precedes "-2" and
        // "-9" precedes "-10", which a plain text compare would reverse.
        if (ta.size() != tb.size())
            return ta.size() < tb.size();
        return ta < tb;
    });
    QStringList paths;
    for (const QString &name : names)
        paths << DataFolder::file(name);
    return paths;
}
