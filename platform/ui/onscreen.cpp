#include "platform/ui/onscreen.h"
#include <QAbstractItemView>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace ui {

namespace {

// The frame the window manager puts around the window: its own once it was shown, else that
// of another window shown now (as Qt places a dialog), else none.
QMargins frameOf(const QWidget &window)
{
    if (const QWindow *own = window.windowHandle(); own && !own->frameMargins().isNull())
        return own->frameMargins();
    for (const QWindow *other : QGuiApplication::topLevelWindows())
        if (other->isVisible() && !other->frameMargins().isNull())
            return other->frameMargins();
    return {};
}

// The height of a list with its header, its frame, a scroll bar across and `rows` rows.
int heightOfRows(const QAbstractItemView &list, int rows)
{
    int row = list.sizeHintForRow(0);
    int header = 0;
    if (auto *grid = qobject_cast<const QTableView *>(&list)) {
        row = std::max(grid->verticalHeader()->defaultSectionSize(), grid->verticalHeader()->minimumSectionSize());
        if (!grid->horizontalHeader()->isHidden())
            header = grid->horizontalHeader()->sizeHint().height();
    }
    if (row <= 0)
        row = list.fontMetrics().height() + 4;
    const int across = list.horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
        ? 0
        : list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
    return 2 * list.frameWidth() + header + rows * row + across;
}

// The lists and grids of the window give up `excess` pixels of height, the tallest first,
// each down to a few rows; hidden ones too, as a page of tabs not shown still claims its
// room. Under a layout of fixed size, which follows what they ask, they are held lower;
// under any other their least height comes down, so that they still grow with the window.
// False when none had anything left to give.
bool giveUpRows(QWidget &window, int excess)
{
    const bool fixedLayout = window.layout() && window.layout()->sizeConstraint() == QLayout::SetFixedSize;
    const auto asked = [fixedLayout](const QAbstractItemView *list) {
        if (!fixedLayout)
            return list->minimumHeight();
        return std::max(list->minimumHeight(), std::min(list->sizeHint().height(), list->maximumHeight()));
    };
    std::vector<QAbstractItemView *> lists;
    for (QAbstractItemView *list : window.findChildren<QAbstractItemView *>())
        if (!qobject_cast<QHeaderView *>(list) && list->window() == &window)
            lists.push_back(list);
    std::stable_sort(lists.begin(), lists.end(), [&asked](auto *a, auto *b) { return asked(a) > asked(b); });
    bool given = false;
    for (QAbstractItemView *list : lists) {
        const int now = asked(list);
        const int give = std::min(excess, now - heightOfRows(*list, kLeastRows));
        if (give <= 0)
            continue;
        list->setMinimumHeight(std::min(list->minimumHeight(), now - give));
        if (fixedLayout)
            list->setMaximumHeight(now - give);
        excess -= give;
        given = true;
        if (excess <= 0)
            break;
    }
    for (QLayout *layout : window.findChildren<QLayout *>())
        layout->invalidate();
    if (window.layout())
        window.layout()->activate();
    return given;
}

// The least height of the window at the width it may have: its word-wrapped texts grow
// taller as it narrows.
int neededHeight(const QWidget &window, int width)
{
    const QLayout *layout = window.layout();
    if (!layout || !layout->hasHeightForWidth())
        return window.minimumHeight();
    return std::max(window.minimumHeight(), layout->totalHeightForWidth(std::min(window.width(), width)));
}

// A window whose fields alone are taller than the screen shows them in a scrolled area, with
// the whole of its layout in it: Tab brings each field into view.
void scrollContents(QWidget &window)
{
    QLayout *layout = window.layout();
    if (!layout || window.findChild<QScrollArea *>(QStringLiteral("keepOnScreenArea"), Qt::FindDirectChildrenOnly))
        return;
    const QSize whole = window.size();
    auto *area = new QScrollArea(&window);
    area->setObjectName(QStringLiteral("keepOnScreenArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    auto *content = new QWidget;
    content->setLayout(layout);  // takes the layout and the controls in it from the window
    area->setWidget(content);
    auto *outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);
    area->show();
    window.setMinimumSize(0, 0);
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    window.resize(whole + QSize(bar, 0));
}

void fit(QWidget &window)
{
    const QWidget *parent = window.parentWidget();
    const QScreen *screen = parent ? parent->screen() : window.screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameOf(window);
    const QSize room = area.size().shrunkBy(frame).expandedTo(QSize(1, 1));
    // What a list gives up does not always shorten the window as much (a column beside it
    // may be as tall): the lists give again, until the window fits or they have no more.
    int need = neededHeight(window, room.width());
    while (need > room.height() && giveUpRows(window, need - room.height()))
        need = neededHeight(window, room.width());
    if (need > room.height())
        scrollContents(window);
    if (window.minimumWidth() > room.width() || window.minimumHeight() > room.height())
        window.setMinimumSize(window.minimumSize().boundedTo(room));
    if (window.width() > room.width() || window.height() > room.height())
        window.resize(window.size().boundedTo(room));
    // A dialog shown for the first time is placed over its parent or the screen next (within
    // the area, now that it fits); any other window is moved inside here.
    auto *dialog = qobject_cast<QDialog *>(&window);
    if (dialog && !dialog->testAttribute(Qt::WA_Moved))
        return;
    const QRect at = window.frameGeometry();
    const int x = std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - at.width()));
    const int y = std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - at.height()));
    if (x != at.x() || y != at.y())
        window.move(x, y);
}

class Keeper final : public QObject {
public:
    explicit Keeper(QWidget &window) : QObject(&window), m_window(window) { window.installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && event->type() == QEvent::Show)
            fit(m_window);
        return false;
    }

private:
    QWidget &m_window;
};

}  // namespace

void keepOnScreen(QWidget &window)
{
    const QString name = QStringLiteral("keepOnScreen");
    if (!window.findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        (new Keeper(window))->setObjectName(name);  // owned by the window
}

}  // namespace ui
