/*
 * Loads the detail statement of a report: the header comes from zestawienie::czytajNaglowek and
 * fills the caller's output values, then the rows come either straight from T_RAPORTY_POZYCJE in
 * the order the query gives (older regime) or from the merge of the period's documents, sorted in
 * memory (incremental regime). Load and LoadRows both go through the one helper wczytaj and differ
 * only in the range of rows and in whether a stepwise reader may be made. Load asks for every row
 * and turns them into a Recordset. LoadRows asks for the printed rows and, for the incremental
 * regime, gets a zestawienie::PozycjeStopniowo that reads the rest later under a read snapshot.
 */
#include "printing/zestawienieszczegolypersist.h"
#include "printing/zestawieniedane.h"
#include "printing/zestawieniepozycje.h"
#include "printing/zestawieniestopniowo.h"
#include "shell/functions.h"
#include "shell/okresy.h"
#include "shell/persistsupport.h"
#include <algorithm>

using zestawienie::Naglowek;

namespace {

const QString kOwner = QStringLiteral("ZestawienieSzczegolyPersist");
const QString kBrakDanych = QStringLiteral("Brak danych na raport!");

// Text orders compare in Polish alphabetical order, as the sorted merge does.
QString orderBy(std::uint8_t sortWg)
{
    // Each of the four orders ends on Id, so rows with equal keys always come in the same order;
    // any other value orders by Id alone. The leading space matters because the text is appended
    // straight after the Where clause.
    switch (sortWg) {
    case 0: return QStringLiteral(" Order By ZlecData ASC, Id ASC");
    case 1: return QStringLiteral(" Order By Pesel COLLATE PL ASC, Id ASC");
    case 2: return QStringLiteral(" Order By ZlecNumer COLLATE PL ASC, Nazwisko COLLATE PL ASC, Imie COLLATE PL ASC, Id ASC");
    case 3: return QStringLiteral(" Order By LpWniosku ASC, Id ASC");
    default: return QStringLiteral(" Order By Id");
    }
}

// A new report or type "N" gets the plain lead and "S" its own; any other type, an empty one
// included, gets the longest lead. The month name and the year follow, then " r.".
QString okresTytul(const Naglowek &n, bool nowy)
{
    QString lead;
    if (nowy || n.RozliczTyp == QLatin1String("N"))
        lead = QStringLiteral("w miesiącu ");
    else if (n.RozliczTyp == QLatin1String("S"))
        lead = QStringLiteral("JUV w miesiącu ");
    else
        lead = QStringLiteral("dla ubezpieczonych w JUV w miesiącu ");
    return lead + okresy::GetOkresName(n.Miesiac) + QLatin1Char(' ') + n.OkresRok + QStringLiteral(" r.");
}

}  // namespace

// Eleven columns are shared by both regimes, and only Pesel has a length (11).
Recordset ZestawienieSzczegolyPersist::PustyZestaw(bool przyrost)
{
    std::vector<Field> f{{QStringLiteral("Pesel"), FieldType::Text, 11},
                         {QStringLiteral("Nazwisko"), FieldType::Text},
                         {QStringLiteral("Imie"), FieldType::Text},
                         {QStringLiteral("Nrwniosku"), FieldType::Text},
                         {QStringLiteral("DataRealizacji"), FieldType::Date},
                         {QStringLiteral("KodSrodka"), FieldType::Text},
                         {QStringLiteral("Ilosc"), FieldType::Integer},
                         {QStringLiteral("Brutto"), FieldType::Currency},
                         {QStringLiteral("Refundacja"), FieldType::Currency},
                         {QStringLiteral("Doplata"), FieldType::Currency},
                         {QStringLiteral("LimitCenowy"), FieldType::Currency}};
    // The five extra columns are the incremental regime's: position id, corrected id, active flag
    // and the sequence number that sort order 3 uses.
    if (przyrost) {
        f.push_back({QStringLiteral("IdPozycja"), FieldType::Integer});
        f.push_back({QStringLiteral("IdPozKoryg"), FieldType::Integer});
        f.push_back({QStringLiteral("PacjentNazwisko"), FieldType::Text});
        f.push_back({QStringLiteral("LpWniosku"), FieldType::Integer});
        f.push_back({QStringLiteral("Aktywny"), FieldType::Text});
    }
    return Recordset(std::move(f));
}

namespace {

// Reads the statement's rows: the header values, then the report's own rows (older regime,
// ordered by the query) or the merge of the period's documents, ordered here. With
// `stopniowo` the merge goes there instead, read in steps (zestawienie::PozycjeStopniowo).
bool wczytaj(std::int64_t IdRaportu, const QString &KodOddzialu, std::uint8_t SortWg,
             zestawienie::Pozycje::Zakres zakres, std::shared_ptr<zestawienie::Pozycje> &pozycje,
             std::shared_ptr<const report::Rows> *stopniowo, bool &przyrost, QString &KodSwiadczeniodawcy,
             QString &NrUmowy, std::int32_t &NrDokumentu, QString &Rodzaj, QString &okres, QString &rozliczTyp,
             QString &msg, bool IsNewReport)
{
    // msg starts empty, so after the call it holds only this call's text.
    msg.clear();
    bool wynik = false;
    const QString kod = KodOddzialu.trimmed();
    const bool ran = PersistSupport::guarded(kOwner, "Load", QString(), msg, [&] {
            auto &conn = PersistSupport::connection();
            // Rows read in steps see the state their first read saw.
            auto snapshot = stopniowo ? std::make_unique<db::ReadSnapshot>(conn) : nullptr;
            const std::optional<Naglowek> n = zestawienie::czytajNaglowek(IdRaportu);
            // With no header, wynik stays false and the caller gets kBrakDanych.
            if (!n) {
                msg = kBrakDanych;
                return;
            }
            KodSwiadczeniodawcy = n->KodDuzedavivaa;
            NrUmowy = n->Umowa;
            NrDokumentu = n->NumerDokumentu;
            Rodzaj = n->Rodzaj;
            // For example, Rodzaj "X" with RozliczTyp "S" becomes "X -  /S/"; with an empty type,
            // Rodzaj stays as read.
            if (!n->RozliczTyp.isEmpty())
                Rodzaj += QStringLiteral(" -  /") + n->RozliczTyp + QLatin1Char('/');
            rozliczTyp = n->RozliczTyp;
            okres = okresTytul(*n, IsNewReport);
            przyrost = n->Przyrost;

            // Load passes the range Wszystkie and LoadRows passes Drukowane; the set's columns
            // follow the report's regime.
            auto rows = std::make_shared<zestawienie::Pozycje>(ZestawienieSzczegolyPersist::PustyZestaw(n->Przyrost),
                                                               zakres, SortWg);
            // Older regime: the order is the query's, and the branch filter is added only for a
            // non-empty trimmed code, with its bind pushed in placeholder order. No matching row
            // still gives true, with empty rows.
            if (!n->Przyrost) {
                QString sql = QStringLiteral("Select ") + zestawienie::kolumnyPozycji()
                    + QStringLiteral(" From T_RAPORTY_POZYCJE Where RaportId = ?");
                std::vector<Value> binds{Value(IdRaportu)};
                if (!kod.isEmpty()) {
                    sql += QStringLiteral(" And KodOddzialu = ?");
                    binds.emplace_back(kod);
                }
                auto st = conn.prepare(sql + orderBy(SortWg));
                st.bindAll(binds);
                while (st.step())
                    rows->dopisz(st);
                pozycje = std::move(rows);
                wynik = true;
                return;
            }

            const std::vector<std::int64_t> dokumenty = zestawienie::dokumentyOkresu(*n);
            // An incremental report whose period has no documents is treated as having no data.
            if (dokumenty.empty()) {
                msg = kBrakDanych;
                return;
            }
            // stopniowo is non-null only from LoadRows. Here pozycje stays null and rows goes
            // unused, so LoadRows must hand on stopniowo.
            if (stopniowo) {
                // The preview's rows: the first pages at once, the rest while they are shown.
                *stopniowo = zestawienie::PozycjeStopniowo::czytaj(
                    std::move(snapshot), dokumenty, kod, ZestawienieSzczegolyPersist::PustyZestaw(true), SortWg);
                wynik = true;
                return;
            }
            // Otherwise every document is merged into rows first and the result is sorted in
            // memory with the same SortWg.
            zestawienie::scal(conn, dokumenty, kod, zestawienie::zapytaniePozycji(kod), *rows);
            rows->sortuj(SortWg);
            pozycje = std::move(rows);
            wynik = true;
        });
    // When guarded reports that the work did not complete, whatever msg holds is wrapped in
    // brackets after the general read-error text.
    if (!ran)
        msg = QStringLiteral("Wystąpił błąd podczas odczytywania danych na zestawienie!\r\n[") + msg + QLatin1Char(']');
    return wynik;
}

}  // namespace

// With no stopniowo, every path of wczytaj that returns true has set pozycje, so dereferencing it
// below needs no check.
bool ZestawienieSzczegolyPersist::Load(std::int64_t IdRaportu, const QString &KodOddzialu, std::uint8_t SortWg,
                                       std::optional<Recordset> &rsPozycje, QString &KodSwiadczeniodawcy,
                                       QString &NrUmowy, std::int32_t &NrDokumentu, QString &Rodzaj, QString &okres,
                                       QString &rozliczTyp, QString &msg, bool IsNewReport)
{
    std::shared_ptr<zestawienie::Pozycje> pozycje;
    bool przyrost = false;
    if (!wczytaj(IdRaportu, KodOddzialu, SortWg, zestawienie::Pozycje::Zakres::Wszystkie, pozycje, nullptr, przyrost,
                 KodSwiadczeniodawcy, NrUmowy, NrDokumentu, Rodzaj, okres, rozliczTyp, msg, IsNewReport))
        return false;
    // The column set matches the regime the header reported.
    rsPozycje = pozycje->zestaw(PustyZestaw(przyrost));
    return true;
}

bool ZestawienieSzczegolyPersist::LoadRows(std::int64_t IdRaportu, const QString &KodOddzialu, std::uint8_t SortWg,
                                           std::shared_ptr<const report::Rows> &rows, QString &KodSwiadczeniodawcy,
                                           QString &NrUmowy, std::int32_t &NrDokumentu, QString &Rodzaj, QString &okres,
                                           QString &rozliczTyp, QString &msg, bool IsNewReport)
{
    std::shared_ptr<zestawienie::Pozycje> pozycje;
    bool przyrost = false;
    std::shared_ptr<const report::Rows> stopniowo;
    if (!wczytaj(IdRaportu, KodOddzialu, SortWg, zestawienie::Pozycje::Zakres::Drukowane, pozycje, &stopniowo,
                 przyrost, KodSwiadczeniodawcy, NrUmowy, NrDokumentu, Rodzaj, okres, rozliczTyp, msg, IsNewReport))
        return false;
    // When wczytaj succeeds, exactly one of the two is set: stopniowo for the incremental regime
    // of LoadRows, pozycje otherwise.
    if (stopniowo)
        rows = std::move(stopniowo);
    else
        rows = std::move(pozycje);
    return true;
}
