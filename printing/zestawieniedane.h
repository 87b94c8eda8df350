#pragma once
// What the summary and the detail statement share: the header of the settlement report,
// the documents of its period, and the merge of those documents for a report of the
// incremental regime (own positions of every document up to the report, less what the
// corrections among them cancel).
#include "platform/value/value.h"
#include <QString>
#include <cstdint>
#include <optional>
#include <unordered_map>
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

// One row of a document as the merge sees it: the position's id, the id of the position
// it cancels (0 for an own row), its active flag and the data columns the statement shows.
struct Wiersz {
    std::int64_t IdPozycja = 0;
    std::int64_t IdPozKoryg = 0;
    QString Aktywny;
    std::vector<Value> dane;
};

// The merged set of a period. Rows are found by position id through a hash map: a
// position id names at most one row of the set (ids are unique within the report table
// and a row is appended only when its id is not there), so the map gives exactly the
// first row a search from the top would find.
class Scalanie {
public:
    // Adds the next document, its rows in id order. The first document is taken whole
    // (less its inactive rows); every row of a document then applies: a correction row
    // removes the row it cancels, an own row rewrites its row or, when it is active and
    // not there yet, is appended.
    void dodajDokument(std::vector<Wiersz> wiersze);

    // Rows of the set, correction rows of the first document included.
    bool pusty() const { return m_zywe == 0; }
    // The surviving own rows in merge order (correction rows left out).
    std::vector<const Wiersz *> pozycje() const;
    // The same rows' data, moved out of the set (which is spent afterwards).
    std::vector<std::vector<Value>> zabierzPozycje();

private:
    struct Pozycja {
        Wiersz w;
        bool usuniety = false;
    };
    std::vector<Pozycja> m_wiersze;
    std::unordered_map<std::int64_t, std::size_t> m_indeks;
    std::size_t m_zywe = 0;
    bool m_pierwszy = true;

    void dopisz(Wiersz w);
    void usun(std::int64_t id);
};

// A stored amount rounded to whole grosze, halves to even (null counts as 0).
Value grosze(const Value &stored);

}  // namespace zestawienie
