/*
 * Holds the current period's year and month with a one-level undo: BeginEdit saves them and Cancel
 * restores them. It derives the month's first and last day and decides the work mode by whether
 * the year has reached 2008.
 */
#include "shell/okresbiezacyprops.h"

namespace {
constexpr int FirstContractYear = 2008;
}

void okresBiezacyProps::BeginEdit()
{
    m_savedRok = m_rok;
    m_savedMiesiac = m_miesiac;
}

void okresBiezacyProps::Cancel()
{
    m_rok = m_savedRok;
    m_miesiac = m_savedMiesiac;
}

int okresBiezacyProps::UIVersion() const
{
    return m_rok >= FirstContractYear ? 1 : 0;
}

QDate okresBiezacyProps::DataOd() const
{
    // A year below 1 leaves no calendar year to build on, so both dates come back invalid.
    if (m_rok < 1)
        return {};
    // Rok 2008 with Miesiac 3 gives 2008-01-01 plus 2 months, which is 2008-03-01. Miesiac 0 steps
    // back to 2007-12-01.
    return QDate(m_rok, 1, 1).addMonths(int(m_miesiac) - 1);
}

QDate okresBiezacyProps::DataDo() const
{
    if (m_rok < 1)
        return {};
    // Rok 2008 with Miesiac 3 gives 2008-04-01 minus one day, which is 2008-03-31.
    return QDate(m_rok, 1, 1).addMonths(m_miesiac).addDays(-1);
}

bool okresBiezacyProps::ValidRok(qint16 rok, QString &msg) const
{
    static const QString hint = QStringLiteral("Tryb pracy można zmienić zmieniając rok w głównym oknie programu.");
    // The mode comes from the stored year, not from rok: with 2007 stored (mode 0), a rok of 2009
    // is refused.
    if (UIVersion() == 0 && rok >= FirstContractYear) {
        msg = QStringLiteral("Program jest obecnie w trybie pracy z przed roku 2008.\n") + hint;
        return false;
    }
    if (UIVersion() == 1 && rok < FirstContractYear) {
        msg = QStringLiteral("Program jest obecnie w trybie pracy z roku 2008.\n") + hint;
        return false;
    }
    return true;
}
