/*
 * Test scaffolding for the order model. GlobalState snapshots the process-wide globals an order
 * reads, sets fixed test values, and writes the snapshots back in its destructor. OrdersDb pairs
 * that state with a migrated database, logs in, and seeds settings, branches, contracts, catalogue
 * items and reports through plain SQL. Because m_state is declared before m_db, the globals are
 * switched before the database is built and are restored only after it is destroyed. money,
 * pozycja and order build in-memory amounts, positions and orders with fixed field values that
 * tests then adjust.
 */
#include "orders/tests/modelfixture.h"
#include "orders/wniosek.h"
#include "shell/global.h"
#include "settings/ustawienia.h"
#include "shell/okresbiezacyprops.h"
#include <gtest/gtest.h>

namespace ordersmodeltest {

// The member initialisers copy every global before the body overwrites any of them, and the
// destructor writes exactly these copies back.
GlobalState::GlobalState()
    : m_nowy(Global::gNowyWniosekOdDaty),
      m_komunikat21(Global::gObowiazujeKomunikat21),
      m_qrtek(Global::gDataOdKomunikatQRTEK),
      m_idInstalacji(Global::gIdInstalacji),
      m_uiVersion(Global::gUIVersion),
      m_okres(Global::gOkresBiezacy)
{
    Global::gNowyWniosekOdDaty = QDate();
    Global::gObowiazujeKomunikat21 = QDate();
    Global::gDataOdKomunikatQRTEK = QDate();
    Global::gIdInstalacji = QStringLiteral("INST-1");
    Global::gUIVersion = 1;
    // setPeriod installs a new period object rather than changing the current one, so the object
    // saved in m_okres is put back unchanged.
    setPeriod(2009, 3);
}

GlobalState::~GlobalState()
{
    Global::gNowyWniosekOdDaty = m_nowy;
    Global::gObowiazujeKomunikat21 = m_komunikat21;
    Global::gDataOdKomunikatQRTEK = m_qrtek;
    Global::gIdInstalacji = m_idInstalacji;
    Global::gUIVersion = m_uiVersion;
    Global::gOkresBiezacy = m_okres;
}

// Each call replaces gOkresBiezacy with a fresh object; rok must fit qint16 and miesiac must fit
// quint8 for the casts to keep them.
void GlobalState::setPeriod(int rok, int miesiac)
{
    auto okres = std::make_shared<okresBiezacyProps>();
    okres->setRok(qint16(rok));
    okres->setMiesiac(quint8(miesiac));
    Global::gOkresBiezacy = okres;
}

OrdersDb::OrdersDb()
{
    m_db.addUsersDb();
    m_db.logIn(QStringLiteral("operator"));
}

// A failed ASSERT_TRUE here returns from setSettings only, so the calling test goes on after the
// fatal failure is recorded.
void OrdersDb::setSettings(const QString &kodOddzialu, int uzywajZakresow, int lpOd, int lpDo, int genDwaRozlicz,
                           int genOsob, int uwzgRodzSpr)
{
    std::shared_ptr<ustawieniaProps> props;
    QString msg;
    ASSERT_TRUE(ustawienia::Load(props, msg)) << msg.toStdString();
    // An empty settings object is first saved with the branch code, so that a row exists for the
    // Update below to change.
    if (props->IsEmpty()) {
        props->setKodOddzialu(kodOddzialu);
        ASSERT_TRUE(ustawienia::Save(props, msg)) << msg.toStdString();
    }
    // The statement has no Where clause, so it sets these columns on every settings row; the
    // number range is passed as Decimal.
    conn().execute(QStringLiteral("Update T_USTAWIENIA Set KodOddzialu = ?, UzywajZakresowPrzyGeneracjiLp = ?, "
                                  "LpWnioskuOd = ?, LpWnioskuDo = ?, GenDwaRozlicz = ?, GenOsobRozliczDlaRodZlec = ?, "
                                  "UwzgRodzSprPrzyGenLpWniosku = ?"),
                   {kodOddzialu, uzywajZakresow, Decimal(lpOd), Decimal(lpDo), genDwaRozlicz, genOsob, uwzgRodzSpr});
}

void OrdersDb::addOddzial(const QString &kod, int lpOd, int lpDo)
{
    conn().execute(QStringLiteral("Insert Into T_Oddzialy (Kod, Nazwa, Aktywny, LpWnioskuOd, LpWnioskuDo) "
                                  "Values (?, ?, 1, ?, ?)"),
                   {kod, QStringLiteral("Filia ") + kod, Decimal(lpOd), Decimal(lpDo)});
}

void OrdersDb::addUmowa(int idUmowy, const QString &kodUmowy, int rok, const std::vector<Komorka> &komorki)
{
    conn().execute(QStringLiteral("Insert Into T_UMOWA (IDUmowy, KodUmowy, Rok) Values (?, ?, ?)"),
                   {idUmowy, kodUmowy, rok});
    // Only the first cell is stored with Domyslny 1: for cells A and B, A gets 1 and B gets 0. An
    // empty list gives a contract with no cells.
    bool first = true;
    for (const Komorka &k : komorki) {
        conn().execute(QStringLiteral("Insert Into T_UMOWA_FILIA (IDUmowy, KodKomorki, Nazwa) Values (?, ?, 'Komórka')"),
                       {idUmowy, QString::fromLatin1(k.kod)});
        conn().execute(QStringLiteral("Insert Into T_UMOWA_FILIA_ZAKRESY_LP (KodKomorki, LpWnioskuOd, LpWnioskuDo, "
                                      "Domyslny) Values (?, ?, ?, ?)"),
                       {QString::fromLatin1(k.kod), Decimal(k.lpOd), Decimal(k.lpDo), first ? 1 : 0});
        first = false;
    }
}

void OrdersDb::addItem(const QString &kod, const QString &opis)
{
    conn().execute(QStringLiteral("Insert Into T_PRZEDMIOTY (Kod, Opis) Values (?, ?)"), {kod, opis});
}

int OrdersDb::addRaport(const QString &rok, const QString &miesiac, const QString &rozliczTyp)
{
    conn().execute(QStringLiteral("Insert Into T_RAPORTY (OkresRok, OkresTyp, OkresNumer, RozliczTyp) "
                                  "Values (?, 'M', ?, ?)"),
                   {rok, miesiac, rozliczTyp});
    // The row id is read straight after the insert on the same connection, before another
    // statement can change it, and is narrowed to int.
    return int(conn().lastInsertRowId());
}

int OrdersDb::addRaportPozycja(int raportId, int idWniosek, int idPozKoryg)
{
    conn().execute(QStringLiteral("Insert Into T_RAPORTY_POZYCJE (RaportId, IdWniosek, IdPozKoryg) Values (?, ?, ?)"),
                   {raportId, idWniosek, idPozKoryg});
    return int(conn().lastInsertRowId());
}

// The parse result is dereferenced, so text must parse as an amount.
Currency money(const char *text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

std::unique_ptr<wniosekPozycjaProps> pozycja(const QString &kod, int ilosc, const char *brutto, const char *refundacja)
{
    auto p = std::make_unique<wniosekPozycjaProps>();
    p->setKodSrodka(kod);
    p->setIlosc(ilosc);
    p->setBrutto(money(brutto));
    p->setRefundacja(money(refundacja));
    // The price limit equals brutto, so pozycja("X", 1, "120", "84") gets a limit of 120.
    p->setLimitCenowy(money(brutto));
    p->setTypPrzedmiotu(QStringLiteral("S"));
    p->setUmiejscowienie(0);
    p->setKodSwiadczenia(QStringLiteral("36.18"));
    return p;
}

std::unique_ptr<wniosekProps> order(const QDate &data, const QString &pesel)
{
    auto w = std::make_unique<wniosekProps>();
    w->setData(data);
    w->setDataOd(data);
    w->setPesel(pesel);
    w->setNazwisko(QStringLiteral("ŻÓŁKIEWSKA"));
    w->setImie(QStringLiteral("ANNA"));
    w->setUprawnienie(QStringLiteral("U"));
    w->setKodPocztowy(QStringLiteral("90-001"));
    w->setUlica(QStringLiteral("PIOTRKOWSKA 10"));
    w->setMiasto(QStringLiteral("ŁÓDŹ"));
    w->setNrDokumentu(QStringLiteral("DOC/1"));
    w->setKodOddzialu(QStringLiteral("F1"));
    w->setKodSchorzenia(QStringLiteral("M16"));
    // The prescription date is three days before the order date: 2009-05-10 gives 2009-05-07.
    w->setdataZlecenia(data.addDays(-3));
    w->setKodUmowy(QStringLiteral("UM-2009"));
    return w;
}

}  // namespace ordersmodeltest
