/*
 * Names a statement's document: the kind alone, made fit for a file name, unless the report header
 * can be read, in which case the name also carries the provider code and the month.
 */
#include "printing/zestawienienazwa.h"
#include "contracts/umowactr.h"
#include "contracts/umowaprops.h"
#include "platform/core/nazwapliku.h"
#include "printing/zestawieniedane.h"
#include "shell/persistsupport.h"

namespace zestawienie {

QString nazwaDokumentu(std::int64_t IdRaportu, int rodzaj)
{
    // Any rodzaj other than 0 is named as the detail statement.
    const QString co = rodzaj == 0 ? QStringLiteral("Zestawienie zbiorcze") : QStringLiteral("Zestawienie szczegółowe");
    QString nazwa = nazwaPliku::czytelna(co);
    PersistSupport::logged(QStringLiteral("ZestawienieNazwa"), "nazwaDokumentu", [&] {
        const std::optional<Naglowek> n = czytajNaglowek(IdRaportu);
        if (!n)
            return;
        QString kod = n->KodDuzedavivaa;
        if (n->Rok >= 2008) {
            umowaProps umowa;
            QString ignored;
            umowaCtr::LoadByRok(umowa, n->Rok, ignored);
            // An id of 0 counts as no contract for the year, so the header's own code stays.
            if (umowa.IDUmowy() != 0)
                kod = umowa.KodSwiadczeniodawcy();
        }
        nazwa = nazwaMiesiaca(co, kod, n->Rok, n->Miesiac);
    });
    return nazwa;
}

QString nazwaMiesiaca(const QString &co, const QString &kod, int rok, int miesiac)
{
    QString nazwa = co;
    if (!kod.trimmed().isEmpty())
        nazwa += QLatin1Char(' ') + kod.trimmed();
    // Rok 2009 and miesiac 3 give " 2009-03".
    nazwa += QStringLiteral(" %1-%2").arg(rok, 4, 10, QLatin1Char('0')).arg(miesiac, 2, 10, QLatin1Char('0'));
    return nazwaPliku::czytelna(nazwa);
}

}  // namespace zestawienie
