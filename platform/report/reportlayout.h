#pragma once
// The first pass of the engine: the bands of a definition laid out over the rows of the
// data into pages. A page keeps only where each band stands and which row it shows;
// texts are made again when a page is painted, so that thousands of pages stay small.
// Page numbers and the page count are filled in while painting (second pass).
//
// Pages are laid out in the content box: the page less the definition's margins, its top
// left at (0, 0), in the definition's own points. A definition wider than the box of the
// chosen paper is drawn smaller (Layout::scale) rather than past the right margin.
#include "platform/recordset/recordset.h"
#include "platform/report/reportdefinition.h"
#include "platform/report/reportrows.h"
#include "platform/value/decimal.h"
#include <QDeadlineTimer>
#include <QHash>
#include <QPointF>
#include <QSizeF>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace report {

// One band (or a slice of a band that continues over a page break) on a page.
struct Placed {
    std::int32_t band = 0;
    std::int32_t row = -1;     // data row it shows; -1 for none
    float y = 0;               // top in the content box, points
    float sliceTop = 0;        // offset into the band where this slice begins
    float height = 0;          // height of the slice
    std::int32_t sums = -1;    // first of the sum values (footers)
    std::int32_t wraps = -1;   // first of the wrapped texts of the band's growing elements
    bool lastSlice = true;     // the band ends on this page (elements below the slice belong here)
};

struct Layout {
    QSizeF pageSize;                          // points, as laid out (orientation applied)
    QPointF origin;                           // top left of the content box on the page: the left and top margins
    double scale = 1;                         // the content box drawn at this scale (1, or less for a narrow paper)
    bool complete = false;                    // every row is laid out
    std::vector<std::vector<Placed>> pages;   // while not complete, the last one is still being filled
    std::vector<Decimal> sumValues;           // per footer: one value per sum field
    std::vector<QStringList> wrapped;         // lines of growing elements
    std::vector<int> fieldIndex;              // per (band, element): data column, -1 none
    std::vector<int> elementBase;             // per band: its first entry in fieldIndex

    int fieldOf(int band, int element) const { return fieldIndex[std::size_t(elementBase[band] + element)]; }
    // Pages that will not change any more.
    int pagesReady() const { return complete ? int(pages.size()) : std::max(0, int(pages.size()) - 1); }
    std::size_t bytes() const;                // memory the pages hold, roughly
};

using Parameters = QHash<QString, QString>;

class Layouter;

// Lays the data out a part at a time, so that the first pages can be shown while the rest
// is still to come. Keeps references to the definition, the rows and the parameters: they
// must outlive it unchanged.
class Pager {
public:
    Pager(const Definition &def, const Rows &data, const Parameters &params, QSizeF pageSize);
    ~Pager();
    Pager(const Pager &) = delete;
    Pager &operator=(const Pager &) = delete;

    // Lays out rows until `pages` pages are ready, every row is laid out or the deadline
    // has passed; true when every row is laid out. A negative `pages` means all.
    bool advance(int pages, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    const Layout &layout() const;

private:
    std::unique_ptr<Layouter> d;
};

// Lays the data out on pages of the given size (points). Never fails: a missing column
// shows nothing, a band taller than a page is cut at the page's foot.
Layout layOut(const Definition &def, const Rows &data, const Parameters &params, QSizeF pageSize);

// The text an element shows for a placed band (not for page numbers, lines or boxes).
QString elementText(const Definition &def, const Layout &layout, const Rows &data, const Parameters &params,
                    const Placed &placed, int element);

// Line breaking of growing elements, shared by layout and tests.
QStringList wrapText(const QString &text, const QFont &font, double width);

// Top of the first line of a text element within its band: a line box of the font's line
// height centred in the element's box (at its top when the box is lower than a line). Every
// one-line text and the first line of a growing one stand on the same baseline this way.
double firstLineTop(const Element &e, double lineHeight);

}  // namespace report
