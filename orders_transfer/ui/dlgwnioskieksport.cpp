/*
 * Asks for the month, year and branch of an orders export, titled for the CSV/XLS listing or the
 * XML transfer by the purpose passed in. Init fills the month list, the year and the branch list
 * (the branches of the contract found for the end of the current period, or the settings' branch
 * when there is no contract) and shows the dialog only when that succeeds. Eksportuj copies the
 * choices into m_props and has wnioskiEksport validate them; on success the dialog closes with
 * m_Cancel cleared, otherwise it shows the message and focuses the control at fault.
 */
#include "orders_transfer/ui/dlgwnioskieksport.h"
#include "branches/oddzial.h"
#include "branches/oddzialy.h"
#include "contracts/umowactr.h"
#include "controls/ui/innumeric.h"
#include "orders_transfer/wnioskieksport.h"
#include "platform/core/clock.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/titlewidth.h"
#include "settings/ustawienia.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include "shell/okresbiezacyprops.h"
#include "shell/okresy.h"
#include <QBoxLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace {
// Names the dialog and is the owner under which Functions::Logged runs its handlers.
const QString kOwner = QStringLiteral("dlgWnioskiEksport");
}

dlgWnioskiEksport::dlgWnioskiEksport(Purpose purpose, QWidget *parent) : QDialog(parent) { buildUi(purpose); }

dlgWnioskiEksport::~dlgWnioskiEksport() = default;

void dlgWnioskiEksport::buildUi(Purpose purpose)
{
    setObjectName(kOwner);
    setWindowTitle(purpose == Purpose::Listing
                       ? QStringLiteral("Eksport wniosków do pliku w formacie CSV lub XLS (Microsoft Excel)")
                       : QStringLiteral("Funkcja eksportu wniosków w formacie XML do filii duzedavivaa"));
    // A fixed-size dialog with a title and a close button only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // A group box draws its border inside its own edges; a styled panel draws it astride them
    // and loses the top and left sides on a screen scaled by a fraction.
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("frOkres"));
    auto *label1 = new QLabel(QStringLiteral("Wnioski za okres :"), frame);
    dcMiesiac = new QComboBox(frame);
    dcMiesiac->setObjectName(QStringLiteral("dcMiesiac"));
    dcMiesiac->setMinimumWidth(160);
    // The dialog sees the month list's key presses so that Escape there closes it; see
    // eventFilter.
    dcMiesiac->installEventFilter(this);
    label1->setBuddy(dcMiesiac);
    txtRok = new InNumeric(frame);
    txtRok->setObjectName(QStringLiteral("txtRok"));
    txtRok->setINTEGERPART(4);
    txtRok->setDECIMALPART(0);
    txtRok->setAutoformat(1);
    txtRok->setAlignment_(1);
    txtRok->setMaximumWidth(70);
    auto *label2 = new QLabel(QStringLiteral("Filia :"), frame);
    dcFilie = new QComboBox(frame);
    dcFilie->setObjectName(QStringLiteral("dcFilie"));
    label2->setBuddy(dcFilie);
    auto *label3 = new QLabel(QStringLiteral("Uwaga. Nie należy tej funkcji używać do eksportu danych do JUV."), frame);
    QFont bold = label3->font();
    bold.setBold(true);
    label3->setFont(bold);
    label3->setWordWrap(true);
    QPalette red = label3->palette();
    red.setColor(QPalette::WindowText, QColor(192, 0, 0));
    label3->setPalette(red);

    auto *grid = new QGridLayout(frame);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(dcMiesiac, 0, 1);
    grid->addWidget(txtRok, 0, 2);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(dcFilie, 1, 1, 1, 2);
    grid->addWidget(label3, 2, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    cmdEksport = new QPushButton(QStringLiteral("Eksportuj"), this);
    cmdEksport->setObjectName(QStringLiteral("cmdEksport"));
    cmdEksport->setDefault(true);
    cmdAnuluj = new QPushButton(QStringLiteral("&Anuluj"), this);
    cmdAnuluj->setObjectName(QStringLiteral("cmdAnuluj"));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(cmdEksport, QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdAnuluj, QDialogButtonBox::RejectRole);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(buttons);
    // The title is read whole at any font size.
    setMinimumWidth(std::max(420, titleWidth(*this)));

    setTabOrder(dcMiesiac, txtRok);
    setTabOrder(txtRok, dcFilie);
    setTabOrder(dcFilie, cmdEksport);
    setTabOrder(cmdEksport, cmdAnuluj);

    // The handler runs inside Functions::Logged under the dialog's name and the handler's.
    connect(cmdEksport, &QPushButton::clicked, this,
            [this] { Functions::Logged(kOwner, "cmdEksport_Click", [this] { cmdEksport_Click(); }); });
    connect(cmdAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

void dlgWnioskiEksport::Init(quint8 Miesiac, int Rok)
{
    // Set before filling, so a failed fill, Anuluj or closing the window leaves the export
    // cancelled; only a valid cmdEksport_Click clears it.
    m_Cancel = true;
    const bool show = Functions::Logged(kOwner, "Init", [&] { return fill(Miesiac, Rok); });
    // A fill that fails because the branch list could not load never shows the dialog.
    if (show)
        ui::execDialog(*this);
}

bool dlgWnioskiEksport::fill(quint8 Miesiac, int Rok)
{
    QString ignored;
    // The contract is looked up by the end of the current period, or by today when no period is
    // set; the lookup's message is not shown.
    const QDate koniecOkresu = Global::gOkresBiezacy ? Global::gOkresBiezacy->DataDo() : dzclock::today();
    const std::int32_t idUmowy = umowaCtr::GetUmowaIdByRok(koniecOkresu, ignored);

    Recordset months;
    dcMiesiac->clear();
    if (okresy::Load(months, true))
        for (months.moveFirst(); !months.eof(); months.moveNext())
            dcMiesiac->addItem(Functions::NzStr(months.value(QStringLiteral("Okres"))),
                               int(months.value(QStringLiteral("Id")).toInt64().value_or(0)));
    // findData gives -1 when the month is not in the list, and the first item is chosen then.
    dcMiesiac->setCurrentIndex(std::max(0, dcMiesiac->findData(int(Miesiac))));
    // Year 0 means the current year.
    txtRok->setText(QString::number(Rok != 0 ? Rok : dzclock::today().year()));

    // Reset so nothing from an earlier Init is carried over.
    m_props = WnioskiEksportProps();
    QString preset;
    dcFilie->clear();
    if (idUmowy != 0) {
        Recordset filie;
        QString msg;
        // A failed branch load shows its message, if there is one, and keeps the dialog closed.
        if (!oddzialy::LoadFromUmowa(filie, idUmowy, msg)) {
            if (!msg.isEmpty())
                Functions::ShowMsg(msg, ui::MsgWarning, this);
            return false;
        }
        for (filie.moveFirst(); !filie.eof(); filie.moveNext())
            dcFilie->addItem(Functions::NzStr(filie.value(QStringLiteral("Nazwa"))),
                             Functions::NzStr(filie.value(QStringLiteral("Kod"))));
        auto domyslna = std::make_shared<oddzialProps>();
        domyslna->setidUmowa(idUmowy);
        oddzial::LoadDomyslny(domyslna, ignored);
        // The contract's default branch is the preset; the message of its load is ignored.
        preset = domyslna->Kod();
    } else {
        std::shared_ptr<ustawieniaProps> settings;
        QString msg;
        // With no contract the branch list stays empty and only the settings' branch code is kept;
        // a failed settings load is reported as information and the dialog still opens.
        if (!ustawienia::Load(settings, msg) && !msg.isEmpty())
            Functions::ShowMsg(msg, ui::MsgInformation, this);
        if (settings)
            preset = settings->KodOddzialu();
    }
    m_props.setKodFilii(preset);
    // If the preset is not among the branches, findData gives -1 and no branch is selected.
    dcFilie->setCurrentIndex(dcFilie->findData(preset));
    return true;
}

void dlgWnioskiEksport::cmdEksport_Click()
{
    // The month comes from the item data, held to 0..255 to fit quint8; an item without data gives
    // 0.
    m_props.setMiesiac(quint8(std::clamp<qint64>(dcMiesiac->currentData().toLongLong(), 0, 255)));
    // A year text that gives no whole number becomes 0.
    const auto rok = Functions::NzDec(Value(txtRok->text())).toInt64();
    m_props.setRok(int(rok.value_or(0)));
    // Without branches to choose from, the preset stands.
    if (dcFilie->count() > 0 && dcFilie->currentIndex() >= 0)
        m_props.setKodFilii(dcFilie->currentData().toString().trimmed());
    int invalid = -1;
    QString msg;
    wnioskiEksport eksport;
    // ValidWnioskiEksport fills invalid with the control to focus, read by CtrSetFocus as 0 month,
    // 1 year, 2 branch.
    if (eksport.ValidWnioskiEksport(m_props, invalid, msg)) {
        m_Cancel = false;
        accept();
        return;
    }
    if (!msg.isEmpty())
        Functions::ShowMsg(msg, ui::MsgWarning, this);
    // invalid left at -1 moves no focus.
    CtrSetFocus(invalid);
}

void dlgWnioskiEksport::CtrSetFocus(int code)
{
    switch (code) {
    case 0: dcMiesiac->setFocus(); break;
    case 1: txtRok->setFocus(); break;
    case 2: dcFilie->setFocus(); break;
    default: break;
    }
}

// Escape in the month list rejects the dialog and is consumed there; every other event goes on to
// QDialog.
bool dlgWnioskiEksport::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dcMiesiac && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
