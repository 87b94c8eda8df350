/*
 * Verifies the orders of one settlement month. Every active order with positions dated between
 * DataOd and DataDo is reloaded with wniosek::Load and checked by the verification-report rules,
 * and each failing order becomes one row of a list sorted by order number. The year's contract
 * (from 2008 on) supplies the provider code and contract number, with the settings as fallback.
 * All the work runs inside PersistSupport::guarded, so a thrown error ends as a wrapped message
 * and a false result.
 */
#include "printing/weryfikacjapersist.h"
#include "contracts/umowactr.h"
#include "orders/wniosek.h"
#include "orders/wniosekrules.h"
#include "settings/ustawienia.h"
#include "shell/functions.h"
#include "shell/okresy.h"
#include "shell/persistsupport.h"

namespace {
const QString kOwner = QStringLiteral("WeryfikacjaPersist");
}

QString WeryfikacjaPersist::KomunikatBrakUmowy()
{
    return QStringLiteral("Nie można wykonać funkcji Werfikacja wniosków. \r\n"
                          "Do poprawnej realizacji rozliczeń z JUV wymagane jest wczytanie do programu elektronicznej "
                          "umowy z JUV (format KWL). \r\n"
                          "Brak tej umowy uniemożliwia realizację podstawowych funkcji. \r\n"
                          "Proszę zweryfikować, czy w programie dla wybranego okresu rozliczeniowego jest wczytana "
                          "umowa. ");
}

// NrWniosku is limited to 40 characters, while DataRealizacji may be null.
Recordset WeryfikacjaPersist::PustaLista()
{
    // The findings are kept whole, however long they are.
    return Recordset({{QStringLiteral("NrWniosku"), FieldType::Text, 40},
                      {QStringLiteral("DataRealizacji"), FieldType::Date},
                      {QStringLiteral("Opis"), FieldType::Text}});
}

bool WeryfikacjaPersist::Load(const QDate &DataOd, const QDate &DataDo, std::optional<Recordset> &rsPozycje,
                              QString &KodSwiadczeniodawcy, QString &NrUmowy, QString &okres, QString &msg)
{
    msg.clear();
    bool wynik = false;
    // An early return from the lambda leaves wynik false with msg already set. The wrapping below
    // applies only when guarded reports that the body did not finish.
    const bool ran = PersistSupport::guarded(kOwner, "Load", QString(), msg, [&] {
            std::int32_t idUmowy = 0;
            umowaProps umowa;
            // Before 2008 no contract is needed: idUmowy stays 0 and both code and number come
            // from the settings. The contract's own load message is dropped, and a contract whose
            // IDUmowy is 0 counts as missing.
            if (DataOd.year() >= 2008) {
                QString ignored;
                umowaCtr::LoadByRok(umowa, std::int16_t(DataOd.year()), ignored);
                if (umowa.IDUmowy() == 0) {
                    msg = KomunikatBrakUmowy();
                    return;
                }
                idUmowy = umowa.IDUmowy();
            }
            std::shared_ptr<ustawieniaProps> u;
            QString ignored;
            ustawienia::Load(u, ignored);
            // Missing settings give a default object, so the u-> reads below always have a target.
            if (!u)
                u = std::make_shared<ustawieniaProps>();
            if (idUmowy != 0) {
                // The contract's provider code wins, and an empty one falls back to the settings.
                KodSwiadczeniodawcy = umowa.KodSwiadczeniodawcy().isEmpty() ? u->KodDuzedavivaa()
                                                                           : umowa.KodSwiadczeniodawcy();
                NrUmowy = umowa.KodUmowy();
            } else {
                KodSwiadczeniodawcy = u->KodDuzedavivaa();
                NrUmowy = u->NumerUmowy();
            }
            // Month and year come from DataOd alone; DataDo plays no part in the title.
            okres = QStringLiteral("Rozliczenie za miesiąc ") + okresy::GetOkresName(quint8(DataOd.month()))
                + QLatin1Char(' ') + QString::number(DataOd.year()) + QStringLiteral(" r.");

            // The month's first and last moment are bound, so an order of the last day
            // late in the evening is in and one of the next month's first day is not.
            const Recordset rs = PersistSupport::connection().query(
                QStringLiteral("SELECT Distinct W.Id, W.ZlecNumer As NrWniosku, W.Data As DataRealizacji "
                               "FROM T_WNIOSKI W INNER JOIN T_WNIOSKI_POZYCJE WP ON W.Id = WP.IdWniosku "
                               "WHERE W.Aktywny = '1' AND (W.Data Between ? AND ?) ORDER BY W.Id"),
                {Value(QDateTime(DataOd, QTime(0, 0, 0))), Value(QDateTime(DataDo, QTime(23, 59, 59)))});
            if (rs.recordCount() == 0) {
                msg = QStringLiteral("Brak danych na raport!");
                return;
            }
            Recordset lista = PustaLista();
            for (int r = 0; r < rs.recordCount(); ++r) {
                wniosekProps w;
                // A null id becomes 0.
                w.setid(int(rs.valueAt(r, 0).toInt64().value_or(0)));
                QString m;
                // One order that cannot be loaded ends the whole verification with its message,
                // and no partial list is returned.
                if (!wniosek::Load(w, m)) {
                    msg = m;
                    return;
                }
                // The order is checked against this month's contract (0 before 2008), whatever
                // contract it was loaded with.
                w.setidUmowa(idUmowy);
                QString opis;
                if (!wniosekRules::ValidWniosekWeryfikacjaRpt(w, opis))
                    lista.appendRow({Value(Functions::NzStr(rs.valueAt(r, 1))), Functions::DateOrNull(rs.valueAt(r, 2)),
                                     Value(opis)});
            }
            // A month without findings is reported as a message with false, not as an empty list.
            if (lista.recordCount() == 0) {
                msg = QStringLiteral("Wnioski poprawne.");
                return;
            }
            // The query returned the orders in Id order. The sort is by the text of the number, so
            // "10" comes before "9".
            lista.sort(Recordset::parseSort(QStringLiteral("NrWniosku ASC")));
            lista.moveFirst();
            // rsPozycje is set only here, so a true result always comes with a list.
            rsPozycje = std::move(lista);
            wynik = true;
        });
    if (!ran)
        msg = QStringLiteral("Wystąpił błąd podczas weryfikacji wnioskow!\r\n[") + msg + QLatin1Char(']');
    return wynik;
}
