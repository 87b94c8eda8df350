/*
 * Turns a period given as a year text and a month into its first and last date. yearOf accepts
 * only a whole number from 1 to 32767. A blank year spans 1790-01-01 to 2099-12-31, and month 0
 * covers the whole year.
 */
#include "shell/okresprops.h"
#include "platform/core/clock.h"
#include "shell/functions_sql.h"
#include <optional>

namespace {

// The year of the text, or nothing when it is not a whole number a date can hold.
std::optional<int> yearOf(const QString &rok)
{
    bool ok = false;
    // NzStr trims first, so " 2010 " is accepted; toInt still refuses "2010,5" or "abc".
    const int year = Functions::NzStr(Value(rok)).toInt(&ok);
    if (!ok || year < 1 || year > 32767)
        return std::nullopt;
    return year;
}

}  // namespace

okresProps::okresProps() : m_rok(QString::number(dzclock::today().year()))
{
}

QDate okresProps::DataOd() const
{
    if (Functions::NzStr(Value(m_rok)).isEmpty())
        return QDate(1790, 1, 1);
    const std::optional<int> year = yearOf(m_rok);
    if (!year)
        return {};
    // Year "2010" gives 2010-01-01 for month 0 or 1, and 2010-02-01 for month 2.
    return QDate(*year, 1, 1).addMonths(m_miesiac == 0 ? 0 : m_miesiac - 1);
}

QDate okresProps::DataDo() const
{
    if (Functions::NzStr(Value(m_rok)).isEmpty())
        return QDate(2099, 12, 31);
    const std::optional<int> year = yearOf(m_rok);
    if (!year)
        return {};
    if (m_miesiac == 0)
        return QDate(*year, 12, 31);
    // Year "2010" with month 2 gives 2010-03-01 minus one day, which is 2010-02-28.
    return QDate(*year, 1, 1).addMonths(m_miesiac).addDays(-1);
}
