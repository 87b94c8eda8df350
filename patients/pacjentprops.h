#pragma once
// One patient of the register as the forms and the rules hold it. Texts read back
// trimmed of blanks with NUL characters as blanks; the record itself enforces no
// lengths (the field checks of `pacjent` and the storage do).
//
// Change tracking:
//   texts          - stored untrimmed, marked dirty only when the text differs exactly;
//   DataUrodzenia  - marked dirty when the value differs; a null never counts as equal;
//   consent        - every assignment marks dirty, the same value included;
//   id, IsNew, Modyfikowal, DataModyfikacji - stored only.
// Dirty(bool) is emitted synchronously from inside the setter, after the value and the
// flag are stored.
#include "platform/value/value.h"
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

class pacjentProps : public QObject {
    Q_OBJECT
public:
    explicit pacjentProps(QObject *parent = nullptr) : QObject(parent) {}

    bool IsDirty() const { return m_IsDirty; }
    void setIsDirty(bool v);  // emits Dirty(v) even when unchanged
    // True for a record that may not be in the register yet: a load by PESEL then gives
    // a blank record instead of "not found".
    bool IsNew() const { return m_IsNew; }
    void setIsNew(bool v) { m_IsNew = v; }

    // "Brak danych" when nobody is recorded.
    QString Modyfikowal() const;
    void setModyfikowal(const QString &v) { m_Modyfikowal = v; }
    // "yyyy-MM-dd hh:mm:ss" when the held value reads as a date, else "Brak danych".
    QString DataModyfikacji() const;
    void setDataModyfikacji(const Value &v) { m_DataModyfikacji = v; }

    std::int32_t id() const { return m_id; }
    void setid(std::int32_t v) { m_id = v; }
    // The PESEL, or "00000000000" for a patient without one.
    QString Pesel() const;
    void setPesel(const QString &v);
    // Kept for copies only; no load or save touches it.
    Value DataUrodzenia() const { return m_DataUrodzenia; }
    void setDataUrodzenia(const Value &v);
    QString Nazwisko() const;
    void setNazwisko(const QString &v);
    QString Imie() const;
    void setImie(const QString &v);
    // "U", "IB", "IW" or "OB" (see uprawnienia).
    QString Uprawnienie() const;
    void setUprawnienie(const QString &v);
    QString KodPocztowy() const;
    void setKodPocztowy(const QString &v);
    QString Ulica() const;
    void setUlica(const QString &v);
    QString Miasto() const;
    void setMiasto(const QString &v);
    QString Inne() const;
    void setInne(const QString &v);
    // 1 consent given, 0 refused.
    std::uint8_t ZgodaNaPrzetwarzanie() const { return m_ZgodaNaPrzetwarzanie; }
    void setZgodaNaPrzetwarzanie(std::uint8_t v);

    // A new record with the data of this one, assigned through the setters; the last
    // change (user and time) is not copied, and the copy ends dirty because the
    // consent is assigned last. The copy has no listener and no parent.
    std::shared_ptr<pacjentProps> Clone() const;

signals:
    void Dirty(bool IsDirty);

private:
    void setText(QString &field, const QString &v);
    void markDirty();

    std::int32_t m_id = 0;
    QString m_Pesel;
    Value m_DataUrodzenia;
    QString m_Nazwisko;
    QString m_Imie;
    QString m_Uprawnienie = QStringLiteral("U");
    QString m_KodPocztowy;
    QString m_Ulica;
    QString m_Miasto;
    QString m_Inne;
    std::uint8_t m_ZgodaNaPrzetwarzanie = 1;
    QString m_Modyfikowal;
    Value m_DataModyfikacji;
    bool m_IsDirty = false;
    bool m_IsNew = true;
};
