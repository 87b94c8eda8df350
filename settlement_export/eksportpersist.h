#pragma once
// Data access of the message export of one settlement report (T_RAPORTY with its rows in
// T_RAPORTY_POZYCJE), on Global::gDBConnection. Every value is bound; the sets come back
// disconnected, standing on their first row.
//
// Failures are logged under RozliczenieEksportPersist.<operation>; msg then holds the
// sentence, a line break and the reason in brackets, and the result is false.
#include "platform/recordset/recordset.h"
#include <QString>
#include <cstdint>
#include <optional>

class RozliczenieEksportPersist {
public:
    // The header: OddzialJuv, KodDuzedavivaa, IdInstalacji, Umowa, OkresRok, OkresTyp,
    // OkresNumer, NumerDokumentu, NumerWysylki, RodzajWysylki, DataGeneracji, Status,
    // RozliczTyp, IdDokRozl, NrDokFin, IsRozliczPrzyrost; no row when the id is unknown.
    static bool LoadNaglowek(std::int32_t idRozliczenia, std::optional<Recordset> &rsNaglowek, QString &msg);

    // The own positions of the older message, with the catalogue's KodWGRozp (empty when
    // the catalogue lacks the item; the position is still there) and the branch's
    // IdInstalacji, JednostkaOrganizacyjna, KomorkaOrganizacyjna (empty for a branch
    // missing from T_ODDZIALY). Money rounded to 2 places. Order: LpWniosku and Id with
    // sortByLp, else ZlecData and Id.
    static bool LoadPozycje4Export(std::int32_t idRozliczenia, std::optional<Recordset> &rsPozycje, bool sortByLp,
                                   QString &msg);

    // The rows of the newer message: the active own positions (Aktywny '1') and every
    // correction row (IdPozKoryg not 0), in one set told apart by IdPozKoryg. With a
    // contract (IDUmowy not 0) only positions whose item the contract lists, with the
    // contract item's KodWGRozp, the installation from T_UMOWA_FILIA_ZAKRESY_LP when the
    // row's own is blank, and MiejsceWydania = the row's branch code. Without one,
    // KodWGRozp from the catalogue, the installation from T_ODDZIALY, IdProdHandl 0 and an
    // empty MiejsceWydania. Correction rows carry empty KodWGRozp and IdInstalacji, and
    // come first (they have neither a sequence number nor a date).
    static bool LoadPozycje4Exportver11(std::int32_t idRozliczenia, std::int32_t IDUmowy,
                                        std::optional<Recordset> &rsPozycje, bool sortByLp, QString &msg);

    // The item codes of the report's own positions (the set the report window lists), in
    // position order, for the contract check before an export.
    static bool LoadKodySrodkow(std::int32_t idRozliczenia, QStringList &kody, QString &msg);
};
