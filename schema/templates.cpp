#include "schema/templates.h"
#include "platform/core/appconfig.h"
#include "platform/core/atomicfile.h"
#include "platform/db/connection.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace Templates {
namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Gives the copy the installation's key; the connection is closed before returning.
void rekey(const QString &file, const QString &key)
{
    const auto conn = db::Connection::open(file, buildKey());
    QByteArray k = key.toUtf8();
    const int rc = sqlite3_rekey(conn->handle(), k.constData(), int(k.size()));
    k.fill('\0');
    if (rc != SQLITE_OK)
        throw db::Error(QString::fromUtf8(sqlite3_errmsg(conn->handle())), rc);
}

}  // namespace

QString buildKey()
{
    return QStringLiteral(DZ_TEMPLATE_KEY);
}

QString path(const QString &name)
{
    const QStringList folders = {QCoreApplication::applicationDirPath(), QStringLiteral(DZ_TEMPLATE_BUILD_DIR)};
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        const QString candidate = QDir(folder).filePath(name);
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

bool copyTo(const QString &name, const QString &targetPath, QString *error)
{
    const QString source = path(name);
    if (source.isEmpty())
        return fail(error, QStringLiteral("Nie odnaleziono szablonu bazy danych %1.").arg(name));
    if (QFileInfo::exists(targetPath))
        return fail(error, QStringLiteral("Plik %1 już istnieje.").arg(targetPath));

    // Built beside the target and renamed into place, so a failure leaves nothing half
    // made; a file that appears meanwhile is never replaced.
    QString failure;
    const bool made = AtomicFile::produce(
        targetPath,
        [&](const QString &work, QString &why) {
            QFile::remove(work);
            if (!QFile::copy(source, work)) {
                why = QStringLiteral("Nie można skopiować szablonu %1 do %2.").arg(name, targetPath);
                return false;
            }
            QFile::setPermissions(work, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            try {
                const QString key = AppConfig::databasePassword();
                if (key != buildKey())
                    rekey(work, key);
            } catch (const db::Error &e) {
                why = e.message();
                return false;
            }
            return true;
        },
        &failure, AtomicFile::Mode::KeepExisting);
    return made || fail(error, failure);
}

}  // namespace Templates
