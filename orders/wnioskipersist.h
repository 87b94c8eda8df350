/*
 * Declares the SQL side that wnioski forwards to one for one; unlike wnioski::Load, Load here has
 * no defaults and every filter argument must be given.
 */
#pragma once
// SQL of the order lists (see wnioski for what each list holds). Works on
// Global::gDBConnection; failures are logged under "WnioskiPersist.<operation>".
#include "platform/recordset/recordset.h"
#include <QDate>
#include <QString>
#include <optional>

class WnioskiPersist {
public:
    // The list loads return false with strMsg set on failure; the two Exist checks return false
    // both on an error and when nothing is found.
    static bool Load(const QDate &DataOd, const QDate &DataDo, std::optional<Recordset> &rsWnioski, QString &strMsg,
                     const QString &Pesel, bool showUsuniete, const QString &typZelecenia, const QString &Rodzaj);
    static bool Load2Excel(const QDate &DataOd, const QDate &DataDo, std::optional<Recordset> &rsWnioski,
                           QString &strMsg);
    static bool LoadByPesel(const QString &Pesel, std::optional<Recordset> &rsWnioski, QString &strMsg);
    static bool LoadByKodOddzial(const QString &kodOddzial, std::optional<Recordset> &rsWnioski, QString &strMsg);
    static bool UpdateKodOddzial(const QString &kodOddzial, QString &strMsg);
    static bool ExistWnioskiWithEmptyTypZlec(const QDate &DataOd, const QDate &DataDo);
    static bool ExistWnioskiWithUwagami(const QDate &DataOd, const QDate &DataDo, const QString &rozliczTyp);
};
