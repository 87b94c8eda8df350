/*
 * Lists the items of one contract, loaded through Srodki and narrowed by the shared search row,
 * and shows prices and refund rates through their own formats. The item dialog gets a record built
 * from the current row's ID and the contract id. The grid is not reloaded after that dialog
 * closes.
 */
#include "contracts/ui/frmumowasrodki.h"
#include "catalogue/srodekprops.h"
#include "catalogue/srodki.h"
#include "catalogue/ui/dlgpozycjasrodka.h"
#include "controls/ui/dgsort.h"
#include "controls/ui/twips.h"
#include "platform/ui/dialogrunner.h"
#include "shell/functions.h"
#include <QPushButton>
#include <QTableView>

using contractsui::button;

namespace {

// Money as the system writes it: grouped, two decimals and the currency sign.
QString money(const Value &v)
{
    // A Nothing value shows as an empty cell rather than a zero amount.
    return v.isNothing() ? QString() : Functions::FormatKwota(v) + QStringLiteral(" zł");
}

QString percent(const Value &v)
{
    // Nothing shows empty; other values are written with two decimals and a comma, so 12.5 shows
    // as 12,50.
    return v.isNothing() ? QString()
                         : Functions::NzDec(v).toDecimal().value_or(Decimal()).toFixed(2, QLatin1Char(','));
}

}  // namespace

frmUmowaSrodki::frmUmowaSrodki(QWidget *parent)
    : ContractListWindow(QStringLiteral("frmUmowaSrodki"), QStringLiteral("Lista środków"), 12135, 7440, parent)
{
    makeSearchRow("cmdSearch", [this] { searchShown(Srodki::Filter); });
    makeGrid("dgSrodki", twips::rect(0, 600, 12135, 6375),
             {{"Kod", "Kod", 1500},
              {"Opis", "Opis", 4200},
              {"LimitCeny", "Limit cenowy", 1500, money},
              {"Refundacja", "% refundacji", 1100, percent},
              {"IloscSztuk", "Limit ilościowy", 1200},
              {"KodWGRozp", "Kod wg rozp.", 1200},
              {"KodSwiadczenia", "Kod świadcz.", 1100}});
    btnPokazSrodek = button(this, "btnPokazSrodek", QStringLiteral("&Pokaż szczegóły"), twips::rect(8820, 7050, 1815, 345));
    btnExit = button(this, "btnExit", QStringLiteral("&Wyjście"), twips::rect(10680, 7050, 1395, 345));

    connect(btnPokazSrodek, &QPushButton::clicked, this,
            [this] { handler("btnPokazSrodek_Click", [this] { btnPokazSrodek_Click(); }); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    layOutDesigned();
    previewKeys();
}

frmUmowaSrodki::~frmUmowaSrodki() = default;

void frmUmowaSrodki::Init(std::int32_t idUmowa)
{
    m_idUmowa = idUmowa;
    handler("Form_Load", [this] { Form_Load(); });
    ui::execDialog(*this);
}

void frmUmowaSrodki::Form_Load()
{
    RefreshGrid();
    // The grid opens sorted by Kod ascending, after the first load.
    startSort("Kod", DGSort::SortAscending);
}

void frmUmowaSrodki::RefreshGrid()
{
    reloadSearched([this](Recordset &rs, QString &msg) { return Srodki::LoadFromUmowa(rs, m_idUmowa, msg); },
                   Srodki::Filter);
}

void frmUmowaSrodki::btnPokazSrodek_Click()
{
    if (!hasRows())
        return;
    auto item = std::make_shared<srodekProps>();
    // A null or non-numeric ID becomes 0.
    item->setid(std::int32_t(Functions::NzDec(current("ID")).toDecimal().value_or(Decimal()).toInt64().value_or(0)));
    item->setidUmowa(m_idUmowa);
    dlgPozycjaSrodka dialog(this);
    dialog.Init(item);
}
