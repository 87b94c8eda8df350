#include "printing/tests/statementsdb.h"
#include "platform/value/currency.h"

namespace statementstest {

namespace {
Value text(const char *s)
{
    return s ? Value(QString::fromUtf8(s)) : Value::null();
}
}  // namespace

std::int64_t addRaport(db::Connection &c, const Raport &r)
{
    c.execute(QStringLiteral("Insert Into T_RAPORTY (OkresRok, OkresTyp, OkresNumer, RozliczTyp, NumerDokumentu, "
                             "RodzajWysylki, Status, IsRozliczPrzyrost, IdInstalacji, KodDuzedavivaa, Umowa) "
                             "Values (?, 'M', ?, ?, ?, ?, 1, ?, '{INST-1}', ?, ?)"),
              {QString::number(r.rok), QString::number(r.miesiac), text(r.typ), r.numer,
               r.numer == 1 ? QStringLiteral("S") : QStringLiteral("K"), r.przyrost, text(r.kodDost), text(r.umowa)});
    return c.lastInsertRowId();
}

std::int64_t addPozycja(db::Connection &c, std::int64_t raport, const Pozycja &p)
{
    c.execute(QStringLiteral("Insert Into T_RAPORTY_POZYCJE (RaportId, ZlecNumer, ZlecKod, ZlecBrutto, ZlecRefundacja, "
                             "ZlecDoplata, ZlecLimit, Aktywny, KodOddzialu, IdPozKoryg, ZlecIlosc, ZlecData, LpWniosku, "
                             "Pesel, Imie, Nazwisko, IdInstalacji) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                             "'{INST-1}')"),
              {raport, text(p.numer), text(p.kod), Value(*Currency::parse(QString::fromLatin1(p.brutto))),
               Value(*Currency::parse(QString::fromLatin1(p.refundacja))),
               Value(*Currency::parse(QString::fromLatin1(p.brutto)) - *Currency::parse(QString::fromLatin1(p.refundacja))),
               Value(*Currency::parse(QString::fromLatin1(p.brutto))), text(p.aktywny), text(p.oddzial),
               Value(p.koryguje), p.ilosc, p.data ? Value(QDateTime::fromString(QString::fromLatin1(p.data), QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : Value::null(),
               Value(Decimal(p.lp)), text(p.pesel), text(p.imie), text(p.nazwisko)});
    return c.lastInsertRowId();
}

void addUmowa(db::Connection &c, int id, int rok, const char *kodUmowy, const char *kodSwiadcz)
{
    c.execute(QStringLiteral("Insert Into T_UMOWA (IDUmowy, KodUmowy, Rok, KodSwiadcz, DataPodpisania, DataOd, DataDo) "
                             "Values (?, ?, ?, ?, ?, ?, ?)"),
              {id, QString::fromUtf8(kodUmowy), rok, text(kodSwiadcz), Value(QDate(rok - 1, 12, 1)), Value(QDate(rok, 1, 1)),
               Value(QDate(rok, 12, 31))});
}

}  // namespace statementstest
