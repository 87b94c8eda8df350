#include "shell/global.h"
#include "platform/core/appconfig.h"
#include "platform/core/datafolder.h"
#include "platform/db/connection.h"
#include "shell/functions_log.h"
#include "shell/functions_util.h"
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

// Opens an existing file of the data folder; the reason of a failure goes to `error`.
// SQLite would make a missing file, so that case is caught here first.
std::shared_ptr<db::Connection> openExisting(const QString &path, QString &error)
{
    if (!QFileInfo(path).isFile()) {
        error = QStringLiteral("Nie odnaleziono pliku %1.").arg(path);
        return nullptr;
    }
    try {
        return db::Connection::open(path, AppConfig::databasePassword());
    } catch (const db::Error &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    }
    return nullptr;
}

std::shared_ptr<db::Connection> failed(const QString &message, const QString &error)
{
    Functions::ShowMsg(message + QLatin1Char('\n') + error, ui::MsgWarning);
    return nullptr;
}

}  // namespace

std::shared_ptr<db::Connection> OpenDB(const QString &name)
{
    static const QString message = QStringLiteral("Wystąpił błąd przy otwarciu bazy danych!");
    QString fileName = name;
    fileName.replace(QChar(0), QLatin1Char(' '));
    fileName = fileName.trimmed();
    if (fileName.isEmpty())
        fileName = gNazwaDB;
    // Only files of the data folder are ours to open.
    if (!DataFolder::isPlainFileName(fileName))
        return failed(message, QStringLiteral("Nieprawidłowa nazwa pliku bazy danych: \"%1\".").arg(fileName));
    QString error;
    if (auto c = openExisting(DataFolder::file(fileName), error))
        return c;
    return failed(message, error);
}

std::shared_ptr<db::Connection> OpenUserDB()
{
    const QString path = DataFolder::file(UserDbFile);
    if (!Functions::FileExists(path))
        return nullptr;
    QString error;
    if (auto c = openExisting(path, error))
        return c;
    return failed(QStringLiteral("Wystąpił błąd przy otwarciu bazy z uzytkownikami systemu!"), error);
}

}  // namespace Global
