#include "patients/tests/patientsdb.h"
#include "platform/core/appconfig.h"
#include "schema/dbupdate.h"
#include "schema/templates.h"
#include "shell/global.h"
#include "users/logeduserprops.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace patientstest {

namespace {

QString migratedMaster()
{
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    testsupport::TempDataFolder folder;
    const QString target = folder.file(QStringLiteral("baza.mdb"));
    QString error;
    if (!Templates::copyTo(Templates::BranchTemplate, target, &error)) {
        ADD_FAILURE() << "no branch template: " << error.toStdString();
        return QString();
    }
    Global::gDBConnection = db::Connection::open(target, AppConfig::databasePassword());
    QString msg;
    const bool migrated = DBUpdate().UpdateLocalDB(msg);
    Global::gDBConnection.reset();
    if (!migrated) {
        ADD_FAILURE() << "migration failed: " << msg.toStdString();
        return QString();
    }
    const QString master = dir.filePath(QStringLiteral("migrated.mdb"));
    if (!QFile::copy(target, master)) {
        ADD_FAILURE() << "cannot keep the migrated database";
        return QString();
    }
    path = master;
    return path;
}

}  // namespace

PatientsDb::PatientsDb()
{
    const QString master = migratedMaster();
    if (master.isEmpty())
        throw std::runtime_error("no migrated branch database");
    const QString file = m_folder.file(QStringLiteral("baza.mdb"));
    if (!QFile::copy(master, file))
        throw std::runtime_error("cannot copy the migrated branch database");
    Global::gNazwaDB = QStringLiteral("baza.mdb");
    Global::gDBConnection = db::Connection::open(file, AppConfig::databasePassword());
    Global::gLogedUser = std::make_shared<LogedUserProps>(QStringLiteral("Kowalska"));
}

PatientsDb::~PatientsDb()
{
    Global::gDBConnection.reset();
    Global::gLogedUser.reset();
    Global::gNazwaDB.clear();
}

db::Connection &PatientsDb::conn()
{
    return *Global::gDBConnection;
}

std::int32_t PatientsDb::add(const Row &r)
{
    auto orNull = [](const QString &s) { return s.isEmpty() ? Value::null() : Value(s); };
    conn().execute(QStringLiteral("Insert Into T_PACJENCI (Pesel, Nazwisko, Imie, Uprawnienie, AdrKod, AdrUlica, AdrMiasto, "
                                  "Aktywny, ZgodaNaPrzetwarzanie) Values (?,?,?,?,?,?,?,?,1)"),
                   {orNull(r.pesel), orNull(r.nazwisko), orNull(r.imie), orNull(r.upr), orNull(r.kod), orNull(r.ulica),
                    orNull(r.miasto), Value(r.aktywny)});
    return std::int32_t(conn().lastInsertRowId());
}

int PatientsDb::logRows(std::int32_t id)
{
    return int(conn().scalar(QStringLiteral("Select Count(*) From T_PACJENCI_LOG Where Id = ?"), {Value(int(id))}).toInt64().value_or(-1));
}

void PatientsDb::addOrder(const QString &pesel, const QString &aktywny)
{
    conn().execute(QStringLiteral("Insert Into T_WNIOSKI (Pesel, Aktywny) Values (?, ?)"), {Value(pesel), Value(aktywny)});
}

QString validPesel(std::int64_t n)
{
    static constexpr int kWeights[10] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
    const QString digits = QString::number(n).rightJustified(10, QLatin1Char('0')).right(10);
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += digits[i].digitValue() * kWeights[i];
    return digits + QString::number((10 - sum % 10) % 10);
}

}  // namespace patientstest
