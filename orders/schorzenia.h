#pragma once
// The disease dictionary: the list, its search, the description of a code and the
// existence check. Holds no state.
#include "platform/recordset/recordset.h"
#include <QString>
#include <optional>

class schorzenia {
public:
    static bool Load(std::optional<Recordset> &rsSchorzenia, QString &msg);
    // Clears any filter; a non-empty search keeps the rows whose Kod or Opis contains it
    // (letter case ignored, Polish letters included, the text taken literally).
    static void Filter(std::optional<Recordset> &rsSchorzenia, const QString &search);
    // The description of the code, "" when the dictionary does not hold it exactly.
    static QString GetSchorzenieOpis(const QString &kod);
    static bool KodSchorzeniaExist(const QString &kod, QString &msg);
};
