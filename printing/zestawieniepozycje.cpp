#include "printing/zestawieniepozycje.h"
#include "platform/db/connection.h"
#include "printing/zestawieniedane.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"
#include <algorithm>

namespace zestawienie {
namespace {

// The fields of the set in the order of ZestawienieSzczegolyPersist::PustyZestaw.
enum Pole {
    pPesel,
    pNazwisko,
    pImie,
    pNrwniosku,
    pData,
    pKod,
    pIlosc,
    pBrutto,
    pRefundacja,
    pDoplata,
    pLimit,
    pIdPozycja,
    pIdPozKoryg,
    pPacjentNazwisko,
    pLpWniosku,
    pAktywny
};

// What the statement prints: the rest is kept only for a full set or an order that needs it.
bool drukowane(int pole) { return pole != pImie && pole != pPacjentNazwisko && pole != pLpWniosku; }

bool doSortu(int pole, std::uint8_t sortWg)
{
    return (sortWg == 2 && (pole == pImie || pole == pPacjentNazwisko)) || (sortWg == 3 && pole == pLpWniosku);
}

// The fields the order compares (sortMerged below), besides the position id.
bool klucz(int pole, std::uint8_t sortWg)
{
    switch (sortWg) {
    case 0: return pole == pData;
    case 1: return pole == pPesel;
    case 2: return pole == pNrwniosku || pole == pPacjentNazwisko || pole == pImie;
    case 3: return pole == pLpWniosku;
    default: return false;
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

// Bytes of a text as Functions::NzStr leaves them: no blank at either end, no NUL.
bool czysty(QByteArrayView b) { return b.isEmpty() || (b.front() != ' ' && b.back() != ' ' && !b.contains('\0')); }

// Whether a text in UTF-8 may begin or end with what QString::trimmed() removes: ASCII
// white space, or a character whose lead byte is that of a Unicode space (U+0085, U+00A0,
// U+1680, U+2000-U+205F, U+3000). Polish letters are none of them.
bool brzegBialy(QByteArrayView b)
{
    auto bialy = [](unsigned char c) {
        return c == ' ' || (c >= '\t' && c <= '\r') || c == 0xC2 || c == 0xE1 || c == 0xE2 || c == 0xE3;
    };
    if (b.isEmpty())
        return false;
    qsizetype last = b.size() - 1;
    while (last > 0 && (static_cast<unsigned char>(b[last]) & 0xC0) == 0x80)
        --last;
    return bialy(static_cast<unsigned char>(b.front())) || bialy(static_cast<unsigned char>(b[last]));
}

}  // namespace

std::optional<QByteArrayView> tekstCzysty(const db::Statement &st, int col)
{
    const std::optional<QByteArrayView> b = st.textBytes(col);
    return b && czysty(*b) ? b : std::nullopt;
}

std::int64_t liczba(const db::Statement &st, int col)
{
    const Value v = st.value(col);
    return v.kind() == Value::Kind::Integer ? v.integer() : PersistSupport::number(v).toInt64().value_or(0);
}

Pozycje::Pozycje(const Recordset &pola, Zakres zakres, std::uint8_t sortWg)
{
    for (int f = 0; f < pola.fieldCount(); ++f) {
        const QString &nazwa = pola.fields()[std::size_t(f)].name;
        if (f == pIdPozycja) {
            m_pola.push_back({nazwa, Zrodlo::IdPozycja, -1});
        } else if (f == pIdPozKoryg || f == pAktywny) {
            // The survivors are own rows: neither a cancelled position nor a flag.
            m_pola.push_back({nazwa, Zrodlo::Null, -1});
        } else if (zakres == Zakres::Klucze ? klucz(f, sortWg)
                                            : zakres == Zakres::Wszystkie || drukowane(f) || doSortu(f, sortWg)) {
            m_pola.push_back({nazwa, Zrodlo::Kolumna, int(m_kolumny.size())});
            m_kolumny.emplace_back();
            m_czytane.push_back(f);
        }
    }
}

// Dates read once per distinct stored text: the positions of a month share few of them,
// and turning a stored date into a local date and time is by far the dearest read.
Value Pozycje::data(const db::Statement &st, int col)
{
    const Value stored = st.valueAs(col, FieldType::Text);
    if (stored.isNothing())
        return Value::null();
    const QString key = stored.text();
    auto it = m_daty.constFind(key);
    if (it == m_daty.constEnd())
        it = m_daty.insert(key, Functions::DateOrNull(st.value(col)));
    return *it;
}

void Pozycje::dopisz(const db::Statement &st)
{
    // Texts as Functions::NzStr gives them, decoded straight into their column when they
    // need nothing trimmed or replaced (nearly always).
    auto tekst = [&st](CellColumn &c, int col) {
        if (const std::optional<QByteArrayView> b = tekstCzysty(st, col))
            c.pushUtf8(*b);
        else
            c.push(Value(Functions::NzStr(st.value(col))));
    };
    for (std::size_t k = 0; k < m_kolumny.size(); ++k) {
        CellColumn &c = m_kolumny[k];
        switch (m_czytane[k]) {
        case pPesel: tekst(c, kolPesel); break;
        case pImie: tekst(c, kolImie); break;
        case pNrwniosku: tekst(c, kolNumer); break;
        case pKod: tekst(c, kolKod); break;
        case pPacjentNazwisko: tekst(c, kolNazwisko); break;
        case pNazwisko: {
            // The full name joins what is there, so an empty first name leaves the surname.
            const std::optional<QByteArrayView> imie = tekstCzysty(st, kolImie);
            const std::optional<QByteArrayView> nazwisko = tekstCzysty(st, kolNazwisko);
            if (imie && nazwisko) {
                m_pelne.clear();
                m_pelne.append(*imie);
                if (!imie->isEmpty() && !nazwisko->isEmpty())
                    m_pelne.append(' ');
                m_pelne.append(*nazwisko);
                if (!brzegBialy(m_pelne)) {
                    c.pushUtf8(m_pelne);
                    break;
                }
            }
            const QString pelne =
                Functions::NzStr(st.value(kolImie)) + QLatin1Char(' ') + Functions::NzStr(st.value(kolNazwisko));
            c.push(Value(pelne.trimmed()));
            break;
        }
        case pData: c.push(data(st, kolData)); break;
        case pIlosc: c.push(Value(liczba(st, kolIlosc))); break;
        case pLpWniosku: c.push(Value(liczba(st, kolLp))); break;
        case pBrutto: c.push(grosze(st.value(kolBrutto))); break;
        case pRefundacja: c.push(grosze(st.value(kolRefundacja))); break;
        case pDoplata: c.push(grosze(st.value(kolDoplata))); break;
        case pLimit: c.push(grosze(st.value(kolLimit))); break;
        default: c.push(Value::null());
        }
    }
    m_ids.push_back(liczba(st, kolId));
}

void Pozycje::pokaz(std::vector<std::uint32_t> kolejnosc)
{
    m_kolejnosc = std::move(kolejnosc);
    m_pokazane = true;
}

void Pozycje::sortuj(std::uint8_t sortWg)
{
    const std::vector<Recordset::SortKey> keys = Recordset::parseSort(sortMerged(sortWg));
    std::vector<const Pole *> pola;
    for (const Recordset::SortKey &k : keys) {
        const int f = fieldIndex(k.field);
        if (f >= 0 && m_pola[std::size_t(f)].zrodlo != Zrodlo::Null)
            pola.push_back(&m_pola[std::size_t(f)]);
    }
    if (pola.empty())
        return;
    if (!m_pokazane) {
        std::vector<std::uint32_t> all(m_ids.size());
        for (std::uint32_t i = 0; i < all.size(); ++i)
            all[i] = i;
        pokaz(std::move(all));
    }
    std::stable_sort(m_kolejnosc.begin(), m_kolejnosc.end(), [&](std::uint32_t a, std::uint32_t b) {
        for (const Pole *p : pola) {
            const int c = p->zrodlo == Zrodlo::IdPozycja ? (m_ids[a] < m_ids[b] ? -1 : (m_ids[a] > m_ids[b] ? 1 : 0))
                                                         : m_kolumny[std::size_t(p->kolumna)].compare(a, b);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
}

Recordset Pozycje::zestaw(const Recordset &pola) const
{
    Recordset rs = pola;
    std::vector<int> zrodla;
    for (const Field &f : pola.fields())
        zrodla.push_back(fieldIndex(f.name));
    Recordset::Row row(zrodla.size());
    for (int r = 0; r < count(); ++r) {
        const std::uint32_t w = wiersz(r);
        for (std::size_t f = 0; f < zrodla.size(); ++f)
            row[f] = zrodla[f] >= 0 ? pole(w, zrodla[f]) : Value::null();
        rs.appendRow(row);
    }
    rs.moveFirst();
    return rs;
}

int Pozycje::count() const { return int(m_pokazane ? m_kolejnosc.size() : m_ids.size()); }

int Pozycje::fieldIndex(const QString &name) const
{
    for (std::size_t f = 0; f < m_pola.size(); ++f)
        if (m_pola[f].nazwa.compare(name, Qt::CaseInsensitive) == 0)
            return int(f);
    return -1;
}

Value Pozycje::value(int row, int field) const
{
    if (row < 0 || row >= count() || field < 0 || field >= int(m_pola.size()))
        return Value::null();
    return pole(wiersz(row), field);
}

Value Pozycje::pole(std::uint32_t wiersz, int field) const
{
    const Pole &p = m_pola[std::size_t(field)];
    switch (p.zrodlo) {
    case Zrodlo::Kolumna: return m_kolumny[std::size_t(p.kolumna)].get(wiersz);
    case Zrodlo::IdPozycja: return Value(m_ids[wiersz]);
    case Zrodlo::Null: break;
    }
    return Value::null();
}

void scal(db::Connection &conn, const std::vector<std::int64_t> &dokumenty, const QString &kodOddzialu,
          const QString &sql, Pozycje &rows)
{
    // Each row is read once, straight into its compact form, while the merge keeps only
    // ids: a row the merge drops later stays unseen among the kept ones.
    Scalanie scalanie;
    for (std::int64_t d : dokumenty) {
        auto st = conn.prepare(sql);
        st.bindAll(parametryDokumentu(d, kodOddzialu));
        scalanie.nowyDokument();
        while (st.step()) {
            const std::optional<QByteArrayView> b = tekstCzysty(st, kolAktywny);
            const QString aktywny = b ? QString() : Functions::NzStr(st.value(kolAktywny));
            const auto jest = [&](const char *flaga) {
                return b ? *b == QByteArrayView(flaga) : aktywny == QLatin1String(flaga);
            };
            const std::uint32_t nr = scalanie.wiersz(liczba(st, kolId), liczba(st, kolKoryg), jest("1"), jest("0"));
            if (nr != Scalanie::kBrak)
                rows.dopisz(st);
        }
    }
    rows.pokaz(scalanie.pozycje());
}

}  // namespace zestawienie
