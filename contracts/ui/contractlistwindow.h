#pragma once
// The common frame of the contract list windows: a modal window of fixed, designed
// size that sees every key before its controls (F3, F8, Esc wherever the focus is), a
// read-only grid showing chosen fields of a list in a fixed order, with click-to-sort
// headers that survive reloads, and the current row kept on the list's cursor; the
// lists of one contract add the search row at the top.
#include "contracts/ui/formattedmodel.h"
#include "platform/recordset/recordset.h"
#include <QByteArray>
#include <QDialog>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class DGSort;
class QLineEdit;
class QPushButton;
class QTableView;

class ContractListWindow : public QDialog {
    Q_OBJECT
public:
    struct Column {
        const char *field;
        const char *caption;
        int width;  // twips
        FormattedModel::Format format = {};
    };

protected:
    ContractListWindow(const QString &name, const QString &caption, int widthTwips, int heightTwips,
                       QWidget *parent);

    // Creates the grid; the fields the columns do not name stay hidden.
    QTableView *makeGrid(const char *name, const QRect &geometry, std::vector<Column> columns);
    // Shows the list (nullptr empties the grid) and has the sorter apply its sort again.
    void bindGrid(std::shared_ptr<Recordset> rs);
    // The first sort, by a field in a direction (DGSort::SortAscending / SortDescending).
    void startSort(const char *field, int direction);
    const std::shared_ptr<Recordset> &list() const { return m_rs; }
    bool hasRows() const;
    // The row the grid stands on (0-based, -1 for none), and going back to it after a
    // reload when it still exists.
    int currentRow() const;
    void restoreRow(int row);
    // A value of the list's current row.
    Value current(const char *field) const;
    // The search row: the caption, the box "txtSearch" and the button of the name, which
    // (as does F3) runs `search` as the handler "<name>_Click". Made before the grid.
    QPushButton *makeSearchRow(const char *buttonName, std::function<void()> search);
    // The text of the search box, trimmed; empty without a search row.
    QString searchText() const;
    // The box's text, remembered as the search run: a reload keeps to it, not to text typed
    // since and not yet searched for.
    QString takeSearchText();
    QString searchedText() const { return m_searched; }
    // Reloads the list in its own handler, keeping the row: `load` fills a fresh list
    // (false: its message is shown as a warning and the grid stays as it was), `filter`
    // narrows it to the search text when there is one.
    using Loader = std::function<bool(Recordset &, QString &)>;
    using Filter = std::function<void(Recordset &, const QString &)>;
    void reloadSearched(const Loader &load, const Filter &filter);
    // Narrows the shown list to the search text (all of it for an empty one) and goes to
    // its first row.
    void searchShown(const Filter &filter);
    // Puts the search row, the grid and the buttons into layouts, the designed sizes
    // becoming the least ones; the buttons on the left half of the design stay left, the
    // others go right. Call once all controls exist.
    void layOutDesigned();
    // Every control of the window sends its keys through keyPressed first; call once
    // all controls exist.
    void previewKeys();
    // F3, F8 ... of the window; true when the key was used. Esc closes the window, F3
    // searches where there is a search row.
    virtual bool keyPressed(int key);
    // Runs a handler of the window, logging its failure under the window's name.
    template <typename F> void handler(const char *name, F &&body);

    bool eventFilter(QObject *watched, QEvent *event) override;

    QString m_name;
    QTableView *m_grid = nullptr;
    FormattedModel *m_model = nullptr;
    DGSort *m_sort = nullptr;

private:
    void layoutColumns();
    void showCurrentRow();

    std::vector<Column> m_columns;
    std::shared_ptr<Recordset> m_rs;
    QLineEdit *m_search = nullptr;
    QWidget *m_searchLabel = nullptr;
    QPushButton *m_searchButton = nullptr;
    QSize m_designed;
    QString m_searched;
    QByteArray m_searchHandler;
    std::function<void()> m_searchAction;
};

#include "contracts/ui/contractsui.h"
#include "shell/logged.h"

template <typename F> void ContractListWindow::handler(const char *name, F &&body)
{
    Functions::Logged(m_name, name, std::forward<F>(body));
}
