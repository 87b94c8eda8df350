/*
 * Turns a settlement report into filled statement reports. Each public call loads its rows and
 * header values through its persist class. otworzRaport then opens the definition file, attaches
 * the rows and copies in the values whose names match the definition's parameter fields. The
 * summary always uses zz.clr, while the detail chooses its file from the report type and set. The
 * second detail set replaces the contract values with the supplier's name, address, town and print
 * date from the settings.
 */
#include "printing/zestawienierpt.h"
#include "platform/core/adres.h"
#include "platform/core/clock.h"
#include "printing/reportdefinitions.h"
#include "printing/zestawienieszczegolypersist.h"
#include "printing/zestawieniezbiorczepersist.h"
#include "settings/ustawienia.h"
#include "shell/functions.h"

namespace {

// A branch label for the heading: a name that NzStr leaves empty gives no label, otherwise
// "Warszawa" becomes "Filia : Warszawa".
QString oddzial(const QString &nazwa)
{
    const QString n = Functions::NzStr(Value(nazwa));
    return n.isEmpty() ? QString() : QStringLiteral("Filia : ") + n;
}

}  // namespace

namespace zestawienie {

bool otworzRaport(const QString &fileName, std::shared_ptr<const report::Rows> rows,
                  const std::vector<std::pair<QString, QString>> &values, const QString &owner, const char *operation,
                  std::unique_ptr<report::Report> &Raport, QString &msg)
{
    // Built in a local and moved into Raport only after every step succeeds, so a failed open
    // leaves the caller's pointer as it was.
    auto r = std::make_unique<report::Report>();
    if (!r->open(ReportDefinitions::path(fileName))) {
        const QString why = r->errorMessage();
        Functions::LogMsg(why, Functions::Location(owner, QLatin1String(operation)));
        // The user sees the fixed sentence with the report's reason in brackets, the same reason
        // that was logged.
        msg = QStringLiteral("Wystąpił błąd podczas ładownia wydruku!\r\n[") + why + QLatin1Char(']');
        return false;
    }
    r->setRows(std::move(rows));
    // Only fields the definition declares receive a value; an entry of values that matches no
    // field is ignored.
    for (const QString &field : r->parameterFields())
        for (const auto &[name, value] : values)
            if (field == name)
                r->setParameter(field, value);
    Raport = std::move(r);
    return true;
}

}  // namespace zestawienie

bool ZestawienieZbiorczeRpt::ShowReport(std::int64_t IdRaportu, const QString &OddzialKod,
                                        const QString &OddzialNazwa, std::uint8_t SortWg,
                                        std::unique_ptr<report::Report> &Raport, QString &msg)
{
    msg.clear();
    std::optional<Recordset> rs;
    QString kod, umowa, rodzaj, okres;
    std::int32_t nr = 0;
    if (!ZestawienieZbiorczePersist().Load(IdRaportu, OddzialKod, SortWg, rs, kod, umowa, nr, rodzaj, okres, msg))
        return false;
    // A period whose only rows were corrections still prints its heading and zero totals.
    auto rows = std::make_shared<report::RecordsetRows>(rs ? *rs : ZestawienieZbiorczePersist::PustyZestaw());
    // Names include the braces and question mark because they are compared as whole strings with
    // the definition's parameter fields.
    return zestawienie::otworzRaport(QStringLiteral("zz.clr"), std::move(rows),
                                     {{QStringLiteral("{?KodSwiadczeniodawcy}"), Functions::NzStr(Value(kod))},
                                      {QStringLiteral("{?NumerUmowy}"), Functions::NzStr(Value(umowa))},
                                      {QStringLiteral("{?NumerDokumentu}"), QString::number(nr)},
                                      {QStringLiteral("{?Rodzaj}"), Functions::NzStr(Value(rodzaj))},
                                      {QStringLiteral("{?Okres}"), Functions::NzStr(Value(okres))},
                                      {QStringLiteral("{?Oddzial}"), oddzial(OddzialNazwa)}},
                                     QStringLiteral("ZestawienieZbiorczeRpt"), "ShowReport", Raport, msg);
}

QString ZestawienieSzczegolyRpt::Definicja(const QString &rozliczTyp, bool drugiZestaw)
{
    // Type S or Z maps to zsz, N to zsn, and any other type, empty included, to zs; N with the
    // second set thus gives zsn_v2.clr.
    QString base = QStringLiteral("zs");
    if (rozliczTyp == QLatin1String("S") || rozliczTyp == QLatin1String("Z"))
        base = QStringLiteral("zsz");
    else if (rozliczTyp == QLatin1String("N"))
        base = QStringLiteral("zsn");
    return base + (drugiZestaw ? QStringLiteral("_v2.clr") : QStringLiteral("_v1.clr"));
}

bool ZestawienieSzczegolyRpt::ShowReportVer10(std::int64_t IdRaportu, const QString &OddzialKod,
                                              const QString &OddzialNazwa, std::uint8_t SortWg,
                                              std::unique_ptr<report::Report> &Raport, QString &msg)
{
    // Both entry points share show(); the flag picks the definition set and the header values.
    return show(false, IdRaportu, OddzialKod, OddzialNazwa, SortWg, Raport, msg);
}

bool ZestawienieSzczegolyRpt::ShowReportVer20(std::int64_t IdRaportu, const QString &OddzialKod,
                                              const QString &OddzialNazwa, std::uint8_t SortWg,
                                              std::unique_ptr<report::Report> &Raport, QString &msg)
{
    return show(true, IdRaportu, OddzialKod, OddzialNazwa, SortWg, Raport, msg);
}

bool ZestawienieSzczegolyRpt::show(bool drugiZestaw, std::int64_t IdRaportu, const QString &OddzialKod,
                                   const QString &OddzialNazwa, std::uint8_t SortWg,
                                   std::unique_ptr<report::Report> &Raport, QString &msg)
{
    msg.clear();
    std::shared_ptr<const report::Rows> rows;
    QString kod, umowa, rodzaj, okres, typ;
    std::int32_t nr = 0;
    // Besides the rows, LoadRows returns typ, which chooses the definition file at the end.
    if (!ZestawienieSzczegolyPersist().LoadRows(IdRaportu, OddzialKod, SortWg, rows, kod, umowa, nr, rodzaj, okres, typ,
                                                msg, drugiZestaw))
        return false;
    // Period and branch are printed by both sets; the remaining values depend on the set.
    std::vector<std::pair<QString, QString>> values{{QStringLiteral("{?Okres}"), Functions::NzStr(Value(okres))},
                                                    {QStringLiteral("{?Oddzial}"), oddzial(OddzialNazwa)}};
    if (!drugiZestaw) {
        values.insert(values.end(), {{QStringLiteral("{?KodSwiadczeniodawcy}"), Functions::NzStr(Value(kod))},
                                     {QStringLiteral("{?NumerUmowy}"), Functions::NzStr(Value(umowa))},
                                     {QStringLiteral("{?NumerDokumentu}"), QString::number(nr)},
                                     {QStringLiteral("{?Rodzaj}"), Functions::NzStr(Value(rodzaj))}});
    } else {
        // A settings record that cannot be read leaves these texts empty; the statement
        // is printed all the same.
        std::shared_ptr<ustawieniaProps> u;
        QString ignored;
        // The load's message is discarded; only whether u was filled matters.
        ustawienia::Load(u, ignored);
        // A default-constructed settings object keeps the accessors below from being called on
        // null.
        if (!u)
            u = std::make_shared<ustawieniaProps>();
        values.insert(values.end(),
                      {{QStringLiteral("{?NazwaSwiadczeniodawcy}"), u->NazwaSwiadcz()},
                       {QStringLiteral("{?Adres}"), adres::pocztowy(u->KodPocztowy(), u->Miasto(), u->Ulica())},
                       {QStringLiteral("{?MiejscowoscData}"),
                        u->Miasto() + QStringLiteral(", ") + dzclock::today().toString(QStringLiteral("yyyy-MM-dd"))}});
    }
    // The operation logged on failure names the public method the caller used.
    return zestawienie::otworzRaport(Definicja(typ, drugiZestaw), std::move(rows), values,
                                     QStringLiteral("ZestawienieSzczegolyRpt"),
                                     drugiZestaw ? "ShowReportVer20" : "ShowReportVer10", Raport, msg);
}
