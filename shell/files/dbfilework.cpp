#include "shell/files/dbfilework.h"

#include "platform/core/appconfig.h"
#include "platform/db/connection.h"
#include "shell/dblist/dbfilename.h"
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>
#include <system_error>

DbFileError::DbFileError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace {

bool systemRename(const QString &from, const QString &to, QString &error)
{
    std::error_code ec;
    // POSIX rename replaces the target in one step.
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    if (ec)
        error = QString::fromLocal8Bit(ec.message().c_str());
    return !ec;
}

DbFileWork::RenameFunction &renameFunction()
{
    static DbFileWork::RenameFunction f = systemRename;
    return f;
}

void copyInto(QFile &source, QIODevice &target, const QString &targetName)
{
    constexpr qint64 Chunk = 1 << 20;
    while (!source.atEnd()) {
        const QByteArray block = source.read(Chunk);
        if (block.isEmpty() && source.error() != QFileDevice::NoError)
            throw DbFileError(QStringLiteral("Nie można odczytać pliku %1: %2").arg(source.fileName(), source.errorString()));
        if (target.write(block) != block.size())
            throw DbFileError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(targetName, target.errorString()));
    }
}

void openSource(QFile &source)
{
    if (!QFileInfo(source.fileName()).isFile() || !source.open(QIODevice::ReadOnly))
        throw DbFileError(QStringLiteral("Nie można otworzyć pliku %1: %2").arg(source.fileName(), source.errorString()));
}

}  // namespace

namespace DbFileWork {

void checkDatabase(const QString &path, bool needWersja)
{
    try {
        auto c = db::Connection::open(path, AppConfig::databasePassword());
        const QString check = c->scalar(QStringLiteral("PRAGMA quick_check")).text();
        if (check != QLatin1String("ok"))
            throw DbFileError(QStringLiteral("Plik %1 jest uszkodzony: %2").arg(path, check));
        if (needWersja && !c->tableExists(QStringLiteral("T_WERSJA")))
            throw DbFileError(QStringLiteral("Plik %1 nie jest bazą danych programu (brak tabeli T_WERSJA).").arg(path));
    } catch (const db::Error &e) {
        throw DbFileError(QStringLiteral("Plik %1 nie jest bazą danych programu: %2").arg(path, e.message()));
    }
}

void copyNew(const QString &from, const QString &to)
{
    QFile source(from);
    openSource(source);
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw DbFileError(QStringLiteral("Nie można utworzyć pliku %1: %2").arg(to, target.errorString()));
    try {
        copyInto(source, target, to);
        if (!target.flush())
            throw DbFileError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(to, target.errorString()));
    } catch (...) {
        target.remove();
        throw;
    }
}

void copyReplacing(const QString &from, const QString &to)
{
    QFile source(from);
    openSource(source);
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        throw DbFileError(QStringLiteral("Nie można utworzyć pliku %1: %2").arg(to, target.errorString()));
    copyInto(source, target, to);
    if (!target.commit())
        throw DbFileError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(to, target.errorString()));
}

void replace(const QString &newFile, const QString &target)
{
    QString error;
    if (!renameFunction()(newFile, target, error))
        throw DbFileError(QStringLiteral("Nie można zastąpić pliku %1: %2").arg(target, error));
    for (const QString &companion : DbFileName::companionPaths(target))
        removeIfExists(companion);
}

void removeIfExists(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isSymLink() && !file.exists())
        return;
    if (!file.remove())
        throw DbFileError(QStringLiteral("Nie można usunąć pliku %1: %2").arg(path, file.errorString()));
}

RenameFunction setRenameFunction(RenameFunction f)
{
    RenameFunction previous = std::move(renameFunction());
    renameFunction() = std::move(f);
    return previous;
}

}  // namespace DbFileWork
