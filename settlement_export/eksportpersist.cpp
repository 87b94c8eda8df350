/*
 * Builds and runs the database reads behind the settlement-report message export: the report
 * header, the two position sets and the item codes. Each public member clears msg and runs its
 * work inside PersistSupport::guarded, passing the owner name, the operation and the sentence for
 * the user. The position queries join the shared column prefix kCommon, a variant tail and an
 * ordering clause. read() then takes each result column by index, using the field list built next
 * to the SQL, so the select list and the field vector must keep the same order and count.
 */
#include "settlement_export/eksportpersist.h"
#include "platform/db/connection.h"
#include "shell/persistsupport.h"
#include <QStringList>
#include <vector>

using PersistSupport::connection;
using PersistSupport::guarded;

namespace {

// Owner name that guarded receives with every operation.
const QString kOwner = QStringLiteral("RozliczenieEksportPersist");
// Shared failure sentence for the three loads that read T_RAPORTY_POZYCJE.
const QString kPozycjeFailed = QStringLiteral("Wystąpił błąd podczas wczytywania pozycji rozliczenia!");

// The columns every position set begins with, and how each is read: money columns are
// stored as ten-thousandths and must come back as amounts, also through a UNION, where
// SQLite forgets the declared types.
const QString kCommon = QStringLiteral(
    "Select RP.Id, RP.ZlecRodzaj As Rodzaj, RP.Pesel, RP.ZlecKod As KodSrodka, RP.ZlecData As Data, "
    "RP.ZlecIlosc As Ilosc, RP.ZlecBrutto As Brutto, RP.ZlecRefundacja As Refundacja, RP.ZlecDoplata As Doplata, "
    "RP.ZlecLimit As LimitCeny, RP.ZlecNumer, RP.Nazwisko, RP.Imie, RP.Uprawnienie, "
    "RP.OkresVivediziradeOd, RP.OkresVivediziradeDlugosc, RP.Umiejscowienie, RP.KodSwiadczenia, "
    "RP.DataZlecenia, RP.DataOd, RP.KodSchorzenia, ");

// One field per column of kCommon, in the same order, because read() matches column c to
// fields[c]; a column added to kCommon needs its field at the same place here. The four Currency
// entries are the ones read() rounds.
std::vector<Field> commonFields()
{
    return {
        {QStringLiteral("Id"), FieldType::Integer},
        {QStringLiteral("Rodzaj"), FieldType::Text},
        {QStringLiteral("Pesel"), FieldType::Text},
        {QStringLiteral("KodSrodka"), FieldType::Text},
        {QStringLiteral("Data"), FieldType::Date},
        {QStringLiteral("Ilosc"), FieldType::Integer},
        {QStringLiteral("Brutto"), FieldType::Currency},
        {QStringLiteral("Refundacja"), FieldType::Currency},
        {QStringLiteral("Doplata"), FieldType::Currency},
        {QStringLiteral("LimitCeny"), FieldType::Currency},
        {QStringLiteral("ZlecNumer"), FieldType::Text},
        {QStringLiteral("Nazwisko"), FieldType::Text},
        {QStringLiteral("Imie"), FieldType::Text},
        {QStringLiteral("Uprawnienie"), FieldType::Text},
        {QStringLiteral("OkresVivediziradeOd"), FieldType::Text},
        {QStringLiteral("OkresVivediziradeDlugosc"), FieldType::Integer},
        {QStringLiteral("Umiejscowienie"), FieldType::Text},
        {QStringLiteral("KodSwiadczenia"), FieldType::Text},
        {QStringLiteral("DataZlecenia"), FieldType::Date},
        {QStringLiteral("DataOd"), FieldType::Date},
        {QStringLiteral("KodSchorzenia"), FieldType::Text},
    };
}

// Appends the variant's extra columns after the common ones. Names go through fromLatin1, so they
// must be plain ASCII literals.
void addFields(std::vector<Field> &fields, std::initializer_list<std::pair<const char *, FieldType>> more)
{
    for (const auto &[name, type] : more)
        fields.push_back({QString::fromLatin1(name), type});
}

// The position id settles ties, so that lines keep their order from one export to the
// next. A UNION is ordered by the names of its result.
QString ordering(bool sortByLp, bool compound)
{
    // Example: sortByLp false and compound true gives "Order By Data ASC, Id ASC", where Data is
    // the alias kCommon gives RP.ZlecData; the single-select form may still use the qualified RP.
    // names.
    if (compound)
        return sortByLp ? QStringLiteral("Order By LpWniosku, Id") : QStringLiteral("Order By Data ASC, Id ASC");
    return sortByLp ? QStringLiteral("Order By RP.LpWniosku, RP.Id") : QStringLiteral("Order By RP.ZlecData ASC, RP.Id ASC");
}

// Runs the query and reads every column by the type of its field.
Recordset read(const QString &sql, const std::vector<Value> &binds, std::vector<Field> fields)
{
    db::Statement st = connection().prepare(sql);
    st.bindAll(binds);
    Recordset rs(fields);
    // The statement must return at least as many columns as there are fields; each column is
    // converted by the type its field declares.
    const int n = int(fields.size());
    while (st.step()) {
        Recordset::Row row;
        row.reserve(std::size_t(n));
        for (int c = 0; c < n; ++c) {
            // A null column comes back as nothing and skips the rounding below, so an absent
            // amount stays absent rather than becoming 0.00.
            Value v = st.valueAs(c, fields[std::size_t(c)].type);
            // The messages carry amounts to the grosz.
            if (fields[std::size_t(c)].type == FieldType::Currency && !v.isNothing())
                if (const auto d = v.toDecimal())
                    v = Value(d->rounded(2));
            row.push_back(std::move(v));
        }
        rs.appendRow(std::move(row));
    }
    // Leaves the cursor on the first row; with no rows the set is simply empty.
    rs.moveFirst();
    return rs;
}

}  // namespace

bool RozliczenieEksportPersist::LoadNaglowek(std::int32_t idRozliczenia, std::optional<Recordset> &rsNaglowek,
                                             QString &msg)
{
    msg.clear();
    return guarded(kOwner, "LoadNaglowek", QStringLiteral("Wystąpił błąd podczas wczytywania nagłówka rozliczenia!"), msg,
                   [&] {
        // Assigns a fresh set to the caller's optional, replacing whatever it held. The report id
        // is the only bound value.
        rsNaglowek = connection().query(
            QStringLiteral("Select OddzialJuv, KodDuzedavivaa, IdInstalacji, Umowa, OkresRok, "
                           "OkresTyp, OkresNumer, NumerDokumentu, NumerWysylki, RodzajWysylki, "
                           "DataGeneracji, Status, RozliczTyp, IdDokRozl, NrDokFin, IsRozliczPrzyrost "
                           "From T_RAPORTY Where Id = ?"),
            {Value(int(idRozliczenia))});
        // With an unknown id the set is empty; deciding whether that is an error is left to
        // Ramka::checkHeader.
        rsNaglowek->moveFirst();
    });
}

bool RozliczenieEksportPersist::LoadPozycje4Export(std::int32_t idRozliczenia, std::optional<Recordset> &rsPozycje,
                                                   bool sortByLp, QString &msg)
{
    msg.clear();
    return guarded(kOwner, "LoadPozycje4Export", kPozycjeFailed, msg, [&] {
        // Only own positions (IdPozKoryg = 0) are read. The two LEFT JOINs keep a position even
        // when its item or branch has no match, and the joined columns are then null.
        const QString sql = kCommon +
                            QStringLiteral("P.KodWGRozp, O.IdInstalacji, O.JednostkaOrganizacyjna, "
                                           "O.KomorkaOrganizacyjna, RP.KodOddzialu, RP.LpWniosku "
                                           "From (T_RAPORTY_POZYCJE RP LEFT JOIN T_PRZEDMIOTY P ON RP.ZlecKod = P.Kod) "
                                           "LEFT JOIN T_ODDZIALY O ON RP.KodOddzialu = O.Kod "
                                           "Where RP.IdPozKoryg = 0 AND RP.RaportId = ? ") +
                            ordering(sortByLp, false);
        std::vector<Field> fields = commonFields();
        // The six tail columns in select order; LpWniosku is read as Decimal, not Integer.
        addFields(fields, {{"KodWGRozp", FieldType::Text},
                           {"IdInstalacji", FieldType::Text},
                           {"JednostkaOrganizacyjna", FieldType::Text},
                           {"KomorkaOrganizacyjna", FieldType::Text},
                           {"KodOddzialu", FieldType::Text},
                           {"LpWniosku", FieldType::Decimal}});
        rsPozycje = read(sql, {Value(int(idRozliczenia))}, std::move(fields));
    });
}

bool RozliczenieEksportPersist::LoadPozycje4Exportver11(std::int32_t idRozliczenia, std::int32_t IDUmowy,
                                                        std::optional<Recordset> &rsPozycje, bool sortByLp,
                                                        QString &msg)
{
    msg.clear();
    return guarded(kOwner, "LoadPozycje4Exportver11", kPozycjeFailed, msg, [&] {
        std::vector<Field> fields = commonFields();
        QString sql;
        std::vector<Value> binds;
        // A non-zero contract id selects the contract variant. Zero, which contractOfYear returns
        // when the year has no contract, selects the catalogue variant below.
        if (IDUmowy != 0) {
            // Both arms of the UNION share this tail, so their column counts and orders match as
            // the UNION requires.
            const QString tail = QStringLiteral("RP.KodOddzialu As MiejsceWydania, RP.LpWniosku, RP.IdPozKoryg, RP.IdProdHandl ");
            // The condition US.IdUmowy = ? in the first arm drops own positions whose item has no
            // row for this contract, despite the LEFT JOIN.
            sql = kCommon +
                  QStringLiteral("US.KodWGRozp, CASE WHEN Trim(RP.IdInstalacji) = '' THEN UFZ.IdInstalacji "
                                 "ELSE RP.IdInstalacji END As IdInstalacji, ") +
                  tail +
                  QStringLiteral("From (T_RAPORTY_POZYCJE RP LEFT JOIN T_UMOWA_SRODEK US ON RP.ZlecKod = US.KodSrodka) "
                                 "LEFT JOIN T_UMOWA_FILIA_ZAKRESY_LP UFZ ON RP.KodOddzialu = UFZ.KodKomorki "
                                 "Where RP.Aktywny = '1' And RP.IdPozKoryg = 0 And RP.RaportId = ? AND US.IdUmowy = ? "
                                 "Union ") +
                  kCommon + QStringLiteral("'' As KodWGRozp, '' As IdInstalacji, ") + tail +
                  QStringLiteral("From T_RAPORTY_POZYCJE RP Where RP.RaportId = ? AND RP.IdPozKoryg <> 0 ") +
                  ordering(sortByLp, true);
            // Bound in placeholder order: report and contract for the first arm, report again for
            // the correction arm.
            binds = {Value(int(idRozliczenia)), Value(int(IDUmowy)), Value(int(idRozliczenia))};
            addFields(fields, {{"KodWGRozp", FieldType::Text},
                               {"IdInstalacji", FieldType::Text},
                               {"MiejsceWydania", FieldType::Text},
                               {"LpWniosku", FieldType::Decimal},
                               {"IdPozKoryg", FieldType::Integer},
                               {"IdProdHandl", FieldType::Integer}});
        } else {
            // Without a contract the correction rows travel too: the report's totals were
            // netted by them, so the payer must see them.
            const QString tail = QStringLiteral(
                "RP.LpWniosku, RP.IdPozKoryg, 0 As IdProdHandl, '' As MiejsceWydania ");
            // Each row carries its Id, so the UNION's duplicate removal never merges two rows that
            // have different Ids.
            sql = kCommon +
                  QStringLiteral("P.KodWGRozp, CASE WHEN Trim(RP.IdInstalacji) = '' THEN O.IdInstalacji "
                                 "ELSE RP.IdInstalacji END As IdInstalacji, "
                                 "O.JednostkaOrganizacyjna, O.KomorkaOrganizacyjna, RP.KodOddzialu, ") +
                  tail +
                  QStringLiteral("From (T_RAPORTY_POZYCJE RP LEFT JOIN T_PRZEDMIOTY P ON RP.ZlecKod = P.Kod) "
                                 "LEFT JOIN T_ODDZIALY O ON RP.KodOddzialu = O.Kod "
                                 "Where RP.Aktywny = '1' And RP.IdPozKoryg = 0 And RP.RaportId = ? "
                                 "Union ") +
                  kCommon +
                  QStringLiteral("'' As KodWGRozp, '' As IdInstalacji, '' As JednostkaOrganizacyjna, "
                                 "'' As KomorkaOrganizacyjna, RP.KodOddzialu, ") +
                  tail +
                  QStringLiteral("From T_RAPORTY_POZYCJE RP Where RP.RaportId = ? AND RP.IdPozKoryg <> 0 ") +
                  ordering(sortByLp, true);
            // One report id for each arm of the UNION.
            binds = {Value(int(idRozliczenia)), Value(int(idRozliczenia))};
            addFields(fields, {{"KodWGRozp", FieldType::Text},
                               {"IdInstalacji", FieldType::Text},
                               {"JednostkaOrganizacyjna", FieldType::Text},
                               {"KomorkaOrganizacyjna", FieldType::Text},
                               {"KodOddzialu", FieldType::Text},
                               {"LpWniosku", FieldType::Decimal},
                               {"IdPozKoryg", FieldType::Integer},
                               {"IdProdHandl", FieldType::Integer},
                               {"MiejsceWydania", FieldType::Text}});
        }
        // Both variants end here, and the field list must match whichever select list was built.
        rsPozycje = read(sql, binds, std::move(fields));
    });
}

bool RozliczenieEksportPersist::LoadKodySrodkow(std::int32_t idRozliczenia, QStringList &kody, QString &msg)
{
    msg.clear();
    return guarded(kOwner, "LoadKodySrodkow", kPozycjeFailed, msg, [&] {
        db::Statement st = connection().prepare(QStringLiteral(
            "Select ZlecKod From T_RAPORTY_POZYCJE Where RaportId = ? And IdPozKoryg = 0 Order By ZlecKod, Id"));
        // Index 1 is the statement's only placeholder.
        st.bind(1, Value(int(idRozliczenia)));
        // Codes are gathered locally and copied out only after the last row, so a failure partway
        // leaves the caller's list as it was.
        QStringList out;
        while (st.step())
            out << st.valueAs(0, FieldType::Text).text();
        kody = out;
    });
}
