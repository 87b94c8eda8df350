/*
 * Loads a report definition and its parameters, keeps the rows and page settings, and lays out
 * pages through a Pager. The Pager is built on first need and dropped by invalidate() whenever
 * rows, parameters, paper size or orientation change. paintPage draws one laid-out page in points,
 * shrinking or cutting one-line texts to their boxes. exportPdf paints a page range through
 * QPdfWriter into a raw file descriptor inside AtomicFile::produce, so a failed write keeps its
 * errno for the message. printOut packs the page settings into a PrintJob whose writePdf calls
 * back into exportPdf, and hands it to the installed sink.
 */
#include "platform/report/report.h"
#include "platform/core/atomicfile.h"
#include "platform/report/filereason.h"
#include "platform/report/printsink.h"
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace report {

bool Report::open(const QString &path)
{
    m_error.clear();
    m_path = path;
    invalidate();
    m_params.clear();
    // A failed load leaves no definition and no parameters; each parameter of a loaded one starts
    // as an empty string.
    m_def = Definition::load(path, &m_error);
    if (m_def)
        for (const QString &p : m_def->parameters)
            m_params.insert(p, QString());
    return m_def.has_value();
}

QString Report::documentName() const
{
    // With no name set, "reports/zz.clr" gives "zz"; inner dots stay, so "a.b.clr" gives "a.b".
    return m_documentName.isEmpty() ? QFileInfo(m_path).completeBaseName() : m_documentName;
}

QStringList Report::parameterFields() const
{
    return m_def ? m_def->parameters : QStringList();
}

bool Report::setParameter(const QString &name, const QString &value)
{
    // Only names the definition lists are accepted; any accepted value drops the layout, even one
    // equal to the old value.
    if (!m_def || !m_def->parameters.contains(name))
        return false;
    m_params.insert(name, value);
    invalidate();
    return true;
}

void Report::setData(const Recordset &rows) { setRows(std::make_shared<RecordsetRows>(rows)); }

void Report::setRows(std::shared_ptr<const Rows> rows)
{
    // The pager reads the rows it was made with: it goes first.
    invalidate();
    // A null pointer becomes an empty set, so *m_rows always exists for the pager and rows().
    m_rows = rows ? std::move(rows) : std::make_shared<RecordsetRows>(Recordset());
}

int Report::paperOrientation() const
{
    // Only 1 and 2 count as a choice; 0 or any other value falls back to the definition, or 0 with
    // none open.
    if (m_orientation == 1 || m_orientation == 2)
        return m_orientation;
    return m_def ? m_def->orientation : 0;
}

void Report::selectPrinter(const QString &driverName, const QString &printerName, const QString &port)
{
    // Printer names do not affect the layout, so nothing is invalidated.
    m_driver = driverName;
    m_printer = printerName;
    m_port = port;
}

void Report::setPaperOrientation(int orientation)
{
    // Invalidates only on a real change, so writing the same setting again keeps the pages already
    // laid out.
    if (orientation != m_orientation)
        invalidate();
    m_orientation = orientation;
}

void Report::setPaperSize(int paperSizeCode)
{
    if (paperSizeCode != m_size)
        invalidate();
    m_size = paperSizeCode;
}

QPageLayout Report::pageLayout() const
{
    QPageSize size = m_def ? m_def->pageSize : QPageSize(QPageSize::A4);
    // m_size is read as a Windows paper code through QPageSize::id(int); 0 or a code mapped to
    // Custom keeps the definition's size, or A4 with none open.
    if (m_size != 0 && QPageSize::id(m_size) != QPageSize::Custom)
        size = QPageSize(QPageSize::id(m_size));
    return QPageLayout(size, paperOrientation() == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

QSizeF Report::pageSizePoints() const
{
    return pageLayout().fullRect(QPageLayout::Point).size();
}

// Only with a definition open.
Pager &Report::pager()
{
    // Built from the definition, rows, parameters and page size as they stand at this moment;
    // after invalidate() the next call builds it from the new ones.
    if (!m_pager)
        m_pager = std::make_unique<Pager>(*m_def, *m_rows, m_params, pageSizePoints());
    return *m_pager;
}

const Layout &Report::layout()
{
    static const Layout none;
    if (!m_def)
        return none;
    // advance(-1) runs the layout to its end, which pageCount() relies on to count every page.
    pager().advance(-1);
    return m_pager->layout();
}

// With no definition there is nothing to lay out, which counts as done.
bool Report::layOutPages(int pages, QDeadlineTimer deadline) { return !m_def || pager().advance(pages, deadline); }

int Report::pagesReady() { return m_def ? pager().layout().pagesReady() : 0; }

int Report::pageCount()
{
    return m_def ? int(layout().pages.size()) : 0;
}

namespace {

// The PDF's bytes straight to the file, so that a failed write keeps the C library's
// reason (a full disk is told apart from a missing permission).
class PdfFile : public QIODevice {
public:
    explicit PdfFile(const QString &path)
    {
        // The C library's open keeps errno in m_failure; the device opens unbuffered only when the
        // descriptor exists, so each QPdfWriter write reaches writeData directly.
        m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (m_fd < 0)
            m_failure = errno;
        else
            open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    ~PdfFile() override { finish(); }
    int failure() const { return m_failure; }
    // Closes at most once, since m_fd becomes -1; a close error is kept only when no write failed
    // before, so the first reason wins.
    void finish()
    {
        if (m_fd >= 0 && ::close(m_fd) != 0 && !m_failure)
            m_failure = errno;
        m_fd = -1;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // After one failure every later write fails too, and the first errno stays.
        if (m_failure || m_fd < 0)
            return -1;
        // write may take fewer bytes than asked, so the loop continues from where it stopped; a
        // call cut short by a signal (EINTR) is retried.
        for (qint64 left = size; left > 0;) {
            const ssize_t n = ::write(m_fd, data, std::size_t(left));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                m_failure = errno;
                return -1;
            }
            data += n;
            left -= n;
        }
        return size;
    }

private:
    int m_fd = -1;
    int m_failure = 0;
};

// Texts of one-line elements that do not fit their box are drawn smaller, down to this
// share of their size, and beyond it cut with an ellipsis: a value never reaches into
// the next column or row.
constexpr double kLeastShrink = 0.75;

void drawLine(QPainter &p, const QFontMetricsF &fm, double lineHeight, const QRectF &box, Qt::Alignment align,
              QString text)
{
    // A line break would draw below the one-line box, so each becomes a space.
    text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Centres the font's height in the line: with lineHeight 12, ascent 9 and descent 2, the
    // baseline is top + 0.5 + 9 = top + 9.5.
    const double baseline = box.top() + (lineHeight - fm.ascent() - fm.descent()) / 2 + fm.ascent();
    double width = fm.horizontalAdvance(text);
    double shrink = 1;
    if (width > box.width() + 0.01) {
        // For a 90-wide box, a 100-wide text is drawn at 0.9; a 200-wide one shrinks only to 0.75,
        // still 150 wide, so it is cut to 90 / 0.75 = 120 at full size.
        shrink = std::max(kLeastShrink, box.width() / width);
        if (width * shrink > box.width() + 0.01) {
            text = fm.elidedText(text, Qt::ElideRight, box.width() / shrink);
            width = fm.horizontalAdvance(text);
        }
    }
    double x = box.left();
    // Right and centre alignment use the width as drawn, after shrinking.
    if (align & Qt::AlignRight)
        x = box.right() - width * shrink;
    else if (align & Qt::AlignHCenter)
        x = box.left() + (box.width() - width * shrink) / 2;
    if (shrink == 1) {
        p.drawText(QPointF(x, baseline), text);
        return;
    }
    // Scaling about the baseline point keeps the text starting at x on the same baseline as
    // unscaled text.
    p.save();
    p.translate(x, baseline);
    p.scale(shrink, shrink);
    p.drawText(QPointF(0, 0), text);
    p.restore();
}

}  // namespace

void Report::paintPage(QPainter &p, int index)
{
    if (!m_def || index < 0)
        return;
    // A page not laid out yet is laid out up to it; if the report has fewer pages, nothing is
    // drawn.
    if (pagesReady() <= index)
        pager().advance(index + 1);
    const Layout &lay = m_pager->layout();
    if (index >= lay.pagesReady())
        return;
    const Definition &def = *m_def;
    std::vector<QFontMetricsF> metrics;
    std::vector<double> lineHeight;
    // One metrics object and line height per definition font, indexed by each element's font
    // number.
    for (const QFont &f : def.fonts) {
        metrics.emplace_back(f);
        lineHeight.push_back(metrics.back().lineSpacing());
    }
    const QString pageText = QString::number(index + 1);
    // The total is unknown until the layout is complete, so {pages} and page-count elements show
    // an ellipsis meanwhile.
    const QString pagesText = lay.complete ? QString::number(lay.pages.size()) : QStringLiteral("…");
    // -1 matches no font, so the first text always sets its font; later ones set it only when it
    // differs.
    int currentFont = -1;
    p.save();
    // The content box inside the margins; a definition wider than the paper drawn smaller.
    p.translate(lay.origin);
    p.scale(lay.scale, lay.scale);
    p.setPen(QPen(Qt::black, 0.5));
    // Each placed item is a slice of one band: band heights from sliceTop to sliceEnd are drawn
    // starting at page height pl.y.
    for (const Placed &pl : lay.pages[std::size_t(index)]) {
        const Band &band = def.bands[std::size_t(pl.band)];
        const double sliceEnd = pl.sliceTop + pl.height;
        // Wrapped lines are stored one list per growing element, in order; pl.wraps is this band's
        // first list, and each growing element takes the next.
        int wrap = pl.wraps;
        for (int i = 0; i < int(band.elements.size()); ++i) {
            const Element &e = band.elements[std::size_t(i)];
            if (e.grow) {
                const QStringList &lines = lay.wrapped[std::size_t(wrap++)];
                const double lh = lineHeight[std::size_t(e.font)];
                if (currentFont != e.font)
                    p.setFont(def.fonts[std::size_t(currentFont = e.font)]);
                const double first = firstLineTop(e, lh);
                for (int k = 0; k < lines.size(); ++k) {
                    const double top = first + k * lh;
                    // A wrapped line is drawn only on the page whose slice holds its top, so a
                    // line split by a page break appears once.
                    if (top < pl.sliceTop - 0.01 || top >= sliceEnd - 0.01)
                        continue;
                    drawLine(p, metrics[std::size_t(e.font)], lh,
                             QRectF(e.rect.left(), pl.y + top - pl.sliceTop, e.rect.width(), lh), e.align, lines[k]);
                }
                continue;
            }
            // A line drawn upward has a rect whose top lies below its bottom; the smaller of the
            // two is where it starts.
            const double top = std::min(e.rect.top(), e.rect.bottom());
            // An element is drawn in the slice holding its top; on a band's last slice, ones
            // starting below its end are still drawn, so none is lost.
            if (top < pl.sliceTop - 0.01 || (top >= sliceEnd - 0.01 && !pl.lastSlice))
                continue;
            const double dy = pl.y - pl.sliceTop;
            switch (e.kind) {
            case Element::Kind::Line:
                p.setPen(QPen(Qt::black, e.penWidth));
                p.drawLine(QLineF(e.rect.topLeft(), e.rect.bottomRight()).translated(0, dy));
                break;
            case Element::Kind::Box:
                p.setPen(QPen(Qt::black, e.penWidth));
                p.setBrush(Qt::NoBrush);
                p.drawRect(e.rect.translated(0, dy));
                break;
            default: {
                QString text;
                if (e.kind == Element::Kind::PageNumber)
                    text = QString(e.text).replace(QLatin1String("{page}"), pageText).replace(QLatin1String("{pages}"), pagesText);
                else if (e.kind == Element::Kind::PageCount)
                    text = pagesText;
                else
                    text = elementText(def, lay, *m_rows, m_params, pl, i);
                // An empty text draws nothing and leaves the font as it was.
                if (text.isEmpty())
                    break;
                if (currentFont != e.font)
                    p.setFont(def.fonts[std::size_t(currentFont = e.font)]);
                const double lh = lineHeight[std::size_t(e.font)];
                drawLine(p, metrics[std::size_t(e.font)], lh,
                         QRectF(e.rect.left(), firstLineTop(e, lh) + dy, e.rect.width(), lh), e.align, text);
            }
            }
        }
    }
    p.restore();
}

bool Report::exportPdf(const QString &path, int first, int last)
{
    m_error.clear();
    m_detail.clear();
    if (!m_def) {
        m_error = QStringLiteral("Wydruk nie został otwarty.");
        return false;
    }
    // Counting pages lays out every row first.
    const int pages = pageCount();
    if (first == 0 && last == 0) {
        first = 1;
        last = pages;
    }
    // e.g. pages 2-5 of a 3-page report fail here; so does an empty report asked for all pages, as
    // first 1 is above last 0.
    if (first < 1 || last > pages || first > last) {
        m_error = QStringLiteral("Nieprawidłowy zakres stron: %1-%2 (wydruk ma %3 stron).").arg(first).arg(last).arg(pages);
        return false;
    }
    // Written beside the target and moved into place only when complete.
    int failure = 0;
    QString reason;
    const bool saved = AtomicFile::produce(
        path,
        [&](const QString &tempPath, QString &) {
            PdfFile file(tempPath);
            if (file.failure())
                return !(failure = file.failure());
            {
                // The writer and painter end inside this block, so all PDF bytes are written
                // before finish() closes the descriptor and catches a failed close.
                QPdfWriter writer(&file);
                writer.setPageLayout(pageLayout());
                writer.setTitle(documentName());
                writer.setCreator(QStringLiteral("Duzedaviva"));
                QPainter p;
                if (!p.begin(&writer))
                    return false;
                // paintPage draws in points; at 1200 dpi each point is 1200 / 72 ≈ 16.7 device
                // units.
                const double scale = writer.resolution() / 72.0;
                // Stops at the first failed write instead of painting the remaining pages.
                for (int i = first - 1; i < last && !file.failure(); ++i) {
                    if (i > first - 1)
                        writer.newPage();
                    p.resetTransform();
                    p.scale(scale, scale);
                    paintPage(p, i);
                }
                // A failed end() with no errno returns false with failure still 0, so the message
                // uses produce's own reason.
                if (!p.end() && !file.failure())
                    return false;
            }
            file.finish();
            return !(failure = file.failure());
        },
        &reason);
    if (saved)
        return true;
    // The C library's own words for a failure of its own reach the log through polishReason.
    m_detail = failure ? QString() : reason;
    // The bracket holds the Polish reason, from the errno when PdfFile saw one, otherwise matched
    // from produce's text.
    m_error = QStringLiteral("Nie można zapisać pliku %1.\r\n[%2]")
                  .arg(path, failure ? polishReason(failure, path) : polishReason(reason));
    return false;
}

bool Report::printOut(int copies, bool collate, int first, int last)
{
    m_error.clear();
    m_detail.clear();
    PrintSink *sink = printSink();
    if (!sink) {
        m_error = QStringLiteral("Brak skonfigurowanego wydruku.");
        return false;
    }
    PrintJob job;
    job.title = documentName();
    job.printerName = m_printer;
    job.driverName = m_driver;
    job.port = m_port;
    job.source = m_source;
    job.size = m_size;
    job.orientation = m_orientation;
    job.copies = copies;
    job.collate = collate;
    job.firstPage = first;
    job.lastPage = last;
    // Counting pages lays out every row before the job is handed on.
    job.pageCount = pageCount();
    // The lambda captures this, so the job must not be used after the Report is gone; a failure's
    // Polish message is copied into the sink's error.
    job.writePdf = [this](const QString &path, int from, int to, QString *error) {
        const bool ok = exportPdf(path, from, to);
        if (!ok && error)
            *error = m_error;
        return ok;
    };
    QString error;
    if (!sink->print(job, &error)) {
        // A sink that fails without a sentence gets a general one.
        m_error = error.isEmpty() ? QStringLiteral("Drukowanie nie powiodło się.") : error;
        return false;
    }
    return true;
}

}  // namespace report
