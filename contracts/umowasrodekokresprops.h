#pragma once
// One limit period of a contract item: a row of T_UMOWA_SRODEK_OKRES, linked to its
// item by IdSrodek. The two dates are absent when the payer gives none.
#include "platform/value/currency.h"
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

class umowaSrodekOkresProps {
public:
    std::int32_t IDSrodekOkres = 0;
    std::int32_t IdSrodek = 0;
    std::int32_t IDUmowy = 0;
    std::optional<QDateTime> DataOd;
    std::optional<QDateTime> DataDo;
    QString RodzajOkresu;  // the catalogue's period unit: "D", "M", "R", "W"
    std::int16_t LiczbaOkresow = 0;
    std::int16_t Krotnosc = 0;
    Currency LimitCenowy;
    Currency LimitIlosciowy;
    QString LimitJednostkowy;  // "T": the price limit holds per piece
    std::int16_t Refundacja = 0;  // per cent
};
