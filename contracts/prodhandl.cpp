/*
 * Passes product loading through to ProdHandlPersist and filters a product list held in memory.
 * Filter narrows the recordset in place. Each condition replaces the recordset with a filtered
 * copy, so the next condition only sees the rows left by the one before.
 */
#include "contracts/prodhandl.h"
#include "shell/functions.h"
#include <array>

bool prodHandl::Load(std::shared_ptr<prodHandlProps> &props, QString &msg)
{
    return ProdHandlPersist::Load(props, msg);
}

QString prodHandl::GetNazwaProduktuById(std::int32_t IdProdHandl)
{
    return ProdHandlPersist::GetNazwaProduktuById(IdProdHandl);
}

bool prodHandl::GetProdHandlListByIdUmowa(Recordset &rsListaProduktow, std::int32_t idUmowa, QString &msg)
{
    return ProdHandlPersist::GetProdHandlListByIdUmowa(rsListaProduktow, idUmowa, msg);
}

bool prodHandl::GetProdHandlListByPlan(Recordset &rsListaProduktow, const umowaPlanProps &planProps, QString &msg)
{
    return ProdHandlPersist::GetProdHandlListByPlan(rsListaProduktow, planProps, msg);
}

namespace {

// Keeps the rows that pass, as a copy of their own.
void narrow(Recordset &rs, const Recordset::Predicate &keep)
{
    // Copying after setFilter is what makes each later call narrow the rows already kept, rather
    // than the whole list. moveFirst leaves the cursor on the first row that remains.
    rs.setFilter(keep);
    rs = rs.copy();
    rs.moveFirst();
}

}  // namespace

void prodHandl::Filter(Recordset &rsProdukty, const QString &search, const QString &PodstawaRealizacji,
                       const QString &RodzajVivedizirade)
{
    if (rsProdukty.fieldCount() == 0)
        return;
    // Any filter left set on the list is dropped, so the narrowing starts from all of its rows.
    rsProdukty.clearFilter();

    if (!Functions::NzStr(Value(search)).isEmpty()) {
        static const std::array<const char *, 5> texts = {"KodProdHandl", "KodSrodka", "Nazwa", "Producent", "Model"};
        std::vector<int> columns;
        for (const char *name : texts) {
            const int i = rsProdukty.fieldIndex(QLatin1String(name));
            if (i >= 0)
                columns.push_back(i);
        }
        const int idColumn = rsProdukty.fieldIndex(QStringLiteral("IdProdHandl"));
        // Each word narrows separately. For example, "abc 12" first keeps the rows containing abc,
        // then those containing 12 or whose IdProdHandl is 12.
        for (const QString &word : search.split(QLatin1Char(' '))) {
            const Value number(Functions::NzDec(Value(word)).toDecimal().value_or(Decimal()));
            narrow(rsProdukty, [&](const Recordset::RowView &row) {
                for (int c : columns) {
                    const Value v = row.at(c);
                    if (!v.isNothing() && Functions::NzStr(v).contains(word, Qt::CaseInsensitive))
                        return true;
                }
                // A row with an empty IdProdHandl never matches by number.
                return idColumn >= 0 && !row.at(idColumn).isNothing() && Value::compare(row.at(idColumn), number) == 0;
            });
        }
    }

    auto byColumn = [&rsProdukty](const char *name, const QString &wanted) {
        const QString w = Functions::NzStr(Value(wanted));
        const int column = rsProdukty.fieldIndex(QLatin1String(name));
        // An empty wanted value, or a list without that column, leaves the list as it is.
        if (w.isEmpty() || column < 0)
            return;
        narrow(rsProdukty, [&](const Recordset::RowView &row) {
            return Functions::NzStr(row.at(column)).compare(w, Qt::CaseInsensitive) == 0;
        });
    };
    byColumn("PodstawaRealizacji", PodstawaRealizacji);
    byColumn("RodzajVivedizirade", RodzajVivedizirade);
}
