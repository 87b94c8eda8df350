/*
 * Keeps the system user name, the login and the full name of the running user, and derives the
 * displayed name and the administrator flag from them.
 */
#include "users/logeduserprops.h"
#include "shell/functions.h"

namespace {

QString nz(const QString &v)
{
    return Functions::NzStr(Value(v));
}

}  // namespace

LogedUserProps::LogedUserProps()
    : LogedUserProps(Functions::GetWindowsUserName())
{
}

LogedUserProps::LogedUserProps(const QString &systemUserName)
    : m_systemUserName(systemUserName),
      m_Uzytkownik(systemUserName)
{
}

QString LogedUserProps::Uzytkownik() const
{
    return nz(m_Uzytkownik);
}

void LogedUserProps::setUzytkownik(const QString &v)
{
    m_Uzytkownik = v;
    // Any write, even of the same name, clears the creation flag, so IsAdmin can become true only
    // after this call.
    m_fromCreation = false;
}

QString LogedUserProps::UzytkownikOpis() const
{
    if (!m_SystemUzytkownikow)
        return nz(m_systemUserName);
    const QString opis = nz(m_UzytkownikOpis);
    return opis.isEmpty() ? Uzytkownik() : opis;
}

bool LogedUserProps::IsAdmin() const
{
    return !m_fromCreation && m_Uzytkownik.toUpper() == QLatin1String("ADMIN");
}
