#include "platform/ui/onscreen.h"
#include <QAbstractItemView>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <vector>

namespace ui {

namespace {

// The frame a window manager is likely to give a window before it has shown one: a title bar
// and thin borders, in the screen's own pixels.
constexpr QMargins kLikelyFrame(4, 32, 4, 4);

// The frame the window manager puts around the window: its own once the manager shows it,
// else that of another window it shows now (as Qt places a dialog), else a likely one; a
// window drawn without a frame has none. Before the manager shows a window, what the window
// system tells of its frame is not yet the manager's: it is worked out from a size or a
// place the window had a moment before, and may be many times a real frame.
QMargins frameOf(const QWidget &window)
{
    if (window.windowFlags() & Qt::FramelessWindowHint || window.windowType() == Qt::Popup
        || window.windowType() == Qt::ToolTip || window.windowType() == Qt::SplashScreen)
        return {};
    if (const QWindow *own = window.windowHandle(); own && own->isExposed() && !own->frameMargins().isNull())
        return own->frameMargins();
    for (const QWindow *other : QGuiApplication::topLevelWindows())
        if (other->isVisible() && other->isExposed() && !other->frameMargins().isNull())
            return other->frameMargins();
    const qreal scale = window.screen() ? window.screen()->devicePixelRatio() : 1.0;
    const auto logical = [scale](int pixels) { return int(std::ceil(pixels / scale)); };
    return {logical(kLikelyFrame.left()), logical(kLikelyFrame.top()), logical(kLikelyFrame.right()),
            logical(kLikelyFrame.bottom())};
}

// The available area of the window's screen in whole pixels of the windows. A screen that
// scales by a fraction tells its area rounded to the nearest of them, which may be part of
// a pixel larger than the screen (1366 device pixels at a quarter more are 1092.8 of them,
// told as 1093): a window put against the far edge stood a device pixel beyond it. Of the
// device sizes that round to the size told, the least is taken.
QRect availableArea(const QScreen &screen)
{
    const QRect told = screen.availableGeometry();
    const qreal scale = screen.devicePixelRatio();
    if (scale == std::floor(scale))
        return told;
    const auto whole = [scale](int logical) {
        const double device = std::ceil((logical - 0.5) * scale - 1e-6);
        return int(std::floor(device / scale + 1e-6));
    };
    return {told.topLeft(), QSize(whole(told.width()), whole(told.height()))};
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
// room. Under a layout of fixed size, which follows what they ask, they ask for their least
// height alone; under any other their least height comes down. Either way a list still
// takes the room its place in the layout has, its frame whole: held lower, it would stand
// in the middle of a page that another page of its tabs makes taller.
// False when none had anything left to give.
bool giveUpRows(QWidget &window, int excess)
{
    const bool fixedLayout = window.layout() && window.layout()->sizeConstraint() == QLayout::SetFixedSize;
    const auto asked = [fixedLayout](const QAbstractItemView *list) {
        if (!fixedLayout || list->sizePolicy().verticalPolicy() == QSizePolicy::Ignored)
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
        if (fixedLayout) {
            QSizePolicy policy = list->sizePolicy();
            policy.setVerticalPolicy(QSizePolicy::Ignored);
            list->setSizePolicy(policy);
            list->setMinimumHeight(now - give);
        } else {
            list->setMinimumHeight(std::min(list->minimumHeight(), now - give));
        }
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

// Whether the layout holds push buttons and nothing but spacing beside them.
bool onlyButtons(const QLayout &layout)
{
    bool any = false;
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem *item = layout.itemAt(i);
        if (item->spacerItem())
            continue;
        if (!qobject_cast<const QPushButton *>(item->widget()))
            return false;
        any = true;
    }
    return any;
}

// The row or column of buttons that finish the window, and the layout it stands in.
struct ButtonRow {
    QLayout *owner = nullptr;
    QLayoutItem *item = nullptr;  // a layout of buttons, or a widget holding them
    bool column = false;
};

// The last box of buttons in the order of the window's layouts: a box layout of push buttons
// alone, or a button box. Pages of tabs and scrolled areas lay out their own controls;
// their buttons are none of the window's.
void findButtonRow(QLayout &layout, ButtonRow &found)
{
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem *item = layout.itemAt(i);
        QWidget *widget = item->widget();
        if (auto *box = qobject_cast<QDialogButtonBox *>(widget)) {
            found = {&layout, item, box->orientation() == Qt::Vertical};
            continue;
        }
        QLayout *inner = item->layout();
        if (!inner && widget && !qobject_cast<QScrollArea *>(widget))
            inner = widget->layout();
        if (!inner || qobject_cast<QStackedLayout *>(inner))
            continue;
        auto *row = qobject_cast<QBoxLayout *>(inner);
        if (row && onlyButtons(*row))
            found = {&layout, item,
                     row->direction() == QBoxLayout::TopToBottom || row->direction() == QBoxLayout::BottomToTop};
        else
            findButtonRow(*inner, found);
    }
}

// The layout among the holder's that places the widget itself.
QLayout *layoutPlacing(QLayout &layout, const QWidget &w)
{
    if (layout.indexOf(&w) >= 0)
        return &layout;
    for (int i = 0; i < layout.count(); ++i)
        if (QLayout *inner = layout.itemAt(i)->layout())
            if (QLayout *found = layoutPlacing(*inner, w))
                return found;
    return nullptr;
}

// A list among scrolled fields ends within the area's view, its top where its place puts
// it: a list scrolls its own rows, and one taller than the view (as on a page that another
// page of its tabs makes taller) would show its frame cut at one end or the other whatever
// the scrolling. It is held again as the view changes with the window and as its place
// changes, a page of tabs being laid out only when it is shown.
class ListsWithinView final : public QObject {
public:
    explicit ListsWithinView(QScrollArea &area) : QObject(&area), m_area(area)
    {
        area.viewport()->installEventFilter(this);
        for (QAbstractItemView *list : area.widget()->findChildren<QAbstractItemView *>())
            if (!qobject_cast<QHeaderView *>(list))
                list->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched == m_area.viewport() && type == QEvent::Resize) {
            for (QAbstractItemView *list : m_area.widget()->findChildren<QAbstractItemView *>())
                if (!qobject_cast<QHeaderView *>(list))
                    hold(*list);
        } else if (type == QEvent::Move || type == QEvent::Show) {
            if (auto *list = qobject_cast<QAbstractItemView *>(watched))
                hold(*list);
        }
        return false;
    }

private:
    // A list in a row of its layout takes the row's height; held, the height from its top to
    // the view's edge, at the top of the row. The row's height is the layout's, whatever the
    // list is held to, so a view grown again lets the list have its whole row back.
    void hold(QAbstractItemView &list)
    {
        QWidget *holder = list.parentWidget();
        auto *row =
            qobject_cast<QBoxLayout *>(holder && holder->layout() ? layoutPlacing(*holder->layout(), list) : nullptr);
        if (!row || (row->direction() != QBoxLayout::LeftToRight && row->direction() != QBoxLayout::RightToLeft))
            return;  // placed by hand (a list dropped down over the fields), or among others in a column
        const int place = row->contentsRect().height();
        const int top = list.mapTo(m_area.widget(), QPoint(0, 0)).y() - (list.y() - row->contentsRect().top());
        const int room = std::max(m_area.viewport()->height() - top, heightOfRows(list, kLeastRows));
        if (!list.property(kHeldFrom).isValid())
            list.setProperty(kHeldFrom, list.minimumHeight());
        if (room < place) {
            list.setFixedHeight(room);
            row->setAlignment(&list, Qt::AlignTop);
        } else {
            list.setMinimumHeight(list.property(kHeldFrom).toInt());
            list.setMaximumHeight(QWIDGETSIZE_MAX);
            row->setAlignment(&list, Qt::Alignment());
        }
        holder->layout()->activate();
    }

    static constexpr const char *kHeldFrom = "keepOnScreenLeastHeight";

    QScrollArea &m_area;
};

// A window whose fields alone are taller than the screen shows them in a scrolled area, with
// the whole of its layout in it but for its row of buttons, which stays in sight beside the
// area: below it, or right of it for a column. Tab brings each field into view.
void scrollContents(QWidget &window)
{
    QLayout *layout = window.layout();
    if (!layout || window.findChild<QScrollArea *>(QStringLiteral("keepOnScreenArea"), Qt::FindDirectChildrenOnly))
        return;
    const QSize whole = window.size();
    const QMargins margins = layout->contentsMargins();
    ButtonRow buttons;
    findButtonRow(*layout, buttons);
    QWidget *rowWidget = buttons.item ? buttons.item->widget() : nullptr;
    QLayout *rowLayout = buttons.item ? buttons.item->layout() : nullptr;
    if (rowWidget) {
        buttons.owner->removeWidget(rowWidget);
    } else if (rowLayout) {
        buttons.owner->removeItem(rowLayout);
        rowLayout->setParent(nullptr);
    }
    auto *area = new QScrollArea(&window);
    area->setObjectName(QStringLiteral("keepOnScreenArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setFocusPolicy(Qt::NoFocus);  // Tab goes from field to field, scrolling
    // Created within the window, so that its controls keep their Tab order as they move in.
    auto *content = new QWidget(area);
    content->setLayout(layout);  // takes the layout and the controls in it from the window
    area->setWidget(content);
    new ListsWithinView(*area);  // owned by the area
    QBoxLayout *outer = buttons.column ? static_cast<QBoxLayout *>(new QHBoxLayout(&window))
                                       : new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(area, 1);
    QVBoxLayout *holder = nullptr;
    if (rowWidget || rowLayout) {
        // The buttons come back to the window, in sight, with the margins they had.
        holder = new QVBoxLayout;
        outer->addLayout(holder);
        if (buttons.column)
            holder->setContentsMargins(0, margins.top(), margins.right(), margins.bottom());
        else
            holder->setContentsMargins(margins.left(), 0, margins.right(), margins.bottom());
        if (rowWidget)
            holder->addWidget(rowWidget);
        else
            holder->addLayout(rowLayout);
    }
    area->show();
    window.setMinimumSize(0, 0);
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // As wide as the fields and the scroll bar beside them, with a column of buttons beside that.
    const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    const int besideFields = buttons.column && holder ? holder->sizeHint().width() : 0;
    window.resize(std::max(whole.width(), content->minimumSizeHint().width() + besideFields) + bar, whole.height());
}

// Fits the window into the available area, sized with the frame it has, or the frame it is
// likely to get; returns that frame. A dialog shown for the first time is placed over its
// parent or the screen next (within the area, now that it fits); any other window, and a
// dialog fitted again, is moved inside here.
QMargins fit(QWidget &window, bool again)
{
    const QWidget *parent = window.parentWidget();
    const QScreen *screen = parent ? parent->screen() : window.screen();
    if (!screen)
        return {};
    const QRect area = availableArea(*screen);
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
    auto *dialog = qobject_cast<QDialog *>(&window);
    if (dialog && !dialog->testAttribute(Qt::WA_Moved) && !again)
        return frame;
    // A window is put where its frame goes: the frame known, or the one assumed.
    const QSize outer = window.frameGeometry() == window.geometry() ? window.size().grownBy(frame)
                                                                    : window.frameGeometry().size();
    const QRect at(window.pos(), outer);
    const int x = std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - at.width()));
    const int y = std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - at.height()));
    if (x != at.x() || y != at.y())
        window.move(x, y);
    return frame;
}

// Whether the window, with the frame it stands in now, lies within the available area.
bool standsWithin(const QWidget &window)
{
    const QWidget *parent = window.parentWidget();
    const QScreen *screen = parent ? parent->screen() : window.screen();
    return !screen || availableArea(*screen).contains(window.frameGeometry());
}

// Fits the window each time it is shown, and again when, with the frame the manager has given
// it, it stands out of the screen: a window manager tells the frame only once it shows the
// window, and the first window of a run has no other's to go by.
class Keeper final : public QObject {
public:
    explicit Keeper(QWidget &window) : QObject(&window), m_window(window) { window.installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window) {
            switch (event->type()) {
            case QEvent::Show:
                m_frame = fit(m_window, false);
                watchHandle();
                break;
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowActivate:
                frameKnown();
                break;
            default:
                break;
            }
        } else if (watched == m_handle && event->type() == QEvent::Expose) {
            frameKnown();
        }
        return false;
    }

private:
    // The window system's window comes to be as the window is first shown, and with it the
    // news that the manager shows the window.
    void watchHandle()
    {
        QWindow *handle = m_window.windowHandle();
        if (handle && handle != m_handle) {
            handle->installEventFilter(this);
            m_handle = handle;
        }
    }

    void frameKnown()
    {
        const QWindow *own = m_window.windowHandle();
        if (!m_window.isVisible() || !own || !own->isExposed() || own->frameMargins().isNull()
            || own->frameMargins() == m_frame)
            return;
        m_frame = own->frameMargins();
        if (!standsWithin(m_window))
            fit(m_window, true);
    }

    QWidget &m_window;
    QPointer<QWindow> m_handle;
    QMargins m_frame;
};

}  // namespace

void keepOnScreen(QWidget &window)
{
    const QString name = QStringLiteral("keepOnScreen");
    if (!window.findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        (new Keeper(window))->setObjectName(name);  // owned by the window
}

void showFromTop(QWidget &window)
{
    if (auto *area = window.findChild<QScrollArea *>(QStringLiteral("keepOnScreenArea"), Qt::FindDirectChildrenOnly))
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
    for (QWidget *w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain())
        if (w->window() == &window && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}

}  // namespace ui
