/*
 * Loads and saves the current period's year and month in T_OKRES_BIEZACY through
 * PersistSupport::connection(). Each call runs inside guarded, so any exception, including a range
 * error from wholeNumber, becomes false, a log line and a Polish message in strMsg. Both calls
 * create a record first when props is null, so the caller's pointer is set afterwards even when
 * the call fails.
 */
#include "shell/okresbiezacypersist.h"
#include "platform/db/connection.h"
#include "shell/functions_log.h"
#include "shell/functions_sql.h"
#include "shell/okresbiezacyprops.h"
#include "shell/persistsupport.h"
#include <limits>

using PersistSupport::connection;
using PersistSupport::guarded;

namespace {

const QString Owner = QStringLiteral("OkresBiezacyPersist");

// A stored number as the record holds it: null reads as 0, a fraction is rounded half
// to even, and a value the field cannot hold is an error rather than cut short.
template <typename T>
T wholeNumber(const Value &stored, const QString &column)
{
    // NzDec turns null into 0. A text without digits gives a Value with no Decimal, and the next
    // line also reads that as 0.
    const std::optional<Decimal> d = Functions::NzDec(stored).toDecimal();
    // Rounding is half to even: a stored 2008.5 becomes 2008. A Miesiac of 300 does not fit quint8
    // (0..255), so it throws instead of wrapping.
    const std::optional<std::int64_t> n = d ? d->rounded(0).toInt64() : std::optional<std::int64_t>(0);
    if (!n || *n < std::numeric_limits<T>::min() || *n > std::numeric_limits<T>::max())
        throw db::Error(QStringLiteral("Wartość kolumny %1 jest poza zakresem.").arg(column));
    return static_cast<T>(*n);
}

}  // namespace

bool OkresBiezacyPersist::Load(std::shared_ptr<okresBiezacyProps> &props, QString &strMsg)
{
    strMsg.clear();
    if (!props)
        props = std::make_shared<okresBiezacyProps>();
    return guarded(Owner, "Load", QStringLiteral("Wystąpił błąd podczas wczytywania informacji o okresie bieżącym!"),
                   strMsg, [&] {
        Recordset rs = connection().query(QStringLiteral("Select Rok, Miesiac From T_OKRES_BIEZACY "));
        // An empty table returns inside the guard, so the result is true and props keeps its
        // values.
        if (rs.isEmpty())
            return;
        // Only the first row is read.
        rs.moveFirst();
        const auto rok = wholeNumber<qint16>(rs.value(QStringLiteral("Rok")), QStringLiteral("Rok"));
        const auto miesiac = wholeNumber<quint8>(rs.value(QStringLiteral("Miesiac")), QStringLiteral("Miesiac"));
        // Both columns are converted before either setter runs, so a bad Miesiac leaves Rok
        // unchanged as well.
        props->setRok(rok);
        props->setMiesiac(miesiac);
    });
}

bool OkresBiezacyPersist::Save(std::shared_ptr<okresBiezacyProps> &props, QString &strMsg)
{
    strMsg.clear();
    if (!props)
        props = std::make_shared<okresBiezacyProps>();
    return guarded(Owner, "Save", QStringLiteral("Wystąpił błąd podczas zapisu informacji o okresie bieżącym!"), strMsg,
                   [&] {
        // No condition: the table holds the one row.
        connection().execute(QStringLiteral("Update T_OKRES_BIEZACY Set Rok = ?, Miesiac  = ?"),
                             {Value(int(props->Rok())), Value(int(props->Miesiac()))});
    });
}
