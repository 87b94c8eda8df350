#include "platform/report/report.h"
#include "platform/core/atomicfile.h"
#include "platform/report/printsink.h"
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

namespace report {

bool Report::open(const QString &path)
{
    m_error.clear();
    m_path = path;
    invalidate();
    m_params.clear();
    m_def = Definition::load(path, &m_error);
    if (m_def)
        for (const QString &p : m_def->parameters)
            m_params.insert(p, QString());
    return m_def.has_value();
}

QStringList Report::parameterFields() const
{
    return m_def ? m_def->parameters : QStringList();
}

bool Report::setParameter(const QString &name, const QString &value)
{
    if (!m_def || !m_def->parameters.contains(name))
        return false;
    m_params.insert(name, value);
    invalidate();
    return true;
}

void Report::setData(const Recordset &rows)
{
    m_data = rows.clone();
    invalidate();
}

int Report::paperOrientation() const
{
    if (m_orientation == 1 || m_orientation == 2)
        return m_orientation;
    return m_def ? m_def->orientation : 0;
}

void Report::selectPrinter(const QString &driverName, const QString &printerName, const QString &port)
{
    m_driver = driverName;
    m_printer = printerName;
    m_port = port;
}

void Report::setPaperOrientation(int orientation)
{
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
    if (m_size != 0 && QPageSize::id(m_size) != QPageSize::Custom)
        size = QPageSize(QPageSize::id(m_size));
    return QPageLayout(size, paperOrientation() == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

QSizeF Report::pageSizePoints() const
{
    return pageLayout().fullRect(QPageLayout::Point).size();
}

const Layout &Report::layout()
{
    if (!m_layout) {
        if (!m_def) {
            m_layout = Layout{};
        } else {
            m_layout = layOut(*m_def, m_data, m_params, pageSizePoints());
        }
    }
    return *m_layout;
}

int Report::pageCount()
{
    return m_def ? int(layout().pages.size()) : 0;
}

void Report::paintPage(QPainter &p, int index)
{
    const Layout &lay = layout();
    if (!m_def || index < 0 || index >= int(lay.pages.size()))
        return;
    const Definition &def = *m_def;
    std::vector<double> lineHeight;
    for (const QFont &f : def.fonts)
        lineHeight.push_back(QFontMetricsF(f).lineSpacing());
    const QString pageText = QString::number(index + 1);
    const QString pagesText = QString::number(lay.pages.size());
    int currentFont = -1;
    p.setPen(QPen(Qt::black, 0.5));
    for (const Placed &pl : lay.pages[std::size_t(index)]) {
        const Band &band = def.bands[std::size_t(pl.band)];
        const double sliceEnd = pl.sliceTop + pl.height;
        int wrap = pl.wraps;
        for (int i = 0; i < int(band.elements.size()); ++i) {
            const Element &e = band.elements[std::size_t(i)];
            if (e.grow) {
                const QStringList &lines = lay.wrapped[std::size_t(wrap++)];
                const double lh = lineHeight[std::size_t(e.font)];
                if (currentFont != e.font)
                    p.setFont(def.fonts[std::size_t(currentFont = e.font)]);
                for (int k = 0; k < lines.size(); ++k) {
                    const double top = e.rect.top() + k * lh;
                    if (top < pl.sliceTop - 0.01 || top >= sliceEnd - 0.01)
                        continue;
                    p.drawText(QRectF(e.rect.left(), pl.y + top - pl.sliceTop, e.rect.width(), lh),
                               int(e.align | Qt::AlignVCenter), lines[k]);
                }
                continue;
            }
            const double top = std::min(e.rect.top(), e.rect.bottom());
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
                    text = elementText(def, lay, m_data, m_params, pl, i);
                if (text.isEmpty())
                    break;
                if (currentFont != e.font)
                    p.setFont(def.fonts[std::size_t(currentFont = e.font)]);
                p.drawText(e.rect.translated(0, dy), int(e.align | Qt::AlignVCenter), text);
            }
            }
        }
    }
}

bool Report::exportPdf(const QString &path, int first, int last)
{
    m_error.clear();
    if (!m_def) {
        m_error = QStringLiteral("Wydruk nie został otwarty.");
        return false;
    }
    const int pages = pageCount();
    if (first == 0 && last == 0) {
        first = 1;
        last = pages;
    }
    if (first < 1 || last > pages || first > last) {
        m_error = QStringLiteral("Nieprawidłowy zakres stron: %1-%2 (wydruk ma %3 stron).").arg(first).arg(last).arg(pages);
        return false;
    }
    // Written beside the target and moved into place only when complete.
    bool opened = true;
    bool painted = false;
    QString reason;
    const bool saved = AtomicFile::produce(
        path,
        [&](const QString &tempPath, QString &error) {
            QFile file(tempPath);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                opened = false;
                error = file.errorString();
                return false;
            }
            QPdfWriter writer(&file);
            writer.setPageLayout(pageLayout());
            writer.setTitle(QFileInfo(m_path).completeBaseName());
            writer.setCreator(QStringLiteral("Duzedaviva"));
            QPainter p;
            if (p.begin(&writer)) {
                const double scale = writer.resolution() / 72.0;
                for (int i = first - 1; i < last; ++i) {
                    if (i > first - 1)
                        writer.newPage();
                    p.resetTransform();
                    p.scale(scale, scale);
                    paintPage(p, i);
                }
                painted = p.end();
            }
            return painted && file.flush();
        },
        &reason);
    if (!opened) {
        m_error = QStringLiteral("Nie można utworzyć pliku %1.\r\n[%2]").arg(path, reason);
        return false;
    }
    if (!saved) {
        m_error = QStringLiteral("Nie można zapisać pliku %1.").arg(path);
        return false;
    }
    return true;
}

bool Report::printOut(int copies, bool collate, int first, int last)
{
    m_error.clear();
    PrintSink *sink = printSink();
    if (!sink) {
        m_error = QStringLiteral("Brak skonfigurowanego wydruku.");
        return false;
    }
    PrintJob job;
    job.title = QFileInfo(m_path).completeBaseName();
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
    job.pageCount = pageCount();
    job.writePdf = [this](const QString &path, int from, int to, QString *error) {
        const bool ok = exportPdf(path, from, to);
        if (!ok && error)
            *error = m_error;
        return ok;
    };
    QString error;
    if (!sink->print(job, &error)) {
        m_error = error.isEmpty() ? QStringLiteral("Drukowanie nie powiodło się.") : error;
        return false;
    }
    return true;
}

}  // namespace report
