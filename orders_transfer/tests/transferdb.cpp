/*
 * Builds the database and process state that the transfer tests run against. GlobalState saves
 * three Global values, sets work mode 0, clears the numbers-mandatory date and writes the saved
 * values back when it is destroyed. TransferDb logs in on its migrated copy, and use() installs
 * its connection and folder as the current ones; setSettings calls use() first. The add methods
 * insert rows with parameters, storing an empty text or an absent optional as null.
 */
#include "orders_transfer/tests/transferdb.h"
#include "platform/core/datafolder.h"
#include "settings/ustawienia.h"
#include "shell/global.h"
#include "shell/okresbiezacyprops.h"
#include <gtest/gtest.h>

namespace transfertest {

GlobalState::GlobalState()
    : m_uiVersion(Global::gUIVersion), m_okres(Global::gOkresBiezacy), m_komunikat21(Global::gObowiazujeKomunikat21)
{
    // Runs after the members have saved the globals, so the values it overwrites are restored in
    // the destructor.
    setWorkMode(0);
    Global::gObowiazujeKomunikat21 = QDate();
}

GlobalState::~GlobalState()
{
    Global::gUIVersion = m_uiVersion;
    Global::gOkresBiezacy = m_okres;
    Global::gObowiazujeKomunikat21 = m_komunikat21;
}

void GlobalState::setWorkMode(int mode)
{
    Global::gUIVersion = mode;
    // Each call gets a new period object, so the one saved in m_okres is never changed and comes
    // back as it was.
    auto okres = std::make_shared<okresBiezacyProps>();
    // Mode 1 gives 2009-03; any other value, 0 included, gives 2007-03.
    okres->setRok(mode == 1 ? 2009 : 2007);
    okres->setMiesiac(3);
    Global::gOkresBiezacy = okres;
}

void GlobalState::setNumbersMandatoryFrom(const QDate &d)
{
    Global::gObowiazujeKomunikat21 = d;
}

Currency money(const char *text)
{
    // For literal amounts only: the parse result is dereferenced, so the text must be a valid
    // amount.
    return *Currency::parse(QString::fromLatin1(text));
}

// m_conn reads Global::gDBConnection after m_db is constructed, because members are initialised in
// declaration order.
TransferDb::TransferDb() : m_conn(Global::gDBConnection)
{
    m_db.addUsersDb();
    m_db.logIn(QStringLiteral("operator"));
}

void TransferDb::use()
{
    Global::gDBConnection = m_conn;
    // The home variable points at this copy's folder before DataFolder::reset(); with two
    // TransferDb objects, the last use() decides.
    qputenv("DUZEDAVIVA_HOME", m_db.path().toUtf8());
    DataFolder::reset();
}

void TransferDb::setSettings(const QString &kodKwad, const QString &kodOddzialu, const QString &idInstalacji,
                             const QString &jednOrg, const QString &komOrg, int uzywajZakresow)
{
    use();  // the settings services work on the open database
    std::shared_ptr<ustawieniaProps> props;
    QString msg;
    // ASSERT_TRUE returns from this void function on failure, so the Update below is skipped.
    ASSERT_TRUE(ustawienia::Load(props, msg)) << msg.toStdString();
    // An empty settings record is first saved with the branch code through the service, so that a
    // row exists for the Update below.
    if (props->IsEmpty()) {
        props->setKodOddzialu(kodOddzialu);
        ASSERT_TRUE(ustawienia::Save(props, msg)) << msg.toStdString();
    }
    // The Update has no Where clause and so sets every row of T_USTAWIENIA.
    conn().execute(QStringLiteral("Update T_USTAWIENIA Set KodDuzedavivaa = ?, KodOddzialu = ?, IdInstalacji = ?, "
                                  "JednostkaOrganizacyjna = ?, KomorkaOrganizacyjna = ?, "
                                  "UzywajZakresowPrzyGeneracjiLp = ?"),
                   {kodKwad, kodOddzialu, idInstalacji, jednOrg, komOrg, uzywajZakresow});
}

void TransferDb::addOddzial(const QString &kod, const QString &nazwa, int lpOd, int lpDo)
{
    conn().execute(QStringLiteral("Insert Into T_Oddzialy (Kod, Nazwa, Aktywny, LpWnioskuOd, LpWnioskuDo) "
                                  "Values (?, ?, 1, ?, ?)"),
                   {kod, nazwa, Decimal(lpOd), Decimal(lpDo)});
}

void TransferDb::addUmowa(int idUmowy, int rok, const std::vector<QString> &komorki)
{
    conn().execute(QStringLiteral("Insert Into T_UMOWA (IDUmowy, KodUmowy, Rok) Values (?, ?, ?)"),
                   {idUmowy, QStringLiteral("UM-%1").arg(rok), rok});
    bool first = true;
    for (const QString &k : komorki) {
        conn().execute(QStringLiteral("Insert Into T_UMOWA_FILIA (IDUmowy, KodKomorki, Nazwa) Values (?, ?, ?)"),
                       {idUmowy, k, QStringLiteral("Komórka ") + k});
        // Each cell gets the range 0 to 0; only the first cell of the list is marked as the
        // default.
        conn().execute(QStringLiteral("Insert Into T_UMOWA_FILIA_ZAKRESY_LP (KodKomorki, LpWnioskuOd, LpWnioskuDo, "
                                      "Domyslny) Values (?, 0, 0, ?)"),
                       {k, first ? 1 : 0});
        first = false;
    }
}

namespace {
Value opt(const std::optional<QDate> &d)
{
    return d ? Value(*d) : Value::null();
}
Value opt(const std::optional<Currency> &c)
{
    return c ? Value(*c) : Value::null();
}
Value textOrNull(const QString &s)
{
    // A null QString and "" are both empty, so both are stored as null.
    return s.isEmpty() ? Value::null() : Value(s);
}
}  // namespace

int TransferDb::addOrder(const Order &o)
{
    // IdRaport is the literal 0; lp is stored as a Decimal when set and as null when nullopt, so 0
    // is stored as 0.
    conn().execute(
        QStringLiteral("Insert Into T_WNIOSKI (Data, Pesel, Nazwisko, Imie, Uprawnienie, AdrKod, AdrUlica, AdrMiasto, "
                       "ZlecRodzaj, ZlecNumer, KodOddzialu, Aktywny, ZlecTyp, InsUser, InsData, DataOd, KodSchorzenia, "
                       "DataZlecenia, LpWniosku, IdRaport, KodUmowy, IdInstalacji, IdOryg) "
                       "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"),
        {Value(o.data), o.pesel, textOrNull(o.nazwisko), textOrNull(o.imie), o.uprawnienie, textOrNull(o.adrKod),
         textOrNull(o.adrUlica), textOrNull(o.adrMiasto), o.rodzaj, o.nrDokumentu, o.kodOddzialu, o.aktywny,
         textOrNull(o.typ), o.insUser, Value(o.insData), opt(o.dataOd), o.kodSchorzenia, opt(o.dataZlecenia),
         o.lp ? Value(Decimal(*o.lp)) : Value::null(), o.kodUmowy, o.idInstalacji, textOrNull(o.idOryg)});
    // The id comes from the last insert on this connection, so another insert must not come
    // between these two calls.
    return int(conn().lastInsertRowId());
}

int TransferDb::addPosition(int idWniosku, const Position &p)
{
    // dlugosc and idProdHandl follow the same rule: a set 0 is stored as 0, nullopt as null;
    // Aktywny is always '1'.
    conn().execute(
        QStringLiteral("Insert Into T_WNIOSKI_POZYCJE (IdWniosku, Kod, Ilosc, [Limit], Brutto, Refundacja, Doplata, "
                       "Aktywny, Karencja, OkresVivediziradeOd, OkresVivediziradeDlugosc, Umiejscowienie, "
                       "KodSwiadczenia, IdProdHandl) Values (?, ?, ?, ?, ?, ?, ?, '1', ?, ?, ?, ?, ?, ?)"),
        {idWniosku, p.kod, p.ilosc, opt(p.limit), opt(p.brutto), opt(p.refundacja), opt(p.doplata), opt(p.karencja),
         textOrNull(p.okresOd), p.dlugosc ? Value(*p.dlugosc) : Value::null(), textOrNull(p.umiejscowienie),
         textOrNull(p.kodSwiadczenia), p.idProdHandl ? Value(std::int64_t(*p.idProdHandl)) : Value::null()});
    return int(conn().lastInsertRowId());
}

qint64 TransferDb::count(const QString &table)
{
    // Only the fixed table names of the tests reach this text.
    return conn().scalar(QStringLiteral("Select Count(*) From ") + table).toInt64().value_or(-1);
}

}  // namespace transfertest
