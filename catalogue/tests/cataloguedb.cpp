/*
 * Test helpers that write catalogue, contract, order and settings rows straight through conn()
 * with bound parameters, and read counts and single columns back for assertions. Small converters
 * turn empty texts and invalid dates into SQL nulls, and inserted keys come back from
 * lastInsertRowId.
 */
#include "catalogue/tests/cataloguedb.h"
#include "shell/global.h"

namespace cataloguetest {

namespace {

Value dec(const QString &text)
{
    // Empty text gives null; any other text is dereferenced from Decimal::parse, so a test must
    // pass valid decimal text.
    if (text.isEmpty())
        return Value::null();
    return Value(*Decimal::parse(text));
}

Value textOrNull(const QString &s)
{
    return s.isEmpty() ? Value::null() : Value(s);
}

Value dateOrNull(const QDate &d)
{
    return d.isValid() ? Value(d) : Value::null();
}

}  // namespace

CatalogueDb::CatalogueDb()
{
    // Every fixture starts with Global::gUIVersion set to 0.
    Global::gUIVersion = 0;
}

std::int32_t CatalogueDb::addItem(const Item &i)
{
    // A price limit of "0" is stored as null rather than zero; "" also gives null through dec,
    // while "12.50" gives a decimal.
    const Value limit = i.limitCeny == QLatin1String("0") ? Value::null() : dec(i.limitCeny);
    conn().execute(QStringLiteral("Insert Into T_PRZEDMIOTY (Kod, Opis, Rodzaj, Aktywny, LimitCeny, IloscSztuk, KodWGRozp, "
                                  "KodSwiadczenia) Values (?,?,?,?,?,?,?,?)"),
                   {Value(i.kod), textOrNull(i.opis), Value(i.rodzaj), Value(i.aktywny), limit, dec(i.iloscSztuk),
                    textOrNull(i.kodWGRozp), textOrNull(i.kodSwiadczenia)});
    return std::int32_t(conn().lastInsertRowId());
}

void CatalogueDb::addContractItem(int idUmowy, int idSrodek, const QString &kod, const QString &nazwa,
                                  const QString &podstawa, int wymaganeUmiejscowienie)
{
    // The regulation code is derived from the item code, so "P01" gives "P01R". The other constant
    // values are the same for every contract item.
    conn().execute(QStringLiteral("Insert Into T_UMOWA_SRODEK (IDSrodek, IDUmowy, KodSrodka, Nazwa, RodzajVivedizirade, "
                                  "TypSrodka, WymaganeUmiejscowienie, PodstawaRealizacji, KodWGRozp, KodSwiadczenia) "
                                  "Values (?,?,?,?,?,?,?,?,?,?)"),
                   {Value(idSrodek), Value(idUmowy), Value(kod), Value(nazwa), Value("S"), Value("1"),
                    Value(wymaganeUmiejscowienie), Value(podstawa), Value(kod + QStringLiteral("R")), Value("36.18")});
}

void CatalogueDb::addContractPeriod(int idSrodek, int idUmowy, const Okres &o)
{
    // The next period key is computed as the largest key plus one, which gives 1 on an empty table
    // because of Coalesce.
    const Value next = conn().scalar(QStringLiteral("Select Coalesce(Max(IDSrodekOkres), 0) + 1 From T_UMOWA_SRODEK_OKRES"));
    conn().execute(QStringLiteral("Insert Into T_UMOWA_SRODEK_OKRES (IDSrodekOkres, IdSrodek, IDUmowy, DataOd, DataDo, "
                                  "RodzajOkresu, LiczbaOkresow, LimitCenowy, LimitIlosciowy, LimitJednostkowy, Refundacja) "
                                  "Values (?,?,?,?,?,?,?,?,?,?,?)"),
                   {next, Value(idSrodek), Value(idUmowy), dateOrNull(o.od), dateOrNull(o.doDnia), textOrNull(o.rodzajOkresu),
                    Value(o.liczbaOkresow), dec(o.limitCenowy), dec(o.limitIlosciowy), textOrNull(o.limitJednostkowy),
                    Value(o.refundacja)});
}

std::int32_t CatalogueDb::addOrder(const QString &pesel, const QString &zlecNumer, const QDate &data, const QString &aktywny)
{
    // Returns the new order's row key for the positions that follow.
    conn().execute(QStringLiteral("Insert Into T_WNIOSKI (Pesel, ZlecNumer, Data, Aktywny) Values (?,?,?,?)"),
                   {Value(pesel), Value(zlecNumer), Value(data), Value(aktywny)});
    return std::int32_t(conn().lastInsertRowId());
}

void CatalogueDb::addPosition(std::int32_t idWniosku, const QString &kod, int ilosc, const QDate &karencja,
                              const QString &umiejscowienie, const QString &okresOd, int okresDlugosc)
{
    // Every position is inserted as active; an empty okresOd is stored as null.
    conn().execute(QStringLiteral("Insert Into T_WNIOSKI_POZYCJE (IdWniosku, Kod, Ilosc, Karencja, Umiejscowienie, "
                                  "OkresVivediziradeOd, OkresVivediziradeDlugosc, Aktywny) Values (?,?,?,?,?,?,?,'1')"),
                   {Value(int(idWniosku)), Value(kod), Value(ilosc), Value(karencja), Value(umiejscowienie),
                    textOrNull(okresOd), Value(okresDlugosc)});
}

void CatalogueDb::setSettings(int oddzialJuv, int wyzLimCenNaPodstOkrZaop)
{
    const std::vector<Value> values{Value(oddzialJuv), Value(wyzLimCenNaPodstOkrZaop)};
    // Updates first and inserts only when no row was changed, so repeated calls keep one settings
    // row.
    if (conn().execute(QStringLiteral("Update T_USTAWIENIA Set OddzialJuv = ?, WyzLimCenNaPodstOkrZaop = ?"), values) > 0)
        return;
    conn().execute(QStringLiteral("Insert Into T_USTAWIENIA (OddzialJuv, WyzLimCenNaPodstOkrZaop, NowyWniosekOdDaty, "
                                  "ObowiazujeKomunikat21) Values (?, ?, '2008-01-01 00:00:00', '2008-01-01 00:00:00')"),
                   values);
}

int CatalogueDb::items()
{
    // Gives -1 when the count cannot be read as an integer.
    return int(conn().scalar(QStringLiteral("Select Count(*) From T_PRZEDMIOTY")).toInt64().value_or(-1));
}

QString CatalogueDb::column(const QString &kod, const QString &column)
{
    const Recordset rs = conn().query(QStringLiteral("Select * From T_PRZEDMIOTY Where Kod = ?"), {Value(kod)});
    // "<brak>" marks an unknown code and "<null>" a null cell, so both differ from an empty text
    // in an assertion.
    if (rs.isEmpty())
        return QStringLiteral("<brak>");
    // The result is const, so a copy is taken to move its cursor to the first row.
    Recordset cur = rs.clone();
    cur.moveFirst();
    const Value v = cur.value(column);
    return v.isNull() ? QStringLiteral("<null>") : v.toDisplayString();
}

}  // namespace cataloguetest
