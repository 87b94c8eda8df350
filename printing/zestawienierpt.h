#pragma once
// The statements of a settlement report as filled reports: the summary (one definition)
// and the detail statement in its two sets of definitions, the definition of the detail
// chosen by the report type. Each call loads its data afresh; nothing is kept between
// calls. On success the caller owns the report and hands it to the preview window.
#include "platform/report/report.h"
#include <QString>
#include <cstdint>
#include <memory>

class ZestawienieZbiorczeRpt {
public:
    // False with msg (the loader's message, or the report's when the definition cannot be
    // opened); Raport is then left as it was.
    bool ShowReport(std::int64_t IdRaportu, const QString &OddzialKod, const QString &OddzialNazwa,
                    std::uint8_t SortWg, std::unique_ptr<report::Report> &Raport, QString &msg);
};

class ZestawienieSzczegolyRpt {
public:
    // The first set: the header values of the report.
    bool ShowReportVer10(std::int64_t IdRaportu, const QString &OddzialKod, const QString &OddzialNazwa,
                         std::uint8_t SortWg, std::unique_ptr<report::Report> &Raport, QString &msg);
    // The second set: the supplier's name and address from the settings, the place and
    // the day of the print.
    bool ShowReportVer20(std::int64_t IdRaportu, const QString &OddzialKod, const QString &OddzialNazwa,
                         std::uint8_t SortWg, std::unique_ptr<report::Report> &Raport, QString &msg);

    // The definition file of the detail statement for a report type.
    static QString Definicja(const QString &rozliczTyp, bool drugiZestaw);

private:
    bool show(bool drugiZestaw, std::int64_t IdRaportu, const QString &OddzialKod, const QString &OddzialNazwa,
              std::uint8_t SortWg, std::unique_ptr<report::Report> &Raport, QString &msg);
};

namespace zestawienie {
// Opens a definition of the program, binds the rows and sets every parameter field the
// definition has and `values` names. False with the sentence of a failed print and the
// reason, logged under owner.operation.
bool otworzRaport(const QString &fileName, std::shared_ptr<const report::Rows> rows,
                  const std::vector<std::pair<QString, QString>> &values, const QString &owner, const char *operation,
                  std::unique_ptr<report::Report> &Raport, QString &msg);
}  // namespace zestawienie
