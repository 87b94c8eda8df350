/*
 * Lists the trade products of one contract and shows the details of the current one in
 * dlgProduktHandlowy. This list filters by hand. RefreshGrid loads through prodHandl, applies the
 * search text in use and keeps a copy of the bound list in m_searchBase. btnSearch_Click filters a
 * fresh copy of that base, so the base itself stays as the last refresh bound it.
 */
#include "contracts/ui/frmumowaprodukty.h"
#include "contracts/prodhandl.h"
#include "contracts/ui/dlgprodukthandlowy.h"
#include "controls/ui/dgsort.h"
#include "controls/ui/twips.h"
#include "platform/ui/dialogrunner.h"
#include "shell/functions.h"
#include "shell/msgbox.h"
#include <QPushButton>
#include <QTableView>

using contractsui::button;

frmUmowaProdukty::frmUmowaProdukty(QWidget *parent)
    : ContractListWindow(QStringLiteral("frmUmowaProdukty"), QStringLiteral("Lista produktów handlowych"), 10920, 7635,
                         parent)
{
    makeSearchRow("btnSearch", [this] { btnSearch_Click(); });
    makeGrid("dgProdukty", twips::rect(0, 600, 10800, 6375),
             {{"IdProdHandl", "Id produktu", 1335},
              {"KodSrodka", "Kod środka", 1635},
              {"Nazwa", "Nazwa handlowa", 5475},
              {"Model", "Model", 3075},
              {"Producent", "Producent", 1515}});
    btnPokazProdukt =
        button(this, "btnPokazProdukt", QStringLiteral("&Pokaż szczegóły"), twips::rect(7410, 7050, 1815, 345));
    btnExit = button(this, "btnExit", QStringLiteral("&Wyjście"), twips::rect(9330, 7050, 1395, 345));

    connect(btnPokazProdukt, &QPushButton::clicked, this,
            [this] { handler("btnPokazProdukt_Click", [this] { btnPokazProdukt_Click(); }); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    layOutDesigned();
    previewKeys();
}

frmUmowaProdukty::~frmUmowaProdukty() = default;

void frmUmowaProdukty::Init(std::int32_t idUmowa)
{
    m_idUmowa = idUmowa;
    // m_Cancel is set true here, and no other code changes it.
    m_Cancel = true;
    handler("Form_Load", [this] { Form_Load(); });
    ui::execDialog(*this);
}

void frmUmowaProdukty::Form_Load()
{
    RefreshGrid();
    startSort("IdProdHandl", DGSort::SortAscending);
}

void frmUmowaProdukty::RefreshGrid()
{
    handler("RefreshGrid", [this] {
        contractsui::BusyCursor busy(this);
        // The current row is taken before rebinding so restoreRow can put the cursor back at the
        // same position.
        const int row = currentRow();
        auto rs = std::make_shared<Recordset>();
        QString msg;
        if (!prodHandl::GetProdHandlListByIdUmowa(*rs, m_idUmowa, msg)) {
            if (!msg.isEmpty())
                Functions::ShowMsg(msg, ui::MsgWarning, this);
            bindGrid(nullptr);
            // A failed load empties the grid and drops the search base, so a later search does
            // nothing.
            m_searchBase.reset();
            return;
        }
        const QString search = searchedText();
        if (!search.isEmpty())
            prodHandl::Filter(*rs, search, QString(), QString());
        bindGrid(rs);
        // An empty result stays bound, but the row is not restored and the search base is not
        // replaced.
        if (rs->recordCount() == 0)
            return;
        restoreRow(row);
        m_searchBase = rs->copy();
    });
}

void frmUmowaProdukty::btnSearch_Click()
{
    if (!m_searchBase || m_searchBase->recordCount() == 0)
        return;
    // Filtering works on a copy so the base stays whole for the next search; the cursor then goes
    // to the first row.
    auto rs = std::make_shared<Recordset>(m_searchBase->copy());
    prodHandl::Filter(*rs, takeSearchText(), QString(), QString());
    rs->moveFirst();
    bindGrid(rs);
    restoreRow(0);
}

void frmUmowaProdukty::btnPokazProdukt_Click()
{
    if (!hasRows())
        return;
    // A null or non-numeric id becomes 0.
    const auto id = std::int32_t(
        Functions::NzDec(current("IdProdHandl")).toDecimal().value_or(Decimal()).toInt64().value_or(0));
    dlgProduktHandlowy view(this);
    view.Init(m_idUmowa, id);
}
