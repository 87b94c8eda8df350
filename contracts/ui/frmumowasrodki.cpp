#include "contracts/ui/frmumowasrodki.h"
#include "catalogue/srodekprops.h"
#include "catalogue/srodki.h"
#include "catalogue/ui/dlgpozycjasrodka.h"
#include "controls/ui/dgsort.h"
#include "platform/ui/dialogrunner.h"
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

using contractsui::button;
using contractsui::geom;

namespace {

// Money as the system writes it: grouped, two decimals and the currency sign.
QString money(const Value &v)
{
    return v.isNothing() ? QString() : Functions::FormatKwota(v) + QStringLiteral(" zł");
}

QString percent(const Value &v)
{
    return v.isNothing() ? QString()
                         : Functions::NzDec(v).toDecimal().value_or(Decimal()).toFixed(2, QLatin1Char(','));
}

}  // namespace

frmUmowaSrodki::frmUmowaSrodki(QWidget *parent)
    : ContractListWindow(QStringLiteral("frmUmowaSrodki"), QStringLiteral("Lista środków"), 12135, 7440, parent)
{
    Label1 = new QLabel(QStringLiteral("Wpisz szukany ciąg znaków :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(contractsui::px(150), contractsui::px(180));
    Label1->adjustSize();
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setGeometry(geom(2580, 150, 3345, 315));
    cmdSearch = button(this, "cmdSearch", QStringLiteral("&Szukaj (F3)"), geom(5970, 150, 1395, 345));
    makeGrid("dgSrodki", geom(0, 600, 12135, 6375),
             {{"Kod", "Kod", 1500},
              {"Opis", "Opis", 4200},
              {"LimitCeny", "Limit cenowy", 1500, money},
              {"Refundacja", "% refundacji", 1100, percent},
              {"IloscSztuk", "Limit ilościowy", 1200},
              {"KodWGRozp", "Kod wg rozp.", 1200},
              {"KodSwiadczenia", "Kod świadcz.", 1100}});
    btnPokazSrodek = button(this, "btnPokazSrodek", QStringLiteral("&Pokaż szczegóły"), geom(8820, 7050, 1815, 345));
    btnExit = button(this, "btnExit", QStringLiteral("&Wyjście"), geom(10680, 7050, 1395, 345));

    connect(cmdSearch, &QPushButton::clicked, this,
            [this] { handler("cmdSearch_Click", [this] { cmdSearch_Click(); }); });
    connect(btnPokazSrodek, &QPushButton::clicked, this,
            [this] { handler("btnPokazSrodek_Click", [this] { btnPokazSrodek_Click(); }); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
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
    startSort("Kod", DGSort::SortAscending);
}

void frmUmowaSrodki::RefreshGrid()
{
    handler("RefreshGrid", [this] {
        contractsui::BusyCursor busy(this);
        const int row = currentRow();
        auto rs = std::make_shared<Recordset>();
        QString msg;
        if (!Srodki::LoadFromUmowa(*rs, m_idUmowa, msg)) {
            Functions::ShowMsg(msg, 48, this);
            return;
        }
        const QString search = Functions::NzStr(Value(txtSearch->text()));
        if (!search.isEmpty())
            Srodki::Filter(*rs, search);
        bindGrid(rs);
        restoreRow(row);
    });
}

bool frmUmowaSrodki::keyPressed(int key)
{
    if (key == Qt::Key_F3) {
        handler("cmdSearch_Click", [this] { cmdSearch_Click(); });
        return true;
    }
    return ContractListWindow::keyPressed(key);
}

void frmUmowaSrodki::cmdSearch_Click()
{
    if (!list())
        return;
    const std::shared_ptr<Recordset> rs = list();
    Srodki::Filter(*rs, Functions::NzStr(Value(txtSearch->text())));
    bindGrid(rs);
    restoreRow(0);
}

void frmUmowaSrodki::btnPokazSrodek_Click()
{
    if (!hasRows())
        return;
    auto item = std::make_shared<srodekProps>();
    item->setid(std::int32_t(Functions::NzDec(current("ID")).toDecimal().value_or(Decimal()).toInt64().value_or(0)));
    item->setidUmowa(m_idUmowa);
    dlgPozycjaSrodka dialog(this);
    dialog.Init(item);
}
