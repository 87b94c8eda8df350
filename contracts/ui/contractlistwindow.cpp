/*
 * Implements the shared base dialog for the contract lists: a read-only, single-row grid bound
 * through FormattedModel to a Recordset, an optional search row, and key handling for the whole
 * window. A subclass constructor makes its controls at designed geometry (makeSearchRow before
 * makeGrid), then calls layOutDesigned and previewKeys. bindGrid hands the list to the model, and
 * layoutColumns hides every field except the named ones, in column order. After each model reset
 * the columns are laid out again and the model's current row is selected. The grid's current row
 * is passed back to the model, and current() reads fields from the recordset. Reloads and key
 * handling run inside handler, which logs failures under the window's name.
 */
#include "contracts/ui/contractlistwindow.h"
#include "controls/ui/designedsize.h"
#include "controls/ui/dgsort.h"
#include "controls/ui/listgrid.h"
#include "controls/ui/listwindowframe.h"
#include "controls/ui/searchrow.h"
#include "controls/ui/twips.h"
#include "shell/functions.h"
#include "shell/msgbox.h"
#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

using twips::px;

ContractListWindow::ContractListWindow(const QString &name, const QString &caption, int widthTwips,
                                       int heightTwips, QWidget *parent)
    : QDialog(parent), m_name(name)
{
    frameListWindow(*this, name, caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // Kept in pixels; layOutDesigned uses it as the least window size and as the dividing line
    // between left and right buttons.
    m_designed = QSize(px(widthTwips), px(heightTwips));
}

void ContractListWindow::layOutDesigned()
{
    auto *all = new QVBoxLayout(this);
    if (m_search) {
        auto *row = new QHBoxLayout;
        // Freezes the box's designed width as its minimum so the layout cannot narrow it.
        m_search->setMinimumWidth(m_search->width());
        keepDesignedSize(m_searchButton);
        row->addWidget(m_searchLabel);
        row->addWidget(m_search);
        row->addWidget(m_searchButton);
        row->addStretch();
        all->addLayout(row);
    }
    all->addWidget(m_grid, 1);
    std::vector<QPushButton *> buttons;
    // Only direct children are taken, and the search button is skipped because it already sits in
    // the search row.
    for (QPushButton *b : findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
        if (b != m_searchButton)
            buttons.push_back(b);
    // Buttons are placed in order of designed x, so the row reads left to right as designed.
    std::sort(buttons.begin(), buttons.end(), [](QPushButton *a, QPushButton *b) { return a->x() < b->x(); });
    auto *row = new QHBoxLayout;
    bool right = false;
    for (QPushButton *b : buttons) {
        // Example: with a designed width of 600 px, buttons at x 10, 120 and 480 give two left
        // buttons, then the stretch, then one right button. Because the list is sorted, every
        // button after the first right one also goes right.
        if (!right && b->x() > m_designed.width() / 2) {
            row->addStretch();
            right = true;
        }
        keepDesignedSize(b);
        row->addWidget(b);
    }
    // If no button crosses the middle, a trailing stretch keeps them all on the left.
    if (!right)
        row->addStretch();
    all->addLayout(row);
    // Each dimension takes the larger of the designed size and the layout's hint.
    resize(m_designed.expandedTo(sizeHint()));
}

QTableView *ContractListWindow::makeGrid(const char *name, const QRect &geometry, std::vector<Column> columns)
{
    // Kept for layoutColumns, which runs again on every bind and model reset.
    m_columns = std::move(columns);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QLatin1String(name));
    m_grid->setGeometry(geometry);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab goes on to the next control; the arrow keys move within the list.
    m_grid->setTabKeyNavigation(false);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Row height is converted from 255 twips.
    m_grid->verticalHeader()->setDefaultSectionSize(px(255));
    m_model = new FormattedModel(this);
    for (const Column &c : m_columns) {
        // Only columns that have a format register one, keyed by field name.
        if (c.format)
            m_model->setFormat(QLatin1String(c.field), c.format);
    }
    m_grid->setModel(m_model);
    // A reset clears the view's current index, so the column order and the current row are applied
    // again.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        layoutColumns();
        showCurrentRow();
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &index) {
                // Invalid indexes (selection cleared) are ignored, so the model keeps its row.
                if (index.isValid())
                    m_model->setCurrentRow(index.row());
            });
    return m_grid;
}

void ContractListWindow::layoutColumns()
{
    if (!m_rs)
        return;
    QHeaderView *header = m_grid->horizontalHeader();
    // Every field is hidden first, so any field the columns do not name stays hidden.
    for (int i = 0; i < m_rs->fieldCount(); ++i)
        header->setSectionHidden(i, true);
    int visual = 0;
    for (const Column &c : m_columns) {
        // A column whose field the list lacks is skipped and takes no visual position.
        const int logical = m_rs->fieldIndex(QLatin1String(c.field));
        if (logical < 0)
            continue;
        header->setSectionHidden(logical, false);
        // Example: if the first two columns name logical fields 3 and 1, logical 3 moves to visual
        // 0 and logical 1 to visual 1.
        header->moveSection(header->visualIndex(logical), visual++);
        m_model->setCaption(logical, QString::fromUtf8(c.caption));
        listgrid::fitSection(*m_grid, logical, px(c.width));
    }
}

void ContractListWindow::showCurrentRow()
{
    const int row = m_model->currentRow();
    // The model reports -1 when it has no current row.
    if (row < 0)
        return;
    // Uses the first column in visual order, because logical column 0 may be hidden.
    const QModelIndex index = m_model->index(row, m_grid->horizontalHeader()->logicalIndex(0));
    m_grid->setCurrentIndex(index);
    m_grid->scrollTo(index);
}

void ContractListWindow::bindGrid(std::shared_ptr<Recordset> rs)
{
    m_rs = std::move(rs);
    // The model gets the list before layoutColumns, which reads field indexes from m_rs.
    m_model->setRecordset(m_rs);
    layoutColumns();
    // The sorter exists only after startSort; here it reapplies its current sort to the new list.
    if (m_sort)
        m_sort->Sortowanie(DGSort::SortColRefresh, false);
}

void ContractListWindow::startSort(const char *field, int direction)
{
    if (!m_sort) {
        // Made on the first call and tied to the grid; later calls reuse it.
        m_sort = new DGSort(this);
        m_sort->setDataGrid(m_grid);
    }
    m_sort->setSortDirection(direction);
    // With no list or an unknown field, the direction is stored but no sort runs.
    const int column = m_rs ? m_rs->fieldIndex(QLatin1String(field)) : -1;
    if (column >= 0)
        m_sort->Sortowanie(column, false);
}

bool ContractListWindow::hasRows() const
{
    // True only when the list has records and its cursor is neither before the first nor after the
    // last.
    return m_rs && m_rs->recordCount() > 0 && !m_rs->bof() && !m_rs->eof();
}

int ContractListWindow::currentRow() const
{
    return hasRows() ? m_model->currentRow() : -1;
}

void ContractListWindow::restoreRow(int row)
{
    if (!m_rs || m_rs->recordCount() == 0)
        return;
    // Example: row 7 after a reload that leaves 5 records falls back to row 0.
    if (row < 0 || row >= m_rs->recordCount())
        row = 0;
    m_model->setCurrentRow(row);
    showCurrentRow();
}

Value ContractListWindow::current(const char *field) const
{
    return hasRows() ? m_rs->value(QLatin1String(field)) : Value::null();
}

QPushButton *ContractListWindow::makeSearchRow(const char *buttonName, std::function<void()> search)
{
    const SearchRow row = SearchRow::make(this, buttonName);
    row.placeDesigned();
    m_search = row.box;
    m_searchLabel = row.label;
    m_searchButton = row.button;
    QPushButton *b = row.button;
    // Example: "btnFind" gives "btnFind_Click". It is kept as a member so the pointer passed to
    // handler stays valid after this call.
    m_searchHandler = QByteArray(buttonName) + "_Click";
    m_searchAction = std::move(search);
    connect(b, &QPushButton::clicked, this, [this] { handler(m_searchHandler.constData(), m_searchAction); });
    return b;
}

QString ContractListWindow::searchText() const
{
    return m_search ? Functions::NzStr(Value(m_search->text())) : QString();
}

QString ContractListWindow::takeSearchText()
{
    // The text is remembered so later reloads filter by what was last searched for.
    m_searched = searchText();
    return m_searched;
}

void ContractListWindow::reloadSearched(const Loader &load, const Filter &filter)
{
    handler("RefreshGrid", [&] {
        contractsui::BusyCursor busy(this);
        // The row is captured before the new list replaces the old one.
        const int row = currentRow();
        auto rs = std::make_shared<Recordset>();
        QString msg;
        // On failure it returns before bindGrid, so the old list and grid stay shown.
        if (!load(*rs, msg)) {
            Functions::ShowMsg(msg, ui::MsgWarning, this);
            return;
        }
        // Uses the remembered search, not whatever is typed in the box now.
        const QString search = searchedText();
        if (!search.isEmpty())
            filter(*rs, search);
        bindGrid(rs);
        restoreRow(row);
    });
}

void ContractListWindow::searchShown(const Filter &filter)
{
    if (!m_rs)
        return;
    // The same list is filtered in place and then bound again, which refreshes the model and
    // reapplies the sort.
    const std::shared_ptr<Recordset> rs = m_rs;
    filter(*rs, takeSearchText());
    bindGrid(rs);
    restoreRow(0);
}

void ContractListWindow::previewKeys()
{
    // Covers the dialog and every descendant that exists now; widgets made later get no filter.
    installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

bool ContractListWindow::keyPressed(int key)
{
    if (key == Qt::Key_Escape) {
        // Closes the dialog with a Rejected result.
        reject();
        return true;
    }
    if (key == Qt::Key_F3 && m_searchAction) {
        handler(m_searchHandler.constData(), m_searchAction);
        return true;
    }
    return false;
}

bool ContractListWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses are intercepted; everything else goes to the base filter.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    bool used = false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Enter in the search box searches for what was typed there.
    if (watched == m_search && m_searchAction && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        handler(m_searchHandler.constData(), m_searchAction);
        return true;
    }
    // Any other key goes through keyPressed. True swallows the key before the focused control sees
    // it; used stays false unless keyPressed returns true.
    handler("Form_KeyDown", [&] { used = keyPressed(key); });
    return used;
}
