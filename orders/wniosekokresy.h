#pragma once
// Period arithmetic of the order rules on plain values: how many usage periods a
// quantity takes, where the waiting period of an issued item ends, and whether two
// supply periods share a month. Nothing here reads the database.
#include "platform/value/decimal.h"
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

class wniosekOkresy {
public:
    // The usage periods that `ilosc` pieces take when `iloscSztuk` pieces are allowed per
    // period: 1 when the quantity is 0 or equals the allowance exactly, otherwise
    // (ilosc - 1) \ iloscSztuk + 1 with both operands first rounded to whole numbers
    // (halves to even) and the quotient truncated toward zero. Nothing when the
    // allowance rounds to no whole piece (the division has no divisor) or the result
    // leaves the 32-bit range.
    static std::optional<std::int32_t> LiczbaOkresow(const Decimal &ilosc, const Decimal &iloscSztuk);

    // The end of the waiting period that starts on `dataWydania` and lasts `jednostki`
    // units of `okresJednostka`: "R" years (back to 1 January), "M" months (back to the
    // first of the month), both at midnight; "D" days, keeping the time of day. The
    // invalid QDateTime for "W" and any other unit (no end). Nothing when the end falls
    // outside the calendar (years 100 to 9999).
    static std::optional<QDateTime> DataKoncaKarencji(const QDateTime &dataWydania, const QString &okresJednostka,
                                                       std::int64_t jednostki);

    // Whether the supply period starting in month `od1` ("YYYYMM") and lasting `dlugosc1`
    // months shares a month with the one of `od2` / `dlugosc2`. A text that is not six
    // characters, or not a year and a month, shares nothing; a length of 0 or less makes
    // an empty period. The second period overlaps when its first or its last month lies
    // within the first period, and also when it encloses the first period whole.
    static bool PokrywajaSieOkresy(const QString &od1, std::int32_t dlugosc1, const QString &od2,
                                   std::int32_t dlugosc2);
};
