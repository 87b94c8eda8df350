/*
 * Stores orders in T_WNIOSKI and their positions in T_WNIOSKI_POZYCJE. Each public operation runs
 * inside PersistSupport::guarded with an owner name and a sentence for the user, and each write
 * runs in one db::Transaction that is committed only as its last step. Load fills a wniosekProps
 * from one header row, then reads its positions through WniosekPozycjePersist, then looks up its
 * contract id. Insert and WniosekWsad write a header from insertColumns, whose values must match
 * insertSql's column list, then every position through one prepared insert. Update rewrites a
 * stored header and replaces its positions; Update, Delete and UnDelete pass the order's report
 * link to RejestrujModyfikacjeRaportu.
 */
#include "orders/wniosekpersist.h"
#include "contracts/umowactr.h"
#include "orders/wniosekpozycjepersist.h"
#include "orders/wniosekwidths.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

using PersistSupport::text;

namespace {
const QString kOwner = QStringLiteral("WniosekPersist");

QString nz(const Value &v)
{
    return Functions::NzStr(v);
}

// A stored date keeps its time of day.
std::optional<QDateTime> dateTimeOf(const Value &v)
{
    const Value d = Functions::DateOrNull(v);
    // A value that DateOrNull does not turn into a Date gives nothing, so callers can keep their
    // own default.
    if (d.kind() != Value::Kind::Date)
        return std::nullopt;
    return d.dateTime();
}

Value dateValue(const std::optional<QDateTime> &d)
{
    // An absent or invalid date is stored as null.
    return d && d->isValid() ? Functions::DateOrNull(Value(*d)) : Value::null();
}

Value zlecTyp(const wniosekProps &p)
{
    // The text "NULL" marks an order with no type (Load sets it when the column is empty), so it
    // is written as a real null, not as four letters.
    if (p.TypZlecenia() == QLatin1String("NULL"))
        return Value::null();
    return text(p.TypZlecenia(), wniosekWidths::TypZlecenia, "ZlecTyp", true);
}

// A stored waiting-period date; the two dates that mean none are stored as null.
Value karencja(const Value &v)
{
    const Value d = Functions::DateOrNull(v);
    if (d.kind() != Value::Kind::Date)
        return Value::null();
    const QDateTime dt = d.dateTime();
    const QDate day = dt.date();
    if (day == QDate(1899, 12, 30) || day == QDate(1900, 1, 1))
        return Value::null();
    // A date held at its local midnight is that date already: making it anew would only
    // look into the time zone once more for every position.
    if (dt.time() == QTime(0, 0) && dt.timeSpec() == Qt::LocalTime)
        return d;
    // Any other date is stored as its day only, and its time of day is dropped.
    return Value(day);
}

Value numberOrNull(const Value &v)
{
    if (v.isNothing())
        return Value::null();
    return Functions::NzDec(v);
}

// A whole-number column takes a whole number (a Decimal would be stored as ten-thousandths).
Value wholeOrNull(const Value &v)
{
    if (v.isNothing())
        return Value::null();
    // A value that has no 64-bit whole form is written as 0.
    return Value(PersistSupport::number(v).toInt64().value_or(0));
}
}  // namespace

bool WniosekPersist::Load(wniosekProps &props, QString &msg)
{
    msg.clear();
    bool result = true;
    const bool ok = PersistSupport::guarded(
        kOwner, "Load", QStringLiteral("Wystąpił błąd podczas wczytywania wniosku!"), msg, [&] {
            auto &conn = PersistSupport::connection();
            auto stmt = conn.prepare(QStringLiteral(
                "Select Waga, Id, Data, Pesel, Nazwisko, Imie, Uprawnienie, AdrKod, AdrUlica, AdrMiasto, "
                "ZlecRodzaj, ZlecNumer, RazemIlosc, RazemBrutto, RazemRefundacja, RazemDoplata, KodOddzialu, "
                "ZlecTyp, DataOd, KodSchorzenia, DataZlecenia, LpWniosku, IdRaport, IdInstalacji, KodUmowy "
                "From T_WNIOSKI Where Id = ?"));
            stmt.bind(1, props.id());
            // IsNew is decided before the query. A row that is not found returns success with the
            // rest of the record unchanged, which also applies to a new order with id 0.
            props.setIsNew(props.id() == 0);
            if (!stmt.step())
                return;
            auto v = [&](const char *name) { return stmt.value(QString::fromLatin1(name)); };
            props.setIsLoading(true);
            // Data and DataOd are set only when the column holds a date, so a null column keeps
            // the record's current value. DataZlecenia is set even when it is empty.
            if (const auto d = dateTimeOf(v("Data")))
                props.setDataCzas(*d);
            if (const auto d = dateTimeOf(v("DataOd")))
                props.setDataOdCzas(*d);
            props.setdataZleceniaCzas(dateTimeOf(v("DataZlecenia")));
            props.setPesel(nz(v("Pesel")));
            props.setNazwisko(nz(v("Nazwisko")));
            props.setImie(nz(v("Imie")));
            props.setUprawnienie(nz(v("Uprawnienie")));
            props.setKodPocztowy(nz(v("AdrKod")));
            props.setMiasto(nz(v("AdrMiasto")));
            props.setUlica(nz(v("AdrUlica")));
            props.setRodzaj(nz(v("ZlecRodzaj")));
            props.setNrDokumentu(nz(v("ZlecNumer")));
            // The quantity total is narrowed to int, and a value with no 64-bit form reads as 0.
            props.setIlosc(int(PersistSupport::number(v("RazemIlosc")).toInt64().value_or(0)));
            props.setBrutto(PersistSupport::money(v("RazemBrutto")));
            props.setRefundacja(PersistSupport::money(v("RazemRefundacja")));
            props.setDoplata(PersistSupport::money(v("RazemDoplata")));
            props.setKodOddzialu(nz(v("KodOddzialu")));
            const QString typ = nz(v("ZlecTyp"));
            // An empty type becomes the "NULL" marker, which zlecTyp turns back into null when the
            // order is written.
            props.setTypZlecenia(typ.isEmpty() ? QStringLiteral("NULL") : typ);
            props.setKodSchorzenia(nz(v("KodSchorzenia")));
            props.setlpWniosku(PersistSupport::number(v("LpWniosku")));
            props.setIdRaport(int(PersistSupport::number(v("IdRaport")).toInt64().value_or(0)));
            const QString kodUmowy = nz(v("KodUmowy"));
            props.setKodUmowy(kodUmowy);
            props.setidInstalacji(nz(v("IdInstalacji")));
            props.setNadajLpAutomatycznie(0);
            props.setWaga(nz(v("Waga")));
            props.setIsDirty(false);
            props.setIsLoading(false);

            // A failed positions read is reported with its own message; the header stays.
            std::optional<Recordset> pozycje;
            // A failed positions read makes Load return false even though guarded succeeded, and
            // msg then holds the positions loader's message.
            result = WniosekPozycjePersist::Load(props.id(), pozycje, msg);
            if (pozycje)
                props.setPozycje(pozycje->copy());

            // The contract lookup's message is discarded; the contract id is looked up from the
            // code and the order date.
            QString ignored;
            props.setidUmowa(umowaCtr::GetUmowaIdWniosku(kodUmowy, props.Data(), ignored));
            // Storing positions marks the order dirty, so the flag is cleared again after the
            // positions and the contract id are in place.
            props.setIsDirty(false);
        });
    // A record left half-filled by a failure is at least no longer loading.
    if (!ok)
        props.setIsLoading(false);
    return ok && result;
}

namespace {

// Limit is bracketed because it is an SQL keyword. Every position is written as active ('1'). The
// statement has 13 placeholders, in the order that insertPozycje binds them.
const QString kInsertPozycjaSql = QStringLiteral(
    "Insert Into T_WNIOSKI_POZYCJE (IdWniosku, Kod, Ilosc, [Limit], Brutto, Refundacja, Doplata, Aktywny, "
    "Karencja, OkresVivediziradeOd, OkresVivediziradeDlugosc, Umiejscowienie, KodSwiadczenia, IdProdHandl) "
    "Values (?, ?, ?, ?, ?, ?, ?, '1', ?, ?, ?, ?, ?, ?)");

// Writes every position of the order's set through the prepared insert.
void insertPozycje(db::Statement &stmt, const wniosekProps &props)
{
    const Recordset *pozycje = props.PozycjeDoOdczytu();
    if (!pozycje)
        throw db::Error(QStringLiteral("Wniosek nie ma zestawu pozycji."));
    // The columns looked up once, not per position.
    const char *const names[] = {"KodSrodka", "Ilosc", "Limit", "Brutto", "Refundacja", "Doplata", "Karencja",
                                 "OkresVivediziradeOd", "OkresVivediziradeDlugosc", "Umiejscowienie",
                                 "KodSwiadczenia", "IdProdHandl"};
    // Column indexes are held in the same order as names.
    int index[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i)
        index[i] = pozycje->fieldIndex(QString::fromLatin1(names[i]));
    for (int row = 0; row < pozycje->recordCount(); ++row) {
        // A name in the table is resolved from the cached index; any other name falls back to a
        // lookup per row.
        auto v = [&](const char *name) {
            for (std::size_t i = 0; i < std::size(names); ++i)
                if (std::strcmp(names[i], name) == 0)
                    return pozycje->valueAt(row, index[i]);
            return pozycje->valueAt(row, pozycje->fieldIndex(QString::fromLatin1(name)));
        };
        // The set's KodSrodka is written to the Kod column. props.id() must already be the
        // header's id, so the header has to be written first.
        stmt.bindAll({props.id(), text(nz(v("KodSrodka")), wniosekWidths::KodSrodka, "Kod", true), wholeOrNull(v("Ilosc")),
                      numberOrNull(v("Limit")), numberOrNull(v("Brutto")), numberOrNull(v("Refundacja")),
                      numberOrNull(v("Doplata")), karencja(v("Karencja")),
                      text(nz(v("OkresVivediziradeOd")), wniosekWidths::OkresVivediziradeOd, "OkresVivediziradeOd", true),
                      wholeOrNull(v("OkresVivediziradeDlugosc")),
                      text(nz(v("Umiejscowienie")), wniosekWidths::Umiejscowienie, "Umiejscowienie", true),
                      text(nz(v("KodSwiadczenia")), wniosekWidths::KodSwiadczenia, "KodSwiadczenia", true),
                      wholeOrNull(v("IdProdHandl"))});
        stmt.execute();
        // The reset lets the same prepared statement take the next row's values.
        stmt.reset();
    }
}

// The header columns of a new order and their values.
std::vector<std::pair<const char *, Value>> insertColumns(const wniosekProps &props)
{
    // There are 28 entries. A new header always gets IdRaport 0, and InsUser falls back to the
    // acting user when the record has none.
    return {
        {"IdOryg", text(props.IdOryg(), 25, "IdOryg", true)},
        {"Data", dateValue(props.DataCzas())},
        {"Pesel", text(props.Pesel(), 11, "Pesel", false)},
        {"Nazwisko", text(props.Nazwisko(), 30, "Nazwisko", true)},
        {"Imie", text(props.Imie(), 20, "Imie", true)},
        {"Uprawnienie", text(props.Uprawnienie(), 2, "Uprawnienie", false)},
        {"AdrKod", text(props.KodPocztowy(), 6, "AdrKod", true)},
        {"AdrUlica", text(props.Ulica(), 50, "AdrUlica", true)},
        {"AdrMiasto", text(props.Miasto(), 40, "AdrMiasto", true)},
        {"ZlecRodzaj", text(props.Rodzaj(), 1, "ZlecRodzaj", false)},
        {"ZlecNumer", text(props.NrDokumentu(), 24, "ZlecNumer", false)},
        {"RazemIlosc", props.Ilosc()},
        {"RazemBrutto", props.Brutto()},
        {"RazemRefundacja", props.Refundacja()},
        {"RazemDoplata", props.Doplata()},
        {"KodOddzialu", text(props.KodOddzialu(), 15, "KodOddzialu", false)},
        {"DataModyfikacji", PersistSupport::now()},
        {"Aktywny", text(props.Aktywny(), 1, "Aktywny", false)},
        {"ZlecTyp", zlecTyp(props)},
        {"InsUser", text(props.InsUser().isEmpty() ? PersistSupport::actingUser() : props.InsUser(), 20, "InsUser",
                         false)},
        {"InsData", props.InsData().isValid() ? Value(props.InsData()) : Value::null()},
        {"DataOd", dateValue(props.DataOdCzas())},
        {"KodSchorzenia", text(props.KodSchorzenia(), 3, "KodSchorzenia", false)},
        {"DataZlecenia", dateValue(props.dataZleceniaCzas())},
        {"LpWniosku", props.lpWniosku()},
        {"IdRaport", 0},
        {"KodUmowy", text(props.KodUmowy().trimmed(), 24, "KodUmowy", false)},
        {"IdInstalacji", text(props.idInstalacji(), 38, "IdInstalacji", false)},
    };
}

// The insert of a new order's header; the columns in the order of insertColumns.
QString insertSql()
{
    // This list must follow insertColumns entry for entry: valuesOf checks only the count, not the
    // names.
    static const char *const kColumns[] = {
        "IdOryg", "Data", "Pesel", "Nazwisko", "Imie", "Uprawnienie", "AdrKod", "AdrUlica", "AdrMiasto",
        "ZlecRodzaj", "ZlecNumer", "RazemIlosc", "RazemBrutto", "RazemRefundacja", "RazemDoplata", "KodOddzialu",
        "DataModyfikacji", "Aktywny", "ZlecTyp", "InsUser", "InsData", "DataOd", "KodSchorzenia", "DataZlecenia",
        "LpWniosku", "IdRaport", "KodUmowy", "IdInstalacji"};
    QStringList names, marks;
    for (const char *c : kColumns) {
        names << QString::fromLatin1(c);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("Insert Into T_WNIOSKI (%1) Values (%2)")
        .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

std::vector<Value> valuesOf(const std::vector<std::pair<const char *, Value>> &columns)
{
    // 28 is the number of entries in kColumns. A mismatch throws before anything is written.
    if (columns.size() != 28)
        throw db::Error(QStringLiteral("Lista kolumn wniosku nie zgadza się z poleceniem zapisu."));
    std::vector<Value> values;
    values.reserve(columns.size());
    for (const auto &c : columns)
        values.push_back(c.second);
    return values;
}

}  // namespace

void WniosekPersist::writePozycje(const wniosekProps &props)
{
    auto stmt = PersistSupport::connection().prepare(kInsertPozycjaSql);
    insertPozycje(stmt, props);
}

// Both statements are prepared once on the current connection, so every Insert reuses them.
WniosekWsad::WniosekWsad()
    : m_header(PersistSupport::connection().prepare(insertSql())),
      m_pozycja(PersistSupport::connection().prepare(kInsertPozycjaSql))
{
}

WniosekWsad::~WniosekWsad() = default;

// Opens no transaction of its own, so the writes belong to whatever transaction the caller holds.
void WniosekWsad::Insert(wniosekProps &props)
{
    m_header.bindAll(valuesOf(insertColumns(props)));
    m_header.execute();
    m_header.reset();
    // The new id is set before the positions are written so that each position row carries it.
    props.setid(int(PersistSupport::connection().lastInsertRowId()));
    insertPozycje(m_pozycja, props);
}

bool WniosekPersist::Insert(wniosekProps &props, QString &msg)
{
    msg.clear();
    const int formerId = props.id();
    const bool ok = PersistSupport::guarded(
        kOwner, "Insert", QStringLiteral("Wystąpił błąd podczas zapisywania wniosku!"), msg, [&] {
            auto &conn = PersistSupport::connection();
            db::Transaction tx(conn);
            // An order already held under its own id is overwritten in place, its earlier
            // positions replaced. The id it had in another installation is no key here:
            // two senders can produce the same text, so only the import, which knows the
            // sender, decides which stored order a re-sent one replaces.
            Value existing = props.id() == 0
                ? Value::null()
                : conn.scalar(QStringLiteral("Select Id From T_WNIOSKI Where Id = ?"), {props.id()});
            const auto columns = insertColumns(props);
            QStringList sets;
            for (const auto &c : columns)
                sets << QString::fromLatin1(c.first) + QStringLiteral(" = ?");
            std::vector<Value> values = valuesOf(columns);
            // An id of 0, or an id with no stored row, is inserted as a new order.
            if (existing.isNothing()) {
                conn.execute(insertSql(), values);
                props.setid(int(conn.lastInsertRowId()));
            } else {
                // A stored order has all 28 columns rewritten, including IdRaport set to 0; the
                // Where Id value is appended after them.
                const int id = int(PersistSupport::number(existing).toInt64().value_or(0));
                values.push_back(id);
                conn.execute(QStringLiteral("Update T_WNIOSKI Set %1 Where Id = ?").arg(sets.join(QStringLiteral(", "))),
                             values);
                conn.execute(QStringLiteral("Delete From T_WNIOSKI_POZYCJE Where IdWniosku = ?"), {id});
                props.setid(id);
            }
            writePozycje(props);
            tx.commit();
        });
    // A rolled-back insert leaves no row behind: its id may be handed out again, so the
    // record must not keep it.
    if (!ok)
        props.setid(formerId);
    return ok;
}

bool WniosekPersist::Update(wniosekProps &props, QString &msg)
{
    msg.clear();
    return PersistSupport::guarded(
        kOwner, "Update", QStringLiteral("Wystąpił błąd podczas modyfikowania wniosku!"), msg, [&] {
            auto &conn = PersistSupport::connection();
            db::Transaction tx(conn);
            // The positions and the confirmations are removed first. After a rewrite,
            // GetWniosekKomunikaty therefore finds no remarks for the order until new
            // confirmations are stored.
            conn.execute(QStringLiteral("Delete From T_WNIOSKI_POZYCJE Where IdWniosku = ?"), {props.id()});
            conn.execute(QStringLiteral("Delete From T_WNIOSEK_POTWIERDZENIE Where IdWniosek = ?"), {props.id()});
            const QDateTime now = PersistSupport::now();
            const QString kodUmowy = props.KodUmowy().trimmed();
            // These are 26 column values followed by the id, matching the 27 placeholders of the
            // statement below. InsUser and InsData are overwritten with the acting user and the
            // current time, and an empty contract code is stored as a single space.
            std::vector<Value> values = {
                dateValue(props.DataCzas()),
                text(props.Pesel(), wniosekWidths::Pesel, "Pesel", false),
                text(props.Nazwisko(), wniosekWidths::Nazwisko, "Nazwisko", false),
                text(props.Imie(), wniosekWidths::Imie, "Imie", false),
                text(props.Uprawnienie(), wniosekWidths::Uprawnienie, "Uprawnienie", false),
                text(props.KodPocztowy(), wniosekWidths::KodPocztowy, "AdrKod", true),
                text(props.Ulica(), wniosekWidths::Ulica, "AdrUlica", true),
                text(props.Miasto(), wniosekWidths::Miasto, "AdrMiasto", true),
                text(props.Rodzaj(), wniosekWidths::Rodzaj, "ZlecRodzaj", false),
                text(props.NrDokumentu(), wniosekWidths::NrDokumentu, "ZlecNumer", false),
                props.Ilosc(),
                props.Brutto(),
                props.Refundacja(),
                props.Doplata(),
                text(props.KodOddzialu(), wniosekWidths::KodOddzialu, "KodOddzialu", false),
                now,
                text(props.Aktywny(), wniosekWidths::Aktywny, "Aktywny", false),
                zlecTyp(props),
                text(PersistSupport::actingUser(), wniosekWidths::User, "InsUser", false),
                now,
                dateValue(props.DataOdCzas()),
                text(props.KodSchorzenia(), wniosekWidths::KodSchorzenia, "KodSchorzenia", true),
                dateValue(props.dataZleceniaCzas()),
                props.lpWniosku(),
                text(props.idInstalacji(), wniosekWidths::IdInstalacji, "IdInstalacji", false),
                kodUmowy.isEmpty() ? Value(QStringLiteral(" "))
                                   : text(kodUmowy, wniosekWidths::KodUmowy, "KodUmowy", false),
                props.id(),
            };
            QString sql = QStringLiteral(
                "Update T_WNIOSKI Set Data = ?, Pesel = ?, Nazwisko = ?, Imie = ?, Uprawnienie = ?, AdrKod = ?, "
                "AdrUlica = ?, AdrMiasto = ?, ZlecRodzaj = ?, ZlecNumer = ?, RazemIlosc = ?, RazemBrutto = ?, "
                "RazemRefundacja = ?, RazemDoplata = ?, KodOddzialu = ?, DataModyfikacji = ?, Aktywny = ?, "
                "ZlecTyp = ?, InsUser = ?, InsData = ?, DataOd = ?, KodSchorzenia = ?, DataZlecenia = ?, "
                "LpWniosku = ?, IdInstalacji = ?, KodUmowy = ?, Waga = ' ', O = 0, B = 0, I = 0 Where Id = ?");
            conn.execute(sql, values);
            writePozycje(props);
            // Runs before commit, so the report registration and the cleared IdRaport roll back
            // together with a failed rewrite.
            RejestrujModyfikacjeRaportu(props);
            tx.commit();
        });
}

bool WniosekPersist::setAktywny(wniosekProps &props, bool aktywny, const char *operation, const QString &sentence,
                                QString &msg)
{
    msg.clear();
    return PersistSupport::guarded(kOwner, operation, sentence, msg, [&] {
        auto &conn = PersistSupport::connection();
        db::Transaction tx(conn);
        conn.execute(QStringLiteral("Update T_WNIOSKI Set Aktywny = ?, DataModyfikacji = ? Where Id = ?"),
                     {aktywny ? QStringLiteral("1") : QStringLiteral("0"), PersistSupport::now(), props.id()});
        RejestrujModyfikacjeRaportu(props);
        tx.commit();
    });
}

bool WniosekPersist::Delete(wniosekProps &props, QString &msg)
{
    return setAktywny(props, false, "Delete", QStringLiteral("Wystąpił błąd podczas usówania wniosku!"), msg);
}

bool WniosekPersist::UnDelete(wniosekProps &props, QString &msg)
{
    return setAktywny(props, true, "UnDelete", QStringLiteral("Wystąpił błąd podczas przywracania wniosku!"), msg);
}

void WniosekPersist::RejestrujModyfikacjeRaportu(const wniosekProps &props)
{
    // Nothing is registered for an order with no report. An order dated before 2008 is registered
    // only when IsRozNaSprawozdPrzyrost is set.
    if (!(props.Data().year() >= 2008 || props.IsRozNaSprawozdPrzyrost()) || props.IdRaport() == 0)
        return;
    auto &conn = PersistSupport::connection();
    auto raport = conn.prepare(
        QStringLiteral("Select OkresRok, OkresTyp, OkresNumer, RozliczTyp From T_RAPORTY Where Id = ?"));
    raport.bind(1, props.IdRaport());
    // When the report row is missing, IdRaport is also left as it is.
    if (!raport.step())
        return;
    // Copies every uncorrected position (IdPozKoryg = 0) of this order in that report into the
    // modification register, together with the report's period fields. The bound values follow the
    // placeholders: the seven values of the Select list first, then the two of the Where clause.
    conn.execute(QStringLiteral("Insert Into T_RAPORT_POZYCJA_MODYFIKACJA (IdRaport, IdPozModyf, OkresRok, "
                                "OkresTyp, OkresNumer, IdInstalacji, IdWniosek, RozliczTyp) "
                                "Select ?, Id, ?, ?, ?, ?, ?, ? From T_RAPORTY_POZYCJE "
                                "Where IdWniosek = ? And RaportId = ? And IdPozKoryg = 0"),
                 {props.IdRaport(), Functions::StrOrNull(raport.value(0)), Functions::StrOrNull(raport.value(1)),
                  Functions::StrOrNull(raport.value(2)), Functions::StrOrNull(Value(props.idInstalacji())), props.id(),
                  Functions::StrOrNull(raport.value(3)), props.id(), props.IdRaport()});
    // The order is then unlinked from its report, so a later change does not register the same
    // positions again.
    conn.execute(QStringLiteral("Update T_WNIOSKI Set IdRaport = 0 Where Id = ?"), {props.id()});
}

bool WniosekPersist::GetWniosekKomunikaty(int IdWniosek, std::optional<Recordset> &rsPozycje, QString &msg)
{
    msg.clear();
    return PersistSupport::guarded(
        kOwner, "GetWniosekKomunikaty",
        QStringLiteral("Wystąpił błąd podczas odczytywania informacji o potwierdzeniu!"), msg, [&] {
            // Distinct collapses a remark that is repeated for the same position code.
            Recordset rs = PersistSupport::connection().query(
                QStringLiteral("Select Distinct WP.Kod As KodSrodka, WPP.Waga, WPP.Kod, WPP.Opis "
                               "From T_WNIOSKI_POZYCJE WP Inner Join T_WNIOSEK_POTWIERDZENIE WPP "
                               "On WP.Id = WPP.IdWniosekPozycja Where WP.IdWniosku = ?"),
                {IdWniosek});
            if (rs.recordCount() > 0)
                rsPozycje = std::move(rs);
        });
}
