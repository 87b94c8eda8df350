/*
 * Lays out a report Definition over data Rows into pages of placed bands. Layouter keeps the
 * running state: its constructor fixes the scale, footer position and sum accumulators and opens
 * the first page. advance then consumes rows in order, closing and opening group bands when a
 * group key changes and calling place for each band. place measures a band, breaks pages and cuts
 * growing bands between text lines. Pager drives a Layouter step by step under page and time
 * limits, layOut runs one to the end, and elementText and wrapText produce the text that measure
 * wraps.
 */
#include "platform/report/reportlayout.h"
#include "platform/report/reportformat.h"
#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace report {

// Text sits vertically centred in its rect: a rect at 10 with height 20 and a 12-point line starts
// at 14; a line taller than the rect starts at its top.
double firstLineTop(const Element &e, double lineHeight)
{
    return e.rect.top() + std::max(0.0, (e.rect.height() - lineHeight) / 2);
}

namespace {

// How far right the definition draws: the width its content needs.
double contentWidth(const Definition &def)
{
    double right = 0;
    // Both edges are taken because a line's rect may have its right edge left of its left edge.
    for (const Band &b : def.bands)
        for (const Element &e : b.elements)
            right = std::max({right, e.rect.left(), e.rect.right()});
    return right;
}

}  // namespace

class Layouter {
public:
    Layouter(const Definition &def, const Rows &data, const Parameters &params, QSizeF pageSize)
        : m_def(def),
          m_data(data),
          m_params(params)
    {
        m_out.pageSize = pageSize;
        const QMarginsF &margin = def.margins;
        m_out.origin = QPointF(margin.left(), margin.top());
        const double room = pageSize.width() - margin.left() - margin.right();
        const double wanted = contentWidth(def);
        // Content wider than the printable width is shrunk to fit: 550 points of content in 500
        // points of room give scale 500/550, about 0.91; narrower content leaves the scale alone.
        if (wanted > room && room > 0)
            m_out.scale = room / wanted;
        resolveFields();
        for (const QFont &f : def.fonts)
            m_lineHeight.push_back(QFontMetricsF(f).lineSpacing());
        // Positions are kept unscaled, so the printable height is divided by the scale: with scale
        // 0.5, 780 points of page body hold 1560 points of bands.
        const double bodyHeight = (pageSize.height() - margin.top() - margin.bottom()) / m_out.scale;
        // Bands may fill down to the page footer's top, or to the body's end when there is no page
        // footer.
        m_footerTop = bodyHeight - (def.pageFooter >= 0 ? def.bands[def.pageFooter].height : 0);
        const int levels = int(def.groups.size()) + 1;
        // One row of totals per group level plus a final level for the whole report, each holding
        // one Decimal per sum field.
        m_sums.assign(std::size_t(levels), std::vector<Decimal>(std::size_t(def.sumFields.size())));
        for (const QString &f : def.sumFields)
            m_sumColumns.push_back(data.fieldIndex(f));
        for (const QString &g : def.groups)
            m_groupColumns.push_back(data.fieldIndex(g));
        // m_rows is read once here, while m_ready tracks how many rows are read so far, as ready
        // reports.
        m_rows = m_data.count();
        m_ready = m_data.ready();
        // The report header opens the first page, above its page header.
        m_out.pages.emplace_back();
        // m_top is 0, so the first band starts at the body's top edge.
        m_y = m_bodyTop = m_top;
        if (m_def.reportHeader >= 0)
            place(m_def.reportHeader, m_rows > 0 ? 0 : -1);
        pageHeader();
    }

    bool advance(int pages, QDeadlineTimer deadline)
    {
        const int groups = int(m_def.groups.size());
        while (m_row < m_rows) {
            // With pages non-negative, layout stops once that many pages are ready; -1 means no
            // page limit.
            if (pages >= 0 && m_out.pagesReady() >= pages)
                return false;
            // The clock is read now and then only: a row takes a microsecond or so.
            if ((m_row & 255) == 0 && m_row > 0 && deadline.hasExpired())
                return false;
            // A row not read yet is read first; the layout waits for it, never past it.
            if (m_row >= m_ready) {
                // If readMore returns with the row still missing, the call gives up and a later
                // call resumes at the same row.
                m_data.readMore(deadline);
                m_ready = m_data.ready();
                if (m_row >= m_ready)
                    return false;
            }
            // m_row moves on before the bands are placed, so it always names the next row to lay
            // out.
            const int r = m_row++;
            // Starting from groups means no level changed. With groups A and B, rows (1,x) then
            // (1,y) stop at g = 1, so only B's footer and header are placed.
            int changed = groups;  // the outermost group level whose key changed
            if (r == 0) {
                changed = 0;
            } else {
                // Levels are compared outermost first; a change at one level restarts every level
                // inside it.
                for (int g = 0; g < groups; ++g)
                    if (Value::compare(key(r - 1, g), key(r, g)) != 0) {
                        changed = g;
                        break;
                    }
            }
            // Footers close inner to outer for the previous row, each taking its level's totals
            // before the new row is added.
            if (r > 0)
                for (int g = groups - 1; g >= changed; --g)
                    footer(g, r - 1);
            // Headers open outer to inner, at the new row.
            for (int g = changed; g < groups; ++g)
                if (m_def.groupHeaders[g] >= 0)
                    place(m_def.groupHeaders[g], r);
            // The row is added only after the footers took their snapshots, so it counts toward
            // the groups it opens.
            add(r);
            place(m_def.detail, r);
        }
        // complete makes the closing run once; later calls return true at once.
        if (!m_out.complete) {
            if (m_rows > 0)
                for (int g = groups - 1; g >= 0; --g)
                    footer(g, m_rows - 1);
            // With no rows the report footer still gets a snapshot of the untouched report totals,
            // and row -1.
            if (m_def.reportFooter >= 0)
                place(m_def.reportFooter, m_rows > 0 ? m_rows - 1 : -1, snapshot(groups));
            // Only the last page gets its footer here; earlier pages receive theirs from
            // breakPage.
            finishPage();
            m_out.complete = true;
        }
        return true;
    }

    const Layout &layout() const { return m_out; }
    Layout take() { return std::move(m_out); }

private:
    const Definition &m_def;
    const Rows &m_data;
    const Parameters &m_params;
    Layout m_out;
    std::vector<double> m_lineHeight;
    std::vector<std::vector<Decimal>> m_sums;  // per level (groups, then the whole report)
    std::vector<int> m_sumColumns, m_groupColumns;
    double m_top = 0, m_footerTop = 0, m_y = 0, m_bodyTop = 0;
    int m_rows = 0, m_row = 0, m_ready = 0;

    void resolveFields()
    {
        for (const Band &b : m_def.bands) {
            // Flattens the field columns of all bands into one vector: band b's elements start at
            // elementBase[b], and non-field elements hold -1.
            m_out.elementBase.push_back(int(m_out.fieldIndex.size()));
            for (const Element &e : b.elements)
                m_out.fieldIndex.push_back(e.kind == Element::Kind::Field ? m_data.fieldIndex(e.text) : -1);
        }
    }

    // With no column every row yields an empty Value at that level.
    Value key(int row, int g) const { return m_groupColumns[g] >= 0 ? m_data.value(row, m_groupColumns[g]) : Value(); }

    void add(int row)
    {
        for (std::size_t s = 0; s < m_sumColumns.size(); ++s) {
            if (m_sumColumns[s] < 0)
                continue;
            const Value v = m_data.value(row, m_sumColumns[s]);
            if (!v.isNumeric())
                continue;
            const Decimal d = *v.toDecimal();
            // Each numeric value goes into every level at once, so group totals and the report
            // total all include it.
            for (auto &level : m_sums)
                level[s] = level[s] + d;
        }
    }

    // Copies a level's totals to the end of sumValues, zeroes them for the next group and returns
    // where they start; elementText then reads sumValues[start + sumSlot]. With no sum fields
    // nothing is stored and -1 is returned.
    int snapshot(int level)
    {
        if (m_def.sumFields.isEmpty())
            return -1;
        const int at = int(m_out.sumValues.size());
        for (Decimal &d : m_sums[std::size_t(level)]) {
            m_out.sumValues.push_back(d);
            d = Decimal();
        }
        return at;
    }

    void footer(int g, int lastRow)
    {
        // The snapshot is taken even when the group has no footer band, so that level's totals
        // still restart at zero.
        const int sums = snapshot(g);
        if (m_def.groupFooters[g] >= 0)
            place(m_def.groupFooters[g], lastRow, sums);
    }

    void newPage()
    {
        m_out.pages.emplace_back();
        m_y = m_top;
        pageHeader();
    }

    void pageHeader()
    {
        if (m_def.pageHeader >= 0) {
            const Band &b = m_def.bands[m_def.pageHeader];
            // The page header goes at the top with no data row and no totals, and the body begins
            // below it.
            m_out.pages.back().push_back(Placed{m_def.pageHeader, -1, float(m_y), 0, float(b.height), -1, -1});
            m_y += b.height;
        }
        m_bodyTop = m_y;
    }

    void finishPage()
    {
        if (m_def.pageFooter >= 0) {
            const Band &b = m_def.bands[m_def.pageFooter];
            // The page footer goes at the fixed m_footerTop whatever height the body reached.
            m_out.pages.back().push_back(Placed{m_def.pageFooter, -1, float(m_footerTop), 0, float(b.height), -1, -1});
        }
    }

    void breakPage()
    {
        finishPage();
        newPage();
    }

    // Height of the band for the row; the lines of its growing elements go to `wrapped`.
    double measure(int bandIndex, int row, int sums, int *wraps)
    {
        // A band without growing elements has its defined height. A growing one takes the largest
        // of that height and, for each growing element, its last line's bottom plus the room the
        // band had below the element: band 20, element bottom 12, first line at 2 and three
        // 10-point lines give 2 + 30 + 8 = 40.
        const Band &band = m_def.bands[bandIndex];
        *wraps = -1;
        if (!band.grows)
            return band.height;
        double h = band.height;
        // The probe carries only the band, row and totals, which is all elementText reads for this
        // band.
        Placed probe{bandIndex, row, 0, 0, 0, sums, -1};
        for (int i = 0; i < int(band.elements.size()); ++i) {
            const Element &e = band.elements[i];
            if (!e.grow)
                continue;
            const QStringList lines = wrapText(elementText(m_def, m_out, m_data, m_params, probe, i),
                                               m_def.fonts[e.font], e.rect.width());
            // wraps records where this band's lists begin in m_out.wrapped; the lists of its
            // growing elements follow in element order.
            if (*wraps < 0)
                *wraps = int(m_out.wrapped.size());
            // An empty text still takes one line.
            const double bottom =
                firstLineTop(e, m_lineHeight[e.font]) + std::max<qsizetype>(1, lines.size()) * m_lineHeight[e.font];
            h = std::max(h, bottom + (band.height - e.rect.bottom() > 0 ? band.height - e.rect.bottom() : 0));
            m_out.wrapped.push_back(lines);
        }
        return h;
    }

    void place(int bandIndex, int row, int sums = -1)
    {
        int wraps = -1;
        const double h = measure(bandIndex, row, sums, &wraps);
        // A band that does not fit moves to a new page, unless the page body is still empty, where
        // moving would not help.
        if (m_y + h > m_footerTop + 0.01 && m_y > m_bodyTop)
            breakPage();
        // Bands without growing elements are placed whole even when they overrun the footer; only
        // growing bands are cut.
        if (m_y + h <= m_footerTop + 0.01 || !m_def.bands[bandIndex].grows) {
            m_out.pages.back().push_back(Placed{bandIndex, row, float(m_y), 0, float(h), sums, wraps});
            m_y += h;
            return;
        }
        // Taller than what is left: cut it between the lines of its first growing element.
        const Band &band = m_def.bands[bandIndex];
        const Element *grow = nullptr;
        for (const Element &e : band.elements)
            if (e.grow) {
                grow = &e;
                break;
            }
        // Cut points follow the line grid of the first growing element only.
        const double line = m_lineHeight[grow->font];
        double done = 0;
        // done is how much of the band's height is already placed.
        while (done < h - 0.01) {
            const double room = m_footerTop - m_y;
            double cut;
            if (h - done <= room + 0.01) {
                cut = h;
            } else {
                // The last line boundary that still fits.
                const double firstTop = firstLineTop(*grow, line);
                // Example: first line at 2, 10-point lines, done 0 and 25 points of room give k =
                // floor(2.3) = 2, so the cut is at 22 and the rest goes to the next page. The 1e-6
                // keeps an exact fit from rounding down a line.
                const double k = std::floor((done + room - firstTop) / line + 1e-6);
                cut = firstTop + k * line;
                if (cut <= done + 0.01) {
                    if (m_y > m_bodyTop) {
                        breakPage();
                        continue;
                    }
                    // An empty page with no room for a single line gets at least one line or all
                    // the room, so the loop always advances.
                    cut = std::min(h, done + std::max(line, room));  // nothing fits even on an empty page
                }
            }
            m_out.pages.back().push_back(
                Placed{bandIndex, row, float(m_y), float(done), float(cut - done), sums, wraps, cut >= h - 0.01});
            m_y += cut - done;
            done = cut;
            if (done < h - 0.01)
                breakPage();
        }
    }
};

// Pager owns the Layouter through d, so the layout state lives on between advance calls; the
// destructor is defaulted here, where Layouter is complete.
Pager::Pager(const Definition &def, const Rows &data, const Parameters &params, QSizeF pageSize)
    : d(std::make_unique<Layouter>(def, data, params, pageSize))
{
}

Pager::~Pager() = default;

bool Pager::advance(int pages, QDeadlineTimer deadline) { return d->advance(pages, deadline); }

const Layout &Pager::layout() const { return d->layout(); }

std::size_t Layout::bytes() const
{
    // An estimate of the memory held, counting reserved capacity and string characters but not the
    // internal headers of each string.
    std::size_t n = sizeof(Layout) + sumValues.capacity() * sizeof(Decimal) + pages.capacity() * sizeof(pages[0]);
    for (const auto &p : pages)
        n += p.capacity() * sizeof(Placed);
    for (const QStringList &w : wrapped) {
        n += sizeof(QStringList) + std::size_t(w.size()) * sizeof(QString);
        for (const QString &s : w)
            n += std::size_t(s.size()) * sizeof(QChar);
    }
    return n;
}

Layout layOut(const Definition &def, const Rows &data, const Parameters &params, QSizeF pageSize)
{
    Layouter l(def, data, params, pageSize);
    // An unlimited page count and no deadline lay out every row in a single call, as far as the
    // rows can be read.
    l.advance(-1, QDeadlineTimer(QDeadlineTimer::Forever));
    return l.take();
}

QString elementText(const Definition &def, const Layout &layout, const Rows &data, const Parameters &params,
                    const Placed &placed, int element)
{
    const Element &e = def.bands[placed.band].elements[element];
    switch (e.kind) {
    case Element::Kind::Text:
        return e.text;
    case Element::Kind::Field: {
        const int column = layout.fieldOf(placed.band, element);
        // A field missing from the data, or a band placed without a row, shows empty.
        if (column < 0 || placed.row < 0)
            return QString();
        return formatValue(data.value(placed.row, column), e.format, e.datePattern);
    }
    case Element::Kind::Parameter:
        return params.value(e.text);
    case Element::Kind::Sum:
        if (placed.sums < 0)
            return QString();
        // A sum's start plus its slot picks the field's total; the text format is shown as money
        // through formatMoney.
        return formatValue(Value(layout.sumValues[std::size_t(placed.sums + e.sumSlot)]),
                           e.format == ValueFormat::Text ? ValueFormat::Money : e.format, e.datePattern);
    default:
        // Page numbers, page counts, lines and boxes yield no text here.
        return QString();
    }
}

QStringList wrapText(const QString &text, const QFont &font, double width)
{
    QStringList out;
    // CRLF is folded to LF so each paragraph is laid out on its own; an empty paragraph keeps a
    // blank line, and an empty text gives one empty line.
    const QStringList paragraphs = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    QTextOption option;
    // A word wider than the width is broken within the word rather than overrunning.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &p : paragraphs) {
        if (p.isEmpty()) {
            out << QString();
            continue;
        }
        QTextLayout tl(p, font);
        tl.setTextOption(option);
        tl.beginLayout();
        for (QTextLine line = tl.createLine(); line.isValid(); line = tl.createLine()) {
            line.setLineWidth(width);
            // Each line is trimmed, so spaces at a break do not show at the line's edges.
            out << p.mid(line.textStart(), line.textLength()).trimmed();
        }
        tl.endLayout();
    }
    return out;
}

}  // namespace report
