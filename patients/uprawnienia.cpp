/*
 * Builds the fixed list of patient entitlements as a disconnected Recordset, optionally led by an
 * "Empty" placeholder. Load fills a working recordset row by row, then hands back a copy.
 * GetUprawnienieOpis looks a code up in that list, and GetKodUprawnienia maps three codes to payer
 * codes by exact comparison.
 */
#include "patients/uprawnienia.h"
#include "shell/functions.h"
#include <array>

namespace {

const QString kOwner = QStringLiteral("uprawnienia");

struct Entry {
    const char *upr;
    const char *opis;
};

const std::array<Entry, 4> kRows{{
    {"U", "Ubezpieczony"},
    {"IB", "Inwalida wojenny"},
    {"IW", "Inwalida wojskowy"},
    {"OB", "Osoba represjonowana"},
}};

// Adds one row and sets both fields. update() runs even when a setValue failed, and the result
// reports whether both values went in.
bool append(Recordset &rs, const QString &upr, const QString &opis)
{
    rs.addNew();
    const bool ok = rs.setValue(QStringLiteral("Upr"), Value(upr)) && rs.setValue(QStringLiteral("UprOpis"), Value(opis));
    rs.update();
    return ok;
}

}  // namespace

bool uprawnienia::Load(Recordset &rsUprawnienia, bool addEmpty)
{
    Recordset rs({Field{QStringLiteral("Upr"), FieldType::Text, 10},
                  Field{QStringLiteral("UprOpis"), FieldType::Text, 30}});
    bool ok = true;
    // With addEmpty the placeholder goes first, so the list has 5 rows instead of 4.
    if (addEmpty)
        ok = append(rs, QStringLiteral("Empty"), QStringLiteral("----------"));
    for (const Entry &e : kRows)
        ok = ok && append(rs, QString::fromUtf8(e.upr), QString::fromUtf8(e.opis));
    // The caller gets a copy only when every row went in; otherwise the failure is logged and
    // rsUprawnienia keeps its old contents.
    std::optional<Recordset> copy = ok ? Functions::CopyRecordset(rs) : std::nullopt;
    if (!copy) {
        Functions::LogErr(0, QStringLiteral("Nie można zbudować listy uprawnień."), Functions::Location(kOwner, QStringLiteral("Load")));
        return false;
    }
    copy->moveFirst();
    rsUprawnienia = std::move(*copy);
    return true;
}

QString uprawnienia::GetUprawnienieOpis(const QString &UprKod)
{
    Recordset rs;
    // The list is loaded without the placeholder, so "Empty" never matches.
    if (!Load(rs, false) || rs.isEmpty())
        return QString();
    const int upr = rs.fieldIndex(QStringLiteral("Upr"));
    // The code is trimmed and compared ignoring case, so " ib " finds "Inwalida wojenny".
    const QString code = UprKod.trimmed();
    rs.moveFirst();
    if (!rs.find([&](const Recordset::RowView &row) {
            return row.at(upr).text().compare(code, Qt::CaseInsensitive) == 0;
        }))
        return QString();
    return rs.value(QStringLiteral("UprOpis")).text().trimmed();
}

// Comparison is exact: "ib" or "U" give an empty string.
QString uprawnienia::GetKodUprawnienia(const QString &UprKod)
{
    if (UprKod == QLatin1String("IB"))
        return QStringLiteral("47IB");
    if (UprKod == QLatin1String("IW"))
        return QStringLiteral("47IW");
    if (UprKod == QLatin1String("OB"))
        return QStringLiteral("47OR");
    return QString();
}
