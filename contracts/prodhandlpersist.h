#pragma once
// SQL of the trade products of a contract: one product tested against the basis of
// supply and the supply kind and priced from a month's plan, a product's name, and the
// product lists of a contract and of a cell's monthly plan. Reads only.
//
// Every table joined is held to the product's own contract: the payer's item codes,
// product and package ids repeat in the contracts of other years.
#include "contracts/prodhandlprops.h"
#include "contracts/umowaplanprops.h"
#include "platform/recordset/recordset.h"
#include <QString>
#include <cstdint>
#include <memory>

class ProdHandlPersist {
public:
    // Reads product props->IdProdHandl() of contract props->IDUmowy() (an empty props
    // receives a new record); the outcome is in IdProdHandl (see prodHandlProps).
    // False only when the read failed.
    static bool Load(std::shared_ptr<prodHandlProps> &props, QString &strMsg);
    // The trade name of the product id in whichever contract holds it; "" when none
    // does or the read failed.
    static QString GetNazwaProduktuById(std::int32_t IdProdHandl);
    // The products of a contract: IDProdukt, IDUmowy, IdProdHandl, KodProdHandl,
    // KodSrodka, Nazwa, Producent, Model, ZamowienieInd.
    static bool GetProdHandlListByIdUmowa(Recordset &rsListaProduktow, std::int32_t idUmowa, QString &strMsg);
    // The products that the plan makes available to the cell in the month, each with
    // the package price and its item's basis and supply kind: the columns above, then
    // Cena, PodstawaRealizacji, RodzajVivedizirade.
    static bool GetProdHandlListByPlan(Recordset &rsListaProduktow, const umowaPlanProps &planProps, QString &strMsg);
};
