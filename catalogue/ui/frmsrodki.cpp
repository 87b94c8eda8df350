/*
 * Shows the catalogue list in a grid, filtered by group and search text, and lets the user view an
 * item in dlgPozycjaSrodka, import items from an XML file and, in picker mode (work mode 0),
 * choose one. Init stores the mode and initial search, then Show runs Form_Load and the modal
 * loop. RefreshGrid loads the chosen group's list into a Recordset held in m_rs and bound to the
 * grid through RecordsetModel. The recordset's current row is the grid's current row, kept in step
 * by dgSrodki_RowColChange and showCurrentRow. Choosing loads the current row's full record for
 * the caller and closes with Accepted; every other close is Rejected.
 */
#include "catalogue/ui/frmsrodki.h"
#include "catalogue/grupysrodkow.h"
#include "catalogue/srodek.h"
#include "catalogue/srodki.h"
#include "catalogue/srodkiimport.h"
#include "catalogue/ui/dlgpozycjasrodka.h"
#include "catalogue/ui/srodkigriddelegate.h"
#include "controls/ui/busycursor.h"
#include "controls/ui/designedsize.h"
#include "controls/ui/dgsort.h"
#include "controls/ui/listgrid.h"
#include "controls/ui/listwindowframe.h"
#include "controls/ui/listwindowkeys.h"
#include "controls/ui/searchrow.h"
#include "platform/recordset/recordsetmodel.h"
#include "platform/ui/dialogrunner.h"
#include "shell/functions.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include "shell/ui/dlgdialog.h"
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <array>

namespace {

// Window name for Functions::Logged and frameListWindow.
const QString kWindow = QStringLiteral("frmSrodki");

// The grid's columns as designed: field, header, width. The headers of the quantity
// limit and the benefit code are corrected once the list shows rows at opening.
using Column = listgrid::Column;
const std::array<Column, 8> kColumns{{
    {"Aktywny", " ", 20},
    {"Kod", "Kod", 80},
    {"Opis", "Opis", 420},
    {"LimitCeny", "Limit cenowy", 100},
    {"Refundacja", "% refundacji", 80},
    {"IloscSztuk", "Limit ilosciowy", 90},
    {"KodWGRozp", "Kod wg rozp.", 80},
    {"KodSwiadczenia", "Kod swiadcz.", 80},
}};
// The fields of the catalogue list (the key Id included), for an empty grid that keeps
// its columns.
const std::array<const char *, 9> kListFields{
    {"Aktywny", "Id", "Kod", "Opis", "LimitCeny", "Refundacja", "IloscSztuk", "KodWGRozp", "KodSwiadczenia"}};

// Placed at its designed geometry; setAutoDefault(false) keeps a focused button from becoming the
// dialog's default for Enter.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// The designed places give the least sizes; the grid takes what the window grows by.
void frmSrodki::layOut()
{
    for (QWidget *w :
         std::initializer_list<QWidget *>{txtSearch, cmdSearch, dcGrupySrodkow, cmdImport, cmdView, cmdExit, cmdSelect})
        keepDesignedSize(w);
    auto *top = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{Label1, txtSearch, cmdSearch, Label6, dcGrupySrodkow})
        top->addWidget(w);
    top->addStretch();
    top->addWidget(cmdImport);
    top->addWidget(cmdView);
    auto *bottom = new QHBoxLayout;
    // The description keeps at least its designed 780 by 70 and takes the bottom row's spare
    // width.
    lbOpis->setMinimumSize(lbOpis->size());
    bottom->addWidget(lbOpis, 1);
    auto *closing = new QVBoxLayout;
    closing->addStretch();
    closing->addWidget(cmdExit);
    closing->addWidget(cmdSelect);  // only one of the two is shown
    bottom->addLayout(closing);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(dgSrodki, 1);
    all->addLayout(bottom);
    Label6->setBuddy(dcGrupySrodkow);
    Label1->setBuddy(txtSearch);
    // At least 980 by 600, larger if the layout needs it.
    resize(QSize(980, 600).expandedTo(sizeHint()));
}

frmSrodki::frmSrodki(QWidget *parent) : QDialog(parent)
{
    frameListWindow(*this, kWindow, QStringLiteral("Środki pomocnicze i przedmioty"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    // One helper creates the search label, box and button; each is then put at its designed place.
    const SearchRow search = SearchRow::make(this);
    Label1 = search.label;
    Label1->setGeometry(10, 14, 170, 20);
    txtSearch = search.box;
    txtSearch->setGeometry(180, 10, 220, 24);
    cmdSearch = search.button;
    cmdSearch->setGeometry(406, 9, 95, 26);
    Label6 = new QLabel(QStringLiteral("Grupa :"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setGeometry(515, 14, 50, 20);
    dcGrupySrodkow = new QComboBox(this);
    dcGrupySrodkow->setObjectName(QStringLiteral("dcGrupySrodkow"));
    dcGrupySrodkow->setGeometry(565, 10, 180, 24);
    cmdImport = button(this, "cmdImport", QStringLiteral("Wczytaj z pliku &XML"), QRect(755, 9, 130, 26));
    cmdView = button(this, "cmdView", QStringLiteral("&Pokaż"), QRect(890, 9, 80, 26));

    dgSrodki = new QTableView(this);
    dgSrodki->setObjectName(QStringLiteral("dgSrodki"));
    dgSrodki->setGeometry(0, 44, 980, 470);
    dgSrodki->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab goes on to the next control; the arrow keys move within the list.
    dgSrodki->setTabKeyNavigation(false);
    dgSrodki->setSelectionMode(QAbstractItemView::SingleSelection);
    dgSrodki->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgSrodki->verticalHeader()->setDefaultSectionSize(20);
    // The model starts without a list; RefreshGrid binds one through bindGrid.
    m_model = new RecordsetModel({}, this);
    dgSrodki->setModel(m_model);
    // Positions in kListFields, with Id counted: LimitCeny 4, Refundacja 5, IloscSztuk 6. The
    // delegates follow the field order, not kColumns.
    const int limitColumn = 4, refundColumn = 5, quantityColumn = 6;  // in the list's field order
    dgSrodki->setItemDelegateForColumn(limitColumn, new SrodkiGridDelegate(SrodkiGridDelegate::Format::Kwota, dgSrodki));
    dgSrodki->setItemDelegateForColumn(refundColumn, new SrodkiGridDelegate(SrodkiGridDelegate::Format::Procent, dgSrodki));
    dgSrodki->setItemDelegateForColumn(quantityColumn, new SrodkiGridDelegate(SrodkiGridDelegate::Format::Ilosc, dgSrodki));
    // Every rebinding resets the model, which lays the columns out again and reselects the list's
    // current row.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        layoutColumns();
        showCurrentRow();
    });
    // A new grid row runs dgSrodki_RowColChange under Logged, which moves the list to that row.
    connect(dgSrodki->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { Functions::Logged(kWindow, "dgSrodki_RowColChange", [this] { dgSrodki_RowColChange(); }); });

    // Bold, word-wrapped description of the current item, shown under the grid.
    lbOpis = new QLabel(this);
    lbOpis->setObjectName(QStringLiteral("lbOpis"));
    lbOpis->setGeometry(10, 520, 780, 70);
    lbOpis->setWordWrap(true);
    lbOpis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold = lbOpis->font();
    bold.setBold(true);
    lbOpis->setFont(bold);

    cmdExit = button(this, "cmdExit", QStringLiteral("&Wyjście"), QRect(870, 560, 100, 28));
    // Placed at the same spot as cmdExit; Form_Load shows it only in picker mode.
    cmdSelect = button(this, "cmdSelect", QStringLiteral("W&ybierz"), QRect(870, 560, 100, 28));

    // Progress frame over the grid, hidden until an import reports its element count.
    frm_pb = new QGroupBox(this);
    frm_pb->setObjectName(QStringLiteral("frm_pb"));
    frm_pb->setGeometry(240, 240, 500, 70);
    pb = new QProgressBar(frm_pb);
    pb->setObjectName(QStringLiteral("pb"));
    pb->setGeometry(15, 30, 470, 24);
    frm_pb->hide();
    layOut();

    // Connects a button to a member action that runs inside Functions::Logged under the handler's
    // name.
    auto on = [this](QPushButton *b, const char *handler, void (frmSrodki::*action)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler, action] { Functions::Logged(kWindow, handler, [&] { (this->*action)(); }); });
    };
    on(cmdSearch, "cmdSearch_Click", &frmSrodki::cmdSearch_Click);
    on(cmdSelect, "cmdSelect_Click", &frmSrodki::cmdSelect_Click);
    on(cmdView, "cmdView_Click", &frmSrodki::cmdView_Click);
    on(cmdImport, "cmdImport_Click", &frmSrodki::cmdImport_Click);
    // Exit goes straight to closeWindow, without Logged.
    connect(cmdExit, &QPushButton::clicked, this, &frmSrodki::closeWindow);

    // Tab runs from the search box to search, group, import, view, then the grid.
    setTabOrder(txtSearch, cmdSearch);
    setTabOrder(cmdSearch, dcGrupySrodkow);
    setTabOrder(dcGrupySrodkow, cmdImport);
    setTabOrder(cmdImport, cmdView);
    setTabOrder(cmdView, dgSrodki);

    // The window sees its keys before the control that has the focus.
    const auto choose = [this] { m_workMode == 0 ? cmdSelect_Click() : cmdView_Click(); };
    // Search, Enter, Esc and double-click are given actions, while editing, adding and removing
    // are left empty; searchTyped reports text typed since the last run search.
    new ListWindowKeys(
        this, txtSearch, dgSrodki, "dgSrodki_DblClick",
        {.search = [this] { cmdSearch_Click(); },
         .edit = {},
         .add = {},
         .remove = {},
         .enter = choose,
         .escape = [this] { closeWindow(); },
         .doubleClick = choose,
         .picker = [this] { return m_workMode == 0; },
         .searchTyped = [this] { return txtSearch->text().trimmed() != m_searched; }},
        [](const char *handler, const ListWindowKeys::Action &body) { Functions::Logged(kWindow, handler, body); },
        [](QLineEdit *box) { Functions::TextSel(box); });
}

frmSrodki::~frmSrodki() = default;

void frmSrodki::Init(const QString &Kod, int workMode)
{
    // Stores the mode and the code to search for, then shows the window modally; returns when it
    // closes.
    Functions::Logged(kWindow, "Init", [&] {
        m_workMode = workMode;
        m_Cancel = true;
        m_initialSearch = Kod;
        Show();
    });
}

int frmSrodki::Show()
{
    // Form_Load runs before each modal run, so a reopened window reloads its list.
    Functions::Logged(kWindow, "Form_Load", [this] { Form_Load(); });
    return ui::execDialog(*this);
}

void frmSrodki::Form_Load()
{
    // Each opening starts cancelled; only cmdSelect_Click clears it.
    m_Cancel = true;
    const bool picker = m_workMode == 0;
    cmdSelect->setVisible(picker);
    cmdSelect->setDefault(picker);

    // The group list is filled and connected once; a later opening reuses it and keeps the group
    // last chosen.
    if (!m_loaded) {
        Recordset groups;
        grupySrodkow::Load(groups, true);
        for (groups.moveFirst(); !groups.eof(); groups.moveNext())
            dcGrupySrodkow->addItem(Functions::NzStr(groups.value(QStringLiteral("GrupaOpis"))),
                                    Functions::NzStr(groups.value(QStringLiteral("Grupa"))));
        // Starts on the entry whose bound value is "-1".
        dcGrupySrodkow->setCurrentIndex(dcGrupySrodkow->findData(QStringLiteral("-1")));
        // Connected after the filling and first choice, so these do not reload the grid; every
        // later change, by the user or by code, does.
        connect(dcGrupySrodkow, &QComboBox::currentIndexChanged, this, [this] { RefreshGrid(); });
        m_loaded = true;
    }

    RefreshGrid();
    enableControls();
    // The initial search runs like a typed one, so it becomes m_searched for later reloads.
    const QString search = Functions::NzStr(Value(m_initialSearch));
    if (!search.isEmpty()) {
        txtSearch->setText(search);
        cmdSearch_Click();
    }
    lbOpis->clear();
    // With a row to show, the description appears and the quantity and benefit code headers switch
    // to their Polish spellings from now on.
    if (hasRows()) {
        lbOpis->setText(Functions::NzStr(m_rs->value(QStringLiteral("Opis"))));
        m_polishHeaders = true;
        layoutColumns();
    }
    // The sorter is made once and starts ascending on Kod; 2 is Kod's place in kListFields when no
    // list is loaded.
    if (!m_sort) {
        m_sort = new DGSort(this);
        m_sort->setDataGrid(dgSrodki);
        m_sort->setSortDirection(DGSort::SortAscending);
        m_sort->Sortowanie(m_rs ? m_rs->fieldIndex(QStringLiteral("Kod")) : 2, false);
    }
}

void frmSrodki::layoutColumns()
{
    // Widths stay as designed; the caption hook swaps two ASCII headers for Polish ones once
    // m_polishHeaders is set.
    listgrid::layout(*dgSrodki, *m_model, kColumns, [](int width) { return width; }, [this](const QString &caption) {
        if (m_polishHeaders && caption == QLatin1String("Limit ilosciowy"))
            return QStringLiteral("Limit ilościowy");
        if (m_polishHeaders && caption == QLatin1String("Kod swiadcz."))
            return QStringLiteral("Kod świadcz.");
        return caption;
    });
}

void frmSrodki::bindGrid(std::shared_ptr<Recordset> rs)
{
    // Replaces the list and rebinds the model, which resets it, then reapplies the sorter with
    // SortColRefresh if one exists.
    m_rs = std::move(rs);
    m_model->setRecordset(m_rs);
    if (m_sort)
        m_sort->Sortowanie(DGSort::SortColRefresh, false);
}

// The grid shows the row the list stands on.
void frmSrodki::showCurrentRow()
{
    listgrid::showCurrentRow(*dgSrodki, *m_model, 1);
}

bool frmSrodki::hasRows() const
{
    // True only for a non-empty list standing on a row, not before the first or after the last.
    return m_rs && !m_rs->isEmpty() && !m_rs->bof() && !m_rs->eof();
}

std::int32_t frmSrodki::currentId() const
{
    // Id of the list's current row, or 0 when it is not a number; needs m_rs set, which callers
    // check through hasRows.
    return std::int32_t(Functions::NzDec(m_rs->value(QStringLiteral("Id"))).toInt64().value_or(0));
}

void frmSrodki::RefreshGrid()
{
    Functions::Logged(kWindow, "RefreshGrid", [&] {
        BusyCursor busy(this);
        // The row stood on is found again by its key in the reloaded list.
        const Value before = hasRows() ? m_rs->value(QStringLiteral("Id")) : Value();

        // Group taken from the combo's bound value; one that is not a number gives 0.
        const Value chosen = Functions::NzDec(Value(dcGrupySrodkow->currentData().toString()));
        const int grupa = int(chosen.toInt64().value_or(0));
        auto rs = std::make_shared<Recordset>();
        QString msg;
        // A failed load shows its message and leaves an empty grid with the list's columns.
        if (!Srodki::Load(*rs, msg, grupa, false)) {
            if (!msg.isEmpty())
                Functions::ShowMsg(msg, ui::MsgWarning, this);
            // An empty grid that keeps its columns.
            std::vector<Field> fields;
            for (const char *f : kListFields)
                fields.push_back(Field{QLatin1String(f)});
            bindGrid(std::make_shared<Recordset>(std::move(fields)));
            return;
        }
        // A reload keeps the search last run, not text typed since and not yet run.
        const QString search = m_searched;
        if (!search.isEmpty())
            Srodki::Filter(*rs, search);
        bindGrid(rs);
        if (rs->isEmpty())
            return;
        const int idField = rs->fieldIndex(QStringLiteral("Id"));
        rs->moveFirst();
        const auto sameItem = [&](const Recordset::RowView &row) { return Value::compare(row.at(idField), before) == 0; };
        // Example: standing on Id 17 before a reload, the new list moves to the row with Id 17, or
        // to its first row if that item is gone.
        if (before.isNothing() || !rs->find(sameItem))
            rs->moveFirst();
        // The grid's selection follows the list's row.
        showCurrentRow();
    });
}

void frmSrodki::dgSrodki_RowColChange()
{
    // With no row there is no description to show.
    if (!hasRows())
        return;
    const QModelIndex current = dgSrodki->currentIndex();
    // Moves the list to the grid's row first, so the Opis read below belongs to the selected item.
    if (current.isValid())
        m_model->setCurrentRow(current.row());
    lbOpis->setText(Functions::NzStr(m_rs->value(QStringLiteral("Opis"))));
    enableControls();
}

void frmSrodki::enableControls()
{
    // Pokaż is usable while the list has rows.
    cmdView->setEnabled(m_rs && !m_rs->isEmpty());
}

void frmSrodki::cmdSearch_Click()
{
    if (!m_rs)
        return;
    // The trimmed text becomes the search that later reloads apply again.
    m_searched = txtSearch->text().trimmed();
    // Filters the loaded list in place and rebinds it, so the grid shows the result.
    Srodki::Filter(*m_rs, m_searched);
    bindGrid(m_rs);
    if (hasRows())
        lbOpis->setText(Functions::NzStr(m_rs->value(QStringLiteral("Opis"))));
    else
        lbOpis->clear();
    enableControls();
}

void frmSrodki::cmdSelect_Click()
{
    // With a row, its full record is loaded for the caller; a load failure shows its message, but
    // the window still closes as chosen.
    if (hasRows()) {
        m_srodekProps = std::make_shared<::srodekProps>();
        m_srodekProps->setid(currentId());
        QString msg;
        if (!srodek::Load(*m_srodekProps, msg) && !msg.isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, this);
    }
    // Set even with no row, so the caller gets Accepted with m_srodekProps left as it was.
    m_Cancel = false;
    closeWindow();
}

void frmSrodki::cmdView_Click()
{
    if (!hasRows())
        return;
    auto item = std::make_shared<::srodekProps>();
    item->setid(currentId());
    // Contract 0 makes the dialog treat it as a catalogue item, whose group, kind, period unit and
    // start date may be changed.
    item->setidUmowa(0);
    {
        // Scoped so the dialog is destroyed before the focus returns to the grid.
        dlgPozycjaSrodka dialog(this);
        dialog.Init(item);
    }
    dgSrodki->setFocus();
    // Repaints the grid; the list itself is not reloaded.
    dgSrodki->viewport()->update();
}

void frmSrodki::cmdImport_Click()
{
    dlgDialog files(this);
    files.setCDFilter(QStringLiteral("Pliki środków (*.xml)|*.xml"));
    files.ShowOpen();
    if (!files.Cancel()) {
        const QString path = files.fileName();
        SrodkiImport importer;
        // The importer's progress signals drive the progress frame while ImportXML runs.
        connect(&importer, &SrodkiImport::InitProgresBar, this, &frmSrodki::m_Import_InitProgresBar);
        connect(&importer, &SrodkiImport::ChangeProgresBar, this, &frmSrodki::m_Import_ChangeProgresBar);
        connect(&importer, &SrodkiImport::EndProgressBar, this, &frmSrodki::m_Import_EndProgressBar);
        QString msg;
        // A failed header check stops with its message; a message after a passed check is a
        // question, and only Yes goes on.
        if (!importer.CheckXMLHead(path, msg)) {
            if (!msg.isEmpty())
                Functions::ShowMsg(msg, ui::MsgWarning, this);
            return;
        }
        if (!msg.isEmpty() && Functions::ShowMsg(msg, ui::MsgQuestionYesNo, this) != ui::MsgYes)
            return;
        bool ok = false;
        {
            BusyCursor busy(this);
            // m_importing stops closeWindow while the import runs, even while the progress handler
            // lets repaints through.
            m_importing = true;
            ok = importer.ImportXML(path, msg);
            m_importing = false;
        }
        // The result message is information after success and a warning after failure.
        if (!msg.isEmpty())
            Functions::ShowMsg(msg, ok ? ui::MsgInformation : ui::MsgWarning, this);
    }
    // Reached after a cancelled file choice or a finished import, but not after the early returns
    // above.
    RefreshGrid();
}

void frmSrodki::m_Import_InitProgresBar(int MaxElem)
{
    frm_pb->setTitle(QStringLiteral("Trwa import środków pomocniczych ..."));
    frm_pb->show();
    frm_pb->raise();
    // At least 1, because a maximum of 0 would turn the bar into a busy indicator.
    pb->setMaximum(std::max(MaxElem, 1));
    pb->setValue(0);
}

void frmSrodki::m_Import_ChangeProgresBar()
{
    // One step per element, capped at the maximum.
    pb->setValue(std::min(pb->value() + 1, pb->maximum()));
    // Repaint only: no click or key reaches the window in the middle of the import.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmSrodki::m_Import_EndProgressBar()
{
    frm_pb->hide();
    pb->setValue(0);
}

void frmSrodki::closeWindow()
{
    // Closing is refused during an import.
    if (m_importing)
        return;
    // Accepted only after cmdSelect_Click cleared m_Cancel; m_close carries out the close.
    m_close.done(*this, m_Cancel ? QDialog::Rejected : QDialog::Accepted);
}

// Esc closes; Cancel stays as it was.
void frmSrodki::reject()
{
    closeWindow();
}

void frmSrodki::closeEvent(QCloseEvent *event)
{
    // The title bar's close goes to m_close.closeBox, which is given closeWindow to run.
    m_close.closeBox(event, [this] { closeWindow(); });
}

void frmSrodki::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // In picker mode the grid takes the focus, so the arrows and Enter work on the list at once.
    if (m_workMode == 0)
        dgSrodki->setFocus();
}
