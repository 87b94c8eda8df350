/*
 * The "Filie" list window shows branches in a grid, searches them, and adds, edits, soft-deletes
 * and restores them; in picker mode (work mode 0) it hands back the chosen one instead. Init
 * stores the mode, the contract id and the first search text, then Show runs Form_Load and the
 * modal loop. RefreshGrid reads a fresh recordset, reapplies the last search and passes it to
 * bindGrid, whose model reset lays out the columns, shows the current row and sets the buttons.
 * Edits go through dlgOddzial, and the list reloads only after a save there. In this file m_Cancel
 * turns false only in cmdSelect_Click.
 */
#include "branches/ui/frmoddzialy.h"
#include "branches/oddzial.h"
#include "orders/wnioski.h"
#include "branches/oddzialy.h"
#include "branches/ui/dlgoddzial.h"
#include "controls/ui/busycursor.h"
#include "controls/ui/dgsort.h"
#include "controls/ui/listgrid.h"
#include "controls/ui/listwindowframe.h"
#include "controls/ui/listwindowkeys.h"
#include "controls/ui/searchrow.h"
#include "controls/ui/twips.h"
#include "platform/recordset/recordsetmodel.h"
#include "platform/ui/dialogrunner.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <array>
#include <optional>

using Functions::Logged;
using twips::px;

namespace {

// The window name passed to Logged with every handler, so that each logged call carries this
// window.
const QString kWindow = QStringLiteral("frmOddzialy");

// The grid's columns: field, caption, width in twips, in the order they stand.
using Column = listgrid::Column;
const std::array<Column, 6> kColumns{{
    {"Aktywny", "Usun.", 600},
    {"Kod", "Kod", 1500},
    {"Nazwa", "Nazwa", 3800},
    {"Miasto", "Miasto", 2000},
    {"Ulica", "Ulica", 2600},
    {"KodPocztowy", "Kod poczt.", 1100},
}};

// Every button here shares a minimum width and has autoDefault off, so a focused button does not
// become the dialog's default and Enter is left to the key handling set up at the end of the
// constructor.
QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumWidth(px(1395));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

frmOddzialy::frmOddzialy(QWidget *parent) : QDialog(parent)
{
    frameListWindow(*this, kWindow, QStringLiteral("Filie"));

    const SearchRow search = SearchRow::make(this);
    Label1 = search.label;
    txtSearch = search.box;
    txtSearch->setMinimumWidth(px(2000));
    cmdSearch = search.button;
    cmdSearch->setMinimumWidth(px(1395));
    cmdAdd = button(this, "cmdAdd", QStringLiteral("&Dodaj (F7)"));
    cmdAdd->setToolTip(QStringLiteral("Dodanie do kartoteki nowej filii"));
    cmdEdit = button(this, "cmdEdit", QStringLiteral("&Popraw (F6)"));
    chUsuniete = new QCheckBox(QStringLiteral("Pokaż usunięte"), this);
    chUsuniete->setObjectName(QStringLiteral("chUsuniete"));
    chUsuniete->setToolTip(QStringLiteral("Wyświetlenie pozycji, które zostały usunięte z kartoteki."));
    chUsuniete->setLayoutDirection(Qt::RightToLeft);  // the caption stands left of the box
    // "Prz&ywróć" takes the place of "&Usuń (F8)" on a deleted row.
    cmdDelete = button(this, "cmdDelete", QStringLiteral("&Usuń (F8)"));
    cmdPrzywroc = button(this, "cmdPrzywroc", QStringLiteral("Prz&ywróć"));
    cmdPrzywroc->hide();

    dgOddzialy = new QTableView(this);
    dgOddzialy->setObjectName(QStringLiteral("dgOddzialy"));
    dgOddzialy->setMinimumHeight(px(6075));
    dgOddzialy->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab goes on to the next control; the arrow keys move within the list.
    dgOddzialy->setTabKeyNavigation(false);
    dgOddzialy->setSelectionMode(QAbstractItemView::SingleSelection);
    dgOddzialy->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgOddzialy->verticalHeader()->setDefaultSectionSize(px(255));
    // The model starts with an empty recordset; only bindGrid gives it rows.
    m_model = new RecordsetModel({}, this);
    dgOddzialy->setModel(m_model);
    // Each bindGrid resets the model, so this runs after every load, search and rebind, and the
    // columns, the shown row and the buttons always follow the new data.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        layoutColumns();
        showCurrentRow();
        Logged(kWindow, "enableControls", [this] { enableControls(); });
    });
    connect(dgOddzialy->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // An invalid index means there is no row; the recordset is not moved, but the
                // buttons are still re-evaluated.
                if (current.isValid())
                    m_model->setCurrentRow(current.row());
                Logged(kWindow, "enableControls", [this] { enableControls(); });
            });

    // "W&ybierz" stands where "&Wyjście" stands; only one of them is shown.
    cmdSelect = button(this, "cmdSelect", QStringLiteral("W&ybierz"));
    cmdSelect->hide();
    cmdExit = button(this, "cmdExit", QStringLiteral("&Wyjście"));

    auto *top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(txtSearch, 1);
    for (QWidget *w : std::initializer_list<QWidget *>{cmdSearch, cmdAdd, cmdEdit, chUsuniete, cmdDelete, cmdPrzywroc})
        top->addWidget(w);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdSelect);
    bottom->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(px(90), px(90), px(90), px(90));
    layout->addLayout(top);
    layout->addWidget(dgOddzialy, 1);
    layout->addLayout(bottom);
    // The designed size, or more when the texts need it; the list grows with the window.
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // Sizes are given in twips and turned into pixels by px, e.g. px(12165) for the designed
    // width.
    resize(sizeHint().expandedTo(QSize(px(12165), px(7440))));

    connect(cmdSearch, &QPushButton::clicked, this, [this] { Logged(kWindow, "cmdSearch_Click", [this] { cmdSearch_Click(); }); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { Logged(kWindow, "cmdAdd_Click", [this] { cmdAdd_Click(); }); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { Logged(kWindow, "cmdEdit_Click", [this] { cmdEdit_Click(); }); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { Logged(kWindow, "cmdDelete_Click", [this] { cmdDelete_Click(); }); });
    connect(cmdPrzywroc, &QPushButton::clicked, this,
            [this] { Logged(kWindow, "cmdPrzywroc_Click", [this] { cmdPrzywroc_Click(); }); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { Logged(kWindow, "cmdSelect_Click", [this] { cmdSelect_Click(); }); });
    connect(chUsuniete, &QCheckBox::clicked, this,
            [this] { Logged(kWindow, "chUsuniete_Click", [this] { chUsuniete_Click(); }); });
    // Exit is the one button connected without Logged.
    connect(cmdExit, &QPushButton::clicked, this, &frmOddzialy::closeWindow);

    setTabOrder(txtSearch, cmdSearch);
    setTabOrder(cmdSearch, cmdAdd);
    setTabOrder(cmdAdd, cmdEdit);
    setTabOrder(cmdEdit, chUsuniete);
    setTabOrder(chUsuniete, cmdDelete);
    setTabOrder(cmdDelete, cmdPrzywroc);
    setTabOrder(cmdPrzywroc, dgOddzialy);

    // The window sees its keys before the control that has the focus; a key does
    // nothing while its button is hidden or disabled.
    const auto ifActs = [this](QPushButton *b, void (frmOddzialy::*action)()) {
        return [this, b, action] {
            if (acts(b))
                (this->*action)();
        };
    };
    // In picker mode Enter and a double click choose the row; otherwise they open it for editing.
    // When that button does not act, they do nothing.
    const auto enter = [this] {
        if (m_workMode == 0 && acts(cmdSelect))
            cmdSelect_Click();
        else if (m_workMode != 0 && acts(cmdEdit))
            cmdEdit_Click();
    };
    // searchTyped is true when the search box holds text that differs from the last search
    // actually run (m_searched).
    new ListWindowKeys(
        this, txtSearch, dgOddzialy, "dgOddzialy_DblClick",
        {.search = [this] { cmdSearch_Click(); },
         .edit = ifActs(cmdEdit, &frmOddzialy::cmdEdit_Click),
         .add = ifActs(cmdAdd, &frmOddzialy::cmdAdd_Click),
         .remove = ifActs(cmdDelete, &frmOddzialy::cmdDelete_Click),
         .enter = enter,
         .escape = [this] { reject(); },
         .doubleClick = enter,
         .picker = [this] { return m_workMode == 0; },
         .searchTyped = [this] { return Functions::NzStr(Value(txtSearch->text())) != m_searched; }},
        [](const char *handler, const ListWindowKeys::Action &body) { Logged(kWindow, handler, body); },
        [](QLineEdit *box) { Functions::TextSel(box); });
}

frmOddzialy::~frmOddzialy() = default;

// kod is only the first search text. An idUmowa of 0 means the program's own branch table; any
// other value means the cells of that contract.
void frmOddzialy::Init(const QString &kod, int workMode, int idUmowa)
{
    Logged(kWindow, "Init", [&] {
        m_idUmowa = idUmowa;
        m_workMode = workMode;
        // Reset on each Init so that a reused window does not report an earlier choice.
        m_Cancel = true;
        m_initialSearch = kod;
        Show();
    });
}

int frmOddzialy::Show()
{
    Logged(kWindow, "Form_Load", [this] { Form_Load(); });
    // Returns only once the window has closed.
    return ui::execDialog(*this);
}

void frmOddzialy::Form_Load()
{
    m_Cancel = true;
    const bool picker = m_workMode == 0;
    cmdSelect->setVisible(picker);
    cmdExit->setVisible(!picker);  // "W&ybierz" covers it in picker mode
    // Under a contract, adding, editing, restoring and showing deleted rows are all disabled.
    const bool ownTable = m_idUmowa == 0;
    for (QWidget *w : std::initializer_list<QWidget *>{cmdAdd, cmdEdit, cmdPrzywroc, chUsuniete})
        w->setEnabled(ownTable);

    // The grid must be loaded first, because cmdSearch_Click does nothing without a recordset.
    RefreshGrid();
    const QString search = Functions::NzStr(Value(m_initialSearch));
    if (!search.isEmpty()) {
        txtSearch->setText(search);
        cmdSearch_Click();
    }
    enableControls();
    // No first sort: the list keeps the order it was read in until a header is clicked.
    if (!m_sort) {
        m_sort = new DGSort(this);
        m_sort->setDataGrid(dgOddzialy);
    }
}

void frmOddzialy::layoutColumns()
{
    listgrid::layout(*dgOddzialy, *m_model, kColumns, px);
}

void frmOddzialy::bindGrid(std::shared_ptr<Recordset> rs)
{
    m_rs = std::move(rs);
    m_model->setRecordset(m_rs);
    // Reapplies the column sort the user chose to the newly bound rows.
    if (m_sort)
        m_sort->Sortowanie(DGSort::SortColRefresh, false);
}

// The grid shows the row the list stands on.
void frmOddzialy::showCurrentRow()
{
    listgrid::showCurrentRow(*dgOddzialy, *m_model, 0);
}

bool frmOddzialy::hasRows() const
{
    // True only when a recordset exists, is not empty and stands on a row rather than before the
    // first or after the last.
    return m_rs && !m_rs->isEmpty() && !m_rs->bof() && !m_rs->eof();
}

QString frmOddzialy::currentKod() const
{
    // Reads the current row, so callers check hasRows first.
    return Functions::NzStr(m_rs->value(QStringLiteral("Kod")));
}

bool frmOddzialy::acts(const QPushButton *button)
{
    return !button->isHidden() && button->isEnabled();
}

void frmOddzialy::RefreshGrid()
{
    Logged(kWindow, "RefreshGrid", [this] {
        BusyCursor busy(this);
        // -1 marks that there was no row to return to.
        const qint64 before = hasRows() ? m_rs->bookmark() : -1;

        auto rs = std::make_shared<Recordset>();
        QString msg;
        // gUIVersion 0 reads the own table, including deleted rows when the box is checked; any
        // other value reads the cells of the contract m_idUmowa.
        const bool loaded = Global::gUIVersion == 0 ? oddzialy::Load(*rs, msg, m_showUsuniete)
                                                    : oddzialy::LoadFromUmowa(*rs, m_idUmowa, msg);
        if (!loaded) {
            if (!Functions::NzStr(Value(msg)).isEmpty())
                Functions::ShowMsg(msg, ui::MsgWarning, this);
            // An empty grid after a failed load: hasRows turns false and the row buttons do
            // nothing.
            bindGrid(nullptr);
            return;
        }
        // A reload keeps the search last run, not text typed since and not yet run.
        const QString search = m_searched;
        if (!search.isEmpty())
            oddzialy::Filter(*rs, search);
        bindGrid(rs);
        if (rs->isEmpty())
            return;
        // The same row position as before the reload; the first row when it is gone.
        if (before < 0 || !rs->moveToBookmark(before))
            rs->moveFirst();
        showCurrentRow();
    });
}

void frmOddzialy::enableControls()
{
    const bool ownTable = m_idUmowa == 0;
    // A nonempty "Aktywny" value marks a deleted row; the grid's caption for this column is
    // "Usun.".
    const bool deleted = hasRows() && !Functions::NzStr(m_rs->value(QStringLiteral("Aktywny"))).isEmpty();
    cmdDelete->setVisible(!deleted);
    cmdPrzywroc->setVisible(deleted);
    // A deleted row must be restored before it can be edited.
    cmdEdit->setEnabled(ownTable && !deleted);
    // The cells of a contract are only searched and chosen here.
    if (m_rs && !m_rs->isEmpty() && Global::gUIVersion == 1) {
        for (QWidget *w : std::initializer_list<QWidget *>{cmdAdd, cmdEdit, cmdPrzywroc, cmdDelete, chUsuniete})
            w->hide();
    }
}

void frmOddzialy::cmdSearch_Click()
{
    // Without a loaded recordset, for example after a failed load, searching does nothing.
    if (!m_rs)
        return;
    // Stored so that a later RefreshGrid reapplies this search.
    m_searched = Functions::NzStr(Value(txtSearch->text()));
    oddzialy::Filter(*m_rs, m_searched);
    bindGrid(m_rs);
    showCurrentRow();
}

void frmOddzialy::focusGrid()
{
    dgOddzialy->setFocus();
    dgOddzialy->viewport()->update();
}

void frmOddzialy::openBranch(std::shared_ptr<::oddzialProps> record)
{
    // The dialog lives only for this call; Init shows it modally and returns once it has closed.
    dlgOddzial dlg(this);
    dlg.Init(std::move(record));
    if (!dlg.Cancel())
        RefreshGrid();
    focusGrid();
}

void frmOddzialy::cmdAdd_Click()
{
    // A new branch starts as an empty record.
    openBranch(std::make_shared<::oddzialProps>());
}

void frmOddzialy::cmdEdit_Click()
{
    if (!hasRows())
        return;
    // The record holds only the code; the dialog loads the rest itself.
    auto record = std::make_shared<::oddzialProps>();
    record->setKod(currentKod());
    openBranch(record);
}

void frmOddzialy::cmdDelete_Click()
{
    if (!hasRows())
        return;
    if (Functions::ShowMsg(QStringLiteral("Czy usunąć wybraną pozycję?"),
                           ui::MsgQuestionYesNoDefaultNo, this) != ui::MsgYes)
        return;
    const QString kod = currentKod();
    // The deletion is soft, so a branch whose orders cannot be looked up is only asked
    // about once.
    std::optional<Recordset> orders;
    QString msg;
    // The second question is asked only when the lookup succeeds and finds at least one order; a
    // failed lookup or no orders goes straight on to the deletion.
    if (wnioski::LoadByKodOddzial(kod, orders, msg) && orders && orders->recordCount() > 0
        && Functions::ShowMsg(QStringLiteral("Dla oddziału są zarejestrowane wnioski w systemie. "
                                             "Czy mimo wszystko chcesz go usunąć ?"),
                              ui::MsgQuestionYesNoDefaultNo, this)
               != ui::MsgYes)
        return;
    // On success the list reloads so the row shows as deleted, or disappears when deleted rows are
    // hidden. On failure, a message is shown only when one was given.
    if (oddzial::Delete(kod, msg)) {
        RefreshGrid();
        focusGrid();
    } else if (!Functions::NzStr(Value(msg)).isEmpty()) {
        Functions::ShowMsg(msg, ui::MsgWarning, this);
    }
}

void frmOddzialy::cmdPrzywroc_Click()
{
    if (!hasRows())
        return;
    if (Functions::ShowMsg(QStringLiteral("Czy przywrócić wybraną pozycję?"),
                           ui::MsgQuestionYesNoDefaultNo, this) != ui::MsgYes)
        return;
    QString msg;
    // The same reload and message rules as for deletion.
    if (oddzial::UnDelete(currentKod(), msg)) {
        RefreshGrid();
        focusGrid();
    } else if (!Functions::NzStr(Value(msg)).isEmpty()) {
        Functions::ShowMsg(msg, ui::MsgWarning, this);
    }
}

void frmOddzialy::cmdSelect_Click()
{
    // Without a row the window still closes as chosen, and m_oddzialProps stays as it was. A load
    // that fails also still closes as chosen, after showing any message.
    if (hasRows()) {
        m_oddzialProps = std::make_shared<::oddzialProps>();
        m_oddzialProps->setKod(currentKod());
        m_oddzialProps->setidUmowa(m_idUmowa);
        QString msg;
        if (!oddzial::Load(m_oddzialProps, msg) && !Functions::NzStr(Value(msg)).isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, this);
    }
    m_Cancel = false;
    closeWindow();
}

void frmOddzialy::chUsuniete_Click()
{
    // The flag is read only by the own-table load in RefreshGrid.
    m_showUsuniete = chUsuniete->isChecked();
    RefreshGrid();
}

void frmOddzialy::closeWindow()
{
    // Always closes as rejected; the outcome is carried by m_Cancel, not by the dialog's result
    // code.
    m_close.done(*this, QDialog::Rejected);
}

// Esc: in picker mode "W&ybierz" is the window's cancel button.
void frmOddzialy::reject()
{
    // cmdSelect acts only when it is visible and enabled, which happens only in picker mode; Esc
    // there takes the current row exactly like a click.
    if (acts(cmdSelect))
        Logged(kWindow, "cmdSelect_Click", [this] { cmdSelect_Click(); });
    else
        closeWindow();
}

// The close box only closes, in either mode.
void frmOddzialy::closeEvent(QCloseEvent *event)
{
    m_close.closeBox(event, [this] { closeWindow(); });
}

void frmOddzialy::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // In picker mode the list gets the focus at once, so the arrow keys and Enter can pick a row
    // without a click.
    if (m_workMode == 0)
        dgOddzialy->setFocus();
}
