#pragma once
// The settings record of the open branch database. Every user of a setting loads a fresh
// record through ustawienia::Load and owns it; nothing shares one instance.
//
// Change tracking follows three kinds of setter:
//   on change - stores and marks dirty only when the value differs;
//   always    - stores and marks dirty even when the value is the same (switches that
//               the settings dialog writes on every click);
//   never     - stores only (dates kept by the schema, the last user's login).
// Dirty(bool) is emitted synchronously from inside the setter, after the value and the
// flag are stored. IsEmpty tells the storage to insert rather than update.
#include "platform/value/decimal.h"
#include <QDateTime>
#include <QObject>
#include <QString>

class ustawieniaProps : public QObject {
    Q_OBJECT
public:
    explicit ustawieniaProps(QObject *parent = nullptr);

    bool IsEmpty() const { return m_IsEmpty; }
    void setIsEmpty(bool v) { m_IsEmpty = v; }
    bool IsDirty() const { return m_IsDirty; }
    void setIsDirty(bool v);  // emits Dirty(v) even when unchanged

    // Texts read back trimmed of blanks with NUL characters as blanks, except TypIdSwd
    // and JuvInfoKontakt, which read back exactly as held.
    int OddzialJuv() const { return m_OddzialJuv; }
    void setOddzialJuv(int v);
    QString KodDuzedavivaa() const;
    void setKodDuzedavivaa(const QString &v);
    QString NumerUmowy() const;
    void setNumerUmowy(const QString &v);
    QString idInstalacji() const;
    void setidInstalacji(const QString &v);
    QString KodOddzialu() const;
    void setKodOddzialu(const QString &v);
    QString LocalBase() const;
    void setLocalBase(const QString &v);

    quint8 GenDwaRozlicz() const { return m_GenDwaRozlicz; }
    void setGenDwaRozlicz(quint8 v);
    quint8 GenOsobRozliczDlaRodZlec() const { return m_GenOsobRozliczDlaRodZlec; }
    void setGenOsobRozliczDlaRodZlec(quint8 v);
    quint8 Szyfrowanie() const { return m_Szyfrowanie; }
    void setSzyfrowanie(quint8 v);
    quint8 SprawdzajLimitIlosciowy() const { return m_SprawdzajLimitIlosciowy; }
    void setSprawdzajLimitIlosciowy(quint8 v);
    quint8 SystemUzytkownikow() const { return m_SystemUzytkownikow; }
    void setSystemUzytkownikow(quint8 v);
    QString OstatniUzytkownik() const;
    void setOstatniUzytkownik(const QString &v);
    quint8 CreateUserDAT() const { return m_CreateUserDAT; }
    void setCreateUserDAT(quint8 v);
    QString TypIdSwd() const { return m_TypIdSwd; }
    void setTypIdSwd(const QString &v);
    QString JuvInfoKontakt() const { return m_JuvInfoKontakt; }
    void setJuvInfoKontakt(const QString &v);
    QString JednostkaOrganizacyjna() const;
    void setJednostkaOrganizacyjna(const QString &v);
    QString KomorkaOrganizacyjna() const;
    void setKomorkaOrganizacyjna(const QString &v);
    QString NazwaSwiadcz() const;
    void setNazwaSwiadcz(const QString &v);
    QString KodPocztowy() const;
    void setKodPocztowy(const QString &v);
    QString Ulica() const;
    void setUlica(const QString &v);
    QString Miasto() const;
    void setMiasto(const QString &v);
    QDateTime NowyWniosekOdDaty() const { return m_NowyWniosekOdDaty; }
    void setNowyWniosekOdDaty(const QDateTime &v) { m_NowyWniosekOdDaty = v; }
    quint8 OstrzegajOBrakuOkresuObowiazywania() const { return m_OstrzegajOBrakuOkresuObowiazywania; }
    void setOstrzegajOBrakuOkresuObowiazywania(quint8 v);
    quint8 WymaganyNaWnioskuKodSwiadczenia() const { return m_WymaganyNaWnioskuKodSwiadczenia; }
    void setWymaganyNaWnioskuKodSwiadczenia(quint8 v);
    quint8 WyzLimCenNaPodstOkrZaop() const { return m_WyzLimCenNaPodstOkrZaop; }
    void setWyzLimCenNaPodstOkrZaop(quint8 v);
    QDateTime ObowiazujeKomunikat21() const { return m_ObowiazujeKomunikat21; }
    void setObowiazujeKomunikat21(const QDateTime &v) { m_ObowiazujeKomunikat21 = v; }
    // 2990-01-01 means the newer report format is not in force.
    QDateTime DataOdKomunikatQRTEK() const { return m_DataOdKomunikatQRTEK; }
    void setDataOdKomunikatQRTEK(const QDateTime &v);
    QDateTime DateLastBackup() const { return m_DateLastBackup; }
    void setDateLastBackup(const QDateTime &v);
    quint8 IsKomunikatQRTEK() const { return m_IsKomunikatQRTEK; }
    void setIsKomunikatQRTEK(quint8 v);
    quint8 UwzgRodzSprPrzyGenLpWniosku() const { return m_UwzgRodzSprPrzyGenLpWniosku; }
    void setUwzgRodzSprPrzyGenLpWniosku(quint8 v);
    // The reserved range of order sequence numbers; 0 means no range.
    Decimal LpWnioskuOd() const { return m_LpWnioskuOd; }
    void setLpWnioskuOd(const Decimal &v);
    Decimal LpWnioskuDo() const { return m_LpWnioskuDo; }
    void setLpWnioskuDo(const Decimal &v);
    quint8 LpWnioskuAuto() const { return m_LpWnioskuAuto; }
    void setLpWnioskuAuto(quint8 v);
    // Writing 0 also clears the range, with a single Dirty(true).
    quint8 UzywajZakresowPrzyGeneracjiLp() const { return m_UzywajZakresowPrzyGeneracjiLp; }
    void setUzywajZakresowPrzyGeneracjiLp(quint8 v);

    // The date that marks "not in force" for DataOdKomunikatQRTEK.
    static QDateTime KomunikatQRTEKNieObowiazuje();

signals:
    void Dirty(bool IsDirty);

private:
    void markDirty();
    template <typename T> void setOnChange(T &field, const T &v);
    template <typename T> void setAlways(T &field, const T &v);

    bool m_IsEmpty = false;
    bool m_IsDirty = false;
    int m_OddzialJuv = 1;
    QString m_KodDuzedavivaa;
    QString m_NumerUmowy;
    QString m_idInstalacji;
    QString m_KodOddzialu;
    QString m_LocalBase;
    quint8 m_GenDwaRozlicz = 0;
    quint8 m_GenOsobRozliczDlaRodZlec = 0;
    quint8 m_Szyfrowanie = 0;
    quint8 m_SprawdzajLimitIlosciowy = 0;
    quint8 m_SystemUzytkownikow = 0;
    QString m_OstatniUzytkownik;
    quint8 m_CreateUserDAT = 0;
    QString m_TypIdSwd;
    QString m_JuvInfoKontakt;
    QString m_JednostkaOrganizacyjna;
    QString m_KomorkaOrganizacyjna;
    QString m_NazwaSwiadcz;
    QString m_KodPocztowy;
    QString m_Ulica;
    QString m_Miasto;
    QDateTime m_NowyWniosekOdDaty;
    quint8 m_OstrzegajOBrakuOkresuObowiazywania = 0;
    quint8 m_WymaganyNaWnioskuKodSwiadczenia = 0;
    quint8 m_WyzLimCenNaPodstOkrZaop = 0;
    QDateTime m_ObowiazujeKomunikat21;
    QDateTime m_DataOdKomunikatQRTEK;
    QDateTime m_DateLastBackup;
    quint8 m_IsKomunikatQRTEK = 0;
    quint8 m_UwzgRodzSprPrzyGenLpWniosku = 0;
    Decimal m_LpWnioskuOd;
    Decimal m_LpWnioskuDo;
    quint8 m_LpWnioskuAuto = 1;
    quint8 m_UzywajZakresowPrzyGeneracjiLp = 0;
};
