#pragma once
// Text in the Windows-1250 code page, the system code page of a Polish Windows, as the
// listings' readers expect it. A character the code page lacks becomes "?".
#include <QByteArray>
#include <QString>

namespace cp1250 {
QByteArray encode(const QString &text);
}  // namespace cp1250
