// Closing the order dialog: the question about unsaved changes, the whole-order
// validation, saving through the order services, "Zapisz i Nowy", and the field checks
// that keep every box within its field's length.
#include "orders_ui/dlgwniosek_impl.h"
#include "contracts/umowactr.h"
#include "contracts/umowaprops.h"
#include "controls/ui/innumeric.h"
#include "orders/wniosek.h"
#include "orders/wniosekprops.h"
#include "orders/wniosekrules.h"
#include "platform/ui/onscreen.h"
#include "settings/ustawienia.h"
#include "settings/ustawieniaprops.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/msgbox.h"
#include "shell/okresbiezacyprops.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

using namespace Global;

void dlgWniosek::Impl::setSaveButtons(bool dirty)
{
    // Save and Save-and-New are enabled only while there is something to save.
    cmdZapisz->setEnabled(dirty);
    cmdSaveAndNew->setEnabled(dirty);
}

// Checks a text box against its field's rule and, when it passes, stores the text in the order.
// Codes 0, 8, 10 and 24 are the PESEL, branch code, document number and disease code; any other
// code is ignored.
void dlgWniosek::Impl::ValidProperty(int code, QLineEdit *control)
{
    wniosekProps &w = *m_WniosekProps;
    const QString text = control->text();
    bool ok = false;
    QString current;
    std::function<void(const QString &)> store;
    switch (code) {
    case 0:
        ok = wniosek::ValidPesel(text);
        current = w.Pesel();
        store = [&w](const QString &v) { w.setPesel(v); };
        break;
    case 8:
        ok = wniosek::ValidKodOddzialu(text);
        current = w.KodOddzialu();
        store = [&w](const QString &v) { w.setKodOddzialu(v); };
        break;
    case 10:
        ok = wniosek::ValidNrDokumentu(text);
        current = w.NrDokumentu();
        store = [&w](const QString &v) { w.setNrDokumentu(v); };
        break;
    case 24:
        ok = wniosek::ValidKodSchorzenia(text);
        current = w.KodSchorzenia();
        store = [&w](const QString &v) { w.setKodSchorzenia(v); };
        break;
    default:
        return;
    }
    // A rejected text is replaced by the stored value; with nothing stored, the box keeps the
    // rejected text.
    if (ok)
        store(Functions::NzStr(Value(text)));
    else if (!current.isEmpty())
        control->setText(current);
}

// Focuses the control tied to a validation code; unknown codes and disabled controls are left
// alone.
void dlgWniosek::Impl::CtrSetFocus(int code)
{
    QWidget *target = nullptr;
    switch (code) {
    case 0: target = txtPesel; break;
    case 8: target = txtKodOddzialu; break;
    case 10: target = txtNrDokumentu; break;
    case 15: target = cmdAdd; break;
    case 18: target = dcTypZlecenia; break;
    case 21: target = dcRodzajZlecenia; break;
    case 23: target = dtpDataZlecenia; break;
    case 24: target = txtKodSchorzenia; break;
    case 26: target = dtpDataOd; break;
    case 27: target = txtLpWniosku; break;
    case 29: target = dcUprawnienia; break;
    default: return;
    }
    if (target->isEnabled())
        target->setFocus(Qt::OtherFocusReason);
}

bool dlgWniosek::Impl::saveSteps()
{
    wniosekProps &w = *m_WniosekProps;
    std::int32_t code = 0;
    QString msg;
    // A failed check either asks or warns. For confirmable codes, Yes saves anyway. A blank
    // message is not shown but still stops the save.
    if (!wniosekRules::ValidWniosek(w, code, msg)) {
        const bool confirmable = wniosekRules::IsPotwierdzenie(code);
        bool refused = true;
        if (confirmable) {
            refused = Functions::ShowMsg(msg, ui::MsgQuestionYesNo, &q) != ui::MsgYes;
        } else if (!msg.trimmed().isEmpty()) {
            Functions::ShowMsg(msg, ui::MsgWarning, &q);
        }
        // On refusal, focus moves to the offending control and both flags are reset, so
        // QueryUnload keeps the dialog on this order.
        if (refused) {
            CtrSetFocus(code);
            m_Cancel = true;
            m_SaveAndNew = false;
            return false;
        }
    }
    msg.clear();
    // Reached only after the rules passed or were confirmed.
    if (!wniosek::Save(w, msg)) {
        if (!msg.isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, &q);
        m_Cancel = true;
        m_SaveAndNew = false;
        return false;
    }
    return true;
}

void dlgWniosek::Impl::prepareNext()
{
    // Resets the flags and reloads the list with 0 before starting a blank order.
    m_Cancel = true;
    if (m_RefreshGrid)
        m_RefreshGrid(0);
    auto next = std::make_shared<wniosekProps>();
    // In UI version 1, with a current period, the new order takes the contract of that period's
    // year.
    if (gUIVersion == 1 && gOkresBiezacy) {
        umowaProps umowa;
        QString msg;
        umowaCtr::LoadByRok(umowa, gOkresBiezacy->Rok(), msg);
        next->setidUmowa(umowa.IDUmowy());
        next->setKodUmowy(umowa.KodUmowy());
    }
    QString msg;
    // Takes the next order number, then reopens the dialog in the same mode.
    wniosek::GetLp4Wniosek(*next, msg);
    InitValue(std::move(next), workMode);
    m_SaveAndNew = false;
    // The blank order starts where its hint says: the period, then the patient.
    ui::showFromTop(q);
}

bool dlgWniosek::Impl::QueryUnload()
{
    if (!m_WniosekProps)
        return true;
    wniosekProps &w = *m_WniosekProps;
    bool close = true;
    // Values the dialog may not have stored yet are written into the order first, so IsDirty
    // reflects them. View mode leaves the order untouched, and an empty type choice keeps the
    // stored type.
    if (workMode != View) {
        if (dtpDataDo->date() != w.Data())
            w.setData(dtpDataDo->date());
        const QString rodzaj = comboCode(dcRodzajZlecenia);
        if (!rodzaj.isEmpty() && rodzaj != w.Rodzaj())
            w.setRodzaj(rodzaj);
    }
    if (w.IsDirty()) {
        // While m_Cancel is set the user is asked; otherwise the order is saved without asking. In
        // both paths a failed save keeps the dialog open.
        if (m_Cancel) {
            switch (Functions::ShowMsg(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgQuestionYesNoCancel, &q)) {
            case ui::MsgYes:
                if (saveSteps())
                    m_Cancel = false;
                else
                    close = false;
                break;
            case ui::MsgNo:
                break;
            default:
                return false;  // stays open on the same order; the period is not touched
            }
        } else if (!saveSteps()) {
            close = false;
        }
    }
    // Save-and-new after a successful save keeps the dialog open on a blank order.
    if (close && !m_Cancel && m_SaveAndNew) {
        prepareNext();
        close = false;
    }
    // Settings are saved whenever they changed, whether or not the dialog closes.
    if (m_Ustawienia && m_Ustawienia->IsDirty()) {
        QString msg;
        ustawienia::Save(m_Ustawienia, msg);
    }
    // The current period is cancelled only when the dialog closes without a save.
    if (close && m_Cancel && gOkresBiezacy)
        gOkresBiezacy->Cancel();
    return close;
}
