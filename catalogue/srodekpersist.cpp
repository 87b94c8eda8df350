/*
 * Implements srodekPersist's statements on the catalogue table T_Przedmioty and on one contract
 * item. Each public method clears its message and runs its SQL inside PersistSupport::guarded,
 * which is given the owner, the operation's name and its failure sentence, and returns that call's
 * result. Parameters are bound by position on PersistSupport::connection(). Load and LoadFromUmowy
 * both end in fillFromFirstRow, which reads columns by name. Insert and Update share rowValues:
 * the insert puts the code before those values, and the update appends it after them as its key.
 */
#include "catalogue/srodekpersist.h"
#include "catalogue/cataloguesql.h"
#include "catalogue/srodekwidths.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"

namespace {

// Owner name given to every guarded call in this file.
const QString kOwner = QStringLiteral("srodekPersist");
// Failure sentence shared by Load and LoadFromUmowy.
const QString kLoadFailed = QStringLiteral("Wystąpił błąd podczas wczytywania danych opisowych przemiotu (środka)!");

// fillFromFirstRow reads these columns by name, so any select it fills from needs them under these
// names. The text ends in a space so the FROM clause can be appended directly.
const QString kSelectColumns = QStringLiteral(
    "Select Id, Kod, Opis, Rodzaj, LimitCeny, Refundacja, IloscSztuk, Okres, OkresJednostka, DataOd, "
    "flgJednostkowa, flgComiesieczne, Typ, flgWymUmiejscowienie, KodWGRozp, KodSwiadczenia ");

// Reads a stored flag through NzStr and TNToByte; rowValues writes the same flags back with
// BoolToTN.
std::uint8_t flag(const Value &v)
{
    return Functions::TNToByte(Value(Functions::NzStr(v)));
}

// Runs the statement and fills the record from its first row; no row leaves it as it was.
void fillFromFirstRow(db::Statement &st, srodekProps &p)
{
    // With no row this returns before any setter runs, so the record, its id and IsDirty stay as
    // they were; that is how Load reports "nothing matched" with a true result.
    if (!st.step())
        return;
    p.setid(cataloguesql::whole(st.value(QStringLiteral("Id")), "Id"));
    p.setKod(Functions::NzStr(st.value(QStringLiteral("Kod"))));
    p.setKodSwiadczenia(Functions::NzStr(st.value(QStringLiteral("KodSwiadczenia"))));
    p.setOpis(Functions::NzStr(st.value(QStringLiteral("Opis"))));
    p.setRodzaj(Functions::NzStr(st.value(QStringLiteral("Rodzaj"))));
    p.setLimitCeny(PersistSupport::money(st.value(QStringLiteral("LimitCeny"))));
    // The single IloscSztuk column feeds both LimitIlosciowy and IloscSztuk. On save, only
    // IloscSztuk is written back.
    const Decimal limit = PersistSupport::number(st.value(QStringLiteral("IloscSztuk")));
    p.setLimitIlosciowy(limit);
    p.setRefundacja(PersistSupport::money(st.value(QStringLiteral("Refundacja"))));
    p.setIloscSztuk(limit);
    p.setokres(cataloguesql::whole(st.value(QStringLiteral("Okres")), "Okres"));
    const Value unit = st.value(QStringLiteral("OkresJednostka"));
    // Only a NULL unit becomes "M"; a stored empty text stays empty.
    p.setOkresJednostka(unit.isNothing() ? QStringLiteral("M") : Functions::NzStr(unit));
    // A NULL DataOd is set as an explicit Value::null(), whatever form the driver gave it in.
    p.setDataOd(st.value(QStringLiteral("DataOd")).isNothing() ? Value::null() : st.value(QStringLiteral("DataOd")));
    p.setCenaJednostkowa(flag(st.value(QStringLiteral("flgJednostkowa"))));
    p.setZaopatrzenieComiesieczne(flag(st.value(QStringLiteral("flgComiesieczne"))));
    p.setTyp(Functions::NzStr(st.value(QStringLiteral("Typ"))));
    p.setWymaganeUmiejscowienie(flag(st.value(QStringLiteral("flgWymUmiejscowienie"))));
    p.setKodWgRozporzadzenia(Functions::NzStr(st.value(QStringLiteral("KodWGRozp"))));
    // Cleared after every setter, so the loaded record starts clean and Save writes nothing until
    // it changes.
    p.setIsDirty(false);
}

// An amount equal to a default-constructed Currency is stored as NULL rather than as a value.
Value orNull(Currency c)
{
    return c == Currency() ? Value::null() : Value(c);
}

// Parameters 2 to 16 of the insert, which the update sends before its key.
std::vector<Value> rowValues(const srodekProps &p)
{
    // A benefit code that is empty or the text "Empty" is stored as NULL.
    const QString kodSw = p.KodSwiadczenia();
    // The order here is the column order of both statements after Kod. Moving one entry shifts
    // every later value into another column of the insert and of the update's SET list.
    return {
        PersistSupport::text(p.Opis(), srodekWidths::Opis, "@Opis", false),
        orNull(p.LimitCeny()),
        orNull(p.Refundacja()),
        PersistSupport::text(p.Rodzaj(), srodekWidths::Rodzaj, "@Rodzaj", false),
        PersistSupport::text(p.Aktywny(), srodekWidths::Aktywny, "@Aktywny", false),
        Value(p.IloscSztuk()),
        Value(int(p.okres())),
        PersistSupport::text(p.OkresJednostka(), srodekWidths::OkresJednostka, "@OkresJednostka", false),
        cataloguesql::date(p.DataOd(), "@DataOd"),
        Value(Functions::BoolToTN(Value(int(p.CenaJednostkowa())))),
        Value(Functions::BoolToTN(Value(int(p.ZaopatrzenieComiesieczne())))),
        PersistSupport::text(p.Typ(), srodekWidths::Typ, "@Typ", false),
        Value(Functions::BoolToTN(Value(int(p.WymaganeUmiejscowienie())))),
        PersistSupport::text(p.KodWgRozporzadzenia(), srodekWidths::KodWgRozporzadzenia, "@KodWGRozp", false),
        kodSw == QLatin1String("Empty") || kodSw.isEmpty()
            ? Value::null()
            : PersistSupport::text(kodSw, srodekWidths::KodSwiadczenia, "@KodSwiadczenia", false),
    };
}

}  // namespace

bool srodekPersist::Load(srodekProps &p, QString &strMsg)
{
    strMsg.clear();
    return PersistSupport::guarded(kOwner, "Load", kLoadFailed, strMsg, [&] {
        // AND binds before OR: the active row with the id, or any row with the code.
        QString sql = kSelectColumns + QStringLiteral("From T_Przedmioty Where Aktywny = '1' AND Id = ?");
        std::vector<Value> binds{Value(int(p.id()))};
        const QString kod = p.Kod();
        // An empty code drops the OR branch, so a deleted row can then never be loaded.
        if (!kod.isEmpty()) {
            sql += QStringLiteral(" OR Kod = ?");
            binds.push_back(Value(kod));
        }
        db::Statement st = PersistSupport::connection().prepare(sql);
        st.bindAll(binds);
        // Only the first row is used. When the id and the code match different rows, there is no
        // ORDER BY, so which one is filled is up to the database.
        fillFromFirstRow(st, p);
    });
}

bool srodekPersist::LoadFromUmowy(srodekProps &p, QString &msg, bool loadByIdSrodek)
{
    msg.clear();
    return PersistSupport::guarded(kOwner, "LoadFromUmowy", kLoadFailed, msg, [&] {
        db::Connection &c = PersistSupport::connection();
        // Both branches filter by the record's idUmowa.
        if (loadByIdSrodek) {
            db::Statement st = c.prepare(cataloguesql::contractItemsSelect() + QStringLiteral("WHERE US.IdUmowy = ? AND US.IDSrodek = ?"));
            // Here the record's id is matched against US.IDSrodek, not the catalogue Id.
            st.bindAll({Value(int(p.idUmowa())), Value(int(p.id()))});
            fillFromFirstRow(st, p);
        } else {
            db::Statement st = c.prepare(cataloguesql::contractItemsSelect()
                                         + QStringLiteral("WHERE US.IdUmowy = ? AND USO.DataOd <= ? AND USO.DataDo >= ? "
                                                          "AND US.KodSrodka = ? COLLATE CODE"));
            // dataWydania is bound twice, once for each end of the period, and both comparisons
            // include their end.
            st.bindAll({Value(int(p.idUmowa())), Value(p.dataWydania()), Value(p.dataWydania()),
                        PersistSupport::text(p.Kod(), srodekWidths::Kod, "@KodSrodka", false)});
            fillFromFirstRow(st, p);
        }
    });
}

bool srodekPersist::Insert(const srodekProps &p, QString &strMsg)
{
    strMsg.clear();
    return PersistSupport::guarded(
        kOwner, "Insert", QStringLiteral("Wystąpił błąd podczas zapisywania danych opisowych przedmiotu (środka)!"),
        strMsg, [&] {
            // The code comes first, then the fifteen values of rowValues, giving the sixteen
            // placeholders in column order.
            std::vector<Value> binds{PersistSupport::text(p.Kod(), srodekWidths::Kod, "@Kod", false)};
            for (Value &v : rowValues(p))
                binds.push_back(std::move(v));
            PersistSupport::connection().execute(
                QStringLiteral("Insert Into T_Przedmioty (Kod, Opis, LimitCeny, Refundacja, Rodzaj, Aktywny, IloscSztuk, "
                               "Okres, OkresJednostka, DataOd, flgJednostkowa, flgComiesieczne, Typ, "
                               "flgWymUmiejscowienie, KodWGRozp, KodSwiadczenia) "
                               "Values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                binds);
        });
}

bool srodekPersist::Update(const srodekProps &p, QString &strMsg)
{
    strMsg.clear();
    return PersistSupport::guarded(
        kOwner, "Update", QStringLiteral("Wystąpił błąd podczas modyfikowania danych opisowych przedmiotu (środka)!"),
        strMsg, [&] {
            std::vector<Value> binds = rowValues(p);
            // The code is appended last for the WHERE clause, so the id plays no part. Aktywny is
            // also rewritten from the record.
            binds.push_back(PersistSupport::text(p.Kod(), srodekWidths::Kod, "@Kod", false));
            PersistSupport::connection().execute(
                QStringLiteral("Update T_Przedmioty Set Opis = ?, LimitCeny = ?, Refundacja = ?, Rodzaj = ?, Aktywny = ?, "
                               "IloscSztuk = ?, Okres = ?, OkresJednostka= ?, DataOd = ?, flgJednostkowa = ?, "
                               "flgComiesieczne = ?, Typ = ?, flgWymUmiejscowienie = ?, KodWGRozp = ?, "
                               "KodSwiadczenia = ? Where Kod = ?"),
                binds);
        });
}

bool srodekPersist::Delete(std::int32_t id, QString &strMsg)
{
    strMsg.clear();
    return PersistSupport::guarded(
        kOwner, "Delete", QStringLiteral("Wystąpił błąd podczas usówania danych opisowych przedmiotu (srodka)!"), strMsg,
        [&] {
            // A soft deletion: the row stays, so ExistKod and Load by code still find it.
            PersistSupport::connection().execute(QStringLiteral("Update T_Przedmioty Set Aktywny = '0' Where Id = ?"),
                                               {Value(int(id))});
        });
}

bool srodekPersist::UnDelete(std::int32_t id, QString &msg)
{
    msg.clear();
    return PersistSupport::guarded(kOwner, "UnDelete", QStringLiteral("Wystąpił błąd podczas przywracania Środka!"), msg,
                                 [&] {
                                     // Reverses Delete for the same id.
                                     PersistSupport::connection().execute(
                                         QStringLiteral("Update T_Przedmioty Set Aktywny = '1' Where Id = ?"),
                                         {Value(int(id))});
                                 });
}

bool srodekPersist::ExistKod(const QString &Kod, QString &msg, std::int32_t &IdSrodek)
{
    msg.clear();
    bool found = false;
    std::int32_t id = 0;
    // The failure sentence is empty, so a failed query leaves only what guarded itself puts into
    // msg.
    const bool ran = PersistSupport::guarded(kOwner, "ExistKod", QString(), msg, [&] {
        const QString kod = Functions::NzStr(Value(Kod));
        // A blank code returns before any query, leaving found false, so the result is false with
        // an empty message.
        if (kod.isEmpty())
            return;
        db::Statement st = PersistSupport::connection().prepare(QStringLiteral("Select Id, Kod From T_Przedmioty Where Kod = ?"));
        st.bind(1, Value(kod));
        if (st.step()) {
            id = cataloguesql::whole(st.value(0), "Id");
            found = true;
        }
    });
    // IdSrodek is written only on a match; otherwise the caller's value stays.
    if (!ran || !found)
        return false;
    IdSrodek = id;
    msg = QStringLiteral("W bazie istnieje pozycja o takim kodzie!");
    return true;
}

bool srodekPersist::IsPoprawnyKodSwiadczenia(const QString &KodSrodka, QString &KodSwiadczenia)
{
    QString ignored;
    bool equal = false;
    // The failure text goes to a discarded string. A failed query or a missing row gives false and
    // leaves the argument unchanged.
    PersistSupport::guarded(kOwner, "IsPoprawnyKodSwiadczenia", QString(), ignored, [&] {
        db::Statement st =
            PersistSupport::connection().prepare(QStringLiteral("SELECT KodSwiadczenia FROM T_PRZEDMIOTY WHERE Kod = ?"));
        st.bind(1, Value(KodSrodka));
        if (!st.step())
            return;
        const QString stored = Functions::NzStr(st.value(0));
        // Both sides pass through NzStr before comparing, so the caller's text and the stored text
        // are compared in the same form.
        equal = Functions::NzStr(Value(KodSwiadczenia)) == stored;
        if (!equal)
            KodSwiadczenia = stored;
    });
    return equal;
}

QString srodekPersist::GetKodSwiadczenia(const QString &KodSrodka)
{
    QString ignored;
    QString out;
    // A missing row or a failure leaves the result empty, which the caller cannot tell apart from
    // an empty stored code.
    PersistSupport::guarded(kOwner, "GetKodSwiadczenia", QString(), ignored, [&] {
        db::Statement st =
            PersistSupport::connection().prepare(QStringLiteral("SELECT KodSwiadczenia FROM T_PRZEDMIOTY WHERE Kod = ?"));
        st.bind(1, Value(KodSrodka));
        if (st.step())
            out = Functions::NzStr(st.value(0));
    });
    return out;
}
