/*
 * Builds the branch lists with read-only SQL: own-table lists with or without deleted rows,
 * contract cells, and two print lists with an added no-branch row. The four public loads go
 * through load, which guards the query and moves the result into the caller's recordset.
 */
#include "branches/oddzialypersist.h"
#include "shell/persistsupport.h"

namespace {

const QString kOwner = QStringLiteral("OddzialyPersist");
const QString kSentence = QStringLiteral("Wystąpił błąd podczas wczytywania listy oddziałów!");

// Deleted rows show 'X' in the Aktywny column, active ones the empty text.
const QString kOwnSql = QStringLiteral(
    "Select CASE WHEN Aktywny = 0 THEN 'X' ELSE '' END As Aktywny, Kod, Nazwa, AdrKod as Kodpocztowy, "
    "AdrUlica As Ulica, AdrMiasto As Miasto "
    "From T_Oddzialy ");
// Every row whose flag is set, 0 or 1, or the active ones only.
const QString kAllSql = kOwnSql + QStringLiteral("Where Aktywny = Aktywny");
const QString kActiveSql = kOwnSql + QStringLiteral("Where Aktywny = 1");

// The constant empty Aktywny keeps the first columns named as in the own-table list; cells come
// ordered by code, highest first.
const QString kCellsSql = QStringLiteral(
    "Select '' As Aktywny, UF.KodKomorki As Kod, UF.Nazwa, UF.KodPoczt as Kodpocztowy, UF.Ulica, "
    "UF.Miejscowosc As Miasto, UF.KodRes7, UF.KodRes8, UF.KodTeryt, UFZ.Domyslny "
    "From T_UMOWA_FILIA UF LEFT JOIN T_UMOWA_FILIA_ZAKRESY_LP UFZ ON UF.KodKomorki = UFZ.KodKomorki COLLATE CODE "
    "Where UF.IdUmowy = ? "
    "Order By UF.KodKomorki DESC");

// Adds a row of code '-'; as a UNION it needs the two columns of the select before it and drops
// duplicate rows.
const QString kNoBranch = QStringLiteral(" UNION Select '-' As Kod, '---------------' As Nazwa");
const QString kWydrukSql = QStringLiteral("Select Kod, Nazwa From T_Oddzialy Where Aktywny = 1") + kNoBranch;
const QString kWydrukFromUmowaSql =
    QStringLiteral("Select KodKomorki As Kod, Nazwa From T_UMOWA_FILIA Where IdUmowy = ?") + kNoBranch;

bool load(const char *operation, const QString &sql, const std::vector<Value> &binds, Recordset &rs, QString &msg)
{
    msg.clear();
    return PersistSupport::guarded(kOwner, operation, kSentence, msg, [&] {
        // The result goes into a local first, so a failure leaves the caller's recordset as it
        // was; moveFirst puts it on its first row before the move.
        Recordset list = PersistSupport::connection().query(sql, binds);
        list.moveFirst();
        rs = std::move(list);
    });
}

}  // namespace

bool OddzialyPersist::Load(Recordset &rsOddzialy, QString &msg, bool showUsuniete)
{
    return load("Load", showUsuniete ? kAllSql : kActiveSql, {}, rsOddzialy, msg);
}

bool OddzialyPersist::LoadFromUmowa(Recordset &rsOddzialy, int idUmowa, QString &msg)
{
    return load("LoadFromUmowa", kCellsSql, {Value(idUmowa)}, rsOddzialy, msg);
}

bool OddzialyPersist::LoadForWydruk(Recordset &rsOddzialy, QString &msg)
{
    return load("LoadForWydruk", kWydrukSql, {}, rsOddzialy, msg);
}

bool OddzialyPersist::LoadForWydrukFromUmowa(Recordset &rsOddzialy, int idUmowa, QString &msg)
{
    return load("LoadForWydrukFromUmowa", kWydrukFromUmowaSql, {Value(idUmowa)}, rsOddzialy, msg);
}
