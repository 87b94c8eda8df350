#pragma once
// Where each word of a PDF stands (pdftotext -bbox): for the tests of what a printed page
// looks like, its margins, columns and baselines. Coordinates in points from the top left.
#include "testsupport/pdftools.h"
#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <vector>

namespace testsupport {

struct PdfWord {
    QRectF box;
    QString text;
};

struct PdfPage {
    QSizeF size;
    std::vector<PdfWord> words;
    // The box around every word of the page (empty for a page without words).
    QRectF inked() const
    {
        QRectF all;
        for (const PdfWord &w : words)
            all = all.isNull() ? w.box : all.united(w.box);
        return all;
    }
};

// Millimetres in PDF points.
constexpr double mm(double v) { return v * 72.0 / 25.4; }

// The baseline of a word drawn in DejaVu Sans: pdftotext boxes a word from the font's
// ascent above the baseline to its descent below, in proportion to the size it is drawn at.
inline double baseline(const PdfWord &w)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(100);
    const QFontMetricsF fm(f);
    return w.box.bottom() - w.box.height() * fm.descent() / (fm.ascent() + fm.descent());
}

inline std::optional<std::vector<PdfPage>> pdfWords(const QString &pdf)
{
    const std::optional<QString> out =
        runTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!out)
        return std::nullopt;
    static const QRegularExpression item(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|<word xMin=\"([\\d.-]+)\" yMin=\"([\\d.-]+)\" "
                       "xMax=\"([\\d.-]+)\" yMax=\"([\\d.-]+)\">([^<]*)</word>"));
    std::vector<PdfPage> pages;
    for (auto it = item.globalMatch(*out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            pages.push_back({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
            continue;
        }
        if (pages.empty())
            break;
        QString text = m.captured(7);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        pages.back().words.push_back({QRectF(QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()),
                                             QPointF(m.captured(5).toDouble(), m.captured(6).toDouble())),
                                      text});
    }
    if (pages.empty()) {
        ADD_FAILURE() << "pdftotext -bbox gave no page";
        return std::nullopt;
    }
    return pages;
}

}  // namespace testsupport
