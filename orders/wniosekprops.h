#pragma once
// One order (wniosek) in memory: its header, the patient data copied into it, the
// totals, the positions set, the change flags with the Dirty event, and the snapshot
// taken by BeginEdit against which IsWniosekChanged tells whether a saved field changed.
//
// Setters kinds: "tracked" setters store and mark the record dirty only when the value
// differs (texts compared exactly with the text as stored); "always" setters mark it
// dirty without comparing; plain setters only store. Every dirtying setter emits
// Dirty(true) once, after the flag is set. Text getters give the text trimmed, with NUL
// characters as blanks (Waga and KodUmowy exactly as stored).
#include "platform/recordset/recordset.h"
#include "platform/value/currency.h"
#include "platform/value/decimal.h"
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class oddzialProps;

class wniosekProps : public QObject {
    Q_OBJECT
public:
    // Defaults: the issue and acceptance dates on today's day of the current period's
    // month (a day past the month's end carries into the next month), kind "Z", type
    // "S", entitlement "Empty", active, this installation, created now.
    explicit wniosekProps(QObject *parent = nullptr);
    ~wniosekProps() override;

    // While set, the Data setter skips its mandatory-number test and the DataOd setter
    // leaves Data and lpWniosku alone (the storage fills the record this way).
    void setIsLoading(bool v) { m_IsLoading = v; }
    bool IsLoading() const { return m_IsLoading; }

    bool IsNew() const { return m_IsNew; }
    void setIsNew(bool v) { m_IsNew = v; }
    bool IsDirty() const { return m_IsDirty; }
    void setIsDirty(bool v);  // emits Dirty(v), also when unchanged

    QString IdOryg() const;
    void setIdOryg(const QString &v) { m_IdOryg = v; }
    QString idInstalacji() const;
    void setidInstalacji(const QString &v) { m_idInstalacji = v; }
    int id() const { return m_id; }
    void setid(int v) { m_id = v; }
    bool PacjentNotExist() const { return m_PacjentNotExist; }
    void setPacjentNotExist(bool v) { m_PacjentNotExist = v; }
    int IdPacjent() const { return m_IdPacjent; }
    void setIdPacjent(int v) { m_IdPacjent = v; }

    QString Pesel() const;
    void setPesel(const QString &v);

    // Issue date of the items; today when never set.
    QDate Data() const;
    void setData(const QDate &v);
    // Date of acceptance for realisation; today when never set. Outside loading a change
    // moves Data to the same date (and clears lpWniosku on a change of month).
    QDate DataOd() const;
    void setDataOd(const QDate &v);
    // Date of the prescription; nullopt for none. Assigning none always marks dirty.
    std::optional<QDate> dataZlecenia() const;
    void setdataZlecenia(const std::optional<QDate> &v);

    // The same three dates as stored, with the time of day they carry (midnight for a date
    // set as a day, today at midnight for one never set). A date set again as the same day
    // keeps its time; the storage reads and writes these.
    QDateTime DataCzas() const;
    void setDataCzas(const QDateTime &v);
    QDateTime DataOdCzas() const;
    void setDataOdCzas(const QDateTime &v);
    std::optional<QDateTime> dataZleceniaCzas() const { return m_dataZlecenia; }
    void setdataZleceniaCzas(const std::optional<QDateTime> &v);

    QString Nazwisko() const;
    void setNazwisko(const QString &v);
    QString Imie() const;
    void setImie(const QString &v);
    // Entitlement code (U, IB, IW, OB) or "Empty".
    QString Uprawnienie() const;
    void setUprawnienie(const QString &v);
    QString KodPocztowy() const;
    void setKodPocztowy(const QString &v);
    QString Ulica() const;
    void setUlica(const QString &v);
    QString Miasto() const;
    void setMiasto(const QString &v);
    QString KodOddzialu() const;
    void setKodOddzialu(const QString &v);
    // "Z" confirmed order, "K" supply card.
    QString Rodzaj() const;
    void setRodzaj(const QString &v);
    QString NrDokumentu() const;
    void setNrDokumentu(const QString &v);

    // The positions set (columns: wniosekPozycje.h). Every read gives a fresh,
    // independent copy (nullopt when none is held); the setter keeps the given set itself
    // and always marks the record dirty.
    std::optional<Recordset> Pozycje() const;
    // The held set itself, for reading its visible rows by index (valueAt) without a
    // copy; nullptr when none is held. Valid until the next setPozycje.
    const Recordset *PozycjeDoOdczytu() const { return m_Pozycje ? &*m_Pozycje : nullptr; }
    void setPozycje(std::optional<Recordset> v);
    bool HasPozycje() const { return m_Pozycje.has_value(); }

    // Totals over the positions. The amounts read rounded to two places (halves to
    // even); the setters compare the unrounded value.
    int Ilosc() const { return m_Ilosc; }
    void setIlosc(int v);
    Currency Brutto() const { return m_Brutto.roundedTo2(); }
    void setBrutto(Currency v);
    Currency Refundacja() const { return m_Refundacja.roundedTo2(); }
    void setRefundacja(Currency v);
    Currency Doplata() const { return m_Doplata.roundedTo2(); }
    void setDoplata(Currency v);

    // "1" active, "0" deleted.
    QString Aktywny() const;
    void setAktywny(const QString &v) { m_Aktywny = v; }
    // "S" supply, "N" repair, "NULL" undetermined (stored as a null column). Always dirty.
    QString TypZlecenia() const;
    void setTypZlecenia(const QString &v);
    // Disease code. Always dirty.
    QString KodSchorzenia() const;
    void setKodSchorzenia(const QString &v);
    // Sequence number within the month, 0 for none.
    Decimal lpWniosku() const { return m_lpWniosku; }
    void setlpWniosku(const Decimal &v);
    quint8 NadajLpAutomatycznie() const { return m_NadajLpAutomatycznie; }
    void setNadajLpAutomatycznie(quint8 v) { m_NadajLpAutomatycznie = v; }
    QString InsUser() const;
    void setInsUser(const QString &v) { m_InsUser = v; }
    QDateTime InsData() const { return m_InsData; }
    void setInsData(const QDateTime &v) { m_InsData = v; }
    // Weight of the payer's remarks ("B", "O", "I"), as stored.
    QString Waga() const { return m_Waga; }
    void setWaga(const QString &v) { m_Waga = v; }
    int IdRaport() const { return m_IdRaport; }
    void setIdRaport(int v) { m_IdRaport = v; }
    QString KodUmowy() const { return m_KodUmowy; }
    void setKodUmowy(const QString &v) { m_KodUmowy = v; }
    int idUmowa() const { return m_idUmowa; }
    void setidUmowa(int v) { m_idUmowa = v; }

    // Derived from the stored Data and the settings dates of the start-up; all False
    // while Data was never set.
    bool NowyTypWniosku() const;            // Data later than gNowyWniosekOdDaty
    bool IsObowiazkoweLpNaWniosku() const;  // Data on or after gObowiazujeKomunikat21
    bool IsRozNaSprawozdPrzyrost() const;   // Data on or after gDataOdKomunikatQRTEK

    // The branch record the order services attach (none until then).
    std::shared_ptr<::oddzialProps> oddzialProps() const { return m_oddzialProps; }
    void setoddzialProps(std::shared_ptr<::oddzialProps> v) { m_oddzialProps = std::move(v); }

    // Ids of positions removed from an order that a settlement report holds; neither
    // stored nor copied.
    std::vector<int> &DeletePoz() { return m_DeletePoz; }
    const std::vector<int> &DeletePoz() const { return m_DeletePoz; }

    // Takes the snapshot (a Clone) that IsWniosekChanged compares with.
    void BeginEdit();
    // True without a snapshot, for a new record, or when a saved field or the positions
    // differ from the snapshot.
    bool IsWniosekChanged() const;
    // A new record equal in the copied fields; it comes back dirty, without snapshot,
    // branch record or deleted positions.
    std::shared_ptr<wniosekProps> Clone() const;

signals:
    void Dirty(bool IsDirty);

private:
    void markDirty();
    template <typename T> void track(T &field, const T &v);

    bool m_IsLoading = false;
    bool m_IsNew = true;
    bool m_IsDirty = false;
    QString m_IdOryg;
    QString m_idInstalacji;
    int m_id = 0;
    bool m_PacjentNotExist = false;
    int m_IdPacjent = 0;
    QString m_Pesel;
    std::optional<QDateTime> m_Data;
    std::optional<QDateTime> m_DataOd;
    std::optional<QDateTime> m_dataZlecenia;
    QString m_Nazwisko, m_Imie, m_Uprawnienie, m_KodPocztowy, m_Ulica, m_Miasto;
    QString m_KodOddzialu, m_Rodzaj, m_NrDokumentu;
    std::optional<Recordset> m_Pozycje;
    int m_Ilosc = 0;
    Currency m_Brutto, m_Refundacja, m_Doplata;
    QString m_Aktywny, m_TypZlecenia, m_KodSchorzenia;
    Decimal m_lpWniosku;
    quint8 m_NadajLpAutomatycznie = 0;
    QString m_InsUser;
    QDateTime m_InsData;
    QString m_Waga;
    int m_IdRaport = 0;
    QString m_KodUmowy;
    int m_idUmowa = 0;
    std::shared_ptr<::oddzialProps> m_oddzialProps;
    std::vector<int> m_DeletePoz;
    std::shared_ptr<wniosekProps> m_snapshot;
};
