#include "printing/zestawieniestopniowo.h"
#include "platform/core/reasons.h"
#include "platform/db/connection.h"
#include "printing/zestawieniedane.h"
#include "shell/global.h"
#include <algorithm>
#include <stdexcept>

namespace zestawienie {

// Where the reading of the rest stands; gone once every row is in.
struct PozycjeStopniowo::Reszta {
    std::vector<std::int64_t> ids;         // the surviving rows' ids in reading order (document, then id)
    std::vector<std::uint32_t> kolejnosc;  // per row shown: its place in ids
    std::shared_ptr<db::Connection> conn;
    std::unique_ptr<db::ReadSnapshot> snapshot;
    std::optional<db::Statement> st;  // the document being read
    std::size_t dokument = 0;         // next document to open
};

PozycjeStopniowo::PozycjeStopniowo(const Recordset &pola, std::uint8_t sortWg)
    : m_pierwsze(pola, Pozycje::Zakres::Drukowane, sortWg),
      m_wszystkie(pola, Pozycje::Zakres::Drukowane, sortWg)
{
}

PozycjeStopniowo::~PozycjeStopniowo() = default;

std::shared_ptr<PozycjeStopniowo> PozycjeStopniowo::czytaj(std::unique_ptr<db::ReadSnapshot> snapshot,
                                                           std::vector<std::int64_t> dokumenty,
                                                           const QString &kodOddzialu, const Recordset &pola,
                                                           std::uint8_t sortWg)
{
    std::shared_ptr<PozycjeStopniowo> p(new PozycjeStopniowo(pola, sortWg));
    p->m_reszta = std::make_unique<Reszta>();
    p->m_reszta->conn = Global::gDBConnection;  // kept open until the rest is read
    if (!p->m_reszta->conn)
        throw db::Error(QStringLiteral("Brak połączenia z bazą danych."));
    db::Connection &conn = *p->m_reszta->conn;
    std::vector<std::int64_t> &ids = p->m_reszta->ids;
    std::vector<std::uint32_t> &kolejnosc = p->m_reszta->kolejnosc;
    p->m_dokumenty = std::move(dokumenty);
    p->m_kod = kodOddzialu;
    {
        // The merge and the order on the keys alone, as the full read does them.
        Pozycje klucze(pola, Pozycje::Zakres::Klucze, sortWg);
        scal(conn, p->m_dokumenty, kodOddzialu, zapytanieKluczy(kodOddzialu, sortWg), klucze);
        klucze.sortuj(sortWg);
        // Numbers of the merge's kept rows rise in reading order: the survivors sorted by
        // number are the order in which the rest is read.
        const std::vector<std::uint32_t> &pokazane = klucze.kolejnosc();
        std::vector<std::uint32_t> miejsce(klucze.wczytane(), Scalanie::kBrak);
        for (std::uint32_t nr : pokazane)
            miejsce[nr] = 0;  // a survivor: its place follows
        ids.reserve(pokazane.size());
        for (std::uint32_t nr = 0; nr < miejsce.size(); ++nr)
            if (miejsce[nr] != Scalanie::kBrak) {
                miejsce[nr] = std::uint32_t(ids.size());
                ids.push_back(klucze.id(nr));
            }
        kolejnosc.reserve(pokazane.size());
        for (std::uint32_t nr : pokazane)
            kolejnosc.push_back(miejsce[nr]);
        p->m_ilosc = int(kolejnosc.size());
    }
    // The first rows whole, by id.
    auto st = conn.prepare(QStringLiteral("Select ") + kolumnyPozycji()
                           + QStringLiteral(" From T_RAPORTY_POZYCJE Where Id = ?"));
    const std::size_t pierwsze = std::min(kolejnosc.size(), std::size_t(kPierwsze));
    for (std::size_t r = 0; r < pierwsze; ++r) {
        st.bind(1, Value(ids[kolejnosc[r]]));
        if (!st.step())
            throw reasons::Failure(QStringLiteral("Pozycja zestawienia zniknęła w trakcie odczytu."));
        p->m_pierwsze.dopisz(st);
        st.reset();
    }
    if (pierwsze == kolejnosc.size()) {
        // Every row is among the first: nothing more to read (the read transaction ends).
        p->m_gotowe = true;
        p->m_reszta.reset();
    } else {
        p->m_reszta->snapshot = std::move(snapshot);
    }
    return p;
}

Value PozycjeStopniowo::value(int row, int field) const
{
    if (row >= 0 && std::size_t(row) < m_pierwsze.wczytane())
        return m_pierwsze.value(row, field);
    return m_gotowe ? m_wszystkie.value(row, field) : Value::null();
}

int PozycjeStopniowo::ready() const { return m_gotowe ? count() : int(m_pierwsze.wczytane()); }

bool PozycjeStopniowo::readMore(QDeadlineTimer deadline) const
{
    if (m_gotowe)
        return true;
    Reszta &r = *m_reszta;
    // At least a step's worth of rows, whatever the deadline: each call gets on.
    constexpr int kKrok = 1024;
    int krok = 0;
    std::size_t nastepny = m_wszystkie.wczytane();
    while (true) {
        if (!r.st) {
            if (r.dokument == m_dokumenty.size())
                break;
            r.st.emplace(r.conn->prepare(zapytaniePozycji(m_kod)));
            r.st->bindAll(parametryDokumentu(m_dokumenty[r.dokument++], m_kod));
        }
        if (!r.st->step()) {
            r.st.reset();
            continue;
        }
        // Every row of the document comes by; the surviving ones are kept, in the same order.
        if (nastepny < r.ids.size() && liczba(*r.st, kolId) == r.ids[nastepny]) {
            m_wszystkie.dopisz(*r.st);
            ++nastepny;
        }
        if (++krok >= kKrok && (krok & 255) == 0 && deadline.hasExpired())
            return false;
    }
    if (nastepny != r.ids.size())
        throw reasons::Failure(QStringLiteral("Pozycje zestawienia zmieniły się w trakcie odczytu."));
    m_wszystkie.pokaz(std::move(r.kolejnosc));
    m_gotowe = true;
    m_reszta.reset();  // ends the read transaction, frees the ids
    return true;
}

}  // namespace zestawienie
