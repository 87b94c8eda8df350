/*
 * Seeds a migrated test database with orders, positions and remarks written straight into its
 * tables, and holds the process-wide work mode and current period that the order windows read.
 * OrderPeriod saves both globals when it is built, sets work mode 0 and period 2007-03, and
 * restores the saved values when it is destroyed. addCatalogueItem instead goes through the
 * catalogue's own save and reports its message. The id-returning inserts give the new row id,
 * which tests keep to read or change that row later.
 */
#include "orders_ui/tests/orderslistdb.h"
#include "catalogue/srodek.h"
#include "catalogue/srodekprops.h"
#include "platform/value/decimal.h"
#include "shell/global.h"
#include "shell/okresbiezacyprops.h"

namespace ordersuitest {

// The old values are captured in the initializer list, before the body overwrites them, so the
// destructor can put back exactly what was there.
OrderPeriod::OrderPeriod() : m_uiVersion(Global::gUIVersion), m_okres(Global::gOkresBiezacy)
{
    Global::gUIVersion = 0;
    auto okres = std::make_shared<okresBiezacyProps>();
    okres->setRok(2007);
    okres->setMiesiac(3);
    Global::gOkresBiezacy = okres;
}

void OrderPeriod::setWorkMode1()
{
    // Only the globals change, not the saved values, so the destructor still restores the state
    // from before the test.
    Global::gUIVersion = 1;
    auto okres = std::make_shared<okresBiezacyProps>();
    okres->setRok(2009);
    okres->setMiesiac(3);
    Global::gOkresBiezacy = okres;
}

OrderPeriod::~OrderPeriod()
{
    Global::gUIVersion = m_uiVersion;
    Global::gOkresBiezacy = m_okres;
}

// m_period is declared before m_db, so it is built first and destroyed last. The period is
// therefore in place before the database exists and stays set until the database is gone.
OrdersListDb::OrdersListDb()
{
    m_db.addUsersDb();
    m_db.logIn(QStringLiteral("operator"));
}

OrdersListDb::~OrdersListDb() = default;

int OrdersListDb::addOrder(const Order &o)
{
    // The first name is always JAN and the branch code is empty. Tests tell orders apart by
    // surname.
    conn().execute(QStringLiteral("Insert Into T_WNIOSKI (Pesel, Nazwisko, Imie, Data, ZlecTyp, ZlecRodzaj, ZlecNumer, "
                                  "Aktywny, LpWniosku, I, O, B, KodOddzialu) "
                                  "Values (?, ?, 'JAN', ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"),
                   {QString::fromLatin1(o.pesel), QString::fromUtf8(o.nazwisko), o.data,
                    o.typ ? Value(QString::fromLatin1(o.typ)) : Value::null(), QString::fromLatin1(o.rodzaj),
                    QString::fromLatin1(o.nrDokumentu), QString::fromLatin1(o.aktywny),
                    // The sequence number is a NUMERIC(12,0) column, stored like every decimal.
                    Decimal(std::int64_t(o.lp)), o.i, o.o, o.b});
    // The id is narrowed to int, which holds for the few rows a test inserts.
    return int(conn().lastInsertRowId());
}

int OrdersListDb::addPosition(int idWniosku, const QString &kod, int ilosc)
{
    // Every position is written as active ("1").
    conn().execute(QStringLiteral("Insert Into T_WNIOSKI_POZYCJE (IdWniosku, Kod, Ilosc, Aktywny) Values (?, ?, ?, '1')"),
                   {idWniosku, kod, ilosc});
    return int(conn().lastInsertRowId());
}

void OrdersListDb::addRemark(int idPozycji, const QString &waga, const QString &kod, const QString &opis)
{
    conn().execute(QStringLiteral("Insert Into T_WNIOSEK_POTWIERDZENIE (IdWniosekPozycja, Waga, Kod, Opis) "
                                  "Values (?, ?, ?, ?)"),
                   {idPozycji, waga, kod, opis});
}

QString OrdersListDb::aktywny(int id)
{
    // Returns Aktywny as shown text, "1" for an active order and "0" for a deleted one.
    return conn().scalar(QStringLiteral("Select Aktywny From T_WNIOSKI Where Id = ?"), {id}).toDisplayString();
}

QString addCatalogueItem(const QString &kod, const QString &opis, Currency limit, Decimal iloscSztuk)
{
    srodekProps p;
    p.setKod(kod);
    p.setOpis(opis);
    p.setRodzaj(QStringLiteral("1"));
    p.setLimitCeny(limit);
    p.setRefundacja(Currency::fromWhole(70));
    p.setIloscSztuk(iloscSztuk);
    p.setokres(12);
    p.setOkresJednostka(QStringLiteral("M"));
    p.setTyp(QStringLiteral("S"));
    p.setKodSwiadczenia(QStringLiteral("36.18"));
    p.setAktywny(QStringLiteral("1"));
    QString msg;
    // Returns an empty string on success. Otherwise it returns the message from the failed save,
    // so a test can assert on it.
    return srodek::Save(p, msg) ? QString() : msg;
}

}  // namespace ordersuitest
