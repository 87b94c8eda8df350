/*
 * Text setters go through store, which marks the record dirty only on an exact change, and getters
 * read the text back through NzStr. The ZmianaHasla getter and IsHasloDoZmiany both count from
 * dzclock::today, so their results move with the day. Password forms come from HasloDigest.
 */
#include "users/userprops.h"
#include "platform/core/clock.h"
#include "shell/functions.h"
#include "shell/logged.h"
#include <exception>

namespace {

QString nz(const QString &v)
{
    return Functions::NzStr(Value(v));
}

}  // namespace

void userProps::store(QString &member, const QString &v)
{
    // The comparison is exact, so changing "Abc" to "abc" marks the record dirty.
    if (member == v)
        return;
    member = v;
    m_IsDirty = true;
}

QString userProps::login() const { return nz(m_login); }
void userProps::setLogin(const QString &v) { store(m_login, v); }
QString userProps::Haslo() const { return nz(m_Haslo); }
void userProps::setHaslo(const QString &v) { store(m_Haslo, v); }
QString userProps::HasloNowe1() const { return nz(m_HasloNowe1); }
void userProps::setHasloNowe1(const QString &v) { store(m_HasloNowe1, v); }
QString userProps::HasloNowe2() const { return nz(m_HasloNowe2); }
void userProps::setHasloNowe2(const QString &v) { store(m_HasloNowe2, v); }
QString userProps::PelnaNazwa() const { return nz(m_PelnaNazwa); }
void userProps::setPelnaNazwa(const QString &v) { store(m_PelnaNazwa, v); }

QDateTime userProps::ZmianaHasla() const
{
    if (m_ZmianaHaslaIle == 0)
        return NeverExpires();
    // For example, 30 days gives today plus 30 at midnight; a negative count gives a date in the
    // past.
    return QDateTime(dzclock::today().addDays(m_ZmianaHaslaIle), QTime(0, 0));
}

void userProps::setZmianaHaslaIle(qint32 v)
{
    if (m_ZmianaHaslaIle == v)
        return;
    m_ZmianaHaslaIle = v;
    m_IsDirty = true;
}

bool userProps::IsHasloDoZmiany() const
{
    // An expiry equal to today's midnight is already due.
    return QDateTime(dzclock::today(), QTime(0, 0)) >= m_ZmianaHasla;
}

QString userProps::GetPassSHA() const
{
    return Functions::Logged(QStringLiteral("userProps"), "GetPassSHA", [&] {
        // Unlike GetPassHash and MatchPass, this reads the raw members, not the trimmed getters.
        return HasloDigest::legacy(m_login, m_Haslo);
    });
}

QString userProps::GetPassHash() const
{
    return HasloDigest::make(Haslo());
}

HasloDigest::Match userProps::MatchPass(const QString &stored) const
{
    return HasloDigest::verify(login(), Haslo(), stored);
}

QDateTime userProps::NeverExpires()
{
    return QDateTime(QDate(2099, 12, 31), QTime(0, 0));
}

QDateTime userProps::ZeroDate()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}
