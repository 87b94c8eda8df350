/*
 * Locates and handles the files of the users database, all under the data folder: the live
 * database, the list of its backup copies and the backup folder. A copy is named by a prefix and a
 * timestamp to the second, taken from a replaceable clock, and each copy is recorded as a row of
 * the list together with its time. Replacements go through AtomicFile, and a copy to restore is
 * checked by opening it as a database and looking for T_User. replaceFromTemplate keeps a copy of
 * an existing database before producing a fresh one from the template.
 */
#include "users/userdbfiles.h"
#include "platform/core/appconfig.h"
#include "platform/core/atomicfile.h"
#include "platform/core/clock.h"
#include "platform/core/datafolder.h"
#include "platform/core/reasons.h"
#include "platform/db/connection.h"
#include "schema/templates.h"
#include "shell/functions_log.h"
#include "shell/persistsupport.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

std::function<QDateTime()> &backupClock()
{
    // A function-local static, so the clock exists at first use; while it is empty, now() uses
    // dzclock.
    static std::function<QDateTime()> c;
    return c;
}

}  // namespace

QString UserDbFiles::userDbPath()
{
    return DataFolder::file(UserDb);
}

QString UserDbFiles::listPath()
{
    return DataFolder::file(ListFile);
}

QString UserDbFiles::backupDir()
{
    return QDir(DataFolder::path()).filePath(BackupFolder);
}

QString UserDbFiles::backupPath(const QString &copyName)
{
    // Unless DataFolder::isPlainFileName accepts the name, an empty path comes back, and every
    // caller here reports that as an invalid copy name.
    if (!DataFolder::isPlainFileName(copyName))
        return {};
    return QDir(backupDir()).filePath(copyName);
}

std::vector<Field> UserDbFiles::listFields()
{
    // The three columns every list must have; readList rejects a file that lacks any of them.
    return {{QStringLiteral("NazwaDB"), FieldType::Text, 15, true},
            {QStringLiteral("NazwaDBBackup"), FieldType::Text, 50, true},
            {QStringLiteral("Czas"), FieldType::Date, 0, true}};
}

QString UserDbFiles::copyName(const QDateTime &at)
{
    // Seconds end the name, so 9 seconds past 14:05 ends it in 140509, and two backups within one
    // second get the same name.
    return CopyPrefix + at.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QDateTime UserDbFiles::now()
{
    // One value gives both the copy's name and its Czas, so the two agree.
    return PersistSupport::toSecond(backupClock() ? backupClock()() : dzclock::now());
}

void UserDbFiles::setClock(std::function<QDateTime()> c)
{
    backupClock() = std::move(c);
}

bool UserDbFiles::copyToBackup(const QString &copyName, bool createFolder, QString &error)
{
    const QString source = userDbPath();
    // Source, folder and name are checked in that order, and the first missing piece is the one
    // reported.
    if (!QFileInfo(source).isFile()) {
        error = QStringLiteral("Nie odnaleziono pliku %1.").arg(UserDb);
        return false;
    }
    // With createFolder false, a missing folder is reported rather than made.
    if (createFolder && !AtomicFile::makeFolder(backupDir(), &error))
        return false;
    if (!QFileInfo(backupDir()).isDir()) {
        error = QStringLiteral("Nie odnaleziono katalogu %1.").arg(backupDir());
        return false;
    }
    const QString target = backupPath(copyName);
    if (target.isEmpty()) {
        error = QStringLiteral("Nieprawidłowa nazwa kopii: \"%1\".").arg(copyName);
        return false;
    }
    return replaceFile(source, target, error);
}

std::optional<Recordset> UserDbFiles::readList(QString *error)
{
    auto list = Recordset::open(listPath(), error);
    if (!list)
        return std::nullopt;
    // Every field of listFields must exist in the file; extra fields are allowed.
    for (const Field &f : listFields()) {
        if (list->fieldIndex(f.name) < 0) {
            if (error)
                *error = QStringLiteral("Lista kopii nie ma pola %1.").arg(f.name);
            return std::nullopt;
        }
    }
    return list;
}

bool UserDbFiles::writeList(const Recordset &list, QString &error)
{
    return list.save(listPath(), &error);
}

bool UserDbFiles::appendToList(std::optional<Recordset> list, const QString &copyName, const QDateTime &at,
                               QString &error)
{
    // Without a list, a new one with listFields is started.
    Recordset rs = list ? *list : Recordset(listFields());
    rs.addNew();
    const bool set = rs.setValue(QStringLiteral("NazwaDB"), Value(UserDb))
                     && rs.setValue(QStringLiteral("NazwaDBBackup"), Value(copyName))
                     && rs.setValue(QStringLiteral("Czas"), Value(at));
    // update runs even when a value was refused; in that case the error is reported and nothing is
    // written.
    rs.update();
    if (!set) {
        error = QStringLiteral("Lista kopii nie przyjęła wpisu %1.").arg(copyName);
        return false;
    }
    // The rows keep the order of the backups; a sort set by the reader does not matter.
    rs.sort({});
    return writeList(rs, error);
}

bool UserDbFiles::replaceFile(const QString &source, const QString &target, QString &error)
{
    return AtomicFile::copy(source, target, &error);
}

bool UserDbFiles::isUsersDatabase(const QString &path, QString &error)
{
    if (!QFileInfo(path).isFile()) {
        error = QStringLiteral("Nie odnaleziono pliku %1.").arg(path);
        return false;
    }
    // Opening errors of type std::exception become the error text, with false returned.
    try {
        const auto conn = db::Connection::open(path, AppConfig::databasePassword());
        if (conn->tableExists(QStringLiteral("T_User")))
            return true;
        error = QStringLiteral("Plik %1 nie jest bazą użytkowników.").arg(path);
    } catch (const std::exception &) {
        error = reasons::caughtReason();
    }
    return false;
}

bool UserDbFiles::replaceFromTemplate(QString &copyName, QString &error)
{
    copyName.clear();
    const QString target = userDbPath();
    // With no existing database there is no copy, and copyName stays empty.
    if (QFileInfo::exists(target)) {
        const QDateTime at = now();
        const QString name = UserDbFiles::copyName(at);
        // A failed copy stops the whole replacement, so the live database is not overwritten
        // without its copy.
        if (!copyToBackup(name, true, error))
            return false;
        copyName = name;
        QString listError;
        // A list that cannot be read is started afresh; the copy itself is what matters,
        // so a list that cannot be written is only logged.
        if (!appendToList(readList(), name, at, listError))
            Functions::LogMsg(listError, Functions::Location(QStringLiteral("UserDbFiles"),
                                                             QStringLiteral("replaceFromTemplate")));
    }
    return AtomicFile::produce(
        target,
        [](const QString &fresh, QString &why) {
            QFile::remove(fresh);  // the template copy makes the file itself
            return Templates::copyTo(Templates::UsersTemplate, fresh, &why);
        },
        &error);
}
