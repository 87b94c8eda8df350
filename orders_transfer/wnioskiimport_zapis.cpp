// ImportXML: the orders of a PXD message into the open database, all or nothing.
#include "branches/oddzial.h"
#include "orders/wniosek.h"
#include "orders/wnioseklplicznik.h"
#include "orders/wniosekpersist.h"
#include "orders/wniosekpozycjaprops.h"
#include "orders/wniosekpozycje.h"
#include "orders/wniosekprops.h"
#include "orders_transfer/pxdattrs.h"
#include "orders_transfer/pxdfile.h"
#include "orders_transfer/pxdread.h"
#include "orders_transfer/transfersupport.h"
#include "orders_transfer/wnioskiimport.h"
#include "orders_transfer/wnioskiimportpersist.h"
#include "platform/core/reasons.h"
#include "platform/db/bulkcache.h"
#include "platform/value/amount.h"
#include "settings/ustawienia.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"
#include <QSet>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using transfer::CrLf;

namespace {

using pxd::Attrs;
using pxd::Refusal;
using pxd::int32;
// Names this code in the locations that the error and message logs carry.
const QString kOwner = QStringLiteral("WnioskiImport");
// The import's page cache in KiB: 48 × 1024 KiB, that is 48 MiB.
constexpr qint64 kImportCacheKib = 48 * 1024;

// Fills one position from its attributes and hands the waiting-period end back separately, because
// the caller writes it into the position's row itself. Any unreadable or out-of-range value leaves
// as a Refusal, which the caller turns into a message naming the order.
void readPozycja(const PxdFile::Atrybuty &atrybuty, wniosekPozycjaProps &poz, std::optional<QDate> &karencja)
{
    const Attrs a(atrybuty);
    poz.setKodSrodka(a.text("kod", 20));
    if (const auto v = a.whole("id-prod-handl"))
        poz.setIdProdHandl(*v);
    const QString kodSw = a.text("kod-swiadczenia", 5);
    if (!kodSw.isEmpty())
        poz.setKodSwiadczenia(kodSw);
    poz.setIlosc(int32(a.whole("ilosc-szt"), "ilosc-szt"));
    poz.setBrutto(a.money("rzecz-wart"));
    poz.setRefundacja(a.money("kwota-ref"));
    poz.setDoplata(a.money("doplata-pac"));
    // The position keeps the payment as the gross amount less the refund, not as the file
    // gives it; with a negative refund that can leave the bound, and the month could no
    // longer be sent on.
    if (!amount::withinReceivedBound(poz.Doplata()))
        throw Refusal(QStringLiteral("Kwota poza dopuszczalnym zakresem w atrybucie doplata-pac: %1 "
                                     "(wyliczona jako rzecz-wart minus kwota-ref)")
                          .arg(poz.Doplata().toString2()));
    // A limit is set only when the attribute is present, so a position without one keeps its
    // record's own value.
    if (a.raw("limit"))
        poz.setLimitCenowy(a.money("limit"));
    karencja = a.date("karencja");
    const QString od = a.text("okres-zaop-od", 64);
    // The start is read from a seven-character text as four year digits and two month digits; the
    // middle character is not looked at. For example, "2024-03" gives year 2024, month 3. Month 0
    // passes, and year 0 leaves the year unset. A text of any other length, the empty one
    // included, leaves the start as the record has it.
    if (od.size() == 7) {
        const auto rok = pxd::readWhole(od.left(4));
        const auto mies = pxd::readWhole(od.right(2));
        if (!rok || !mies || *mies < 0 || *mies > 12)
            throw Refusal(QStringLiteral("Niepoprawny początek okresu zaopatrzenia: ") + od);
        poz.setOkresVivediziradeOdRok(*rok == 0 ? std::nullopt : std::optional<int>(int(*rok)));
        poz.setOkresVivediziradeOdMiesiac(quint8(*mies));
    }
    // A length of 0 leaves the length unset.
    const int dlugosc = int32(a.whole("okres-zaop-dlug"), "okres-zaop-dlug");
    poz.setOkresVivediziradeDlugosc(dlugosc == 0 ? std::nullopt : std::optional<int>(dlugosc));
    poz.setUmiejscowienieAsStr(a.text("umiejsc", 1));
}

// Fills a new order record, as loading, from the order's attributes and its positions.
void readWniosek(const PxdFile::Wniosek &wn, wniosekProps &w, std::optional<Decimal> &lpZPliku)
{
    // Loading stays on while the record is filled; the import turns it off and marks the record
    // dirty just before saving.
    w.setIsLoading(true);
    const Attrs a(wn.atrybuty);
    w.setIdOryg(a.text("id", 25));
    w.setidInstalacji(a.text("id-inst", 38));
    w.setKodUmowy(a.text("kod-umowy", 24));
    w.setRodzaj(a.text("dok-rodz", 1));
    w.setNrDokumentu(a.text("dok-nr", 24));
    w.setPesel(a.text("pesel", 11));
    w.setNazwisko(a.text("nazwisko", 30));
    w.setImie(a.text("imie", 20));
    w.setKodPocztowy(a.text("kod-poczt", 6));
    w.setUlica(a.text("ulica", 50));
    w.setMiasto(a.text("miasto", 40));
    w.setUprawnienie(a.text("upraw", 2));
    if (const auto d = a.date("data-real"))
        w.setData(*d);
    // Only an "aktywny" that is present changes the flag: "A" in any letter case gives "1", any
    // other text gives "0".
    if (a.raw("aktywny"))
        w.setAktywny(a.text("aktywny", 64).toUpper() == QLatin1String("A") ? QStringLiteral("1")
                                                                            : QStringLiteral("0"));
    const QString typ = a.text("zlec-typ", 1);
    // An empty order type is stored as the text "NULL", not as an empty text.
    w.setTypZlecenia(typ.isEmpty() ? QStringLiteral("NULL") : typ);
    w.setInsUser(a.text("ins-user", 20));
    if (const auto d = a.dateTime("ins-data"))
        w.setInsData(*d);
    if (const auto d = a.date("data-real-od"))
        w.setDataOd(*d);
    if (const auto d = a.date("data-zlecenia"))
        w.setdataZlecenia(*d);
    w.setKodSchorzenia(a.text("glowna", 3));
    // The sequence number goes back unapplied; the import decides whether the order keeps it.
    lpZPliku = a.decimal("lp-zlec-swd");

    // The positions go into one set, row by row as the order model writes
    // them, with the waiting-period end the sender computed; the totals follow.
    Recordset pozycje = wniosekPozycje::Create();
    // Each position gets its own negative id, -1, -2, … in file order, so the positions of one
    // order stay apart in the set.
    int tymczasoweId = 0;
    for (const PxdFile::Atrybuty &p : wn.pozycje) {
        wniosekPozycjaProps poz;
        std::optional<QDate> karencja;
        readPozycja(p, poz, karencja);
        poz.setid(--tymczasoweId);
        pozycje.addNew();
        // The waiting-period end goes into the row only when the file gives one; a row the set
        // refuses stops the whole order.
        if (!wniosekPozycje::WriteRow(pozycje, poz, false) ||
            (karencja && !pozycje.setValue(QStringLiteral("Karencja"), Value(*karencja))))
            throw Refusal(QStringLiteral("Pozycja wniosku nie mieści się w zestawie pozycji."));
        pozycje.update();
    }
    w.setPozycje(std::move(pozycje));
    // The totals are worked out from the positions just written into the set.
    if (!wniosek::PrzeliczPozycje(w))
        throw Refusal(QStringLiteral("Suma kwot pozycji wniosku jest poza zakresem."));
}

// The header values that the branch record and the log row take, read and checked in full before
// the transaction starts.
struct Naglowek {
    QString kod, idInst, jednOrg, komOrg;
    int rok = 0, miesiac = 0, nrPrzeslania = 0;
    QDateTime dataGen;
};

}  // namespace

// Runs in three stages: read and check the header, store each order inside one transaction, then
// update the sender's branch record and add the log row before committing. Every failure after the
// header ends as a Refusal or another exception caught at the bottom, which logs it and returns
// false with the message.
bool WnioskiImport::ImportXML(const QString &xmlFile, const QString &KodOddzialu, QString &strMsg)
{
    strMsg.clear();
    // EndProgressBar is emitted on every way out of this method unless this flag is cleared. Only
    // the file with no orders clears it, so the bar is also closed after failures that come before
    // it was opened.
    bool progress = true;
    transfer::EndOfProgress end([&] {
        if (progress)
            emit EndProgressBar();
    });
    const QString failed = QStringLiteral("Wystąpił błąd podczas importu z pliku: ") + xmlFile;
    const QString wrongFile = QStringLiteral("Niepoprawny format pliku: ") + xmlFile + QStringLiteral(" !") + CrLf;
    try {
        QString error;
        const auto przeczytany = read(xmlFile, error);
        // Cleared after reading, so the checked content serves this one import; another call for
        // the same file reads it again. The shared pointer keeps the content alive to the end of
        // the method.
        m_checked.reset();  // an import takes the checked content once
        if (!przeczytany) {
            strMsg = transfer::withReason(failed, error);
            return false;
        }
        PxdFile &plik = *przeczytany->plik;
        if (!plik.maNaglowek()) {
            strMsg = wrongFile + QStringLiteral("Nie odnaleziono nagłówka!");
            return false;
        }
        // Everything the log row and the branch record need is checked before anything
        // is written.
        Naglowek h;
        // Refusals while reading the header get the wrong-file prefix.
        try {
            const Attrs a(plik.naglowek());
            h.kod = a.text("kod-oddzialu", 15);
            h.idInst = a.text("id-inst", 38);
            h.jednOrg = a.text("jedn-org", 16);
            h.komOrg = a.text("kom-org", 12);
            h.rok = int32(a.whole("okres-rok"), "okres-rok");
            h.miesiac = int32(a.whole("okres-nr"), "okres-nr");
            h.nrPrzeslania = int32(a.whole("nr-przeslania"), "nr-przeslania");
            if (const auto d = a.dateTime("data-gen"))
                h.dataGen = *d;
        } catch (const Refusal &r) {
            throw Refusal(wrongFile + r.message);
        }
        // The header's sender must be the one confirmed before the import, compared after trimming
        // and with letter case aside. An empty header code is refused even when the confirmed code
        // is empty too.
        if (h.kod.isEmpty() || h.kod.compare(KodOddzialu.trimmed(), Qt::CaseInsensitive) != 0) {
            strMsg = QStringLiteral("Import nie może zostać wykonany!") + CrLf +
                     QStringLiteral("Plik pochodzi z filii o kodzie: ") + h.kod +
                     QStringLiteral(", a nie z filii potwierdzonej przed importem: ") + KodOddzialu;
            return false;
        }
        // Only years 1..9999 and months 1..12 pass.
        if (h.rok < 1 || h.rok > 9999 || h.miesiac < 1 || h.miesiac > 12) {
            strMsg = wrongFile + QStringLiteral("Nie udało się odczytać okresu!");
            return false;
        }
        if (!h.dataGen.isValid()) {
            strMsg = wrongFile + QStringLiteral("Nagłówek nie zawiera daty wygenerowania pliku (data-gen)!");
            return false;
        }
        if (h.idInst.isEmpty()) {
            strMsg = wrongFile + QStringLiteral("Nagłówek nie zawiera identyfikatora instalacji (id-inst)!");
            return false;
        }
        // With no orders nothing is written and no progress bar is opened or closed.
        if (plik.liczbaWnioskow() == 0) {
            progress = false;
            strMsg = QStringLiteral("Plik nie zawiera pozycji z wnioskami. Import został przerwany!");
            return false;
        }
        emit InitProgresBar(plik.liczbaWnioskow());

        std::shared_ptr<ustawieniaProps> settings;
        QString ignored;
        // When the settings cannot be loaded, the pointer stays empty and ranges count as off; the
        // load message is not used.
        ustawienia::Load(settings, ignored);
        const bool zakresy = settings && settings->UzywajZakresowPrzyGeneracjiLp() == 1;

        // The orders go into tables with several indexes in an order of their own: a page
        // cache of some tens of megabytes keeps the pages they touch from being written out
        // and read back again and again, and keeps the import well within its memory.
        db::BulkCacheScope cache(PersistSupport::connection(), kImportCacheKib);
        // Declared after the cache scope, so by the reverse order of destruction the transaction
        // is finished before the cache scope ends. Any return or throw before the commit leaves it
        // uncommitted.
        db::Transaction tx(PersistSupport::connection());
        // New orders go through the insert batch and replaced ones are updated one by one; the
        // look-up statement is prepared once here for all orders.
        WniosekWsad nowe;
        WnioskiImportPersist wczesniejsze;
        // The first import from a sender finds nothing stored: only an id repeated within
        // the file is then looked up.
        const bool byloWczesniej = WnioskiImportPersist::AnyImported(KodOddzialu);
        // The ids taken in so far, by their hash: a match is looked up in the database,
        // which tells a true repeat from a collision.
        QSet<size_t> wzieteTeraz;
        // One counter serves every order of the file and is told of each save.
        WniosekLpLicznik licznik;
        int numer = 0;
        const bool przeszedl = plik.wnioski(
            [&](const PxdFile::Wniosek &wn) {
                // Counts orders from 1 in file order; the failure message names the order by this
                // number.
                ++numer;
                {
                    // The id is taken raw before the order is read, so the message can name the
                    // order even when reading it fails.
                    const QString *idAttr = atrybut(wn.atrybuty, "id");
                    const QString id = idAttr ? Functions::NzStr(Value(*idAttr)) : QString();
                    try {
                        wniosekProps w;
                        std::optional<Decimal> lpZPliku;
                        readWniosek(wn, w, lpZPliku);

                        std::vector<WnioskiImportPersist::Znaleziony> found;
                        // Example: on a first import with ids "A", "B", "A", only the third is
                        // looked up, and it finds the first one, written earlier in this same
                        // transaction, and replaces it.
                        if (byloWczesniej || wzieteTeraz.contains(qHash(w.IdOryg())))
                            found = wczesniejsze.FindImported(w.IdOryg(), KodOddzialu, w.idInstalacji());
                        // With two or more stored matches there is no telling which to replace, so
                        // the whole import stops.
                        if (found.size() > 1)
                            throw Refusal(
                                QStringLiteral("W bazie jest więcej niż jeden wniosek z tym identyfikatorem."));
                        // A single match is replaced: its id and report id are kept, and the
                        // record is saved as an update.
                        if (found.size() == 1) {
                            w.setid(found.front().id);
                            w.setIdRaport(found.front().idRaport);
                            w.setIsNew(false);
                        }
                        // The order is stored under the confirmed code, the same code the look-up
                        // matches on.
                        w.setKodOddzialu(KodOddzialu);
                        // Where sequence numbers are mandatory, two cases take the file's number,
                        // if the file has one: a replaced order, and any order when ranges are in
                        // use. A new order without ranges gets a number through the counter, and
                        // that call's message is dropped.
                        if (w.IsObowiazkoweLpNaWniosku()) {
                            if (!w.IsNew() || zakresy) {
                                if (lpZPliku)
                                    w.setlpWniosku(*lpZPliku);
                            } else {
                                QString lpMsg;
                                wniosek::GetLp4Wniosek(w, lpMsg, &licznik);
                            }
                        }
                        w.setIsLoading(false);
                        w.setIsDirty(true);
                        // Stored as sent: the waiting-period ends are the sender's, not computed
                        // again from this installation's catalogue.
                        QString saveMsg;
                        if (w.IsNew()) {
                            try {
                                // A failed insert becomes a Refusal carrying its reason, so the
                                // import message names the order.
                                nowe.Insert(w);
                            } catch (const std::exception &) {
                                throw Refusal(
                                    transfer::withReason(QStringLiteral("Wystąpił błąd podczas zapisywania wniosku!"),
                                                         reasons::caughtReason()));
                            }
                        } else {
                            // The counter hears of an update before it is written, and of every
                            // save, insert or update, after it.
                            licznik.przedZapisem(w.id());
                            if (!WniosekPersist::Update(w, saveMsg))
                                throw Refusal(saveMsg);
                        }
                        licznik.poZapisie(w.id());
                        // Empty ids never enter the set, just as the look-up returns nothing for
                        // an empty id.
                        if (!w.IdOryg().isEmpty())
                            wzieteTeraz.insert(qHash(w.IdOryg()));
                    } catch (const Refusal &r) {
                        // Any refusal of this order stops the file; the order's number, its id
                        // from the file and the file name come before the reason.
                        throw Refusal(QStringLiteral("Import nie został wykonany!") + CrLf
                                      + QStringLiteral("Nie można zapisać wniosku %1 (id: %2) z pliku: %3")
                                            .arg(numer)
                                            .arg(id, xmlFile)
                                      + CrLf + r.message);
                    }
                }
                // Lets the window handle its events between orders, then advances the bar.
                transfer::processEvents();
                emit ChangeProgresBar();
            },
            error);
        // A failure of the reading pass itself, as opposed to one of its orders, ends the import
        // with the reader's error.
        if (!przeszedl)
            throw reasons::Failure(error);

        // The branch record is updated only when it loads with a code; a sender without one is
        // imported without that update.
        auto branch = std::make_shared<oddzialProps>();
        branch->setKod(KodOddzialu);
        QString branchMsg;
        if (oddzial::Load(branch, branchMsg) && !branch->Kod().isEmpty()) {
            branch->setKomorkaOrganizacyjna(h.komOrg);
            branch->setJednostkaOrganizacyjna(h.jednOrg);
            branch->setidInstalacji(h.idInst);
            if (!oddzial::Save(*branch, branchMsg))
                throw Refusal(QStringLiteral("Import nie został wykonany!") + CrLf + branchMsg);
        }
        try {
            // The log row names the signed-in Windows user, the header's installation, generation
            // time, period and transfer number.
            WnioskiImportPersist::LogImport(KodOddzialu, Functions::GetWindowsUserName(), h.idInst, h.dataGen, h.rok,
                                            h.miesiac, h.nrPrzeslania);
        } catch (const std::exception &) {
            // The database error goes to the error log; the user sees only the general message.
            Functions::LogErr(0, reasons::caught().logText, Functions::Location(kOwner, QStringLiteral("LogImport")));
            throw Refusal(QStringLiteral("Wystąpił błąd podczas rejestracji w logu informacji o wykonanym imporcie!"));
        }
        // The only commit: nothing of the import remains unless every order, the branch record and
        // the log row were written.
        tx.commit();
        strMsg = QStringLiteral("Import został zakończony pomyślnie");
        return true;
    } catch (const Refusal &r) {
        Functions::LogMsg(r.message, Functions::Location(kOwner, QStringLiteral("ImportXML")));
        strMsg = r.message;
        return false;
    } catch (const std::exception &) {
        // Any other exception is logged as an error and reported as the general failure with its
        // reason.
        const reasons::Told told = reasons::caught();
        Functions::LogErr(0, told.logText, Functions::Location(kOwner, QStringLiteral("ImportXML")));
        strMsg = transfer::withReason(failed, told.reason);
        return false;
    }
}
