#pragma once
// The rules of one order position: the field checks of the position dialog, the price
// limit and the refund of a position, and the whole-position check run when the dialog
// closes. Stateless; the settings are read afresh on every call that needs them.
#include "catalogue/srodekprops.h"
#include "orders/wniosekpozycjaprops.h"
#include "platform/value/currency.h"
#include <QDate>
#include <QString>
#include <cstdint>

class wniosekProps;

class wniosekPozycja {
public:
    // Field codes that ValidWniosekPozycja reports; the position dialog focuses them.
    enum Pole : std::int32_t {
        PoleKodSrodka = 2,
        PoleIlosc = 3,
        PoleRefundacja = 6,
        PoleOkresOd = 8,
        PoleOkresDo = 9,
        PoleUmiejscowienie = 10,
        PoleKodSwiadczenia = 11,
    };

    static bool ValidKodSrodka(const QString &value);  // at most 20 characters
    static bool ValidIlosc(std::int32_t value);         // at least 1
    static bool ValidBrutto(Currency value);            // no rule: always true
    // Not above the gross amount nor above the limit's refund share.
    static bool ValidRefundacja(Currency value, const wniosekPozycjaProps &pozycjaWniosekProps);

    // Sets Refundacja: the gross share at RefundacjaProcent, lowered to the limit share
    // (both rounded to grosze, halves to even). The flag and the order have no effect.
    static void CalculateRefundacja(wniosekPozycjaProps &pozycjaWniosekProps, bool flgPrzeliczProporcjonalnie = false,
                                    const wniosekProps *order = nullptr);

    // The price limit of the position from the item and the item's own limit for the
    // supply period (maxLimitCenowy, from srodek::CalculateLimitCenowy). Stores nothing.
    // A failure (an allowance that rounds to no whole piece, an amount out of range)
    // reaches the caller as an exception.
    static Currency CalculateLimitCenowy(const wniosekPozycjaProps &pozycjaWniosekProps, const srodekProps &item,
                                         Currency maxLimitCenowy);

    // The whole position before the dialog accepts it; the first failing rule sets the
    // message and the field code and gives false. A failure of the check itself is
    // logged and gives false with neither set.
    static bool ValidWniosekPozycja(const wniosekPozycjaProps &pozycjaWniosekProps, std::int32_t idUmowa,
                                    const QDate &dataWydania, std::int32_t &invalidProperty, QString &strMsg);

private:
    static bool IsPoprawnyKodSwiadczenia(const QString &KodSrodka, QString &KodSwiadczenia);
};
