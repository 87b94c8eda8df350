/*
 * Builds the SQL text and bound values that the report operations share, and reads a few
 * aggregates from the storage. typeCondition and storedType map a requested report type onto the
 * order columns and onto its stored form, with "NZ" treated as "Z" wherever a stored type is
 * compared. nastepnyDokument reads a month's documents to find the one still in preparation, or
 * the number and kind a new one takes. sumRounded and reportTotals add report amounts row by row
 * after rounding each one. The remaining functions return query texts whose '?' the caller binds,
 * so the binds must follow the order of the '?' in the text.
 */
#include "settlements/rozliczeniesql.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"

namespace rozliczeniesql {

Part typeCondition(const QString &typ, const QString &alias)
{
    const QString t = typ.trimmed();
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    if (t == QLatin1String("S") || t == QLatin1String("N"))
        return {QStringLiteral(" AND %1ZlecTyp = ?").arg(a), {Value(t)}};
    if (t == QLatin1String("Z") || t == QLatin1String("K"))
        return {QStringLiteral(" AND %1ZlecRodzaj = ?").arg(a), {Value(t)}};
    if (t == QLatin1String("NZ"))
        return {QStringLiteral(" AND %1ZlecTyp <> ? AND %1ZlecRodzaj = ?").arg(a),
                {Value(QStringLiteral("N")), Value(QStringLiteral("Z"))}};
    return {};
}

namespace {

// The stored type a numbering counts by; any other request counts every document of
// the month.
QString numberingType(const QString &typ)
{
    // Kept in step with storedType, so a "NZ" request counts the documents stored as "Z".
    const QString t = typ.trimmed();
    if (t == QLatin1String("S") || t == QLatin1String("N") || t == QLatin1String("Z") || t == QLatin1String("K"))
        return t;
    if (t == QLatin1String("NZ"))
        return QStringLiteral("Z");
    return {};
}

}  // namespace

NastepnyDokument nastepnyDokument(db::Connection &conn, int rok, int miesiac, const QString &typRozliczenia)
{
    NastepnyDokument out;
    QString sql = QStringLiteral("Select Id, NumerDokumentu, RodzajWysylki, Status From T_RAPORTY "
                                 "Where OkresRok = ? And OkresNumer = ?");
    // Year and month bind as texts without leading zeros, the same form rokText and miesiacText
    // produce.
    std::vector<Value> binds{Value(QString::number(rok)), Value(QString::number(miesiac))};
    const QString typ = numberingType(typRozliczenia);
    if (!typ.isEmpty()) {
        sql += QStringLiteral(" And RozliczTyp = ?");
        binds.emplace_back(typ);
    }
    const Recordset rs = conn.query(sql + QStringLiteral(" Order By Id"), binds);
    // No document of the month and type: the defaults stand, "1" and "S", with sa false.
    const int n = rs.recordCount();
    if (n == 0)
        return out;
    out.sa = true;
    const int fId = rs.fieldIndex(QStringLiteral("Id"));
    const int fNr = rs.fieldIndex(QStringLiteral("NumerDokumentu"));
    const int fRodzaj = rs.fieldIndex(QStringLiteral("RodzajWysylki"));
    const int fStatus = rs.fieldIndex(QStringLiteral("Status"));
    for (int row = 0; row < n; ++row)
        out.numery.push_back(asInt(rs.valueAt(row, fNr)));
    // The first row by id whose Status reads 0 is the one in preparation; a null Status also reads
    // 0 through asInt. It keeps its own kind only when it is the month's sole document; otherwise
    // it is a correction, "K".
    for (int row = 0; row < n; ++row) {
        if (asInt(rs.valueAt(row, fStatus)) == 0) {
            out.niezatwierdzony = asInt(rs.valueAt(row, fId));
            out.numer = Functions::NzStr(rs.valueAt(row, fNr));
            out.rodzaj = n == 1 ? Functions::NzStr(rs.valueAt(row, fRodzaj)) : QStringLiteral("K");
            return out;
        }
    }
    // All approved: the next number is the count plus one, so three approved documents give "4".
    out.numer = QString::number(n + 1);
    out.rodzaj = QStringLiteral("K");
    return out;
}

QString storedType(const QString &typ)
{
    const QString t = typ.trimmed();
    return t == QLatin1String("NZ") ? QStringLiteral("Z") : t;
}

QDateTime dayStart(const QDate &d)
{
    return QDateTime(d, QTime(0, 0, 0));
}

QDateTime dayEnd(const QDate &d)
{
    return QDateTime(d, QTime(23, 59, 59));
}

QString rokText(const QDate &d)
{
    return QString::number(d.year());
}

QString miesiacText(const QDate &d)
{
    return QString::number(d.month());
}

// Only cells that read as currency are added, so nulls are skipped. Rounding each amount first
// means two rows of 0.004 add up to 0.00, where rounding their sum would give 0.01.
Totals sumRounded(db::Connection &conn, const QString &sql, const std::vector<Value> &binds)
{
    Totals t;
    db::Statement st = conn.prepare(sql);
    st.bindAll(binds);
    while (st.step()) {
        const Value b = st.valueAs(0, FieldType::Currency);
        const Value r = st.valueAs(1, FieldType::Currency);
        if (b.kind() == Value::Kind::Currency)
            t.brutto += b.currency().roundedTo2();
        if (r.kind() == Value::Kind::Currency)
            t.refundacja += r.currency().roundedTo2();
    }
    return t;
}

Totals reportTotals(db::Connection &conn, std::int64_t raportId)
{
    // A position marked inactive is shown in a correction but not paid.
    Totals t = sumRounded(conn,
                          QStringLiteral("Select ZlecBrutto, ZlecRefundacja From T_RAPORTY_POZYCJE "
                                         "Where RaportId = ? And IdPozKoryg = 0 And coalesce(Aktywny, '1') <> '0'"),
                          {Value(std::int64_t(raportId))});
    // The correction rows' own amounts are not used; each is replaced by the amounts of the
    // earlier position it names (P1). A report whose own rows total 3.00, with one correction
    // naming a 1.00 position, therefore totals 2.00.
    t -= sumRounded(conn,
                    QStringLiteral("Select P1.ZlecBrutto, P1.ZlecRefundacja From T_RAPORTY_POZYCJE P "
                                   "Inner Join T_RAPORTY_POZYCJE P1 On P.IdPozKoryg = P1.Id "
                                   "Where P.RaportId = ? And P.IdPozKoryg > 0"),
                    {Value(std::int64_t(raportId))});
    return t;
}

std::int64_t asInt(const Value &v)
{
    // Anything PersistSupport::number can't turn into an integer gives 0, so a stored 0 and a
    // missing value look the same to callers.
    return PersistSupport::number(v).toInt64().value_or(0);
}

QString userForColumn(const QString &user)
{
    // Trimmed before cutting, so leading blanks don't use up the 20 characters.
    return user.trimmed().left(20);
}

QString pozycjeRaportu(bool korekta)
{
    // Without korekta, only rows whose Aktywny is exactly '1' are listed, which also drops rows
    // where it is null. With korekta, every own row is listed and a switched-off one shows "X".
    return QStringLiteral(
               "Select CASE WHEN RP.Aktywny = '0' THEN 'X' ELSE '' END As Aktywny, RP.Id, RP.ZlecRodzaj As Rodzaj, "
               "RP.Pesel, RP.ZlecKod As KodSrodka, RP.ZlecData As Data, RP.ZlecIlosc As Ilosc, "
               "RP.ZlecBrutto As Brutto, RP.ZlecRefundacja As Refundacja, RP.ZlecDoplata As Doplata, "
               "RP.ZlecLimit As LimitCeny, RP.ZlecNumer, RP.Nazwisko, RP.Imie, RP.Uprawnienie, "
               "RP.OkresVivediziradeOd, RP.OkresVivediziradeDlugosc, RP.Umiejscowienie, RP.KodSwiadczenia, "
               "RP.DataZlecenia, RP.DataOd, RP.KodSchorzenia, RP.LpWniosku, RP.IdProdHandl "
               "From T_RAPORTY_POZYCJE RP Where RP.IdPozKoryg = 0 And RP.RaportId = ?")
        + (korekta ? QString() : QStringLiteral(" And RP.Aktywny = '1'")) + QStringLiteral(" Order By RP.ZlecData, RP.Id");
}

QString usunPotwierdzenie(const char *tabela)
{
    // The table name is placed in the text because SQL can't bind it; the names in
    // kTabelePotwierdzenia are the ones meant here.
    return QStringLiteral("Delete From %1 Where IdRaport = ?").arg(QLatin1String(tabela));
}

QString ustaleniaInnychRaportow()
{
    // Is Not, unlike <>, also keeps findings whose IdRaport is null, while still leaving out the
    // report's own rows.
    return QStringLiteral("Select IdWniosek, IdWniosekPozycja, Waga From T_WNIOSEK_POTWIERDZENIE Where IdWniosek In "
                          "(Select IdWniosek From T_WNIOSEK_POTWIERDZENIE Where IdRaport = ?) And IdRaport Is Not ? "
                          "Order By IdWniosek");
}

}  // namespace rozliczeniesql
