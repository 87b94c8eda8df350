/*
 * Builds the month's order-verification report. WeryfikacjaPersist supplies the rows and header
 * values, the "ww.clr" definition is filled with them, and the document is named after the
 * provider and the month of DataOd.
 */
#include "printing/weryfikacjarpt.h"
#include "printing/weryfikacjapersist.h"
#include "printing/zestawienienazwa.h"
#include "printing/zestawienierpt.h"
#include "shell/functions.h"

bool WeryfikacjaRpt::ShowReport(const QDate &DataOd, const QDate &DataDo, std::unique_ptr<report::Report> &Raport,
                                QString &msg)
{
    msg.clear();
    std::optional<Recordset> rs;
    QString kod, umowa, okres;
    // The loader's message is passed on unchanged and Raport is not touched.
    if (!WeryfikacjaPersist().Load(DataOd, DataDo, rs, kod, umowa, okres, msg))
        return false;
    // *rs holds a value here, because Load returns true only after setting it.
    if (!zestawienie::otworzRaport(QStringLiteral("ww.clr"), std::make_shared<report::RecordsetRows>(*rs),
                                   {{QStringLiteral("{?KodSwiadczeniodawcy}"), Functions::NzStr(Value(kod))},
                                    {QStringLiteral("{?NumerUmowy}"), Functions::NzStr(Value(umowa))},
                                    {QStringLiteral("{?Okres}"), Functions::NzStr(Value(okres))}},
                                   QStringLiteral("WeryfikacjaRpt"), "ShowReport", Raport, msg))
        return false;
    // The name is set only once the definition has opened.
    Raport->setDocumentName(nazwaDokumentu(kod, DataOd));
    return true;
}

QString WeryfikacjaRpt::nazwaDokumentu(const QString &KodSwiadczeniodawcy, const QDate &DataOd)
{
    return zestawienie::nazwaMiesiaca(QStringLiteral("Weryfikacja wniosków"), KodSwiadczeniodawcy, DataOd.year(),
                                      DataOd.month());
}
