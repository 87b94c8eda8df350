#pragma once
// The person who runs the program: the one instance lives in Global::gLogedUser for the
// whole run. Created by the start-up login step, completed by the login dialog, read by
// everything that writes the acting user into audit columns.
//
// At creation it takes the system user name once and holds it both as that name and as
// Uzytkownik. With the user accounts off (SystemUzytkownikow false) UzytkownikOpis is the
// system user name; with them on it is the account's full name, or the login when the
// full name is empty. IsAdmin is true only for a login "ADMIN" in any letter case that
// was written after creation, never for the system user name taken at creation.
#include <QString>

class LogedUserProps {
public:
    LogedUserProps();
    // For tests and tools that know the system user name already.
    explicit LogedUserProps(const QString &systemUserName);

    QString Uzytkownik() const;
    void setUzytkownik(const QString &v);
    QString UzytkownikOpis() const;
    void setUzytkownikOpis(const QString &v) { m_UzytkownikOpis = v; }
    bool SystemUzytkownikow() const { return m_SystemUzytkownikow; }
    void setSystemUzytkownikow(bool v) { m_SystemUzytkownikow = v; }
    bool IsAdmin() const;

private:
    QString m_systemUserName;
    QString m_Uzytkownik;
    QString m_UzytkownikOpis;
    bool m_SystemUzytkownikow = false;
    bool m_fromCreation = true;
};
