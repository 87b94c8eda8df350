/*
 * Shows, modally and read-only, the remarks returned for one order: a grid of rows with the full
 * "Opis" text of the current row in red below it. Init reads the rows through
 * wniosek::GetWniosekKomunikaty and keeps them in m_rs. The table's RecordsetModel shares m_rs,
 * and the dialog opens only when that read succeeds. Moving the grid's current row moves the
 * recordset's current record through the model. GetFullOpis then reads that record, so the label
 * follows the selection.
 */
#include "orders_ui/dlgwniosekkomunikat.h"
#include "controls/ui/listgrid.h"
#include "controls/ui/twips.h"
#include "orders/wniosek.h"
#include "platform/recordset/recordsetmodel.h"
#include "platform/ui/dialogrunner.h"
#include "shell/functions.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTableView>

namespace {

// Object name of the dialog and the context name every Functions::Logged call here reports under.
const QString kWindow = QStringLiteral("dlgWniosekKomunikat");

// A blank caption: these columns show a mark, not a named value.
using Column = listgrid::Column;
// Field, caption and a width that layoutColumns converts with twips::px; the same list gives the
// captions of the empty grid when there are no rows.
const Column kColumns[] = {
    {"Waga", " ", 285},
    {"KodSrodka", "Kod przedmiotu", 1500},
    {"Kod", "Kod", 900},
    {"Opis", "Opis problemu", 5200},
};

}  // namespace

dlgWniosekKomunikat::dlgWniosekKomunikat(QWidget *parent) : QDialog(parent)
{
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Komunikat zwrotny"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Twips converted to pixels; every control below fits inside 8400 x 5200, e.g. the button ends
    // at 6945+1395=8340 across and 4680+345=5025 down.
    setFixedSize(twips::px(8400), twips::px(5200));

    dgPozycje = new QTableView(this);
    dgPozycje->setObjectName(QStringLiteral("dgPozycje"));
    dgPozycje->setGeometry(twips::rect(60, 60, 8280, 3300));
    dgPozycje->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab goes on to the next control; the arrow keys move within the list.
    dgPozycje->setTabKeyNavigation(false);
    dgPozycje->setSelectionMode(QAbstractItemView::SingleSelection);
    dgPozycje->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Starts without rows; Init hands it the recordset.
    m_model = new RecordsetModel({}, this);
    dgPozycje->setModel(m_model);

    lblOpis = new QLabel(this);
    lblOpis->setObjectName(QStringLiteral("lblOpis"));
    lblOpis->setWordWrap(true);
    lblOpis->setGeometry(twips::rect(60, 3420, 8280, 1140));
    lblOpis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette red = lblOpis->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblOpis->setPalette(red);

    cmdExit = new QPushButton(QStringLiteral("&Wyjście"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setGeometry(twips::rect(6945, 4680, 1395, 345));
    cmdExit->setAutoDefault(false);
    // The only way to close is reject: nothing here is edited.
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    // The selection model exists only once the model is set, so this connection must follow
    // setModel.
    connect(dgPozycje->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // An invalid index leaves the record where it was; the label is refreshed all the
                // same.
                if (current.isValid())
                    m_model->setCurrentRow(current.row());
                lblOpis->setText(GetFullOpis());
            });
}

dlgWniosekKomunikat::~dlgWniosekKomunikat() = default;

void dlgWniosekKomunikat::Init(int IdWniosek)
{
    // show is the lambda's result: true only once the grid has been filled.
    const bool show = Functions::Logged(kWindow, "Init", [&] {
        std::optional<Recordset> rs;
        QString msg;
        if (!wniosek::GetWniosekKomunikaty(IdWniosek, rs, msg)) {
            // A blank or whitespace-only message is not shown, but the dialog still stays closed.
            if (!msg.trimmed().isEmpty())
                Functions::ShowMsg(msg, ui::MsgWarning, this);
            return false;
        }
        if (rs) {
            m_rs = std::make_shared<Recordset>(std::move(*rs));
        } else {
            // An order without remarks shows the grid's captions all the same.
            m_rs = listgrid::noRows(kColumns);
        }
        // Setting the recordset before layoutColumns gives it the fields to size.
        m_model->setRecordset(m_rs);
        layoutColumns();
        if (m_rs && !m_rs->isEmpty()) {
            m_rs->moveFirst();
            // Row 0 in the first visible column: logicalIndex(0) maps visual position 0, so the
            // current cell is one that is shown; this also fires the row-change handler.
            dgPozycje->setCurrentIndex(m_model->index(0, dgPozycje->horizontalHeader()->logicalIndex(0)));
        }
        // Needed when there are no rows and no row-change fires: the label is then emptied.
        lblOpis->setText(GetFullOpis());
        return true;
    });
    if (show)
        ui::execDialog(*this);
}

QString dlgWniosekKomunikat::GetFullOpis() const
{
    return Functions::Logged(kWindow, "GetFullOpis", [&]() -> QString {
        // Before the first or past the last record there is no current remark, so the text is
        // empty.
        if (!m_rs || m_rs->isEmpty() || m_rs->bof() || m_rs->eof())
            return {};
        // NzStr turns a null Opis into a string.
        return Functions::NzStr(m_rs->value(QStringLiteral("Opis")));
    });
}

void dlgWniosekKomunikat::layoutColumns()
{
    // Without a recordset there are no columns to size.
    if (m_rs)
        listgrid::layout(*dgPozycje, *m_model, kColumns, twips::px);
}
