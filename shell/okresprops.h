#pragma once
// A reporting period: a year (as typed, empty for none) and a month (0 for the whole
// year), with the first and last day it covers; the filter of lists, reports and exports.
#include <QDate>
#include <QString>
#include <QtGlobal>

class okresProps {
public:
    okresProps();  // the current calendar year, the whole year

    QString Rok() const { return m_rok; }
    void setRok(const QString &rok) { m_rok = rok; }
    quint8 Miesiac() const { return m_miesiac; }
    void setMiesiac(quint8 miesiac) { m_miesiac = miesiac; }

    // Without a year: 1790-01-01 to 2099-12-31, the whole range the program accepts.
    // A year that is not a whole number gives an invalid date.
    QDate DataOd() const;
    QDate DataDo() const;

private:
    QString m_rok;
    quint8 m_miesiac = 0;
};
