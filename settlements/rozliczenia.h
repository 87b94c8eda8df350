#pragma once
// The settlement report list. So far: loading the reports of a month.
#include "platform/recordset/recordset.h"
#include <QString>
#include <optional>

class rozliczenia {
public:
    // See RozliczeniaPersist::Load: the reports of year `rok`, month `okres` ("0" for
    // every month), newest first.
    static bool Load(const QString &rok, const QString &okres, std::optional<Recordset> &rsRozliczenia, QString &msg);
};
