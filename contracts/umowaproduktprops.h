#pragma once
// One trade product a contract allows: a row of T_UMOWA_PRODUKT. IDProdukt is the
// program's own row number, IdProdHandl the payer's product id.
#include <QString>
#include <cstdint>

class umowaProduktProps {
public:
    std::int32_t IDProdukt = 0;
    std::int32_t IDUmowy = 0;
    std::int32_t IdProdHandl = 0;
    QString KodProdHandl;
    QString KodSrodka;
    QString Nazwa;
    QString Producent;
    QString Model;
    QString ZamowienieInd;
};
