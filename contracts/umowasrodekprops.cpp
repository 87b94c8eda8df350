/*
 * Maps the payer's two-letter item group to the catalogue's one-digit code. The comparison is
 * exact, so "po" or "PO " read back as the empty text.
 */
#include "contracts/umowasrodekprops.h"

QString umowaSrodekProps::TypSrodka() const
{
    if (m_TypSrodka == QLatin1String("PO"))
        return QStringLiteral("0");
    if (m_TypSrodka == QLatin1String("SP"))
        return QStringLiteral("1");
    if (m_TypSrodka == QLatin1String("SO"))
        return QStringLiteral("2");
    if (m_TypSrodka == QLatin1String("AS"))
        return QStringLiteral("3");
    return QString();
}
