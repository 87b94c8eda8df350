#include "printing/zestawieniedane.h"
#include "platform/value/currency.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"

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
    n.Rok = std::int16_t(PersistSupport::number(Value(n.OkresRok)).toInt64().value_or(0));
    n.Miesiac = std::uint8_t(PersistSupport::number(Value(n.OkresNumer)).toInt64().value_or(0));
    n.NumerDokumentu = std::int32_t(PersistSupport::number(st.value(4)).toInt64().value_or(0));
    n.Rodzaj = Functions::NzStr(st.value(5)) == QLatin1String("S") ? QStringLiteral("Sprawozdanie")
                                                                    : QStringLiteral("Korekta");
    n.RozliczTyp = Functions::NzStr(st.value(6));
    n.Przyrost = PersistSupport::number(st.value(7)).toInt64().value_or(0) == 1;
    return n;
}

std::vector<std::int64_t> dokumentyOkresu(const Naglowek &n)
{
    QString sql = QStringLiteral("Select Id From T_RAPORTY Where ");
    std::vector<Value> binds;
    if (!n.RozliczTyp.isEmpty()) {
        sql += QStringLiteral("RozliczTyp = ? AND ");
        binds.emplace_back(n.RozliczTyp);
    }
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
    std::vector<Value> binds{Value(raportId)};
    if (!kodOddzialu.isEmpty())
        binds.emplace_back(kodOddzialu);
    return binds;
}

void Scalanie::dodajDokument(std::vector<Wiersz> wiersze)
{
    // The entry each row of the first document became (none for its inactive rows): such
    // a row found again is itself, and rewriting it from itself changes nothing.
    std::vector<std::size_t> wlasne;
    constexpr std::size_t kBrak = std::size_t(-1);
    m_wiersze.reserve(m_wiersze.size() + wiersze.size());
    if (m_pierwszy) {
        m_pierwszy = false;
        wlasne.reserve(wiersze.size());
        for (const Wiersz &w : wiersze) {
            wlasne.push_back(w.Aktywny != QLatin1String("0") ? m_wiersze.size() : kBrak);
            if (w.Aktywny != QLatin1String("0"))
                dopisz(w);
        }
    }
    for (std::size_t i = 0; i < wiersze.size(); ++i) {
        Wiersz &r = wiersze[i];
        if (r.IdPozKoryg != 0) {
            usun(r.IdPozKoryg);
            continue;
        }
        const auto it = m_indeks.find(r.IdPozycja);
        if (it != m_indeks.end()) {
            if (wlasne.empty() || wlasne[i] != it->second)
                m_wiersze[it->second].w.dane = std::move(r.dane);
        } else if (r.Aktywny == QLatin1String("1")) {
            // An appended row never counts as a correction row.
            r.IdPozKoryg = 0;
            r.Aktywny.clear();
            dopisz(std::move(r));
        }
    }
}

std::vector<const Wiersz *> Scalanie::pozycje() const
{
    std::vector<const Wiersz *> out;
    out.reserve(m_zywe);
    for (const Pozycja &p : m_wiersze)
        if (!p.usuniety && p.w.IdPozKoryg == 0)
            out.push_back(&p.w);
    return out;
}

std::vector<std::vector<Value>> Scalanie::zabierzPozycje()
{
    std::vector<std::vector<Value>> out;
    out.reserve(m_zywe);
    for (Pozycja &p : m_wiersze)
        if (!p.usuniety && p.w.IdPozKoryg == 0)
            out.push_back(std::move(p.w.dane));
    m_wiersze.clear();
    m_indeks.clear();
    m_zywe = 0;
    return out;
}

void Scalanie::dopisz(Wiersz w)
{
    m_indeks.emplace(w.IdPozycja, m_wiersze.size());
    m_wiersze.push_back({std::move(w), false});
    ++m_zywe;
}

void Scalanie::usun(std::int64_t id)
{
    const auto it = m_indeks.find(id);
    if (it == m_indeks.end())
        return;
    m_wiersze[it->second].usuniety = true;
    m_indeks.erase(it);
    --m_zywe;
}

Value grosze(const Value &stored)
{
    if (stored.kind() == Value::Kind::Currency)
        return Value(stored.currency().roundedTo2());
    const std::optional<Decimal> d = stored.toDecimal();
    const std::optional<Currency> c = Currency::fromDecimal(d.value_or(Decimal()));
    if (!c)
        throw std::runtime_error("Kwota poza zakresem.");
    return Value(c->roundedTo2());
}

}  // namespace zestawienie
