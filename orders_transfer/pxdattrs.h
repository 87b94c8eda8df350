#pragma once
// Reading the attributes of a PXD element strictly (see pxdread.h) and the refusal that
// ends an import with its message. Shared by the operations of WnioskiImport.
#include "orders_transfer/pxdfile.h"
#include "orders_transfer/pxdread.h"
#include "orders_transfer/transfersupport.h"
#include "platform/core/reasons.h"
#include "platform/value/amount.h"
#include "shell/functions.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <climits>
#include <optional>
#include <stdexcept>

namespace pxd {

// A fault of the file or of one order: the import ends with this message.
class Refusal : public reasons::Failure {
public:
    explicit Refusal(const QString &m) : reasons::Failure(m), message(m) {}
    QString message;
};

// The values of one element, read strictly. The attributes are taken from the element
// once; the look-ups then compare names only.
class Attrs {
public:
    explicit Attrs(const PxdFile::Atrybuty &attrs) : m_attrs(attrs) {}

    std::optional<QString> raw(const char *name) const
    {
        const QString *v = atrybut(m_attrs, name);
        return v ? std::optional<QString>(*v) : std::nullopt;
    }
    // The text (NULs as blanks, trimmed); longer than the column: refused.
    QString text(const char *name, int size) const
    {
        const QString *v = atrybut(m_attrs, name);
        const QString t = v ? transfer::tekst(*v) : QString();
        if (t.size() > size)
            throw Refusal(QStringLiteral("Wartość atrybutu %1 jest dłuższa niż %2 znaków: %3")
                              .arg(QLatin1String(name))
                              .arg(size)
                              .arg(t));
        return t;
    }
    std::optional<QDateTime> dateTime(const char *name) const
    {
        const QString t = text(name, 64);
        if (t.isEmpty())
            return std::nullopt;
        const auto d = pxd::readDateTime(t);
        if (!d)
            throw Refusal(QStringLiteral("Niepoprawna data w atrybucie %1: %2").arg(QLatin1String(name), t));
        return d;
    }
    // The date part only (the order's dates carry no time).
    std::optional<QDate> date(const char *name) const
    {
        const QString t = text(name, 64);
        if (t.isEmpty())
            return std::nullopt;
        const QDate d = pxd::readDate(t);
        if (!d.isValid())
            throw Refusal(QStringLiteral("Niepoprawna data w atrybucie %1: %2").arg(QLatin1String(name), t));
        return d;
    }
    std::optional<qint64> whole(const char *name) const
    {
        const QString t = text(name, 64);
        if (t.isEmpty())
            return std::nullopt;
        const auto v = pxd::readWhole(t);
        if (!v)
            throw Refusal(QStringLiteral("Niepoprawna liczba w atrybucie %1: %2").arg(QLatin1String(name), t));
        return v;
    }
    std::optional<Decimal> decimal(const char *name) const
    {
        const QString t = text(name, 64);
        if (t.isEmpty())
            return std::nullopt;
        const auto v = pxd::readDecimal(t);
        if (!v)
            throw Refusal(QStringLiteral("Niepoprawna liczba w atrybucie %1: %2").arg(QLatin1String(name), t));
        return v;
    }
    Currency money(const char *name) const
    {
        const auto d = decimal(name);
        if (!d)
            return Currency();
        const auto c = Currency::fromDecimal(*d);
        if (!c)
            throw Refusal(QStringLiteral("Kwota poza zakresem w atrybucie %1").arg(QLatin1String(name)));
        // The position keeps the gross amount and the refund rounded to grosze and the
        // limit as it is: the bound holds for both forms, or 99,999,999.9999 would be
        // stored as 100,000,000.00.
        if (!amount::withinReceivedBound(*c) || !amount::withinReceivedBound(c->roundedTo2()))
            throw Refusal(QStringLiteral("Kwota poza dopuszczalnym zakresem w atrybucie %1: %2")
                              .arg(QLatin1String(name), d->toString()));
        return *c;
    }

private:
    const PxdFile::Atrybuty &m_attrs;
};

inline int int32(const std::optional<qint64> &v, const char *name)
{
    if (!v)
        return 0;
    if (*v < INT32_MIN || *v > INT32_MAX)
        throw Refusal(QStringLiteral("Liczba poza zakresem w atrybucie %1").arg(QLatin1String(name)));
    return int(*v);
}

}  // namespace pxd
