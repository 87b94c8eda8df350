#pragma once
// One refunded item as the catalogue, the contract look-ups, the order rules and the
// item dialog hold it: an item of the catalogue table (idUmowa 0) or of a year's
// contract (idUmowa = the contract). A new record carries the defaults of an empty
// catalogue row and is not dirty.
//
// Change tracking:
//   texts, amounts, quantity, period - stored and marked dirty only when the value
//       differs (texts exactly: letter case and blanks count, although the getters trim);
//   DataOd  - marked dirty unless the new value equals the held one; null never equals null;
//   the three flags - held as "T"/"N" (Functions::BoolToTN); dirty when the held text changes;
//   id, idUmowa, IdProdHandl, dataWydania, CenaBrutto, LimitIlosciowy - stored only.
// Dirty(bool) is emitted synchronously from inside the setter, after the value and the
// flag are stored; setIsDirty emits it every time, unchanged or not.
//
// Quantities are exact decimals (never binary floating point): they multiply price
// limits.
#include "platform/value/currency.h"
#include "platform/value/decimal.h"
#include "platform/value/value.h"
#include <QDate>
#include <QObject>
#include <QString>
#include <cstdint>

class srodekProps : public QObject {
    Q_OBJECT
public:
    explicit srodekProps(QObject *parent = nullptr) : QObject(parent) {}

    bool IsDirty() const { return m_IsDirty; }
    void setIsDirty(bool v);

    // The contract the item belongs to; 0 for a catalogue item.
    std::int32_t idUmowa() const { return m_idUmowa; }
    void setidUmowa(std::int32_t v) { m_idUmowa = v; }
    // The trade product chosen for an order position; nothing loads or stores it.
    std::int32_t IdProdHandl() const { return m_IdProdHandl; }
    void setIdProdHandl(std::int32_t v) { m_IdProdHandl = v; }
    // The issue date of the order asking for the item: picks the contract period row.
    QDate dataWydania() const { return m_dataWydania; }
    void setdataWydania(const QDate &v) { m_dataWydania = v; }
    // A gross price; nothing loads or stores it.
    Currency CenaBrutto() const { return m_CenaBrutto; }
    void setCenaBrutto(Currency v) { m_CenaBrutto = v; }
    // The row's key (catalogue row or contract item); 0 when never stored or not found.
    std::int32_t id() const { return m_id; }
    void setid(std::int32_t v) { m_id = v; }

    QString Kod() const;
    void setKod(const QString &v);
    QString KodWgRozporzadzenia() const;
    void setKodWgRozporzadzenia(const QString &v);
    // "Empty" stands for no benefit code, also when a blank text is held.
    QString KodSwiadczenia() const;
    void setKodSwiadczenia(const QString &v);
    QString Opis() const;
    void setOpis(const QString &v);
    Currency LimitCeny() const { return m_LimitCeny; }
    void setLimitCeny(Currency v);
    // A repair (Typ held exactly as "N") always reads 100 per cent.
    Currency Refundacja() const;
    void setRefundacja(Currency v);
    // The item group ("0" to "3", see grupySrodkow).
    QString Rodzaj() const;
    void setRodzaj(const QString &v);
    // "1" active, "0" soft-deleted.
    QString Aktywny() const;
    void setAktywny(const QString &v);
    // Pieces allowed per period; order entry may change it.
    Decimal IloscSztuk() const { return m_IloscSztuk; }
    void setIloscSztuk(const Decimal &v);
    // The quantity limit as loaded from storage (whether the item has a limit at all).
    Decimal LimitIlosciowy() const { return m_LimitIlosciowy; }
    void setLimitIlosciowy(const Decimal &v) { m_LimitIlosciowy = v; }
    // Length of the usage period in OkresJednostka units.
    std::int32_t okres() const { return m_okres; }
    void setokres(std::int32_t v);
    // "D", "M", "R" or "W", read back exactly as held (not trimmed).
    QString OkresJednostka() const { return m_OkresJednostka; }
    void setOkresJednostka(const QString &v);
    // Null when not given; a date from storage, the attribute's text from the import.
    Value DataOd() const { return m_DataOd; }
    void setDataOd(const Value &v);
    // The flags read 1 or 0; a written value other than 0 and 1 holds the empty text.
    std::uint8_t CenaJednostkowa() const;
    void setCenaJednostkowa(int v);
    std::uint8_t ZaopatrzenieComiesieczne() const;
    void setZaopatrzenieComiesieczne(int v);
    // "S" item, "N" repair.
    QString Typ() const;
    void setTyp(const QString &v);
    std::uint8_t WymaganeUmiejscowienie() const;
    void setWymaganeUmiejscowienie(int v);

signals:
    void Dirty(bool IsDirty);

private:
    void markDirty();
    void setText(QString &field, const QString &v);
    void setFlag(QString &field, int v);

    bool m_IsDirty = false;
    std::int32_t m_idUmowa = 0;
    std::int32_t m_IdProdHandl = 0;
    QDate m_dataWydania = QDate(1900, 1, 1);
    Currency m_CenaBrutto;
    std::int32_t m_id = 0;
    QString m_Kod;
    QString m_KodWgRozporzadzenia;
    QString m_KodSwiadczenia = QStringLiteral("Empty");
    QString m_Opis;
    Currency m_LimitCeny;
    Currency m_Refundacja;
    QString m_Rodzaj = QStringLiteral("0");
    QString m_Aktywny = QStringLiteral("1");
    Decimal m_IloscSztuk;
    Decimal m_LimitIlosciowy;
    std::int32_t m_okres = 0;
    QString m_OkresJednostka = QStringLiteral("M");
    Value m_DataOd = Value::null();
    QString m_CenaJednostkowa = QStringLiteral("N");
    QString m_ZaopatrzenieComiesieczne = QStringLiteral("N");
    QString m_Typ = QStringLiteral("S");
    QString m_WymaganeUmiejscowienie = QStringLiteral("N");
};
