/*
 * Finds the texts a window's controls cannot show whole, and the faults of its grid captions.
 * cutTexts walks every widget of the given window that is visible in it and sends each to one
 * check for its class. Each check measures the width the text needs in the font the control draws
 * with, sets it against the width the control or its style gives it, and adds a describe() line
 * when that width is short. shownText strips accelerator marks first, so the measured string is
 * the drawn one. gridHeaderFaults is a separate pass that reports grids showing no captions or
 * captions of more than one font weight.
 */
#include "app/tests/windowfit/textfit.h"
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTextDocument>
#include <algorithm>

namespace windowfit {

// Walks the caption once. An '&' with a character after it is dropped, and that character is
// copied as it stands. So "&Za" gives "Za" and "A && B" gives "A & B", while a trailing '&' has
// nothing after it and stays.
QString shownText(const QString &caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) {
            ++i;  // "&&" keeps the second, "&x" keeps the letter
        }
        out += caption[i];
    }
    return out;
}

namespace {

// Takes the width of the widest line, since each '\n'-separated line is measured on its own. Empty
// text gives 0.
int widest(const QFontMetrics &fm, const QString &text)
{
    int w = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

// Builds a line such as: label txtX "Abc": 30 px, needs 52.
QString describe(const char *kind, const QObject &o, const QString &text, int width, int need)
{
    return QStringLiteral("%1 %2 \"%3\": %4 px, needs %5")
        .arg(QLatin1String(kind), o.objectName(), text)
        .arg(width)
        .arg(need);
}

void checkLabel(const QLabel &l, QStringList &out)
{
    // Wrapped labels are skipped because they can take more lines instead of more width. Empty
    // text and rich text are skipped too, since plain font metrics cannot give the drawn width of
    // markup.
    if (l.wordWrap() || l.text().isEmpty() || Qt::mightBeRichText(l.text()) || l.textFormat() == Qt::RichText)
        return;
    // Without a buddy the accelerator mark is drawn as it stands.
    if (!l.buddy() && shownText(l.text()) != l.text() && !l.text().contains(QLatin1String("&&")))
        out << QStringLiteral("label %1 \"%2\" shows its '&'").arg(l.objectName(), l.text());
    // Only a label with a buddy has its '&' turned into an underline, so only then is the stripped
    // text the one measured.
    const QString text = l.buddy() ? shownText(l.text()) : l.text();
    // The need is the widest line, plus the margin on both sides, plus the indent when it is
    // positive; contentsRect already leaves out the frame. For example, 120 px of text with margin
    // 2 and indent -1 needs 124.
    const int need = widest(l.fontMetrics(), text) + 2 * l.margin() + std::max(0, l.indent());
    const int have = l.contentsRect().width();
    if (have < need)
        out << describe("label", l, text, have, need);
}

void checkButton(const QAbstractButton &b, QStringList &out)
{
    if (b.text().isEmpty())
        return;
    // The option is filled the way the button paints itself, so the style returns the same
    // contents rectangle it draws the text into.
    QStyleOptionButton opt;
    opt.initFrom(&b);
    opt.text = b.text();
    opt.icon = b.icon();
    opt.iconSize = b.iconSize();
    // Each button kind has its own contents sub-element. For check boxes and radio buttons that
    // rectangle leaves out the indicator.
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    const char *kind = "button";
    if (qobject_cast<const QCheckBox *>(&b)) {
        contents = QStyle::SE_CheckBoxContents;
        kind = "check box";
    } else if (qobject_cast<const QRadioButton *>(&b)) {
        contents = QStyle::SE_RadioButtonContents;
        kind = "radio button";
    } else if (!qobject_cast<const QPushButton *>(&b)) {
        return;  // tool buttons show icons
    }
    const QString text = shownText(b.text());
    int need = widest(b.fontMetrics(), text);
    // An icon stands beside the text, so its width and a 4 px gap are added. For example, 80 px of
    // text with a 16 px icon needs 100.
    if (!b.icon().isNull())
        need += b.iconSize().width() + 4;
    const int have = b.style()->subElementRect(contents, &opt, &b).width();
    if (have < need)
        out << describe(kind, b, text, have, need);
}

// A box the user cannot type into cannot be scrolled either: its text must fit.
void checkShownValue(const QLineEdit &e, QStringList &out)
{
    // Only boxes that are disabled or read-only, and whose echo mode is Normal, are measured.
    // Masked echo modes draw other characters than text().
    if (e.text().isEmpty() || (e.isEnabled() && !e.isReadOnly()) || e.echoMode() != QLineEdit::Normal)
        return;
    QStyleOptionFrame opt;
    opt.initFrom(&e);
    opt.lineWidth = e.hasFrame() ? e.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &e) : 0;
    const QRect contents = e.style()->subElementRect(QStyle::SE_LineEditContents, &opt, &e);
    const QMargins m = e.textMargins();
    // The text margins and a fixed 4 px come off the style's contents width. A 100 px contents
    // area with no margins leaves 96.
    const int have = contents.width() - m.left() - m.right() - 4;  // the line edit's own side margins
    const int need = e.fontMetrics().horizontalAdvance(e.text());
    if (have < need)
        out << describe("shown value", e, e.text(), have, need);
}

void checkHeader(const QTableView &grid, QStringList &out)
{
    const QHeaderView *h = grid.horizontalHeader();
    const QAbstractItemModel *m = grid.model();
    // With no model there is nothing to measure. A header that is not visible draws no captions;
    // gridHeaderFaults reports that case instead.
    if (!m || !h->isVisible())
        return;
    const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    // Sections are walked by logical index, the index the model's header data uses. Hidden and
    // zero-width sections are skipped.
    for (int logical = 0; logical < h->count(); ++logical) {
        if (h->isSectionHidden(logical) || h->sectionSize(logical) == 0)
            continue;
        const QString text = m->headerData(logical, Qt::Horizontal).toString().trimmed();
        if (text.isEmpty())
            continue;
        QFont font = h->font();
        // A font the model gives for the section through FontRole replaces the header's own, so a
        // bold caption is measured in bold.
        const QVariant f = m->headerData(logical, Qt::Horizontal, Qt::FontRole);
        if (f.canConvert<QFont>())
            font = qvariant_cast<QFont>(f);
        // The header margin is counted once on each side of the caption.
        const int need = QFontMetrics(font).horizontalAdvance(text) + 2 * margin;
        const int have = h->sectionSize(logical);
        if (have < need)
            out << describe("header", grid, text, have, need);
    }
    // The cells of the rows in view, as their delegates draw them.
    QStyleOptionViewItem option;
    option.initFrom(&grid);
    option.font = grid.font();
    // Only the first 50 model rows are measured, whatever is scrolled into view. Each cell asks
    // its own delegate for the width it wants, in the grid's font, and that width is set against
    // the width of its column.
    const int rows = std::min(m->rowCount(), 50);
    for (int row = 0; row < rows; ++row) {
        for (int logical = 0; logical < h->count(); ++logical) {
            if (h->isSectionHidden(logical) || h->sectionSize(logical) == 0)
                continue;
            const QModelIndex index = m->index(row, logical);
            const int need = grid.itemDelegateForIndex(index)->sizeHint(option, index).width();
            const int have = h->sectionSize(logical);
            if (have < need)
                out << describe("cell", grid, index.data().toString(), have, need);
        }
    }
}

}  // namespace

QStringList cutTexts(const QWidget &window)
{
    QStringList out;
    // findChildren searches the whole tree. Widgets that belong to another top-level window, such
    // as a child dialog, are skipped, and so are widgets hidden within this one.
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        if (!w->isVisibleTo(&window) || w->window() != &window)
            continue;
        // Each widget takes at most one branch. QCheckBox and QRadioButton are QAbstractButtons
        // and reach checkButton, which tells them apart.
        if (auto *l = qobject_cast<const QLabel *>(w))
            checkLabel(*l, out);
        else if (auto *b = qobject_cast<const QAbstractButton *>(w))
            checkButton(*b, out);
        else if (auto *g = qobject_cast<const QTableView *>(w))
            checkHeader(*g, out);
        else if (auto *e = qobject_cast<const QLineEdit *>(w))
            checkShownValue(*e, out);
    }
    return out;
}

QStringList gridHeaderFaults(const QWidget &window)
{
    QStringList out;
    for (const QTableView *grid : window.findChildren<QTableView *>()) {
        if (!grid->isVisibleTo(&window))
            continue;
        const QHeaderView *h = grid->horizontalHeader();
        const QAbstractItemModel *m = grid->model();
        // shown counts the visible sections that carry a caption. weights collects each caption's
        // font weight, so its size is the number of distinct weights.
        int shown = 0;
        QSet<int> weights;
        for (int logical = 0; m && logical < h->count(); ++logical) {
            if (h->isSectionHidden(logical) || h->sectionSize(logical) == 0)
                continue;
            if (m->headerData(logical, Qt::Horizontal).toString().trimmed().isEmpty())
                continue;
            ++shown;
            QFont font = h->font();
            const QVariant f = m->headerData(logical, Qt::Horizontal, Qt::FontRole);
            if (f.canConvert<QFont>())
                font = qvariant_cast<QFont>(f);
            weights.insert(font.weight());
        }
        // A header that is not visible, or one with no caption at all, counts as showing no
        // captions. Two or more distinct weights count as mixed.
        if (!h->isVisibleTo(&window) || shown == 0)
            out << QStringLiteral("grid %1 shows no captions").arg(grid->objectName());
        else if (weights.size() > 1)
            out << QStringLiteral("grid %1 mixes caption weights").arg(grid->objectName());
    }
    return out;
}

}  // namespace windowfit
