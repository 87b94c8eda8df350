#pragma once
// What the summary and the detail statement share: the header of the settlement report,
// the documents of its period, and the merge of those documents for a report of the
// incremental regime (own positions of every document up to the report, less what the
// corrections among them cancel).
#include "platform/value/value.h"
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace zestawienie {

// The header row of a report with the values both statements derive from it.
struct Naglowek {
    QString KodDuzedavivaa;
    QString Umowa;
    std::int16_t Rok = 0;        // OkresRok
    std::uint8_t Miesiac = 0;    // OkresNumer
    QString OkresRok;            // as stored, for the titles
    QString OkresNumer;
    std::int32_t NumerDokumentu = 0;
    QString Rodzaj;              // "Sprawozdanie" or "Korekta"
    QString RozliczTyp;
    bool Przyrost = false;       // incremental regime
};

// The header of report `id`; nullopt when there is none. Throws db::Error.
std::optional<Naglowek> czytajNaglowek(std::int64_t id);

// Ids of the documents of the report's period (its type, or every type when it has
// none) numbered up to its own number, lowest number first. Throws db::Error.
std::vector<std::int64_t> dokumentyOkresu(const Naglowek &n);

// The branch condition of a document's rows: its own rows of the branch and all of its
// correction rows, whatever their branch; every row when no branch is chosen. The
// clause binds the report id (and the branch code when one is given), in that order.
QString warunekDokumentu(const QString &kodOddzialu);
std::vector<Value> parametryDokumentu(std::int64_t raportId, const QString &kodOddzialu);

// The detail statement's query of one document's rows in id order (binds as above), and
// where its columns stand.
QString zapytaniePozycji(const QString &kodOddzialu);
enum KolumnaPozycji {
    kolPesel,
    kolImie,
    kolNazwisko,
    kolNumer,
    kolData,
    kolKod,
    kolIlosc,
    kolBrutto,
    kolRefundacja,
    kolDoplata,
    kolLimit,
    kolId,
    kolKoryg,
    kolLp,
    kolAktywny
};
// The same columns, for the older regime's query of a whole report.
QString kolumnyPozycji();
// The query of one document's rows with only what the merge and the order under the sort
// code need (id, correction, flag and the order's keys; the rest null), the columns where
// zapytaniePozycji has them. The default order reads the index alone.
QString zapytanieKluczy(const QString &kodOddzialu, std::uint8_t sortWg);

// The merged set of a period, kept as position ids only: the caller keeps the data of the
// rows it is told to keep, under the number the merge gives them, and the merge never
// copies a row. A position id names at most one row of the set (ids are unique within
// the report table), so a later document's own row is never one already there.
class Scalanie {
public:
    static constexpr std::uint32_t kBrak = std::uint32_t(-1);

    // The next document begins; its rows follow in id order.
    void nowyDokument();
    // One row of the current document, its flag Aktywny read as "1" (`aktywny`) or "0"
    // (`wylaczony`; anything else is neither). The number under which the caller keeps the row's
    // data (0, 1, 2, ... in the order given) when it is an own row that may stand in the
    // set; kBrak when its data is never needed (correction rows carry none).
    // The first document is taken whole (less its inactive rows); then, as for every later
    // document, each of its rows applies: a correction row removes the row it cancels, an
    // own row that is active and not there is appended.
    std::uint32_t wiersz(std::int64_t idPozycja, std::int64_t idPozKoryg, bool aktywny, bool wylaczony);
    // Rows of the set, correction rows of the first document included. After the last
    // document's rows.
    bool pusty();
    // The numbers of the surviving own rows in merge order.
    std::vector<std::uint32_t> pozycje();

private:
    // Per entry of the set (every row the first document keeps, every own row appended).
    std::vector<std::int64_t> m_id;
    std::vector<std::uint32_t> m_dane;       // the caller's number; kBrak for a correction row
    std::vector<std::uint32_t> m_miejsce;    // where the entry stands in m_kolejnosc
    std::vector<std::uint8_t> m_stan;        // kObecny, kAktywny
    std::vector<std::uint32_t> m_kolejnosc;  // merge order; an entry appended again leaves a stale place
    std::vector<std::size_t> m_dokumenty;    // first entry of each document (entries in id order within it)
    std::vector<std::pair<std::int64_t, std::int64_t>> m_korektyPierwszego;  // id and target, in id order
    std::uint32_t m_nastepny = 0;
    std::size_t m_zywe = 0;
    int m_dokument = 0;

    static constexpr std::uint8_t kObecny = 1, kAktywny = 2;
    void dopisz(std::size_t wpis);
    void usun(std::int64_t id);
    std::size_t znajdz(std::int64_t id) const;
    void zamknijPierwszy();
};

// A stored amount rounded to whole grosze, halves to even (null counts as 0).
Value grosze(const Value &stored);

}  // namespace zestawienie
