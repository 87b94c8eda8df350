#pragma once
// The frame of a list window: its name, its caption and a title bar with the minimise
// and close buttons; with a size, that size is fixed (any resize but minimising comes
// back to it).
#include <QDialog>
#include <QSize>
#include <QString>

inline void frameListWindow(QDialog &window, const QString &name, const QString &title, QSize fixedSize = {})
{
    window.setObjectName(name);
    window.setWindowTitle(title);
    window.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint);
    if (fixedSize.isValid())
        window.setFixedSize(fixedSize);
}
