/*
 * Holds the export dialog's month, year and branch; the year sits as text in a period record and
 * is read back as 0 when unreadable.
 */
#include "orders_transfer/wnioskieksportprops.h"
#include "platform/core/clock.h"
#include "shell/functions.h"

WnioskiEksportProps::WnioskiEksportProps()
{
    m_okres.setRok(QString::number(dzclock::today().year()));
    m_okres.setMiesiac(0);
}

int WnioskiEksportProps::Rok() const
{
    bool ok = false;
    const int rok = m_okres.Rok().trimmed().toInt(&ok);
    return ok ? rok : 0;
}

QString WnioskiEksportProps::KodFilii() const
{
    return Functions::NzStr(Value(m_KodFilii));
}
