#pragma once
// The first pass of the engine: the bands of a definition laid out over the rows of the
// data into pages. A page keeps only where each band stands and which row it shows;
// texts are made again when a page is painted, so that thousands of pages stay small.
// Page numbers and the page count are filled in while painting (second pass).
#include "platform/recordset/recordset.h"
#include "platform/report/reportdefinition.h"
#include "platform/value/decimal.h"
#include <QHash>
#include <QSizeF>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace report {

// One band (or a slice of a band that continues over a page break) on a page.
struct Placed {
    std::int32_t band = 0;
    std::int32_t row = -1;     // data row it shows; -1 for none
    float y = 0;               // top on the page, points
    float sliceTop = 0;        // offset into the band where this slice begins
    float height = 0;          // height of the slice
    std::int32_t sums = -1;    // first of the sum values (footers)
    std::int32_t wraps = -1;   // first of the wrapped texts of the band's growing elements
    bool lastSlice = true;     // the band ends on this page (elements below the slice belong here)
};

struct Layout {
    QSizeF pageSize;                          // points, as laid out (orientation applied)
    std::vector<std::vector<Placed>> pages;
    std::vector<Decimal> sumValues;           // per footer: one value per sum field
    std::vector<QStringList> wrapped;         // lines of growing elements
    std::vector<int> fieldIndex;              // per (band, element): data column, -1 none
    std::vector<int> elementBase;             // per band: its first entry in fieldIndex

    int fieldOf(int band, int element) const { return fieldIndex[std::size_t(elementBase[band] + element)]; }
    std::size_t bytes() const;                // memory the pages hold, roughly
};

using Parameters = QHash<QString, QString>;

// Lays the data out on pages of the given size (points). Never fails: a missing column
// shows nothing, a band taller than a page is cut at the page's foot.
Layout layOut(const Definition &def, const Recordset &data, const Parameters &params, QSizeF pageSize);

// The text an element shows for a placed band (not for page numbers, lines or boxes).
QString elementText(const Definition &def, const Layout &layout, const Recordset &data, const Parameters &params,
                    const Placed &placed, int element);

// Line breaking of growing elements, shared by layout and tests.
QStringList wrapText(const QString &text, const QFont &font, double width);

}  // namespace report
