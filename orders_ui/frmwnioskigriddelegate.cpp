/*
 * Turns one stored value into the text a grid cell shows, chosen by the column's format.
 */
#include "orders_ui/frmwnioskigriddelegate.h"
#include "shell/functions.h"

QString frmWnioskiGridDelegate::text(Format format, const Value &v)
{
    if (v.isNothing())
        return QString();
    switch (format) {
    case Format::Kwota:
        return v.toDecimal() ? Functions::FormatKwota(v) + QStringLiteral(" zł") : Functions::NzStr(v);
    case Format::Data: {
        const QDateTime dt = v.dateTime();
        return dt.isValid() ? dt.date().toString(QStringLiteral("yyyy-MM-dd")) : Functions::NzStr(v);
    }
    case Format::IloscBezZera:
        // A value that does not read as a whole number counts as zero here, so its cell stays
        // empty too.
        return v.toInt64().value_or(0) == 0 ? QString() : Functions::NzStr(v);
    case Format::Tekst:
        break;
    }
    return Functions::NzStr(v);
}
