#pragma once
// A supplier branch (filia): in work mode 0 a row of the program's own table T_Oddzialy,
// in work mode 1 a cell of the year's contract. A branch is identified by its code
// alone; an empty Kod after a load means there is no such branch.
//
// Tracked setters store and mark dirty only when the value differs; plain setters only
// store. Dirty(bool) is emitted from inside the setter.
#include "platform/value/decimal.h"
#include <QObject>
#include <QString>

class oddzialProps : public QObject {
    Q_OBJECT
public:
    explicit oddzialProps(QObject *parent = nullptr) : QObject(parent) {}

    bool IsNew() const { return m_IsNew; }
    void setIsNew(bool v) { m_IsNew = v; }
    bool IsDirty() const { return m_IsDirty; }
    void setIsDirty(bool v);  // emits Dirty(v) even when unchanged
    int idUmowa() const { return m_idUmowa; }
    void setidUmowa(int v) { m_idUmowa = v; }

    // Texts read back trimmed of blanks, NUL characters as blanks.
    QString Kod() const;
    void setKod(const QString &v);
    QString Nazwa() const;
    void setNazwa(const QString &v);
    QString KodPocztowy() const;
    void setKodPocztowy(const QString &v);
    QString Ulica() const;
    void setUlica(const QString &v);
    QString Miasto() const;
    void setMiasto(const QString &v);
    QString idInstalacji() const;
    void setidInstalacji(const QString &v) { m_idInstalacji = v; }
    QString JednostkaOrganizacyjna() const;
    void setJednostkaOrganizacyjna(const QString &v);
    QString KomorkaOrganizacyjna() const;
    void setKomorkaOrganizacyjna(const QString &v);
    Decimal LpWnioskuOd() const { return m_LpWnioskuOd; }
    void setLpWnioskuOd(const Decimal &v);
    Decimal LpWnioskuDo() const { return m_LpWnioskuDo; }
    void setLpWnioskuDo(const Decimal &v);
    quint8 Domyslny() const { return m_Domyslny; }
    void setDomyslny(quint8 v);
    QString KodRes7() const;
    void setKodRes7(const QString &v) { m_KodRes7 = v; }
    QString KodRes8() const;
    void setKodRes8(const QString &v) { m_KodRes8 = v; }
    QString KodTeryt() const;
    void setKodTeryt(const QString &v) { m_KodTeryt = v; }

signals:
    void Dirty(bool IsDirty);

private:
    template <typename T> void track(T &field, const T &v);

    bool m_IsNew = true;
    bool m_IsDirty = false;
    int m_idUmowa = 0;
    QString m_Kod, m_Nazwa, m_KodPocztowy, m_Ulica, m_Miasto, m_idInstalacji;
    QString m_JednostkaOrganizacyjna, m_KomorkaOrganizacyjna;
    Decimal m_LpWnioskuOd, m_LpWnioskuDo;
    quint8 m_Domyslny = 0;
    QString m_KodRes7, m_KodRes8, m_KodTeryt;
};
