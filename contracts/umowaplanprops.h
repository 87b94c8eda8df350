#pragma once
// One row of a contract's monthly plan (T_UMOWA_PLAN): the package active for a cell
// in a month. Also the key (IDUmowy, Miesiac, KodKomorki) of a plan's product list.
#include <QString>
#include <cstdint>

class umowaPlanProps {
public:
    std::int32_t IDPlanPozycja = 0;
    std::int32_t IDUmowy = 0;
    std::int32_t Miesiac = 0;  // 1-12
    std::int32_t IDPakiet = 0;
    QString KodKomorki;
};
