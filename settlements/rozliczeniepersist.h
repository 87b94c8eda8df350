#pragma once
// Data access of one settlement report: numbering, generation, the checks before
// approval, approval, deletion and the reads of its header, positions and confirmation.
// Every operation works on Global::gDBConnection; every write of several rows is one
// transaction that rolls back whole. A failure is logged and answers false with a
// sentence, a line break and the reason in brackets in `msg`.
#include "platform/recordset/recordset.h"
#include "settlements/rozliczeniepotwierdzenie.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>

// What the generation writes into a report header besides the period and the type.
struct NaglowekRozliczenia {
    int OddzialJuv = 0;
    QString KodDuzedavivaa;
    QString NumerUmowy;  // the contract code of the report year, else the settings' number
    QString IdInstalacji;
    QDateTime DataOdKomunikatQRTEK;  // decides the incremental flag with the month
};

class RozliczeniePersist {
public:
    // The document meant by a request: for a given id its stored number and kind
    // (false and the refusal text when the report no longer exists); for id 0 the number
    // and kind of a new document of the month and type, or the id, number and kind of its
    // document still in preparation. False for a month without documents (number "1",
    // kind "S"), and false with msg after a failed query: the outputs then keep "1" and
    // "S" and the id is untouched, and the caller must stop.
    bool SprawdzRozliczenie(int rok, int miesiac, const QString &typRozliczenia, std::int64_t &idRozliczenia,
                            QString &NrDokumentu, QString &rodzajWysylki, QString &msg);

    // Writes one document whole: clears what a document filled again held, copies the
    // positions of the month's active orders (of the type), writes the header, the month's
    // generation parameter and, for an incremental document, its corrections. A given id
    // whose document is gone or no longer has `statusRozlicz` is refused (nothing
    // written). On success idRozliczenia is the document's id.
    bool UtworzRozliczenie(const QDate &DataOd, const QDate &DataDo, const QString &typRozliczenia,
                           const QString &paramGen, std::int64_t &idRozliczenia, const QString &NrDokumentu,
                           const QString &rodzajWysylki, const NaglowekRozliczenia &naglowek,
                           std::uint8_t statusRozlicz, std::int64_t IDUmowy, QString &msg);
    // A new document (idRozliczenia 0) under the number and kind the caller worked out
    // with SprawdzRozliczenie: the numbering is asked again inside the write's immediate
    // transaction, and a document another connection made in between (a number taken, one
    // in preparation) refuses the write with ZmienioneWMiedzyczasie. So no two documents of
    // a month take one number.
    bool UtworzNoweRozliczenie(const QDate &DataOd, const QDate &DataDo, const QString &typRozliczenia,
                               const QString &paramGen, std::int64_t &idRozliczenia, const QString &NrDokumentu,
                               const QString &rodzajWysylki, const NaglowekRozliczenia &naglowek, std::int64_t IDUmowy,
                               QString &msg);
    // Tests only: run by UtworzNoweRozliczenie right after it reads the month's next
    // document again, inside its immediate transaction, where another connection's write
    // has to wait. Gives back the hook it replaces; an empty one runs nothing.
    static std::function<void()> setPoOdczycieNumeru(std::function<void()> hook);

    // The month's stored generation parameter; paramGen untouched when there is none.
    bool GetParamGen(int rok, int miesiac, QString &paramGen, QString &msg);

    // Checks before approval; each answers false with msg after a failed query.
    bool SaPoUtworzeniuSprawozdaniaModyfikowaneWnioski(const QDateTime &dataGeneracji, const QDate &DataOd,
                                                       const QDate &DataDo, const QString &rozliczTyp, QString &msg);
    bool SaWnioskiZPozycjamiBezNumeruProduktu(const QDate &DataOd, const QDate &DataDo, const QString &rozliczTyp,
                                             QString &msg);
    bool SprawdzCzySaZdublowaneLpNaWnioskach(std::int64_t idRozliczenia, QString &msg);

    // Approves a report still in preparation; a report that is gone or already approved
    // is refused with a message and nothing is written.
    bool ZatwierdzRozliczenie(std::int64_t idRozliczenia, const QString &user, const QString &NrDokFin, QString &msg);

    // True when the month (and the type, when not empty) has a document numbered above
    // NrDokumentu.
    bool SaPozniejszeSprawozdania(int rok, int miesiac, int NrDokumentu, const QString &rozliczTyp, QString &msg);
    bool UsunRozliczenie(std::int64_t idRozliczenia, QString &msg);

    // The header row (at most one) of a report; true also when there is none.
    bool LoadNaglowek(std::int64_t idRozliczenia, std::optional<Recordset> &rsNaglowek, QString &msg);
    // The own positions of a report, oldest first; a "Korekta" also shows its inactive ones.
    bool LoadPozycje(std::int64_t idRozliczenia, const QString &rodzajWysylki, std::optional<Recordset> &rsPozycje,
                     QString &msg);
    // "Brak potwierdzenia", "Rozliczenie poprawne" or the payer's text.
    bool GetOpisRozliczenia(std::int64_t idRozliczenia, QString &opisRozliczenia, QString &msg);

    // The report a confirmation names: its settlement document id and document number;
    // idRozliczenia 0 when there is none.
    bool GetIdRozliczenia(const QString &idDokRozl, int numerDokumentu, std::int64_t &idRozliczenia, QString &msg);
    // Whether the report already has a confirmation.
    bool IstniejePotwierdzenie4Rozliczenia(std::int64_t idRozliczenia, bool &istnieje, QString &msg);
    // The order and order position behind each position of the report, by position id;
    // a position of another report is not listed.
    using WnioskiPozycji = std::unordered_map<std::int32_t, std::pair<std::int32_t, std::int32_t>>;
    bool GetIdWniosek4IdPozycjaRozliczenia(std::int64_t idRozliczenia, WnioskiPozycji &wnioski, QString &msg);
    // Replaces the report's confirmation and sets the marks of every order and order
    // position the old or the new one names from the findings that remain.
    bool SavePotwierdzenie(const PotwierdzenieRozliczenia &p, const QString &uzytkownik, QString &msg);
    // Fills Waga, Kod, Opis and Pozycje for the record's IdRaport.
    bool GetRozliczenieKomunikat(RozliczenieKomunikatProps &props, QString &msg);
    // The listing rows of a report (own positions; a "Sprawozdanie" only its active
    // ones); sortBy 0 date, 1 PESEL, 2 order number, else sequence number and id.
    bool Load2Excel(std::int64_t idRozliczenia, const QString &rodzajWysylki, int sortBy,
                    std::optional<Recordset> &rsPozycje, QString &msg);

    // The refusal of an action on a report that was deleted or changed since the list
    // that offered it was loaded.
    static QString ZmienioneWMiedzyczasie();

    // The settlement document id: year/MM[/type].
    static QString IdDokRozl(const QDate &DataOd, const QString &storedType);
    // The incremental flag of a month under the newer format's start date.
    static bool IsPrzyrost(const QDate &DataOd, const QDateTime &DataOdKomunikatQRTEK);
};
