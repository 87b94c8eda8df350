#include "app/tests/windowfit/boxfit.h"
#include "app/tests/windowfit/screenfit.h"
#include "app/tests/windowfit/textfit.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <algorithm>
#include <cstdlib>

namespace windowfit {

namespace {

QString describe(const char *kind, const QObject &o, const QString &text, const QString &what)
{
    return QStringLiteral("%1 %2 \"%3\": %4").arg(QLatin1String(kind), o.objectName(), text, what);
}

QString px(int have, int need) { return QStringLiteral("%1 px, needs %2").arg(have).arg(need); }

// The boxes whose children a person sees only inside them: the window, a group box, a
// plain panel or frame. A compound control's own parts (the cover of a date picker) and
// the contents of a scrolled area are not held this way.
bool holds(const QWidget &w)
{
    if (w.isWindow() || qobject_cast<const QGroupBox *>(&w))
        return true;
    const QMetaObject *m = w.metaObject();
    if (m != &QWidget::staticMetaObject && m != &QFrame::staticMetaObject)
        return false;
    return !(w.parentWidget() && qobject_cast<const QAbstractScrollArea *>(w.parentWidget()));
}

void checkGroupBox(const QGroupBox &box, QStringList &out)
{
    if (box.title().isEmpty())
        return;
    QStyleOptionGroupBox opt;
    opt.initFrom(&box);
    opt.text = box.title();
    opt.lineWidth = 1;
    opt.textAlignment = box.alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box.isCheckable())
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box.isFlat())
        opt.features |= QStyleOptionFrame::Flat;
    const QRect label = box.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &box);
    const QString text = shownText(box.title());
    const int need = box.fontMetrics().horizontalAdvance(text);
    const int have = label.intersected(box.rect()).width();
    if (have < need)
        out << describe("group box title", box, text, px(have, need));
}

void checkTabs(const QTabBar &bar, QStringList &out)
{
    const int padding = bar.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &bar);
    for (int i = 0; i < bar.count(); ++i) {
        if (!bar.isTabVisible(i))
            continue;
        const QString text = shownText(bar.tabText(i));
        const int need = bar.fontMetrics().horizontalAdvance(text) + padding;
        const int have = bar.tabRect(i).intersected(bar.rect()).width();
        if (have < need)
            out << describe("tab", bar, text, px(have, need));
    }
}

// A window manager draws the title in a bold font, no smaller than the application's at
// the screen's scale, beside the window's icon and its buttons: three on many window
// managers whatever the window asks for, each about two lines of the title's font wide.
void checkTitle(const QWidget &window, QStringList &out)
{
    const QString title = window.windowTitle();
    // A frameless window (a progress panel) has no title bar to show its title in.
    if (title.isEmpty() || (window.windowFlags() & Qt::FramelessWindowHint))
        return;
    QFont bold = window.font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    const int buttons = 3;
    const int need = fm.horizontalAdvance(title) + (buttons + 1) * 2 * fm.height();
    if (window.width() < need)
        out << describe("window title", window, title, px(window.width(), need));
}

void checkWrappedLabel(const QLabel &l, QStringList &out)
{
    if (!l.wordWrap() || l.text().isEmpty())
        return;
    const int need = l.heightForWidth(l.width());
    if (l.height() < need)
        out << describe("wrapped label", l, l.text(), QStringLiteral("%1 px high, needs %2").arg(l.height()).arg(need));
    if (Qt::mightBeRichText(l.text()))
        return;
    const int room = l.contentsRect().width() - 2 * l.margin();
    for (const QString &word : l.text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        const int wide = l.fontMetrics().horizontalAdvance(word);
        if (wide > room)
            out << describe("wrapped label", l, word, QStringLiteral("word of %1 px in %2 px").arg(wide).arg(room));
    }
}

// The height a control gives one line of its text, against the line's height.
void checkLineHeight(const QWidget &w, QStringList &out)
{
    const int need = w.fontMetrics().height();
    int have = need;
    QString text;
    const QStyle *style = w.style();
    if (auto *l = qobject_cast<const QLabel *>(&w)) {
        if (l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text()) || l->textFormat() == Qt::RichText)
            return;
        text = l->text();
        const int lines = int(text.count(QLatin1Char('\n'))) + 1;
        const int high = lines * w.fontMetrics().lineSpacing() - w.fontMetrics().leading();
        have = l->contentsRect().height() - 2 * l->margin();
        if (have < high)
            out << describe("label", w, text, QStringLiteral("%1 px high, needs %2").arg(have).arg(high));
        return;
    }
    if (auto *b = qobject_cast<const QAbstractButton *>(&w)) {
        if (b->text().isEmpty())
            return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        QStyle::SubElement e = QStyle::SE_PushButtonContents;
        if (qobject_cast<const QCheckBox *>(b))
            e = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<const QRadioButton *>(b))
            e = QStyle::SE_RadioButtonContents;
        else if (!qobject_cast<const QPushButton *>(b))
            return;
        text = shownText(b->text());
        have = style->subElementRect(e, &opt, b).height();
    } else if (auto *e = qobject_cast<const QLineEdit *>(&w)) {
        if (e->parentWidget()
            && (qobject_cast<const QComboBox *>(e->parentWidget())
                || qobject_cast<const QAbstractSpinBox *>(e->parentWidget())))
            return;  // measured as part of its control
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.lineWidth = e->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        text = e->text();
        have = style->subElementRect(QStyle::SE_LineEditContents, &opt, e).height();
    } else if (auto *c = qobject_cast<const QComboBox *>(&w)) {
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        opt.frame = c->hasFrame();
        text = c->currentText();
        have = style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).height();
    } else if (auto *s = qobject_cast<const QAbstractSpinBox *>(&w)) {
        QStyleOptionSpinBox opt;
        opt.initFrom(s);
        opt.frame = s->hasFrame();
        opt.buttonSymbols = s->buttonSymbols();
        opt.subControls = QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxFrame;
        if (s->buttonSymbols() != QAbstractSpinBox::NoButtons)
            opt.subControls |= QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        text = s->text();
        have = style->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxEditField, s).height();
    } else {
        return;
    }
    if (have < need)
        out << describe("line", w, text, QStringLiteral("%1 px high, needs %2").arg(have).arg(need));
}

// A combo box that is not typed into cannot be scrolled: its chosen text must fit.
void checkComboText(const QComboBox &c, QStringList &out)
{
    if (c.isEditable() || c.currentText().isEmpty())
        return;
    QStyleOptionComboBox opt;
    opt.initFrom(&c);
    opt.frame = c.hasFrame();
    opt.currentText = c.currentText();
    const int have = c.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &c).width();
    const int need = c.fontMetrics().horizontalAdvance(c.currentText());
    if (have < need)
        out << describe("combo box", c, c.currentText(), px(have, need));
}

void checkInsideHolder(const QWidget &w, QStringList &out)
{
    const QWidget *holder = w.parentWidget();
    if (!holder || !holds(*holder) || w.isWindow())
        return;
    const QRect inside = holder->rect();
    const QRect at = w.geometry();
    if (!inside.contains(at))
        out << QStringLiteral("%1 %2 stands out of %3 %4: %5,%6 %7x%8 in %9x%10")
                   .arg(QLatin1String(w.metaObject()->className()), w.objectName(),
                        QLatin1String(holder->metaObject()->className()), holder->objectName())
                   .arg(at.x())
                   .arg(at.y())
                   .arg(at.width())
                   .arg(at.height())
                   .arg(inside.width())
                   .arg(inside.height());
}

// A box smaller than its layout's least size squeezes or cuts what the layout holds.
void checkLayoutRoom(const QWidget &w, QStringList &out)
{
    const QLayout *layout = w.layout();
    if (!layout || !holds(w))
        return;
    const QSize least = layout->totalMinimumSize();
    int high = least.height();
    if (layout->hasHeightForWidth())
        high = std::max(high, layout->totalHeightForWidth(w.width()));
    if (w.width() < least.width() || w.height() < high)
        out << QStringLiteral("%1 %2 is %3x%4, its layout needs %5x%6")
                   .arg(QLatin1String(w.metaObject()->className()), w.objectName())
                   .arg(w.width())
                   .arg(w.height())
                   .arg(least.width())
                   .arg(high);
}

void checkGridRows(const QTableView &grid, QStringList &out)
{
    const QHeaderView *rows = grid.verticalHeader();
    const int row =
        grid.model() && grid.model()->rowCount() > 0 ? std::max(rows->sectionSize(0), 1) : rows->defaultSectionSize();
    const int need = kGridRows * row;
    const int have = grid.viewport()->height();
    if (have < need)
        out << QStringLiteral("grid %1 shows %2 px of rows, %3 rows need %4")
                   .arg(grid.objectName())
                   .arg(have)
                   .arg(kGridRows)
                   .arg(need);
}

// A list in a row of its layout fills the row's height, as the row grows or not: one held
// lower stands in its middle, a strip with room above and below.
void checkListFillsRow(const QAbstractItemView &list, QStringList &out)
{
    const QWidget *holder = list.parentWidget();
    const auto *row = holder ? qobject_cast<const QBoxLayout *>(holder->layout()) : nullptr;
    if (!row || (row->direction() != QBoxLayout::LeftToRight && row->direction() != QBoxLayout::RightToLeft))
        return;
    const int at = row->indexOf(&list);
    if (at < 0 || row->itemAt(at)->alignment() != Qt::Alignment())
        return;
    const int room = holder->contentsRect().marginsRemoved(row->contentsMargins()).height();
    if (list.height() < room)
        out << QStringLiteral("list %1 is %2 px high in a row of %3 px")
                   .arg(list.objectName())
                   .arg(list.height())
                   .arg(room);
}

}  // namespace

QStringList clippedParts(const QWidget &window)
{
    QStringList out;
    checkTitle(window, out);
    checkLayoutRoom(window, out);
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        if (!w->isVisibleTo(&window) || w->window() != &window)
            continue;
        checkInsideHolder(*w, out);
        checkLayoutRoom(*w, out);
        checkLineHeight(*w, out);
        if (auto *g = qobject_cast<const QGroupBox *>(w))
            checkGroupBox(*g, out);
        else if (auto *t = qobject_cast<const QTabBar *>(w))
            checkTabs(*t, out);
        else if (auto *l = qobject_cast<const QLabel *>(w))
            checkWrappedLabel(*l, out);
        else if (auto *c = qobject_cast<const QComboBox *>(w))
            checkComboText(*c, out);
        else if (auto *grid = qobject_cast<const QTableView *>(w))
            checkGridRows(*grid, out);
        if (auto *list = qobject_cast<const QAbstractItemView *>(w))
            checkListFillsRow(*list, out);
    }
    return out;
}

namespace {

// The box's border as the style draws it, in the box's own pixels; none for a box without one.
QRect borderOf(const QWidget &w)
{
    if (auto *g = qobject_cast<const QGroupBox *>(&w)) {
        if (g->isFlat())
            return {};
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.lineWidth = 1;
        opt.textAlignment = g->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (g->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        return g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxFrame, g);
    }
    // A field's frame: a line edit's own, or that of a box of text, which scrolls inside it.
    // The line edits inside a spin box or a combo box are framed by those. (A grid's frame
    // is left out: its headers stand over its edge; so is a view's, which draws its own.)
    if (auto *e = qobject_cast<const QLineEdit *>(&w)) {
        const QWidget *holder = e->parentWidget();
        if (!e->hasFrame() || qobject_cast<const QAbstractSpinBox *>(holder) || qobject_cast<const QComboBox *>(holder))
            return {};
        return e->rect();
    }
    const bool textBox = qobject_cast<const QPlainTextEdit *>(&w) || qobject_cast<const QTextEdit *>(&w);
    if (w.metaObject() != &QFrame::staticMetaObject && !textBox)
        return {};
    const auto &f = static_cast<const QFrame &>(w);
    const QFrame::Shape shape = f.frameShape();
    if (shape == QFrame::NoFrame || shape == QFrame::HLine || shape == QFrame::VLine || f.frameWidth() == 0)
        return {};
    return f.frameRect();
}

// Whether a stretch of the border near its far end, `band` device pixels deep from the
// edge inwards, holds a line: most of its pixels differ from the window's background more
// than the face of a greyed field does.
bool lineAt(const QImage &img, QRect band, bool across, QRgb background)
{
    band &= img.rect();
    if (band.isEmpty())
        return false;
    const auto differs = [background](QRgb c) {
        const auto apart = [](int x, int y) { return std::abs(x - y) > 8; };
        return apart(qRed(c), qRed(background)) || apart(qGreen(c), qGreen(background))
            || apart(qBlue(c), qBlue(background));
    };
    const int length = across ? band.width() : band.height();
    int drawn = 0;
    for (int i = 0; i < length; ++i) {
        bool any = false;
        for (int d = 0; d < (across ? band.height() : band.width()) && !any; ++d) {
            const QPoint p = across ? QPoint(band.left() + i, band.top() + d) : QPoint(band.left() + d, band.top() + i);
            any = differs(img.pixel(p));
        }
        drawn += any ? 1 : 0;
    }
    return 2 * drawn > length;
}

}  // namespace

QStringList unseenBorders(QWidget &window, qreal ratio)
{
    const QImage img = rendered(window, ratio);
    const QRgb background = window.palette().color(window.backgroundRole()).rgb();
    QStringList out;
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        if (!w->isVisibleTo(&window) || w->window() != &window)
            continue;
        const QRect border = borderOf(*w);
        if (border.width() < 8 || border.height() < 8 || scrolledOutOfView(*w, window))
            continue;
        // The border in device pixels, and a band of two of them along each side's edge,
        // taken over the tenth before the far corner (a group box's title breaks its top
        // side near the start).
        const QRectF at = QRectF(border.translated(w->mapTo(&window, QPoint(0, 0)))).adjusted(0, 0, -1, -1);
        const QRect dev(QPoint(qRound(at.left() * ratio), qRound(at.top() * ratio)),
                        QPoint(qRound(at.right() * ratio), qRound(at.bottom() * ratio)));
        const int alongW = std::max(4, dev.width() / 10), alongH = std::max(4, dev.height() / 10);
        const int skipW = dev.width() / 20, skipH = dev.height() / 20;
        const struct {
            const char *side;
            QRect band;
            bool across;
        } sides[] = {
            {"top", QRect(dev.right() - skipW - alongW, dev.top() - 1, alongW, 3), true},
            {"bottom", QRect(dev.right() - skipW - alongW, dev.bottom() - 1, alongW, 3), true},
            {"left", QRect(dev.left() - 1, dev.bottom() - skipH - alongH, 3, alongH), false},
            {"right", QRect(dev.right() - 1, dev.bottom() - skipH - alongH, 3, alongH), false},
        };
        // Where a group box's top side runs depends on its title's font; its other sides are
        // enough to see a box drawn astride its edges.
        const bool titled = qobject_cast<const QGroupBox *>(w) != nullptr;
        // A control laid over the box (a list dropped down over the dialog) hides its border
        // rightly.
        const auto covered = [&](const QRect &band) {
            const QRectF logical(QPointF(band.topLeft()) / ratio, QSizeF(band.size()) / ratio);
            for (const QWidget *o : window.findChildren<QWidget *>())
                if (o != w && o->isVisibleTo(&window) && !w->isAncestorOf(o) && !o->isAncestorOf(w)
                    && QRectF(o->rect().translated(o->mapTo(&window, QPoint(0, 0)))).intersects(logical))
                    return true;
            return false;
        };
        for (const auto &s : sides)
            if (!(titled && s.band.height() == 3 && s.band.top() == dev.top() - 1) && !covered(s.band)
                && !lineAt(img, s.band, s.across, background))
                out << QStringLiteral("%1 %2 shows no %3 border at %4 of the scale")
                           .arg(QLatin1String(w->metaObject()->className()), w->objectName(), QLatin1String(s.side))
                           .arg(ratio);
    }
    return out;
}

QStringList comboListFaults(QWidget &window)
{
    QStringList out;
    for (QComboBox *c : window.findChildren<QComboBox *>()) {
        if (!c->isVisibleTo(&window) || !c->isEnabled() || c->count() == 0 || c->window() != &window)
            continue;
        c->showPopup();
        QAbstractItemView *list = c->view();
        const QWidget *popup = list->window();
        if (!popup->isVisible()) {
            out << QStringLiteral("combo box %1 drops no list down").arg(c->objectName());
            continue;
        }
        // Each item's text with the room of about a letter the list leaves on either side.
        int need = 0;
        QString widest;
        const QFontMetrics fm(list->font());
        for (int row = 0; row < c->count(); ++row) {
            const int wide = fm.horizontalAdvance(c->itemText(row)) + 2 * fm.averageCharWidth();
            if (wide > need) {
                need = wide;
                widest = c->itemText(row);
            }
        }
        const int have = list->viewport()->width();
        if (have < need)
            out << describe("combo list", *c, widest, px(have, need));
        const QScreen *screen = c->screen();
        if (screen && !screen->availableGeometry().contains(popup->frameGeometry()))
            out << describe("combo list", *c, widest, QStringLiteral("stands out of the screen"));
        c->hidePopup();
    }
    return out;
}

}  // namespace windowfit
