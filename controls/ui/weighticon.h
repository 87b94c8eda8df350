#pragma once
// The picture of a payer's weight letter: "B" an error, "O" a warning, "I" information.
// Every window that shows a weight draws it the same way.
#include <QPixmap>
#include <QString>
#include <QStyle>
#include <QWidget>
#include <optional>

namespace weighticon {

// The standard picture of a known letter; nothing for a letter the payer may add later.
inline std::optional<QStyle::StandardPixmap> pixmapOf(const QString &waga)
{
    if (waga == QLatin1String("B"))
        return QStyle::SP_MessageBoxCritical;
    if (waga == QLatin1String("O"))
        return QStyle::SP_MessageBoxWarning;
    if (waga == QLatin1String("I"))
        return QStyle::SP_MessageBoxInformation;
    return std::nullopt;
}

// The 16-pixel picture in the widget's style.
inline QPixmap draw(const QWidget &w, QStyle::StandardPixmap pixmap)
{
    return w.style()->standardIcon(pixmap).pixmap(16, 16);
}

}  // namespace weighticon
