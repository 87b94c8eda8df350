#pragma once
// The current working period: the settlement year and month the order, report and
// transfer screens start from, and the work mode the year decides.
#include <QDate>
#include <QString>
#include <QtGlobal>

class okresBiezacyProps {
public:
    // Saves the year and month so that Cancel can put them back.
    void BeginEdit();
    void Cancel();

    quint8 Miesiac() const { return m_miesiac; }
    void setMiesiac(quint8 miesiac) { m_miesiac = miesiac; }
    qint16 Rok() const { return m_rok; }
    void setRok(qint16 rok) { m_rok = rok; }

    // 1 from the settlement year 2008 on, else 0.
    int UIVersion() const;
    // First and last day of the month (a month 0 or 13 counts on into the year
    // before or after); invalid while the year is not a calendar year (0).
    QDate DataOd() const;
    QDate DataDo() const;

    // Whether the year `rok` keeps the current work mode; when not, `msg` tells why
    // (and is left alone otherwise).
    bool ValidRok(qint16 rok, QString &msg) const;

private:
    qint16 m_rok = 0;
    quint8 m_miesiac = 0;
    qint16 m_savedRok = 0;
    quint8 m_savedMiesiac = 0;
};
