#include "shell/global.h"
#include "platform/core/appconfig.h"
#include "platform/core/datafolder.h"
#include "platform/core/reasons.h"
#include "platform/db/connection.h"
#include "shell/functions_log.h"
#include "shell/functions_util.h"
#include "shell/pytania.h"
#include <QFileInfo>

namespace Global {

QWidget *gMainForm = nullptr;
std::shared_ptr<db::Connection> gDBConnection;
QString gNazwaDB;
QString gNazwaOddzJUV;
std::shared_ptr<LogedUserProps> gLogedUser;
QDate gNowyWniosekOdDaty;
QDate gObowiazujeKomunikat21;
QDate gObowiazujeKomunikat21Zatw;
QDate gDataOdKomunikatQRTEK;
QString gIdInstalacji;
bool gSerwKasSpr = false;
int gUIVersion = 0;
std::shared_ptr<okresBiezacyProps> gOkresBiezacy;

namespace {

const QString UserDbFile = QStringLiteral("user.dat");

// Opens an existing file of the data folder; the reason of a failure, for the user, goes
// to `error` and, with SQLite's own words, to the log under `operation`. SQLite would make
// a missing file, so that case is caught here first.
std::shared_ptr<db::Connection> openExisting(const QString &path, QString &error, const char *operation)
{
    QString logged;
    if (!QFileInfo(path).isFile()) {
        error = QStringLiteral("Nie odnaleziono pliku %1.").arg(path);
    } else {
        try {
            return db::Connection::open(path, AppConfig::databasePassword());
        } catch (const std::exception &) {
            const reasons::Told told = reasons::caught();
            error = told.reason;
            logged = told.logText;
        }
    }
    Functions::LogMsg(QStringLiteral("%1: %2").arg(path, logged.isEmpty() ? error : logged),
                      Functions::Location(QStringLiteral("Global"), QLatin1String(operation)));
    return nullptr;
}

}  // namespace

QString OpenDbFailure(const QString &reason)
{
    return QStringLiteral("Wystąpił błąd przy otwarciu bazy danych!\n[%1]").arg(reason);
}

std::shared_ptr<db::Connection> OpenDB(const QString &name, QString *error)
{
    QString fileName = name;
    fileName.replace(QChar(0), QLatin1Char(' '));
    fileName = fileName.trimmed();
    if (fileName.isEmpty())
        fileName = gNazwaDB;
    QString why;
    std::shared_ptr<db::Connection> c;
    // Only files of the data folder are ours to open.
    if (DataFolder::isPlainFileName(fileName))
        c = openExisting(DataFolder::file(fileName), why, "OpenDB");
    else
        why = QStringLiteral("Nieprawidłowa nazwa pliku bazy danych: \"%1\".").arg(fileName);
    if (!c && error)
        *error = why;
    return c;
}

std::shared_ptr<db::Connection> OpenUserDB()
{
    const QString path = DataFolder::file(UserDbFile);
    if (!Functions::FileExists(path))
        return nullptr;
    QString error;
    if (auto c = openExisting(path, error, "OpenUserDB"))
        return c;
    pytania().komunikat(QStringLiteral("Wystąpił błąd przy otwarciu bazy z uzytkownikami systemu!\n") + error,
                        ui::MsgWarning);
    return nullptr;
}

}  // namespace Global
