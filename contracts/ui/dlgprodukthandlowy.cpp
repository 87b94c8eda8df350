/*
 * Shows one trade product of a contract in read-only controls. The constructor places the captions
 * and boxes in a six-column grid with minimum widths converted from twips, puts the exit button at
 * the bottom right, and fixes the window at the larger of its designed size and its layout hint.
 * Init loads the product into prodHandlProps by product and contract id, fills the boxes, and runs
 * the dialog modally only when loading succeeded. The exit button rejects the dialog.
 */
#include "contracts/ui/dlgprodukthandlowy.h"
#include "contracts/prodhandl.h"
#include "contracts/ui/contractsui.h"
#include "controls/ui/designedsize.h"
#include "controls/ui/innumeric.h"
#include "controls/ui/twips.h"
#include "platform/ui/dialogrunner.h"
#include "shell/functions.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using contractsui::button;

namespace {

const QString kWindow = QStringLiteral("dlgProduktHandlowy");

}  // namespace

dlgProduktHandlowy::dlgProduktHandlowy(QWidget *parent) : QDialog(parent)
{
    contractsui::fixedDialog(*this, kWindow, QStringLiteral("Produkt handlowy"), 11640, 2385);

    // The designed places give the least sizes; the captions take the room they need.
    auto *grid = new QGridLayout;
    // Captions get an empty geometry because the grid places them. The buddy link lets a caption's
    // mnemonic focus its field.
    auto label = [this, grid](const char *text, QWidget *field, int row, int column) {
        QLabel *l = contractsui::caption(this, text, QRect());
        l->setBuddy(field);
        grid->addWidget(l, row, column);
    };
    // Each box keeps its designed width, converted from twips, as its minimum.
    auto line = [this](const char *name, int widthTwips) {
        QLineEdit *e = contractsui::shownValue(this, name, QRect());
        e->setMinimumWidth(twips::px(widthTwips));
        return e;
    };
    InNumeric::Settings id;
    id.IntegerPart = 12;
    id.DecimalPart = 0;
    id.Alignment_ = 1;
    id.AutoFormat = 3;
    id.Locked = true;
    // The id box is locked, so it only shows the loaded id.
    inIdProdHandl = new InNumeric(id, this);
    inIdProdHandl->setObjectName(QStringLiteral("inIdProdHandl"));
    inIdProdHandl->setMinimumWidth(twips::px(1800));
    txtKodProduktu = line("txtKodProduktu", 2400);
    txtKodSrodka = line("txtKodSrodka", 2400);
    txtNazwa = new QPlainTextEdit(this);
    txtNazwa->setObjectName(QStringLiteral("txtNazwa"));
    // The name box has a fixed height from 675 twips and always shows its scroll bar.
    txtNazwa->setFixedHeight(twips::px(675));
    txtNazwa->setReadOnly(true);
    txtNazwa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtProducent = line("txtProducent", 3900);
    txtModel = line("txtModel", 4800);
    label("Id produktu : ", inIdProdHandl, 0, 0);
    grid->addWidget(inIdProdHandl, 0, 1);
    label("Kod produktu : ", txtKodProduktu, 0, 2);
    grid->addWidget(txtKodProduktu, 0, 3);
    label("Kod środka : ", txtKodSrodka, 0, 4);
    grid->addWidget(txtKodSrodka, 0, 5);
    label("Nazwa :", txtNazwa, 1, 0);
    // The name spans columns 1 to 5, the full width after its caption.
    grid->addWidget(txtNazwa, 1, 1, 1, 5);
    label("Producent :", txtProducent, 2, 0);
    grid->addWidget(txtProducent, 2, 1, 1, 2);
    label("Model :", txtModel, 2, 3);
    grid->addWidget(txtModel, 2, 4, 1, 2);
    // The layout overrides this geometry; keepDesignedSize keeps the button's designed size.
    btnExit = button(this, "btnExit", QStringLiteral("&Wyjście"), twips::rect(10080, 1860, 1440, 405));
    keepDesignedSize(btnExit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnExit);
    auto *all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(buttons);
    // If the layout's hint exceeds the design in either dimension, the hint wins there.
    setFixedSize(QSize(twips::px(11640), twips::px(2385)).expandedTo(sizeHint()));
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

dlgProduktHandlowy::~dlgProduktHandlowy() = default;

void dlgProduktHandlowy::Init(std::int32_t idUmowa, std::int32_t IdProdHandl)
{
    // Set only at the end of the lambda, so a failed load or an exception inside it leaves the
    // dialog unshown.
    bool loaded = false;
    Functions::Logged(kWindow, "Init", [&] {
        auto p = std::make_shared<prodHandlProps>();
        p->setIdProdHandl(IdProdHandl);
        p->setIDUmowy(idUmowa);
        QString msg;
        if (!prodHandl::Load(p, msg)) {
            // The warning has no parent because the dialog is not yet shown.
            Functions::ShowMsg(msg, ui::MsgWarning, nullptr);
            return;
        }
        inIdProdHandl->setText(QString::number(p->IdProdHandl()));
        txtKodProduktu->setText(p->KodProdHandl());
        txtKodSrodka->setText(p->KodSrodka());
        txtNazwa->setPlainText(p->Nazwa());
        txtProducent->setText(p->Producent());
        txtModel->setText(p->Model());
        loaded = true;
    });
    if (loaded)
        ui::execDialog(*this);
}
