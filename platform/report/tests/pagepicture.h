#pragma once
// A page as the report paints it, recorded: two reports that paint the same page give
// the same bytes.
#include "platform/report/report.h"
#include <QByteArray>
#include <QPainter>
#include <QPicture>

namespace reporttest {

inline QByteArray picture(report::Report &r, int page)
{
    QPicture pic;
    QPainter p(&pic);
    r.paintPage(p, page);
    p.end();
    return QByteArray(pic.data(), int(pic.size()));
}

}  // namespace reporttest
