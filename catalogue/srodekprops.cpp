/*
 * Implements the item record's getters and its change-tracked setters. Getters pass the held text
 * through Functions::NzStr. Each tracking setter compares the new value with the held one, either
 * through setText or setFlag or inline, and calls markDirty only on a real change, so Dirty(true)
 * follows every change and nothing else. setIsDirty is the only way to set the flag back to false.
 */
#include "catalogue/srodekprops.h"
#include "shell/functions.h"

namespace {

QString nz(const QString &held)
{
    // The held text is wrapped in a Value so that NzStr's handling applies to every text getter.
    return Functions::NzStr(Value(held));
}

}  // namespace

// No comparison is made here, so a caller can clear the flag after storing the record, and a
// listener is told even when the flag did not change.
void srodekProps::setIsDirty(bool v)
{
    m_IsDirty = v;
    emit Dirty(v);
}

void srodekProps::markDirty()
{
    m_IsDirty = true;
    emit Dirty(true);
}

// For example, with "P01" held, setKod("P01") returns without a signal, while setKod("p01") stores
// the new text and marks the record dirty.
void srodekProps::setText(QString &field, const QString &v)
{
    if (field == v)
        return;
    field = v;
    markDirty();
}

void srodekProps::setFlag(QString &field, int v)
{
    // The int is converted to the held "T"/"N" form before the comparison. Starting from "N",
    // setting 1 stores "T" and marks dirty; setting 1 again finds "T" already held and does
    // nothing.
    const QString held = Functions::BoolToTN(Value(v));
    if (held == field)
        return;
    field = held;
    markDirty();
}

QString srodekProps::Kod() const { return nz(m_Kod); }
void srodekProps::setKod(const QString &v) { setText(m_Kod, v); }
QString srodekProps::KodWgRozporzadzenia() const { return nz(m_KodWgRozporzadzenia); }
void srodekProps::setKodWgRozporzadzenia(const QString &v) { setText(m_KodWgRozporzadzenia, v); }
QString srodekProps::Opis() const { return nz(m_Opis); }
void srodekProps::setOpis(const QString &v) { setText(m_Opis, v); }
QString srodekProps::Rodzaj() const { return nz(m_Rodzaj); }
void srodekProps::setRodzaj(const QString &v) { setText(m_Rodzaj, v); }
QString srodekProps::Aktywny() const { return nz(m_Aktywny); }
void srodekProps::setAktywny(const QString &v) { setText(m_Aktywny, v); }
QString srodekProps::Typ() const { return nz(m_Typ); }
void srodekProps::setTyp(const QString &v) { setText(m_Typ, v); }
void srodekProps::setOkresJednostka(const QString &v) { setText(m_OkresJednostka, v); }

QString srodekProps::KodSwiadczenia() const
{
    const QString s = nz(m_KodSwiadczenia);
    return s.isEmpty() ? QStringLiteral("Empty") : s;
}

void srodekProps::setKodSwiadczenia(const QString &v) { setText(m_KodSwiadczenia, v); }

void srodekProps::setLimitCeny(Currency v)
{
    if (v == m_LimitCeny)
        return;
    m_LimitCeny = v;
    markDirty();
}

Currency srodekProps::Refundacja() const
{
    // The held refund is left untouched for a repair, so changing Typ away from "N" shows the
    // stored value again.
    return m_Typ == QLatin1String("N") ? Currency::fromWhole(100) : m_Refundacja;
}

void srodekProps::setRefundacja(Currency v)
{
    if (v == m_Refundacja)
        return;
    m_Refundacja = v;
    markDirty();
}

void srodekProps::setIloscSztuk(const Decimal &v)
{
    if (v == m_IloscSztuk)
        return;
    m_IloscSztuk = v;
    markDirty();
}

void srodekProps::setokres(std::int32_t v)
{
    if (v == m_okres)
        return;
    m_okres = v;
    markDirty();
}

void srodekProps::setDataOd(const Value &v)
{
    if (!v.isNull() && !m_DataOd.isNull() && v == m_DataOd)
        return;
    m_DataOd = v;
    markDirty();
}

// The held text is converted on every read; it is never cached.
std::uint8_t srodekProps::CenaJednostkowa() const { return Functions::TNToByte(Value(m_CenaJednostkowa)); }
void srodekProps::setCenaJednostkowa(int v) { setFlag(m_CenaJednostkowa, v); }
std::uint8_t srodekProps::ZaopatrzenieComiesieczne() const
{
    return Functions::TNToByte(Value(m_ZaopatrzenieComiesieczne));
}
void srodekProps::setZaopatrzenieComiesieczne(int v) { setFlag(m_ZaopatrzenieComiesieczne, v); }
std::uint8_t srodekProps::WymaganeUmiejscowienie() const
{
    return Functions::TNToByte(Value(m_WymaganeUmiejscowienie));
}
void srodekProps::setWymaganeUmiejscowienie(int v) { setFlag(m_WymaganeUmiejscowienie, v); }
