/*
 * Business rules of a catalogue item. Loading, saving, deleting and the code lookups run through
 * srodekPersist inside Functions::Logged under the owner "srodek"; each of Load, Save, Delete,
 * UnDelete and ExistKod first clears the caller's message, which srodekPersist then fills.
 * ValidSrodek stops at the first hard error, but gathers its warnings into one question for the
 * caller, and IsWarning tells the two apart by the field code. The price limit and the allowed
 * quantity are derived from the item's monthly and per-piece flags.
 */
#include "catalogue/srodek.h"
#include "catalogue/srodekpersist.h"
#include "catalogue/srodekwidths.h"
#include "settings/ustawienia.h"
#include "shell/functions.h"
#include "shell/logged.h"

namespace {

const QString kOwner = QStringLiteral("srodek");

}  // namespace

bool srodek::IsWarning(int invalidProperty)
{
    // These are exactly the field codes ValidSrodek gives through its warnings rather than as hard
    // errors.
    return invalidProperty == PoleIloscSztuk || invalidProperty == PoleOkres || invalidProperty == PoleKodWgRozp;
}

bool srodek::Load(srodekProps &p, QString &msg)
{
    msg.clear();
    return Functions::Logged(kOwner, "Load", [&] {
        // An item of a contract is read from the contract's items, passing whether the record
        // already has an id; otherwise it is read from the catalogue.
        if (p.idUmowa() != 0)
            return srodekPersist::LoadFromUmowy(p, msg, p.id() != 0);
        return srodekPersist::Load(p, msg);
    });
}

bool srodek::Load(std::shared_ptr<srodekProps> &p, QString &msg)
{
    // A null pointer is given a fresh record, so the caller gets back the one that was loaded.
    if (!p)
        p = std::make_shared<srodekProps>();
    return Load(*p, msg);
}

bool srodek::Save(srodekProps &p, QString &msg)
{
    msg.clear();
    return Functions::Logged(kOwner, "Save", [&] {
        // An unchanged record counts as saved, without touching the database.
        if (!p.IsDirty())
            return true;
        // Id 0 marks a new item, which is inserted; any other id is updated.
        return p.id() != 0 ? srodekPersist::Update(p, msg) : srodekPersist::Insert(p, msg);
    });
}

bool srodek::Delete(std::int32_t id, QString &msg)
{
    msg.clear();
    return Functions::Logged(kOwner, "Delete", [&] { return srodekPersist::Delete(id, msg); });
}

bool srodek::UnDelete(std::int32_t id, QString &msg)
{
    msg.clear();
    return Functions::Logged(kOwner, "UnDelete", [&] { return srodekPersist::UnDelete(id, msg); });
}

bool srodek::ValidKod(const QString &v) { return v.size() <= srodekWidths::Kod; }
bool srodek::ValidKodWgRozp(const QString &v) { return v.size() <= srodekWidths::KodWgRozporzadzenia; }
bool srodek::ValidOpis(const QString &v) { return v.size() <= srodekWidths::Opis; }
// A price limit must be above zero, and a refund must lie between 0 and 100 inclusive.
bool srodek::ValidLimitCenowy(Currency v) { return v > Currency(); }
bool srodek::ValidRefundacja(Currency v) { return v >= Currency() && v <= Currency::fromWhole(100); }
bool srodek::ValidLimitIlosciowy(std::int32_t v) { return v >= 1; }
bool srodek::ValidOkresUzytkowania(std::uint8_t v) { return v != 0; }

bool srodek::ValidSrodek(const srodekProps &p, int &invalidProperty, QString &msg)
{
    auto hard = [&](int code, const QString &text) {
        invalidProperty = code;
        msg = text;
        return false;
    };
    // Only a new item is checked for a code already in use; ExistKod supplies the message.
    if (p.id() == 0) {
        QString exists;
        if (ExistKod(p.Kod(), exists))
            return hard(PoleKod, exists);
    }
    if (p.Kod().isEmpty())
        return hard(PoleKod, QStringLiteral("Proszę wprowadzić kod środka."));
    // The text "Empty" counts as no benefit code, like an empty one.
    if (p.KodSwiadczenia() == QLatin1String("Empty") || p.KodSwiadczenia().isEmpty())
        return hard(PoleKodSwiadczenia, QStringLiteral("Proszę określić kod świadczenia."));
    if (p.Opis().isEmpty())
        return hard(PoleOpis, QStringLiteral("Proszę wprowadzić opis środka."));
    if (p.Rodzaj().isEmpty())
        return hard(PoleRodzaj, QStringLiteral("Proszę określić rodzaj środka."));

    // Warnings do not stop the checks: each adds a line to msg, and invalidProperty ends on the
    // last one, so with a missing quantity and a missing period it points at PoleOkres.
    bool warned = false;
    auto warn = [&](int code, const QString &text) {
        msg += QLatin1Char('\n') + text;
        invalidProperty = code;
        warned = true;
    };
    if (p.KodWgRozporzadzenia().isEmpty())
        warn(PoleKodWgRozp, QStringLiteral("Brak kodu wg rozporządzenia uniemożliwi wygenerowanie sprawozdzania do JUV."));
    if (p.IloscSztuk().isZero())
        warn(PoleIloscSztuk, QStringLiteral("Nie określono limitu ilościowego. Brak tej informacji będzie miał wpływ na "
                                            "błędne wyliczanie kwoty refundacji."));
    if (p.okres() == 0)
        warn(PoleOkres, QStringLiteral("Nie podano długości okresu. Brak tej informacji będzie miał wpływ na błędne "
                                       "wyliczenie daty karencji."));
    if (!warned)
        return true;
    // false with the question appended; IsWarning(invalidProperty) is what tells this case from a
    // hard error.
    msg += QStringLiteral("\nZapisać informacje o środku bez kompletu wymaganych informacji?");
    return false;
}

bool srodek::IsPoprawnyKodSwiadczenia(const QString &KodSrodka, const QString &KodSwiadczenia)
{
    QString copy = KodSwiadczenia;
    return srodekPersist::IsPoprawnyKodSwiadczenia(KodSrodka, copy);
}

bool srodek::ExistKod(const QString &Kod, QString &msg)
{
    msg.clear();
    return Functions::Logged(kOwner, "ExistKod", [&] {
        // The id that was found is not used.
        std::int32_t id = 0;
        return srodekPersist::ExistKod(Kod, msg, id);
    });
}

QString srodek::GetSrodekOpis(const QString &Kod)
{
    QString opis;
    Functions::Logged(kOwner, "GetSrodekOpis", [&] {
        srodekProps p;
        p.setKod(Kod);
        QString msg;
        // On any failure the description stays empty.
        if (!srodekPersist::Load(p, msg))
            return false;
        opis = p.Opis();
        return true;
    });
    return opis;
}

Decimal srodek::CalculateLimitCenowy(const srodekProps &p, std::uint8_t dlugoscOkresu, bool KartaVivedizirade)
{
    Decimal result;
    Functions::Logged(kOwner, "CalculateLimitCenowy", [&] {
        const Decimal limit = p.LimitCeny().toDecimal();
        const bool monthly = p.ZaopatrzenieComiesieczne() == 1;
        const bool perPiece = p.CenaJednostkowa() == 1;
        if (!monthly) {
            // Not monthly: per piece the limit is multiplied by the quantity, for example 50 × 4 =
            // 200; otherwise the limit stands alone.
            result = perPiece ? limit * p.IloscSztuk() : limit;
            return true;
        }
        if (perPiece) {
            // Monthly and per piece: three times as much, 50 × 4 × 3 = 600.
            result = limit * p.IloscSztuk() * Decimal(3);
            return true;
        }
        int months = 3;
        if (!(p.LimitIlosciowy() > Decimal())) {
            // With no quantity limit the period's length replaces the 3 months: a limit of 100
            // over 6 months gives 600.
            months = dlugoscOkresu;
        } else {
            // Read afresh on every call: the settings may have changed since the last one.
            std::shared_ptr<ustawieniaProps> settings;
            QString msg;
            // The result of the load is not checked; with no settings the count stays at 3 months.
            ustawienia::Load(settings, msg);
            if (settings && settings->WyzLimCenNaPodstOkrZaop() == 1 && KartaVivedizirade)
                months = dlugoscOkresu;
        }
        result = limit * Decimal(months);
        return true;
    });
    return result;
}

bool srodek::DopuszczalnaIlosc(const QString &KodSrodka, std::int32_t idUmowa, std::int32_t Ilosc,
                               const QDate &dataRealizacji, const QString &Pesel, std::int32_t IdWniosku,
                               const QString &zlecNumer, const QString &Umiejscowienie)
{
    return Functions::Logged(kOwner, "DopuszczalnaIlosc", [&] {
        srodekProps p;
        p.setKod(KodSrodka);
        p.setidUmowa(idUmowa);
        p.setdataWydania(dataRealizacji);
        QString msg;
        const bool loaded = idUmowa != 0 ? srodekPersist::LoadFromUmowy(p, msg, false) : srodekPersist::Load(p, msg);
        if (!loaded)
            return false;
        bool saPobrane = false;
        if (!srodekPersist::SaWTymOkresiePobranePrzedmioty(KodSrodka, dataRealizacji, Pesel, IdWniosku, zlecNumer,
                                                           saPobrane, Umiejscowienie))
            return false;
        // If items were already taken in this period, no quantity is allowed.
        if (saPobrane)
            return false;
        // A monthly item allows three times its quantity, so 10 pieces allow up to 30.
        const Decimal allowed = p.ZaopatrzenieComiesieczne() == 1 ? p.IloscSztuk() * Decimal(3) : p.IloscSztuk();
        return Decimal(Ilosc) <= allowed;
    });
}
