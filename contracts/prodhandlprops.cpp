/*
 * Text getters of a trade product: the setters store each text as given, and every getter cleans
 * its field on the way out through nz.
 */
#include "contracts/prodhandlprops.h"
#include "shell/functions_sql.h"

namespace {

// Wraps the text in a Value so that the NzStr rule for database values applies to it.
QString nz(const QString &v)
{
    return Functions::NzStr(Value(v));
}

}  // namespace

QString prodHandlProps::KodProdHandl() const { return nz(m_KodProdHandl); }
QString prodHandlProps::KodSrodka() const { return nz(m_KodSrodka); }
QString prodHandlProps::Nazwa() const { return nz(m_Nazwa); }
QString prodHandlProps::Producent() const { return nz(m_Producent); }
QString prodHandlProps::Model() const { return nz(m_Model); }
QString prodHandlProps::ZamowienieInd() const { return nz(m_ZamowienieInd); }
