#pragma once
// One position of an order while it is edited: the item, quantity, price limit, gross
// amount, refund and co-payment, the waiting-period end, the supply period and the side
// of the body. The position dialog edits it in place and the position rules read and
// fill it; the order services write it into the order's positions set.
//
// Tracked setters store and mark dirty only when the value differs; plain setters only
// store. Only the two period setters emit ChangeDlugoscOkresu.
#include "platform/value/currency.h"
#include "platform/value/decimal.h"
#include <QDate>
#include <QObject>
#include <QString>
#include <optional>

class wniosekPozycjaProps : public QObject {
    Q_OBJECT
public:
    explicit wniosekPozycjaProps(QObject *parent = nullptr) : QObject(parent) {}

    bool IsNew() const { return m_IsNew; }
    void setIsNew(bool v) { m_IsNew = v; }
    bool IsDirty() const { return m_IsDirty; }
    void setIsDirty(bool v) { m_IsDirty = v; }
    bool NowyTypWniosku() const { return m_NowyTypWniosku; }
    void setNowyTypWniosku(bool v) { m_NowyTypWniosku = v; }
    int id() const { return m_id; }
    void setid(int v) { m_id = v; }
    int IdWniosku() const { return m_IdWniosku; }
    void setIdWniosku(int v) { m_IdWniosku = v; }

    QString KodSrodka() const;
    void setKodSrodka(const QString &v);
    qint64 IdProdHandl() const { return m_IdProdHandl; }
    void setIdProdHandl(qint64 v);
    int Ilosc() const { return m_Ilosc; }
    void setIlosc(int v);
    int LimitIlosciowy() const { return m_LimitIlosciowy; }
    void setLimitIlosciowy(int v);
    // Price limit of the position; nullopt until one is set.
    std::optional<Currency> LimitCenowy() const { return m_LimitCenowy; }
    void setLimitCenowy(const std::optional<Currency> &v);
    // Gross amount and refund read rounded to two places (halves to even); the setters
    // compare the unrounded value.
    Currency Brutto() const { return m_Brutto.roundedTo2(); }
    void setBrutto(Currency v);
    Currency Refundacja() const { return m_Refundacja.roundedTo2(); }
    void setRefundacja(Currency v);
    // Refund percentage (0 to 100) used for the limit; nullopt until one is set.
    std::optional<Decimal> RefundacjaProcent() const { return m_RefundacjaProcent; }
    void setRefundacjaProcent(const std::optional<Decimal> &v);
    // Gross minus refund (unrounded), never below 0, then rounded to two places. The
    // setter only marks the record dirty on a change of a value the getter never reads.
    Currency Doplata() const;
    void setDoplata(Currency v);
    std::optional<QDate> Karencja() const { return m_Karencja; }
    void setKarencja(const std::optional<QDate> &v) { m_Karencja = v; }
    QString Uprawnienie() const;
    void setUprawnienie(const QString &v) { m_Uprawnienie = v; }
    // The entitlement is IB, IW or OB.
    bool Refundacja100Procent() const;
    // "S" item, "N" repair.
    QString TypPrzedmiotu() const;
    void setTypPrzedmiotu(const QString &v);

    // The supply period: first month (year and month) and the number of months from the
    // first to the last month (the length minus one). OkresOd/OkresDo are the first days
    // of the first and the last month; nullopt when there is no period.
    std::optional<QDate> OkresOd() const;
    void setOkresOd(const std::optional<QDate> &v);
    std::optional<QDate> OkresDo() const;
    void setOkresDo(const std::optional<QDate> &v);
    std::optional<int> OkresVivediziradeOdRok() const { return m_OkresRok; }
    void setOkresVivediziradeOdRok(const std::optional<int> &v) { m_OkresRok = v; }
    quint8 OkresVivediziradeOdMiesiac() const { return m_OkresMiesiac; }
    void setOkresVivediziradeOdMiesiac(quint8 v) { m_OkresMiesiac = v; }
    // The period length in months (difference plus one); nullopt for none. The setter
    // stores the length minus one.
    std::optional<int> OkresVivediziradeDlugosc() const;
    void setOkresVivediziradeDlugosc(const std::optional<int> &v);

    // Benefit code; "Empty" when none is held.
    QString KodSwiadczenia() const;
    void setKodSwiadczenia(const QString &v);
    // Side of the body: 0 "N" none, 1 "L" left, 2 "P" right, 3 "O" both. The number maps
    // to and from the stored letter; any other letter reads as 0.
    int Umiejscowienie() const;
    void setUmiejscowienie(int v);
    QString UmiejscowienieAsStr() const { return m_Umiejscowienie; }
    void setUmiejscowienieAsStr(const QString &v) { m_Umiejscowienie = v; }
    bool WymaganeUmiejscowienie() const { return m_WymaganeUmiejscowienie; }
    void setWymaganeUmiejscowienie(bool v) { m_WymaganeUmiejscowienie = v; }
    bool KartaVivedizirade() const { return m_KartaVivedizirade; }
    void setKartaVivedizirade(bool v) { m_KartaVivedizirade = v; }

signals:
    // Months from the first to the last month of the period; 0 when there is none or
    // the difference is negative (capped at 255).
    void ChangeDlugoscOkresu(quint8 dlugoscOkresu);

private:
    template <typename T> void track(T &field, const T &v);
    void periodChanged();

    bool m_IsNew = true;
    bool m_IsDirty = false;
    bool m_NowyTypWniosku = false;
    int m_id = 0;
    int m_IdWniosku = 0;
    QString m_KodSrodka;
    qint64 m_IdProdHandl = 0;
    int m_Ilosc = 0;
    int m_LimitIlosciowy = 0;
    std::optional<Currency> m_LimitCenowy;
    Currency m_Brutto, m_Refundacja, m_Doplata;
    std::optional<Decimal> m_RefundacjaProcent;
    std::optional<QDate> m_Karencja;
    QString m_Uprawnienie;
    QString m_TypPrzedmiotu;
    std::optional<int> m_OkresRok;
    quint8 m_OkresMiesiac = 0;
    std::optional<int> m_OkresRoznica;
    QString m_KodSwiadczenia;
    QString m_Umiejscowienie;
    bool m_WymaganeUmiejscowienie = false;
    bool m_KartaVivedizirade = false;
};
