/*
 * Implements the patient record. Getters pass each held text through Functions::NzStr. Text
 * setters go through setText, which marks the record dirty only on an exact change. markDirty and
 * setIsDirty emit Dirty after storing the flag. Clone rebuilds a copy through the same setters.
 */
#include "patients/pacjentprops.h"
#include "shell/functions.h"

namespace {

const QString kBrakDanych = QStringLiteral("Brak danych");

QString nz(const QString &held)
{
    // Wraps the held text in a Value so that the shared NzStr conversion applies.
    return Functions::NzStr(Value(held));
}

}  // namespace

void pacjentProps::setIsDirty(bool v)
{
    m_IsDirty = v;
    emit Dirty(v);
}

void pacjentProps::markDirty()
{
    m_IsDirty = true;
    emit Dirty(true);
}

void pacjentProps::setText(QString &field, const QString &v)
{
    // Exact comparison: a change of letter case or of blanks around the text counts.
    if (field == v)
        return;
    field = v;
    markDirty();
}

QString pacjentProps::Modyfikowal() const
{
    const QString s = nz(m_Modyfikowal);
    // A name that is empty or blank once converted reads as "Brak danych".
    return s.isEmpty() ? kBrakDanych : s;
}

QString pacjentProps::DataModyfikacji() const
{
    const Value asDate = Functions::DateOrNull(m_DataModyfikacji);
    // A held value that is not a date and an invalid date both read as "Brak danych".
    if (asDate.kind() != Value::Kind::Date || !asDate.dateTime().isValid())
        return kBrakDanych;
    return asDate.dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString pacjentProps::Pesel() const { return nz(m_Pesel); }
void pacjentProps::setPesel(const QString &v) { setText(m_Pesel, v); }
QString pacjentProps::Nazwisko() const { return nz(m_Nazwisko); }
void pacjentProps::setNazwisko(const QString &v) { setText(m_Nazwisko, v); }
QString pacjentProps::Imie() const { return nz(m_Imie); }
void pacjentProps::setImie(const QString &v) { setText(m_Imie, v); }
QString pacjentProps::Uprawnienie() const { return nz(m_Uprawnienie); }
void pacjentProps::setUprawnienie(const QString &v) { setText(m_Uprawnienie, v); }
QString pacjentProps::KodPocztowy() const { return nz(m_KodPocztowy); }
void pacjentProps::setKodPocztowy(const QString &v) { setText(m_KodPocztowy, v); }
QString pacjentProps::Ulica() const { return nz(m_Ulica); }
void pacjentProps::setUlica(const QString &v) { setText(m_Ulica, v); }
QString pacjentProps::Miasto() const { return nz(m_Miasto); }
void pacjentProps::setMiasto(const QString &v) { setText(m_Miasto, v); }
QString pacjentProps::Inne() const { return nz(m_Inne); }
void pacjentProps::setInne(const QString &v) { setText(m_Inne, v); }

void pacjentProps::setDataUrodzenia(const Value &v)
{
    // Two nulls never count as equal here, so assigning a null over a null still marks the record
    // dirty.
    if (!v.isNull() && !m_DataUrodzenia.isNull() && v == m_DataUrodzenia)
        return;
    m_DataUrodzenia = v;
    markDirty();
}

void pacjentProps::setZgodaNaPrzetwarzanie(std::uint8_t v)
{
    m_ZgodaNaPrzetwarzanie = v;
    markDirty();
}

std::shared_ptr<pacjentProps> pacjentProps::Clone() const
{
    auto c = std::make_shared<pacjentProps>();
    // Texts are copied through the getters, so the copy holds the converted forms rather than the
    // raw stored texts.
    c->setDataUrodzenia(m_DataUrodzenia);
    c->setid(m_id);
    c->setImie(Imie());
    c->setInne(Inne());
    // Dirty is emitted on the new object, which has no listener yet.
    c->setIsDirty(m_IsDirty);
    c->setIsNew(m_IsNew);
    c->setKodPocztowy(KodPocztowy());
    c->setMiasto(Miasto());
    c->setNazwisko(Nazwisko());
    c->setPesel(Pesel());
    c->setUlica(Ulica());
    c->setUprawnienie(Uprawnienie());
    c->setZgodaNaPrzetwarzanie(m_ZgodaNaPrzetwarzanie);
    return c;
}
