/*
 * Test fixture helpers that fill a migrated branch database for order-rule tests and build orders
 * in memory. SetUp saves three process-wide globals, sets fixed values, and inserts branch F1 and
 * the patient kPesel; TearDown puts the saved globals back, so the two run as a pair. addItem,
 * addStored and settings write catalogue items, stored orders with their positions, and the
 * settings row. order and setPozycje build an unsaved order whose positions live in a recordset,
 * and column reads one field of those positions back as display text.
 */
#include "orders/tests/rulesdb.h"
#include "catalogue/srodekpersist.h"
#include "catalogue/srodekprops.h"
#include "orders/wniosekpozycje.h"
#include "settings/ustawienia.h"
#include "shell/global.h"

namespace orderstest {

const QString RulesDb::kPesel = QStringLiteral("44051401458");
const QDate RulesDb::kData = QDate(2009, 5, 15);

// Turns the text amounts held in Item, Poz and Stored into Currency, so test data can be written
// as strings like "70"; the parse result is dereferenced directly.
Currency kwota(const QString &text)
{
    return *Currency::parse(text);
}

void RulesDb::SetUp()
{
    // The current values are saved before they are overridden, so TearDown can restore them and
    // the fixed test values do not leak into later tests in the same process.
    m_nowy = Global::gNowyWniosekOdDaty;
    m_komunikat21 = Global::gObowiazujeKomunikat21;
    m_uiVersion = Global::gUIVersion;
    // The new-order start date of 2007-01-01 lies before kData (2009-05-15), and Komunikat21 gets
    // an invalid QDate.
    Global::gNowyWniosekOdDaty = QDate(2007, 1, 1);
    Global::gObowiazujeKomunikat21 = QDate();
    Global::gUIVersion = 0;
    // Branch F1 and patient kPesel match the defaults of Stored and the values order() fills in,
    // so stored and new orders both refer to rows that exist.
    addBranch(QStringLiteral("F1"));
    conn->execute(QStringLiteral("INSERT INTO T_PACJENCI (Pesel, Nazwisko, Imie, Uprawnienie, Aktywny, "
                                 "ZgodaNaPrzetwarzanie) VALUES (?, 'Nowak', 'Jan', 'U', '1', 1)"),
                  {Value(kPesel)});
}

void RulesDb::TearDown()
{
    Global::gNowyWniosekOdDaty = m_nowy;
    Global::gObowiazujeKomunikat21 = m_komunikat21;
    Global::gUIVersion = m_uiVersion;
}

void RulesDb::addItem(const Item &i)
{
    // Each Item field maps to one property, the booleans become 1/0 flags, and Rodzaj and Aktywny
    // are fixed at "1".
    srodekProps p;
    p.setKod(i.kod);
    p.setOpis(QStringLiteral("Przedmiot ") + i.kod);
    p.setLimitCeny(kwota(i.limitCeny));
    p.setRefundacja(kwota(i.refundacja));
    p.setIloscSztuk(*Decimal::parse(i.iloscSztuk));
    p.setokres(i.okres);
    p.setOkresJednostka(i.jednostka);
    p.setCenaJednostkowa(i.cenaJednostkowa ? 1 : 0);
    p.setZaopatrzenieComiesieczne(i.comiesieczne ? 1 : 0);
    p.setWymaganeUmiejscowienie(i.wymaganeUmiejscowienie ? 1 : 0);
    p.setTyp(i.typ);
    p.setKodSwiadczenia(i.kodSwiadczenia);
    p.setRodzaj(QStringLiteral("1"));
    p.setAktywny(QStringLiteral("1"));
    QString msg;
    // ASSERT_TRUE in a void function returns from addItem on failure and prints the message filled
    // by Insert.
    ASSERT_TRUE(srodekPersist::Insert(p, msg)) << msg.toStdString();
}

void RulesDb::addBranch(const QString &kod, qint64 lpOd, qint64 lpDo)
{
    // LpWnioskuOd and LpWnioskuDo default to 0 when the caller gives no range.
    conn->execute(QStringLiteral("INSERT INTO T_ODDZIALY (Kod, Nazwa, Aktywny, LpWnioskuOd, LpWnioskuDo) "
                                 "VALUES (?, 'Filia', 1, ?, ?)"),
                  {Value(kod), Value(Decimal(lpOd)), Value(Decimal(lpDo))});
}

int RulesDb::addStored(const Stored &s)
{
    // An empty typ or idOryg is stored as NULL rather than as an empty string.
    conn->execute(QStringLiteral("INSERT INTO T_WNIOSKI (Data, Pesel, ZlecRodzaj, ZlecNumer, Aktywny, LpWniosku, "
                                 "KodOddzialu, ZlecTyp, IdOryg, IdRaport) VALUES (?,?,?,?,?,?,?,?,?,?)"),
                  {Value(s.data), Value(s.pesel), Value(s.rodzaj), Value(s.nr), Value(s.aktywny), Value(Decimal(s.lp)),
                   Value(s.kodOddzialu), s.typ.isEmpty() ? Value::null() : Value(s.typ),
                   s.idOryg.isEmpty() ? Value::null() : Value(s.idOryg), Value(s.idRaport)});
    // The id of the order row just inserted becomes IdWniosku for each position below and is
    // returned to the caller.
    const int id = int(conn->lastInsertRowId());
    for (const Poz &p : s.pozycje) {
        // A missing karencja, an empty od and a missing dlugosc are written as NULL.
        conn->execute(QStringLiteral("INSERT INTO T_WNIOSKI_POZYCJE (IdWniosku, Kod, Ilosc, Brutto, Refundacja, "
                                     "Karencja, Umiejscowienie, OkresVivediziradeOd, OkresVivediziradeDlugosc) "
                                     "VALUES (?,?,?,?,?,?,?,?,?)"),
                      {Value(id), Value(p.kod), Value(p.ilosc), Value(kwota(p.brutto)), Value(kwota(p.refundacja)),
                       p.karencja ? Value(*p.karencja) : Value::null(), Value(p.strona),
                       p.od.isEmpty() ? Value::null() : Value(p.od), p.dlugosc ? Value(*p.dlugosc) : Value::null()});
    }
    return id;
}

void RulesDb::settings(const std::function<void(ustawieniaProps &)> &change)
{
    std::shared_ptr<ustawieniaProps> props;
    QString msg;
    ASSERT_TRUE(ustawienia::Load(props, msg)) << msg.toStdString();
    if (props->IsEmpty()) {
        // The first row is inserted with its defaults; the changes go in as an update.
        ASSERT_TRUE(ustawienia::Save(props, msg)) << msg.toStdString();
        props.reset();
        ASSERT_TRUE(ustawienia::Load(props, msg)) << msg.toStdString();
    }
    // The callback edits the loaded props in place before they are marked dirty and saved.
    change(*props);
    props->setIsDirty(true);
    ASSERT_TRUE(ustawienia::Save(props, msg)) << msg.toStdString();
}

QString RulesDb::kodSchorzenia()
{
    // Picking the lowest code gives the same choice on every run; trimmed drops any surrounding
    // whitespace from the stored text.
    return conn->scalar(QStringLiteral("SELECT Kod FROM T_RODZAJE_SCHORZEN ORDER BY Kod LIMIT 1")).text().trimmed();
}

std::unique_ptr<wniosekProps> RulesDb::order(const std::vector<Poz> &pozycje)
{
    auto w = std::make_unique<wniosekProps>();
    w->setData(kData);
    w->setDataOd(kData);
    w->setPesel(kPesel);
    w->setKodOddzialu(QStringLiteral("F1"));
    w->setNrDokumentu(QStringLiteral("NR-NEW"));
    w->setRodzaj(QStringLiteral("Z"));
    w->setTypZlecenia(QStringLiteral("S"));
    w->setKodSchorzenia(kodSchorzenia());
    w->setUprawnienie(QStringLiteral("U"));
    if (!pozycje.empty())
        setPozycje(*w, pozycje);
    return w;
}

void RulesDb::setPozycje(wniosekProps &props, const std::vector<Poz> &pozycje)
{
    Recordset rs = wniosekPozycje::Create();
    // Position ids count from 1 within this one recordset.
    int id = 1;
    for (const Poz &p : pozycje) {
        rs.addNew();
        // The ASSERT_TRUE inside the lambda returns only from the lambda, so a failed setValue
        // fails the test while the loop continues. Limit is fixed at 1000, and Doplata is brutto
        // minus refundacja, e.g. 100 - 70 = 30 with the Poz defaults.
        auto set = [&](const char *f, const Value &v) {
            ASSERT_TRUE(rs.setValue(QString::fromLatin1(f), v)) << f;
        };
        set("Id", id++);
        set("IdWniosku", props.id());
        set("IdProdHandl", Value(std::int64_t(p.idProdHandl)));
        set("KodSrodka", p.kod);
        set("Ilosc", p.ilosc);
        set("Limit", kwota(QStringLiteral("1000")));
        set("Brutto", kwota(p.brutto));
        set("Refundacja", kwota(p.refundacja));
        set("Doplata", kwota(p.brutto) - kwota(p.refundacja));
        set("Karencja", p.karencja ? Value(*p.karencja) : Value::null());
        set("Typ", p.typ);
        set("OkresVivediziradeOd", p.od);
        set("OkresVivediziradeDlugosc", p.dlugosc ? Value(*p.dlugosc) : Value::null());
        set("Umiejscowienie", p.strona);
        set("KodSwiadczenia", p.kodSwiadczenia);
        // Each row is committed before the next addNew starts another.
        rs.update();
    }
    props.setPozycje(std::move(rs));
}

QStringList RulesDb::column(const wniosekProps &props, const char *field)
{
    QStringList out;
    auto rs = props.Pozycje();
    // An order with no positions recordset yields an empty list.
    if (!rs)
        return out;
    // Yields one entry per position, in recordset order.
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        out << rs->value(QString::fromLatin1(field)).toDisplayString();
    return out;
}

}  // namespace orderstest
