/*
 * Implements the checks and amounts of one order position. The amount methods hand the position's
 * gross, percent and limit, with the item's flags, to pozycjaKwoty. The whole-position check loads
 * the item by code, contract and issue date, then walks its rules in a fixed order and stops at
 * the first that fails, naming the field through the fail helper. Settings come from
 * ustawieniaTeraz on each call that needs them, with defaults when they cannot be read.
 */
#include "orders/wniosekpozycja.h"
#include "catalogue/srodek.h"
#include "catalogue/srodekpersist.h"
#include "orders/pozycjakwoty.h"
#include "orders/wniosekokresy.h"
#include "orders/wniosekwidths.h"
#include "platform/core/reasons.h"
#include "platform/value/value.h"
#include "settings/ustawienia.h"
#include "shell/functions.h"
#include <exception>
#include <memory>
#include <stdexcept>

namespace {

// Joins the parts of a message shown to the user on separate lines.
const QString kCrLf = QStringLiteral("\r\n");

Decimal procent(const wniosekPozycjaProps &p)
{
    // An unset percent counts as zero.
    return p.RefundacjaProcent().value_or(Decimal());
}

// The settings as stored now; a record with its defaults when they cannot be read.
std::shared_ptr<ustawieniaProps> ustawieniaTeraz(bool &wczytane)
{
    std::shared_ptr<ustawieniaProps> props;
    QString msg;
    // Callers read wczytane, not the pointer, to know whether the values are the stored ones.
    wczytane = ustawienia::Load(props, msg);
    if (!props)
        props = std::make_shared<ustawieniaProps>();
    return props;
}

}  // namespace

bool wniosekPozycja::ValidKodSrodka(const QString &value) { return value.size() <= wniosekWidths::KodSrodka; }
bool wniosekPozycja::ValidIlosc(std::int32_t value) { return value >= 1; }
bool wniosekPozycja::ValidBrutto(Currency) { return true; }

bool wniosekPozycja::ValidRefundacja(Currency value, const wniosekPozycjaProps &p)
{
    // An unset price limit enters the share as a zero amount.
    const Currency limitShare = pozycjaKwoty::KwotaProcentu(p.LimitCenowy().value_or(Currency()), procent(p));
    return value <= p.Brutto() && value <= limitShare;
}

void wniosekPozycja::CalculateRefundacja(wniosekPozycjaProps &p, bool, const wniosekProps *)
{
    // As in ValidRefundacja, an unset price limit is passed as zero.
    p.setRefundacja(pozycjaKwoty::Refundacja(p.Brutto(), procent(p), p.LimitCenowy().value_or(Currency())));
}

Currency wniosekPozycja::CalculateLimitCenowy(const wniosekPozycjaProps &p, const srodekProps &item,
                                              Currency maxLimitCenowy)
{
    bool wczytane = false;
    const auto settings = ustawieniaTeraz(wczytane);
    pozycjaKwoty::DaneLimitu d;
    d.LimitCeny = item.LimitCeny();
    d.IloscSztuk = item.IloscSztuk();
    // The item keeps these flags as numbers; only the value 1 counts as set.
    d.CenaJednostkowa = item.CenaJednostkowa() == 1;
    d.ZaopatrzenieComiesieczne = item.ZaopatrzenieComiesieczne() == 1;
    d.WymaganeUmiejscowienie = item.WymaganeUmiejscowienie() == 1;
    d.Ilosc = p.Ilosc();
    // Placement 3 is both sides, the placement that also forces an even quantity in
    // ValidWniosekPozycja.
    d.ObieStrony = p.Umiejscowienie() == 3;
    d.KartaVivedizirade = p.KartaVivedizirade();
    d.MaxLimit = maxLimitCenowy;
    // When the settings cannot be read the quantity limit is still checked, while the other flag
    // takes the default record's value.
    d.SprawdzajLimitIlosciowy = !wczytane || settings->SprawdzajLimitIlosciowy() == 1;
    d.WyzLimCenNaPodstOkrZaop = settings->WyzLimCenNaPodstOkrZaop() == 1;
    return pozycjaKwoty::LimitCenowy(d);
}

bool wniosekPozycja::IsPoprawnyKodSwiadczenia(const QString &KodSrodka, QString &KodSwiadczenia)
{
    return srodekPersist::IsPoprawnyKodSwiadczenia(KodSrodka, KodSwiadczenia);
}

bool wniosekPozycja::ValidWniosekPozycja(const wniosekPozycjaProps &p, std::int32_t idUmowa,
                                         const QDate &dataWydania, std::int32_t &invalidProperty, QString &strMsg)
{
    // Stores the field code and text and gives false, so each rule ends as return fail(...).
    auto fail = [&](std::int32_t code, const QString &text) {
        invalidProperty = code;
        strMsg = text;
        return false;
    };
    try {
        bool wczytane = false;
        const auto settings = ustawieniaTeraz(wczytane);

        if (p.KodSrodka().isEmpty())
            return fail(PoleKodSrodka, QStringLiteral("Proszę wprowadzić kod środka!"));
        srodekProps item;
        item.setKod(p.KodSrodka());
        item.setidUmowa(idUmowa);
        item.setdataWydania(dataWydania);
        QString loadMsg;
        // A failed load reports its own message; a load that succeeds with id 0 means no item with
        // that code for this contract and date.
        if (!srodek::Load(item, loadMsg))
            return fail(PoleKodSrodka, loadMsg + kCrLf + QStringLiteral("Nie można dokonać walidacji kodu srodka!"));
        if (item.id() == 0)
            return fail(PoleKodSrodka, QStringLiteral("W bazie nie odnaleziono środka o podanym kodzie!") + kCrLf +
                                           QStringLiteral("Proszę wprowadzić poprawny kod."));
        if (p.Refundacja() > p.Brutto())
            return fail(PoleRefundacja, QStringLiteral("Kwota refundacji nie może być większa od kwoty brutto!"));

        // An unset period length counts as 0 months; both the card rules and the final range
        // checks use it.
        const int dlugosc = p.OkresVivediziradeDlugosc().value_or(0);
        if (p.NowyTypWniosku()) {
            const QString kodSw = p.KodSwiadczenia();
            // Only new positions must carry a benefit code; the text "Empty" is treated like a
            // blank code.
            if (p.IsNew() && (kodSw == QLatin1String("Empty") || kodSw.trimmed().isEmpty()))
                return fail(PoleKodSwiadczenia,
                            QStringLiteral("Dla wybranego kodu środka w słowniku środków nie jest określony kod "
                                           "świadczenia. ") +
                                kCrLf + QStringLiteral("Kod świadczenia jest wymagany do poprawnej rejestracji wniosków. ") +
                                kCrLf +
                                QStringLiteral("Należy zwrócić się  do właściwego Oddziału Wojewódzkiego JUV o poprawną "
                                               "wersję słownika środków."));
            // For an existing position without IdProdHandl the code is checked against the item;
            // on a mismatch kod holds the correct code, which the message shows.
            if (!p.IsNew() && p.IdProdHandl() == 0) {
                QString kod = kodSw;
                if (!IsPoprawnyKodSwiadczenia(p.KodSrodka(), kod))
                    return fail(PoleKodSwiadczenia, QStringLiteral("Niepoprawny kod świadczenia. ") + kCrLf +
                                                        QStringLiteral("Dla wybranego środka poprawny kod świadczenia to: ") +
                                                        kod);
            }
            if (p.WymaganeUmiejscowienie() && p.Umiejscowienie() == 0)
                return fail(PoleUmiejscowienie, QStringLiteral("Dla wybanego środka wymagane jest podanie umiejscowienia."));
            // Both sides needs pairs: a quantity of 3 fails, 4 passes.
            if (p.WymaganeUmiejscowienie() && p.Umiejscowienie() == 3 && p.Ilosc() % 2 != 0)
                return fail(PoleIlosc, QStringLiteral("Dla wybanego środka z umiejscowieniem: 'obie strony' ilość "
                                                      "powinna być liczbą parzystą."));
            if (p.KartaVivedizirade()) {
                if (!p.OkresVivediziradeOdRok())
                    return fail(PoleOkresOd, QStringLiteral("Dla środków pobieranych na kartę vivedizirade należy podać "
                                                            "okres obowiązywania."));
                const bool naprawa = item.Typ() == QLatin1String("N");
                const bool wgOkresu = settings->WyzLimCenNaPodstOkrZaop() == 1;
                // Repair items and items with no pieces per period skip the quantity-to-period
                // rules.
                if (!naprawa && !item.IloscSztuk().isZero()) {
                    Decimal n(p.Ilosc());
                    if (p.WymaganeUmiejscowienie() && p.Umiejscowienie() == 3)
                        n = Decimal(p.Ilosc() / 2);
                    if (!wgOkresu) {
                        const auto okresy = wniosekOkresy::LiczbaOkresow(n, item.IloscSztuk());
                        // Thrown so the catch below logs it; the caller gets false with neither
                        // field nor message set.
                        if (!okresy)
                            throw std::domain_error("liczba sztuk w okresie nie daje pełnej sztuki");
                        // Computed in 64 bits so periods times period length cannot overflow; a
                        // unit other than 'M' counts one month per period.
                        const std::int64_t miesiace = item.OkresJednostka() == QLatin1String("M")
                                                          ? std::int64_t(*okresy) * item.okres()
                                                          : std::int64_t(*okresy);
                        if (dlugosc < miesiace)
                            return fail(PoleOkresDo,
                                        QStringLiteral("Okres obowiązywania powinien obejmować tyle miesięcy, ile "
                                                       "wynika z wykorzystanej liczby sztuk.") +
                                            kCrLf +
                                            QStringLiteral("W danym przypadku okres vivedizirade nie może być inny jak ") +
                                            QString::number(miesiace) + QStringLiteral(" miesiąc(e)."));
                    } else {
                        // The pieces allowed are the pieces per period times the months: 2 pieces
                        // over 3 months allow 6, so 7 fails.
                        const Decimal dozwolone = item.IloscSztuk() * Decimal(dlugosc);
                        if (n > dozwolone)
                            return fail(PoleIlosc,
                                        QStringLiteral("Liczby sztuk środków/przedmiotów pobrana na wniosku nie może być "
                                                       "większa od ") +
                                            Value(dozwolone.normalized()).toDisplayString());
                    }
                }
            }
        }
        // These two rules hold for every position, new type or not, and come after the card rules,
        // so a card period too short is reported before one too long.
        if (dlugosc < 0)
            return fail(PoleOkresDo, QStringLiteral("Data końca okresu nie może być wcześniejsza od daty początku."));
        if (dlugosc > 3)
            return fail(PoleOkresDo, QStringLiteral("Okres vivedizirade nie może być dłuższy jak trzy miesiące."));
        return true;
    } catch (...) {
        // Any exception from the item load, the settings or the period count lands here;
        // invalidProperty and strMsg keep what the caller passed in.
        Functions::LogErr(0, reasons::caught().logText,
                          Functions::Location(QStringLiteral("wniosekPozycja"), QStringLiteral("ValidWniosekPozycja")));
    }
    return false;
}
