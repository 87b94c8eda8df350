#include "contracts/ui/frmumowafilie.h"
#include "branches/oddzialpersist.h"
#include "branches/oddzialy.h"
#include "contracts/ui/dlgumowafilia.h"
#include "controls/ui/dgsort.h"
#include "platform/ui/dialogrunner.h"
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

using contractsui::button;
using contractsui::geom;

namespace {

// The default cell carries an "X"; a cell without a range row shows nothing.
QString defaultMark(const Value &v)
{
    const Value n = Functions::NzDec(v);
    return !n.isEmpty() && !n.decimal().isZero() ? QStringLiteral("X") : QString();
}

}  // namespace

frmUmowaFilie::frmUmowaFilie(QWidget *parent)
    : ContractListWindow(QStringLiteral("frmUmowaFilie"), QStringLiteral("Lista filii"), 12300, 7005, parent)
{
    Label1 = new QLabel(QStringLiteral("Wpisz szukany ciąg znaków :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(contractsui::px(150), contractsui::px(180));
    Label1->adjustSize();
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setGeometry(geom(2580, 150, 3345, 315));
    cmdSearch = button(this, "cmdSearch", QStringLiteral("&Szukaj (F3)"), geom(5970, 150, 1395, 345));
    makeGrid("dgOddzialy", geom(0, 600, 12180, 5775),
             {{"Domyslny", " ", 330, defaultMark},  // a column without a caption
              {"Kod", "Kod", 1500},
              {"Nazwa", "Nazwa", 3840},
              {"Miasto", "Miasto", 1755},
              {"Ulica", "Ulica", 3030},
              {"KodPocztowy", "Kod poczt.", 990}});
    btnPokazFilie = button(this, "btnPokazFilie", QStringLiteral("&Pokaż szczegóły"), geom(8820, 6480, 1815, 345));
    cmdExit = button(this, "cmdExit", QStringLiteral("&Wyjście"), geom(10740, 6480, 1395, 345));

    connect(cmdSearch, &QPushButton::clicked, this,
            [this] { handler("cmdSearch_Click", [this] { cmdSearch_Click(); }); });
    connect(btnPokazFilie, &QPushButton::clicked, this,
            [this] { handler("btnPokazFilie_Click", [this] { btnPokazFilie_Click(); }); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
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
    startSort("Kod", DGSort::SortAscending);
}

void frmUmowaFilie::RefreshGrid()
{
    handler("RefreshGrid", [this] {
        contractsui::BusyCursor busy(this);
        const int row = currentRow();
        auto rs = std::make_shared<Recordset>();
        QString msg;
        if (!oddzialy::LoadFromUmowa(*rs, m_idUmowa, msg)) {
            Functions::ShowMsg(msg, 48, this);
            return;
        }
        const QString search = Functions::NzStr(Value(txtSearch->text()));
        if (!search.isEmpty())
            oddzialy::Filter(*rs, search);
        bindGrid(rs);
        restoreRow(row);
    });
}

bool frmUmowaFilie::keyPressed(int key)
{
    if (key == Qt::Key_F3) {
        handler("cmdSearch_Click", [this] { cmdSearch_Click(); });
        return true;
    }
    return ContractListWindow::keyPressed(key);
}

void frmUmowaFilie::cmdSearch_Click()
{
    if (!list())
        return;
    const std::shared_ptr<Recordset> rs = list();
    oddzialy::Filter(*rs, Functions::NzStr(Value(txtSearch->text())));
    bindGrid(rs);
    restoreRow(0);
}

void frmUmowaFilie::btnPokazFilie_Click()
{
    if (!hasRows())
        return;
    auto cell = std::make_shared<oddzialProps>();
    cell->setidUmowa(m_idUmowa);
    cell->setKod(Functions::NzStr(current("Kod")));
    QString msg;
    if (!oddzialPersist::LoadFromUmowa(cell, msg)) {
        Functions::ShowMsg(msg, 48, this);
    } else {
        dlgUmowaFilia dialog(this);
        dialog.Init(cell);
        if (!dialog.Cancel())
            RefreshGrid();
    }
    m_grid->setFocus();
    m_grid->viewport()->update();
}
