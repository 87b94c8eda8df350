#pragma once
// The payer's confirmation of a report as the import hands it to the storage, and the
// record the details window shows.
#include "platform/recordset/recordset.h"
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// One finding on a report position. A field the message leaves out stays empty (null).
struct PozycjaPotwierdzenia {
    std::int32_t IdPozycjaRozliczenia = 0;
    std::int32_t IdWniosek = 0;
    std::int32_t IdWniosekPozycja = 0;
    std::optional<QString> IdInstalacji;  // carried, not stored
    std::optional<QString> Waga;
    std::optional<QString> Kod;
    std::optional<QString> Opis;
};

struct PotwierdzenieRozliczenia {
    std::int32_t idRozliczenie = 0;
    std::int32_t nrPrzeslania = 0;
    QString dataGen;  // "yyyy-MM-dd" or empty
    QString Waga;
    QString Kod;
    QString Opis;
    // Hands each finding on positions to `dodaj`, in the message's order; run once, inside
    // the storage's transaction, so a message of a million findings is never held whole.
    // It may still settle the weight fields of `naglowek` (a copy of this record), which
    // are written after it has run; what it throws undoes everything. Empty when the
    // message has no findings on positions.
    using Dodaj = std::function<void(const PozycjaPotwierdzenia &)>;
    std::function<void(PotwierdzenieRozliczenia &naglowek, const Dodaj &dodaj)> pozycje;
};

namespace waga {
// "B" 3, "O" 2, "I" 1, anything else 0.
int severity(const QString &letter);
}  // namespace waga

// What the details window shows of a report's confirmation.
class RozliczenieKomunikatProps {
public:
    std::int64_t IdRaport() const { return m_IdRaport; }
    void setIdRaport(std::int64_t v) { m_IdRaport = v; }
    QString Waga() const { return m_Waga.trimmed(); }
    void setWaga(const QString &v) { m_Waga = v; }
    QString Kod() const { return m_Kod.trimmed(); }
    void setKod(const QString &v) { m_Kod = v; }
    QString Opis() const { return m_Opis.trimmed(); }
    void setOpis(const QString &v) { m_Opis = v; }
    // Columns Waga, PozycjaInfo, Kod, Opis; nothing when the report has no position remarks.
    const std::optional<Recordset> &Pozycje() const { return m_Pozycje; }
    void setPozycje(std::optional<Recordset> rs) { m_Pozycje = std::move(rs); }

private:
    std::int64_t m_IdRaport = 0;
    QString m_Waga, m_Kod, m_Opis;
    std::optional<Recordset> m_Pozycje;
};
