/*
 * Holds a branch record's fields with change tracking: tracked setters go through track, which
 * stores a differing value, marks the record dirty and emits Dirty(true), while getters pass texts
 * through nz so the stored text stays exactly as set.
 */
#include "branches/oddzialprops.h"
#include "shell/functions.h"

namespace {
// Normalises only on reading: setKod(" A") over "A" counts as a change and marks dirty, though
// Kod() reads "A" both times.
QString nz(const QString &held)
{
    return Functions::NzStr(Value(held));
}
}  // namespace

void oddzialProps::setIsDirty(bool v)
{
    m_IsDirty = v;
    emit Dirty(v);
}

// Uses operator== of the field's type, so Decimal and quint8 fields follow the same rule; an equal
// value emits nothing.
template <typename T> void oddzialProps::track(T &field, const T &v)
{
    if (field == v)
        return;
    field = v;
    // Sets the field directly rather than through setIsDirty, so one change emits Dirty once.
    m_IsDirty = true;
    emit Dirty(true);
}

QString oddzialProps::Kod() const { return nz(m_Kod); }
void oddzialProps::setKod(const QString &v) { track(m_Kod, v); }
QString oddzialProps::Nazwa() const { return nz(m_Nazwa); }
void oddzialProps::setNazwa(const QString &v) { track(m_Nazwa, v); }
QString oddzialProps::KodPocztowy() const { return nz(m_KodPocztowy); }
void oddzialProps::setKodPocztowy(const QString &v) { track(m_KodPocztowy, v); }
QString oddzialProps::Ulica() const { return nz(m_Ulica); }
void oddzialProps::setUlica(const QString &v) { track(m_Ulica, v); }
QString oddzialProps::Miasto() const { return nz(m_Miasto); }
void oddzialProps::setMiasto(const QString &v) { track(m_Miasto, v); }
QString oddzialProps::idInstalacji() const { return nz(m_idInstalacji); }
QString oddzialProps::JednostkaOrganizacyjna() const { return nz(m_JednostkaOrganizacyjna); }
void oddzialProps::setJednostkaOrganizacyjna(const QString &v) { track(m_JednostkaOrganizacyjna, v); }
QString oddzialProps::KomorkaOrganizacyjna() const { return nz(m_KomorkaOrganizacyjna); }
void oddzialProps::setKomorkaOrganizacyjna(const QString &v) { track(m_KomorkaOrganizacyjna, v); }
void oddzialProps::setLpWnioskuOd(const Decimal &v) { track(m_LpWnioskuOd, v); }
void oddzialProps::setLpWnioskuDo(const Decimal &v) { track(m_LpWnioskuDo, v); }
void oddzialProps::setDomyslny(quint8 v) { track(m_Domyslny, v); }
QString oddzialProps::KodRes7() const { return nz(m_KodRes7); }
QString oddzialProps::KodRes8() const { return nz(m_KodRes8); }
QString oddzialProps::KodTeryt() const { return nz(m_KodTeryt); }
