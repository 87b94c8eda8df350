#pragma once
// The settlement report business object: which document a creation means and its
// writing, the generation parameter of a month, the checks before approval, approval,
// the deletion rules and deletion, and the reads the report window makes. Holds no
// state; every member forwards the database work to RozliczeniePersist. A run-time
// failure is logged and answers false without touching msg.
#include "platform/recordset/recordset.h"
#include "platform/pytania/pytania.h"
#include "settlements/rozliczeniepotwierdzenie.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

class rozliczenie {
public:
    // The notice of an action that needs the contract of the report year: the action's
    // own line, then what the user must do, each line ended by CRLF.
    static QString KomunikatBrakUmowy(const QString &actionLine);

    // Creates a new document of the month and type (idRozliczenia 0) or fills the given
    // one again. A new document is refused while the month and type still has one in
    // preparation (idRozliczenia then names it); a new correction is written only after
    // the user confirmed the question asked through `pytania` (No: false with msg empty). A
    // failed numbering query stops here with its message.
    static bool UtworzRozliczenie(const QDate &DataOd, const QDate &DataDo, const QString &typRozliczenia,
                                  const QString &paramGen, std::int64_t &idRozliczenia, std::uint8_t &statusRozlicz,
                                  QString &msg, const ui::Pytania &pytania);

    // True when the month has a stored, non-empty generation parameter other than the
    // current settings'; paramGen gives the stored value (untouched when there is none).
    static bool ParamGenAreChanged(int rok, int miesiac, QString &msg, QString &paramGen);
    static bool GetParamGen(int rok, int miesiac, QString &paramGen, QString &msg);
    // The current settings' parameter: GenDwaRozlicz then GenOsobRozliczDlaRodZlec.
    static QString CurrentParamGen();

    static bool SaPoUtworzeniuSprawozdaniaModyfikowaneWnioski(const QDateTime &dataGeneracji, int rok, int miesiac,
                                                             const QString &rozliczTyp, QString &msg);
    static bool SaWnioskiZPozycjamiBezNumeruProduktu(int rok, int miesiac, const QString &rozliczTyp, QString &msg);
    // False without a query for a month before the version 2.1 message.
    static bool SaZdublowaneLpNaWnioskach(std::int64_t idRozliczenia, int rok, int miesiac, QString &msg);
    static bool ZatwierdzRozliczenie(std::int64_t idRozliczenia, const QString &user, const QString &NrDokFin, QString &msg);

    // The deletion rules; false with the reason (empty when the report is gone).
    static bool CanBeDeleted(std::int64_t idRozliczenia, QString &msg);
    static bool SaPozniejszeSprawozdania(int rok, int miesiac, int NrDokumentu, const QString &rozliczTyp, QString &msg);
    static bool UsunRozliczenie(std::int64_t idRozliczenia, QString &msg);

    static bool LoadPozycje(std::int64_t idRozliczenia, const QString &rodzajWysylki, std::optional<Recordset> &rsPozycje,
                            QString &msg);
    static bool GetIdRozliczenia(const QString &idDokRozl, int numerDokumentu, std::int64_t &idRozliczenia,
                                 QString &msg);
    static bool IstniejePotwierdzenie4Rozliczenia(std::int64_t idRozliczenia, bool &istnieje, QString &msg);
    // The orders and order positions behind the report's positions, by position id.
    static bool
    GetIdWniosek4IdPozycjaRozliczenia(std::int64_t idRozliczenia,
                                      std::unordered_map<std::int32_t, std::pair<std::int32_t, std::int32_t>> &wnioski,
                                      QString &msg);
    // Stores the confirmation under the acting user's login.
    static bool SavePotwierdzenie(const PotwierdzenieRozliczenia &p, QString &msg);
    static bool GetRozliczenieKomunikat(RozliczenieKomunikatProps &props, QString &msg);
    static bool GetOpisRozliczenia(std::int64_t idRozliczenia, QString &opisRozliczenia, QString &msg);
};
