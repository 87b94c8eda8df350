#include "settings/ui/tests/settingsuifixture.h"
#include "platform/core/appconfig.h"
#include "platform/core/datafolder.h"
#include "schema/dbupdate.h"
#include "schema/templates.h"
#include "settings/oddzialyjuv.h"
#include "settings/ustawienia.h"
#include "shell/dblist/dblistfile.h"
#include "shell/global.h"
#include "users/logeduserprops.h"
#include <QFile>
#include <QTemporaryDir>

namespace settingsui {

namespace {

// The migrated database, made on first use in a folder of its own.
QString migratedMaster()
{
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    testsupport::TempDataFolder folder;
    const QString target = folder.file(QStringLiteral("baza.mdb"));
    QString error;
    if (!Templates::copyTo(Templates::BranchTemplate, target, &error))
        throw std::runtime_error("no branch template: " + error.toStdString());
    Global::gDBConnection = db::Connection::open(target, AppConfig::databasePassword());
    QString msg;
    const bool migrated = DBUpdate().UpdateLocalDB(msg);
    Global::gDBConnection.reset();
    if (!migrated)
        throw std::runtime_error("migration failed: " + msg.toStdString());
    const QString master = dir.filePath(QStringLiteral("migrated.mdb"));
    if (!QFile::copy(target, master))
        throw std::runtime_error("cannot keep the migrated database");
    path = master;
    return path;
}

void resetGlobals()
{
    Global::gDBConnection.reset();
    Global::gNazwaDB.clear();
    Global::gNazwaOddzJUV.clear();
    Global::gUIVersion = 0;
    Global::gSerwKasSpr = false;
    Global::gDataOdKomunikatQRTEK = QDate();
    Global::gLogedUser.reset();
    Global::gMainForm = nullptr;
}

}  // namespace

SettingsUiTest::SettingsUiTest()
{
    if (!QFile::copy(migratedMaster(), m_folder.file(QStringLiteral("baza.mdb"))))
        throw std::runtime_error("cannot copy the migrated branch database");
    QString error;
    if (!Templates::copyTo(Templates::UsersTemplate, m_folder.file(QStringLiteral("user.dat")), &error))
        throw std::runtime_error("no users template: " + error.toStdString());
    resetGlobals();
    Global::gNazwaDB = QStringLiteral("baza.mdb");
    Global::gDBConnection = db::Connection::open(file(QStringLiteral("baza.mdb")), AppConfig::databasePassword());
    conn().execute(QStringLiteral("INSERT INTO T_ODDZIALY (Kod, Nazwa, Aktywny) VALUES ('F1', 'Filia pierwsza', '1')"));
    writeList({{1, QStringLiteral("baza.mdb"), true}});
}

SettingsUiTest::~SettingsUiTest()
{
    resetGlobals();
}

db::Connection &SettingsUiTest::conn()
{
    return *Global::gDBConnection;
}

void SettingsUiTest::writeList(const std::vector<ListRow> &rows)
{
    Recordset list(DbListFile::fields());
    for (const ListRow &row : rows) {
        QString unused;
        list.appendRow({Value(row.kod), Value(oddzialyJUV::GetNameByKod(row.kod, unused)), Value(row.nazwaDB),
                        Value(row.aktywna ? 1 : 0)});
        if (row.nazwaDB != QStringLiteral("baza.mdb"))
            QFile::copy(file(QStringLiteral("baza.mdb")), file(row.nazwaDB));
    }
    QString error;
    if (!DbListFile::save(list, &error))
        ADD_FAILURE() << "cannot write the list: " << error.toStdString();
}

std::vector<SettingsUiTest::StoredRow> SettingsUiTest::storedList() const
{
    std::vector<StoredRow> rows;
    std::optional<Recordset> list = DbListFile::open();
    if (!list)
        return rows;
    for (list->moveFirst(); !list->eof(); list->moveNext())
        rows.push_back({DbListFile::number(list->value(QStringLiteral("Kod"))),
                        DbListFile::text(list->value(QStringLiteral("NazwaOddz"))),
                        DbListFile::text(list->value(QStringLiteral("NazwaDB"))),
                        DbListFile::number(list->value(QStringLiteral("Aktywna")))});
    return rows;
}

void SettingsUiTest::storeSettings(const std::function<void(ustawieniaProps &)> &change)
{
    // The first save inserts the storage's own defaults; the second one writes the record.
    for (int save = 0; save < 2; ++save) {
        std::shared_ptr<ustawieniaProps> props;
        QString msg;
        ASSERT_TRUE(ustawienia::Load(props, msg)) << msg.toStdString();
        props->setKodDuzedavivaa(QStringLiteral("PROV1"));
        props->setNumerUmowy(QStringLiteral("UM/1"));
        props->setKodOddzialu(QStringLiteral("F1"));
        props->setOddzialJuv(1);
        props->setSzyfrowanie(0);
        props->setIsKomunikatQRTEK(0);
        props->setDataOdKomunikatQRTEK(ustawieniaProps::KomunikatQRTEKNieObowiazuje());
        if (change && save == 1)
            change(*props);
        props->setIsDirty(true);
        ASSERT_TRUE(ustawienia::Save(props, msg)) << msg.toStdString();
    }
}

Value SettingsUiTest::stored(const QString &column)
{
    return conn().scalar(QStringLiteral("SELECT %1 FROM T_Ustawienia ORDER BY Id").arg(column));
}

QString SettingsUiTest::errorLog() const
{
    QFile f(DataFolder::file(QStringLiteral("Error.Log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void SettingsUiTest::openDialog(std::shared_ptr<ustawieniaProps> props, bool lockAddDB,
                                const std::function<void(dlgUstawienia &)> &script)
{
    s.expectDialog([&script](QDialog &d) { script(static_cast<dlgUstawienia &>(d)); });
    dlgUstawienia dlg;
    dlg.Init(std::move(props), lockAddDB);
    cancel = dlg.Cancel();
}

}  // namespace settingsui
