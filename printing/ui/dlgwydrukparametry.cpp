/*
 * Lists supplier branches in a combo, each item showing Nazwa and carrying Kod, so that statements
 * of one report can be built for one branch or for all. Init range-checks the sort key, keeps the
 * report id, kind and sort key, titles the dialog by kind, loads the branches of the year's
 * contract (or the general list) and runs the dialog modally. cmdView_Click turns the choice into
 * a code and name, empty for all branches, and sends it to the summary or detail builder by kind.
 * Each builder names the document and hands the report to showPreview.
 */
#include "printing/ui/dlgwydrukparametry.h"
#include "branches/oddzialy.h"
#include "contracts/umowactr.h"
#include "controls/ui/actiondialog.h"
#include "controls/ui/busycursor.h"
#include "platform/report/report.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messageservice.h"
#include "printing/ui/podglad.h"
#include "printing/zestawienienazwa.h"
#include "printing/zestawienierpt.h"
#include "shell/functions.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
const QString kDialog = QStringLiteral("dlgWydrukParametry");
// The code of the entry that stands for all branches; choosing it sends an empty code and name to
// the builders.
const QString kWszystkie = QStringLiteral("-");
}  // namespace

dlgWydrukParametry::dlgWydrukParametry(QWidget *parent) : QDialog(parent)
{
    setObjectName(kDialog);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Frame1 = new QGroupBox(QStringLiteral("Utwórz zestawienie:"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *label = new QLabel(QStringLiteral("Nazwa filii :"), Frame1);
    dcFilie = new QComboBox(Frame1);
    dcFilie->setObjectName(QStringLiteral("dcFilie"));
    dcFilie->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Keeps the combo at least 30 characters wide.
    dcFilie->setMinimumContentsLength(30);
    dcFilie->installEventFilter(this);
    label->setBuddy(dcFilie);
    auto *grid = new QGridLayout(Frame1);
    grid->addWidget(label, 0, 0);
    grid->addWidget(dcFilie, 0, 1);
    // The combo column takes the spare width of the frame.
    grid->setColumnStretch(1, 1);

    const actiondialog::Buttons buttons =
        actiondialog::layOut(*this, Frame1, QStringLiteral("&Podgląd"), "cmdView");
    cmdView = buttons.action;
    cmdAnuluj = buttons.cancel;

    setTabOrder(dcFilie, cmdView);

    connect(cmdView, &QPushButton::clicked, this,
            [this] { Functions::Logged(kDialog, "cmdView_Click", [this] { cmdView_Click(); }); });
}

void dlgWydrukParametry::Init(std::int32_t raportId, std::int32_t WydrukRodzaj, std::int32_t SortWg, std::int16_t Rok)
{
    const bool show = Functions::Logged(kDialog, "Init", [&] {
        // Checked before the narrowing cast to uint8_t, which would otherwise wrap, e.g. 256 to 0.
        if (SortWg < 0 || SortWg > 255)
            throw std::out_of_range("SortWg poza zakresem 0..255");
        m_sortWg = std::uint8_t(SortWg);
        m_rodzaj = WydrukRodzaj;
        m_raportId = raportId;
        // A kind other than 0, 1 or 2 gets an empty title, and cmdView_Click ignores clicks for
        // it.
        if (WydrukRodzaj == 0)
            setWindowTitle(QStringLiteral("Zestawienie zbiorcze"));
        else if (WydrukRodzaj == 1 || WydrukRodzaj == 2)
            setWindowTitle(QStringLiteral("Zestawienie szczegółowe"));
        else
            setWindowTitle(QString());

        QString msg;
        // The contract is looked up for 1 January of Rok; 0 means none was found.
        const std::int32_t idUmowy = umowaCtr::GetUmowaIdByRok(QDate(Rok, 1, 1), msg);
        Recordset filie;
        // Cleared so that only the branch loading's message decides the warning below; a message
        // from the contract lookup is not shown.
        msg.clear();
        const bool ok = idUmowy != 0 ? oddzialy::LoadForWydrukFromUmowa(filie, idUmowy, msg)
                                     : oddzialy::LoadForWydruk(filie, msg);
        // Only a failure that comes with a message stops Init; a failure with a blank message goes
        // on and fills the combo from filie.
        if (!ok && !msg.trimmed().isEmpty()) {
            Functions::ShowMsg(msg, ui::MsgWarning, this);
            return false;
        }
        // Cleared first so that a second Init does not add the list twice.
        dcFilie->clear();
        for (filie.moveFirst(); !filie.eof(); filie.moveNext())
            dcFilie->addItem(Functions::NzStr(filie.value(QStringLiteral("Nazwa"))),
                             Functions::NzStr(filie.value(QStringLiteral("Kod"))));
        // findData gives -1, and so no selection, when the list has no entry with the all-branches
        // code.
        dcFilie->setCurrentIndex(dcFilie->findData(kWszystkie));
        return true;
    });
    if (show)
        ui::execDialog(*this);
}

bool dlgWydrukParametry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dcFilie && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void dlgWydrukParametry::cmdView_Click()
{
    // Trimmed before the compare, so the all-branches entry is recognised even with padding in its
    // code.
    const QString wybrany = dcFilie->currentData().toString().trimmed();
    QString kod, nazwa;
    if (wybrany != kWszystkie) {
        kod = wybrany;
        nazwa = dcFilie->currentText().trimmed();
    }
    // Kinds 1 and 2 both take the detail builder, which picks its definitions by kind.
    if (m_rodzaj == 0)
        Functions::Logged(kDialog, "ZestawienieZbiorcze", [&] { ZestawienieZbiorcze(kod, nazwa); });
    else if (m_rodzaj == 1 || m_rodzaj == 2)
        Functions::Logged(kDialog, "ZestawienieSzczegolowe", [&] { ZestawienieSzczegolowe(kod, nazwa); });
}

void dlgWydrukParametry::ZestawienieZbiorcze(const QString &kod, const QString &nazwa)
{
    std::unique_ptr<report::Report> raport;
    QString msg;
    // kod and nazwa are empty when all branches were chosen.
    if (!ZestawienieZbiorczeRpt().ShowReport(m_raportId, kod, nazwa, m_sortWg, raport, msg)) {
        if (!msg.trimmed().isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, this);
        return;
    }
    // The document name comes from the report id and the kind.
    raport->setDocumentName(zestawienie::nazwaDokumentu(m_raportId, m_rodzaj));
    printing::showPreview(*raport, QStringLiteral("Zestawienie zbiorcze"), this);
}

void dlgWydrukParametry::ZestawienieSzczegolowe(const QString &kod, const QString &nazwa)
{
    std::unique_ptr<report::Report> raport;
    QString msg;
    bool ok = false;
    {
        // The busy cursor covers only the build and ends before a warning or the preview is shown.
        BusyCursor busy(this);
        ZestawienieSzczegolyRpt rpt;
        // Kind 1 uses the first set of definitions; any other kind reaching here (only 2, given
        // cmdView_Click) uses the second.
        ok = m_rodzaj == 1 ? rpt.ShowReportVer10(m_raportId, kod, nazwa, m_sortWg, raport, msg)
                           : rpt.ShowReportVer20(m_raportId, kod, nazwa, m_sortWg, raport, msg);
    }
    if (!ok) {
        if (!msg.trimmed().isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, this);
        return;
    }
    raport->setDocumentName(zestawienie::nazwaDokumentu(m_raportId, m_rodzaj));
    printing::showPreview(*raport, QStringLiteral("Zestawienie szczegółowe"), this);
}
