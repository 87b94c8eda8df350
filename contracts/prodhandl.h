#pragma once
// The trade products of a contract for the order screens and the contract products
// window (see ProdHandlPersist), and the word search over a product list in memory.
#include "contracts/prodhandlpersist.h"

class prodHandl {
public:
    static bool Load(std::shared_ptr<prodHandlProps> &props, QString &msg);
    static QString GetNazwaProduktuById(std::int32_t IdProdHandl);
    static bool GetProdHandlListByIdUmowa(Recordset &rsListaProduktow, std::int32_t idUmowa, QString &msg);
    static bool GetProdHandlListByPlan(Recordset &rsListaProduktow, const umowaPlanProps &planProps, QString &msg);

    // Narrows the list to the rows that match, replacing it by a copy of them. The
    // search is cut at every single blank into words, all of which must match: a word
    // matches a row when KodProdHandl, KodSrodka, Nazwa, Producent or Model contains it
    // (letter case ignored, no wildcards) or when IdProdHandl equals its number (0 for
    // a word without digits). A basis or supply kind that is not empty must equal the
    // row's; a list without that column is not narrowed by it. A search of blanks only
    // narrows nothing. A list without columns is left alone.
    static void Filter(Recordset &rsProdukty, const QString &search, const QString &PodstawaRealizacji,
                       const QString &RodzajVivedizirade);
};
