#include "platform/core/adres.h"

#include <QStringView>
#include <array>

namespace {

// Kinds of street written before its name: short forms end with a dot or a blank, whole
// words with a blank, so that "Ulańska" or "Osiedlowa" are names and get their "ul.".
constexpr std::array<const char16_t *, 6> kShort{u"ul", u"al", u"pl", u"os", u"bulw", u"wyb"};
constexpr std::array<const char16_t *, 10> kWords{u"ulica",  u"aleja",    u"aleje", u"plac",  u"osiedle",
                                                  u"bulwar", u"wybrzeże", u"rondo", u"skwer", u"park"};

bool startsWithKind(QStringView street)
{
    auto followedBy = [street](QStringView kind, bool dotAllowed) {
        if (street.size() <= kind.size() || !street.startsWith(kind, Qt::CaseInsensitive))
            return false;
        const QChar next = street.at(kind.size());
        return next.isSpace() || (dotAllowed && next == QLatin1Char('.'));
    };
    for (const char16_t *kind : kShort)
        if (followedBy(QStringView(kind), true))
            return true;
    for (const char16_t *kind : kWords)
        if (followedBy(QStringView(kind), false))
            return true;
    return false;
}

}  // namespace

namespace adres {

QString ulica(const QString &street)
{
    const QString s = street.trimmed();
    if (s.isEmpty() || startsWithKind(s))
        return s;
    return QStringLiteral("ul.") + s;
}

QString pocztowy(const QString &kodPocztowy, const QString &miasto, const QString &street)
{
    QString a = (kodPocztowy.trimmed() + QLatin1Char(' ') + miasto.trimmed()).trimmed();
    const QString u = ulica(street);
    if (!u.isEmpty())
        a += (a.isEmpty() ? QString() : QStringLiteral(", ")) + u;
    return a;
}

}  // namespace adres
