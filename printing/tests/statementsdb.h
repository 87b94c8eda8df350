#pragma once
// Settlement reports written straight into the tables for the statements: headers with
// their period, type, number and regime, and positions with every column a statement
// reads. Builds on the settlement report fixture (migrated database, settings, clock).
#include "settlements/tests/raportdb.h"
#include <QString>
#include <cstdint>

namespace statementstest {

struct Raport {
    int rok = 2009;
    int miesiac = 3;
    const char *typ = "";
    int numer = 1;
    int przyrost = 1;
    const char *kodDost = "KOD-RAPORTU";
    const char *umowa = "UM-RAPORTU";
};

struct Pozycja {
    const char *numer = "";        // ZlecNumer: names the row in the tests
    const char *kod = "A1";
    const char *brutto = "0";
    const char *refundacja = "0";
    const char *aktywny = "1";     // nullptr stores null
    const char *oddzial = "F1";
    std::int64_t koryguje = 0;     // the id of the cancelled position: a correction row
    int ilosc = 1;
    const char *data = "2009-03-10 00:00:00";  // nullptr stores null
    int lp = 0;
    const char *pesel = "44051401359";
    const char *imie = "ANNA";
    const char *nazwisko = "NOWAK";
};

std::int64_t addRaport(db::Connection &c, const Raport &r);
std::int64_t addPozycja(db::Connection &c, std::int64_t raport, const Pozycja &p);
void addUmowa(db::Connection &c, int id, int rok, const char *kodUmowy, const char *kodSwiadcz);

// A period of three documents long enough that its statement reads past its first rows
// (some 3,700 positions, 2,500 of them of branch F1 and the rest of F2), in one
// transaction: ties in every order, names with Polish letters and blanks, missing dates,
// amounts with half grosze, rows switched off or without a flag, corrections in every
// document (of the same one and of earlier ones, some of them of the other branch) and
// new versions of what they cancel. The id of the last document.
std::int64_t addDlugiOkres(db::Connection &c);

}  // namespace statementstest
