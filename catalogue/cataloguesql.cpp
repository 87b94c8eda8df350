/*
 * Conversions and texts shared by the catalogue's storage and import. whole and date turn stored
 * or imported values into parameter values and throw db::Error, naming the value or parameter,
 * when they cannot. contractItemsSelect builds its select text once and hands out the same string
 * on every call. polishNumber checks a typed text against the Polish number shape before handing a
 * plain form to Decimal::parse.
 */
#include "catalogue/cataloguesql.h"
#include "platform/db/connection.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"
#include <QRegularExpression>
#include <limits>

namespace cataloguesql {

std::int32_t whole(const Value &v, const char *what)
{
    // A value that cannot be turned into a 64-bit integer is left empty and throws below, like one
    // outside the 32-bit range; 2147483648, for example, throws.
    const std::optional<std::int64_t> n = PersistSupport::number(v).rounded(0).toInt64();
    if (!n || *n < std::numeric_limits<std::int32_t>::min() || *n > std::numeric_limits<std::int32_t>::max())
        throw db::Error(QStringLiteral("Wartość %1 (%2) jest poza zakresem.").arg(QLatin1String(what), v.toDisplayString()));
    return std::int32_t(*n);
}

Value date(const Value &v, const char *parameter)
{
    // Nothing and a blank text both become null, so the parameter is bound as NULL rather than
    // failing.
    if (v.isNothing())
        return Value::null();
    if (v.kind() == Value::Kind::Date)
        return v;
    const QString s = Functions::NzStr(v);
    if (s.isEmpty())
        return Value::null();
    const Value read = Functions::DateOrNull(Value(s));
    if (read.kind() == Value::Kind::Date)
        return read;
    // The payer's files may write the ISO form with a "T".
    const QDateTime iso = QDateTime::fromString(s, Qt::ISODate);
    if (iso.isValid())
        return Value(QDateTime(iso.date(), iso.time()));
    throw db::Error(QStringLiteral("Wartość parametru %1 (\"%2\") nie jest datą.").arg(QLatin1String(parameter), s));
}

const QString &contractItemsSelect()
{
    // Built on first use and kept; the text ends with a blank so the caller can append its WHERE
    // at once. The LEFT JOIN keeps items that have no period row, with those columns null.
    static const QString sql = QStringLiteral(
        "SELECT US.IDSrodek AS Id, US.KodSrodka AS Kod, US.Nazwa AS Opis, US.TypSrodka AS Rodzaj, "
        "USO.LimitCenowy AS LimitCeny, USO.Refundacja AS Refundacja, USO.LimitIlosciowy AS IloscSztuk, "
        "USO.LiczbaOkresow AS Okres, USO.RodzajOkresu AS OkresJednostka, USO.DataOd AS DataOd, "
        "USO.LimitJednostkowy AS flgJednostkowa, "
        "CASE WHEN US.PodstawaRealizacji = 'K' THEN 'T' ELSE 'N' END AS flgComiesieczne, "
        "US.RodzajVivedizirade AS Typ, "
        "CASE WHEN US.WymaganeUmiejscowienie = 2 THEN 'T' ELSE 'N' END AS flgWymUmiejscowienie, "
        "US.KodWGRozp AS KodWGRozp, US.KodSwiadczenia AS KodSwiadczenia "
        "FROM T_UMOWA_SRODEK US LEFT JOIN T_UMOWA_SRODEK_OKRES USO ON US.IDSrodek = USO.IdSrodek ");
    return sql;
}

std::optional<Decimal> polishNumber(const QString &text)
{
    // Either one to three digits followed by groups of three, each after a blank or a no-break
    // space, or plain digits; then an optional comma and a fraction.
    static const QRegularExpression shape(QStringLiteral("^[+-]?(\\d{1,3}([ \\x{00A0}]\\d{3})+|\\d*)(,\\d+)?$"));
    const QString t = text.trimmed();
    // The plain-digits branch also matches nothing at all, so a lone sign fits the shape;
    // requiring a digit rejects it.
    if (!shape.match(t).hasMatch() || !t.contains(QRegularExpression(QStringLiteral("\\d"))))
        return std::nullopt;
    QString plain = t;
    // For example "-1 234,50" becomes "-1234.50".
    plain.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).replace(QLatin1Char(','), QLatin1Char('.'));
    if (plain.startsWith(QLatin1Char('+')))
        plain.remove(0, 1);
    return Decimal::parse(plain);
}

}  // namespace cataloguesql
