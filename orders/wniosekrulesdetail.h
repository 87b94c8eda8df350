#pragma once
// What the order rule files share: reading a positions row the way the rules read it
// (texts trimmed, nothing as 0), the item look-up for a position, and the owner the
// rules' failures are logged under.
#include "catalogue/srodekprops.h"
#include "platform/recordset/recordset.h"
#include "platform/value/decimal.h"
#include "shell/logged.h"
#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>

namespace wniosekRulesDetail {

QString str(const Recordset &rs, const char *field);
// The number in the field; 0 for null, empty or a text without digits.
Decimal dec(const Recordset &rs, const char *field);
// The whole number in the field (truncated); 0 as dec().
std::int64_t whole(const Recordset &rs, const char *field);

// A fresh item record of the code, loaded from the contract `idUmowa` valid on `data`
// (or from the catalogue when idUmowa is 0). The load's answer is not read: an item that
// is not found (or a failed load, which logs itself) leaves the defaults, id 0.
std::unique_ptr<srodekProps> wczytajSrodek(const QString &kod, std::int32_t idUmowa, const QDate &data);

// The owner the rules log their failures under (Functions::Logged): "wniosek.<rule>".
inline const QString RulesOwner = QStringLiteral("wniosek");

}  // namespace wniosekRulesDetail
