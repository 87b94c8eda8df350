#include "orders_transfer/pxdread.h"
#include <QRegularExpression>

namespace pxd {

std::optional<qint64> readWhole(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^-?[0-9]{1,18}$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    return text.toLongLong();
}

std::optional<Decimal> readDecimal(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^-?[0-9]{1,18}(\\.[0-9]{1,10})?$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    return Decimal::parse(text);
}

std::optional<Currency> readMoney(const QString &text)
{
    const auto d = readDecimal(text);
    if (!d)
        return std::nullopt;
    return Currency::fromDecimal(*d);
}

std::optional<QDateTime> readDateTime(const QString &text)
{
    for (const char *form : {"yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss"}) {
        const QString f = QString::fromLatin1(form);
        if (text.size() != f.size())
            continue;
        const QDateTime dt = QDateTime::fromString(text, f);
        if (dt.isValid())
            return dt;
        const QDate d = QDate::fromString(text, f);
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    return std::nullopt;
}

}  // namespace pxd
