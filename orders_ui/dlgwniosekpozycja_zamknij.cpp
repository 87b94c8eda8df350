// Closing the position dialog: the save and cancel ways, the question about unsaved
// changes and the whole-position check.
#include "controls/ui/innumeric.h"
#include "orders/wniosekpozycja.h"
#include "orders/wniosekpozycjaprops.h"
#include "orders/wniosekprops.h"
#include "orders_ui/dlgwniosekpozycja.h"
#include "platform/value/amount.h"
#include "shell/functions_log.h"
#include "shell/functions_sql.h"
#include "shell/logged.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <stdexcept>

namespace {

const QString kWindow = QStringLiteral("dlgWniosekPozycja");

}  // namespace

void dlgWniosekPozycja::cmdZapisz_Click()
{
    if (!m_WniosekPozycjaProps)
        return;
    wniosekPozycjaProps &pos = *m_WniosekPozycjaProps;
    bool proceed = false;
    Functions::Logged(kWindow, "cmdZapisz_Click", [&] {
        if (Functions::NzStr(Value(m_txtKodSrodka->text())) != pos.KodSrodka()) {
            bool cancel = false;
            KodSrodkaValidate(cancel);
            if (cancel)
                return;
        }
        if (number(m_txtIlosc) != Decimal(pos.Ilosc()))
            IloscValid();
        if (number(m_txtBrutto) != pos.Brutto().toDecimal()) {
            ValidProperty(5, m_txtBrutto);
            wniosekPozycja::CalculateRefundacja(pos, false, nullptr);
            showAmounts();
        } else if (number(m_txtRefundacja) != pos.Refundacja().toDecimal()) {
            pos.setRefundacja(amount::fromDecimal(number(m_txtRefundacja)));
            showAmounts();
        }
        m_Cancel = !pos.IsDirty();
        proceed = true;
    });
    if (proceed)
        tryClose();
}

void dlgWniosekPozycja::reject()
{
    tryClose();
}

void dlgWniosekPozycja::tryClose()
{
    bool close = true;
    Functions::Logged(kWindow, "Form_QueryUnload", [&] { close = queryUnload(); });
    if (close)
        QDialog::done(m_Cancel ? QDialog::Rejected : QDialog::Accepted);
}

bool dlgWniosekPozycja::queryUnload()
{
    if (!m_WniosekPozycjaProps || !m_WniosekPozycjaProps->IsDirty())
        return true;
    if (m_Cancel) {
        const int answer = Functions::ShowMsg(QStringLiteral("Czy chcesz zapisać zmiany?"),
                                              ui::MsgQuestionYesNoCancel, this);
        if (answer == ui::MsgCancel)
            return false;
        if (answer != ui::MsgYes)
            return true;
    }
    if (check()) {
        m_Cancel = false;
        return true;
    }
    m_Cancel = true;
    return false;
}

bool dlgWniosekPozycja::check()
{
    std::int32_t field = 0;
    QString msg;
    if (wniosekPozycja::ValidWniosekPozycja(*m_WniosekPozycjaProps, m_order->idUmowa(), m_order->Data(), field, msg))
        return true;
    if (!Functions::NzStr(Value(msg)).isEmpty())
        Functions::ShowMsg(msg, ui::MsgWarning, this);
    CtrSetFocus(field);
    return false;
}

void dlgWniosekPozycja::CtrSetFocus(int fieldCode)
{
    QWidget *target = nullptr;
    switch (fieldCode) {
    case 2: target = m_txtKodSrodka; break;
    case 5: target = m_txtBrutto; break;
    case 6: target = m_txtRefundacja; break;
    case 8: target = m_dtpOkresOd; break;
    case 9: target = m_dtpOkresDo; break;
    case 11: target = m_dcKodySwiadczen; break;
    default: return;
    }
    if (!target->isEnabled()) {
        Functions::LogErr(0, QStringLiteral("the control cannot take the focus"),
                          Functions::Location(QStringLiteral("dlgWniosekPozycja"), QStringLiteral("CtrSetFocus")));
        return;
    }
    target->setFocus();
}
