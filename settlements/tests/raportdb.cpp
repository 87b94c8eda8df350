/*
 * RaportDb sets up the test database. Its constructor saves the process-wide Global values it
 * changes, then sets fixed dates, the installation id and a clock source reading m_now. It also
 * logs an operator in and writes the settings row, and its destructor restores each saved value
 * and clears the clock. Free helpers insert reports and report positions on any connection, and
 * money parses amounts. FailingSelects installs a SQLite authorizer that denies SELECT statements
 * once a given number have been authorised.
 */
#include "settlements/tests/raportdb.h"
#include "settings/ustawienia.h"
#include "shell/global.h"
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace raporttest {

// Each global is saved before the body overwrites it; m_now starts at 2 April 2009, 10:00.
RaportDb::RaportDb()
    : m_komunikat21(Global::gObowiazujeKomunikat21),
      m_komunikat21Zatw(Global::gObowiazujeKomunikat21Zatw),
      m_qrtek(Global::gDataOdKomunikatQRTEK),
      m_idInstalacji(Global::gIdInstalacji),
      m_serw(Global::gSerwKasSpr),
      m_uiVersion(Global::gUIVersion),
      m_now(QDate(2009, 4, 2), QTime(10, 0, 0))
{
    Global::gObowiazujeKomunikat21 = QDate(2009, 1, 1);
    Global::gObowiazujeKomunikat21Zatw = QDate(2009, 1, 1);
    Global::gIdInstalacji = QStringLiteral("{INST-1}");
    Global::gSerwKasSpr = false;
    Global::gUIVersion = 1;
    // The lambda reads m_now on every call, so changing m_now later moves the clock without
    // setting the source again.
    dzclock::setSource([this] { return m_now; });
    m_db.addUsersDb();
    m_db.logIn(QStringLiteral("operator"));
    setSettings(Ustawienia{});
}

RaportDb::~RaportDb()
{
    dzclock::setSource({});
    // gDataOdKomunikatQRTEK is not set by the constructor body but by setSettings, so it is
    // restored here as well.
    Global::gObowiazujeKomunikat21 = m_komunikat21;
    Global::gObowiazujeKomunikat21Zatw = m_komunikat21Zatw;
    Global::gDataOdKomunikatQRTEK = m_qrtek;
    Global::gIdInstalacji = m_idInstalacji;
    Global::gSerwKasSpr = m_serw;
    Global::gUIVersion = m_uiVersion;
}

void RaportDb::setSettings(const Ustawienia &u)
{
    std::shared_ptr<ustawieniaProps> props;
    QString msg;
    ASSERT_TRUE(ustawienia::Load(props, msg)) << msg.toStdString();
    // An empty settings record is saved once with a branch code first, so the Update below has a
    // row to change.
    if (props->IsEmpty()) {
        props->setKodOddzialu(QStringLiteral("F1"));
        ASSERT_TRUE(ustawienia::Save(props, msg)) << msg.toStdString();
    }
    // Provider DOST1 written here is the id the confirmation messages must carry.
    conn().execute(QStringLiteral("Update T_USTAWIENIA Set KodOddzialu = 'F1', KodDuzedavivaa = 'DOST1', "
                                  "NumerUmowy = 'UM-USTAWIENIA', OddzialJuv = 7, GenDwaRozlicz = ?, "
                                  "GenOsobRozliczDlaRodZlec = ?, DataOdKomunikatQRTEK = ?, IsKomunikatQRTEK = ?"),
                   {u.genDwa, u.genOsob, Value(QDateTime(u.qrtek, QTime(0, 0))), u.isQrtek});
    // The global mirrors the row, so code reading either sees the same date.
    Global::gDataOdKomunikatQRTEK = u.qrtek;
}

int RaportDb::addOrder(const QDateTime &data, const QString &typ, const QString &rodzaj, const std::vector<Poz> &poz,
                       bool aktywny, int lp)
{
    // Order number Z/ddHHmmss comes from the date, the order date is three days before it, and an
    // empty typ is stored as null.
    conn().execute(QStringLiteral("Insert Into T_WNIOSKI (Aktywny, Data, DataModyfikacji, ZlecTyp, ZlecRodzaj, IdRaport, "
                                  "Pesel, Imie, Nazwisko, Uprawnienie, ZlecNumer, DataZlecenia, KodOddzialu, DataOd, "
                                  "KodSchorzenia, LpWniosku, IdInstalacji) "
                                  "Values (?, ?, ?, ?, ?, 0, '44051401359', 'ANNA', 'NOWAK', 'U', ?, ?, 'F1', ?, 'M16', "
                                  "?, '{INST-1}')"),
                   {aktywny ? QStringLiteral("1") : QStringLiteral("0"), Value(data), Value(m_now),
                    typ.isEmpty() ? Value::null() : Value(typ), Value(rodzaj),
                    Value(QStringLiteral("Z/%1").arg(data.toString(QStringLiteral("ddHHmmss")))),
                    Value(data.date().addDays(-3)), Value(data.date()), Value(Decimal(lp))});
    const int id = int(conn().lastInsertRowId());
    // Limit equals brutto, and Doplata is brutto minus refundacja: "10.00" and "8.00" give 2.00.
    for (const Poz &p : poz)
        conn().execute(QStringLiteral("Insert Into T_WNIOSKI_POZYCJE (IdWniosku, Kod, Ilosc, [Limit], Brutto, Refundacja, "
                                      "Doplata, OkresVivediziradeOd, OkresVivediziradeDlugosc, Umiejscowienie, "
                                      "KodSwiadczenia, IdProdHandl) Values (?, ?, 1, ?, ?, ?, ?, '200903', 1, 'N', ?, ?)"),
                       {id, QString::fromLatin1(p.kod), Value(money(p.brutto)), Value(money(p.brutto)),
                        Value(money(p.refundacja)), Value(money(p.brutto) - money(p.refundacja)),
                        p.kodSwiadczenia ? Value(QString::fromLatin1(p.kodSwiadczenia)) : Value::null(),
                        p.idProdHandl});
    return id;
}

void RaportDb::addItem(const QString &kod, const QString &kodSwiadczenia)
{
    conn().execute(QStringLiteral("Insert Into T_PRZEDMIOTY (Kod, Opis, KodSwiadczenia) Values (?, 'Środek', ?)"),
                   {kod, kodSwiadczenia});
}

void RaportDb::addUmowa(int idUmowy, const QString &kodUmowy, int rok)
{
    conn().execute(QStringLiteral("Insert Into T_UMOWA (IDUmowy, KodUmowy, Rok) Values (?, ?, ?)"),
                   {idUmowy, kodUmowy, rok});
}

std::int64_t RaportDb::count(const QString &sql, const std::vector<Value> &binds)
{
    // -1 when the result is null or not an integer, which no count query returns.
    return conn().scalar(sql, binds).toInt64().value_or(-1);
}

Value RaportDb::scalar(const QString &sql, const std::vector<Value> &binds)
{
    return conn().scalar(sql, binds);
}

Currency money(const char *text)
{
    // Dereferences the parse result, so the text must be a valid amount.
    return *Currency::parse(QString::fromLatin1(text));
}

}  // namespace raporttest

// Lets gtest print a Value by its display text in failure messages.
void PrintTo(const Value &v, std::ostream *os)
{
    *os << v.toDisplayString().toStdString();
}

namespace raporttest {

std::int64_t addReport(db::Connection &c, int rok, int miesiac, const char *typ, int status, int przyrost, int numer)
{
    // Generated on the 28th at 08:00; RodzajWysylki is S for document 1 and K for any other
    // number.
    c.execute(QStringLiteral("Insert Into T_RAPORTY (OkresRok, OkresTyp, OkresNumer, RozliczTyp, NumerDokumentu, "
                             "RodzajWysylki, Status, IsRozliczPrzyrost, IdInstalacji, DataGeneracji, KwotaBrutto, NumerWysylki, "
                             "RefundacjaJuv) Values (?, 'M', ?, ?, ?, ?, ?, ?, '{INST-1}', ?, 0, 1, 0)"),
              {QString::number(rok), QString::number(miesiac), QString::fromLatin1(typ), numer,
               numer == 1 ? QStringLiteral("S") : QStringLiteral("K"), status, przyrost,
               Value(QDateTime(QDate(rok, miesiac, 28), QTime(8, 0)))});
    return c.lastInsertRowId();
}

std::int64_t addPosition(db::Connection &c, std::int64_t raport, int wniosek, const char *brutto,
                         std::int64_t korygowana)
{
    // A nonzero korygowana inserts a correction row referring to that position, with no amounts;
    // otherwise the position gets code A1, equal brutto and refund, and the order id as LpWniosku.
    if (korygowana != 0)
        c.execute(QStringLiteral("Insert Into T_RAPORTY_POZYCJE (RaportId, IdPozKoryg, IdInstalacji, IdWniosek) "
                                 "Values (?, ?, '{INST-1}', ?)"),
                  {raport, korygowana, wniosek});
    else
        c.execute(QStringLiteral("Insert Into T_RAPORTY_POZYCJE (RaportId, IdWniosek, ZlecKod, ZlecBrutto, ZlecRefundacja, "
                                 "IdPozKoryg, Aktywny, LpWniosku) Values (?, ?, 'A1', ?, ?, 0, '1', ?)"),
                  {raport, wniosek, Value(money(brutto)), Value(money(brutto)), Value(Decimal(wniosek))});
    return c.lastInsertRowId();
}

FailingSelects::FailingSelects(db::Connection &c, int allowed) : m_conn(c), m_allowed(allowed)
{
    // Registered with this object as context, so it must outlive every statement prepared
    // meanwhile; the destructor removes the authorizer.
    sqlite3_set_authorizer(m_conn.handle(), &FailingSelects::authorize, this);
}

FailingSelects::~FailingSelects()
{
    sqlite3_set_authorizer(m_conn.handle(), nullptr, nullptr);
}

int FailingSelects::authorize(void *self, int action, const char *, const char *, const char *, const char *)
{
    auto *me = static_cast<FailingSelects *>(self);
    // m_seen is incremented before the comparison, so with allowed 2 the first two SELECTs pass
    // and the third and later are denied; other actions always pass.
    if (action == SQLITE_SELECT && ++me->m_seen > me->m_allowed)
        return SQLITE_DENY;
    return SQLITE_OK;
}

}  // namespace raporttest
