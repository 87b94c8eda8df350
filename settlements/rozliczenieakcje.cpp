/*
 * Carries out the report list window's regenerate, approve and delete actions on one row read by
 * RaportWiersz::fromList. Each action runs inside Functions::Logged under the window's name and a
 * handler name. It walks a fixed chain of refusals and yes/no questions, shown through the passed
 * pytania, before calling one rozliczenie writer. A check that answers false with a non-empty msg
 * is a failed query: the action stops and shows that message, so msg must be empty before each
 * check. True asks the window to reload its list: the writer succeeded, or the report was found
 * gone or changed meanwhile.
 */
#include "settlements/rozliczenieakcje.h"
#include "contracts/umowactr.h"
#include "orders/wnioski.h"
#include "platform/pytania/msgstyle.h"
#include "settings/ustawienia.h"
#include "settlements/rozliczenie.h"
#include "settlements/rozliczeniepersist.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/logged.h"
#include "shell/persistsupport.h"

namespace {

// The window name every action reports under in Functions::Logged, beside the handler's own name.
const QString kOwner = QStringLiteral("frmRozliczenia");

// Reads a numeric column as a 64-bit integer; a null, or a value toInt64 rejects, gives 0.
std::int64_t num(const Recordset &rs, const char *field)
{
    return Functions::NzDec(rs.value(QLatin1String(field))).toInt64().value_or(0);
}

QDate firstDay(const RaportWiersz &r)
{
    return QDate(r.Rok, r.Okres, 1);
}

// The month's last day is the first day of the next month less one: Rok 2024, Okres 2 gives
// 2024-03-01 less a day, 2024-02-29. December first rolls into January of the next year.
QDate lastDay(const RaportWiersz &r)
{
    return firstDay(r).addMonths(1).addDays(-1);
}

void warn(const QString &text, const ui::Pytania &pytania) { pytania.komunikat(text, ui::MsgWarning); }

// A refusal because the report is gone or changed asks for a fresh list.
bool shownFailure(const QString &msg, const ui::Pytania &pytania)
{
    // An empty msg shows nothing and answers false, which is the case after a No to a question.
    if (!msg.isEmpty())
        warn(msg, pytania);
    return msg == RozliczeniePersist::ZmienioneWMiedzyczasie();
}

}  // namespace

std::optional<RaportWiersz> RaportWiersz::fromList(const Recordset &rs)
{
    // Without a current row there is nothing, so the window acts only on a row it stands on.
    if (rs.isEmpty() || rs.bof() || rs.eof())
        return std::nullopt;
    RaportWiersz r;
    r.Id = num(rs, "Id");
    r.Rok = int(num(rs, "Rok"));
    r.Okres = int(num(rs, "Okres"));
    r.NrDokumentu = int(num(rs, "NrDokumentu"));
    r.RozliczTyp = Functions::NzStr(rs.value(QStringLiteral("RozliczTyp")));
    r.Status = int(num(rs, "Status"));
    r.IsRozliczPrzyrost = int(num(rs, "IsRozliczPrzyrost"));
    r.DataRaportu = rs.value(QStringLiteral("DataRaportu")).dateTime();
    r.TypOkresu = Functions::NzStr(rs.value(QStringLiteral("TypOkresu")));
    r.RodzajWysylki = Functions::NzStr(rs.value(QStringLiteral("RodzajWysylki")));
    return r;
}

namespace rozliczenieAkcje {

QString KomunikatBrakUmowyZatwierdzenie()
{
    return rozliczenie::KomunikatBrakUmowy(QStringLiteral("Nie można zatwierdzić sprawozdania. "));
}

bool Regeneruj(const RaportWiersz &r, const ui::Pytania &pytania)
{
    return Functions::Logged(kOwner, "cmdRegeneruj_Click", [&]() -> bool {
        std::shared_ptr<ustawieniaProps> settings;
        QString msg;
        // The load result is not checked: without settings genDwa stays 0 and the empty-order-type
        // check below is skipped.
        ustawienia::Load(settings, msg);
        const int genDwa = settings ? settings->GenDwaRozlicz() : 0;
        // Checked before the dates are built, since a month of 0 or 13 would give an invalid
        // QDate.
        if (r.Rok < 1 || r.Okres < 1 || r.Okres > 12)
            return false;
        const QDate od = firstDay(r);
        const QDate doDnia = lastDay(r);

        msg.clear();
        // A later document of the same month and type blocks the rebuild; false with msg set is a
        // failed query and is shown instead.
        if (rozliczenie::SaPozniejszeSprawozdania(r.Rok, r.Okres, r.NrDokumentu, r.RozliczTyp.trimmed(), msg)) {
            warn(QStringLiteral("Uwaga! Nie można przegenerować sprawozdania.\r\n"
                                "Dla wybranego sprawozdania została już wygenerowana korekta!"),
                 pytania);
            return false;
        }
        if (!msg.isEmpty()) {
            warn(msg, pytania);
            return false;
        }
        // The order checks look at the month that is rebuilt.
        if (genDwa == 1 && wnioski::ExistWnioskiWithEmptyTypZlec(od, doDnia)) {
            warn(QStringLiteral("Uwaga! Nie można wygenerować rozliczenia.\r\n"
                                "W wybranym okresie istnieją wnioski z nieokreślonym typem wniosku.\r\n"
                                "Proszę uzupełnić wnioski i ponownie przejść do generacji rozliczenia."),
                 pytania);
            return false;
        }
        QString paramGen;
        msg.clear();
        // paramGen receives the month's stored parameter and stays empty when none is stored. It
        // picks the type below and is written with the rebuilt report.
        if (rozliczenie::ParamGenAreChanged(r.Rok, r.Okres, msg, paramGen)) {
            warn(QStringLiteral(
                     "W wybranym okresie zostało już wygenerowane sprawozdanie wg innych ustawień niż te "
                     "które są ustawione obecnie!\r\n"
                     "Zmiany ustawień generacji sprawozdań można modyfikować tylko w nowym okresie "
                     "rozliczeniowym.\r\n"
                     "Proszę przywrócić poprzednie ustawienia i ponownie przejść do generacji sprawozdania."),
                 pytania);
            return false;
        }
        if (!msg.isEmpty()) {
            warn(msg, pytania);
            return false;
        }
        // A report made as "NZ" is stored as "Z"; under "11" it is rebuilt as it was made.
        const QString typ = (r.RozliczTyp.trimmed() == QLatin1String("Z") && paramGen == QLatin1String("11"))
                                ? QStringLiteral("NZ")
                                : r.RozliczTyp.trimmed();
        if (wnioski::ExistWnioskiWithUwagami(od, doDnia, typ)
            && pytania.komunikat(QStringLiteral("Do rozliczenia wchodzą wnioski do których zgłoszono uwagi przy "
                                                "poprzednim rozliczeniu. \r\nCzy generować rozliczenie?"),
                                 ui::MsgQuestionYesNo)
                != ui::MsgYes)
            return false;
        // From 2008, a report whose increment flag is 0 is refused; the user must delete it with
        // its corrections instead.
        if (r.Rok > 2007 && r.IsRozliczPrzyrost == 0) {
            warn(QStringLiteral("Nie można wykonać funkcji Regeneracji sprawozdania z roku 2008, jeśli sprawozdanie "
                                "zostało wygenerowane\r\n"
                                "w wersji aplikacji Duzedaviva Zarevurivevi obowiązującej w roku 2007 (wersja starsza "
                                "niż 5.0.x).\r\n"
                                "Należy usunąć sprawozdanie wraz ze wszystkimi korektami i ponownie je wygenerować."),
                 pytania);
            return false;
        }
        // Status 1 is an approved report, and rebuilding it needs an explicit Yes.
        if (r.Status == 1
            && pytania.komunikat(QStringLiteral("Wybrano funkcję regeneracji zatwierdzonego sprawozdania.\r\n"
                                                "Sprawozdanie to mogło być przekazane do O.W. JUV.\r\n"
                                                "Wykonanie tej operacji wymaga przekazania nowego sprawozdania do "
                                                "O.W. JUV.\r\n"
                                                "Fakt regeneracji sprawozdania będzie odnotowany w sprawozdaniu "
                                                "elektronicznym dla JUV.\r\n"
                                                "Czy chcesz kontynuować?"),
                                 ui::MsgQuestionYesNo)
                != ui::MsgYes)
            return false;
        // These are copies because UtworzRozliczenie writes the id and status back through
        // references. A non-zero Id makes it fill the existing document again rather than create
        // one.
        std::int64_t id = r.Id;
        std::uint8_t status = std::uint8_t(r.Status);
        msg.clear();
        if (!rozliczenie::UtworzRozliczenie(od, doDnia, typ, paramGen, id, status, msg, pytania))
            return shownFailure(msg, pytania);
        return true;
    });
}

bool Zatwierdz(const RaportWiersz &r, const PytanieNrDokFin &askNrDokFin, const ui::Pytania &pytania)
{
    return Functions::Logged(kOwner, "cmdZatwierdz_Click", [&]() -> bool {
        if (r.Rok < 1 || r.Okres < 1 || r.Okres > 12)
            return false;
        QString msg;
        // From 2008 the report year needs a contract; an IDUmowy of 0 means none was loaded.
        if (r.Rok >= 2008) {
            umowaProps umowa;
            umowaCtr::LoadByRok(umowa, std::int16_t(r.Rok), msg);
            if (umowa.IDUmowy() == 0) {
                // A contract that cannot be read is told as that failure, not as a missing one.
                warn(msg.isEmpty() ? KomunikatBrakUmowyZatwierdzenie() : msg, pytania);
                return false;
            }
        }
        msg.clear();
        // DataRaportu is when the report was generated; orders of the month modified after it make
        // the report stale.
        if (rozliczenie::SaPoUtworzeniuSprawozdaniaModyfikowaneWnioski(r.DataRaportu, r.Rok, r.Okres, r.RozliczTyp,
                                                                       msg)) {
            warn(QStringLiteral("Nie można zatwierdzić sprawozdania.\r\n"
                                "Po jego wygenerowaniu były modyfikowane wnioski dotyczące tego samego okresu "
                                "rozliczeniowego. \r\n"
                                "Należy wykonać funkcję Regeneruj przed zatwierdzeniem sprawozdania."),
                 pytania);
            return false;
        }
        if (!msg.isEmpty()) {
            warn(msg, pytania);
            return false;
        }
        if (r.Rok >= 2008) {
            // msg is still empty here, since the check above answered false without a message.
            if (rozliczenie::SaWnioskiZPozycjamiBezNumeruProduktu(r.Rok, r.Okres, r.RozliczTyp, msg)) {
                warn(QStringLiteral(
                         "Nie można zatwierdzić sprawozdania.\r\n"
                         "W sprawozdaniu istnieją pozycje zarejestrowane w wersji aplikacji Duzedaviva Zarevurivevi "
                         "obowiązującej w roku 2007 \r\n"
                         "(wersja starsza niż 5.0.x). \r\n"
                         "Pozycje te nie mają określonego identyfikatora produktu handlowego. \r\n"
                         "Proszę usunąć sprawozdanie, uzupełnić wnioski bez identyfikatora produktu handlowego i "
                         "wygenerować sprawozdanie ponownie \r\n"
                         "(lub przegenerować istniejące)."),
                     pytania);
                return false;
            }
            if (!msg.isEmpty()) {
                warn(msg, pytania);
                return false;
            }
        }
        QString nrDokFin;
        const QDate od = firstDay(r);
        // An invalid threshold date makes these checks apply to every month. Before the threshold,
        // no number is asked and an empty one is passed on.
        if (!Global::gObowiazujeKomunikat21Zatw.isValid() || od >= Global::gObowiazujeKomunikat21Zatw) {
            if (rozliczenie::SaZdublowaneLpNaWnioskach(r.Id, r.Rok, r.Okres, msg)) {
                warn(QStringLiteral("Na wnioskach wchodzących do tego sprawozdania są zdublowane numery porządkowe.\r\n"
                                    "Nie można zatwierdzić sprawozdania.\r\n"
                                    "Proszę poprawić numery porządkowe na wnioskach i ponownie wygenerować "
                                    "sprawozdanie."),
                     pytania);
                return false;
            }
            if (!msg.isEmpty()) {
                warn(msg, pytania);
                return false;
            }
            // A missing callback, Cancel, or an answer of only spaces all leave nrDokFin empty and
            // refuse the approval.
            const std::optional<QString> answer = askNrDokFin ? askNrDokFin() : std::nullopt;
            nrDokFin = answer ? answer->trimmed() : QString();
            if (nrDokFin.isEmpty()) {
                warn(QStringLiteral("Nie podano numeru dokumnetu finansowego.\r\nNie można zatwierdzić sprawozdania."),
                     pytania);
                return false;
            }
        }
        // The approval is recorded under the acting user's login together with the trimmed number.
        if (!rozliczenie::ZatwierdzRozliczenie(r.Id, PersistSupport::actingUser(), nrDokFin, msg))
            return shownFailure(msg, pytania);
        return true;
    });
}

bool Usun(const RaportWiersz &r, const ui::Pytania &pytania)
{
    return Functions::Logged(kOwner, "btnUsun_Click", [&]() -> bool {
        QString msg;
        // An empty reason means the report is no longer there, so only a reload is asked for.
        if (!rozliczenie::CanBeDeleted(r.Id, msg)) {
            if (msg.isEmpty())
                return true;  // gone meanwhile: the list is out of date
            pytania.komunikat(msg, ui::MsgInformation);
            return false;
        }
        // The service wording is chosen only under the service-deletion switch, for an increment
        // report that is approved (Status 1). Both questions default to No.
        const QString question =
            (Global::gSerwKasSpr && r.IsRozliczPrzyrost == 1 && r.Status == 1)
                ? QStringLiteral("Wybrano funkcję serwisowego kasowania sprawozdań. \r\n"
                                 "Funkcja usunie wybrane sprawozdanie, które mogłobyć już przekazane do JUV.\r\n"
                                 "Jeśli kasowane sprawozdanie zostało przez JUV zaakceptowane, nie należy go usuwać.\r\n"
                                 "Usunięcie sprawozdania przyjętego przez JUV może uniemożliwić poprawne rozliczenie z "
                                 "JUV. \r\n"
                                 "Jeśli kasowane sprawozdanie nie było przyjęte przez JUV, można je usunąć i "
                                 "wygenerować ponownie.\r\n"
                                 "Czy chcesz usunąć sprawozdanie?")
                : QStringLiteral("Czy usunąć wybrane rozliczenie?");
        if (pytania.komunikat(question, ui::MsgQuestionYesNoDefaultNo) != ui::MsgYes)
            return false;
        // A failed delete is shown and answers false, so the list is left as it is.
        if (!rozliczenie::UsunRozliczenie(r.Id, msg)) {
            warn(msg, pytania);
            return false;
        }
        return true;
    });
}

}  // namespace rozliczenieAkcje
