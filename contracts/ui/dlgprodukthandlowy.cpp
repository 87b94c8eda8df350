#include "contracts/ui/dlgprodukthandlowy.h"
#include "contracts/prodhandl.h"
#include "contracts/ui/contractsui.h"
#include "controls/ui/innumeric.h"
#include "controls/ui/twips.h"
#include "platform/ui/dialogrunner.h"
#include "shell/functions.h"
#include "shell/logged.h"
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

    auto label = [this](const char *text, QRect geometry) { contractsui::caption(this, text, geometry); };
    auto line = [this](const char *name, QRect geometry) { return contractsui::shownValue(this, name, geometry); };
    label("Id produktu : ", twips::rect(120, 150, 1500, 285));
    InNumeric::Settings id;
    id.IntegerPart = 12;
    id.DecimalPart = 0;
    id.Alignment_ = 1;
    id.AutoFormat = 3;
    id.Locked = true;
    inIdProdHandl = new InNumeric(id, this);
    inIdProdHandl->setObjectName(QStringLiteral("inIdProdHandl"));
    inIdProdHandl->setGeometry(twips::rect(1680, 120, 1800, 315));
    label("Kod produktu : ", twips::rect(3600, 150, 1500, 285));
    txtKodProduktu = line("txtKodProduktu", twips::rect(5160, 120, 2400, 315));
    label("Kod środka : ", twips::rect(7680, 150, 1400, 285));
    txtKodSrodka = line("txtKodSrodka", twips::rect(9120, 120, 2400, 315));
    label("Nazwa :", twips::rect(120, 570, 1500, 285));
    txtNazwa = new QPlainTextEdit(this);
    txtNazwa->setObjectName(QStringLiteral("txtNazwa"));
    txtNazwa->setGeometry(twips::rect(1680, 540, 9840, 675));
    txtNazwa->setReadOnly(true);
    txtNazwa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    label("Producent :", twips::rect(120, 1350, 1500, 285));
    txtProducent = line("txtProducent", twips::rect(1680, 1320, 3900, 315));
    label("Model :", twips::rect(5640, 1350, 1000, 285));
    txtModel = line("txtModel", twips::rect(6720, 1320, 4800, 315));
    btnExit = button(this, "btnExit", QStringLiteral("&Wyjście"), twips::rect(10080, 1860, 1440, 405));
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

dlgProduktHandlowy::~dlgProduktHandlowy() = default;

void dlgProduktHandlowy::Init(std::int32_t idUmowa, std::int32_t IdProdHandl)
{
    bool loaded = false;
    Functions::Logged(kWindow, "Init", [&] {
        auto p = std::make_shared<prodHandlProps>();
        p->setIdProdHandl(IdProdHandl);
        p->setIDUmowy(idUmowa);
        QString msg;
        if (!prodHandl::Load(p, msg)) {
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
