/*
 * Static helpers over a fixed table of twelve Polish month names. Load builds a two-field
 * in-memory recordset and hands the caller a copy of it. GetOkresName indexes the table. ValidRok
 * range-checks a typed year read through NzDec.
 */
#include "shell/okresy.h"
#include "platform/core/reasons.h"
#include "shell/functions_copy.h"
#include "shell/functions_log.h"
#include "shell/functions_sql.h"
#include "shell/logged.h"
#include <array>

namespace {

const std::array<QString, 12> MonthNames = {
    QStringLiteral("Styczeń"),  QStringLiteral("Luty"),     QStringLiteral("Marzec"),
    QStringLiteral("Kwiecień"), QStringLiteral("Maj"),      QStringLiteral("Czerwiec"),
    QStringLiteral("Lipiec"),   QStringLiteral("Sierpień"), QStringLiteral("Wrzesień"),
    QStringLiteral("Październik"), QStringLiteral("Listopad"), QStringLiteral("Grudzień"),
};

constexpr int FirstYear = 1790;
constexpr int LastYear = 2099;

}  // namespace

bool okresy::Load(Recordset &rsOkresy, bool addEmpty)
{
    // The lambda returns bool, so when anything inside throws, Logged logs it and answers false.
    return Functions::Logged(QStringLiteral("okresy"), "Load", [&] {
        Recordset rs({Field{QStringLiteral("Okres"), FieldType::Text, 15, true},
                      Field{QStringLiteral("Id"), FieldType::Integer, 0, true}});
        if (addEmpty)
            rs.appendRow({Value(QStringLiteral("----------")), Value(0)});
        for (int id = 1; id <= 12; ++id)
            rs.appendRow({Value(MonthNames[id - 1]), Value(id)});
        rs.moveFirst();
        // rsOkresy is assigned only after the copy succeeds, which is what leaves it untouched on
        // any failure.
        std::optional<Recordset> copy = Functions::CopyRecordset(rs);
        if (!copy)
            throw reasons::Failure(QStringLiteral("Nie udało się skopiować listy miesięcy."));
        // The copy is positioned on its first row before it replaces the caller's recordset.
        copy->moveFirst();
        rsOkresy = std::move(*copy);
        return true;
    });
}

QString okresy::GetOkresName(quint8 okresId)
{
    // Id 0, the "----------" row that Load may add, has no name and gives the empty text.
    if (okresId < 1 || okresId > 12)
        return {};
    return MonthNames[okresId - 1];
}

bool okresy::ValidRok(const QString &rok)
{
    if (Functions::NzStr(Value(rok)).isEmpty())
        return true;
    // A text without a number reads as 0 and is refused with the rest.
    const std::optional<Decimal> year = Functions::NzDec(Value(rok)).toDecimal();
    // The comparison is on Decimals, so "2008" passes and "1789" fails. A fraction inside the
    // range, such as "2000,5" read with the decimal comma, also passes.
    return year && *year >= Decimal(FirstYear) && *year <= Decimal(LastYear);
}
