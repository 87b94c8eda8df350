/*
 * Gives the text getters of a contract header and its zero date. Each text is stored as set and
 * passes through Functions::NzStr when read, so the getters return the normalised form the header
 * describes.
 */
#include "contracts/umowaprops.h"
#include "shell/functions_sql.h"

namespace {

// Wraps the stored text in a Value so the same NzStr used for database values applies to it.
QString nz(const QString &v)
{
    return Functions::NzStr(Value(v));
}

}  // namespace

// The default of all three dates. A record never loaded therefore holds 30 December 1899,
// midnight, rather than an invalid QDateTime.
QDateTime umowaProps::zeroDate()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

QString umowaProps::KodUmowy() const { return nz(m_KodUmowy); }
QString umowaProps::KodPierwUmowy() const { return nz(m_KodPierwUmowy); }
QString umowaProps::KodAneksu() const { return nz(m_KodAneksu); }
QString umowaProps::RodzajUmowy() const { return nz(m_RodzajUmowy); }
QString umowaProps::OWJUV() const { return nz(m_OWJUV); }
QString umowaProps::RodzajSwiadcz() const { return nz(m_RodzajSwiadcz); }
QString umowaProps::KodSwiadczeniodawcy() const { return nz(m_KodSwiadczeniodawcy); }
