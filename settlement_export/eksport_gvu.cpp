// KomunikatGVU: the whole report at once, the header and one pozycja per own position.
#include "settlement_export/eksportramka.h"
#include "settlement_export/eksportwartosci.h"
#include "settlement_export/rozliczeniaeksport.h"
#include "settings/ustawieniaprops.h"
#include "shell/functions.h"

namespace eksport {

// Rejects a missing header row and a row whose Status is zero. msg is set only on rejection, with
// NotApproved for the second case.
bool Ramka::checkHeader(const Recordset &nag, QString &msg)
{
    if (nag.isEmpty()) {
        msg = QStringLiteral("Nie znaleziono wybranego rozliczenia.");
        return false;
    }
    if (number(nag.value(QStringLiteral("Status"))).isZero()) {
        msg = NotApproved;
        return false;
    }
    return true;
}

namespace {

// Field positions of the position set, looked up once.
struct GvuColumns {
    int id, rodzaj, pesel, kodSrodka, data, ilosc, brutto, refundacja, doplata, zlecNumer, nazwisko, imie,
        uprawnienie, okresOd, okresDlugosc, umiejscowienie, kodSwiadczenia, dataZlecenia, dataOd, kodSchorzenia,
        kodWGRozp, idInstalacji, jednostka, komorka, kodOddzialu, lpWniosku;

    // Field indexes are looked up once here, so the row loop in writeGvu reads each value by
    // position.
    explicit GvuColumns(const Recordset &rs)
    {
        auto f = [&rs](const char *name) { return rs.fieldIndex(QString::fromLatin1(name)); };
        id = f("Id"), rodzaj = f("Rodzaj"), pesel = f("Pesel"), kodSrodka = f("KodSrodka"), data = f("Data");
        ilosc = f("Ilosc"), brutto = f("Brutto"), refundacja = f("Refundacja"), doplata = f("Doplata");
        zlecNumer = f("ZlecNumer"), nazwisko = f("Nazwisko"), imie = f("Imie"), uprawnienie = f("Uprawnienie");
        okresOd = f("OkresVivediziradeOd"), okresDlugosc = f("OkresVivediziradeDlugosc");
        umiejscowienie = f("Umiejscowienie"), kodSwiadczenia = f("KodSwiadczenia");
        dataZlecenia = f("DataZlecenia"), dataOd = f("DataOd"), kodSchorzenia = f("KodSchorzenia");
        kodWGRozp = f("KodWGRozp"), idInstalacji = f("IdInstalacji"), jednostka = f("JednostkaOrganizacyjna");
        komorka = f("KomorkaOrganizacyjna"), kodOddzialu = f("KodOddzialu"), lpWniosku = f("LpWniosku");
    }
};

}  // namespace

// Builds the GVU document in out from the header row nag and the position rows poz. The
// installation's own branch, unit, cell and contact come from settings.
void writeGvu(RozliczeniaEksport &e, const Recordset &nag, Recordset &poz, const ustawieniaProps &settings,
              QByteArray &out)
{
    auto h = [&nag](const char *name) { return nag.value(QString::fromLatin1(name)); };
    // h reads a named header field. The period's first day comes from its year and number.
    const QDate firstDay = firstDayOf(h("OkresRok"), h("OkresNumer"));
    // Version 2.1 when the period's first day is on or after ObowiazujeKomunikat21. With the
    // default 2007-06-01, a period starting 2007-05-01 writes 2.0 and one starting 2007-06-01
    // writes 2.1. An invalid first day always gives 2.0.
    const bool v21 = firstDay.isValid() && QDateTime(firstDay, QTime(0, 0)) >= settings.ObowiazujeKomunikat21();

    xml::XmlWriter w(&out);
    w.startDocument();
    w.startElement("komunikat");
    w.attribute("typ", QStringLiteral("GVU"));
    w.attribute("wersja", v21 ? QStringLiteral("2.1") : QStringLiteral("2.0"));

    w.startElement("producent");
    w.attribute("nazwa", RozliczeniaEksport::NazwaProgramu);
    w.attribute("wersja", Functions::AppVersion);
    w.attribute("e-adres", RozliczeniaEksport::AdresPomocy);
    w.endElement();

    w.startElement("naglowek");
    w.attribute("oddz-juv", text(h("OddzialJuv")));
    w.attribute("kod-kwad", text(h("KodDuzedavivaa")));
    w.attribute("id-inst", text(h("IdInstalacji")));
    w.attribute("umowa", text(h("Umowa")));
    w.attribute("okres-rok", text(h("OkresRok")));
    w.attribute("okres-typ", text(h("OkresTyp")));
    w.attribute("okres-nr", text(h("OkresNumer")));
    // nr-dok-fin is written only in version 2.1.
    if (v21)
        optional(w, "nr-dok-fin", text(h("NrDokFin")));
    w.attribute("nr-dokumentu", text(h("NumerDokumentu")));
    w.attribute("nr-przeslania", text(h("NumerWysylki")));
    w.attribute("tryb-przeslania", text(h("RodzajWysylki")));
    const Value gen = h("DataGeneracji");
    // Only a Date value is formatted. Any other kind writes an empty data-gen attribute rather
    // than leaving it out.
    w.attribute("data-gen", gen.kind() == Value::Kind::Date
                                ? gen.dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                : QString());
    optional(w, "id-dok-rozl", text(h("IdDokRozl")));
    optional(w, "kategoria-spr", text(h("RozliczTyp")));
    // JuvInfoKontakt reads back exactly as held, so it is normalised here.
    optional(w, "juv:info-kontakt", Functions::NzStr(settings.JuvInfoKontakt()));

    const GvuColumns c(poz);
    const QString ownBranch = settings.KodOddzialu().trimmed();
    const QString ownUnit = Functions::NzStr(settings.JednostkaOrganizacyjna());
    const QString ownCell = Functions::NzStr(settings.KomorkaOrganizacyjna());
    // With no positions, the document still gets its header and is finished.
    const int rows = poz.recordCount();
    for (int r = 0; r < rows; ++r) {
        auto v = [&poz, r](int field) { return poz.valueAt(r, field); };
        w.startElement("pozycja");
        w.attribute("dok-rodz", text(v(c.rodzaj)));
        w.attribute("dok-nr", text(v(c.zlecNumer)));
        w.attribute("pesel", text(v(c.pesel)));
        optional(w, "nazwisko", text(v(c.nazwisko)));
        optional(w, "imie", text(v(c.imie)));
        const QString upraw = text(v(c.uprawnienie));
        // A position with no right stored is written as U.
        w.attribute("upraw", upraw.isEmpty() ? QStringLiteral("U") : upraw);
        w.attribute("kod", text(v(c.kodSrodka)));
        w.attribute("data-real", date(v(c.data)));
        w.attribute("ilosc-szt", amount(v(c.ilosc)));
        w.attribute("rzecz-wart", amount(v(c.brutto)));
        w.attribute("kwota-ref", amount(v(c.refundacja)));
        w.attribute("doplata-pac", amount(v(c.doplata)));

        w.startElement("pozycja-roz");
        w.attribute("id-poz-rozlicz", text(v(c.id)));
        // A position from another branch carries its own installation id, unit and cell. One from
        // this branch writes no id-inst and takes unit and cell from the settings.
        const bool otherBranch = text(v(c.kodOddzialu)) != ownBranch;
        if (otherBranch)
            optional(w, "id-inst", text(v(c.idInstalacji)));
        optional(w, "miejsce-wyd-jedn-org", otherBranch ? text(v(c.jednostka)) : ownUnit);
        optional(w, "miejsce-wyd-kom-org", otherBranch ? text(v(c.komorka)) : ownCell);
        // lp-zlec-swd, like nr-dok-fin, is written only in version 2.1.
        if (v21)
            optional(w, "lp-zlec-swd", text(v(c.lpWniosku)));
        optional(w, "kod-przedm", text(v(c.kodWGRozp)));
        optional(w, "kod-sw", text(v(c.kodSwiadczenia)));
        const QString okresOd = text(v(c.okresOd));
        // The start and length of the period are written together, and only when a start is
        // stored.
        if (!okresOd.isEmpty()) {
            w.attribute("okres-zaop-od", yearMonth(v(c.okresOd)));
            w.attribute("okres-zaop-dlug", text(v(c.okresDlugosc)));
        }
        const QString umiejsc = text(v(c.umiejscowienie));
        // N is never written as a placement.
        if (umiejsc != QLatin1String("N"))
            optional(w, "umiejsc", umiejsc);
        optional(w, "data-zlecenia", date(v(c.dataZlecenia)));
        optional(w, "data-od", date(v(c.dataOd)));
        optional(w, "przycz-glowna", text(v(c.kodSchorzenia)));
        w.endElement();  // pozycja-roz
        w.endElement();  // pozycja
        // One progress signal is emitted per position written.
        emit e.ChangeProgresBar();
    }
    // naglowek is closed only here, so every pozycja ends up as its child.
    w.endElement();  // naglowek
    w.endElement();  // komunikat
    Ramka::finish(w);
}

}  // namespace eksport
