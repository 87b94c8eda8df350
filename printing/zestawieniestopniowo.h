#pragma once
// The detail statement's rows for its preview, read in two goes so that the first pages of
// a long month show at once. First only what the merge and the order need (each row's id,
// correction, flag and the keys of the order: for the default order the index alone has
// them), then the full rows of the first ones in that order, by id. The rest is read
// afterwards in steps the layout asks for (report::Rows::readMore), document after
// document in id order, which is the table's own order and so quick; a row past the
// first ones is there once every row is. Every read sees the state the first one saw: a
// read transaction stays open until the last row is in.
#include "platform/recordset/recordset.h"
#include "platform/report/reportrows.h"
#include "printing/zestawieniepozycje.h"
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Connection;
class ReadSnapshot;
class Statement;
}  // namespace db

namespace zestawienie {

class PozycjeStopniowo : public report::Rows {
public:
    // The rows read whole at once: the preview's first block of pages at the statement's
    // some 35 rows a page, with room to spare.
    static constexpr int kPierwsze = 2048;

    // Reads the keys of the merge of `dokumenty` (the period's documents, lowest number
    // first) of the branch `kodOddzialu` (every branch when empty), orders them under
    // `sortWg` and reads the first rows; `pola` are the fields of the whole set. Keeps
    // `snapshot` (may be null) until every row is read. Throws db::Error.
    static std::shared_ptr<PozycjeStopniowo> czytaj(std::unique_ptr<db::ReadSnapshot> snapshot,
                                                    std::vector<std::int64_t> dokumenty, const QString &kodOddzialu,
                                                    const Recordset &pola, std::uint8_t sortWg);
    ~PozycjeStopniowo() override;

    int count() const override { return m_ilosc; }
    int fieldIndex(const QString &name) const override { return m_pierwsze.fieldIndex(name); }
    Value value(int row, int field) const override;
    int ready() const override;
    // Throws db::Error, and std::runtime_error when the rows read do not match the keys.
    bool readMore(QDeadlineTimer deadline) const override;

private:
    PozycjeStopniowo(const Recordset &pola, std::uint8_t sortWg);

    std::vector<std::int64_t> m_dokumenty;
    QString m_kod;
    int m_ilosc = 0;      // rows shown
    Pozycje m_pierwsze;  // the first rows shown, in the order shown

    // The rest, read in steps; what the steps change is not what the rows show until the
    // last one is in.
    struct Reszta;
    mutable std::unique_ptr<Reszta> m_reszta;
    mutable bool m_gotowe = false;
    mutable Pozycje m_wszystkie;  // every surviving row in reading order, shown in order once all are in
};

}  // namespace zestawienie
