#pragma once
// One product of a supply package with its gross price: a row of T_UMOWA_PAKIET.
// All rows of a package share the payer's IDPakiet.
#include "platform/value/currency.h"
#include <QString>
#include <cstdint>

class umowaPakietProps {
public:
    std::int32_t IDPakiet = 0;
    std::int32_t IDUmowy = 0;
    QString KodProduktu;
    QString Nazwa;
    std::int32_t IdProdHandl = 0;
    Currency Cena;
};
