// ImportXML: the orders of a PXD message into the open database, all or nothing.
#include "branches/oddzial.h"
#include "orders/wniosek.h"
#include "orders/wniosekpersist.h"
#include "orders/wniosekpozycje.h"
#include "orders/wniosekpozycjaprops.h"
#include "orders/wniosekprops.h"
#include "orders_transfer/pxdread.h"
#include "orders_transfer/transfersupport.h"
#include "orders_transfer/wnioskiimport.h"
#include "orders_transfer/wnioskiimportpersist.h"
#include "platform/xml/xmldocument.h"
#include "settings/ustawienia.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using transfer::CrLf;

namespace {

const QString kOwner = QStringLiteral("WnioskiImport");

// A fault of the file or of one order: the import ends with this message.
class Refusal : public std::runtime_error {
public:
    explicit Refusal(const QString &m) : std::runtime_error(m.toStdString()), message(m) {}
    QString message;
};

// The values of one element, read strictly. The attributes are taken from the element
// once; the look-ups then compare names only.
class Attrs {
public:
    explicit Attrs(const xml::Node &n) : m_attrs(n.attributes()) {}

    std::optional<QString> raw(const char *name) const
    {
        const QLatin1String key(name);
        for (const auto &a : m_attrs)
            if (a.localName == key)
                return a.value;
        return std::nullopt;
    }
    // The text (NULs as blanks, trimmed); longer than the column: refused.
    QString text(const char *name, int size) const
    {
        const QString t = Functions::NzStr(Value(raw(name).value_or(QString())));
        if (t.size() > size)
            throw Refusal(QStringLiteral("Wartość atrybutu %1 jest dłuższa niż %2 znaków: %3")
                              .arg(QLatin1String(name))
                              .arg(size)
                              .arg(t));
        return t;
    }
    std::optional<QDateTime> dateTime(const char *name) const
    {
        const QString t = text(name, 64);
        if (t.isEmpty())
            return std::nullopt;
        const auto d = pxd::readDateTime(t);
        if (!d)
            throw Refusal(QStringLiteral("Niepoprawna data w atrybucie %1: %2").arg(QLatin1String(name), t));
        return d;
    }
    // The date part only (the order's dates carry no time).
    std::optional<QDate> date(const char *name) const
    {
        const QString t = text(name, 64);
        if (t.isEmpty())
            return std::nullopt;
        const QDate d = pxd::readDate(t);
        if (!d.isValid())
            throw Refusal(QStringLiteral("Niepoprawna data w atrybucie %1: %2").arg(QLatin1String(name), t));
        return d;
    }
    std::optional<qint64> whole(const char *name) const
    {
        const QString t = text(name, 64);
        if (t.isEmpty())
            return std::nullopt;
        const auto v = pxd::readWhole(t);
        if (!v)
            throw Refusal(QStringLiteral("Niepoprawna liczba w atrybucie %1: %2").arg(QLatin1String(name), t));
        return v;
    }
    std::optional<Decimal> decimal(const char *name) const
    {
        const QString t = text(name, 64);
        if (t.isEmpty())
            return std::nullopt;
        const auto v = pxd::readDecimal(t);
        if (!v)
            throw Refusal(QStringLiteral("Niepoprawna liczba w atrybucie %1: %2").arg(QLatin1String(name), t));
        return v;
    }
    Currency money(const char *name) const
    {
        const auto d = decimal(name);
        if (!d)
            return Currency();
        const auto c = Currency::fromDecimal(*d);
        if (!c)
            throw Refusal(QStringLiteral("Kwota poza zakresem w atrybucie %1").arg(QLatin1String(name)));
        return *c;
    }

private:
    std::vector<xml::Node::Attribute> m_attrs;
};

int int32(const std::optional<qint64> &v, const char *name)
{
    if (!v)
        return 0;
    if (*v < INT32_MIN || *v > INT32_MAX)
        throw Refusal(QStringLiteral("Liczba poza zakresem w atrybucie %1").arg(QLatin1String(name)));
    return int(*v);
}

void readPozycja(const xml::Node &node, wniosekPozycjaProps &poz, std::optional<QDate> &karencja)
{
    const Attrs a(node);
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
    if (a.raw("limit"))
        poz.setLimitCenowy(a.money("limit"));
    karencja = a.date("karencja");
    const QString od = a.text("okres-zaop-od", 64);
    if (od.size() == 7) {
        const auto rok = pxd::readWhole(od.left(4));
        const auto mies = pxd::readWhole(od.right(2));
        if (!rok || !mies || *mies < 0 || *mies > 12)
            throw Refusal(QStringLiteral("Niepoprawny początek okresu zaopatrzenia: ") + od);
        poz.setOkresVivediziradeOdRok(*rok == 0 ? std::nullopt : std::optional<int>(int(*rok)));
        poz.setOkresVivediziradeOdMiesiac(quint8(*mies));
    }
    const int dlugosc = int32(a.whole("okres-zaop-dlug"), "okres-zaop-dlug");
    poz.setOkresVivediziradeDlugosc(dlugosc == 0 ? std::nullopt : std::optional<int>(dlugosc));
    poz.setUmiejscowienieAsStr(a.text("umiejsc", 1));
}

struct Naglowek {
    QString kod, idInst, jednOrg, komOrg;
    int rok = 0, miesiac = 0, nrPrzeslania = 0;
    QDateTime dataGen;
};

}  // namespace

bool WnioskiImport::ImportXML(const QString &xmlFile, const QString &KodOddzialu, QString &strMsg)
{
    strMsg.clear();
    bool progress = true;
    transfer::EndOfProgress end([&] {
        if (progress)
            emit EndProgressBar();
    });
    const QString failed = QStringLiteral("Wystąpił błąd podczas importu z pliku: ") + xmlFile;
    const QString wrongFile = QStringLiteral("Niepoprawny format pliku: ") + xmlFile + QStringLiteral(" !") + CrLf;
    try {
        QString error;
        const auto doc = xml::Document::parseFile(xmlFile, &error, MaxFileBytes);
        if (!doc) {
            strMsg = transfer::withReason(failed, error);
            return false;
        }
        const xml::Node naglowek = doc->root().firstChildElement(QStringLiteral("naglowek"));
        if (naglowek.isNull()) {
            strMsg = wrongFile + QStringLiteral("Nie odnaleziono nagłówka!");
            return false;
        }
        // Everything the log row and the branch record need is checked before anything
        // is written.
        Naglowek h;
        try {
            const Attrs a(naglowek);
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
        if (h.kod.isEmpty() || h.kod.compare(KodOddzialu.trimmed(), Qt::CaseInsensitive) != 0) {
            strMsg = QStringLiteral("Import nie może zostać wykonany!") + CrLf +
                     QStringLiteral("Plik pochodzi z filii o kodzie: ") + h.kod +
                     QStringLiteral(", a nie z filii potwierdzonej przed importem: ") + KodOddzialu;
            return false;
        }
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
        const std::vector<xml::Node> children = naglowek.childElements();
        if (naglowek.childElements(QStringLiteral("wniosek")).empty()) {
            progress = false;
            strMsg = QStringLiteral("Plik nie zawiera pozycji z wnioskami. Import został przerwany!");
            return false;
        }
        emit InitProgresBar(int(children.size()));

        std::shared_ptr<ustawieniaProps> settings;
        QString ignored;
        ustawienia::Load(settings, ignored);
        const bool zakresy = settings && settings->UzywajZakresowPrzyGeneracjiLp() == 1;

        db::Transaction tx(PersistSupport::connection());
        WniosekWsad nowe;
        int numer = 0;
        for (const xml::Node &node : children) {
            if (node.localName() == QLatin1String("wniosek")) {
                ++numer;
                const QString id = Functions::NzStr(Value(node.attribute(QStringLiteral("id")).value_or(QString())));
                try {
                    wniosekProps w;
                    w.setIsLoading(true);
                    const Attrs a(node);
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
                    if (a.raw("aktywny"))
                        w.setAktywny(a.text("aktywny", 64).toUpper() == QLatin1String("A") ? QStringLiteral("1")
                                                                                            : QStringLiteral("0"));
                    const QString typ = a.text("zlec-typ", 1);
                    w.setTypZlecenia(typ.isEmpty() ? QStringLiteral("NULL") : typ);
                    w.setInsUser(a.text("ins-user", 20));
                    if (const auto d = a.dateTime("ins-data"))
                        w.setInsData(*d);
                    if (const auto d = a.date("data-real-od"))
                        w.setDataOd(*d);
                    if (const auto d = a.date("data-zlecenia"))
                        w.setdataZlecenia(*d);
                    w.setKodSchorzenia(a.text("glowna", 3));
                    const std::optional<Decimal> lpZPliku = a.decimal("lp-zlec-swd");

                    // The positions go into one set, row by row as the order model writes
                    // them, with the waiting-period end the sender computed; the totals follow.
                    Recordset pozycje = wniosekPozycje::Create();
                    int tymczasoweId = 0;
                    for (const xml::Node &p : node.childElements(QStringLiteral("srodek"))) {
                        wniosekPozycjaProps poz;
                        std::optional<QDate> karencja;
                        readPozycja(p, poz, karencja);
                        poz.setid(--tymczasoweId);
                        pozycje.addNew();
                        if (!wniosekPozycje::WriteRow(pozycje, poz, false) ||
                            (karencja && !pozycje.setValue(QStringLiteral("Karencja"), Value(*karencja))))
                            throw Refusal(QStringLiteral("Pozycja wniosku nie mieści się w zestawie pozycji."));
                        pozycje.update();
                    }
                    w.setPozycje(std::move(pozycje));
                    wniosek::PrzeliczPozycje(w);

                    const auto found = WnioskiImportPersist::FindImported(w.IdOryg(), KodOddzialu, w.idInstalacji());
                    if (found.size() > 1)
                        throw Refusal(QStringLiteral("W bazie jest więcej niż jeden wniosek z tym identyfikatorem."));
                    if (found.size() == 1) {
                        w.setid(found.front().id);
                        w.setIdRaport(found.front().idRaport);
                        w.setIsNew(false);
                    }
                    w.setKodOddzialu(KodOddzialu);
                    if (w.IsObowiazkoweLpNaWniosku()) {
                        if (!w.IsNew() || zakresy) {
                            if (lpZPliku)
                                w.setlpWniosku(*lpZPliku);
                        } else {
                            QString lpMsg;
                            wniosek::GetLp4Wniosek(w, lpMsg);
                        }
                    }
                    w.setIsLoading(false);
                    w.setIsDirty(true);
                    // Stored as sent: the waiting-period ends are the sender's, not computed
                    // again from this installation's catalogue.
                    QString saveMsg;
                    if (w.IsNew()) {
                        try {
                            nowe.Insert(w);
                        } catch (const std::exception &e) {
                            throw Refusal(transfer::withReason(
                                QStringLiteral("Wystąpił błąd podczas zapisywania wniosku!"), QString::fromUtf8(e.what())));
                        }
                    } else if (!WniosekPersist::Update(w, saveMsg)) {
                        throw Refusal(saveMsg);
                    }
                } catch (const Refusal &r) {
                    throw Refusal(QStringLiteral("Import nie został wykonany!") + CrLf +
                                  QStringLiteral("Nie można zapisać wniosku %1 (id: %2) z pliku: %3")
                                      .arg(numer)
                                      .arg(id, xmlFile) +
                                  CrLf + r.message);
                }
            }
            transfer::processEvents();
            emit ChangeProgresBar();
        }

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
            WnioskiImportPersist::LogImport(KodOddzialu, Functions::GetWindowsUserName(), h.idInst, h.dataGen, h.rok,
                                            h.miesiac, h.nrPrzeslania);
        } catch (const std::exception &e) {
            Functions::LogErr(0, QString::fromUtf8(e.what()), Functions::Location(kOwner, QStringLiteral("LogImport")));
            throw Refusal(QStringLiteral("Wystąpił błąd podczas rejestracji w logu informacji o wykonanym imporcie!"));
        }
        tx.commit();
        strMsg = QStringLiteral("Import został zakończony pomyślnie");
        return true;
    } catch (const Refusal &r) {
        Functions::LogMsg(r.message, Functions::Location(kOwner, QStringLiteral("ImportXML")));
        strMsg = r.message;
        return false;
    } catch (const std::exception &e) {
        const QString reason = QString::fromUtf8(e.what());
        Functions::LogErr(0, reason, Functions::Location(kOwner, QStringLiteral("ImportXML")));
        strMsg = transfer::withReason(failed, reason);
        return false;
    }
}
