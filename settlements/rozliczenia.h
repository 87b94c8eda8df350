#pragma once
// The settlement report list: loading the reports of a month, filtering them in memory,
// and the start-up step that gives old report positions the branch code.
#include "platform/recordset/recordset.h"
#include <QString>
#include <array>
#include <optional>

class rozliczenia {
public:
    // See RozliczeniaPersist::Load: the reports of year `rok`, month `okres` ("0" for
    // every month), newest first.
    static bool Load(const QString &rok, const QString &okres, std::optional<Recordset> &rsRozliczenia, QString &msg);
    // Shows the reports of the type ("All": every type; the empty text: the reports
    // without a type), of the status (1 in preparation, 2 approved, else any) and, when
    // any weight letter is given, whose confirmation carries one of them.
    static void Filter(Recordset &rsRozliczenia, const QString &typRozlicz, int status,
                       const std::array<QString, 3> &wagi);
    // Report positions without a branch code get `kodOddzial`.
    static bool UpdateKodOddzial(const QString &kodOddzial, QString &msg);
};
