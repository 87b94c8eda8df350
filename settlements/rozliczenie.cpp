/*
 * Business rules for a single settlement report: creating or regenerating it, pre-generation
 * checks, approval, the deletion check and read helpers. Each method wraps its work in
 * Functions::Logged and uses a fresh RozliczeniePersist. Settings come from loadSettings, which
 * never returns null. Months passed as year and number become a first-day to last-day range
 * through firstDay and lastDay.
 */
#include "settlements/rozliczenie.h"
#include "contracts/umowactr.h"
#include "platform/pytania/msgstyle.h"
#include "settings/ustawienia.h"
#include "settlements/rozliczeniepersist.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/logged.h"
#include "shell/persistsupport.h"

namespace {

const QString kOwner = QStringLiteral("rozliczenie");

QDate firstDay(int rok, int miesiac)
{
    // There is no range check: a month outside 1-12 gives an invalid QDate.
    return QDate(rok, miesiac, 1);
}

QDate lastDay(int rok, int miesiac)
{
    // The date is the next month's first day minus one. For example, 2024 and 2 give 2024-03-01
    // minus a day, which is 2024-02-29; 2023 and 12 give 2023-12-31.
    return firstDay(rok, miesiac).addMonths(1).addDays(-1);
}

std::shared_ptr<ustawieniaProps> loadSettings()
{
    std::shared_ptr<ustawieniaProps> props;
    QString ignored;
    // The load error text is discarded. When Load leaves props null, default settings are used so
    // callers can dereference the pointer.
    ustawienia::Load(props, ignored);
    if (!props)
        props = std::make_shared<ustawieniaProps>();
    return props;
}

QString paramGenOf(const ustawieniaProps &u)
{
    // Each setting is rendered with QString::number and the two are concatenated, so values 1 and
    // 0 give "10". ParamGenAreChanged compares this text with the stored one.
    return QString::number(u.GenDwaRozlicz()) + QString::number(u.GenOsobRozliczDlaRodZlec());
}

QString pytanieKorekta(bool qrtek)
{
    QString text = QStringLiteral(
        "Wybrano funkcję generacji korekty do sprawozdania.\r\n"
        "Nie należy generować korekty w przypadku, gdy sprawozdanie dotyczy ciągle podstawowego rozliczenia z O.W. JUV.\r\n"
        "Korekty należy generować tylko, gdy jest to związane z przedstawieniem do O.W. rozliczenia korygującego.\r\n");
    // The QRTEK paragraph is added only on request, and the question always ends with "Czy
    // kontynuować?".
    if (qrtek)
        text += QStringLiteral("W przypadku wygenerowania korekty ważne jest, aby do O.W. JUV (w ramach danego okresu "
                               "sprawozdawczego) przesłać komplet wygenerowanych sprawozdań XML wraz ze wszystkimi "
                               "korektami.\r\n");
    return text + QStringLiteral("Czy kontynuować?");
}

}  // namespace

bool rozliczenie::UtworzRozliczenie(const QDate &DataOd, const QDate &DataDo, const QString &typRozliczenia,
                                    const QString &paramGen, std::int64_t &idRozliczenia, std::uint8_t &statusRozlicz,
                                    QString &msg, const ui::Pytania &pytania)
{
    return Functions::Logged(kOwner, "UtworzRozliczenie", [&]() -> bool {
        // A nonzero incoming id selects regeneration of that report; zero means a new one.
        const bool regeneracja = idRozliczenia != 0;
        const auto settings = loadSettings();
        RozliczeniePersist persist;
        QString nrDok;
        QString rodzaj;
        // The method works on a copy so that idRozliczenia changes only on success or when an
        // unapproved report is reported back.
        std::int64_t id = idRozliczenia;
        msg.clear();
        // A false result with an empty msg is not an error and generation continues. A false
        // result with a message aborts. The call also fills id, nrDok and rodzaj.
        if (!persist.SprawdzRozliczenie(DataOd.year(), DataOd.month(), typRozliczenia, id, nrDok, rodzaj, msg)
            && !msg.isEmpty())
            return false;
        // For a new report, a nonzero id from the check means the month already holds an
        // unapproved report. Its id is handed back so the caller can regenerate it.
        if (!regeneracja && id != 0) {
            idRozliczenia = id;
            msg = QStringLiteral("W miesiącu: %1 jest niezatwierdzone rozliczenie.\r\n"
                                 "Aby wygenerować nową korektę, należy najpierw zatwierdzić poprzednie rozliczenie.\r\n"
                                 "Aby ponownie wygenerować poprzednie sprawozdanie, należy wybrać funkcję Regeneruj")
                      .arg(DataOd.month());
            return false;
        }
        // A new report of rodzaj "K" needs confirmation. A "No" answer returns false with an empty
        // msg, which tells cancellation apart from failure.
        if (!regeneracja && rodzaj == QLatin1String("K")) {
            const QDateTime qrtek = settings->DataOdKomunikatQRTEK();
            // The paragraph is added when the setting is valid and its date is on or before
            // DataOd. For example, 2020-01-15 against a DataOd of 2020-02-01 includes it.
            const bool zdanieQrtek = qrtek.isValid() && qrtek.date() <= DataOd;
            if (pytania.komunikat(pytanieKorekta(zdanieQrtek), ui::MsgQuestionYesNo) != ui::MsgYes) {
                msg.clear();
                return false;
            }
        }
        umowaProps umowa;
        QString umowaMsg;
        // umowaMsg is ignored. When no contract is found, IDUmowy() is 0 and the contract number
        // falls back to the settings.
        umowaCtr::LoadByRok(umowa, std::int16_t(DataOd.year()), umowaMsg);
        NaglowekRozliczenia naglowek;
        naglowek.OddzialJuv = settings->OddzialJuv();
        naglowek.KodDuzedavivaa = settings->KodDuzedavivaa();
        naglowek.NumerUmowy = umowa.IDUmowy() != 0 ? umowa.KodUmowy() : settings->NumerUmowy();
        naglowek.IdInstalacji = settings->idInstalacji();
        naglowek.DataOdKomunikatQRTEK = settings->DataOdKomunikatQRTEK();
        // Only regeneration passes statusRozlicz, so on a new report that output is left
        // untouched.
        const bool ok = regeneracja ? persist.UtworzRozliczenie(DataOd, DataDo, typRozliczenia, paramGen, id, nrDok,
                                                                rodzaj, naglowek, statusRozlicz, umowa.IDUmowy(), msg)
                                    : persist.UtworzNoweRozliczenie(DataOd, DataDo, typRozliczenia, paramGen, id, nrDok,
                                                                    rodzaj, naglowek, umowa.IDUmowy(), msg);
        if (!ok)
            return false;
        idRozliczenia = id;
        return true;
    });
}

QString rozliczenie::CurrentParamGen()
{
    // The value is recomputed from the current settings on every call.
    return paramGenOf(*loadSettings());
}

bool rozliczenie::ParamGenAreChanged(int rok, int miesiac, QString &msg, QString &paramGen)
{
    return Functions::Logged(kOwner, "CheckParamGen", [&]() -> bool {
        const QString current = CurrentParamGen();
        // A failed read returns false, which looks like "unchanged" and differs only by msg.
        if (!RozliczeniePersist().GetParamGen(rok, miesiac, paramGen, msg))
            return false;
        // A blank stored value counts as unchanged. For example, stored "10" against current "11"
        // is true, while stored "" is false.
        return paramGen != current && !paramGen.trimmed().isEmpty();
    });
}

bool rozliczenie::GetParamGen(int rok, int miesiac, QString &paramGen, QString &msg)
{
    return Functions::Logged(kOwner, "GetParamGen",
                             [&] { return RozliczeniePersist().GetParamGen(rok, miesiac, paramGen, msg); });
}

bool rozliczenie::SaPoUtworzeniuSprawozdaniaModyfikowaneWnioski(const QDateTime &dataGeneracji, int rok, int miesiac,
                                                               const QString &rozliczTyp, QString &msg)
{
    return Functions::Logged(kOwner, "SaPoUtworzeniuSprawozdaniaModyfikowaneWnioski", [&] {
        // The month is passed as its first-to-last-day range.
        return RozliczeniePersist().SaPoUtworzeniuSprawozdaniaModyfikowaneWnioski(
            dataGeneracji, firstDay(rok, miesiac), lastDay(rok, miesiac), rozliczTyp, msg);
    });
}

bool rozliczenie::SaWnioskiZPozycjamiBezNumeruProduktu(int rok, int miesiac, const QString &rozliczTyp, QString &msg)
{
    return Functions::Logged(kOwner, "SaWnioskiZPozycjamiBezNumeruProduktu", [&] {
        return RozliczeniePersist().SaWnioskiZPozycjamiBezNumeruProduktu(firstDay(rok, miesiac),
                                                                         lastDay(rok, miesiac), rozliczTyp, msg);
    });
}

bool rozliczenie::SaZdublowaneLpNaWnioskach(std::int64_t idRozliczenia, int rok, int miesiac, QString &msg)
{
    return Functions::Logged(kOwner, "SaZdublowaneLpNaWnioskach", [&] {
        // When the cutoff date is valid, months starting before it skip the duplicate check. For
        // example, a cutoff of 2021-03-01 with February 2021 returns false. An invalid cutoff
        // means every month is checked.
        if (Global::gObowiazujeKomunikat21.isValid() && firstDay(rok, miesiac) < Global::gObowiazujeKomunikat21)
            return false;
        return RozliczeniePersist().SprawdzCzySaZdublowaneLpNaWnioskach(idRozliczenia, msg);
    });
}

bool rozliczenie::ZatwierdzRozliczenie(std::int64_t idRozliczenia, const QString &user, const QString &NrDokFin, QString &msg)
{
    return Functions::Logged(kOwner, "ZatwierdzRozliczenie", [&] {
        return RozliczeniePersist().ZatwierdzRozliczenie(idRozliczenia, user, NrDokFin, msg);
    });
}

bool rozliczenie::CanBeDeleted(std::int64_t idRozliczenia, QString &msg)
{
    return Functions::Logged(kOwner, "CanBeDeleted", [&]() -> bool {
        RozliczeniePersist persist;
        std::optional<Recordset> rs;
        if (!persist.LoadNaglowek(idRozliczenia, rs, msg))
            return false;
        // A missing header yields false with an empty msg.
        if (!rs || rs->isEmpty()) {
            msg.clear();
            return false;
        }
        // Missing or null fields read as 0, so a header without a status counts as not approved
        // and is deletable.
        auto num = [&](const char *f) { return Functions::NzDec(rs->value(QLatin1String(f))).toInt64().value_or(0); };
        const std::int64_t rok = num("OkresRok");
        const bool approved = num("Status") == 1;
        const bool przyrost = num("IsRozliczPrzyrost") == 1;
        // Unapproved reports are always deletable. The year, QRTEK and later-report checks below
        // apply only to approved ones.
        if (!approved)
            return true;
        // For example, an approved report of 2007 is refused.
        if (rok < 2008) {
            msg = QStringLiteral("Nie można usunąć sprawozdania wygenerowanego przed rokiem 2008, które zostało już "
                                 "zatwierdzone.");
            return false;
        }
        // Approved QRTEK reports can be deleted only when Global::gSerwKasSpr is set.
        if (przyrost && !Global::gSerwKasSpr) {
            msg = QStringLiteral("Nie można usunąć sprawozdania QRTEK, które zostało już zatwierdzone.");
            return false;
        }
        QString lookMsg;
        // The lookup uses the report's own year, month, document number and type from the header.
        const bool later = SaPozniejszeSprawozdania(int(rok), int(num("OkresNumer")), int(num("NumerDokumentu")),
                                                    Functions::NzStr(rs->value(QStringLiteral("RozliczTyp"))), lookMsg);
        if (!lookMsg.isEmpty()) {
            // Without the answer the report is kept.
            msg = lookMsg;
            return false;
        }
        if (later) {
            msg = QStringLiteral("Nie można usunąć zatwierdzonego sprawozdania %1 jeśli została do niego utworzona "
                                 "korekta.\r\nAby skasować to sprawozdanie należy najpierw skasować późniejsze korekty.")
                      .arg(przyrost ? QStringLiteral("QRTEK") : QStringLiteral("GVU"));
            return false;
        }
        return true;
    });
}

bool rozliczenie::SaPozniejszeSprawozdania(int rok, int miesiac, int NrDokumentu, const QString &rozliczTyp,
                                           QString &msg)
{
    return Functions::Logged(kOwner, "SaPozniejszeSprawozdania", [&] {
        return RozliczeniePersist().SaPozniejszeSprawozdania(rok, miesiac, NrDokumentu, rozliczTyp, msg);
    });
}

bool rozliczenie::UsunRozliczenie(std::int64_t idRozliczenia, QString &msg)
{
    return Functions::Logged(kOwner, "UsunRozliczenie",
                             [&] { return RozliczeniePersist().UsunRozliczenie(idRozliczenia, msg); });
}

bool rozliczenie::LoadPozycje(std::int64_t idRozliczenia, const QString &rodzajWysylki, std::optional<Recordset> &rsPozycje,
                              QString &msg)
{
    return Functions::Logged(kOwner, "LoadPozycje", [&] {
        return RozliczeniePersist().LoadPozycje(idRozliczenia, rodzajWysylki, rsPozycje, msg);
    });
}

bool rozliczenie::GetOpisRozliczenia(std::int64_t idRozliczenia, QString &opisRozliczenia, QString &msg)
{
    return Functions::Logged(kOwner, "GetOpisRozliczenia", [&] {
        return RozliczeniePersist().GetOpisRozliczenia(idRozliczenia, opisRozliczenia, msg);
    });
}

QString rozliczenie::KomunikatBrakUmowy(const QString &actionLine)
{
    // The caller's action line comes first, followed by the fixed contract notice.
    return actionLine
        + QStringLiteral("\r\nDo poprawnej realizacji rozliczeń z JUV wymagane jest wczytanie do programu "
                         "elektronicznej umowy z JUV "
                         "(format KWL). \r\nBrak tej umowy uniemożliwia realizację podstawowych funkcji. \r\nProszę "
                         "zweryfikować, czy "
                         "w programie dla wybranego okresu rozliczeniowego jest wczytana umowa. ");
}

bool rozliczenie::GetIdRozliczenia(const QString &idDokRozl, int numerDokumentu, std::int64_t &idRozliczenia,
                                   QString &msg)
{
    return Functions::Logged(kOwner, "GetIdRozliczenia", [&] {
        // The report is looked up by document key and number; the id comes back through
        // idRozliczenia.
        return RozliczeniePersist().GetIdRozliczenia(idDokRozl, numerDokumentu, idRozliczenia, msg);
    });
}

bool rozliczenie::IstniejePotwierdzenie4Rozliczenia(std::int64_t idRozliczenia, bool &istnieje, QString &msg)
{
    return Functions::Logged(kOwner, "IstniejePotwierdzenie4Rozliczenia", [&] {
        return RozliczeniePersist().IstniejePotwierdzenie4Rozliczenia(idRozliczenia, istnieje, msg);
    });
}

bool rozliczenie::GetIdWniosek4IdPozycjaRozliczenia(
    std::int64_t idRozliczenia, std::unordered_map<std::int32_t, std::pair<std::int32_t, std::int32_t>> &wnioski,
    QString &msg)
{
    return Functions::Logged(kOwner, "GetIdWniosek4IdPozycjaRozliczenia", [&] {
        // The map is filled by the persist layer, keyed by an int32 with a pair of int32 values.
        return RozliczeniePersist().GetIdWniosek4IdPozycjaRozliczenia(idRozliczenia, wnioski, msg);
    });
}

bool rozliczenie::SavePotwierdzenie(const PotwierdzenieRozliczenia &p, QString &msg)
{
    return Functions::Logged(kOwner, "SavePotwierdzenie", [&] {
        // The acting user is taken from PersistSupport, not from the caller.
        return RozliczeniePersist().SavePotwierdzenie(p, PersistSupport::actingUser(), msg);
    });
}

bool rozliczenie::GetRozliczenieKomunikat(RozliczenieKomunikatProps &props, QString &msg)
{
    // props is filled by the persist layer; a failure is reported through msg and a false result.
    return Functions::Logged(kOwner, "GetRozliczenieKomunikat",
                             [&] { return RozliczeniePersist().GetRozliczenieKomunikat(props, msg); });
}
