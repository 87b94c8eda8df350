/*
 * Builds and fills the read-only "Komunikat zwrotny" window of one settlement report. The
 * constructor lays out the code and description fields, the weight picture, a positions grid
 * backed by a RecordsetModel, and a red label under the grid. Init reads the report's confirmation
 * through rozliczenie::GetRozliczenieKomunikat, binds its positions and runs the window modally
 * only when that read succeeded. Moving the grid's current row also moves the model's current row,
 * and GetFullOpis reads the "Opis" field of that row into the label, so the label follows the
 * selection.
 */
#include "settlements/ui/dlgrozliczeniekomunikat.h"
#include "controls/ui/listgrid.h"
#include "controls/ui/weighticon.h"
#include "controls/ui/twips.h"
#include "platform/recordset/recordsetmodel.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messageservice.h"
#include "settlements/rozliczenie.h"
#include "shell/functions.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kWindow = QStringLiteral("dlgRozliczenieKomunikat");

// Positions grid columns, each given as field name, caption and width in twips; listgrid::layout
// turns the widths into pixels with twips::px. The weight column has a blank caption.
const listgrid::Column kColumns[] = {
    {"Waga", " ", 285},
    {"PozycjaInfo", "Nr zlecenia/ kod przedmiotu", 2400},
    {"Kod", "Kod", 900},
    {"Opis", "Opis problemu", 4400},
};

}  // namespace

dlgRozliczenieKomunikat::dlgRozliczenieKomunikat(QWidget *parent) : QDialog(parent)
{
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Komunikat zwrotny"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The minimum size is given in twips and converted, so it follows the screen's resolution.
    setMinimumSize(twips::px(8400), twips::px(6000));

    auto *kodLabel = new QLabel(QStringLiteral("&Kod"), this);
    txtKod = new QLineEdit(this);
    txtKod->setObjectName(QStringLiteral("txtKod"));
    txtKod->setReadOnly(true);
    kodLabel->setBuddy(txtKod);
    picInfo = new QLabel(this);
    picInfo->setObjectName(QStringLiteral("picInfo"));
    picInfo->setFixedSize(16, 16);
    auto *opisLabel = new QLabel(QStringLiteral("&Opis"), this);
    txtOpis = new QLineEdit(this);
    txtOpis->setObjectName(QStringLiteral("txtOpis"));
    txtOpis->setReadOnly(true);
    opisLabel->setBuddy(txtOpis);

    auto *frame = new QGroupBox(QStringLiteral("Komunikaty na wnioskach"), this);
    dgPozycje = new QTableView(frame);
    dgPozycje->setObjectName(QStringLiteral("dgPozycje"));
    dgPozycje->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab goes on to the next control; the arrow keys move within the list.
    dgPozycje->setTabKeyNavigation(false);
    dgPozycje->setSelectionMode(QAbstractItemView::SingleSelection);
    dgPozycje->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model starts without a recordset; Init binds the positions or an empty, captions-only
    // recordset.
    m_model = new RecordsetModel({}, this);
    dgPozycje->setModel(m_model);
    lblOpis = new QLabel(frame);
    lblOpis->setObjectName(QStringLiteral("lblOpis"));
    lblOpis->setWordWrap(true);
    lblOpis->setTextFormat(Qt::PlainText);  // the payer's text is shown as it is
    lblOpis->setMinimumHeight(twips::px(900));
    lblOpis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette red = lblOpis->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblOpis->setPalette(red);
    auto *inner = new QVBoxLayout(frame);
    inner->addWidget(dgPozycje, 1);
    inner->addWidget(lblOpis);

    cmdExit = new QPushButton(QStringLiteral("&Wyjście"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setAutoDefault(false);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    auto *top = new QGridLayout;
    top->addWidget(kodLabel, 0, 0);
    top->addWidget(txtKod, 0, 1);
    top->addWidget(picInfo, 0, 2);
    top->addWidget(opisLabel, 1, 0);
    top->addWidget(txtOpis, 1, 1, 1, 2);
    top->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(frame, 1);
    main->addLayout(buttons);
    setTabOrder(txtKod, txtOpis);
    setTabOrder(txtOpis, dgPozycje);
    setTabOrder(dgPozycje, cmdExit);

    // The view's row is copied into the model before GetFullOpis runs, because GetFullOpis reads
    // the recordset's current row, not the view's selection.
    connect(dgPozycje->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_model->setCurrentRow(current.row());
                lblOpis->setText(GetFullOpis());
            });
}

dlgRozliczenieKomunikat::~dlgRozliczenieKomunikat() = default;

void dlgRozliczenieKomunikat::Init(std::int64_t idRaport)
{
    // Logged returns the lambda's result. The window is executed only on true, so a failed read
    // shows its message and leaves the window unshown.
    const bool show = Functions::Logged(kWindow, "Init", [&] {
        RozliczenieKomunikatProps props;
        props.setIdRaport(idRaport);
        QString msg;
        if (!rozliczenie::GetRozliczenieKomunikat(props, msg)) {
            // A blank or whitespace-only message is not shown, and the read still counts as
            // failed.
            if (!msg.trimmed().isEmpty())
                Functions::ShowMsg(msg, ui::MsgWarning, this);
            return false;
        }
        txtKod->setText(props.Kod());
        txtOpis->setText(props.Opis());
        // Puts the cursor at the start, so a long description is shown from its beginning rather
        // than from its end.
        txtOpis->setCursorPosition(0);
        // A weight without a picture (one the payer adds later, or none) still shows the
        // remarks.
        if (const auto pixmap = weighticon::pixmapOf(props.Waga()))
            picInfo->setPixmap(weighticon::draw(*this, *pixmap));
        else
            picInfo->clear();
        // m_rs is shared by the model and GetFullOpis; it is null when the confirmation carries no
        // positions.
        m_rs = props.Pozycje() ? std::make_shared<Recordset>(*props.Pozycje()) : nullptr;
        // A report without remarks on its positions shows the grid's captions all the same.
        m_model->setRecordset(m_rs ? m_rs : listgrid::noRows(kColumns));
        // The layout runs after the recordset is bound, so the columns match whichever recordset
        // the model now holds.
        listgrid::layout(*dgPozycje, *m_model, kColumns, twips::px);
        if (m_rs) {
            m_rs->moveFirst();
            // Selects the first row in the column shown first; logicalIndex(0) keeps this correct
            // even if the header's columns were moved.
            dgPozycje->setCurrentIndex(m_model->index(0, dgPozycje->horizontalHeader()->logicalIndex(0)));
        }
        // Fills the label for the first remark, or empties it when there are no positions.
        lblOpis->setText(GetFullOpis());
        return true;
    });
    if (show)
        ui::execDialog(*this);
}

QString dlgRozliczenieKomunikat::GetFullOpis() const
{
    return Functions::Logged(kWindow, "GetFullOpis", [&]() -> QString {
        // A missing or empty recordset, or a cursor before the first or after the last row, gives
        // an empty text instead of reading a field with no current row.
        if (!m_rs || m_rs->isEmpty() || m_rs->bof() || m_rs->eof())
            return {};
        return Functions::NzStr(m_rs->value(QStringLiteral("Opis")));
    });
}
