#pragma once
// The choice of the export dialog: a month of a year and a supplier branch. The month
// and year live in a period record, which gives the first and the last day.
#include "shell/okresprops.h"
#include <QDate>
#include <QString>
#include <QtGlobal>

class WnioskiEksportProps {
public:
    WnioskiEksportProps();  // the current calendar year, no month, no branch

    quint8 Miesiac() const { return m_okres.Miesiac(); }
    void setMiesiac(quint8 v) { m_okres.setMiesiac(v); }
    // The year as a number; a year the period cannot read gives 0.
    int Rok() const;
    void setRok(int v) { m_okres.setRok(QString::number(v)); }
    QString KodFilii() const;
    void setKodFilii(const QString &v) { m_KodFilii = v; }

    // First day of the month (1 January without a month) and the last day of it
    // (31 December without a month).
    QDate DataOd() const { return m_okres.DataOd(); }
    QDate DataDo() const { return m_okres.DataDo(); }

private:
    okresProps m_okres;
    QString m_KodFilii;
};
