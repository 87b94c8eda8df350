/*
 * Reads the trade products of a contract from T_Umowa_Produkt. The product rows are joined with
 * the contract's items for PodstawaRealizacji and RodzajVivedizirade, and with packages and plans
 * for prices. Load fills one product record keyed by contract and product id. The list methods
 * fill a recordset either by contract alone or by a plan's contract, month and cell. Each query
 * runs inside PersistSupport::guarded, which receives the operation name, the error text and the
 * caller's message, except the name lookup, which uses logged.
 */
#include "contracts/prodhandlpersist.h"
#include "contracts/contractsql.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"

namespace {

const QString kOwner = QStringLiteral("ProdHandlPersist");
const QString kLoadError = QStringLiteral("Wystąpił błąd podczas wczytywania danych opisowych produktu handlowego!");
const QString kListError = QStringLiteral("Wystąpił błąd podczas wczytywania listy produktow handlowych!");

// The inner join drops any product whose KodSrodka has no item row in the same contract.
const QString kProductSql = QStringLiteral(
    "Select UP.IDProdukt, UP.IDUmowy, UP.IdProdHandl, UP.KodProdHandl, UP.KodSrodka, "
    "UP.Nazwa, UP.Producent, UP.Model, UP.ZamowienieInd, US.PodstawaRealizacji, US.RodzajVivedizirade "
    "From T_Umowa_Srodek US Inner Join T_Umowa_Produkt UP On US.KodSrodka = UP.KodSrodka COLLATE CODE "
    "And US.IDUmowy = UP.IDUmowy "
    "Where UP.IdUmowy = ? And UP.IdProdHandl = ?");

const QString kPriceSql = QStringLiteral(
    "SELECT T_UMOWA_PAKIET.Cena "
    "FROM T_UMOWA_PLAN INNER JOIN T_UMOWA_PAKIET ON T_UMOWA_PLAN.IDPakiet = T_UMOWA_PAKIET.IDPakiet "
    "And T_UMOWA_PLAN.IDUmowy = T_UMOWA_PAKIET.IDUmowy "
    "WHERE T_UMOWA_PLAN.IDUmowy = ? And T_UMOWA_PLAN.Miesiac = ? And T_UMOWA_PLAN.KodKomorki = ? COLLATE CODE "
    "And T_UMOWA_PAKIET.IdProdHandl = ?");

const QString kListSql = QStringLiteral(
    "Select IDProdukt, IDUmowy, IdProdHandl, KodProdHandl, KodSrodka, Nazwa, Producent, Model, ZamowienieInd "
    "From T_Umowa_Produkt "
    "Where IdUmowy = ?");

// A product appears once for each package and plan row that matches the month and cell, and each
// such row carries that package's price.
const QString kPlanSql = QStringLiteral(
    "Select UP.IDProdukt, UP.IDUmowy, UP.IdProdHandl, UP.KodProdHandl, UP.KodSrodka, UP.Nazwa, UP.Producent, "
    "UP.Model, UP.ZamowienieInd, UPK.Cena, US.PodstawaRealizacji, US.RodzajVivedizirade "
    "FROM ((T_UMOWA_SRODEK US INNER JOIN T_UMOWA_PRODUKT UP ON US.KodSrodka = UP.KodSrodka COLLATE CODE "
    "And US.IDUmowy = UP.IDUmowy) "
    "INNER JOIN T_UMOWA_PAKIET UPK ON UP.IdProdHandl = UPK.IdProdHandl And UPK.IDUmowy = UP.IDUmowy) "
    "INNER JOIN T_UMOWA_PLAN UPL ON UPK.IDPakiet = UPL.IDPakiet And UPL.IDUmowy = UP.IDUmowy "
    "Where UP.IdUmowy = ? And UPL.Miesiac = ? And UPL.KodKomorki = ? COLLATE CODE");

bool list(const char *operation, const QString &sql, const std::vector<Value> &binds, Recordset &rs, QString &msg)
{
    // The message is cleared first, so a message from an earlier call does not survive a success.
    msg.clear();
    return PersistSupport::guarded(kOwner, operation, kListError, msg, [&] {
        Recordset result = PersistSupport::connection().query(sql, binds);
        result.moveFirst();
        rs = std::move(result);
    });
}

}  // namespace

bool ProdHandlPersist::Load(std::shared_ptr<prodHandlProps> &props, QString &strMsg)
{
    strMsg.clear();
    // A null pointer gets a fresh record, which is then queried with that record's default ids.
    if (!props)
        props = std::make_shared<prodHandlProps>();
    prodHandlProps &p = *props;
    return PersistSupport::guarded(kOwner, "Load", kLoadError, strMsg, [&] {
        db::Connection &c = PersistSupport::connection();
        Recordset rs = c.query(kProductSql, {int(p.IDUmowy()), int(p.IdProdHandl())});
        // IdProdHandl doubles as the result: 0 means not found or no price, -1 means the basis or
        // the supply kind differs, and otherwise it is the product's id. For example, if the basis
        // is set and matches, the -1 set here is overwritten below.
        p.setIdProdHandl(0);
        if (rs.isEmpty())
            return;
        // Only the first row is checked against the basis and the supply kind.
        rs.moveFirst();
        // The basis and the supply kind must be exactly the ones asked for.
        const QString basis = Functions::NzStr(Value(p.PodstawaRealizacji));
        if (!basis.isEmpty()) {
            p.setIdProdHandl(-1);
            if (basis != Functions::NzStr(rs.value(QStringLiteral("PodstawaRealizacji"))))
                return;
        }
        const QString kind = Functions::NzStr(Value(p.RodzajVivedizirade));
        if (!kind.isEmpty()) {
            p.setIdProdHandl(-1);
            if (kind != Functions::NzStr(rs.value(QStringLiteral("RodzajVivedizirade"))))
                return;
        }
        p.setIDProdukt(contractsql::toInt32(rs.value(QStringLiteral("IDProdukt"))));
        p.setIDUmowy(contractsql::toInt32(rs.value(QStringLiteral("IDUmowy"))));
        p.setIdProdHandl(contractsql::toInt32(rs.value(QStringLiteral("IdProdHandl"))));
        p.setKodProdHandl(Functions::NzStr(rs.value(QStringLiteral("KodProdHandl"))));
        p.setKodSrodka(Functions::NzStr(rs.value(QStringLiteral("KodSrodka"))));
        p.setNazwa(Functions::NzStr(rs.value(QStringLiteral("Nazwa"))));
        p.setProducent(Functions::NzStr(rs.value(QStringLiteral("Producent"))));
        p.setModel(Functions::NzStr(rs.value(QStringLiteral("Model"))));
        p.setZamowienieInd(Functions::NzStr(rs.value(QStringLiteral("ZamowienieInd"))));

        const QString cell = Functions::NzStr(Value(p.KodKomorki));
        // The price is read only when both the cell and the month are set; otherwise Cena keeps
        // its current value.
        if (!cell.isEmpty() && p.Miesiac != 0) {
            Recordset price =
                c.query(kPriceSql, {int(p.IDUmowy()), int(p.Miesiac), cell, int(p.IdProdHandl())});
            if (price.isEmpty()) {
                p.setIdProdHandl(0);
                return;
            }
            price.moveFirst();
            p.setCena(PersistSupport::money(price.value(0)));
        }
        // The record is marked clean only on this full path. Each early return above leaves its
        // dirty flag as it was.
        p.setIsDirty(false);
    });
}

QString ProdHandlPersist::GetNazwaProduktuById(std::int32_t IdProdHandl)
{
    QString name;
    // The lookup is by IdProdHandl alone, without a contract, and the name starts empty.
    PersistSupport::logged(kOwner, "GetNazwaProduktuById", [&] {
        name = Functions::NzStr(PersistSupport::connection().scalar(
            QStringLiteral("Select Nazwa From T_Umowa_Produkt Where IdProdHandl = ?"), {int(IdProdHandl)}));
    });
    return name;
}

bool ProdHandlPersist::GetProdHandlListByIdUmowa(Recordset &rsListaProduktow, std::int32_t idUmowa, QString &strMsg)
{
    return list("GetProdHandlListByIdUmowa", kListSql, {int(idUmowa)}, rsListaProduktow, strMsg);
}

bool ProdHandlPersist::GetProdHandlListByPlan(Recordset &rsListaProduktow, const umowaPlanProps &planProps,
                                              QString &strMsg)
{
    // The cell is passed through StrOrNull, so the bind may be a null instead of a text.
    return list("GetProdHandlListByPlan", kPlanSql,
                {int(planProps.IDUmowy), int(planProps.Miesiac), Functions::StrOrNull(Value(planProps.KodKomorki))},
                rsListaProduktow, strMsg);
}
