// Filling the fields of the settings window and the handlers behind them: every accepted
// edit goes into the record at once; a refused one puts the record's value back.
#include "branches/oddzial.h"
#include "branches/oddzialprops.h"
#include "branches/oddzialy.h"
#include "branches/ui/frmoddzialy.h"
#include "controls/inputrules.h"
#include "controls/ui/innumeric.h"
#include "platform/core/clock.h"
#include "settings/klucz.h"
#include "settings/oddzialyjuv.h"
#include "settings/szyfrowanie.h"
#include "settings/ui/dlgustawienia.h"
#include "settings/ui/dlgwztlogin.h"
#include "settings/ustawienia.h"
#include "settings/ustawieniaprops.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Window name passed, together with each handler's name, to Functions::Logged for the field
// handlers.
const QString kWindow = QStringLiteral("dlgUstawienia");

// The length check and the record field behind each text box of the provider's data.
struct TextRule {
    // One of the FieldCode values, matched by ruleOf.
    int code;
    // Acceptance check for the whole text; a false result makes ValidProperty put the record's
    // value back.
    bool (*valid)(const QString &);
    // Setter used when the text is accepted; the getter below restores the box when it is refused.
    void (ustawieniaProps::*set)(const QString &);
    QString (ustawieniaProps::*get)() const;
};

// Nine entries, one for each provider text box. JuvInfoKontakt has no entry; its handler writes it
// straight into the record.
const TextRule TextRules[] = {
    {dlgUstawienia::CodeKodDuzedavivaa, &ustawienia::ValidKodDuzedavivaa, &ustawieniaProps::setKodDuzedavivaa,
     &ustawieniaProps::KodDuzedavivaa},
    {dlgUstawienia::CodeNumerUmowy, &ustawienia::ValidNumerUmowy, &ustawieniaProps::setNumerUmowy,
     &ustawieniaProps::NumerUmowy},
    {dlgUstawienia::CodeKodOddzialu, &ustawienia::ValidKodOddzialu, &ustawieniaProps::setKodOddzialu,
     &ustawieniaProps::KodOddzialu},
    {dlgUstawienia::CodeJednostkaOrganizacyjna, &ustawienia::ValidJednostkaOrganizacyjna,
     &ustawieniaProps::setJednostkaOrganizacyjna, &ustawieniaProps::JednostkaOrganizacyjna},
    {dlgUstawienia::CodeKomorkaOrganizacyjna, &ustawienia::ValidKomorkaOrganizacyjna,
     &ustawieniaProps::setKomorkaOrganizacyjna, &ustawieniaProps::KomorkaOrganizacyjna},
    {dlgUstawienia::CodeNazwaSwiadcz, &ustawienia::ValidNazwaSwiadcz, &ustawieniaProps::setNazwaSwiadcz,
     &ustawieniaProps::NazwaSwiadcz},
    {dlgUstawienia::CodeKodPocztowy, &ustawienia::ValidKodPocztowy, &ustawieniaProps::setKodPocztowy,
     &ustawieniaProps::KodPocztowy},
    {dlgUstawienia::CodeUlica, &ustawienia::ValidUlica, &ustawieniaProps::setUlica, &ustawieniaProps::Ulica},
    {dlgUstawienia::CodeMiasto, &ustawienia::ValidMiasto, &ustawieniaProps::setMiasto, &ustawieniaProps::Miasto},
};

// Linear search of the table. It returns null for codes without a text rule, such as
// CodeOddzialJuv (0) or CodeZakresLp (23).
const TextRule *ruleOf(int code)
{
    for (const TextRule &rule : TextRules) {
        if (rule.code == code)
            return &rule;
    }
    return nullptr;
}

QDate firstOfNextMonth()
{
    const QDate today = dzclock::today();
    // Any day of a month gives the 1st of the next one. addMonths carries a December over into
    // January of the next year.
    return QDate(today.year(), today.month(), 1).addMonths(1);
}

quint8 valueOf(const QCheckBox *box)
{
    // The 1/0 form in which the record keeps its switches.
    return box->isChecked() ? 1 : 0;
}

// Ctrl+letter as the control character a key press types (Ctrl+C 3, Ctrl+V 22); the
// typed character otherwise; 0 for keys that type nothing (movement, Delete).
int typedCode(const QKeyEvent *e)
{
    // Tested before the text so that Ctrl+letter never reaches the text branch. For example,
    // Ctrl+V gives Key_V - Key_A + 1 = 22.
    if ((e->modifiers() & Qt::ControlModifier) && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
        return e->key() - Qt::Key_A + 1;
    // Backspace is given code 8 so that the postcode check can let it through.
    if (e->key() == Qt::Key_Backspace)
        return 8;
    // Keys that move between fields or close the window are not typed into the box.
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab || e->key() == Qt::Key_Return
        || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape)
        return 0;
    const QString text = e->text();
    // A key whose text is empty or longer than one character yields 0. The postcode filter never
    // blocks such a key.
    return text.size() == 1 ? text.at(0).unicode() : 0;
}

}  // namespace

QString dlgUstawienia::ValidateKodPocztowy(const QString &text)
{
    return inputrules::cleanPostcode(text);
}

bool dlgUstawienia::KodPocztowyKeyAllowed(const QString &text, int caret, QChar typed)
{
    return inputrules::postcodeKeyAllowed(text, caret, typed);
}

void dlgUstawienia::fillDane()
{
    const ustawieniaProps &p = *m_ustawieniaProps;
    txtNazwa->setText(p.NazwaSwiadcz());
    txtKodPocztowy->setText(p.KodPocztowy());
    txtMiasto->setText(p.Miasto());
    txtUlica->setText(p.Ulica());

    std::optional<Recordset> branches;
    // When the list of JUV branches cannot be loaded, branches stays empty and the combo is left
    // with no items.
    oddzialyJUV::Load(branches);
    dcOddzialJUV->clear();
    if (branches) {
        // Each branch shows its Opis and carries its Kod as item data; a null Kod becomes 0.
        for (branches->moveFirst(); !branches->eof(); branches->moveNext())
            dcOddzialJUV->addItem(Functions::NzStr(branches->value(QStringLiteral("Opis"))),
                                  static_cast<int>(branches->value(QStringLiteral("Kod")).toInt64().value_or(0)));
    }
    // findData gives -1 when the record's branch is not in the list, and the combo is then shown
    // with no selection.
    dcOddzialJUV->setCurrentIndex(dcOddzialJUV->findData(p.OddzialJuv()));

    txtJednostkaOrganizacyjna->setText(p.JednostkaOrganizacyjna());
    txtKomorkaOrganizacyjna->setText(p.KomorkaOrganizacyjna());
    txtJuvInfoKontakt->setText(p.JuvInfoKontakt());
    txtKodDuzedavivaa->setText(p.KodDuzedavivaa());
    txtNumerUmowy->setText(p.NumerUmowy());

    // The supplier branch is the program's own only in the years before contracts; from
    // 2008 the stored code stays as it is and is not shown.
    const bool ownBranches = Global::gUIVersion == 0;
    // All four branch controls follow gUIVersion together; they are usable only when it is 0.
    for (QWidget *w : std::initializer_list<QWidget *>{txtKodOddzialu, cmdKodOddzialu, lbOddzial, lbKodFilii})
        w->setEnabled(ownBranches);
    if (ownBranches) {
        txtKodOddzialu->setText(p.KodOddzialu());
        lbOddzial->setText(oddzialy::GetOddzialOpis(p.KodOddzialu()));
    } else {
        txtKodOddzialu->clear();
    }
    txtIdInstalacji->setText(p.idInstalacji());
}

void dlgUstawienia::fillParametry()
{
    const ustawieniaProps &p = *m_ustawieniaProps;
    // The record keeps these switches as numbers, and only exactly 1 shows as checked.
    chbGenDwaRozlicz->setChecked(p.GenDwaRozlicz() == 1);
    chbGenOsobRozliczDlaRodZlec->setChecked(p.GenOsobRozliczDlaRodZlec() == 1);
    chSprawdzajLimitIlosciowy->setChecked(p.SprawdzajLimitIlosciowy() == 1);
    chOstrzegajOBrakuOkresuObowiazywania->setChecked(p.OstrzegajOBrakuOkresuObowiazywania() == 1);
    chWyzLimCenNaPodstOkrZaop->setChecked(p.WyzLimCenNaPodstOkrZaop() == 1);
    fillKlucz();

    if (Global::gUIVersion != 0) {
        // Numbering ranges belong to the contract's branches from 2008 on.
        chbUzywajZakresowPrzyGeneracjiLp->setChecked(false);
        txtLpWnioskuOd->clear();
        txtLpWnioskuDo->clear();
        for (QWidget *w : std::initializer_list<QWidget *>{chbUzywajZakresowPrzyGeneracjiLp, txtLpWnioskuOd,
                                                           txtLpWnioskuDo, lbZakres, lbZakresDash})
            w->setEnabled(false);
    } else {
        chbUzywajZakresowPrzyGeneracjiLp->setChecked(p.UzywajZakresowPrzyGeneracjiLp() == 1);
        showLpRange();
    }

    const QDateTime data = p.DataOdKomunikatQRTEK();
    // The marker value for a message that does not apply is never shown as a date. The picker
    // shows the first of next month instead.
    dtpDataOdKomunikatQRTEK->setDate(data == ustawieniaProps::KomunikatQRTEKNieObowiazuje() ? firstOfNextMonth()
                                                                                            : data.date());
    // Here any non-zero value counts as on, unlike the switches above, which need exactly 1.
    chIsKomunikatQRTEK->setChecked(p.IsKomunikatQRTEK() != 0);
    showKomunikatQRTEK();
    // This box mirrors the program-wide flag, not the record.
    chSerwKAsSpr->setChecked(Global::gSerwKasSpr);
}

void dlgUstawienia::fillKlucz()
{
    std::shared_ptr<kluczProps> key;
    QString msg;
    // A failed read resets key, so the window goes on as if there were no key at all.
    if (!klucz::GetCurrentKey(key, msg))
        key.reset();  // a key that cannot be read counts as none (the failure is logged)
    std::optional<Recordset> modes;
    Szyfrowanie::Load(modes);
    dcSzyfrowanie->clear();
    if (modes) {
        for (modes->moveFirst(); !modes->eof(); modes->moveNext())
            dcSzyfrowanie->addItem(Functions::NzStr(modes->value(QStringLiteral("TypOpis"))),
                                   Functions::NzStr(modes->value(QStringLiteral("Typ"))));
    }
    if (!key) {
        // Nothing to encrypt to: the plain mode is shown, the record keeps its own.
        dcSzyfrowanie->setCurrentIndex(dcSzyfrowanie->findData(QStringLiteral("0")));
        dcSzyfrowanie->setEnabled(false);
        return;
    }
    // The record's number is turned into text to match the item data; for example, mode 2 is found
    // as "2". The combo stays disabled in first-run mode.
    dcSzyfrowanie->setCurrentIndex(dcSzyfrowanie->findData(QString::number(m_ustawieniaProps->Szyfrowanie())));
    dcSzyfrowanie->setEnabled(!m_lockAddDB);
    const QString dayFormat = QStringLiteral("yyyy-MM-dd");
    wersja->setText(QStringLiteral("Wersja :  ") + QString::number(key->wersja()));
    keyInstalacja->setText(QStringLiteral("Data instalacji : ")
                           + (key->DataInstal() ? key->DataInstal()->toString(dayFormat) : QString()));
    KeyDataOd->setText(QStringLiteral("Obowiązuje od : ") + key->DataOd().toString(dayFormat));
}

void dlgUstawienia::showLpRange()
{
    // The caller's m_Loading is saved and restored rather than set to false. A call made during
    // loading therefore stays in loading, and the handlers that check m_Loading do not take the
    // box updates below for user edits.
    const bool loading = m_Loading;
    m_Loading = true;
    const ustawieniaProps &p = *m_ustawieniaProps;
    txtLpWnioskuOd->setText(p.LpWnioskuOd().toString());
    txtLpWnioskuDo->setText(p.LpWnioskuDo().toString());
    const bool on = p.UzywajZakresowPrzyGeneracjiLp() == 1;
    for (QWidget *w : std::initializer_list<QWidget *>{txtLpWnioskuOd, txtLpWnioskuDo, lbZakres, lbZakresDash})
        w->setEnabled(on);
    m_Loading = loading;
}

void dlgUstawienia::showKomunikatQRTEK()
{
    // The date text box is visible only while the record's flag is 0.
    txtDataOdKomunikatQRTEK->setVisible(m_ustawieniaProps->IsKomunikatQRTEK() == 0);
}

bool dlgUstawienia::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // Each watched line edit has its whole text selected when it gains focus.
    case QEvent::FocusIn:
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            Functions::TextSel(box);
        break;
    case QEvent::FocusOut: {
        // Leaving a field for another one of this window checks it; a popup of the
        // field or another window taking over does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            break;
        // Only three controls have leave-the-field checks; other watched controls pass through.
        if (watched == txtKodPocztowy)
            txtKodPocztowy_Validate();
        else if (watched == txtKodOddzialu)
            txtKodOddzialu_Validate();
        else if (watched == dcOddzialJUV)
            dcOddzialJUV_Validate();
        break;
    }
    case QEvent::KeyPress:
        if (watched == txtKodPocztowy) {
            const int code = typedCode(static_cast<QKeyEvent *>(event));
            // With a selection, the typed character replaces it. The check therefore uses the
            // selection start as the caret.
            const int caret = txtKodPocztowy->hasSelectedText() ? txtKodPocztowy->selectionStart()
                                                                : txtKodPocztowy->cursorPosition();
            // Returning true swallows the key before the box sees it. Keys coded 0 are never
            // blocked.
            if (code != 0 && !KodPocztowyKeyAllowed(txtKodPocztowy->text(), caret, QChar(code)))
                return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void dlgUstawienia::commitFocusedField()
{
    // Any other focused control has no leave-the-field check, so this does nothing.
    QWidget *focused = focusWidget();
    if (focused == dcOddzialJUV)
        dcOddzialJUV_Validate();
    else if (focused == txtKodPocztowy)
        txtKodPocztowy_Validate();
    else if (focused == txtKodOddzialu)
        txtKodOddzialu_Validate();
}

QLineEdit *dlgUstawienia::fieldBox(int code) const
{
    // Returns null for codes without a text box. ValidProperty then stops, because the cast of a
    // null control fails.
    switch (code) {
    case CodeKodDuzedavivaa: return txtKodDuzedavivaa;
    case CodeNumerUmowy: return txtNumerUmowy;
    case CodeKodOddzialu: return txtKodOddzialu;
    case CodeJednostkaOrganizacyjna: return txtJednostkaOrganizacyjna;
    case CodeKomorkaOrganizacyjna: return txtKomorkaOrganizacyjna;
    case CodeNazwaSwiadcz: return txtNazwa;
    case CodeKodPocztowy: return txtKodPocztowy;
    case CodeUlica: return txtUlica;
    case CodeMiasto: return txtMiasto;
    default: return nullptr;
    }
}

void dlgUstawienia::ValidProperty(int code, QWidget *control)
{
    try {
        ustawieniaProps &p = *m_ustawieniaProps;
        if (code == CodeOddzialJuv) {
            // With no current item the data is invalid, and toInt gives 0.
            const int kod = dcOddzialJUV->currentData().toInt();
            // Leaving the combo on the record's own branch is no change; the list
            // always holds that branch for the open database itself.
            if (kod == p.OddzialJuv())
                return;
            QString msg;
            // ValidOddzialJUV decides, and any reason for a refusal comes back in msg.
            if (ustawienia::ValidOddzialJUV(kod, msg)) {
                p.setOddzialJuv(kod);
                return;
            }
            // The combo is restored under m_Loading, so dcOddzialJUV_Validate ignores the change
            // this makes.
            m_Loading = true;
            dcOddzialJUV->setCurrentIndex(dcOddzialJUV->findData(p.OddzialJuv()));
            m_Loading = false;
            // A refusal with a blank message only restores the combo.
            if (!msg.trimmed().isEmpty())
                Functions::ShowMsg(msg, ui::MsgWarning, this);
            return;
        }
        const TextRule *rule = ruleOf(code);
        auto *box = qobject_cast<QLineEdit *>(control);
        if (!rule || !box)
            return;
        const QString text = Functions::NzStr(Value(box->text()));
        // Accepted text goes straight into the record through the rule's setter.
        if (rule->valid(text)) {
            (p.*(rule->set))(text);
            return;
        }
        // Too long: the box shows the last accepted text again, without a message.
        m_Loading = true;
        // The box is restored under m_Loading, so its change handler does not run ValidProperty
        // again.
        box->setText((p.*(rule->get))());
        m_Loading = false;
    } catch (const std::exception &) {
        // Cleared first so that an exception thrown while m_Loading was set cannot leave every
        // handler muted.
        m_Loading = false;
        logErr("ValidProperty");
    }
}

void dlgUstawienia::CtrSetFocus(int code)
{
    Functions::Logged(kWindow, "CtrSetFocus", [&] {
        // Only four codes have a target: the QRTEK date and three text boxes. Any other code, such
        // as 11, changes no focus.
        QWidget *target = code == CodeDataOdKomunikatQRTEK ? dtpDataOdKomunikatQRTEK : nullptr;
        if (code == CodeKodDuzedavivaa || code == CodeNumerUmowy || code == CodeKodOddzialu)
            target = fieldBox(code);
        // A field on a hidden tab or a disabled one cannot take the focus.
        if (target && target->isEnabled() && target->isVisible())
            target->setFocus(Qt::OtherFocusReason);
    });
}

void dlgUstawienia::PrzepiszDaneOddzialu(const QString &kod)
{
    Functions::Logged(kWindow, "PrzepiszDaneOddzialu", [&] {
        // The record is written first, and then its value is shown back. The box and label
        // therefore show what the record holds, not the raw argument.
        m_ustawieniaProps->setKodOddzialu(kod);
        txtKodOddzialu->setText(m_ustawieniaProps->KodOddzialu());
        lbOddzial->setText(oddzialy::GetOddzialOpis(m_ustawieniaProps->KodOddzialu()));
    });
}

void dlgUstawienia::txtField_Change(int code)
{
    // Changes made while loading, or with no record, are not edits and are ignored.
    if (m_Loading || !m_ustawieniaProps)
        return;
    ValidProperty(code, fieldBox(code));
}

void dlgUstawienia::txtJuvInfoKontakt_Change()
{
    if (m_Loading || !m_ustawieniaProps)
        return;
    m_ustawieniaProps->setJuvInfoKontakt(txtJuvInfoKontakt->text());
}

void dlgUstawienia::txtKodPocztowy_Validate()
{
    Functions::Logged(kWindow, "txtKodPocztowy_Validate", [&] {
        // The caret is remembered before cleaning and clamped to the new length. For example, a
        // caret at 6 in a text cleaned down to 5 characters ends at 5.
        const int caret = txtKodPocztowy->cursorPosition();
        const QString cleaned = ValidateKodPocztowy(txtKodPocztowy->text());
        // setText is called only when cleaning changed something, so unchanged text keeps its
        // caret and its undo history.
        if (cleaned != txtKodPocztowy->text())
            txtKodPocztowy->setText(cleaned);
        txtKodPocztowy->setCursorPosition(std::min(caret, static_cast<int>(txtKodPocztowy->text().size())));
    });
}

void dlgUstawienia::txtKodOddzialu_Validate()
{
    // When the box is disabled (a non-zero gUIVersion) nothing is checked, and the stored code is
    // left alone.
    if (!m_ustawieniaProps || !txtKodOddzialu->isEnabled())
        return;
    Functions::Logged(kWindow, "txtKodOddzialu_Validate", [&] {
        auto branch = std::make_shared<oddzialProps>();
        branch->setKod(Functions::NzStr(Value(txtKodOddzialu->text())));
        // The label is cleared before the lookup, so a blank or failed code leaves it empty.
        lbOddzial->clear();
        if (branch->Kod().isEmpty())
            return;
        // A code without a branch comes back empty and empties the field; the user is told
        // why and offered the list, where the branch can also be added.
        const QString typed = branch->Kod();
        QString msg;
        // When the load fails, the handler ends here with the label empty and the record
        // unchanged.
        if (!oddzial::Load(branch, msg))
            return;
        PrzepiszDaneOddzialu(branch->Kod());
        if (!branch->Kod().isEmpty())
            return;
        const QString question = QStringLiteral("Filii o kodzie \"") + typed
            + QStringLiteral("\" nie ma na liście filii, więc kod filii został usunięty.\nCzy chcesz otworzyć listę "
                             "filii (przycisk \"...\"), aby wybrać filię albo ją dodać?");
        if (Functions::ShowMsg(question, ui::MsgQuestionYesNo, this) == ui::MsgYes)
            pickOddzial(typed);
    });
}

void dlgUstawienia::cmdKodOddzialu_Click()
{
    if (!m_ustawieniaProps)
        return;
    Functions::Logged(kWindow, "cmdKodOddzialu_Click",
                      [&] { pickOddzial(Functions::NzStr(Value(txtKodOddzialu->text()))); });
}

void dlgUstawienia::pickOddzial(const QString &kod)
{
    // The program's own branches only: the button is off in the contract years.
    frmOddzialy picker(this);
    picker.Init(kod, 0, 0);
    // A picker whose list was empty hands back no branch and changes nothing.
    if (!picker.Cancel() && picker.oddzialProps())
        PrzepiszDaneOddzialu(picker.oddzialProps()->Kod());
}

void dlgUstawienia::dcOddzialJUV_Validate()
{
    if (m_Loading || !m_ustawieniaProps)
        return;
    // The combo's check runs only when focus leaves it (see eventFilter) or from
    // commitFocusedField, not on each change of item.
    ValidProperty(CodeOddzialJuv, dcOddzialJUV);
}

void dlgUstawienia::dcSzyfrowanie_Click()
{
    if (m_Loading || !m_ustawieniaProps)
        return;
    // The item's text data goes through int to quint8; for example, "0" stores 0.
    m_ustawieniaProps->setSzyfrowanie(static_cast<quint8>(dcSzyfrowanie->currentData().toString().toInt()));
}

void dlgUstawienia::chbGenDwaRozlicz_Click()
{
    settlementSwitch_Click(chbGenDwaRozlicz, &ustawienia::ValidGenDwaRozlicz, &ustawieniaProps::GenDwaRozlicz,
                           &ustawieniaProps::setGenDwaRozlicz);
}

void dlgUstawienia::chbGenOsobRozliczDlaRodZlec_Click()
{
    settlementSwitch_Click(chbGenOsobRozliczDlaRodZlec, &ustawienia::ValidGenOsobRozliczDlaRodZlec,
                           &ustawieniaProps::GenOsobRozliczDlaRodZlec, &ustawieniaProps::setGenOsobRozliczDlaRodZlec);
}

void dlgUstawienia::settlementSwitch_Click(QCheckBox *box, bool (*valid)(quint8, quint8),
                                           quint8 (ustawieniaProps::*get)() const,
                                           void (ustawieniaProps::*set)(quint8))
{
    if (m_Loading || !m_ustawieniaProps)
        return;
    ustawieniaProps &p = *m_ustawieniaProps;
    const quint8 value = valueOf(box);
    // valid receives the new value and the record's current one, so it can judge the change
    // itself.
    if (valid(value, (p.*get)())) {
        (p.*set)(value);
        return;
    }
    Functions::ShowMsg(QStringLiteral("Uwaga! Nie można zmienić wartości tego parametru w okresie, w którym są już "
                                      "wygenerowana rozliczenia wg bieżących ustawień!\n"
                                      "Proszę zmodyfikować parametry w nowym okresie."),
                       ui::MsgInformation, this);
    m_Loading = true;
    // The box goes back to the record's value under m_Loading, so this reset does not run the
    // handler again.
    box->setChecked((p.*get)() == 1);
    m_Loading = false;
}

void dlgUstawienia::chbUzywajZakresowPrzyGeneracjiLp_Click()
{
    if (m_Loading || !m_ustawieniaProps)
        return;
    // The warning appears on every change, in either direction. The change itself is never
    // refused.
    Functions::ShowMsg(QStringLiteral("Uwaga! Zmiana wartości tego parametru w okresie, w którym są już "
                                      "zarejestrowane wnioski wg bieżących ustawień, może spowodować, że pojawią się "
                                      "wnioski ze zdublowanymi numerami porządkowymi. \n"
                                      "Zdublowane numery porządkowe na wnioskach uniemożliwią rozliczenie "
                                      "sprawozdania za okres, którego dotyczą."),
                       ui::MsgInformation, this);
    // Stored before showLpRange, because that function takes the enabled state of the range boxes
    // from the record.
    m_ustawieniaProps->setUzywajZakresowPrzyGeneracjiLp(valueOf(chbUzywajZakresowPrzyGeneracjiLp));
    showLpRange();
}

void dlgUstawienia::txtLpWniosku_Change()
{
    if (m_Loading || !m_ustawieniaProps)
        return;
    Functions::Logged(kWindow, "txtLpWniosku_Change", [&] {
        const auto number = [](const InNumeric *box) {
            // An empty or non-numeric box gives a default Decimal.
            return Functions::NzDec(Value(box->text())).toDecimal().value_or(Decimal());
        };
        // Both bounds are rewritten whenever either box changes.
        m_ustawieniaProps->setLpWnioskuOd(number(txtLpWnioskuOd));
        m_ustawieniaProps->setLpWnioskuDo(number(txtLpWnioskuDo));
    });
}

void dlgUstawienia::chSwitch_Click()
{
    if (m_Loading || !m_ustawieniaProps)
        return;
    ustawieniaProps &p = *m_ustawieniaProps;
    // One slot serves three boxes, told apart by sender(). Any other sender changes nothing.
    const QObject *box = sender();
    if (box == chSprawdzajLimitIlosciowy)
        p.setSprawdzajLimitIlosciowy(valueOf(chSprawdzajLimitIlosciowy));
    else if (box == chOstrzegajOBrakuOkresuObowiazywania)
        p.setOstrzegajOBrakuOkresuObowiazywania(valueOf(chOstrzegajOBrakuOkresuObowiazywania));
    else if (box == chWyzLimCenNaPodstOkrZaop)
        p.setWyzLimCenNaPodstOkrZaop(valueOf(chWyzLimCenNaPodstOkrZaop));
}

void dlgUstawienia::chIsKomunikatQRTEK_Click()
{
    if (m_Loading || !m_ustawieniaProps)
        return;
    m_ustawieniaProps->setIsKomunikatQRTEK(valueOf(chIsKomunikatQRTEK));
    showKomunikatQRTEK();
}

void dlgUstawienia::dtpDataOdKomunikatQRTEK_Change()
{
    if (m_Loading || !m_ustawieniaProps)
        return;
    // The picked day is stored at midnight.
    m_ustawieniaProps->setDataOdKomunikatQRTEK(QDateTime(dtpDataOdKomunikatQRTEK->date(), QTime(0, 0)));
}

void dlgUstawienia::chSerwKAsSpr_Click()
{
    if (m_Loading)
        return;
    // Held true for the whole handler, so the setChecked(false) calls below do not re-enter it.
    m_Loading = true;
    try {
        // A flag that is still false means this click is turning the service deletion on.
        if (!Global::gSerwKasSpr) {
            // Switching the service deletion on needs the service password; off needs nothing.
            dlgWZTLogin prompt(this);
            prompt.Init();
            if (prompt.Cancel()) {
                chSerwKAsSpr->setChecked(false);
            } else if (!prompt.HasloOK()) {
                Functions::ShowMsg(QStringLiteral("Podano nieprawidłowe hasło serwisowe.\n"
                                                  "Funkcja serwisowe kasowanie sprawozdań nie została włączona  "),
                                   ui::MsgWarning, this);
                chSerwKAsSpr->setChecked(false);
            }
        }
        // After a cancel or a wrong password the box was unchecked, so the flag stays false.
        Global::gSerwKasSpr = chSerwKAsSpr->isChecked();
    } catch (const std::exception &) {
        // The flag keeps its value; the box is shown as the flag stands.
        chSerwKAsSpr->setChecked(Global::gSerwKasSpr);
    }
    // Reset after the try as well as after the catch, so the handler works again on the next
    // click.
    m_Loading = false;
}
