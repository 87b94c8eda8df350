#pragma once
// The rows of a detail statement as they are read from the database: each field a compact
// column (one word a cell, texts end to end), one row per own position the merge may keep,
// and the order in which the statement shows them. A month of a million positions is
// then held once, in a few allocations, and the report reads it in place.
#include "platform/recordset/cellcolumn.h"
#include "platform/recordset/recordset.h"
#include "platform/report/reportrows.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <cstdint>
#include <optional>
#include <vector>

namespace db {
class Connection;
class Statement;
}  // namespace db

namespace zestawienie {

// A text column as Functions::NzStr would give it, when its bytes can be taken as they are
// (nothing to trim or replace); nullopt otherwise, and for null.
std::optional<QByteArrayView> tekstCzysty(const db::Statement &st, int col);
// A whole number column as PersistSupport::number reads it, without a Decimal for the
// usual integer.
std::int64_t liczba(const db::Statement &st, int col);

class Pozycje : public report::Rows {
public:
    // Which of the set's fields are kept: every one, those the statement prints or orders
    // by, or only the keys of its order (read before the rest, to order the merged rows).
    enum class Zakres { Wszystkie, Drukowane, Klucze };
    // `pola`: the fields of the whole set (ZestawienieSzczegolyPersist::PustyZestaw), kept
    // as `zakres` says under the sort code `sortWg`.
    Pozycje(const Recordset &pola, Zakres zakres, std::uint8_t sortWg);

    // Keeps the position the statement stands on (the columns of zapytaniePozycji()); its
    // number is the count of rows kept before it.
    void dopisz(const db::Statement &st);
    // The rows shown, by number, in their order; every row kept, in reading order, until it is set.
    void pokaz(std::vector<std::uint32_t> kolejnosc);
    // Orders the rows shown under the sort code as the set's own sort would (texts in
    // Polish order, empty first, ties in their order). Dates compare by their calendar value.
    void sortuj(std::uint8_t sortWg);
    // The rows shown as a set of every field (only when made with Zakres::Wszystkie).
    Recordset zestaw(const Recordset &pola) const;
    // The number of each row shown, in the order shown (after pokaz()).
    const std::vector<std::uint32_t> &kolejnosc() const { return m_kolejnosc; }
    // The position id of a kept row, by number.
    std::int64_t id(std::uint32_t nr) const { return m_ids[nr]; }
    // Rows kept so far.
    std::size_t wczytane() const { return m_ids.size(); }

    int count() const override;
    int fieldIndex(const QString &name) const override;
    Value value(int row, int field) const override;

private:
    enum class Zrodlo { Kolumna, IdPozycja, Null };
    struct Pole {
        QString nazwa;
        Zrodlo zrodlo;
        int kolumna;  // into m_kolumny, for a field kept in a column
    };
    std::vector<Pole> m_pola;
    std::vector<CellColumn> m_kolumny;
    std::vector<int> m_czytane;  // per kept column: which of the statement's fields it holds
    std::vector<std::int64_t> m_ids;
    std::vector<std::uint32_t> m_kolejnosc;
    bool m_pokazane = false;
    QHash<QString, Value> m_daty;  // a date read once per distinct stored text
    QByteArray m_pelne;            // the full name being put together

    std::uint32_t wiersz(int row) const { return m_pokazane ? m_kolejnosc[std::size_t(row)] : std::uint32_t(row); }
    Value pole(std::uint32_t wiersz, int field) const;
    Value data(const db::Statement &st, int col);
};

// Reads the rows of `dokumenty` (the period's documents, lowest number first) with `sql`, a
// query of one document's rows with the columns of zapytaniePozycji() binding
// parametryDokumentu(), through the merge: `rows` keeps each row the merge may keep, then
// shows the survivors in merge order. Throws db::Error.
void scal(db::Connection &conn, const std::vector<std::int64_t> &dokumenty, const QString &kodOddzialu,
          const QString &sql, Pozycje &rows);

}  // namespace zestawienie
