/*
 * Sets up and tears down each settings-window test. The constructor adds the users database,
 * clears the process-wide globals, hands ValidOddzialJUV the database's branch look-up, adds
 * branch "F1" and writes a one-row list of branch databases; the destructor clears the globals
 * again. writeList and storedList write and read "bazy.lst" through DbListFile. storeSettings
 * saves a valid settings row through ustawienia. openDialog registers the script with the Scripted
 * helper, then builds and initialises the window, and afterwards records whether it ended
 * cancelled.
 */
#include "settings/ui/tests/settingsuifixture.h"
#include "platform/core/datafolder.h"
#include "settings/oddzialyjuv.h"
#include "settings/ustawienia.h"
#include "shell/dblist/dblistfile.h"
#include "shell/files/database.h"
#include "shell/global.h"
#include "users/logeduserprops.h"
#include <QFile>

namespace settingsui {

namespace {

// The connection and the database name belong to the migrated database.
void resetGlobals()
{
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
    m_db.addUsersDb();
    resetGlobals();
    // Without a look-up, ValidOddzialJUV refuses every code, so each test starts with the
    // database's own branch check wired in.
    ustawienia::setBranchListedCheck(&dataBase::OddzialIstnieje);
    // "F1" is the supplier branch code that storeSettings writes; with gUIVersion reset to 0,
    // ValidUstawienia looks this code up.
    conn().execute(QStringLiteral("INSERT INTO T_ODDZIALY (Kod, Nazwa, Aktywny) VALUES ('F1', 'Filia pierwsza', '1')"));
    // The default list holds one active row with payer code 1, the same branch that storeSettings
    // sets, pointing at the fixture's own database file.
    writeList({{1, QStringLiteral("baza.mdb"), true}});
}

SettingsUiTest::~SettingsUiTest()
{
    resetGlobals();
}

void SettingsUiTest::writeList(const std::vector<ListRow> &rows)
{
    Recordset list(DbListFile::fields());
    for (const ListRow &row : rows) {
        // The look-up's message is not checked; an unknown code simply gives whatever name text
        // the look-up returns.
        QString unused;
        list.appendRow({Value(row.kod), Value(oddzialyJUV::GetNameByKod(row.kod, unused)), Value(row.nazwaDB),
                        Value(row.aktywna ? 1 : 0)});
        // Every other listed file name gets a copy of the fixture's database so the file exists;
        // QFile::copy leaves an existing target untouched.
        if (row.nazwaDB != QStringLiteral("baza.mdb"))
            QFile::copy(file(QStringLiteral("baza.mdb")), file(row.nazwaDB));
    }
    QString error;
    // ADD_FAILURE is non-fatal, so the test goes on with whatever list is on disk.
    if (!DbListFile::save(list, &error))
        ADD_FAILURE() << "cannot write the list: " << error.toStdString();
}

std::vector<SettingsUiTest::StoredRow> SettingsUiTest::storedList() const
{
    std::vector<StoredRow> rows;
    std::optional<Recordset> list = DbListFile::open();
    // A list that cannot be opened gives an empty vector, indistinguishable from a list with no
    // rows.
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
        // ASSERT_TRUE in a void helper returns only from storeSettings; the calling test continues
        // unless it checks for fatal failures.
        ASSERT_TRUE(ustawienia::Load(props, msg)) << msg.toStdString();
        props->setKodDuzedavivaa(QStringLiteral("PROV1"));
        props->setNumerUmowy(QStringLiteral("UM/1"));
        props->setKodOddzialu(QStringLiteral("F1"));
        props->setOddzialJuv(1);
        props->setSzyfrowanie(0);
        props->setIsKomunikatQRTEK(0);
        props->setDataOdKomunikatQRTEK(ustawieniaProps::KomunikatQRTEKNieObowiazuje());
        // The change is applied only on the updating pass, because the insert writes most option
        // columns from its own literals and ignores the record.
        if (change && save == 1)
            change(*props);
        // Save skips a record that is not dirty, so the flag is forced even when the setters left
        // the record clean.
        props->setIsDirty(true);
        ASSERT_TRUE(ustawienia::Save(props, msg)) << msg.toStdString();
    }
}

Value SettingsUiTest::stored(const QString &column)
{
    // Ordered by Id so that the value read does not depend on the order in which the engine
    // returns rows.
    return conn().scalar(QStringLiteral("SELECT %1 FROM T_Ustawienia ORDER BY Id").arg(column));
}

QString SettingsUiTest::errorLog() const
{
    QFile f(DataFolder::file(QStringLiteral("Error.Log")));
    // A missing or unreadable log gives an empty text, the same as an empty log.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void SettingsUiTest::openDialog(std::shared_ptr<ustawieniaProps> props, bool lockAddDB,
                                const std::function<void(dlgUstawienia &)> &script)
{
    // The handler is set before Init shows the window. It holds script by reference, which stays
    // valid because the window opens and closes within this call.
    s.expectDialog([&script](QDialog &d) { script(static_cast<dlgUstawienia &>(d)); });
    dlgUstawienia dlg;
    dlg.Init(std::move(props), lockAddDB);
    // Read after Init returns, that is, after the script has closed the window.
    cancel = dlg.Cancel();
}

}  // namespace settingsui
