/*
 * The three key-ring getters return the stored texts through NzStr. The two date setters convert
 * through DateOrNull: DataOd must come out as a date, while DataInstal falls back to empty.
 */
#include "settings/kluczprops.h"
#include "platform/db/connection.h"
#include "shell/functions.h"

QString kluczProps::Binary_Value_P() const { return Functions::NzStr(Value(m_P)); }
QString kluczProps::Binary_Value_S() const { return Functions::NzStr(Value(m_S)); }
QString kluczProps::Binary_Value_R() const { return Functions::NzStr(Value(m_R)); }

void kluczProps::setDataOd(const Value &v)
{
    const Value d = Functions::DateOrNull(v);
    if (d.kind() != Value::Kind::Date)
        throw db::Error(QStringLiteral("Niezgodność typów: \"%1\" nie jest datą.").arg(Functions::NzStr(v)));
    m_DataOd = d.dateTime();
}

void kluczProps::setDataInstal(const Value &v)
{
    const Value d = Functions::DateOrNull(v);
    if (d.kind() == Value::Kind::Date)
        m_DataInstal = d.dateTime();
    else
        m_DataInstal.reset();
}
