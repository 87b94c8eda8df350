/*
 * Applies the patient rules above the storage. Load, Save and Delete clear strMsg and forward to
 * PacjentPersist. The field checks read their limits from kMaxLength, which is indexed by the Pole
 * codes. ValidPacjent chains these steps and stops at the first failure: the PESEL format, the
 * duplicate question (ExistPeselUpdate for a stored patient, ExistPesel for a new one), the
 * required names under consent, and the refusal question.
 */
#include "patients/pacjent.h"
#include "patients/pacjentpersist.h"
#include "patients/pacjentwidths.h"
#include "shell/functions.h"
#include <array>

const QString pacjent::BrakPesel = QStringLiteral("00000000000");

namespace {

// Indexed by pacjent::Pole; the consent has no text.
constexpr std::array<int, 7> kMaxLength{pacjentWidths::Pesel,       pacjentWidths::Nazwisko, pacjentWidths::Imie,
                                        pacjentWidths::KodPocztowy, pacjentWidths::Ulica,    pacjentWidths::Miasto,
                                        pacjentWidths::Inne};

}  // namespace

bool pacjent::Load(pacjentProps &p, QString &strMsg, bool &notExist)
{
    strMsg.clear();
    return PacjentPersist::Load(p, strMsg, notExist);
}

bool pacjent::Save(pacjentProps &p, QString &strMsg)
{
    strMsg.clear();
    // A clean record returns before the id is looked at, so neither insert nor update runs.
    if (!p.IsDirty())
        return true;
    if (p.id() == 0)
        return PacjentPersist::Insert(p, strMsg);
    return PacjentPersist::Update(p, strMsg);
}

bool pacjent::Delete(std::int32_t id, QString &strMsg)
{
    strMsg.clear();
    return PacjentPersist::Delete(id, strMsg);
}

int pacjent::MaxLength(std::int32_t code)
{
    // Codes outside 0..6 give -1, for example PoleZgoda (7) or a negative code. ValidPole then
    // accepts any text for them.
    return code >= 0 && code < std::int32_t(kMaxLength.size()) ? kMaxLength[code] : -1;
}

bool pacjent::ValidPole(std::int32_t code, const QString &text)
{
    const int max = MaxLength(code);
    // size() counts UTF-16 units. For example, a 12-character PESEL against the limit of 11 fails.
    return max < 0 || text.size() <= max;
}

bool pacjent::ValidPesel(const QString &text) { return ValidPole(PolePesel, text); }
bool pacjent::ValidNazwisko(const QString &text) { return ValidPole(PoleNazwisko, text); }
bool pacjent::ValidImie(const QString &text) { return ValidPole(PoleImie, text); }
bool pacjent::ValidKodPocztowy(const QString &text) { return ValidPole(PoleKodPocztowy, text); }
bool pacjent::ValidUlica(const QString &text) { return ValidPole(PoleUlica, text); }
bool pacjent::ValidMiasto(const QString &text) { return ValidPole(PoleMiasto, text); }
bool pacjent::ValidInne(const QString &text) { return ValidPole(PoleInne, text); }

bool pacjent::ValidPacjent(const pacjentProps &p, std::int32_t &invalidProperty, QString &strMsg)
{
    auto refuse = [&](std::int32_t code, const QString &msg) {
        invalidProperty = code;
        strMsg = msg;
        return false;
    };
    const QString pesel = p.Pesel();
    if (!Functions::PeselIsOK(pesel))
        return refuse(PolePesel, QStringLiteral("Niepoprawny PESEL. Proszę poprawić."));

    // A failed question is no answer: the save stops with its reason rather than
    // letting a possible duplicate through.
    QString existMsg;
    std::optional<bool> duplicate;
    if (p.id() != 0)
        duplicate = pesel == BrakPesel ? std::optional<bool>(false) : PacjentPersist::ExistPeselUpdate(p.id(), pesel, existMsg);
    else
        duplicate = ExistPesel(pesel, existMsg);
    if (!duplicate)
        return refuse(PolePesel, existMsg);
    if (*duplicate)
        return refuse(PolePesel, QStringLiteral("W bazie istnieje pacjent o takim numerze PESEL."));

    // Consent equal to 1 requires both names. Any value other than 0 or 1 skips both the name
    // checks and the refusal question, and passes.
    const bool consent = p.ZgodaNaPrzetwarzanie() == 1;
    if (consent && p.Nazwisko().isEmpty())
        return refuse(PoleNazwisko, QStringLiteral("Proszę wprowadzić nazwisko pacjenta!!"));
    if (consent && p.Imie().isEmpty())
        return refuse(PoleImie, QStringLiteral("Proszę wprowadzić imię pacjenta!!"));
    // Checked last, so the caller gets this question only for a record whose PESEL passed both the
    // format and the duplicate checks.
    if (p.ZgodaNaPrzetwarzanie() == 0)
        return refuse(PoleZgoda, QStringLiteral("Nie wyrażono zgody na przetwarzanie danych osobowych!!\n"
                                                "W kartotece zostanie zapisany tylko PESEL pacjenta.\n"
                                                "Czy kontynuować zapis?"));
    return true;
}

std::optional<bool> pacjent::ExistPesel(const QString &Pesel, QString &strMsg)
{
    strMsg.clear();
    if (Pesel == BrakPesel)
        return false;
    return PacjentPersist::ExistPesel(Pesel, strMsg);
}
