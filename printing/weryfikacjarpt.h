#pragma once
// The verification report of a month's orders as a filled report ("ww.clr").
#include "platform/report/report.h"
#include <QDate>
#include <QString>
#include <memory>

class WeryfikacjaRpt {
public:
    // The report named as a user looks for it among their files, as the statements are
    // (what it is, whose, which month), so that a PDF is not proposed as "ww.pdf". False
    // with msg: the loader's message (nothing to list included) or the report's when its
    // definition cannot be opened; Raport is then left as it was.
    bool ShowReport(const QDate &DataOd, const QDate &DataDo, std::unique_ptr<report::Report> &Raport, QString &msg);
    // "Weryfikacja wniosków <provider code> yyyy-MM", the code left out when there is none.
    static QString nazwaDokumentu(const QString &KodSwiadczeniodawcy, const QDate &DataOd);
};
