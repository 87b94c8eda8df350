#pragma once
// A migrated branch database of its own, opened as Global::gDBConnection, and a
// logged-in user "Kowalska".
#include "schema/testing/migrateddb.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <ostream>

namespace patientstest {

class PatientsDb : public schematesting::MigratedDb {
public:
    PatientsDb() { logIn(QStringLiteral("Kowalska")); }

    struct Row {
        QString pesel{};
        QString nazwisko{};
        QString imie{};
        QString miasto{};
        QString ulica{};
        QString kod{};
        QString upr = QStringLiteral("U");
        QString aktywny = QStringLiteral("1");
    };
    // A patient row written behind the code's back; its id.
    std::int32_t add(const Row &r);
    // The number of change-log rows of a patient.
    int logRows(std::int32_t id);
    // An order of the PESEL, as the orders subsystem stores one.
    void addOrder(const QString &pesel, const QString &aktywny = QStringLiteral("1"));
};

// A valid PESEL made from the number: ten digits and their check digit.
QString validPesel(std::int64_t n);

}  // namespace patientstest

// Readable texts in the failure messages of the patient tests.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}';
}
