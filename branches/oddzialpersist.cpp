/*
 * Reads and writes supplier branches with SQL kept in constants: the own table T_Oddzialy through
 * Load, Insert, Update and the Aktywny flag, and contract cells through the cell query and the
 * range table. Every public method clears msg and runs its statements inside guarded, which logs a
 * failure and turns it into false with a message. The loads share clearCode and fillCell, and the
 * two T_Oddzialy writes share rowValues. SetAsDefault reads a contract's cells and hands a single
 * one to SaveInUFZ.
 */
#include "branches/oddzialpersist.h"
#include "branches/oddzialwidths.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"

using PersistSupport::connection;
using PersistSupport::guarded;
using PersistSupport::number;
using PersistSupport::text;

namespace {

const QString kOwner = QStringLiteral("oddzialPersist");
const QString kLoadSentence = QStringLiteral("Wystąpił błąd podczas wczytywania danych opisowych oddzialu!");
const QString kExists = QStringLiteral("W bazie istnieje pozycja o takim kodzie!");

// Load reads these columns by position, so this select list and the indexes 0 to 9 there must
// change together.
const QString kLoadSql = QStringLiteral(
    "Select Kod, Nazwa, AdrKod as Kodpocztowy, AdrUlica As Ulica, AdrMiasto As Miasto, IdInstalacji, "
    "JednostkaOrganizacyjna, KomorkaOrganizacyjna, LpWnioskuOd, LpWnioskuDo "
    "From T_Oddzialy "
    "Where Kod = ? COLLATE CODE");

// A contract cell with its range row, if it has one.
const QString kCellSql = QStringLiteral(
    "Select UF.KodKomorki As Kod, UF.Nazwa, UF.KodPoczt as Kodpocztowy, UF.Ulica, "
    "UF.Miejscowosc As Miasto, UF.KodRes7, UF.KodRes8, UF.KodTeryt, "
    "UFZ.LpWnioskuOd, UFZ.LpWnioskuDo, UFZ.Domyslny "
    "From T_UMOWA_FILIA UF LEFT JOIN T_UMOWA_FILIA_ZAKRESY_LP UFZ ON UF.KodKomorki = UFZ.KodKomorki COLLATE CODE ");
// Both cell look-ups append their Where to kCellSql, which ends in a space for that reason;
// fillCell reads its eleven columns by position.
const QString kLoadFromUmowaSql = kCellSql + QStringLiteral("Where UF.IdUmowy = ? AND UF.KodKomorki = ? COLLATE CODE");
// The LEFT JOIN gives a null Domyslny to a cell without a range row, so this filter never picks
// such a cell.
const QString kLoadDomyslnySql = kCellSql + QStringLiteral("Where UFZ.Domyslny = 1 AND UF.IdUmowy = ?");

// Ten placeholders: the code, then the nine values of rowValues; Aktywny is the literal 1, not a
// bind.
const QString kInsertSql = QStringLiteral(
    "Insert Into T_Oddzialy (Kod, Nazwa, AdrKod, AdrUlica, AdrMiasto, IdInstalacji, JednostkaOrganizacyjna, "
    "KomorkaOrganizacyjna, Aktywny, LpWnioskuOd, LpWnioskuDo) "
    "Values (?,?,?,?,?,?,?,?,1,?,?)");
const QString kUpdateSql = QStringLiteral(
    "Update T_Oddzialy Set Nazwa = ?, AdrKod = ?, AdrUlica = ?, AdrMiasto = ?, IdInstalacji = ?, "
    "JednostkaOrganizacyjna = ?, KomorkaOrganizacyjna = ?, LpWnioskuOd = ?, LpWnioskuDo = ? "
    "Where Kod = ? COLLATE CODE");
const QString kAktywnySql = QStringLiteral("Update T_Oddzialy Set Aktywny = ? Where Kod = ? COLLATE CODE");
const QString kExistSql = QStringLiteral("Select Kod From T_Oddzialy Where Kod = ? COLLATE CODE");

Value kodParam(const QString &kod)
{
    // An empty code is looked up as null and so finds nothing.
    return Functions::StrOrNull(Value(kod));
}

// Steps common to both look-ups, after the query ran and before its row is read.
void clearCode(oddzialProps &p)
{
    // Must run before the next line wipes the code, or IsNew would always come out true.
    p.setIsNew(p.Kod().isEmpty());
    // Runs whether or not a row was found, so a missing branch ends with an empty Kod while every
    // other field keeps its earlier value.
    p.setKod(QString());
}

// Reads a kCellSql row by position: 0 the code, 1 to 4 name and address, 5 to 7 KodRes7, KodRes8
// and KodTeryt, 8 and 9 the range, 10 the flag.
void fillCell(oddzialProps &p, const db::Statement &st)
{
    p.setKod(Functions::NzStr(st.value(0)));
    p.setNazwa(Functions::NzStr(st.value(1)));
    p.setKodPocztowy(Functions::NzStr(st.value(2)));
    p.setMiasto(Functions::NzStr(st.value(4)));
    p.setUlica(Functions::NzStr(st.value(3)));
    p.setKodRes7(Functions::NzStr(st.value(5)));
    p.setKodRes8(Functions::NzStr(st.value(6)));
    p.setKodTeryt(Functions::NzStr(st.value(7)));
    p.setLpWnioskuOd(number(st.value(8)));
    p.setLpWnioskuDo(number(st.value(9)));
    // An empty result of toInt64 becomes 0 through value_or; a stored 1 gives Domyslny 1.
    p.setDomyslny(quint8(number(st.value(10)).toInt64().value_or(0)));
}

// The columns after the code, in the order of both Insert and Update.
std::vector<Value> rowValues(const oddzialProps &p)
{
    // Nazwa alone passes false as the last argument, so it is the one text here not turned into
    // null when empty.
    return {text(p.Nazwa(), oddzialWidths::Nazwa, "@Nazwa", false),
            text(p.KodPocztowy(), oddzialWidths::KodPocztowy, "@AdrKod", true),
            text(p.Ulica(), oddzialWidths::Ulica, "@AdrUlica", true),
            text(p.Miasto(), oddzialWidths::Miasto, "@AdrMiasto", true),
            text(p.idInstalacji(), oddzialWidths::IdInstalacji, "@IdInstalacji", true),
            text(p.JednostkaOrganizacyjna(), oddzialWidths::JednostkaOrganizacyjna, "@JednostkaOrganizacyjna", true),
            text(p.KomorkaOrganizacyjna(), oddzialWidths::KomorkaOrganizacyjna, "@KomorkaOrganizacyjna", true),
            Value(p.LpWnioskuOd()),
            Value(p.LpWnioskuDo())};
}

// Shared body of Delete and UnDelete: a single Update of Aktywny for the code, so a code without a
// row just affects no rows.
bool setAktywny(const char *operation, const QString &sentence, const QString &kod, int aktywny, QString &msg)
{
    msg.clear();
    return guarded(kOwner, operation, sentence, msg,
                   [&] { connection().execute(kAktywnySql, {Value(aktywny), kodParam(kod)}); });
}

}  // namespace

bool oddzialPersist::Load(std::shared_ptr<oddzialProps> &props, QString &msg)
{
    msg.clear();
    if (!props)
        props = std::make_shared<oddzialProps>();
    oddzialProps &p = *props;
    return guarded(kOwner, "Load", kLoadSentence, msg, [&] {
        db::Statement st = connection().prepare(kLoadSql);
        st.bind(1, kodParam(p.Kod()));
        const bool found = st.step();
        // Runs after step, so a failed query leaves the code untouched; the bind above has already
        // read the code this clears.
        clearCode(p);
        if (!found)
            return;
        p.setKod(Functions::NzStr(st.value(0)));
        p.setNazwa(Functions::NzStr(st.value(1)));
        p.setKodPocztowy(Functions::NzStr(st.value(2)));
        p.setMiasto(Functions::NzStr(st.value(4)));
        p.setUlica(Functions::NzStr(st.value(3)));
        p.setidInstalacji(Functions::NzStr(st.value(5)));
        p.setJednostkaOrganizacyjna(Functions::NzStr(st.value(6)));
        p.setKomorkaOrganizacyjna(Functions::NzStr(st.value(7)));
        p.setLpWnioskuOd(number(st.value(8)));
        p.setLpWnioskuDo(number(st.value(9)));
        // The tracked setters above mark the record dirty while filling it; resetting here makes
        // only a later change count for Save.
        p.setIsDirty(false);
    });
}

bool oddzialPersist::LoadFromUmowa(std::shared_ptr<oddzialProps> &props, QString &msg)
{
    msg.clear();
    if (!props)
        props = std::make_shared<oddzialProps>();
    oddzialProps &p = *props;
    return guarded(kOwner, "LoadFromUmowa", kLoadSentence, msg, [&] {
        db::Statement st = connection().prepare(kLoadFromUmowaSql);
        // Binds follow kLoadFromUmowaSql: the contract id, then the code, so idUmowa must be set
        // on the record before the call.
        st.bind(1, Value(p.idUmowa()));
        st.bind(2, kodParam(p.Kod()));
        const bool found = st.step();
        clearCode(p);
        if (!found)
            return;
        fillCell(p, st);
        p.setIsDirty(false);
    });
}

bool oddzialPersist::Insert(const oddzialProps &props, QString &msg)
{
    msg.clear();
    return guarded(kOwner, "Insert", QStringLiteral("Wystąpił błąd podczas zapisywania danych opisowych oddziału!"),
                   msg, [&] {
                       // The code goes first to match kInsertSql; the nine rowValues follow it.
                       std::vector<Value> binds{text(props.Kod(), oddzialWidths::Kod, "@Kod", false)};
                       const std::vector<Value> rest = rowValues(props);
                       binds.insert(binds.end(), rest.begin(), rest.end());
                       connection().execute(kInsertSql, binds);
                   });
}

bool oddzialPersist::Update(const oddzialProps &props, QString &msg)
{
    msg.clear();
    return guarded(kOwner, "Update", QStringLiteral("Wystąpił błąd podczas modyfikowania danych opisowych oddziału!"),
                   msg, [&] {
                       std::vector<Value> binds = rowValues(props);
                       binds.push_back(text(props.Kod(), oddzialWidths::Kod, "@Kod", false));
                       connection().execute(kUpdateSql, binds);
                   });
}

bool oddzialPersist::Delete(const QString &kod, QString &msg)
{
    return setAktywny("Delete", QStringLiteral("Wystąpił błąd podczas usówania danych opisowych oddziału!"), kod, 0,
                      msg);
}

bool oddzialPersist::UnDelete(const QString &kod, QString &msg)
{
    return setAktywny("UnDelete", QStringLiteral("Wystąpił błąd podczas przywracania filii!"), kod, 1, msg);
}

bool oddzialPersist::ExistKod(const QString &kod, QString &msg)
{
    msg.clear();
    bool exists = false;
    // The guard's result is unused: after a failure exists stays false, so the answer is false and
    // msg keeps what guarded left.
    guarded(kOwner, "ExistKod", QString(), msg, [&] {
        exists = !connection().scalar(kExistSql, {kodParam(kod)}).isNull();
    });
    // Only a found code overwrites msg.
    if (exists)
        msg = kExists;
    return exists;
}

bool oddzialPersist::SaveInUFZ(const oddzialProps &props, QString &msg)
{
    msg.clear();
    return guarded(kOwner, "SaveInUFZ", QString(), msg, [&] {
        db::Connection &c = connection();
        const Value kod = text(props.Kod(), 12, "@KodKomorki", false);
        // The existence check runs before the transaction opens and chooses between the Insert and
        // Update below.
        const bool insert =
            c.scalar(QStringLiteral("Select KodKomorki From T_UMOWA_FILIA_ZAKRESY_LP Where KodKomorki = ? COLLATE CODE"),
                     {kod})
                .isNull();
        db::Transaction t(c);
        // Clears the flag on every row of the table before this row is written; e.g. cells A (flag
        // 1) and B saved with Domyslny 1 end as A 0, B 1.
        if (props.Domyslny() == 1)
            c.execute(QStringLiteral("UPDATE T_UMOWA_FILIA_ZAKRESY_LP SET Domyslny = 0"));
        const Value od(props.LpWnioskuOd());
        const Value doo(props.LpWnioskuDo());
        const Value domyslny(int(props.Domyslny()));
        if (insert)
            c.execute(QStringLiteral("INSERT INTO T_UMOWA_FILIA_ZAKRESY_LP (KodKomorki, LpWnioskuOd, LpWnioskuDo, Domyslny) "
                                     "VALUES (?,?,?,?)"),
                      {kod, od, doo, domyslny});
        else
            c.execute(QStringLiteral("UPDATE T_UMOWA_FILIA_ZAKRESY_LP SET LpWnioskuOd = ?, LpWnioskuDo = ? , Domyslny = ? "
                                     "WHERE KodKomorki = ? COLLATE CODE"),
                      {od, doo, domyslny, kod});
        t.commit();
    });
}

bool oddzialPersist::LoadDomyslny(std::shared_ptr<oddzialProps> &props, QString &msg)
{
    msg.clear();
    if (!props)
        props = std::make_shared<oddzialProps>();
    oddzialProps &p = *props;
    return guarded(kOwner, "LoadDomyslny", QString(), msg, [&] {
        // Steps once, so if several rows carried the flag only the first would be read.
        db::Statement st = connection().prepare(kLoadDomyslnySql);
        st.bind(1, Value(p.idUmowa()));
        // Unlike the two loads, no clearCode runs here, so the code and IsNew change only when a
        // default cell exists.
        if (st.step())
            fillCell(p, st);
    });
}

bool oddzialPersist::SetAsDefault(int idUmowa, QString &msg)
{
    msg.clear();
    Recordset cells;
    if (!guarded(kOwner, "SetAsDefault", QString(), msg, [&] {
            cells = connection().query(
                QStringLiteral("Select UF.KodKomorki As Kod, UFZ.LpWnioskuOd, UFZ.LpWnioskuDo "
                               "From T_UMOWA_FILIA UF LEFT JOIN T_UMOWA_FILIA_ZAKRESY_LP UFZ "
                               "ON UF.KodKomorki = UFZ.KodKomorki COLLATE CODE "
                               "Where UF.IdUmowy = ?"),
                {Value(idUmowa)});
        }))
        return false;
    // No cell or several: nothing is decided and the answer is true with an empty msg.
    if (cells.recordCount() != 1)
        return true;
    cells.moveFirst();
    // The cell keeps a range the user gave it before; only the flag is new.
    oddzialProps cell;
    // The fresh record carries only what SaveInUFZ writes, code, range and flag; name and address
    // stay empty because they are not stored there.
    cell.setKod(Functions::NzStr(cells.value(0)));
    cell.setLpWnioskuOd(number(cells.value(1)));
    cell.setLpWnioskuDo(number(cells.value(2)));
    cell.setDomyslny(1);
    // SaveInUFZ clears msg again and, since Domyslny is 1, takes the flag from the other rows
    // first.
    return SaveInUFZ(cell, msg);
}
