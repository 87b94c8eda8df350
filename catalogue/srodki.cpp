/*
 * Wraps SrodkiPersist's list loads and catalogue wipe in Functions::Logged under the owner
 * "Srodki". It also filters a loaded recordset in memory by installing a row predicate on it.
 */
#include "catalogue/srodki.h"
#include "catalogue/cataloguesql.h"
#include "catalogue/srodkipersist.h"
#include "shell/functions.h"
#include "shell/logged.h"
#include <optional>
#include <vector>

namespace {

const QString kOwner = QStringLiteral("Srodki");

}  // namespace

bool Srodki::Load(Recordset &rsSrodki, QString &strMsg, int grupa, bool showUsuniete)
{
    return Functions::Logged(kOwner, "Load", [&] { return SrodkiPersist::Load(rsSrodki, strMsg, grupa, showUsuniete); });
}

bool Srodki::LoadFromUmowa(Recordset &rsSrodki, std::int32_t idUmowa, QString &msg)
{
    return Functions::Logged(kOwner, "LoadFromUmowa", [&] { return SrodkiPersist::LoadFromUmowa(rsSrodki, idUmowa, msg); });
}

bool Srodki::DeleteAll(QString &msg)
{
    return Functions::Logged(kOwner, "DeleteAll", [&] { return SrodkiPersist::DeleteAll(msg); });
}

void Srodki::Filter(Recordset &rsSrodki, const QString &search)
{
    // The previous filter is cleared first, so a new search never narrows an old one and a blank
    // search leaves every row shown.
    rsSrodki.clearFilter();
    if (Functions::NzStr(Value(search)).isEmpty())
        return;
    // Looks up each column by name and drops the names the recordset lacks. The same filter
    // therefore works on the catalogue list and on the contract list.
    auto columns = [&rsSrodki](std::initializer_list<const char *> names) {
        std::vector<int> out;
        for (const char *name : names) {
            const int i = rsSrodki.fieldIndex(QLatin1String(name));
            if (i >= 0)
                out.push_back(i);
        }
        return out;
    };
    const std::vector<int> texts = columns({"Kod", "Opis", "KodWGRozp", "KodSwiadczenia"});
    std::vector<int> numbers;
    // The numeric columns are consulted only when the search text parses as a number. For "12,5"
    // the price limit, refund and quantity are checked; for "abc" the numbers list stays empty and
    // only the text columns match.
    const std::optional<Decimal> number = cataloguesql::polishNumber(search);
    if (number)
        numbers = columns({"LimitCeny", "Refundacja", "IloscSztuk"});
    const Value wanted = number ? Value(*number) : Value();
    // The predicate captures copies of the column lists, the number and the search text, so it
    // stays valid after this call returns.
    rsSrodki.setFilter([texts, numbers, wanted, search](const Recordset::RowView &row) {
        for (int c : texts) {
            if (Functions::NzStr(row.at(c)).contains(search, Qt::CaseInsensitive))
                return true;
        }
        for (int c : numbers) {
            const Value v = row.at(c);
            // Non-numeric cells, such as a null price limit, are skipped before the comparison, so
            // they never match.
            if (v.isNumeric() && Value::compare(v, wanted) == 0)
                return true;
        }
        return false;
    });
}
