/*
 * Reads a settlement report's header and the documents of its period, and builds the queries for
 * one document's rows limited to a branch. Scalanie merges those documents for the incremental
 * regime, and grosze rounds stored amounts. Scalanie needs nowyDokument before each document,
 * wiersz for each of its rows in id order, and then pusty or pozycje. The first document's
 * corrections are held back until the second document begins or pusty is called.
 */
#include "printing/zestawieniedane.h"
#include "platform/core/reasons.h"
#include "platform/value/currency.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"
#include <QStringList>
#include <algorithm>
#include <limits>

namespace zestawienie {

std::optional<Naglowek> czytajNaglowek(std::int64_t id)
{
    auto st = PersistSupport::connection().prepare(
        QStringLiteral("Select KodDuzedavivaa, Umowa, OkresRok, OkresNumer, NumerDokumentu, RodzajWysylki, "
                       "RozliczTyp, IsRozliczPrzyrost From T_RAPORTY Where Id = ?"));
    st.bind(1, Value(id));
    if (!st.step())
        return std::nullopt;
    Naglowek n;
    n.KodDuzedavivaa = Functions::NzStr(st.value(0));
    n.Umowa = Functions::NzStr(st.value(1));
    n.OkresRok = Functions::NzStr(st.value(2));
    n.OkresNumer = Functions::NzStr(st.value(3));
    // Rok and Miesiac are parsed from the stored text, and a value that is not a number gives 0.
    n.Rok = std::int16_t(PersistSupport::number(Value(n.OkresRok)).toInt64().value_or(0));
    n.Miesiac = std::uint8_t(PersistSupport::number(Value(n.OkresNumer)).toInt64().value_or(0));
    n.NumerDokumentu = std::int32_t(PersistSupport::number(st.value(4)).toInt64().value_or(0));
    // Any value other than "S", null included, gives "Korekta".
    n.Rodzaj = Functions::NzStr(st.value(5)) == QLatin1String("S") ? QStringLiteral("Sprawozdanie")
                                                                    : QStringLiteral("Korekta");
    n.RozliczTyp = Functions::NzStr(st.value(6));
    // Only a stored 1 means the incremental regime.
    n.Przyrost = PersistSupport::number(st.value(7)).toInt64().value_or(0) == 1;
    return n;
}

std::vector<std::int64_t> dokumentyOkresu(const Naglowek &n)
{
    QString sql = QStringLiteral("Select Id From T_RAPORTY Where ");
    std::vector<Value> binds;
    // A report without RozliczTyp takes the documents of every type.
    if (!n.RozliczTyp.isEmpty()) {
        sql += QStringLiteral("RozliczTyp = ? AND ");
        binds.emplace_back(n.RozliczTyp);
    }
    // Because of "<=", the report itself is included. Documents with the same number follow in Id
    // order.
    sql += QStringLiteral("OkresRok = ? And OkresNumer = ? AND NumerDokumentu <= ? Order By NumerDokumentu ASC, Id ASC");
    binds.emplace_back(QString::number(n.Rok));
    binds.emplace_back(QString::number(n.Miesiac));
    binds.emplace_back(Value(std::int64_t(n.NumerDokumentu)));
    const Recordset rs = PersistSupport::connection().query(sql, binds);
    std::vector<std::int64_t> ids;
    for (int r = 0; r < rs.recordCount(); ++r)
        ids.push_back(rs.valueAt(r, 0).toInt64().value_or(0));
    return ids;
}

QString warunekDokumentu(const QString &kodOddzialu)
{
    if (kodOddzialu.isEmpty())
        return QStringLiteral("RaportId = ?");
    return QStringLiteral("RaportId = ? AND (KodOddzialu = ? OR IdPozKoryg <> 0)");
}

std::vector<Value> parametryDokumentu(std::int64_t raportId, const QString &kodOddzialu)
{
    // Bind order follows warunekDokumentu: first the report id, then the branch code.
    std::vector<Value> binds{Value(raportId)};
    if (!kodOddzialu.isEmpty())
        binds.emplace_back(kodOddzialu);
    return binds;
}

QString kolumnyPozycji()
{
    return QStringLiteral("Pesel, Imie, Nazwisko, ZlecNumer, ZlecData, ZlecKod, ZlecIlosc, ZlecBrutto, "
                          "ZlecRefundacja, ZlecDoplata, ZlecLimit, Id, IdPozKoryg, LpWniosku, Aktywny");
}

QString zapytaniePozycji(const QString &kodOddzialu)
{
    return QStringLiteral("Select ") + kolumnyPozycji() + QStringLiteral(" From T_RAPORTY_POZYCJE Where ")
        + warunekDokumentu(kodOddzialu) + QStringLiteral(" Order By Id");
}

QString zapytanieKluczy(const QString &kodOddzialu, std::uint8_t sortWg)
{
    // Splitting keeps each column at its KolumnaPozycji index, so replacing a column with "Null"
    // never shifts the others. For example, sortWg 1 keeps Pesel, Id, IdPozKoryg and Aktywny, and
    // any unknown code keeps only the last three.
    QStringList kolumny = kolumnyPozycji().split(QStringLiteral(", "));
    auto potrzebna = [sortWg](int k) {
        switch (k) {
        case kolId:
        case kolKoryg:
        case kolAktywny: return true;
        case kolData: return sortWg == 0;
        case kolPesel: return sortWg == 1;
        case kolNumer:
        case kolNazwisko:
        case kolImie: return sortWg == 2;
        case kolLp: return sortWg == 3;
        default: return false;
        }
    };
    for (int k = 0; k < kolumny.size(); ++k)
        if (!potrzebna(k))
            kolumny[k] = QStringLiteral("Null");
    return QStringLiteral("Select ") + kolumny.join(QStringLiteral(", "))
        + QStringLiteral(" From T_RAPORTY_POZYCJE Where ") + warunekDokumentu(kodOddzialu)
        + QStringLiteral(" Order By Id");
}

void Scalanie::nowyDokument()
{
    // Leaving the first document applies its held-back corrections before any row of the second
    // arrives.
    if (m_dokument == 1)
        zamknijPierwszy();
    ++m_dokument;
    m_dokumenty.push_back(m_id.size());
}

std::uint32_t Scalanie::wiersz(std::int64_t idPozycja, std::int64_t idPozKoryg, bool aktywny, bool wylaczony)
{
    // In the first document, an excluded row is not stored at all, although a correction recorded
    // for it still applies. A row whose flag is neither "1" nor "0" is stored and present, but
    // without kAktywny, so once removed it never comes back.
    if (m_dokument == 1) {
        // Kept now, applied in zamknijPierwszy() once the whole document is in.
        if (idPozKoryg != 0)
            m_korektyPierwszego.emplace_back(idPozycja, idPozKoryg);
        if (wylaczony)
            return kBrak;
        // Correction rows take no number from m_nastepny and count as present entries.
        const std::uint32_t dane = idPozKoryg != 0 ? kBrak : m_nastepny++;
        m_id.push_back(idPozycja);
        m_dane.push_back(dane);
        m_miejsce.push_back(0);
        m_stan.push_back(aktywny ? kAktywny : 0);
        dopisz(m_id.size() - 1);
        return dane;
    }
    // From the second document on, a correction row is not stored; it only removes its target.
    if (idPozKoryg != 0) {
        usun(idPozKoryg);
        return kBrak;
    }
    if (!aktywny)
        return kBrak;
    m_id.push_back(idPozycja);
    m_dane.push_back(m_nastepny);
    m_miejsce.push_back(0);
    m_stan.push_back(kAktywny);
    dopisz(m_id.size() - 1);
    return m_nastepny++;
}

void Scalanie::zamknijPierwszy()
{
    // Every row of the first document in id order: its corrections remove what they
    // cancel, and an own active row that an earlier correction of the same document took
    // out comes back at the end. Rows it keeps are themselves found again: nothing changes.
    const std::size_t wpisy = m_id.size();
    std::size_t k = 0;
    // The extra pass with the largest id applies the corrections that stand after the last stored
    // entry, such as excluded correction rows.
    for (std::size_t w = 0; w <= wpisy; ++w) {
        const std::int64_t id = w < wpisy ? m_id[w] : std::numeric_limits<std::int64_t>::max();
        for (; k < m_korektyPierwszego.size() && m_korektyPierwszego[k].first <= id; ++k)
            usun(m_korektyPierwszego[k].second);
        // Only an own, active row that is absent is appended again, at the end with a new place.
        if (w < wpisy && m_dane[w] != kBrak && !(m_stan[w] & kObecny) && (m_stan[w] & kAktywny))
            dopisz(w);
    }
    m_korektyPierwszego.clear();
    // The buffer is needed only once, so its memory is released.
    m_korektyPierwszego.shrink_to_fit();
}

bool Scalanie::pusty()
{
    if (m_dokument == 1) {
        zamknijPierwszy();
        // Setting 2 also stops nowyDokument from closing the first document a second time.
        m_dokument = 2;  // applied once
    }
    return m_zywe == 0;
}

std::vector<std::uint32_t> Scalanie::pozycje()
{
    // Called for its side effect of closing the first document.
    pusty();
    std::vector<std::uint32_t> out;
    out.reserve(m_zywe);
    for (std::size_t i = 0; i < m_kolejnosc.size(); ++i) {
        const std::uint32_t w = m_kolejnosc[i];
        // m_miejsce[w] == i skips the stale place of a re-appended entry. For example, an entry
        // placed at 2, removed and placed again at 7 has m_miejsce 7, so place 2 yields nothing.
        // kBrak skips correction rows.
        if ((m_stan[w] & kObecny) && m_miejsce[w] == i && m_dane[w] != kBrak)
            out.push_back(m_dane[w]);
    }
    return out;
}

void Scalanie::dopisz(std::size_t wpis)
{
    m_miejsce[wpis] = std::uint32_t(m_kolejnosc.size());
    m_kolejnosc.push_back(std::uint32_t(wpis));
    m_stan[wpis] |= kObecny;
    ++m_zywe;
}

void Scalanie::usun(std::int64_t id)
{
    const std::size_t w = znajdz(id);
    // An unknown id, or one already removed, changes nothing, so m_zywe never drops twice for one
    // entry.
    if (w == std::size_t(-1) || !(m_stan[w] & kObecny))
        return;
    m_stan[w] &= std::uint8_t(~kObecny);
    --m_zywe;
}

// The entry of a position id: each document's entries stand in id order, so a binary
// search in each of them finds it without an index of its own.
std::size_t Scalanie::znajdz(std::int64_t id) const
{
    // This searches each document in turn and returns the first match. It relies on m_id never
    // being reordered; dopisz only appends to m_kolejnosc.
    for (std::size_t d = 0; d < m_dokumenty.size(); ++d) {
        const auto first = m_id.begin() + std::ptrdiff_t(m_dokumenty[d]);
        const auto last = d + 1 < m_dokumenty.size() ? m_id.begin() + std::ptrdiff_t(m_dokumenty[d + 1]) : m_id.end();
        const auto it = std::lower_bound(first, last, id);
        if (it != last && *it == id)
            return std::size_t(it - m_id.begin());
    }
    return std::size_t(-1);
}

Value grosze(const Value &stored)
{
    if (stored.kind() == Value::Kind::Currency)
        return Value(stored.currency().roundedTo2());
    const std::optional<Decimal> d = stored.toDecimal();
    // A null value gives no decimal and counts as 0. A value Currency cannot hold throws a
    // reasons::Failure.
    const std::optional<Currency> c = Currency::fromDecimal(d.value_or(Decimal()));
    if (!c)
        throw reasons::Failure(QStringLiteral("Kwota poza zakresem."));
    return Value(c->roundedTo2());
}

}  // namespace zestawienie
