/*
 * Runs the patient list window in two modes: register mode edits patients and opens their history
 * and orders, while picker mode hands one fully loaded patient back to its caller. Show runs
 * Form_Load and then the modal loop. Form_Load reads the active patients through RefreshGrid,
 * which applies the search last run and keeps the sort and the current row. The add and edit
 * buttons go through openPatient. openPatient records which patient and row are being edited, so
 * that ShowSaved can redraw just that row rather than reload everything. The grid's selection
 * drives the recordset's current row, and every "current patient" read uses that row.
 */
#include "patients/ui/frmpacjenci.h"
#include "controls/ui/busycursor.h"
#include "controls/ui/dgsort.h"
#include "controls/ui/listgrid.h"
#include "controls/ui/listwindowframe.h"
#include "controls/ui/listwindowkeys.h"
#include "controls/ui/listwindowlayout.h"
#include "controls/ui/searchrow.h"
#include "controls/ui/twips.h"
#include "orders/wnioski.h"
#include "patients/pacjenci.h"
#include "patients/pacjent.h"
#include "patients/ui/dlgpacjent.h"
#include "patients/ui/frmpacjenthistoriazmian.h"
#include "platform/recordset/recordsetmodel.h"
#include "platform/ui/dialogrunner.h"
#include "shell/functions.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <array>

namespace {

// Used both as the object name and as the window name in every Functions::Logged call.
const QString kWindow = QStringLiteral("frmPacjenci");

// A single slot shared by every instance of the window; it stays empty until setOrdersWindow is
// called, and Form_Load enables "Wnioski" only when the slot is filled.
frmPacjenci::OrdersWindow &ordersWindow()
{
    static frmPacjenci::OrdersWindow open;
    return open;
}

// The grid's columns: field, caption, width in twips, in the order they stand.
using Column = listgrid::Column;
// Widths are in twips and are converted by listgrid::layout. SetDBGCaption takes its captions from
// the same table.
const std::array<Column, 7> kColumns{{
    {"Pesel", "PESEL", 1515},
    {"Nazwisko", "Nazwisko", 1800},
    {"Imie", "Imię", 1740},
    {"Upr", "Upr.", 825},
    {"Miasto", "Miasto", 1770},
    {"Ulica", "Ulica", 2760},
    {"KodPocztowy", "Kod poczt.", 1125},
}};

QPushButton *button(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    // Without auto-default, a focused button does not take Enter for itself, so Enter reaches the
    // window's key handling instead.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

void frmPacjenci::setOrdersWindow(OrdersWindow open)
{
    ordersWindow() = std::move(open);
}

frmPacjenci::frmPacjenci(QWidget *parent) : QDialog(parent)
{
    frameListWindow(*this, kWindow, QStringLiteral("Pacjenci"));

    const SearchRow search = SearchRow::make(this);
    search.placeDesigned();
    Label1 = search.label;
    txtSearch = search.box;
    cmdSearch = search.button;
    cmdAdd = button(this, "cmdAdd", QStringLiteral("&Dodaj (F7)"), twips::rect(7770, 150, 1395, 345));
    cmdAdd->setToolTip(QStringLiteral("Dodanie do kartoteki nowego pacjenta"));
    cmdEdit = button(this, "cmdEdit", QStringLiteral("&Popraw (F6)"), twips::rect(9210, 150, 1395, 345));
    cmdDelete = button(this, "cmdDelete", QStringLiteral("&Usuń (F8)"), twips::rect(10650, 150, 1395, 345));

    dgPacjenci = new QTableView(this);
    dgPacjenci->setObjectName(QStringLiteral("dgPacjenci"));
    dgPacjenci->setGeometry(twips::rect(0, 600, 12135, 6375));
    dgPacjenci->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab goes on to the next control; the arrow keys move within the list.
    dgPacjenci->setTabKeyNavigation(false);
    dgPacjenci->setSelectionMode(QAbstractItemView::SingleSelection);
    dgPacjenci->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgPacjenci->verticalHeader()->setDefaultSectionSize(twips::px(255));
    m_model = new RecordsetModel({}, this);
    dgPacjenci->setModel(m_model);
    // A new recordset resets the model. The columns are then laid out again and the grid selects
    // the row the set stands on.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        layoutColumns();
        showCurrentRow();
    });
    // Moving the selection moves the recordset's cursor, so currentId and currentPesel read the
    // row the user sees. An invalid index leaves the cursor where it is.
    connect(dgPacjenci->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_model->setCurrentRow(current.row());
            });

    btnHistoriaZmian = button(this, "btnHistoriaZmian", QStringLiteral("&Historia zmian"), twips::rect(7380, 7050, 1815, 345));
    cmdWnioski = button(this, "cmdWnioski", QStringLiteral("W&nioski"), twips::rect(9240, 7050, 1395, 345));
    cmdExit = button(this, "cmdExit", QStringLiteral("&Wyjście"), twips::rect(10680, 7050, 1395, 345));
    // "Wybierz" shares its place with "Wyjście"; Form_Load shows only the one that fits the mode.
    cmdSelect = button(this, "cmdSelect", QStringLiteral("W&ybierz"), twips::rect(10680, 7050, 1395, 345));
    layOutListWindow(*this, search, {cmdAdd, cmdEdit, cmdDelete}, dgPacjenci,
                     {btnHistoriaZmian, cmdWnioski, cmdExit, cmdSelect}, QSize(twips::px(12135), twips::px(7440)));

    // Wraps each handler in Functions::Logged under its own handler name. "Wyjście" is connected
    // directly, without this wrapping.
    auto on = [this](QPushButton *b, const char *handler, void (frmPacjenci::*action)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler, action] { Functions::Logged(kWindow, handler, [&] { (this->*action)(); }); });
    };
    on(cmdSearch, "cmdSearch_Click", &frmPacjenci::cmdSearch_Click);
    on(cmdAdd, "cmdAdd_Click", &frmPacjenci::cmdAdd_Click);
    on(cmdEdit, "cmdEdit_Click", &frmPacjenci::cmdEdit_Click);
    on(cmdDelete, "cmdDelete_Click", &frmPacjenci::cmdDelete_Click);
    on(cmdSelect, "cmdSelect_Click", &frmPacjenci::cmdSelect_Click);
    on(cmdWnioski, "cmdWnioski_Click", &frmPacjenci::cmdWnioski_Click);
    on(btnHistoriaZmian, "btnHistoriaZmian_Click", &frmPacjenci::btnHistoriaZmian_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmPacjenci::closeWindow);

    setTabOrder(txtSearch, cmdSearch);
    setTabOrder(cmdSearch, cmdAdd);
    setTabOrder(cmdAdd, cmdEdit);
    setTabOrder(cmdEdit, cmdDelete);
    setTabOrder(cmdDelete, dgPacjenci);

    // The window sees its keys before the control that has the focus.
    const auto edit = [this] { m_workMode == 0 ? cmdSelect_Click() : cmdEdit_Click(); };
    new ListWindowKeys(
        this, txtSearch, dgPacjenci, "dgPacjenci_DblClick",
        {.search = [this] { cmdSearch_Click(); },
         .edit = [this] { cmdEdit_Click(); },
         .add = [this] { cmdAdd_Click(); },
         .remove = [this] { cmdDelete_Click(); },
         .enter = edit,
         .escape = [this] { reject(); },
         .doubleClick = edit,
         .picker = [this] { return m_workMode == 0; },
         .searchTyped = [this] { return txtSearch->text().trimmed() != m_searched; }},
        [](const char *handler, const ListWindowKeys::Action &body) { Functions::Logged(kWindow, handler, body); },
        [](QLineEdit *box) { Functions::TextSel(box); });
}

frmPacjenci::~frmPacjenci() = default;

void frmPacjenci::Init(const QString &Pesel, int workMode)
{
    Functions::Logged(kWindow, "Init", [&] {
        m_workMode = workMode;
        // Cancel stays true unless cmdSelect_Click loads the chosen patient.
        m_Cancel = true;
        m_initialSearch = Pesel;
        Show();
    });
}

int frmPacjenci::Show()
{
    Functions::Logged(kWindow, "Form_Load", [this] { Form_Load(); });
    return ui::execDialog(*this);
}

void frmPacjenci::Form_Load()
{
    // Picker mode shows only "Wybierz". The other three bottom buttons belong to register mode.
    const bool picker = m_workMode == 0;
    cmdSelect->setVisible(picker);
    cmdExit->setVisible(!picker);
    cmdWnioski->setVisible(!picker);
    btnHistoriaZmian->setVisible(!picker);
    cmdWnioski->setEnabled(bool(ordersWindow()));

    // On this first load m_searched is still empty, so the full list is read. The initial text is
    // then searched through cmdSearch_Click, which records it as the search last run.
    RefreshGrid(0);
    if (!m_initialSearch.trimmed().isEmpty()) {
        txtSearch->setText(m_initialSearch);
        cmdSearch_Click();
    }
    // No first sort: the list keeps the order it was read in until a header is clicked.
    if (!m_sort) {
        // Created only once, so a second Show does not attach a second sorter to the grid.
        m_sort = new DGSort(this);
        m_sort->setDataGrid(dgPacjenci);
    }
    SetDBGCaption();
}

void frmPacjenci::SetDBGCaption()
{
    for (const Column &c : kColumns)
        m_model->setCaption(QLatin1String(c.field), QString::fromUtf8(c.caption));
}

void frmPacjenci::layoutColumns()
{
    listgrid::layout(*dgPacjenci, *m_model, kColumns, twips::px);
}

void frmPacjenci::bindGrid(std::shared_ptr<Recordset> rs)
{
    // Held here as well as in the model, because the navigation and filter calls work on the set
    // directly.
    m_rs = std::move(rs);
    m_model->setRecordset(m_rs);
    // Asks the sorter to apply its current column again, so a reloaded set keeps the order the
    // user chose.
    if (m_sort)
        m_sort->Sortowanie(DGSort::SortColRefresh, false);
}

// The grid shows the row the list stands on.
void frmPacjenci::showCurrentRow()
{
    listgrid::showCurrentRow(*dgPacjenci, *m_model, 0);
}

bool frmPacjenci::hasRows() const
{
    // A set whose cursor has run past either end counts as having no rows. Every reader of the
    // current row checks this first, because currentId and currentPesel dereference m_rs.
    return m_rs && !m_rs->isEmpty() && !m_rs->bof() && !m_rs->eof();
}

std::int32_t frmPacjenci::currentId() const
{
    // A null or non-numeric Id gives 0. The value is narrowed to 32 bits.
    return std::int32_t(Functions::NzDec(m_rs->value(QStringLiteral("Id"))).toInt64().value_or(0));
}

QString frmPacjenci::currentPesel() const
{
    return Functions::NzStr(m_rs->value(QStringLiteral("Pesel")));
}

void frmPacjenci::RefreshGrid(std::int32_t IdPacjent)
{
    Functions::Logged(kWindow, "RefreshGrid", [&] {
        BusyCursor busy(this);
        // Remembered before the set is replaced, so the row can be restored when no patient id is
        // given. -1 means there was no row to go back to.
        const qint64 before = hasRows() ? m_rs->bookmark() : -1;

        auto rs = std::make_shared<Recordset>();
        QString msg;
        if (!pacjenci::Load(*rs, msg)) {
            if (!msg.isEmpty())
                Functions::ShowMsg(msg, ui::MsgWarning, this);
            // A failed read leaves the grid empty, with no set, rather than showing the old rows.
            bindGrid(nullptr);
            return;
        }
        // A reload keeps the search last run, not text typed since and not yet run.
        const QString search = m_searched;
        if (!search.isEmpty())
            pacjenci::Filter(*rs, search);
        bindGrid(rs);
        if (rs->isEmpty())
            return;

        qint64 target = -1;
        // The patient is looked for only among the rows the filter kept. For example,
        // RefreshGrid(42) with patient 42 hidden by the search finds nothing and falls back to the
        // earlier bookmark.
        if (IdPacjent != 0) {
            rs->moveFirst();
            const int idField = rs->fieldIndex(QStringLiteral("Id"));
            const Value wanted{int(IdPacjent)};
            if (rs->find([&](const Recordset::RowView &row) { return Value::compare(row.at(idField), wanted) == 0; }))
                target = rs->bookmark();
        }
        if (target < 0)
            target = before;
        // When the old bookmark cannot be reached in the new set, or there was none, the list
        // stands on its first row.
        if (target < 0 || !rs->moveToBookmark(target))
            rs->moveFirst();
        showCurrentRow();
    });
}

void frmPacjenci::ShowSaved(std::int32_t IdPacjent, bool makeCurrent)
{
    // The remembered row counts only for the patient openPatient recorded. A new patient, or any
    // other id, gives -1, and its row is put into the list as a new one.
    const qint64 row = IdPacjent == m_editedId ? m_editedRow : -1;
    // A row no longer showing the patient (the list was read again since) is found by a
    // reload, as is everything when there is no list yet.
    const int shown = row >= 0 && m_rs ? m_rs->visibleRowOf(row) : -1;
    // A remembered row counts as still listed only while it is visible and still holds this id.
    // For example, after patient 17's row 5 is replaced by a reload, row 5 no longer matches and a
    // full reload follows.
    const bool listed =
        row < 0
        || (shown >= 0
            && Functions::NzDec(m_rs->valueAt(shown, m_rs->fieldIndex(QStringLiteral("Id")))).toInt64() == IdPacjent);
    // A reload is used when there is no set, no id, or the remembered row is stale. The patient is
    // made current only when makeCurrent is set.
    if (!m_rs || IdPacjent == 0 || !listed) {
        RefreshGrid(makeCurrent ? IdPacjent : 0);
        return;
    }
    Functions::Logged(kWindow, "ShowSaved", [&] {
        Recordset saved;
        QString msg;
        if (!pacjenci::LoadOne(IdPacjent, saved, msg)) {
            if (!msg.isEmpty())
                Functions::ShowMsg(msg, ui::MsgWarning, this);
            return;
        }
        if (saved.isEmpty()) {
            // Gone from the active patients behind the window's back: the list as it is.
            RefreshGrid(0);
            return;
        }
        Recordset::Row values;
        // The saved values are copied in the list's own field order and matched by name, because
        // the single-row read may order its fields differently.
        for (const Field &f : m_rs->fields())
            values.push_back(saved.value(f.name));
        const qint64 before = m_rs->bookmark();
        // The position returned is where the row now shows, or negative when the search hides it.
        const int shownAt = m_model->putRow(row, values);
        if (shownAt >= 0 && makeCurrent)
            m_model->setCurrentRow(shownAt);
        else if (shownAt < 0 && row >= 0 && before == row)
            m_rs->moveFirst();
        showCurrentRow();
    });
}

void frmPacjenci::cmdSearch_Click()
{
    if (!m_rs)
        return;
    // Recorded even when the filter finds nothing. RefreshGrid reapplies this text, and the key
    // handling compares the box against it.
    m_searched = txtSearch->text().trimmed();
    // The grid is bound to this set already: the filter resets it once and the set keeps
    // its sort, so there is nothing to bind again.
    pacjenci::Filter(*m_rs, m_searched);
    showCurrentRow();
}

void frmPacjenci::openPatient(std::shared_ptr<::pacjentProps> p)
{
    m_editedId = p->id();
    // A new patient has id 0 and no row. An edited patient's row is taken from the cursor before
    // the dialog can move it.
    m_editedRow = m_editedId != 0 && hasRows() ? m_rs->bookmark() : -1;
    dlgPacjent dlg(this);
    dlg.Init(std::move(p), this);
    if (!dlg.Cancel())
        ShowSaved(dlg.IdPacjent(), true);
    // Cleared once the dialog is over, so a later ShowSaved never reuses this row.
    m_editedId = 0;
    m_editedRow = -1;
    dgPacjenci->viewport()->update();
}

void frmPacjenci::cmdAdd_Click()
{
    openPatient(std::make_shared<::pacjentProps>());
}

void frmPacjenci::cmdEdit_Click()
{
    if (!hasRows())
        return;
    auto p = std::make_shared<::pacjentProps>();
    // Only the id is passed; the dialog loads the rest of the record itself.
    p->setid(currentId());
    openPatient(p);
}

void frmPacjenci::cmdDelete_Click()
{
    if (!hasRows())
        return;
    if (Functions::ShowMsg(QStringLiteral("Czy usunąć wybraną pozycję?"),
                           ui::MsgQuestionYesNoDefaultNo, this) != ui::MsgYes)
        return;
    const QString pesel = currentPesel();
    const std::int32_t id = currentId();
    QString msg;
    // Patients whose PESEL equals pacjent::BrakPesel skip the orders check and are deleted
    // directly.
    if (pesel != pacjent::BrakPesel) {
        // A patient whose orders cannot be looked up is kept: the orders would lose
        // their patient without anyone knowing.
        std::optional<Recordset> orders;
        if (!wnioski::LoadByPesel(pesel, orders, msg)) {
            Functions::ShowMsg(msg, ui::MsgWarning, this);
            return;
        }
        // No recordset, or one with no rows, means there are no orders, and the deletion goes
        // ahead.
        if (orders && orders->recordCount() > 0) {
            Functions::ShowMsg(QStringLiteral("Wybrana pozycja nie może zostać usunięta!\n"
                                              "Pacjent posiada zarejestrowane wnioski w systemie!"),
                               ui::MsgWarning, this);
            return;
        }
    }
    if (pacjent::Delete(id, msg))
        RefreshGrid(0);
    else if (!msg.isEmpty())
        Functions::ShowMsg(msg, ui::MsgWarning, this);
}

void frmPacjenci::cmdSelect_Click()
{
    bool loaded = false;
    if (hasRows()) {
        m_pacjentProps = std::make_shared<::pacjentProps>();
        m_pacjentProps->setid(currentId());
        QString msg;
        bool notExist = false;
        // The full record is read here, so the caller gets every field, not just the columns the
        // grid shows.
        loaded = pacjent::Load(*m_pacjentProps, msg, notExist);
        if (!loaded && !msg.isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, this);
    }
    if (loaded)
        m_Cancel = false;
    // The window closes in every case. An empty list or a failed load returns with Cancel still
    // true.
    closeWindow();
}

void frmPacjenci::cmdWnioski_Click()
{
    if (!hasRows() || !ordersWindow())
        return;
    // The window is given this list window as owner, with the current row's PESEL.
    ordersWindow()(currentPesel(), this);
}

void frmPacjenci::btnHistoriaZmian_Click()
{
    if (!hasRows())
        return;
    // Runs modally on the stack and returns only after the history window has closed.
    frmPacjentHistoriaZmian historia(this);
    historia.Init(currentId(), currentPesel());
}

void frmPacjenci::closeWindow()
{
    // Closes through m_close with a Rejected result; callers read Cancel rather than this result.
    m_close.done(*this, QDialog::Rejected);
}

// Esc: in picker mode the choice button is the window's cancel button.
void frmPacjenci::reject()
{
    if (m_workMode == 0)
        Functions::Logged(kWindow, "cmdSelect_Click", [this] { cmdSelect_Click(); });
    else
        closeWindow();
}

// The close box only closes, in either mode.
void frmPacjenci::closeEvent(QCloseEvent *event)
{
    m_close.closeBox(event, [this] { closeWindow(); });
}

void frmPacjenci::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_workMode == 0)
        dgPacjenci->setFocus();
}
