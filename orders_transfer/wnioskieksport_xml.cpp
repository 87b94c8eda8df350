// The PXD message of one month's orders of one supplier branch.
#include "orders/wnioskipersist.h"
#include "orders_transfer/pxdformat.h"
#include "orders_transfer/transfersupport.h"
#include "orders_transfer/wnioskieksport.h"
#include "platform/core/clock.h"
#include "platform/xml/xmlwriter.h"
#include "settings/ustawienia.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/persistsupport.h"
#include <algorithm>
#include <exception>
#include <stdexcept>
#include <vector>

namespace {

const QString kOwner = QStringLiteral("wnioskiEksport");
const QString kBrakWnioskow = QStringLiteral("W zadanym okresie dla wybranej filii nie ma wniosków do eksportu!");

// Fills the attributes of one element in the order given; the "if not empty" ones are
// left out when their text is empty.
class Element {
public:
    Element(xml::XmlWriter &w, const char *name) : m_w(w) { m_w.startElement(name); }
    void always(const char *name, const QString &v) { m_w.attribute(name, v); }
    void ifNotEmpty(const char *name, const QString &v)
    {
        if (!v.isEmpty())
            m_w.attribute(name, v);
    }

private:
    xml::XmlWriter &m_w;
};

// The positions of one order after another, through one statement prepared once for
// the whole message; the columns are those of the position list of the order model.
class Pozycje {
public:
    Pozycje()
        : m_stmt(PersistSupport::connection().prepare(QStringLiteral(
              "Select Kod, IdProdHandl, KodSwiadczenia, Ilosc, Brutto, Refundacja, Doplata, [Limit], Karencja, "
              "OkresVivediziradeOd, OkresVivediziradeDlugosc, Umiejscowienie "
              "From T_WNIOSKI_POZYCJE Where IdWniosku = ? Order By Id")))
    {
    }
    // Writes the order's positions; throws db::Error when they cannot be read.
    void write(xml::XmlWriter &w, int idWniosku)
    {
        m_stmt.bind(1, idWniosku);
        while (m_stmt.step()) {
            auto v = [&](int col) { return m_stmt.value(col); };
            auto text = [&](int col) { return Functions::NzStr(v(col)); };
            Element e(w, "srodek");
            e.ifNotEmpty("kod", text(0));
            const auto prod = Functions::NzDec(v(1)).toInt64().value_or(0);
            if (prod != 0)
                e.always("id-prod-handl", QString::number(prod));
            e.ifNotEmpty("kod-swiadczenia", text(2));
            e.ifNotEmpty("ilosc-szt", pxd::whole(v(3)));
            e.always("rzecz-wart", pxd::money(v(4)));
            e.always("kwota-ref", pxd::money(v(5)));
            e.always("doplata-pac", pxd::money(v(6)));
            e.always("limit", pxd::money(v(7)));
            e.ifNotEmpty("karencja", pxd::date(v(8)));
            const QString od = text(9);
            const auto dlugosc = Functions::NzDec(v(10)).toInt64().value_or(0);
            if (!od.isEmpty() && dlugosc != 0) {
                e.always("okres-zaop-od", pxd::okresOd(od));
                e.always("okres-zaop-dlug", QString::number(dlugosc));
            }
            e.ifNotEmpty("umiejsc", text(11));
            w.endElement();
        }
        m_stmt.reset();
    }

private:
    db::Statement m_stmt;
};

// The columns of the order list that the message carries, looked up once.
struct Kolumny {
    explicit Kolumny(const Recordset &rs)
    {
        auto f = [&](const char *name) { return rs.fieldIndex(QString::fromLatin1(name)); };
        id = f("Id"), idInstalacji = f("IdInstalacji"), kodUmowy = f("KodUmowy"), rodzaj = f("Rodzaj");
        nrDokumentu = f("NrDokumentu"), pesel = f("Pesel"), nazwisko = f("Nazwisko"), imie = f("Imie");
        kodPocztowy = f("KodPocztowy"), ulica = f("Ulica"), miasto = f("Miasto"), uprawnienie = f("Uprawnienie");
        data = f("Data"), aktywny = f("Aktywny"), zlecTyp = f("ZlecTyp"), insUser = f("InsUser");
        insData = f("InsData"), dataOd = f("DataOd"), dataZlecenia = f("DataZlecenia");
        kodSchorzenia = f("KodSchorzenia"), lpWniosku = f("LpWniosku"), kodOddzialu = f("KodOddzialu");
    }
    int id, idInstalacji, kodUmowy, rodzaj, nrDokumentu, pesel, nazwisko, imie, kodPocztowy, ulica, miasto,
        uprawnienie, data, aktywny, zlecTyp, insUser, insData, dataOd, dataZlecenia, kodSchorzenia, lpWniosku,
        kodOddzialu;
};

void startWniosek(xml::XmlWriter &w, const Recordset &rs, int r, const Kolumny &k, const QString &KodFilii)
{
    auto v = [&](int col) { return rs.valueAt(r, col); };
    auto text = [&](int col) { return Functions::NzStr(rs.valueAt(r, col)); };
    Element e(w, "wniosek");
    e.ifNotEmpty("id", KodFilii + text(k.id));
    e.ifNotEmpty("id-inst", text(k.idInstalacji));
    e.ifNotEmpty("kod-umowy", text(k.kodUmowy));
    e.ifNotEmpty("dok-rodz", text(k.rodzaj));
    e.ifNotEmpty("dok-nr", text(k.nrDokumentu));
    e.ifNotEmpty("pesel", text(k.pesel));
    e.ifNotEmpty("nazwisko", text(k.nazwisko));
    e.ifNotEmpty("imie", text(k.imie));
    e.ifNotEmpty("kod-poczt", text(k.kodPocztowy));
    e.ifNotEmpty("ulica", text(k.ulica));
    e.ifNotEmpty("miasto", text(k.miasto));
    e.ifNotEmpty("upraw", text(k.uprawnienie));
    e.ifNotEmpty("data-real", pxd::date(v(k.data)));
    // The list marks a deleted order with "X".
    e.always("aktywny", text(k.aktywny) == QLatin1String("X") ? QStringLiteral("N") : QStringLiteral("A"));
    e.ifNotEmpty("zlec-typ", text(k.zlecTyp));
    e.ifNotEmpty("ins-user", text(k.insUser));
    e.ifNotEmpty("ins-data", pxd::dateTime(v(k.insData)));
    e.ifNotEmpty("data-real-od", pxd::date(v(k.dataOd)));
    e.ifNotEmpty("data-zlecenia", pxd::date(v(k.dataZlecenia)));
    e.ifNotEmpty("glowna", text(k.kodSchorzenia));
    e.ifNotEmpty("lp-zlec-swd", pxd::whole(v(k.lpWniosku)));
}

}  // namespace

bool wnioskiEksport::Eksport2XML(const QDate &DataOd, const QDate &DataDo, const QString &KodFilii,
                                 std::int32_t &nrPrzeslania, QString &fileName, QByteArray &oFile, QString &msg)
{
    msg.clear();
    transfer::EndOfProgress end([this] { emit EndProgressBar(); });
    try {
        const QString kod = KodFilii.trimmed();
        if (kod.isEmpty()) {
            msg = QStringLiteral("Proszę wybrać filię!");
            return false;
        }
        std::optional<Recordset> loaded;
        if (!WnioskiPersist::Load(DataOd, DataDo, loaded, msg, QString(), true, QString(), QString()))
            return false;
        if (!loaded) {
            msg = kBrakWnioskow;
            return false;
        }
        Recordset &rs = *loaded;
        // The branch's orders by date; orders of one day keep the list's order.
        std::vector<int> rows;
        const Kolumny k(rs);
        const int fKod = k.kodOddzialu;
        const int fData = k.data;
        for (int r = 0; r < rs.recordCount(); ++r)
            if (Functions::NzStr(rs.valueAt(r, fKod)) == kod)
                rows.push_back(r);
        if (rows.empty()) {
            msg = kBrakWnioskow;
            return false;
        }
        // The day of each order, read once: comparing stored times would convert them
        // again and again.
        std::vector<qint64> dni(std::size_t(rs.recordCount()), 0);
        for (const int r : rows) {
            const Value d = rs.valueAt(r, fData);
            dni[std::size_t(r)] = d.kind() == Value::Kind::Date ? d.dateTime().date().toJulianDay() : 0;
        }
        std::stable_sort(rows.begin(), rows.end(),
                         [&](int a, int b) { return dni[std::size_t(a)] < dni[std::size_t(b)]; });
        emit InitProgresBar(int(rows.size()));

        std::shared_ptr<ustawieniaProps> settings;
        if (!ustawienia::Load(settings, msg) || !settings)
            return false;
        std::int32_t nr = 0;
        QString reason;
        if (!GetNrPrzeslania(nr, quint8(DataOd.month()), DataOd.year(), reason)) {
            msg = transfer::withReason(QStringLiteral("Wystąpił błąd podczas ustalania numeru przesłania!"), reason);
            return false;
        }

        QByteArray bytes;
        xml::XmlWriter w(&bytes);
        w.startDocument();
        w.startElement("komunikat");
        w.attribute("typ", QStringLiteral("PXD"));
        w.attribute("wersja", QStringLiteral("1.1"));
        w.startElement("producent");
        w.attribute("nazwa", QStringLiteral("Duzedaviva Vivedizirade"));
        w.attribute("wersja", Functions::AppVersion);
        w.attribute("e-adres", QStringLiteral("pomoc@duzedaviva.pl"));
        w.endElement();
        w.startElement("naglowek");
        w.attribute("kod-kwad", settings->KodDuzedavivaa());
        w.attribute("kod-oddzialu", KodFilii);
        w.attribute("id-inst", settings->idInstalacji());
        if (Global::gUIVersion == 1) {
            w.attribute("kom-org", KodFilii);
        } else {
            if (!settings->JednostkaOrganizacyjna().isEmpty())
                w.attribute("jedn-org", settings->JednostkaOrganizacyjna());
            if (!settings->KomorkaOrganizacyjna().isEmpty())
                w.attribute("kom-org", settings->KomorkaOrganizacyjna());
        }
        w.attribute("okres-rok", QString::number(DataOd.year()));
        w.attribute("okres-nr", QString::number(DataOd.month()));
        w.attribute("nr-przeslania", QString::number(nr));
        w.attribute("data-gen", dzclock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm")));

        const int fId = k.id;
        std::optional<Pozycje> pozycje;
        if (!PersistSupport::guarded(kOwner, "Eksport2XML",
                                     QStringLiteral("Wystąpił błąd podczas wczytywania pozycji znajdujących sie na "
                                                    "wniosku!"),
                                     msg, [&] { pozycje.emplace(); }))
            return false;
        for (const int r : rows) {
            startWniosek(w, rs, r, k, KodFilii);
            // An order without its positions would wipe them at the receiver: a failed
            // read of them ends the export instead of sending the order so.
            const int id = int(Functions::NzDec(rs.valueAt(r, fId)).toInt64().value_or(0));
            if (!PersistSupport::guarded(kOwner, "Eksport2XML",
                                         QStringLiteral("Wystąpił błąd podczas wczytywania pozycji znajdujących sie "
                                                        "na wniosku!"),
                                         msg, [&] { pozycje->write(w, id); }))
                return false;
            w.endElement();
            step();
        }
        w.endElement();  // naglowek
        w.endElement();  // komunikat
        if (!w.endDocument())
            throw std::runtime_error(w.errorString().toStdString());

        nrPrzeslania = nr;
        fileName = Functions::CleanFileName(settings->KodDuzedavivaa() + QLatin1Char('_') + KodFilii + QLatin1Char('_') +
                                            QString::number(DataOd.year()) + QLatin1Char('_') +
                                            QString::number(DataOd.month()) + QLatin1Char('_') + QString::number(nr) +
                                            QStringLiteral(".xml"));
        oFile.append(bytes);
        return true;
    } catch (const std::exception &e) {
        const QString reason = QString::fromUtf8(e.what());
        Functions::LogErr(0, reason, Functions::Location(kOwner, QStringLiteral("Eksport2XML")));
        msg = transfer::withReason(QStringLiteral("Wystąpił błąd podczas eksportu!"), reason);
        return false;
    }
}
