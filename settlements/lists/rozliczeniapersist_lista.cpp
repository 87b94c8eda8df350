// RozliczeniaPersist: the report list of a month and the question whether older-format
// reports exist from a given month on.
#include "platform/core/reasons.h"
#include "platform/db/connection.h"
#include "settlements/lists/rozliczeniapersist.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"

using PersistSupport::connection;

namespace {

const QString kOwner = QStringLiteral("RozliczeniaPersist");

// The report month is kept as text; its first day is built as DateSerial would build it.
const QString kFirstDayOfMonth = QStringLiteral(
    "(date(printf('%04d-01-01', CAST(OkresRok AS INTEGER)), (CAST(OkresNumer AS INTEGER) - 1) || ' months') "
    "|| ' 00:00:00')");

const QString kListSql = QStringLiteral(
    "Select RP.Waga, R.Id, R.DataGeneracji As DataRaportu, R.OkresRok As Rok, R.OkresTyp As TypOkresu, "
    "R.OkresNumer As Okres, R.NumerDokumentu As NrDokumentu, "
    "CASE WHEN trim(R.RodzajWysylki) = 'S' THEN 'Sprawozdanie' ELSE 'Korekta' END As RodzajWysylki, "
    "R.KwotaBrutto As Brutto, R.RefundacjaJuv As Refundacja, "
    "CASE WHEN R.Status = 0 THEN 'W przygotowaniu' ELSE 'Zatwierdzony' END As Stat, R.Status, "
    "R.UserZatwierdz, R.DataZatwierdz, R.RozliczTyp, R.IdDokRozl, R.NrDokFin, R.IsRozliczPrzyrost, R.NumerWysylki "
    "From T_RAPORTY R LEFT JOIN T_RAPORT_POTWIERDZENIE RP ON R.Id = RP.IdRaport "
    "Where R.OkresRok = ? AND ");

// Called while the failure is handled.
void fail(const char *operation, const QString &sentence, QString &msg)
{
    const reasons::Told told = reasons::caught();
    Functions::LogMsg(told.logText, Functions::Location(kOwner, QLatin1String(operation)));
    msg = sentence + QStringLiteral("\r\n[") + told.reason + QLatin1Char(']');
}

// The two totals are shown rounded to whole grosze, halves to even.
void roundTotals(Recordset &rs)
{
    for (const char *name : {"Brutto", "Refundacja"}) {
        const int field = rs.fieldIndex(QLatin1String(name));
        for (int row = 0; row < rs.recordCount(); ++row) {
            const Value v = rs.valueAt(row, field);
            if (v.kind() == Value::Kind::Currency && !rs.setValueAt(row, field, Value(v.currency().roundedTo2())))
                throw db::Error(QStringLiteral("Nie można zaokrąglić kwoty %1.").arg(QLatin1String(name)));
        }
    }
}

}  // namespace

bool RozliczeniaPersist::Load(const QString &rok, const QString &okres, std::optional<Recordset> &rsRozliczenia,
                              QString &msg)
{
    msg.clear();
    try {
        const bool allMonths = Functions::NzDec(Value(okres)).toDecimal().value_or(Decimal()).isZero();
        // Every month still means every month that has one: a report without a month is
        // left out, as the comparison of the column with itself does.
        const QString sql = kListSql + (allMonths ? QStringLiteral("R.OkresNumer = R.OkresNumer ")
                                                  : QStringLiteral("R.OkresNumer = ? "))
                            + QStringLiteral("Order By R.Id DESC");
        std::vector<Value> binds{Functions::StrOrNull(Value(rok))};
        if (!allMonths)
            binds.push_back(Functions::StrOrNull(Value(okres)));
        Recordset rs = connection().query(sql, binds);
        roundTotals(rs);
        rs.moveFirst();
        rsRozliczenia = std::move(rs);
        return true;
    } catch (const std::exception &) {
        fail("Load", QStringLiteral("Wystąpił błąd podczas wczytywania listy rozliczeń!"), msg);
        return false;
    }
}

bool RozliczeniaPersist::IstniejaRozliczeniaPoDataRozlicz(const QDateTime &DataRozlicz, QString &msg)
{
    msg.clear();
    try {
        db::Statement st = connection().prepare(QStringLiteral("Select Id From T_RAPORTY WHERE ") + kFirstDayOfMonth
                                                + QStringLiteral(" >= ? AND IsRozliczPrzyrost = 0"));
        st.bind(1, Value(DataRozlicz));
        return st.step();
    } catch (const std::exception &) {
        fail("IstniejaRozliczeniaPoDataRozlicz", QStringLiteral("Wystąpił błąd podczas sprawdzania rozliczeń!"), msg);
        return false;
    }
}

bool RozliczeniaPersist::UpdateKodOddzial(const QString &kodOddzial, QString &msg)
{
    msg.clear();
    return PersistSupport::guarded(kOwner, "UpdateKodOddzial", QString(), msg, [&] {
        connection().execute(QStringLiteral("Update T_RAPORTY_POZYCJE Set KodOddzialu = ? "
                                            "Where KodOddzialu Is Null Or trim(KodOddzialu) = ''"),
                             {PersistSupport::text(kodOddzial, 15, "KodOddzialu", true)});
    });
}
