#pragma once
// The report window's actions that live above it: the message export, the payer's
// confirmation import, the confirmation details and the listing export. The program
// installs them at start-up; each works on the report of the window's current row.
#include <QString>

class frmRozliczenia;

namespace RozliczeniaAkcjeOkna {

// Registers the four actions as the window's hooks.
void install();

void cmdExport_Click(frmRozliczenia &window);
void btnKomunikatZwrotny_Click(frmRozliczenia &window);
void btnSzczegoly_Click(frmRozliczenia &window);
void btnExport2Excel_Click(frmRozliczenia &window);

// The listing's target: the chosen path with ".csv" or ".xlsx" appended unless the file
// name (not a folder) already ends in that extension, in any letter case.
QString SciezkaListy(const QString &chosen, bool csv);
// The proposed listing name: year, period type, month, document number and kind.
QString NazwaListy(const QString &rok, const QString &typOkresu, const QString &okres, const QString &nrDokumentu,
                   const QString &rodzajWysylki);

}  // namespace RozliczeniaAkcjeOkna
