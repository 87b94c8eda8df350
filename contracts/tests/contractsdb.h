#pragma once
// A fresh data folder holding "baza.mdb" made from the branch template and migrated to
// the program's schema, opened as Global::gDBConnection in work mode 1. The migration
// runs once per test program; every test gets a copy. Helpers write contract rows
// behind the code's back and count what is stored.
#include "platform/db/connection.h"
#include "testsupport/tempdatafolder.h"
#include <QDate>
#include <QString>
#include <memory>
#include <ostream>

namespace contractstest {

class ContractsDb {
public:
    ContractsDb();
    ~ContractsDb();
    ContractsDb(const ContractsDb &) = delete;
    ContractsDb &operator=(const ContractsDb &) = delete;

    db::Connection &conn();
    QString file(const QString &name) const { return m_folder.file(name); }
    QString folder() const { return m_folder.path(); }

    // A contract header row as another program would have left it.
    void addUmowa(int id, int rok, const QString &kodUmowy = QStringLiteral("U-1"), int nrGen = 1,
                  const QString &rodzaj = QStringLiteral("U"), const QString &owjuv = QStringLiteral("7"));
    // One row in each child table of the contract, with the contract's id in its keys.
    void addChildren(int id);
    void addRange(const QString &kodKomorki, int od, int doo, int domyslny);
    qint64 count(const QString &table, int idUmowy);
    qint64 scalar(const QString &sql, const std::vector<Value> &binds = {});

private:
    testsupport::TempDataFolder m_folder;
};

}  // namespace contractstest

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
