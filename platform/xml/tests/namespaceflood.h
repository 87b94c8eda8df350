#pragma once
// A document whose elements, nested, each declare many namespace prefixes, and then
// plain elements: each of those costs the parser a look-up through every declaration in
// scope. Every element keeps under the attribute cap and the depth limit.
#include <QString>

namespace hostilexml {

// The root on line 1 of the body, the declaring elements on the lines after it, one
// each: the second of them on line 3.
inline QString namespaceFlood(int levels, int prefixes, int plainElements)
{
    QString declarations;
    for (int i = 1; i <= prefixes; ++i)
        declarations += QStringLiteral(" xmlns:q%1=\"u\"").arg(i);
    const QString open = QStringLiteral("<e") + declarations + QStringLiteral(">\n");
    return QStringLiteral("<komunikat>\n") + open.repeated(levels) + QStringLiteral("<e/>").repeated(plainElements)
        + QStringLiteral("</e>").repeated(levels) + QStringLiteral("</komunikat>");
}

}  // namespace hostilexml
