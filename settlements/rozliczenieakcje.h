#pragma once
// What the report list window does with the report of its current row: regenerate,
// approve and delete it, each with its chain of checks and questions. Messages and
// questions go through the `pytania` the window passes in; each answers whether the list
// must be reloaded (the report changed, or it was found deleted or changed meanwhile).
#include "platform/recordset/recordset.h"
#include "platform/pytania/pytania.h"
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// The columns of a report list row that the actions read.
struct RaportWiersz {
    std::int64_t Id = 0;
    int Rok = 0;
    int Okres = 0;
    int NrDokumentu = 0;
    QString RozliczTyp;
    int Status = 0;
    int IsRozliczPrzyrost = 0;
    QDateTime DataRaportu;
    QString TypOkresu;      // "M" for a month
    QString RodzajWysylki;  // "Sprawozdanie" or "Korekta"

    // The current row of a report list; nothing when the list is empty or at its end.
    static std::optional<RaportWiersz> fromList(const Recordset &rsRozliczenia);
};

namespace rozliczenieAkcje {

// Rebuilds the report from the current orders of its own month.
bool Regeneruj(const RaportWiersz &r, const ui::Pytania &pytania);

// Asks for the financial document number; nothing when the user cancelled.
using PytanieNrDokFin = std::function<std::optional<QString>()>;
// Approves the report after the checks; the number is asked from the month in which
// the version 2.1 message applies.
bool Zatwierdz(const RaportWiersz &r, const PytanieNrDokFin &askNrDokFin, const ui::Pytania &pytania);

// Deletes the report when the rules allow it and the user confirms.
bool Usun(const RaportWiersz &r, const ui::Pytania &pytania);

// The notice of an action that needs the contract of the report year.
QString KomunikatBrakUmowyZatwierdzenie();

}  // namespace rozliczenieAkcje
