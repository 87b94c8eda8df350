#pragma once
// One cell (komórka) of a contract, a branch of the supplier in work mode 1: a row of
// T_UMOWA_FILIA, keyed by the contract and the cell code.
#include <QString>
#include <cstdint>

class umowaFiliaProps {
public:
    std::int32_t IDUmowy = 0;
    QString KodKomorki;
    QString Nazwa;
    QString KodRes7;
    QString KodRes8;
    QString KodPoczt;
    QString KodTeryt;
    QString Miejscowosc;
    QString Ulica;
};
