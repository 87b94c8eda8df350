/*
 * Keeps the settings record's values and reports changes: each setter stores its field and,
 * through one of two private helpers, sets the dirty flag and emits Dirty(true) at once. The text
 * getters hand back a normalised copy and leave the held text exactly as the setter received it.
 * The constructor sets the dates a fresh record starts with; every other field starts from the
 * member initialisers in the header. The range switch setter is the one place where one write
 * changes several fields.
 */
#include "settings/ustawieniaprops.h"
#include "shell/functions.h"

namespace {
// Wraps the held text in a Value so Functions::NzStr can normalise it. Only the getters use it, so
// setOnChange compares against the raw held text: with "AB " held, writing "AB" counts as a change
// and marks the record dirty.
QString nz(const QString &held)
{
    return Functions::NzStr(Value(held));
}
// A date at 00:00 local time, the form the default dates are kept in.
QDateTime midnight(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}
}  // namespace

// These four dates are the only defaults set here. DataOdKomunikatQRTEK starts at the not-in-force
// date, so a new record treats the newer report as not in force until a date is set.
ustawieniaProps::ustawieniaProps(QObject *parent)
    : QObject(parent),
      m_NowyWniosekOdDaty(midnight(2007, 1, 1)),
      m_ObowiazujeKomunikat21(midnight(2007, 6, 1)),
      m_DataOdKomunikatQRTEK(KomunikatQRTEKNieObowiazuje()),
      m_DateLastBackup(midnight(1899, 12, 30))
{
}

QDateTime ustawieniaProps::KomunikatQRTEKNieObowiazuje()
{
    return midnight(2990, 1, 1);
}

// Unlike markDirty, this can also clear the flag, and Dirty(false) is emitted as well, so
// listeners must handle both values.
void ustawieniaProps::setIsDirty(bool v)
{
    m_IsDirty = v;
    emit Dirty(v);
}

// Both setter kinds share this. It never clears the flag, so only setIsDirty(false) resets it.
void ustawieniaProps::markDirty()
{
    m_IsDirty = true;
    emit Dirty(true);
}

// Compares with T's operator==. On the initial value 1, setOddzialJuv(1) stores nothing and emits
// nothing, while setOddzialJuv(2) stores 2 and emits Dirty(true).
template <typename T> void ustawieniaProps::setOnChange(T &field, const T &v)
{
    if (field == v)
        return;
    field = v;
    markDirty();
}

// Marks dirty even when v equals the held value, so writing the same switch again still emits
// Dirty(true).
template <typename T> void ustawieniaProps::setAlways(T &field, const T &v)
{
    field = v;
    markDirty();
}

void ustawieniaProps::setOddzialJuv(int v) { setOnChange(m_OddzialJuv, v); }
QString ustawieniaProps::KodDuzedavivaa() const { return nz(m_KodDuzedavivaa); }
void ustawieniaProps::setKodDuzedavivaa(const QString &v) { setOnChange(m_KodDuzedavivaa, v); }
QString ustawieniaProps::NumerUmowy() const { return nz(m_NumerUmowy); }
void ustawieniaProps::setNumerUmowy(const QString &v) { setOnChange(m_NumerUmowy, v); }
QString ustawieniaProps::idInstalacji() const { return nz(m_idInstalacji); }
void ustawieniaProps::setidInstalacji(const QString &v) { setOnChange(m_idInstalacji, v); }
QString ustawieniaProps::KodOddzialu() const { return nz(m_KodOddzialu); }
void ustawieniaProps::setKodOddzialu(const QString &v) { setOnChange(m_KodOddzialu, v); }
QString ustawieniaProps::LocalBase() const { return nz(m_LocalBase); }
void ustawieniaProps::setLocalBase(const QString &v) { setOnChange(m_LocalBase, v); }

void ustawieniaProps::setGenDwaRozlicz(quint8 v) { setAlways(m_GenDwaRozlicz, v); }
void ustawieniaProps::setGenOsobRozliczDlaRodZlec(quint8 v) { setAlways(m_GenOsobRozliczDlaRodZlec, v); }
void ustawieniaProps::setSzyfrowanie(quint8 v) { setAlways(m_Szyfrowanie, v); }
void ustawieniaProps::setSprawdzajLimitIlosciowy(quint8 v) { setAlways(m_SprawdzajLimitIlosciowy, v); }
void ustawieniaProps::setSystemUzytkownikow(quint8 v) { setAlways(m_SystemUzytkownikow, v); }
QString ustawieniaProps::OstatniUzytkownik() const { return nz(m_OstatniUzytkownik); }
// Stores without marking dirty, so a changed login on its own never makes the record dirty.
void ustawieniaProps::setOstatniUzytkownik(const QString &v) { m_OstatniUzytkownik = v; }
void ustawieniaProps::setCreateUserDAT(quint8 v) { setAlways(m_CreateUserDAT, v); }
void ustawieniaProps::setTypIdSwd(const QString &v) { setAlways(m_TypIdSwd, v); }
void ustawieniaProps::setJuvInfoKontakt(const QString &v) { setAlways(m_JuvInfoKontakt, v); }
QString ustawieniaProps::JednostkaOrganizacyjna() const { return nz(m_JednostkaOrganizacyjna); }
void ustawieniaProps::setJednostkaOrganizacyjna(const QString &v) { setAlways(m_JednostkaOrganizacyjna, v); }
QString ustawieniaProps::KomorkaOrganizacyjna() const { return nz(m_KomorkaOrganizacyjna); }
void ustawieniaProps::setKomorkaOrganizacyjna(const QString &v) { setAlways(m_KomorkaOrganizacyjna, v); }
QString ustawieniaProps::NazwaSwiadcz() const { return nz(m_NazwaSwiadcz); }
void ustawieniaProps::setNazwaSwiadcz(const QString &v) { setAlways(m_NazwaSwiadcz, v); }
QString ustawieniaProps::KodPocztowy() const { return nz(m_KodPocztowy); }
void ustawieniaProps::setKodPocztowy(const QString &v) { setAlways(m_KodPocztowy, v); }
QString ustawieniaProps::Ulica() const { return nz(m_Ulica); }
void ustawieniaProps::setUlica(const QString &v) { setAlways(m_Ulica, v); }
QString ustawieniaProps::Miasto() const { return nz(m_Miasto); }
void ustawieniaProps::setMiasto(const QString &v) { setAlways(m_Miasto, v); }
void ustawieniaProps::setOstrzegajOBrakuOkresuObowiazywania(quint8 v) { setAlways(m_OstrzegajOBrakuOkresuObowiazywania, v); }
void ustawieniaProps::setWymaganyNaWnioskuKodSwiadczenia(quint8 v) { setAlways(m_WymaganyNaWnioskuKodSwiadczenia, v); }
void ustawieniaProps::setWyzLimCenNaPodstOkrZaop(quint8 v) { setAlways(m_WyzLimCenNaPodstOkrZaop, v); }
void ustawieniaProps::setDataOdKomunikatQRTEK(const QDateTime &v) { setOnChange(m_DataOdKomunikatQRTEK, v); }
void ustawieniaProps::setDateLastBackup(const QDateTime &v) { setOnChange(m_DateLastBackup, v); }
void ustawieniaProps::setIsKomunikatQRTEK(quint8 v) { setOnChange(m_IsKomunikatQRTEK, v); }
void ustawieniaProps::setUwzgRodzSprPrzyGenLpWniosku(quint8 v) { setOnChange(m_UwzgRodzSprPrzyGenLpWniosku, v); }
void ustawieniaProps::setLpWnioskuOd(const Decimal &v) { setOnChange(m_LpWnioskuOd, v); }
void ustawieniaProps::setLpWnioskuDo(const Decimal &v) { setOnChange(m_LpWnioskuDo, v); }
void ustawieniaProps::setLpWnioskuAuto(quint8 v) { setOnChange(m_LpWnioskuAuto, v); }

// Marks dirty on every call, even with the same value. A nonzero value leaves LpWnioskuOd and
// LpWnioskuDo as they were.
void ustawieniaProps::setUzywajZakresowPrzyGeneracjiLp(quint8 v)
{
    m_UzywajZakresowPrzyGeneracjiLp = v;
    if (v == 0) {
        // Without ranges the reserved numbers mean nothing; cleared quietly so the
        // caller sees one change, not three.
        m_LpWnioskuOd = Decimal();
        m_LpWnioskuDo = Decimal();
    }
    markDirty();
}
