/*
 * Test helpers that write rows straight into the patient and order tables, count the rows of the
 * patient change log, and build PESEL numbers whose check digit is valid.
 */
#include "patients/tests/patientsdb.h"

namespace patientstest {

std::int32_t PatientsDb::add(const Row &r)
{
    // An empty text is written as NULL rather than as an empty string.
    auto orNull = [](const QString &s) { return s.isEmpty() ? Value::null() : Value(s); };
    // Consent is always stored as 1, and Aktywny takes the row's text as given.
    conn().execute(QStringLiteral("Insert Into T_PACJENCI (Pesel, Nazwisko, Imie, Uprawnienie, AdrKod, AdrUlica, AdrMiasto, "
                                  "Aktywny, ZgodaNaPrzetwarzanie) Values (?,?,?,?,?,?,?,?,1)"),
                   {orNull(r.pesel), orNull(r.nazwisko), orNull(r.imie), orNull(r.upr), orNull(r.kod), orNull(r.ulica),
                    orNull(r.miasto), Value(r.aktywny)});
    // The new row's id is narrowed to 32 bits to match the record ids.
    return std::int32_t(conn().lastInsertRowId());
}

int PatientsDb::logRows(std::int32_t id)
{
    // Gives -1 when the count cannot be read as an integer.
    return int(conn().scalar(QStringLiteral("Select Count(*) From T_PACJENCI_LOG Where Id = ?"), {Value(int(id))}).toInt64().value_or(-1));
}

void PatientsDb::addOrder(const QString &pesel, const QString &aktywny)
{
    conn().execute(QStringLiteral("Insert Into T_WNIOSKI (Pesel, Aktywny) Values (?, ?)"), {Value(pesel), Value(aktywny)});
}

QString validPesel(std::int64_t n)
{
    static constexpr int kWeights[10] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
    // Short numbers get leading zeros up to ten digits, and longer ones keep only their last ten.
    const QString digits = QString::number(n).rightJustified(10, QLatin1Char('0')).right(10);
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += digits[i].digitValue() * kWeights[i];
    // Worked example: n = 1 gives "0000000001". The sum is 1 × 3 = 3, so the check digit is (10 −
    // 3) % 10 = 7 and the result is "00000000017".
    return digits + QString::number((10 - sum % 10) % 10);
}

}  // namespace patientstest
