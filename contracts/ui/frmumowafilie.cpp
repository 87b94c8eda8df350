/*
 * Lists the cells of one contract, loaded through oddzialy and narrowed by the shared search row,
 * and opens the cell dialog for the current row. The dialog edits a record loaded afresh from the
 * contract id and the row's Kod. The grid reloads only when that dialog reports a save.
 */
#include "contracts/ui/frmumowafilie.h"
#include "branches/oddzialpersist.h"
#include "branches/oddzialy.h"
#include "contracts/ui/dlgumowafilia.h"
#include "controls/ui/dgsort.h"
#include "controls/ui/twips.h"
#include "platform/ui/dialogrunner.h"
#include "shell/functions.h"
#include "shell/msgbox.h"
#include <QPushButton>
#include <QTableView>

using contractsui::button;

namespace {

// The default cell carries an "X"; a cell without a range row shows nothing.
QString defaultMark(const Value &v)
{
    const Value n = Functions::NzDec(v);
    // A null value reads as empty; any non-zero number shows X, so 1 gives "X" and 0 gives
    // nothing.
    return !n.isEmpty() && !n.decimal().isZero() ? QStringLiteral("X") : QString();
}

}  // namespace

frmUmowaFilie::frmUmowaFilie(QWidget *parent)
    : ContractListWindow(QStringLiteral("frmUmowaFilie"), QStringLiteral("Lista filii"), 12300, 7005, parent)
{
    makeSearchRow("cmdSearch", [this] { searchShown(oddzialy::Filter); });
    makeGrid("dgOddzialy", twips::rect(0, 600, 12180, 5775),
             {{"Domyslny", " ", 330, defaultMark},  // a column without a caption
              {"Kod", "Kod", 1500},
              {"Nazwa", "Nazwa", 3840},
              {"Miasto", "Miasto", 1755},
              {"Ulica", "Ulica", 3030},
              {"KodPocztowy", "Kod poczt.", 990}});
    btnPokazFilie = button(this, "btnPokazFilie", QStringLiteral("&Pokaż szczegóły"), twips::rect(8820, 6480, 1815, 345));
    cmdExit = button(this, "cmdExit", QStringLiteral("&Wyjście"), twips::rect(10740, 6480, 1395, 345));

    connect(btnPokazFilie, &QPushButton::clicked, this,
            [this] { handler("btnPokazFilie_Click", [this] { btnPokazFilie_Click(); }); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    layOutDesigned();
    previewKeys();
}

frmUmowaFilie::~frmUmowaFilie() = default;

void frmUmowaFilie::Init(std::int32_t idUmowa)
{
    m_idUmowa = idUmowa;
    handler("Form_Load", [this] { Form_Load(); });
    ui::execDialog(*this);
}

void frmUmowaFilie::Form_Load()
{
    RefreshGrid();
    // The grid opens sorted by Kod ascending, after the first load.
    startSort("Kod", DGSort::SortAscending);
}

void frmUmowaFilie::RefreshGrid()
{
    reloadSearched([this](Recordset &rs, QString &msg) { return oddzialy::LoadFromUmowa(rs, m_idUmowa, msg); },
                   oddzialy::Filter);
}

void frmUmowaFilie::btnPokazFilie_Click()
{
    if (!hasRows())
        return;
    // The record is keyed by the contract and the current row's Kod; a failed load shows its
    // message and opens no dialog.
    auto cell = std::make_shared<oddzialProps>();
    cell->setidUmowa(m_idUmowa);
    cell->setKod(Functions::NzStr(current("Kod")));
    QString msg;
    if (!oddzialPersist::LoadFromUmowa(cell, msg)) {
        Functions::ShowMsg(msg, ui::MsgWarning, this);
    } else {
        dlgUmowaFilia dialog(this);
        dialog.Init(cell);
        // Cancel is false only after the dialog saved, so an unchanged or abandoned cell does not
        // reload the grid.
        if (!dialog.Cancel())
            RefreshGrid();
    }
    // The focus returns to the grid whichever path ran.
    m_grid->setFocus();
    m_grid->viewport()->update();
}
