#include "printing/zestawienieszczegolypersist.h"
#include "printing/zestawieniedane.h"
#include "shell/functions.h"
#include "shell/okresy.h"
#include "shell/persistsupport.h"
#include <QHash>
#include <algorithm>

using zestawienie::Naglowek;

namespace {

const QString kOwner = QStringLiteral("ZestawienieSzczegolyPersist");
const QString kBrakDanych = QStringLiteral("Brak danych na raport!");

// The columns read for every position, in the order of the handed-back set.
const QString kKolumny = QStringLiteral("Pesel, Imie, Nazwisko, ZlecNumer, ZlecData, ZlecKod, ZlecIlosc, ZlecBrutto, "
                                        "ZlecRefundacja, ZlecDoplata, ZlecLimit, Id, IdPozKoryg, LpWniosku, Aktywny");
enum Kol { cPesel, cImie, cNazwisko, cNumer, cData, cKod, cIlosc, cBrutto, cRefundacja, cDoplata, cLimit, cId,
           cKoryg, cLp, cAktywny };

// Text orders compare in Polish alphabetical order, as the sorted merge does.
QString orderBy(std::uint8_t sortWg)
{
    switch (sortWg) {
    case 0: return QStringLiteral(" Order By ZlecData ASC, Id ASC");
    case 1: return QStringLiteral(" Order By Pesel COLLATE PL ASC, Id ASC");
    case 2: return QStringLiteral(" Order By ZlecNumer COLLATE PL ASC, Nazwisko COLLATE PL ASC, Imie COLLATE PL ASC, Id ASC");
    case 3: return QStringLiteral(" Order By LpWniosku ASC, Id ASC");
    default: return QStringLiteral(" Order By Id");
    }
}

QString sortMerged(std::uint8_t sortWg)
{
    switch (sortWg) {
    case 0: return QStringLiteral("DataRealizacji ASC, IdPozycja ASC");
    case 1: return QStringLiteral("Pesel ASC");
    case 2: return QStringLiteral("Nrwniosku ASC, PacjentNazwisko ASC, Imie ASC");
    case 3: return QStringLiteral("LpWniosku ASC");
    default: return {};
    }
}

QString okresTytul(const Naglowek &n, bool nowy)
{
    QString lead;
    if (nowy || n.RozliczTyp == QLatin1String("N"))
        lead = QStringLiteral("w miesiącu ");
    else if (n.RozliczTyp == QLatin1String("S"))
        lead = QStringLiteral("JUV w miesiącu ");
    else
        lead = QStringLiteral("dla ubezpieczonych w JUV w miesiącu ");
    return lead + okresy::GetOkresName(n.Miesiac) + QLatin1Char(' ') + n.OkresRok + QStringLiteral(" r.");
}

// Dates read once per distinct stored text: the positions of a month share few of them,
// and turning a stored date into a local date and time is by far the dearest read.
class Daty {
public:
    Value operator()(const db::Statement &st, int col)
    {
        const Value stored = st.valueAs(col, FieldType::Text);
        if (stored.isNothing())
            return Value::null();
        const QString key = stored.text();
        auto it = m_cache.constFind(key);
        if (it == m_cache.constEnd())
            it = m_cache.insert(key, Functions::DateOrNull(st.value(col)));
        return *it;
    }

private:
    QHash<QString, Value> m_cache;
};

// The data columns of one position as the set holds them: the full name joins what is
// there, so an empty first name leaves the surname; a position without a date keeps an
// empty date.
std::vector<Value> dane(const db::Statement &st, bool przyrost, Daty &daty)
{
    std::vector<Value> row;
    row.reserve(16);
    const QString imie = Functions::NzStr(st.value(cImie));
    const QString nazwisko = Functions::NzStr(st.value(cNazwisko));
    row.emplace_back(Functions::NzStr(st.value(cPesel)));
    row.emplace_back((imie + QLatin1Char(' ') + nazwisko).trimmed());
    row.emplace_back(imie);
    row.emplace_back(Functions::NzStr(st.value(cNumer)));
    row.push_back(daty(st, cData));
    row.emplace_back(Functions::NzStr(st.value(cKod)));
    row.emplace_back(PersistSupport::number(st.value(cIlosc)).toInt64().value_or(0));
    row.push_back(zestawienie::grosze(st.value(cBrutto)));
    row.push_back(zestawienie::grosze(st.value(cRefundacja)));
    row.push_back(zestawienie::grosze(st.value(cDoplata)));
    row.push_back(zestawienie::grosze(st.value(cLimit)));
    if (przyrost) {
        row.emplace_back(PersistSupport::number(st.value(cId)).toInt64().value_or(0));
        row.push_back(Value::null());  // IdPozKoryg: the survivors are own rows
        row.emplace_back(nazwisko);
        row.emplace_back(PersistSupport::number(st.value(cLp)).toInt64().value_or(0));
        row.push_back(Value::null());  // Aktywny
    }
    return row;
}

// The order of the merged rows under the sort code, as the set's own sort would give it
// (texts in Polish order, empty first, ties in merge order): a permutation of the rows.
// Dates are compared by their calendar value, which the set's sort would reach only
// through the local time zone on every comparison: far too slow for a month of positions.
std::vector<std::size_t> uloz(const std::vector<std::vector<Value>> &rows, const Recordset &pola, std::uint8_t sortWg)
{
    std::vector<std::size_t> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const std::vector<Recordset::SortKey> keys = Recordset::parseSort(sortMerged(sortWg));
    if (keys.empty())
        return order;
    std::vector<std::size_t> cols;
    for (const Recordset::SortKey &k : keys)
        cols.push_back(std::size_t(pola.fieldIndex(k.field)));
    auto klucz = [](const Value &v) -> Value {
        if (v.kind() != Value::Kind::Date)
            return v;
        const QDateTime t = v.dateTime();
        return Value(std::int64_t(t.date().toJulianDay()) * 86400000 + t.time().msecsSinceStartOfDay());
    };
    std::vector<std::vector<Value>> klucze;
    klucze.reserve(rows.size());
    for (const std::vector<Value> &row : rows) {
        std::vector<Value> k;
        k.reserve(cols.size());
        for (std::size_t c : cols)
            k.push_back(klucz(row.at(c)));
        klucze.push_back(std::move(k));
    }
    std::stable_sort(order.begin(), order.end(), [&klucze](std::size_t a, std::size_t b) {
        for (std::size_t i = 0; i < klucze[a].size(); ++i) {
            const int c = Value::compare(klucze[a][i], klucze[b][i]);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    return order;
}

}  // namespace

Recordset ZestawienieSzczegolyPersist::PustyZestaw(bool przyrost)
{
    std::vector<Field> f{{QStringLiteral("Pesel"), FieldType::Text, 11},
                         {QStringLiteral("Nazwisko"), FieldType::Text},
                         {QStringLiteral("Imie"), FieldType::Text},
                         {QStringLiteral("Nrwniosku"), FieldType::Text},
                         {QStringLiteral("DataRealizacji"), FieldType::Date},
                         {QStringLiteral("KodSrodka"), FieldType::Text},
                         {QStringLiteral("Ilosc"), FieldType::Integer},
                         {QStringLiteral("Brutto"), FieldType::Currency},
                         {QStringLiteral("Refundacja"), FieldType::Currency},
                         {QStringLiteral("Doplata"), FieldType::Currency},
                         {QStringLiteral("LimitCenowy"), FieldType::Currency}};
    if (przyrost) {
        f.push_back({QStringLiteral("IdPozycja"), FieldType::Integer});
        f.push_back({QStringLiteral("IdPozKoryg"), FieldType::Integer});
        f.push_back({QStringLiteral("PacjentNazwisko"), FieldType::Text});
        f.push_back({QStringLiteral("LpWniosku"), FieldType::Integer});
        f.push_back({QStringLiteral("Aktywny"), FieldType::Text});
    }
    return Recordset(std::move(f));
}

bool ZestawienieSzczegolyPersist::Load(std::int64_t IdRaportu, const QString &KodOddzialu, std::uint8_t SortWg,
                                       std::optional<Recordset> &rsPozycje, QString &KodSwiadczeniodawcy,
                                       QString &NrUmowy, std::int32_t &NrDokumentu, QString &Rodzaj, QString &okres,
                                       QString &rozliczTyp, QString &msg, bool IsNewReport)
{
    msg.clear();
    bool wynik = false;
    const QString kod = KodOddzialu.trimmed();
    const bool ran = PersistSupport::guarded(kOwner, "Load", QString(), msg, [&] {
            const std::optional<Naglowek> n = zestawienie::czytajNaglowek(IdRaportu);
            if (!n) {
                msg = kBrakDanych;
                return;
            }
            KodSwiadczeniodawcy = n->KodDuzedavivaa;
            NrUmowy = n->Umowa;
            NrDokumentu = n->NumerDokumentu;
            Rodzaj = n->Rodzaj;
            if (!n->RozliczTyp.isEmpty())
                Rodzaj += QStringLiteral(" -  /") + n->RozliczTyp + QLatin1Char('/');
            rozliczTyp = n->RozliczTyp;
            okres = okresTytul(*n, IsNewReport);

            auto &conn = PersistSupport::connection();
            Recordset rs = PustyZestaw(n->Przyrost);
            if (!n->Przyrost) {
                QString sql = QStringLiteral("Select ") + kKolumny
                    + QStringLiteral(" From T_RAPORTY_POZYCJE Where RaportId = ?");
                std::vector<Value> binds{Value(IdRaportu)};
                if (!kod.isEmpty()) {
                    sql += QStringLiteral(" And KodOddzialu = ?");
                    binds.emplace_back(kod);
                }
                auto st = conn.prepare(sql + orderBy(SortWg));
                st.bindAll(binds);
                Daty daty;
                while (st.step())
                    rs.appendRow(dane(st, false, daty));
                rs.moveFirst();
                rsPozycje = std::move(rs);
                wynik = true;
                return;
            }

            const std::vector<std::int64_t> dokumenty = zestawienie::dokumentyOkresu(*n);
            if (dokumenty.empty()) {
                msg = kBrakDanych;
                return;
            }
            zestawienie::Scalanie scalanie;
            Daty daty;
            const QString sql = QStringLiteral("Select ") + kKolumny + QStringLiteral(" From T_RAPORTY_POZYCJE Where ")
                + zestawienie::warunekDokumentu(kod) + QStringLiteral(" Order By Id");
            for (std::int64_t d : dokumenty) {
                auto st = conn.prepare(sql);
                st.bindAll(zestawienie::parametryDokumentu(d, kod));
                std::vector<zestawienie::Wiersz> wiersze;
                while (st.step()) {
                    zestawienie::Wiersz w;
                    w.IdPozycja = PersistSupport::number(st.value(cId)).toInt64().value_or(0);
                    w.IdPozKoryg = PersistSupport::number(st.value(cKoryg)).toInt64().value_or(0);
                    w.Aktywny = Functions::NzStr(st.value(cAktywny));
                    // Correction rows carry no data of their own.
                    if (w.IdPozKoryg == 0)
                        w.dane = dane(st, true, daty);
                    wiersze.push_back(std::move(w));
                }
                scalanie.dodajDokument(std::move(wiersze));
            }
            std::vector<std::vector<Value>> pozycje = scalanie.zabierzPozycje();
            for (std::size_t i : uloz(pozycje, rs, SortWg))
                rs.appendRow(std::move(pozycje[i]));
            rs.moveFirst();
            rsPozycje = std::move(rs);
            wynik = true;
        });
    if (!ran)
        msg = QStringLiteral("Wystąpił błąd podczas odczytywania danych na zestawienie!\r\n[") + msg + QLatin1Char(']');
    return wynik;
}
