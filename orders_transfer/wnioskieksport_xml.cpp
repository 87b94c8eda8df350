// The PXD message of one month's orders of one supplier branch.
#include "orders_transfer/pxdformat.h"
#include "orders_transfer/transfersupport.h"
#include "orders_transfer/wnioskieksport.h"
#include "platform/core/clock.h"
#include "platform/core/nazwapliku.h"
#include "platform/core/reasons.h"
#include "platform/db/bulkcache.h"
#include "platform/xml/xmlwriter.h"
#include "settings/ustawienia.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/persistsupport.h"
#include <algorithm>
#include <deque>
#include <exception>
#include <optional>
#include <stdexcept>
#include <unordered_map>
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

// The columns of a position as the message writes them (those of the position list of
// the order model), its order's id first.
const QString kPozycjeKolumny = QStringLiteral(
    "P.IdWniosku, P.Kod, P.IdProdHandl, P.KodSwiadczenia, P.Ilosc, P.Brutto, P.Refundacja, P.Doplata, P.[Limit], "
    "P.Karencja, P.OkresVivediziradeOd, P.OkresVivediziradeDlugosc, P.Umiejscowienie");

// Writes the position on the statement's current row (columns as kPozycjeKolumny).
void writeSrodek(xml::XmlWriter &w, const db::Statement &st)
{
    auto v = [&](int col) { return st.value(col); };
    auto text = [&](int col) { return transfer::tekst(v(col)); };
    Element e(w, "srodek");
    e.ifNotEmpty("kod", text(1));
    const auto prod = Functions::NzDec(v(2)).toInt64().value_or(0);
    if (prod != 0)
        e.always("id-prod-handl", QString::number(prod));
    e.ifNotEmpty("kod-swiadczenia", text(3));
    e.ifNotEmpty("ilosc-szt", pxd::whole(v(4)));
    e.always("rzecz-wart", pxd::money(v(5)));
    e.always("kwota-ref", pxd::money(v(6)));
    e.always("doplata-pac", pxd::money(v(7)));
    e.always("limit", pxd::money(v(8)));
    e.ifNotEmpty("karencja", pxd::date(st.valueAs(9, FieldType::Text)));
    const QString od = text(10);
    const auto dlugosc = Functions::NzDec(v(11)).toInt64().value_or(0);
    if (!od.isEmpty() && dlugosc != 0) {
        e.always("okres-zaop-od", pxd::okresOd(od));
        e.always("okres-zaop-dlug", QString::number(dlugosc));
    }
    e.ifNotEmpty("umiejsc", text(12));
    w.endElement();
}

// The positions of the message's orders, written order after order. A query per order
// would cost most of the export, so the month's positions come in one read, ordered as
// the message lists their orders: by the order's day (the date's text), then as the
// order list has them, then by position. The message sorts its orders by the day it
// reads from that text; an order the read does not bring where the message wants it (a
// date that is not in the stored form, an order without positions) has its positions
// read on their own, so the message is the same either way. Rows of an order already
// written are passed over.
class Pozycje {
public:
    // `kolejnosc` maps each order id to its place in the message.
    Pozycje(const QDate &od, const QDate &doDnia, const QString &kod, std::unordered_map<int, int> kolejnosc)
        : m_miesiac(PersistSupport::connection().prepare(
              QStringLiteral("Select ") + kPozycjeKolumny +
              QStringLiteral(" From T_WNIOSKI W Join T_WNIOSKI_POZYCJE P On P.IdWniosku = W.Id "
                             "Where W.Data Between ? And ? And trim(W.KodOddzialu) = ? "
                             "Order By substr(W.Data, 1, 10), substr(W.Data, 1, 7), W.LpWniosku, W.Id, P.Id"))),
          m_jednego(PersistSupport::connection().prepare(QStringLiteral("Select ") + kPozycjeKolumny +
                                                         QStringLiteral(" From T_WNIOSKI_POZYCJE P "
                                                                        "Where P.IdWniosku = ? Order By P.Id"))),
          m_kolejnosc(std::move(kolejnosc))
    {
        m_miesiac.bindAll({Value(od), Value(doDnia), kod});
        m_wiersz = m_miesiac.step();
    }
    // Writes the positions of the order at place `miejsce` of the message, whose id is
    // `idWniosku`; throws db::Error when they cannot be read.
    void write(xml::XmlWriter &w, int idWniosku, int miejsce)
    {
        while (m_wiersz && miejsceOf(idOf(m_miesiac)) < miejsce)
            m_wiersz = m_miesiac.step();
        if (m_wiersz && idOf(m_miesiac) == idWniosku) {
            do {
                writeSrodek(w, m_miesiac);
                m_wiersz = m_miesiac.step();
            } while (m_wiersz && idOf(m_miesiac) == idWniosku);
            return;
        }
        m_jednego.bind(1, idWniosku);
        while (m_jednego.step())
            writeSrodek(w, m_jednego);
        m_jednego.reset();
    }

private:
    static int idOf(const db::Statement &st) { return int(PersistSupport::number(st.value(0)).toInt64().value_or(0)); }
    int miejsceOf(int idWniosku) const
    {
        const auto it = m_kolejnosc.find(idWniosku);
        return it == m_kolejnosc.end() ? -1 : it->second;
    }

    db::Statement m_miesiac, m_jednego;
    std::unordered_map<int, int> m_kolejnosc;
    bool m_wiersz = false;
};

// The page cache of the export: the month's orders and positions are read in one go,
// and a cache that holds what they take reads and decrypts each page once. As large as
// the database, up to a bound.
qint64 cacheKib(db::Connection &c)
{
    constexpr qint64 kMaxKib = 512 * 1024;
    const qint64 pages = c.scalar(QStringLiteral("PRAGMA page_count")).toInt64().value_or(0);
    const qint64 pageSize = c.scalar(QStringLiteral("PRAGMA page_size")).toInt64().value_or(0);
    return std::min(kMaxKib, pages * pageSize / 1024);
}

// One order of the message, with its dates as stored (texts, cut or taken as they are).
enum Tekst { IdInst, KodUmowy, Rodzaj, NrDok, Pesel, Nazwisko, Imie, KodPoczt, Ulica, Miasto, Upraw, ZlecTyp, InsUser,
             Glowna, Teksty };
struct Wiersz {
    int id = 0;
    qint64 dzien = 0;  // the order's day, for the sort
    QString teksty[Teksty];
    Value data, insData, dataOd, dataZlecenia, lp;
    bool usuniety = false;
};

// The day of "yyyy-MM-dd" as a number, 0 when it is no date. The usual form is read by
// position: the general parser with a format costs too much for every order of a month.
qint64 dzien(const QString &text)
{
    auto digits = [&](int from, int length) {
        int n = 0;
        for (int i = from; i < from + length; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    QDate d;
    const int y = text.size() == 10 && text[4] == u'-' && text[7] == u'-' ? digits(0, 4) : -1;
    const int m = y > 0 ? digits(5, 2) : -1;
    const int day = m >= 0 ? digits(8, 2) : -1;
    if (day >= 0)
        d = QDate(y, m, day);
    else
        d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.toJulianDay() : 0;
}

// The orders of the branch dated within the bounds (both taken as whole days), active
// and deleted, in the order of the order list (month, sequence number, id).
std::deque<Wiersz> loadWnioski(const QDate &od, const QDate &doDnia, const QString &kod)
{
    auto stmt = PersistSupport::connection().prepare(QStringLiteral(
        "Select IdInstalacji, KodUmowy, ZlecRodzaj, ZlecNumer, Pesel, Nazwisko, Imie, AdrKod, AdrUlica, AdrMiasto, "
        "Uprawnienie, ZlecTyp, InsUser, KodSchorzenia, Id, Data, InsData, DataOd, DataZlecenia, LpWniosku, Aktywny "
        "From T_WNIOSKI Where Data Between ? And ? And trim(KodOddzialu) = ? "
        "Order By substr(Data, 1, 7), LpWniosku, Id"));
    stmt.bindAll({Value(od), Value(doDnia), kod});
    // A deque: the rows are filled where they stay, never moved as the list grows.
    std::deque<Wiersz> out;
    while (stmt.step()) {
        Wiersz &w = out.emplace_back();
        for (int t = 0; t < Teksty; ++t)
            w.teksty[t] = transfer::tekst(stmt.value(t));
        w.id = int(PersistSupport::number(stmt.value(14)).toInt64().value_or(0));
        w.data = stmt.valueAs(15, FieldType::Text);
        w.insData = stmt.valueAs(16, FieldType::Text);
        w.dataOd = stmt.valueAs(17, FieldType::Text);
        w.dataZlecenia = stmt.valueAs(18, FieldType::Text);
        w.lp = stmt.value(19);
        w.usuniety = Functions::NzStr(stmt.value(20)) == QLatin1String("0");
        w.dzien = dzien(pxd::date(w.data));
    }
    return out;
}

void startWniosek(xml::XmlWriter &w, const Wiersz &r, const QString &KodFilii)
{
    Element e(w, "wniosek");
    e.ifNotEmpty("id", KodFilii + QString::number(r.id));
    e.ifNotEmpty("id-inst", r.teksty[IdInst]);
    e.ifNotEmpty("kod-umowy", r.teksty[KodUmowy]);
    e.ifNotEmpty("dok-rodz", r.teksty[Rodzaj]);
    e.ifNotEmpty("dok-nr", r.teksty[NrDok]);
    e.ifNotEmpty("pesel", r.teksty[Pesel]);
    e.ifNotEmpty("nazwisko", r.teksty[Nazwisko]);
    e.ifNotEmpty("imie", r.teksty[Imie]);
    e.ifNotEmpty("kod-poczt", r.teksty[KodPoczt]);
    e.ifNotEmpty("ulica", r.teksty[Ulica]);
    e.ifNotEmpty("miasto", r.teksty[Miasto]);
    e.ifNotEmpty("upraw", r.teksty[Upraw]);
    e.ifNotEmpty("data-real", pxd::date(r.data));
    e.always("aktywny", r.usuniety ? QStringLiteral("N") : QStringLiteral("A"));
    e.ifNotEmpty("zlec-typ", r.teksty[ZlecTyp]);
    e.ifNotEmpty("ins-user", r.teksty[InsUser]);
    e.ifNotEmpty("ins-data", pxd::dateTime(r.insData));
    e.ifNotEmpty("data-real-od", pxd::date(r.dataOd));
    e.ifNotEmpty("data-zlecenia", pxd::date(r.dataZlecenia));
    e.ifNotEmpty("glowna", r.teksty[Glowna]);
    e.ifNotEmpty("lp-zlec-swd", pxd::whole(r.lp));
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
        // One read transaction for the whole message: the orders and their positions are
        // read as of one moment, and the file is not locked and checked again per order.
        std::optional<db::ReadSnapshot> snapshot;
        std::optional<db::BulkCacheScope> cache;
        std::deque<Wiersz> wnioski;
        if (!PersistSupport::guarded(kOwner, "Eksport2XML",
                                     QStringLiteral("Wystąpił błąd podczas wczytywania listy wniosków!"), msg, [&] {
                                         db::Connection &c = PersistSupport::connection();
                                         cache.emplace(c, cacheKib(c));
                                         snapshot.emplace(c);
                                         wnioski = loadWnioski(DataOd, DataDo, kod);
                                     }))
            return false;
        if (wnioski.empty()) {
            msg = kBrakWnioskow;
            return false;
        }
        // By date; orders of one day keep the list's order. The rows stay where they are:
        // only pointers to them are sorted.
        std::vector<const Wiersz *> kolejnosc;
        kolejnosc.reserve(wnioski.size());
        for (const Wiersz &r : wnioski)
            kolejnosc.push_back(&r);
        std::stable_sort(kolejnosc.begin(), kolejnosc.end(),
                         [](const Wiersz *a, const Wiersz *b) { return a->dzien < b->dzien; });
        emit InitProgresBar(int(wnioski.size()));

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

        std::optional<Pozycje> pozycje;
        if (!PersistSupport::guarded(kOwner, "Eksport2XML",
                                     QStringLiteral("Wystąpił błąd podczas wczytywania pozycji znajdujących sie na "
                                                    "wniosku!"),
                                     msg, [&] {
                                         std::unordered_map<int, int> miejsca;
                                         miejsca.reserve(kolejnosc.size());
                                         for (std::size_t i = 0; i < kolejnosc.size(); ++i)
                                             miejsca.emplace(kolejnosc[i]->id, int(i));
                                         pozycje.emplace(DataOd, DataDo, kod, std::move(miejsca));
                                     }))
            return false;
        for (std::size_t miejsce = 0; miejsce < kolejnosc.size(); ++miejsce) {
            const Wiersz &r = *kolejnosc[miejsce];
            startWniosek(w, r, KodFilii);
            // An order without its positions would wipe them at the receiver: a failed
            // read of them ends the export instead of sending the order so.
            const int id = r.id;
            if (!PersistSupport::guarded(kOwner, "Eksport2XML",
                                         QStringLiteral("Wystąpił błąd podczas wczytywania pozycji znajdujących sie "
                                                        "na wniosku!"),
                                         msg, [&] { pozycje->write(w, id, int(miejsce)); }))
                return false;
            w.endElement();
            step();
        }
        w.endElement();  // naglowek
        w.endElement();  // komunikat
        if (!w.endDocument())
            throw reasons::Failure(w.errorMessage());

        nrPrzeslania = nr;
        fileName = nazwaPliku::bezZakazanych(settings->KodDuzedavivaa() + QLatin1Char('_') + KodFilii + QLatin1Char('_')
                                             + QString::number(DataOd.year()) + QLatin1Char('_')
                                             + QString::number(DataOd.month()) + QLatin1Char('_') + QString::number(nr)
                                             + QStringLiteral(".xml"));
        oFile.append(bytes);
        return true;
    } catch (const std::exception &) {
        const reasons::Told told = reasons::caught();
        Functions::LogErr(0, told.logText, Functions::Location(kOwner, QStringLiteral("Eksport2XML")));
        msg = transfer::withReason(QStringLiteral("Wystąpił błąd podczas eksportu!"), told.reason);
        return false;
    }
}
