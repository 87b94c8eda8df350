/*
 * Defines the fixed texts of the message exporter, the file naming, and the shared frame Ramka in
 * which both message members run. Eksport2XML and Eksport2XMLver11 each pass Ramka::run a lambda
 * that loads the header and positions, checks the header, starts the progress, loads the settings,
 * names the file and calls the writer. run refuses unapproved reports, turns exceptions into a
 * message, cuts the caller's buffer back to its starting size on failure and signals the end of
 * progress. fileName is assigned only as the lambda's last step.
 */
#include "settlement_export/rozliczeniaeksport.h"
#include "platform/core/nazwapliku.h"
#include "platform/core/reasons.h"
#include "platform/xml/xmlwriter.h"
#include "settings/ustawienia.h"
#include "settings/ustawieniaprops.h"
#include "settlement_export/eksportpersist.h"
#include "settlement_export/eksportramka.h"
#include "settlement_export/eksportwartosci.h"
#include "shell/functions.h"

const QString RozliczeniaEksport::NazwaProgramu = QStringLiteral("Duzedaviva Vivedizirade");
const QString RozliczeniaEksport::AdresPomocy = QStringLiteral("pomoc@duzedaviva.pl");
const QString RozliczeniaEksport::PrzestrzenCentrum = QStringLiteral("csioz.juv.pl/xml/swd-platnik/1");
const QString RozliczeniaEksport::PrzestrzenPlatnika = QStringLiteral("www.juv.pl/xml/swd-platnik/1");

RozliczeniaEksport::RozliczeniaEksport(QObject *parent) : QObject(parent) {}

QString RozliczeniaEksport::NazwaPliku(const Recordset &naglowek, const ustawieniaProps &settings)
{
    using Functions::NzStr;
    QString name = NzStr(naglowek.value(QStringLiteral("KodDuzedavivaa"))) + QLatin1Char('_') +
                   eksport::text(naglowek.value(QStringLiteral("OkresRok"))) + QLatin1Char('_') +
                   eksport::text(naglowek.value(QStringLiteral("OkresNumer"))) + QLatin1Char('_') +
                   eksport::text(naglowek.value(QStringLiteral("NumerDokumentu")));
    // Either setting makes the report type part of the name. Example: RozliczTyp "A" appends "_A";
    // an empty type adds nothing.
    if (settings.GenDwaRozlicz() == 1 || settings.GenOsobRozliczDlaRodZlec() == 1) {
        const QString typ = NzStr(naglowek.value(QStringLiteral("RozliczTyp")));
        if (!typ.isEmpty())
            name += QLatin1Char('_') + typ;
    }
    return nazwaPliku::bezZakazanych(name);
}

namespace eksport {

const QString Ramka::NotApproved =
    QStringLiteral("Wybrane rozliczenie nie jest zatwierdzone. Nie można dla niego wykonać eksportu");

std::shared_ptr<ustawieniaProps> loadSettings()
{
    // A record that failed to load is used with its defaults.
    std::shared_ptr<ustawieniaProps> s;
    QString ignored;
    // A load error is ignored; a missing record falls back to default-constructed settings below.
    ustawienia::Load(s, ignored);
    if (!s)
        s = std::make_shared<ustawieniaProps>();
    return s;
}

bool Ramka::run(RozliczeniaEksport &e, const char *operation, std::uint8_t status, QByteArray &oFile, QString &msg,
                const std::function<bool(QString &)> &body)
{
    msg.clear();
    if (status == 0) {
        msg = QStringLiteral("Nie można eksportować rozliczenia, które nie zostało zatwierdzone!");
        return false;
    }
    // Size before the call, so a failure removes only this call's bytes and keeps whatever the
    // caller already held.
    const qsizetype start = oFile.size();
    bool ok = false;
    try {
        // The body returns false for failures it has already described in msg, and run keeps that
        // text.
        ok = body(msg);
    } catch (const std::exception &) {
        const reasons::Told told = reasons::caught();
        Functions::LogErr(0, told.logText,
                          Functions::Location(QStringLiteral("RozliczeniaEksport"), QLatin1String(operation)));
        msg = QStringLiteral("Wystąpił błąd podczas eksportu rozliczenia!\n[") + told.reason + QLatin1Char(']');
        ok = false;
    }
    if (!ok)
        oFile.truncate(start);  // a half-written message is never handed on
    emit e.EndProgressBar();
    return ok;
}

void Ramka::finish(xml::XmlWriter &w)
{
    // A failed endDocument is thrown, so run's catch logs it and rolls the buffer back.
    if (!w.endDocument())
        throw reasons::Failure(w.errorMessage());
}

}  // namespace eksport

bool RozliczeniaEksport::Eksport2XML(std::int32_t RozliczenieId, std::uint8_t status, QString &fileName,
                                     QByteArray &oFile, bool sortByLp, QString &msg)
{
    return eksport::Ramka::run(*this, "Eksport2XML", status, oFile, msg, [&](QString &m) {
        std::optional<Recordset> nag, poz;
        if (!RozliczenieEksportPersist::LoadNaglowek(RozliczenieId, nag, m))
            return false;
        if (!RozliczenieEksportPersist::LoadPozycje4Export(RozliczenieId, poz, sortByLp, m))
            return false;
        // The older message loads both sets before checking the header; the newer one checks
        // first, because it needs OkresRok to choose the contract.
        if (!eksport::Ramka::checkHeader(*nag, m))
            return false;
        emit InitProgresBar(poz->recordCount());
        const std::shared_ptr<ustawieniaProps> settings = eksport::loadSettings();
        const QString name = NazwaPliku(*nag, *settings);
        eksport::writeGvu(*this, *nag, *poz, *settings, oFile);
        fileName = name;
        return true;
    });
}

bool RozliczeniaEksport::Eksport2XMLver11(std::int32_t RozliczenieId, std::uint8_t status, QString &fileName,
                                          QByteArray &oFile, bool sortByLp, QString &msg)
{
    return eksport::Ramka::run(*this, "Eksport2XMLver11", status, oFile, msg, [&](QString &m) {
        std::optional<Recordset> nag, poz;
        if (!RozliczenieEksportPersist::LoadNaglowek(RozliczenieId, nag, m))
            return false;
        if (!eksport::Ramka::checkHeader(*nag, m))
            return false;
        const std::int32_t idUmowy = eksport::contractOfYear(nag->value(QStringLiteral("OkresRok")));
        if (!RozliczenieEksportPersist::LoadPozycje4Exportver11(RozliczenieId, idUmowy, poz, sortByLp, m))
            return false;
        emit InitProgresBar(poz->recordCount());
        const std::shared_ptr<ustawieniaProps> settings = eksport::loadSettings();
        const QString name = NazwaPliku(*nag, *settings);
        // writeQrtek reports a position it cannot write through m rather than by throwing, so a
        // non-empty m below fails the export and run discards the partial document.
        eksport::writeQrtek(*this, *nag, *poz, *settings, idUmowy, oFile, m);
        if (!m.isEmpty())
            return false;
        fileName = name;
        return true;
    });
}
