#pragma once
// A copy of the migrated branch database (schematesting::MigratedDb) in work mode 1.
// Helpers write contract rows behind the code's back and count what is stored.
#include "schema/testing/migrateddb.h"
#include <QString>
#include <ostream>
#include <vector>

namespace contractstest {

class ContractsDb : public schematesting::MigratedDb {
public:
    ContractsDb();
    ~ContractsDb();

    // A contract header row as another program would have left it.
    void addUmowa(int id, int rok, const QString &kodUmowy = QStringLiteral("U-1"), int nrGen = 1,
                  const QString &rodzaj = QStringLiteral("U"), const QString &owjuv = QStringLiteral("7"));
    // One row in each child table of the contract, with the contract's id in its keys.
    void addChildren(int id);
    void addRange(const QString &kodKomorki, int od, int doo, int domyslny);
    qint64 count(const QString &table, int idUmowy);
    qint64 scalar(const QString &sql, const std::vector<Value> &binds = {});
};

}  // namespace contractstest

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
