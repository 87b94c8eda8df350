/*
 * Implements the shared helpers. The row readers turn null or unreadable fields into empty text or
 * 0 through the Functions Nz conversions. The item look-up fills a fresh record's key fields
 * before loading it.
 */
#include "orders/wniosekrulesdetail.h"
#include "catalogue/srodek.h"
#include "shell/functions.h"

namespace wniosekRulesDetail {

QString str(const Recordset &rs, const char *field)
{
    return Functions::NzStr(rs.value(QString::fromLatin1(field)));
}

Decimal dec(const Recordset &rs, const char *field)
{
    const Value v = Functions::NzDec(rs.value(QString::fromLatin1(field)));
    // A value that still does not read as a decimal gives a default Decimal.
    return v.toDecimal().value_or(Decimal());
}

std::int64_t whole(const Recordset &rs, const char *field)
{
    return dec(rs, field).toInt64().value_or(0);
}

std::unique_ptr<srodekProps> wczytajSrodek(const QString &kod, std::int32_t idUmowa, const QDate &data)
{
    auto item = std::make_unique<srodekProps>();
    item->setKod(kod);
    item->setidUmowa(idUmowa);
    item->setdataWydania(data);
    QString msg;
    srodek::Load(*item, msg);
    return item;
}

}  // namespace wniosekRulesDetail
