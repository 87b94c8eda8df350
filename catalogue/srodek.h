#pragma once
// The rules of one item: loading it from the catalogue or from a contract, saving and
// soft-deleting catalogue items, the field and whole-record checks of the item dialog,
// the benefit-code and code look-ups, the price limit of an order position and the
// quantity an order may issue. Stateless; the storage is srodekPersist.
//
// Messages are output texts; every operation that takes one clears it first, except
// ValidSrodek. Failures of the operations themselves are logged under "srodek.<name>";
// nothing here shows a message.
#include "catalogue/srodekprops.h"
#include "platform/value/currency.h"
#include "platform/value/decimal.h"
#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>

class srodek {
public:
    // The field codes of the checks, shared with the item dialog.
    enum Pole {
        PoleKod = 0,
        PoleOpis = 1,
        PoleRodzaj = 2,
        PoleLimitCeny = 3,
        PoleRefundacja = 4,
        PoleIloscSztuk = 5,
        PoleOkres = 6,
        PoleKodWgRozp = 9,
        PoleKodSwiadczenia = 10,
    };
    // The codes that ValidSrodek reports as warnings the user may accept.
    static bool IsWarning(int invalidProperty);

    // A contract item (idUmowa set) by its contract id when `id` is set, else by code and
    // dataWydania; otherwise the catalogue item by id or code. True also when nothing
    // matched: the record then keeps what it held and `id` tells the caller.
    static bool Load(srodekProps &p, QString &msg);
    // The same; a null record is made first and handed back.
    static bool Load(std::shared_ptr<srodekProps> &p, QString &msg);
    // Writes a dirty record to the catalogue: Update by code when `id` is set, else
    // Insert. A clean record gives true and writes nothing; IsDirty is left as it was.
    static bool Save(srodekProps &p, QString &msg);
    static bool Delete(std::int32_t id, QString &msg);
    static bool UnDelete(std::int32_t id, QString &msg);

    // Field checks, one value each (lengths in characters; the empty text passes).
    static bool ValidKod(const QString &v);         // at most 16
    static bool ValidKodWgRozp(const QString &v);   // at most 16
    static bool ValidOpis(const QString &v);        // at most 255
    static bool ValidLimitCenowy(Currency v);       // above 0
    static bool ValidRefundacja(Currency v);        // 0 to 100
    static bool ValidLimitIlosciowy(std::int32_t v);  // at least 1
    static bool ValidOkresUzytkowania(std::uint8_t v);  // not 0

    // The whole record before saving. A hard finding (a new record reusing a code, no
    // code, no benefit code, no description, no group) replaces the message and ends the
    // check with false and its field code. The warnings (no regulation code, no quantity
    // limit, no period) are each appended after a line break, the last one found giving
    // the field code, followed by the question whether to save anyway; the result is then
    // false too. True with message and code untouched when nothing was found.
    static bool ValidSrodek(const srodekProps &p, int &invalidProperty, QString &msg);

    // True when the catalogue item with this code has exactly this benefit code.
    static bool IsPoprawnyKodSwiadczenia(const QString &KodSrodka, const QString &KodSwiadczenia);
    // True with "W bazie istnieje pozycja o takim kodzie!" when a catalogue row, active or
    // deleted, has the code.
    static bool ExistKod(const QString &Kod, QString &msg);
    // The description of the catalogue item with the code (active or deleted); "" when
    // there is none.
    static QString GetSrodekOpis(const QString &Kod);

    // The price limit of one order position before the position's own rules: per piece
    // (CenaJednostkowa) times IloscSztuk, monthly supply (ZaopatrzenieComiesieczne) for
    // three months, or for dlugoscOkresu months when the item has no quantity limit or
    // the settings ask so for a supply card. Exact, not rounded.
    static Decimal CalculateLimitCenowy(const srodekProps &p, std::uint8_t dlugoscOkresu, bool KartaVivedizirade);

    // Whether Ilosc pieces of the item may be issued on the order IdWniosku: not when
    // another order on the same document number already supplies it to the patient
    // within its waiting period on that side (srodekPersist::SaWTymOkresiePobranePrzedmioty),
    // else up to IloscSztuk (three times that for a monthly item). A failed look-up
    // refuses.
    static bool DopuszczalnaIlosc(const QString &KodSrodka, std::int32_t idUmowa, std::int32_t Ilosc,
                                  const QDate &dataRealizacji, const QString &Pesel, std::int32_t IdWniosku,
                                  const QString &zlecNumer, const QString &Umiejscowienie);
};
