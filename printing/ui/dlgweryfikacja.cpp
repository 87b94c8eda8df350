/*
 * Builds a fixed-size dialog with a month combo and a four-digit year box, and keeps the chosen
 * period in m_Okres. Init empties m_Okres, presets today's year and month, fills the combo from
 * okresy::Load and runs the dialog modally. While Init fills the controls, m_Loading mutes the
 * handlers that write the combo and the year into m_Okres. The action button checks the year
 * again, has WeryfikacjaRpt build the report for DataOd..DataDo of m_Okres and passes it to
 * showPreview, after which the dialog is still open.
 */
#include "printing/ui/dlgweryfikacja.h"
#include "controls/ui/actiondialog.h"
#include "controls/ui/busycursor.h"
#include "controls/ui/innumeric.h"
#include "platform/core/clock.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messageservice.h"
#include "printing/ui/podglad.h"
#include "printing/weryfikacjarpt.h"
#include "shell/functions.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include "shell/okresy.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kDialog = QStringLiteral("dlgWeryfikacja");

// Turns the year box's text into a plain integer string; when it yields no 64-bit integer the
// result is "0", which ValidRok then judges.
QString yearText(const QString &text)
{
    return QString::number(Functions::NzDec(Value(text)).toInt64().value_or(0));
}

}  // namespace

dlgWeryfikacja::dlgWeryfikacja(QWidget *parent) : QDialog(parent)
{
    setObjectName(kDialog);
    setWindowTitle(QStringLiteral("Weryfikacja wniosków"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Frame1 = new QGroupBox(QStringLiteral("Weryfikacja wniosków za okres"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *label = new QLabel(QStringLiteral("&Okres :"), Frame1);
    dcMiesiac = new QComboBox(Frame1);
    dcMiesiac->setObjectName(QStringLiteral("dcMiesiac"));
    dcMiesiac->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Esc pressed while the combo has focus goes through eventFilter below, which closes the
    // dialog.
    dcMiesiac->installEventFilter(this);
    label->setBuddy(dcMiesiac);
    txtRok = new InNumeric(Frame1);
    txtRok->setObjectName(QStringLiteral("txtRok"));
    // Four integer digits and no decimals, so the box holds a year such as 2024.
    txtRok->setINTEGERPART(4);
    txtRok->setDECIMALPART(0);
    txtRok->setAutoformat(1);
    auto *grid = new QGridLayout(Frame1);
    grid->addWidget(label, 0, 0);
    grid->addWidget(dcMiesiac, 0, 1);
    grid->addWidget(txtRok, 0, 2);

    // The action button is named "cmdExit" but builds the report; the cancel button closes the
    // dialog.
    const actiondialog::Buttons buttons =
        actiondialog::layOut(*this, Frame1, QStringLiteral("&Wyświetl raport"), "cmdExit");
    cmdExit = buttons.action;
    cmdAnuluj = buttons.cancel;

    setTabOrder(dcMiesiac, txtRok);
    setTabOrder(txtRok, cmdExit);

    connect(cmdExit, &QPushButton::clicked, this,
            [this] { Functions::Logged(kDialog, "cmdExit_Click", [this] { cmdExit_Click(); }); });
    // addItem and setCurrentIndex in Init change the index more than once; the guard keeps those
    // steps out of m_Okres, and Init sets the month itself.
    connect(dcMiesiac, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_Loading)
            m_Okres.setMiesiac(quint8(dcMiesiac->currentData().toInt()));
    });
    // The year is checked when the box loses focus, not on each keystroke.
    connect(txtRok, &InNumeric::ITSLostFocus, this, [this] {
        if (!m_Loading)
            Functions::Logged(kDialog, "ValidProperty", [this] { ValidProperty(); });
    });
}

void dlgWeryfikacja::Init()
{
    // The dialog is shown only when the lambda gives true.
    const bool show = Functions::Logged(kDialog, "Init", [this] {
        m_Loading = true;
        const QDate today = dzclock::today();
        // A fresh period: this year, month 0 until the month list loads; if Load fails, the month
        // stays 0.
        m_Okres = okresProps();
        m_Okres.setRok(QString::number(today.year()));
        m_Okres.setMiesiac(0);
        Recordset months;
        if (okresy::Load(months, false)) {
            dcMiesiac->clear();
            for (months.moveFirst(); !months.eof(); months.moveNext())
                dcMiesiac->addItem(Functions::NzStr(months.value(QStringLiteral("Okres"))),
                                   int(months.value(QStringLiteral("Id")).toInt64().value_or(0)));
            // The item data is the row's Id, so findData selects the item whose Id equals today's
            // month; with no such item the index becomes -1 while m_Okres still holds today's
            // month.
            m_Okres.setMiesiac(quint8(today.month()));
            dcMiesiac->setCurrentIndex(dcMiesiac->findData(today.month()));
        }
        txtRok->setText(m_Okres.Rok());
        m_Cancel = true;
        m_Loading = false;
        return true;
    });
    // Cleared again outside the lambda, so that if the lambda stops before its own reset and
    // Logged still returns, the handlers are not left muted.
    m_Loading = false;
    if (show)
        ui::execDialog(*this);
}

void dlgWeryfikacja::ValidProperty()
{
    // An accepted year is stored; a rejected one puts the focus back and shows the last accepted
    // year again.
    const QString rok = yearText(txtRok->text());
    if (okresy::ValidRok(rok)) {
        m_Okres.setRok(rok);
    } else {
        txtRok->setFocus();
        txtRok->setText(m_Okres.Rok());
    }
}

bool dlgWeryfikacja::eventFilter(QObject *watched, QEvent *event)
{
    // The key is consumed so that the combo does not handle Esc as well.
    if (watched == dcMiesiac && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void dlgWeryfikacja::cmdExit_Click()
{
    std::unique_ptr<report::Report> raport;
    QString msg;
    {
        // The busy cursor lasts through the check and the build and ends at the block's close,
        // before a message box or the preview; the early returns end it too.
        BusyCursor busy(this);
        const QString rok = yearText(txtRok->text());
        if (!okresy::ValidRok(rok)) {
            Functions::ShowMsg(QStringLiteral("Podano niepoprawny rok"), ui::MsgInformation, this);
            txtRok->setFocus();
            return;
        }
        m_Okres.setRok(rok);
        // The report object stays owned here; showPreview only borrows it and returns when the
        // viewer closes, and the report is freed when this method returns.
        if (!WeryfikacjaRpt().ShowReport(m_Okres.DataOd(), m_Okres.DataDo(), raport, msg)) {
            // A failure with an empty message ends silently.
            if (!msg.isEmpty())
                Functions::ShowMsg(msg, ui::MsgWarning, this);
            return;
        }
    }
    printing::showPreview(*raport, QStringLiteral("Weryfikacja wniosków - Lista błędów"), this);
}
