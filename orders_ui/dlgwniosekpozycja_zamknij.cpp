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
#include "shell/msgbox.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <stdexcept>

namespace {

const QString kWindow = QStringLiteral("dlgWniosekPozycja");

}  // namespace

// Saves only when there is a record and takeFields succeeds. m_Cancel is set when nothing changed,
// so a clean record closes as rejected without a question. A dirty one skips the question and goes
// straight to check().
void dlgWniosekPozycja::cmdZapisz_Click()
{
    if (!m_WniosekPozycjaProps)
        return;
    if (!takeFields(true))
        return;
    m_Cancel = !m_WniosekPozycjaProps->IsDirty();
    tryClose();
}

// QDialog routes Escape and closing the window here, so each of them meets the save question in
// queryUnload.
void dlgWniosekPozycja::reject()
{
    // Leaving does not stop at a refused value: the question and the closing check
    // decide what happens to the changes.
    if (m_WniosekPozycjaProps)
        takeFields(false);
    tryClose();
}

// Pushes values typed but not yet stored into the record, in a fixed order: code, product id,
// quantity, gross or refund, service code, start month, end month. Returns false when it stopped
// at a refused code or product id, or when the lambda was left before its end.
bool dlgWniosekPozycja::takeFields(bool stopAtRefusal)
{
    wniosekPozycjaProps &pos = *m_WniosekPozycjaProps;
    bool proceed = false;
    Functions::Logged(kWindow, "takeFields", [&] {
        // A code or product id already refused is not checked (and refused) again.
        bool cancel = false;
        if (!m_txtKodSrodka->isReadOnly() && Functions::NzStr(Value(m_txtKodSrodka->text())) != pos.KodSrodka()
            && m_txtKodSrodka->text() != m_checkedKod) {
            // Recorded before the check, so a refused text is remembered even after validation
            // clears the stored code.
            m_checkedKod = m_txtKodSrodka->text();
            KodSrodkaValidate(cancel);
            if (cancel && stopAtRefusal)
                return;
        }
        if (m_inIdProdHandl->isEnabled() && m_inIdProdHandl->text() != m_checkedIdProdHandl) {
            cancel = false;
            m_checkedIdProdHandl = m_inIdProdHandl->text();
            inIdProdHandl_Validate(cancel);
            if (cancel && stopAtRefusal)
                return;
        }
        // IloscValid may recopy the item, and so change the limit and the refund.
        if (number(m_txtIlosc) != Decimal(pos.Ilosc()))
            IloscValid();
        // A changed gross wins: the refund is recalculated without the order, and a refund typed
        // in the same visit is not stored. Only with an unchanged gross is the typed refund
        // stored, and then without the over-limit warning of ValidProperty(6).
        if (number(m_txtBrutto) != pos.Brutto().toDecimal()) {
            ValidProperty(5, m_txtBrutto);
            wniosekPozycja::CalculateRefundacja(pos, false, nullptr);
            showAmounts();
        } else if (number(m_txtRefundacja) != pos.Refundacja().toDecimal()) {
            pos.setRefundacja(amount::fromDecimal(number(m_txtRefundacja)));
            showAmounts();
        }
        if (m_dcKodySwiadczen->isEnabled() && m_dcKodySwiadczen->currentIndex() >= 0)
            dcKodySwiadczen_Click();
        // An unchecked start box compares as null against the stored start.
        if (m_dtpOkresOd->isEnabled() && okresOdValue() != pos.OkresOd())
            dtpOkresOd_Store();
        // A covered end month shows no value of its own: the picker's date is not the user's.
        if (m_dtpOkresDo->isEnabled() && m_picOkresDo->isHidden()) {
            const QDate d = m_dtpOkresDo->date();
            if (pos.OkresDo() != QDate(d.year(), d.month(), 1))
                dtpOkresDo_Store();
        }
        proceed = true;
    });
    return proceed;
}

// Closes only when queryUnload agrees. m_Cancel, as queryUnload leaves it, picks Rejected or
// Accepted.
void dlgWniosekPozycja::tryClose()
{
    bool close = true;
    Functions::Logged(kWindow, "Form_QueryUnload", [&] { close = queryUnload(); });
    if (close)
        QDialog::done(m_Cancel ? QDialog::Rejected : QDialog::Accepted);
}

// No record, or a clean one, closes at once. On the cancel way the user is asked: Cancel stays
// open, No closes and discards, and Yes goes on like a save. A save that passes check() closes as
// accepted. A failing one keeps the dialog open and sets m_Cancel, so a later leave asks again.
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

// ValidWniosekPozycja returns the code of the failing field and a message; the message is shown
// when non-empty, and that field takes the focus.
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

// Codes without a control here, such as 3, are ignored; a disabled control is logged as an error
// instead of taking the focus.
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
