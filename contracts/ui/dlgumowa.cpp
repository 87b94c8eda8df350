/*
 * Shows one contract's fields read-only, with buttons that open its products (frmUmowaProdukty),
 * frmUmowaSrodki and its branches (frmUmowaFilie). The constructor appends a caption and box for
 * each field to a grid, stacks the buttons on the right with exit at the bottom, and fixes the
 * window at the larger of its designed size and layout hint. Init stores the contract id the
 * buttons use, fills the boxes from umowaProps, enables the annex fields only for an annex, looks
 * up the OW JUV name, and runs the dialog modally only if filling finished. Each button click runs
 * through Functions::Logged under its handler name.
 */
#include "contracts/ui/dlgumowa.h"
#include "contracts/ui/contractsui.h"
#include "contracts/ui/frmumowafilie.h"
#include "contracts/ui/frmumowaprodukty.h"
#include "contracts/ui/frmumowasrodki.h"
#include "controls/ui/designedsize.h"
#include "controls/ui/twips.h"
#include "platform/ui/dialogrunner.h"
#include "settings/oddzialyjuv.h"
#include "shell/functions.h"
#include "shell/logged.h"
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using contractsui::button;

namespace {

const QString kWindow = QStringLiteral("dlgUmowa");

}  // namespace

dlgUmowa::dlgUmowa(QWidget *parent) : QDialog(parent)
{
    contractsui::fixedDialog(*this, kWindow, QStringLiteral("Umowa"), 7200, 3600);

    // The designed size is the least one; the captions take the room they need.
    auto *fields = new QGridLayout;
    // Captured by reference so the caller can take the caption just made; this is how Label2 and
    // Label3 are obtained.
    QLabel *label = nullptr;  // the caption of the last box made
    auto field = [this, fields, &label](const char *caption, const char *name) {
        // Each call appends its caption and box as a new row after the existing ones.
        const int row = fields->rowCount();
        label = contractsui::caption(this, caption, twips::rect(120, 0, 1800, 285));
        QLineEdit *t = contractsui::shownValue(this, name, twips::rect(2000, 0, 2900, 315));
        t->setMinimumWidth(twips::px(2900));
        label->setBuddy(t);
        fields->addWidget(label, row, 0);
        fields->addWidget(t, row, 1);
        return t;
    };
    txtRok = field("Rok : ", "txtRok");
    txtRok->setAlignment(Qt::AlignRight);
    txtKodUmowy = field("Kod umowy : ", "txtKodUmowy");
    txtKodPierwUmowy = field("Kod pierw. umowy : ", "txtKodPierwUmowy");
    txtKodAneksu = field("Kod aneksu : ", "txtKodAneksu");
    // The captions of the annex code and annex number are kept so Init can enable and disable them
    // with their boxes.
    Label2 = label;
    Label2->setObjectName(QStringLiteral("Label2"));
    txtNrAneksu = field("Nr aneksu : ", "txtNrAneksu");
    Label3 = label;
    Label3->setObjectName(QStringLiteral("Label3"));
    txtDataOd = field("Data od : ", "txtDataOd");
    txtDataDo = field("Data do : ", "txtDataDo");
    txtDataPodpisania = field("Data podpisania : ", "txtDataPodpisania");
    txtOWJUV = field("OW JUV : ", "txtOWJUV");

    btnProdukty = button(this, "btnProdukty", QStringLiteral("&Produkty"), twips::rect(5280, 120, 1680, 405));
    btnSrodki = button(this, "btnSrodki", QStringLiteral("Ś&rodki"), twips::rect(5280, 600, 1680, 405));
    btnOddzialy = button(this, "btnOddzialy", QStringLiteral("&Filie"), twips::rect(5280, 1080, 1680, 405));
    cmdExit = button(this, "cmdExit", QStringLiteral("&Wyjście"), twips::rect(5280, 3000, 1680, 405));
    auto *buttons = new QVBoxLayout;
    // A stretch goes in only before the exit button, pushing it to the bottom while the others
    // stay at the top.
    for (QPushButton *b : {btnProdukty, btnSrodki, btnOddzialy, cmdExit}) {
        keepDesignedSize(b);
        if (b == cmdExit)
            buttons->addStretch();
        buttons->addWidget(b);
    }
    auto *all = new QHBoxLayout(this);
    all->addLayout(fields);
    // A gap of 360 twips separates the fields from the buttons.
    all->addSpacing(twips::px(360));
    all->addLayout(buttons);
    setFixedSize(QSize(twips::px(7200), twips::px(3600)).expandedTo(sizeHint()));

    connect(btnProdukty, &QPushButton::clicked, this,
            [this] { Functions::Logged(kWindow, "btnProdukty_Click", [this] { btnProdukty_Click(); }); });
    connect(btnSrodki, &QPushButton::clicked, this,
            [this] { Functions::Logged(kWindow, "btnSrodki_Click", [this] { btnSrodki_Click(); }); });
    connect(btnOddzialy, &QPushButton::clicked, this,
            [this] { Functions::Logged(kWindow, "btnOddzialy_Click", [this] { btnOddzialy_Click(); }); });
    // The exit button is the cancel button: Esc presses it.
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

dlgUmowa::~dlgUmowa() = default;

void dlgUmowa::Init(const umowaProps &umowa)
{
    bool filled = false;
    Functions::Logged(kWindow, "Init", [&] {
        // Stored before anything else, because the three button handlers pass it on.
        m_IDUmowy = umowa.IDUmowy();
        txtRok->setText(QString::number(umowa.Rok()));
        txtKodUmowy->setText(umowa.KodUmowy());
        txtKodPierwUmowy->setText(umowa.KodPierwUmowy());
        txtKodAneksu->setText(umowa.KodAneksu());
        // An annex number of 0 is shown as an empty box.
        txtNrAneksu->setText(umowa.NrAneksu() != 0 ? QString::number(umowa.NrAneksu()) : QString());
        // The annex fields mean something for an annex only.
        const bool annex = umowa.RodzajUmowy() == QLatin1String("A");
        for (QWidget *w : std::initializer_list<QWidget *>{txtKodAneksu, txtNrAneksu, Label2, Label3})
            w->setEnabled(annex);
        txtDataOd->setText(contractsui::shortDate(umowa.DataOd()));
        txtDataDo->setText(contractsui::shortDate(umowa.DataDo()));
        txtDataPodpisania->setText(contractsui::shortDate(umowa.DataPodpisania()));
        // Example: an OW JUV of 12.6 rounds to 13. A missing value becomes a default Decimal.
        const auto kod = Functions::NzDec(Value(umowa.OWJUV())).toDecimal().value_or(Decimal()).rounded(0).toInt64();
        QString unused;
        // Only values within the int16 range are looked up. Anything else, such as 40000, or a
        // failed conversion leaves the box empty. The lookup's message is discarded.
        txtOWJUV->setText(kod && *kod >= INT16_MIN && *kod <= INT16_MAX ? oddzialyJUV::GetNameByKod(int(*kod), unused)
                                                                        : QString());
        filled = true;
    });
    // The dialog is shown only if every field was filled without an exception.
    if (filled)
        ui::execDialog(*this);
}

void dlgUmowa::btnProdukty_Click()
{
    // Each click makes a fresh window with this dialog as its parent and passes it the stored
    // contract id.
    frmUmowaProdukty window(this);
    window.Init(m_IDUmowy);
}

void dlgUmowa::btnSrodki_Click()
{
    frmUmowaSrodki window(this);
    window.Init(m_IDUmowy);
}

void dlgUmowa::btnOddzialy_Click()
{
    frmUmowaFilie window(this);
    window.Init(m_IDUmowy);
}
