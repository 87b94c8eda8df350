// KomunikatQRTEK: the incremental message, own positions and correction rows in one list.
#include "contracts/umowactr.h"
#include "contracts/umowaprops.h"
#include "patients/uprawnienia.h"
#include "platform/core/clock.h"
#include "settlement_export/eksportramka.h"
#include "settlement_export/eksportwartosci.h"
#include "settlement_export/rozliczeniaeksport.h"
#include "settings/ustawieniaprops.h"
#include "shell/functions.h"

namespace eksport {

// Loads the contract of the period's year and returns its IDUmowy. A year that does not read as a
// number is taken as 0, and the year is narrowed to 16 bits. The load's result and message are not
// looked at, so the id is read from the record either way.
std::int32_t contractOfYear(const Value &okresRok)
{
    // A failed look-up counts as no contract: the message then goes out as version 1.2.
    umowaProps umowa;
    QString ignored;
    const auto rok = number(okresRok).toInt64().value_or(0);
    umowaCtr::LoadByRok(umowa, std::int16_t(rok), ignored);
    return umowa.IDUmowy();
}

namespace {

struct QrtekColumns {
    int id, rodzaj, pesel, kodSrodka, data, ilosc, refundacja, doplata, zlecNumer, uprawnienie, okresOd,
        okresDlugosc, umiejscowienie, kodSwiadczenia, dataZlecenia, dataOd, kodSchorzenia, kodWGRozp, idInstalacji,
        miejsceWydania, lpWniosku, idPozKoryg, idProdHandl;

    // Indexes are looked up once. Correction rows are told apart from own positions by IdPozKoryg.
    explicit QrtekColumns(const Recordset &rs)
    {
        auto f = [&rs](const char *name) { return rs.fieldIndex(QString::fromLatin1(name)); };
        id = f("Id"), rodzaj = f("Rodzaj"), pesel = f("Pesel"), kodSrodka = f("KodSrodka"), data = f("Data");
        ilosc = f("Ilosc"), refundacja = f("Refundacja"), doplata = f("Doplata"), zlecNumer = f("ZlecNumer");
        uprawnienie = f("Uprawnienie"), okresOd = f("OkresVivediziradeOd");
        okresDlugosc = f("OkresVivediziradeDlugosc"), umiejscowienie = f("Umiejscowienie");
        kodSwiadczenia = f("KodSwiadczenia"), dataZlecenia = f("DataZlecenia"), dataOd = f("DataOd");
        kodSchorzenia = f("KodSchorzenia"), kodWGRozp = f("KodWGRozp"), idInstalacji = f("IdInstalacji");
        miejsceWydania = f("MiejsceWydania"), lpWniosku = f("LpWniosku"), idPozKoryg = f("IdPozKoryg");
        idProdHandl = f("IdProdHandl");
    }
};

}  // namespace

// Writes the QRTEK document into out. Its one failure, an own position without a start date, sets
// msg and returns at once. out then keeps the elements written so far and misses the closing
// steps. On success msg is not touched.
void writeQrtek(RozliczeniaEksport &e, const Recordset &nag, Recordset &poz, const ustawieniaProps &settings,
                std::int32_t idUmowy, QByteArray &out, QString &msg)
{
    auto h = [&nag](const char *name) { return text(nag.value(QString::fromLatin1(name))); };

    xml::XmlWriter w(&out);
    w.startDocument();
    w.startElement("komunikat");
    w.attribute("xmlns", RozliczeniaEksport::PrzestrzenCentrum);
    w.attribute("xmlns:juv", RozliczeniaEksport::PrzestrzenPlatnika);
    w.attribute("typ", QStringLiteral("QRTEK"));
    w.attribute("wersja", QStringLiteral("1"));
    // juv:wersja is 1.3 for any nonzero contract id and 1.2 for 0.
    w.attribute("juv:wersja", idUmowy != 0 ? QStringLiteral("1.3") : QStringLiteral("1.2"));
    w.attribute("id-odb", h("OddzialJuv"));
    w.attribute("id-inst-odb", h("IdInstalacji"));
    w.attribute("id-nad", h("KodDuzedavivaa"));
    w.attribute("id-inst-nad", h("IdInstalacji"));
    w.attribute("nr-gen", h("NumerDokumentu"));
    // The generation time comes from the current clock, not from the header's DataGeneracji.
    w.attribute("czas-gen", dzclock::now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    w.attribute("juv:info-aplik-nad", QStringLiteral("Duzedaviva Zarevurivevi (wer. ") + Functions::AppVersion +
                                          QLatin1Char(')'));
    w.attribute("juv:info-kontakt-nad", RozliczeniaEksport::AdresPomocy);

    w.startElement("swiadczeniodawca");
    w.attribute("typ-id-swd", QStringLiteral("X"));
    w.attribute("id-swd", h("KodDuzedavivaa"));
    w.attribute("id-inst", h("IdInstalacji"));
    optional(w, "juv:info-kontakt", Functions::NzStr(settings.JuvInfoKontakt()));
    w.endElement();

    w.startElement("spraw-rozlicz-qrtek");
    w.attribute("umowa", h("Umowa"));
    w.attribute("rok", h("OkresRok"));
    // The month always in two digits, whether it was stored as "3" or "03".
    const auto month = number(nag.value(QStringLiteral("OkresNumer"))).toInt64().value_or(0);
    // Example: "3" reads as 3 and writes "03"; 12 writes the stored text unchanged; a value
    // toInt64 cannot give counts as 0 and writes "00".
    w.attribute("miesiac", month >= 0 && month < 10 ? QStringLiteral("0") + QString::number(month) : h("OkresNumer"));
    optional(w, "juv:nr-dok-fin", h("NrDokFin"));
    optional(w, "kategoria-spr", h("RozliczTyp"));
    optional(w, "id-dok-rozl", h("IdDokRozl"));
    const Decimal nr = number(nag.value(QStringLiteral("NumerDokumentu")));
    // The correction number is the document number minus one: document 1 writes 0, and document 3
    // writes 2.
    w.attribute("nr-korekty", (nr - Decimal(1)).normalized().toString());
    w.attribute("nr-przeslania", h("NumerWysylki"));

    const QrtekColumns c(poz);
    // The settings' installation id, read back normalised, is what each position's id is compared
    // against.
    const QString ownInstallation = settings.idInstalacji();
    const int rows = poz.recordCount();
    for (int r = 0; r < rows; ++r) {
        auto v = [&poz, r](int field) { return poz.valueAt(r, field); };
        const QString idInst = text(v(c.idInstalacji));
        // An empty installation id counts as this installation, so id-inst is written only for a
        // non-empty id that differs.
        const bool foreignInstallation = !idInst.isEmpty() && idInst != ownInstallation;
        // A zero IdPozKoryg marks an own position, written in full as type N. Any other value
        // marks a correction, written as type K with only the corrected position's id.
        const bool own = number(v(c.idPozKoryg)).isZero();

        w.startElement("poz-spraw-qrtek");
        if (foreignInstallation)
            w.attribute("id-inst", idInst);
        w.attribute("id-poz-rozlicz", text(v(c.id)));
        w.attribute("typ-pozycji", own ? QStringLiteral("N") : QStringLiteral("K"));
        if (own) {
            const QString dataOd = date(v(c.dataOd));
            if (dataOd.isEmpty()) {
                // The payer refuses a position without its start date; say which order it is.
                msg = QStringLiteral("Pozycja zlecenia %1 (PESEL %2, środek %3) nie ma daty rozpoczęcia (data od). "
                                     "Nie można wykonać eksportu.")
                          .arg(text(v(c.zlecNumer)), text(v(c.pesel)), text(v(c.kodSrodka)));
                return;
            }
            w.startElement("dane-pr-qrtek");
            w.attribute("kod", text(v(c.kodSwiadczenia)));
            w.attribute("data-od", dataOd);
            optional(w, "data-do", date(v(c.data)));
            optional(w, "przycz-glowna", text(v(c.kodSchorzenia)));

            w.startElement("podst-rozlicz");
            // Only K is kept as a document type. Every other value, empty included, is sent as W.
            w.attribute("typ-dok", text(v(c.rodzaj)) == QLatin1String("K") ? QStringLiteral("K") : QStringLiteral("W"));
            w.attribute("id-dok", text(v(c.zlecNumer)));
            optional(w, "juv:lp-zlec-swd", text(v(c.lpWniosku)));
            optional(w, "juv:pesel", text(v(c.pesel)));
            w.endElement();

            w.startElement("przedmiot");
            optional(w, "kod-przedm", text(v(c.kodWGRozp)));
            // The quantity goes out as a normalised number, while the sums below go through
            // amount.
            w.attribute("ilosc", number(v(c.ilosc)).normalized().toString());
            // The start and length of the period are written together, and only when a start is
            // stored.
            if (!text(v(c.okresOd)).isEmpty()) {
                w.attribute("okres-zaop-od", yearMonth(v(c.okresOd)));
                w.attribute("okres-zaop-dlug", text(v(c.okresDlugosc)));
            }
            w.attribute("refundacja", amount(v(c.refundacja)));
            w.attribute("doplata", amount(v(c.doplata)));
            w.endElement();

            w.startElement("juv:dane-dod-qrtek");
            w.attribute("kod-wyd-przedm", text(v(c.kodSrodka)));
            const QString umiejsc = text(v(c.umiejscowienie));
            if (umiejsc != QLatin1String("N"))
                optional(w, "umiejsc", umiejsc);
            // The stored right goes out in the form uprawnienia::GetKodUprawnienia gives.
            optional(w, "upraw-dod", uprawnienia::GetKodUprawnienia(text(v(c.uprawnienie))));
            optional(w, "data-zlecenia", date(v(c.dataZlecenia)));
            optional(w, "miejsce-wyd", text(v(c.miejsceWydania)));
            // A zero product id is left out.
            if (!number(v(c.idProdHandl)).isZero())
                w.attribute("id-prod-handl", text(v(c.idProdHandl)));
            w.endElement();

            w.endElement();  // dane-pr-qrtek
        } else {
            w.startElement("pozycja-koryg");
            // A correction row from another installation carries id-inst on both poz-spraw-qrtek
            // and pozycja-koryg.
            if (foreignInstallation)
                w.attribute("id-inst", idInst);
            w.attribute("id-poz-koryg", text(v(c.idPozKoryg)));
            w.endElement();
        }
        w.endElement();  // poz-spraw-qrtek
        // One progress signal is emitted per row, whether own or correction.
        emit e.ChangeProgresBar();
    }
    w.endElement();  // spraw-rozlicz-qrtek
    w.endElement();  // komunikat
    Ramka::finish(w);
}

}  // namespace eksport
