#pragma once
// The verification report of a month's orders as a filled report ("ww.clr").
#include "platform/report/report.h"
#include <QDate>
#include <QString>
#include <memory>

class WeryfikacjaRpt {
public:
    // False with msg: the loader's message (nothing to list included) or the report's
    // when its definition cannot be opened; Raport is then left as it was.
    bool ShowReport(const QDate &DataOd, const QDate &DataDo, std::unique_ptr<report::Report> &Raport, QString &msg);
};
