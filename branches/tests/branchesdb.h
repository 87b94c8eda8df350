/*
 * Base fixture of the branch tests: the migrated database comes through MigratedDbTest, whose conn
 * and count the helpers use. The helpers insert rows directly with SQL, without going through
 * oddzial or oddzialy, so each test starts from known data. Columns the helpers do not name are
 * left to the table's defaults.
 */
#pragma once
// A migrated branch database as Global::gDBConnection in work mode 0, and rows written
// behind the code's back: own branches, contract cells and their ranges, orders.
#include "platform/value/decimal.h"
#include "schema/testing/migrateddbtest.h"
#include "shell/global.h"
#include <QString>
#include <ostream>

namespace branchestest {

class BranchesDb : public schematesting::MigratedDbTest {
protected:
    // Work mode is reset before and after each test, so a test that switches to 1 does not leak
    // into the next one.
    void SetUp() override { Global::gUIVersion = 0; }
    void TearDown() override { Global::gUIVersion = 0; }

    // Braced lists fill the fields in this order, so the third to fifth values are town, street
    // and postal code. A branch is active unless aktywny is 0.
    struct Branch {
        QString kod;
        QString nazwa;
        QString miasto{};
        QString ulica{};
        QString kodPocztowy{};
        int aktywny = 1;
    };
    void addBranch(const Branch &b)
    {
        conn->execute(QStringLiteral("INSERT INTO T_ODDZIALY (Kod, Nazwa, AdrKod, AdrUlica, AdrMiasto, Aktywny, "
                                     "LpWnioskuOd, LpWnioskuDo) VALUES (?, ?, ?, ?, ?, ?, 0, 0)"),
                      {b.kod, b.nazwa, b.kodPocztowy, b.ulica, b.miasto, b.aktywny});
    }
    // Every cell gets the same KodRes7, KodRes8, postal code, KodTeryt and street, and the tests
    // compare against these literals.
    void addCell(int idUmowy, const QString &kod, const QString &nazwa, const QString &miasto = {})
    {
        conn->execute(QStringLiteral("INSERT INTO T_UMOWA_FILIA (IDUmowy, KodKomorki, Nazwa, KodRes7, KodRes8, KodPoczt, "
                                     "KodTeryt, Miejscowosc, Ulica) VALUES (?, ?, ?, '001', '02', '90001', '1061011', "
                                     "?, 'PIOTRKOWSKA 1')"),
                      {idUmowy, kod, nazwa, miasto});
    }
    void addRange(const QString &kod, int od, int doo, int domyslny)
    {
        conn->execute(QStringLiteral("INSERT INTO T_UMOWA_FILIA_ZAKRESY_LP (KodKomorki, LpWnioskuOd, LpWnioskuDo, "
                                     "Domyslny) VALUES (?, ?, ?, ?)"),
                      {kod, Value(Decimal(od)), Value(Decimal(doo)), domyslny});
    }
    void addOrder(const QString &kodOddzialu, const QString &aktywny = QStringLiteral("1"))
    {
        conn->execute(QStringLiteral("INSERT INTO T_WNIOSKI (Pesel, KodOddzialu, Aktywny) VALUES ('00000000000', ?, ?)"),
                      {kodOddzialu, aktywny});
    }
    // Reads the Aktywny value of the branch with that code through count; the tests expect 1 or 0.
    qint64 aktywny(const QString &kod)
    {
        return count(QStringLiteral("SELECT Aktywny FROM T_ODDZIALY WHERE Kod = ?"), {kod});
    }
};

}  // namespace branchestest

// Readable texts in the failure messages of the branch tests.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
