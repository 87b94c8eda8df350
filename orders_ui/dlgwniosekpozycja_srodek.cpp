// The item of a position: the typed code, the catalogue picker, the details view, and
// the recalculation of limit, refund and co-payment that follows every change.
#include "catalogue/srodek.h"
#include "catalogue/srodekprops.h"
#include "catalogue/ui/dlgpozycjasrodka.h"
#include "catalogue/ui/frmsrodki.h"
#include "controls/ui/innumeric.h"
#include "orders/wniosekpozycja.h"
#include "orders/wniosekpozycjaprops.h"
#include "orders/wniosekprops.h"
#include "orders_ui/dlgwniosekpozycja.h"
#include "platform/value/amount.h"
#include "settings/ustawienia.h"
#include "settings/ustawieniaprops.h"
#include "shell/functions_log.h"
#include "shell/functions_sql.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <stdexcept>


namespace {

// Window name given to Functions::Logged together with each operation's name.
const QString kWindow = QStringLiteral("dlgWniosekPozycja");
// Line break joining the sentences of the warning boxes below.
const QString kCrLf = QStringLiteral("\r\n");

// Rounds to a whole number and narrows it to 32 bits. A value with no 64-bit form, or one outside
// the int32 range, throws std::overflow_error. For example, 3000000000 leaves the calling code by
// exception instead of wrapping.
std::int32_t toInt32(const Decimal &d)
{
    // toInt64 gives an empty optional when the rounded value has no 64-bit integer form.
    const auto v = d.rounded(0).toInt64();
    if (!v || *v < INT32_MIN || *v > INT32_MAX)
        throw std::overflow_error("number out of range");
    return std::int32_t(*v);
}

// The settings as stored now; null when they cannot be read.
std::shared_ptr<ustawieniaProps> settingsNow()
{
    // The message from Load is discarded, and each caller decides what a null result means:
    // warnMissingLimits takes it as warnings off, IloscValid as the quantity check on.
    std::shared_ptr<ustawieniaProps> s;
    QString msg;
    if (!ustawienia::Load(s, msg))
        return nullptr;
    return s;
}

}  // namespace

// Runs when the typed code is left, or when takeFields finds it changed. cancel is raised only
// when the code is unknown or refused for monthly supply, and the stored code is then cleared.
// Nothing happens while loading, or when the typed text equals the stored code.
void dlgWniosekPozycja::KodSrodkaValidate(bool &cancel)
{
    wniosekPozycjaProps &pos = *m_WniosekPozycjaProps;
    const QString typed = Functions::NzStr(Value(m_txtKodSrodka->text()));
    if (m_Loading || typed == pos.KodSrodka())
        return;
    // ValidProperty(2) stores the typed code if wniosekPozycja::ValidKodSrodka accepts it;
    // otherwise it puts the stored code back into the box.
    Functions::Logged(kWindow, "KodSrodkaValidate", [&] {
        ValidProperty(2, m_txtKodSrodka);
        // The description is blanked before the lookup, so a failed or refused code leaves no
        // description of a previous item.
        m_txtOpis->setPlainText(QString());
        srodekProps item;
        // Read again because ValidProperty may have replaced the text with the stored code.
        item.setKod(Functions::NzStr(Value(m_txtKodSrodka->text())));
        // With an order, the lookup is narrowed by the typed product id and by the order's
        // contract and issue date; without one, only the code is set.
        if (m_order) {
            item.setIdProdHandl(toInt32(number(m_inIdProdHandl)));
            item.setidUmowa(m_order->idUmowa());
            item.setdataWydania(m_order->Data());
        }
        QString msg;
        // A failed load shows its message only when there is one, and leaves cancel false.
        if (!srodek::Load(item, msg)) {
            if (!msg.isEmpty())
                Functions::ShowMsg(msg, ui::MsgWarning, this);
            m_txtOpis->setPlainText(QString());
            return;
        }
        // Id 0 means no catalogue row matched the code.
        if (item.id() == 0) {
            Functions::ShowMsg(QStringLiteral("W bazie nie odnaleziono środka o podanym kodzie!"),
                               ui::MsgWarning, this);
            pos.setKodSrodka(QString());
            cancel = true;
            return;
        }
        // Here only an item with no contract (idUmowa 0) is subject to the monthly-supply refusal
        // and the missing-limit warnings; the picker applies both to every item.
        if (item.idUmowa() == 0 && refusedForMonthlySupply(item)) {
            pos.setKodSrodka(QString());
            cancel = true;
            return;
        }
        if (item.idUmowa() == 0)
            warnMissingLimits(item, false);
        // Copies the item into the position and recalculates limit, refund and co-payment.
        PrzepiszDaneSrodka(item);
    });
    // Runs after the lambda whatever its outcome, refusals included, but not after the early
    // return above.
    showDetailsWhenItem();
}

// Refuses only an item marked for monthly supply (ZaopatrzenieComiesieczne 1) whose IloscSztuk is
// zero. Flag 1 with quantity 0 is refused with the warning; flag 1 with quantity 2 passes. The
// caller decides what a refusal does to the position.
bool dlgWniosekPozycja::refusedForMonthlySupply(const srodekProps &item)
{
    if (item.ZaopatrzenieComiesieczne() != 1 || !item.IloscSztuk().isZero())
        return false;
    Functions::ShowMsg(QStringLiteral("Dla wybranego środka nie można określić limitu ceny.") + kCrLf
                           + QStringLiteral("Jeśli zaznaczony jest parametr: Zaopatrzenie comiesięczne konieczne jest "
                                            "podanie limitu ilościowego!")
                           + kCrLf
                           + QStringLiteral("Proszę uzupełnić brakujące dane i ponownie dodać środek do wniosku!"),
                       ui::MsgWarning, this);
    return true;
}

// Informs and never refuses, and only for items of type "S". With
// OstrzegajOBrakuOkresuObowiazywania set to 1, the message appears when either the quantity or the
// period is zero. Otherwise, unreadable settings included, only a zero quantity is reported.
// picker changes only the wording of the first sentence.
void dlgWniosekPozycja::warnMissingLimits(const srodekProps &item, bool picker)
{
    const auto s = settingsNow();
    const bool ostrzegaj = s && s->OstrzegajOBrakuOkresuObowiazywania() == 1;
    if (item.Typ() != QLatin1String("S"))
        return;
    if (ostrzegaj && (item.IloscSztuk().isZero() || item.okres() == 0)) {
        const QString first = picker
            ? QStringLiteral("Dla wybranego środka nie określono limitu ilościowego i długości okresu ważności!")
            : QStringLiteral("Dla wybranego środka nie określono limitu ilościowego i długości okresu!");
        Functions::ShowMsg(first + kCrLf
                               + QStringLiteral("Brak tej informacji będzie miał wpływ na błędne wyliczanie kwoty "
                                                "refundacji i daty karencji."),
                           ui::MsgInformation, this);
    } else if (!ostrzegaj && item.IloscSztuk().isZero()) {
        Functions::ShowMsg(QStringLiteral("Dla wybranego środka nie określono limitu ilościowego!") + kCrLf
                               + QStringLiteral("Brak tej informacji będzie miał wpływ na błędne wyliczanie kwoty "
                                                "refundacji."),
                           ui::MsgInformation, this);
    }
}

// Picks an item from the catalogue list, seeded with the typed code. A refusal here leaves the
// position untouched, whereas the typed-code path clears the stored code and raises cancel.
void dlgWniosekPozycja::cmdPacjenci_Click()
{
    Functions::Logged(kWindow, "cmdPacjenci_Click", [&] {
        frmSrodki picker(this);
        picker.Init(Functions::NzStr(Value(m_txtKodSrodka->text())), 0);
        // Cancelling the picker, or picking nothing, changes nothing.
        if (picker.Cancel() || !picker.srodekProps())
            return;
        const ::srodekProps &item = *picker.srodekProps();
        if (refusedForMonthlySupply(item))
            return;
        warnMissingLimits(item, true);
        PrzepiszDaneSrodka(item);
    });
}

// Shows the details of the stored code, not of text typed and not yet validated; without a stored
// code nothing opens.
void dlgWniosekPozycja::btnSrodek_Click()
{
    if (m_WniosekPozycjaProps->KodSrodka().isEmpty())
        return;
    Functions::Logged(kWindow, "btnPokazSrodek_Click", [&] {
        auto item = std::make_shared<srodekProps>();
        item->setKod(m_WniosekPozycjaProps->KodSrodka());
        item->setidUmowa(m_order->idUmowa());
        item->setdataWydania(m_order->Data());
        dlgPozycjaSrodka details(this);
        details.Init(item);
    });
}

// Copies the item into the position and recalculates in a fixed order. The quantity and period
// defaults come first, because the limit is computed from the period length. The limit and refund
// percentage follow, then the refund, and the controls last.
void dlgWniosekPozycja::PrzepiszDaneSrodka(const srodekProps &item)
{
    wniosekPozycjaProps &pos = *m_WniosekPozycjaProps;
    Functions::Logged(kWindow, "PrzepiszDaneSrodka", [&] {
        pos.setIdProdHandl(item.IdProdHandl());
        pos.setKodSrodka(item.Kod());
        pos.setKodSwiadczenia(item.KodSwiadczenia());
        // A quantity already on the position is kept. Only 0 takes the item's IloscSztuk, which
        // throws when outside the int32 range.
        if (pos.Ilosc() == 0)
            pos.setIlosc(toInt32(item.IloscSztuk()));
        // A missing or zero period length becomes 1.
        if (pos.OkresVivediziradeDlugosc().value_or(0) == 0)
            pos.setOkresVivediziradeDlugosc(1);
        // Clamped to fit the uint8 argument: 300 becomes 255 and a negative length becomes 0.
        const int dlugosc = std::clamp(pos.OkresVivediziradeDlugosc().value_or(0), 0, 255);
        const Decimal base = srodek::CalculateLimitCenowy(item, std::uint8_t(dlugosc), pos.KartaVivedizirade());
        // wniosekPozycja::CalculateLimitCenowy turns the catalogue limit for this period and card
        // into the position's own limit.
        pos.setLimitCenowy(wniosekPozycja::CalculateLimitCenowy(pos, item, amount::fromDecimal(base)));
        // The 100% refund flag overrides the item's percentage.
        pos.setRefundacjaProcent(pos.Refundacja100Procent() ? Decimal(100) : item.Refundacja().toDecimal());
        pos.setTypPrzedmiotu(item.Typ());
        pos.setWymaganeUmiejscowienie(item.WymaganeUmiejscowienie() == 1);
        // The side options are enabled only when the item requires a placement.
        enableSides(item.WymaganeUmiejscowienie() == 1);
        wniosekPozycja::CalculateRefundacja(pos, true, m_order);
        m_txtKodSrodka->setText(pos.KodSrodka());
        const QString opis = item.Opis();
        // Falls back to the description looked up by code when the item carries none.
        m_txtOpis->setPlainText(opis.isEmpty() ? srodek::GetSrodekOpis(pos.KodSrodka()) : opis);
        // findData gives -1 for a code not in the list, which leaves the combo with no selection.
        m_dcKodySwiadczen->setCurrentIndex(m_dcKodySwiadczen->findData(pos.KodSwiadczenia()));
        setAmount(m_txtIlosc, Value(pos.Ilosc()), false);
        setAmount(m_txtBrutto, Value(pos.Brutto()));
        showAmounts();
    });
    // Runs even when the lambda was left early.
    showDetailsWhenItem();
}

// Looks the item up again by the stored code rather than the box text, with the product id and
// order context as in KodSrodkaValidate. The load result and message are ignored, so a failed load
// returns an item holding only the fields set here. With oneWhenNoQuantity, a zero IloscSztuk
// becomes 1.
std::shared_ptr<srodekProps> dlgWniosekPozycja::reloadItem(bool oneWhenNoQuantity)
{
    auto item = std::make_shared<srodekProps>();
    item->setKod(m_WniosekPozycjaProps->KodSrodka());
    if (m_order) {
        item->setIdProdHandl(toInt32(number(m_inIdProdHandl)));
        item->setidUmowa(m_order->idUmowa());
        item->setdataWydania(m_order->Data());
    }
    QString msg;
    srodek::Load(*item, msg);
    if (oneWhenNoQuantity && item->IloscSztuk().isZero())
        item->setIloscSztuk(Decimal(1));
    return item;
}

// Shows the refund and co-payment the record now holds.
void dlgWniosekPozycja::showAmounts()
{
    setAmount(m_txtRefundacja, Value(m_WniosekPozycjaProps->Refundacja()));
    setAmount(m_txtDoplata, Value(m_WniosekPozycjaProps->Doplata()));
}

// Validates one control into the record by field code: 2 code, 3 quantity, 5 gross, 6 refund;
// CtrSetFocus uses the same codes. For 2, 3 and 5, a rejected value is undone by showing the
// stored one. Other codes do nothing, and control is not used.
void dlgWniosekPozycja::ValidProperty(int fieldCode, QWidget *control)
{
    wniosekPozycjaProps &pos = *m_WniosekPozycjaProps;
    Functions::Logged(kWindow, "ValidProperty", [&] {
        switch (fieldCode) {
        case 2: {
            const QString v = Functions::NzStr(Value(m_txtKodSrodka->text()));
            if (wniosekPozycja::ValidKodSrodka(v))
                pos.setKodSrodka(v);
            else
                m_txtKodSrodka->setText(pos.KodSrodka());
            break;
        }
        case 3: {
            const Decimal d = number(m_txtIlosc);
            // Rounded to a whole number. A value with no 64-bit form, one outside int32, or one
            // refused by ValidIlosc puts the stored quantity back.
            const auto v = d.rounded(0).toInt64();
            if (v && *v <= INT32_MAX && *v >= INT32_MIN && wniosekPozycja::ValidIlosc(std::int32_t(*v)))
                pos.setIlosc(std::int32_t(*v));
            else
                setAmount(m_txtIlosc, Value(pos.Ilosc()));
            break;
        }
        case 5: {
            // An empty optional, meaning no Currency form, restores the stored gross just as a
            // rejected value does.
            const auto c = Currency::fromDecimal(number(m_txtBrutto));
            if (c && wniosekPozycja::ValidBrutto(*c))
                pos.setBrutto(*c);
            else
                setAmount(m_txtBrutto, Value(pos.Brutto()));
            break;
        }
        case 6: {
            const Currency c = amount::fromDecimal(number(m_txtRefundacja));
            const auto limit = pos.LimitCenowy();
            // Warns only when a nonzero limit exists and ValidRefundacja rejects the amount; no
            // limit, or a zero limit, skips the check.
            if (limit && limit->raw() != 0 && !wniosekPozycja::ValidRefundacja(c, pos)) {
                // The shown ceiling is limit × percent × 0.01: a limit of 200.00 at 70 percent
                // shows 140.00. A missing percentage counts as 0.
                const Currency share = limit->times(pos.RefundacjaProcent().value_or(Decimal(0)))
                                           .times(*Decimal::parse(QStringLiteral("0.01")));
                Functions::ShowMsg(QStringLiteral("Przekroczono dopuszczalną kwotę refundacji!") + kCrLf
                                       + QStringLiteral("Kwota refundacji nie powinna przekroczyć ")
                                       + Functions::FormatKwota(Value(share)) + QStringLiteral(" zł")
                                       + QStringLiteral(" lub podanej kwoty brutto."),
                                   ui::MsgWarning, this);
            }
            // The refund is stored even after the warning, so the check only informs.
            pos.setRefundacja(c);
            break;
        }
        default:
            break;
        }
    });
    Q_UNUSED(control);
}

// Stores the quantity, then recopies the reloaded item so limit and refund follow it. For an order
// with a contract, a zero item quantity is taken as 1, so only a missing period can still stop the
// recopy.
void dlgWniosekPozycja::IloscValid()
{
    Functions::Logged(kWindow, "IloscValid", [&] {
        ValidProperty(3, m_txtIlosc);
        const bool contract = m_order && m_order->idUmowa() != 0;
        const auto item = reloadItem(contract);
        const auto s = settingsNow();
        // Unreadable settings count as the check being on, the opposite of warnMissingLimits.
        const bool checkOn = !s || s->SprawdzajLimitIlosciowy() == 1;
        // With the check on, a type "S" item lacking a quantity limit or a period keeps the stored
        // quantity but skips the recalculation.
        if (checkOn && item->Typ() == QLatin1String("S") && (item->IloscSztuk().isZero() || item->okres() == 0))
            return;
        PrzepiszDaneSrodka(*item);
    });
}

// Ignored while loading, and when the box equals the stored gross, so an unchanged value does not
// recalculate the refund.
void dlgWniosekPozycja::txtBrutto_Validate()
{
    if (m_Loading)
        return;
    Functions::Logged(kWindow, "txtBrutto_Validate", [&] {
        if (number(m_txtBrutto) == m_WniosekPozycjaProps->Brutto().toDecimal())
            return;
        ValidProperty(5, m_txtBrutto);
        // Recalculates with the order, as PrzepiszDaneSrodka does; takeFields passes none.
        wniosekPozycja::CalculateRefundacja(*m_WniosekPozycjaProps, true, m_order);
        showAmounts();
    });
}

// Stores the typed refund even when it is over the limit, and shows the co-payment the record then
// reports; the refund box itself is not rewritten.
void dlgWniosekPozycja::txtRefundacja_Validate()
{
    ValidProperty(6, m_txtRefundacja);
    setAmount(m_txtDoplata, Value(m_WniosekPozycjaProps->Doplata()));
}

// A new placement keeps the stored period length (a zero stays 0, unlike in PrzepiszDaneSrodka).
// It then recalculates limit and refund from the reloaded item, with a zero quantity taken as 1.
void dlgWniosekPozycja::optUmiescowienie_Click(int index)
{
    if (m_Loading)
        return;
    wniosekPozycjaProps &pos = *m_WniosekPozycjaProps;
    Functions::Logged(kWindow, "optUmiescowienie_Click", [&] {
        pos.setUmiejscowienie(index);
        const auto item = reloadItem(true);
        const int dlugosc = std::clamp(pos.OkresVivediziradeDlugosc().value_or(0), 0, 255);
        const Decimal base = srodek::CalculateLimitCenowy(*item, std::uint8_t(dlugosc), pos.KartaVivedizirade());
        pos.setLimitCenowy(wniosekPozycja::CalculateLimitCenowy(pos, *item, amount::fromDecimal(base)));
        wniosekPozycja::CalculateRefundacja(pos, true, m_order);
        showAmounts();
    });
}

// Stores the chosen service code only when it differs from the record's; an empty selection gives
// an empty code.
void dlgWniosekPozycja::dcKodySwiadczen_Click()
{
    if (m_Loading)
        return;
    Functions::Logged(kWindow, "dcKodySwiadczen_Click", [&] {
        const QString kod = Functions::NzStr(Value(m_dcKodySwiadczen->currentData().toString()));
        if (kod != m_WniosekPozycjaProps->KodSwiadczenia())
            m_WniosekPozycjaProps->setKodSwiadczenia(kod);
    });
}

// An item with a quantity limit (LimitIlosciowy) keeps its price limit unless
// WyzLimCenNaPodstOkrZaop is 1; unreadable settings count as not 1. The position's own period
// length is not changed here.
void dlgWniosekPozycja::ChangeDlugoscOkresu(quint8 dlugoscOkresu)
{
    const auto s = settingsNow();
    if (m_Loading)
        return;
    wniosekPozycjaProps &pos = *m_WniosekPozycjaProps;
    Functions::Logged(kWindow, "optUmiescowienie_Click", [&] {
        const auto item = reloadItem(true);
        if (!item->LimitIlosciowy().isZero() && !(s && s->WyzLimCenNaPodstOkrZaop() == 1))
            return;
        // The argument counts from zero: 0 gives 1 month and 254 gives 255, while 255 would give
        // 256 and is capped at 255.
        const int months = std::min(int(dlugoscOkresu) + 1, 255);
        const Decimal base = srodek::CalculateLimitCenowy(*item, std::uint8_t(months), pos.KartaVivedizirade());
        pos.setLimitCenowy(wniosekPozycja::CalculateLimitCenowy(pos, *item, amount::fromDecimal(base)));
        wniosekPozycja::CalculateRefundacja(pos, true, m_order);
        showAmounts();
    });
}

// Null when the start box is unchecked; otherwise the first day of the chosen month, so every day
// of a month stores the same value.
std::optional<QDate> dlgWniosekPozycja::okresOdValue() const
{
    if (!m_chkOkresOd->isChecked())
        return std::nullopt;
    const QDate d = m_dtpOkresOd->date();
    return QDate(d.year(), d.month(), 1);
}

// Stores the start month and arranges the end picker. The marker pictures show only when there is
// no start month, and the end picker cannot go before the start. A stored end month is shown again
// after the minimum changes.
void dlgWniosekPozycja::dtpOkresOd_Store()
{
    try {
        wniosekPozycjaProps &pos = *m_WniosekPozycjaProps;
        const auto od = okresOdValue();
        m_picOkresOd->setVisible(!od);
        pos.setOkresOd(od);
        m_picOkresDo->setVisible(!od);
        // Without a start month, the minimum falls back to a fixed early date.
        m_dtpOkresDo->setMinimumDate(pos.OkresOd().value_or(QDate(2000, 1, 1)));
        if (pos.OkresDo()) {
            m_dtpOkresDo->setDate(*pos.OkresDo());
            m_picOkresDo->setVisible(!od);
        }
    } catch (const std::exception &) {
        // A failure of the start month is dropped: the record keeps what it stored.
    }
}

// Stores the first day of the chosen end month, as okresOdValue does for the start.
void dlgWniosekPozycja::dtpOkresDo_Store()
{
    Functions::Logged(kWindow, "dtpOkresDo_Validate", [&] {
        const QDate d = m_dtpOkresDo->date();
        m_WniosekPozycjaProps->setOkresDo(QDate(d.year(), d.month(), 1));
    });
}
