// The patient frame and the order header fields of the order dialog: every change goes
// straight into the order record through its setters.
#include "orders_ui/dlgwniosek_impl.h"
#include "branches/oddzial.h"
#include "branches/oddzialprops.h"
#include "branches/ui/frmoddzialy.h"
#include "controls/ui/innumeric.h"
#include "orders/schorzenia.h"
#include "orders/ui/dlgslownikschorzen.h"
#include "orders/wniosek.h"
#include "orders/wniosekprops.h"
#include "orders/wniosekrules.h"
#include "patients/pacjent.h"
#include "patients/pacjentprops.h"
#include "patients/ui/frmpacjenci.h"
#include "platform/recordset/recordsetmodel.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Global;

namespace {

// Shown in the patient label when the PESEL is not in the register.
const QString kBrakPacjenta = QStringLiteral("Brak pacjenta w katalogu pacjentów.");
// The entitlement code chosen while no patient is known; ZmianaUprawnienia refuses it as a user
// choice and restores the record's entitlement.
const QString kEmpty = QStringLiteral("Empty");

// Lets through the keys a PESEL box takes: digits, the full stop, the control keys and
// the punctuation "!" to "("; pasted text is left to the length check.
class PeselKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true drops the key before the box sees it. Only single-character presses without
    // Ctrl are examined, so arrows, Ctrl+V and any key whose character is below 32, such as
    // Backspace, always pass.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(event);
            const QString t = k->text();
            if (t.size() == 1 && !(k->modifiers() & Qt::ControlModifier)) {
                const ushort c = t.at(0).unicode();
                const bool pass = (c >= 48 && c <= 57) || c == 46 || c == 8 || (c >= 33 && c <= 40);
                if (!pass && c >= 32)
                    return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void dlgWniosek::Impl::connectFields()
{
    // The filter is parented to the box and is deleted with it.
    txtPesel->installEventFilter(new PeselKeyFilter(txtPesel));
    // Each change outside loading goes to ValidProperty; the register lookup waits for
    // editingFinished.
    QObject::connect(txtPesel, &QLineEdit::textChanged, &q, [this] {
        if (!m_Loading)
            Functions::Logged(Window, "ValidProperty", [this] { ValidProperty(0, txtPesel); });
    });
    QObject::connect(txtPesel, &QLineEdit::editingFinished, &q,
                     [this] { Functions::Logged(Window, "txtPesel_Validate", [this] { txtPesel_Validate(); }); });
    QObject::connect(cmdPacjenci, &QPushButton::clicked, &q,
                     [this] { Functions::Logged(Window, "cmdPacjenci_Click", [this] { WyborPacjentaZListy(); }); });
    QObject::connect(cmdPrzepiszDanePacjenta, &QPushButton::clicked, &q, [this] {
        Functions::Logged(Window, "cmdPrzepiszDanePacjenta_Click", [this] { cmdPrzepiszDanePacjenta_Click(); });
    });
    // activated fires only on a user choice, so setCombo calls never reach ZmianaUprawnienia.
    QObject::connect(dcUprawnienia, &QComboBox::activated, &q, [this] {
        if (!m_Loading)
            ZmianaUprawnienia();
    });

    QObject::connect(txtKodOddzialu, &QLineEdit::textChanged, &q, [this] {
        if (!m_Loading)
            Functions::Logged(Window, "ValidProperty", [this] { ValidProperty(8, txtKodOddzialu); });
    });
    QObject::connect(txtKodOddzialu, &QLineEdit::editingFinished, &q,
                     [this] { Functions::Logged(Window, "txtKodOddzialu_Validate",
                                                [this] { txtKodOddzialu_Validate(); }); });
    QObject::connect(cmdOddzialy, &QPushButton::clicked, &q,
                     [this] { Functions::Logged(Window, "cmdOddzialy_Click", [this] { cmdOddzialy_Click(); }); });
    // textEdited fires only on typing, so the setText here does not loop; the cursor is put back
    // because setText moves it to the end. The upper-cased text then reaches the textChanged
    // handler below.
    QObject::connect(txtKodSchorzenia, &QLineEdit::textEdited, &q, [this](const QString &t) {
        if (t != t.toUpper()) {
            const int pos = txtKodSchorzenia->cursorPosition();
            txtKodSchorzenia->setText(t.toUpper());
            txtKodSchorzenia->setCursorPosition(pos);
        }
    });
    QObject::connect(txtKodSchorzenia, &QLineEdit::textChanged, &q, [this] {
        if (!m_Loading)
            Functions::Logged(Window, "ValidProperty", [this] { ValidProperty(24, txtKodSchorzenia); });
    });
    // An unknown code keeps the focus in the box.
    QObject::connect(txtKodSchorzenia, &QLineEdit::editingFinished, &q, [this] {
        bool ok = true;
        Functions::Logged(Window, "txtKodSchorzenia_Validate", [&] { ok = txtKodSchorzenia_Validate(); });
        if (!ok)
            txtKodSchorzenia->setFocus();
    });
    QObject::connect(btnKodSchorzenia, &QPushButton::clicked, &q,
                     [this] { Functions::Logged(Window, "btnKodSchorzenia_Click",
                                                [this] { btnKodSchorzenia_Click(); }); });
    // Type and kind go into the record only on a user choice, so filling the combos during loading
    // does not touch the record.
    QObject::connect(dcTypZlecenia, &QComboBox::activated, &q, [this] {
        Functions::Logged(Window, "dcTypZlecenia_Click",
                          [this] { m_WniosekProps->setTypZlecenia(comboCode(dcTypZlecenia)); });
    });
    QObject::connect(dcRodzajZlecenia, &QComboBox::activated, &q, [this] {
        Functions::Logged(Window, "dcRodzajZlecenia_Click",
                          [this] { m_WniosekProps->setRodzaj(comboCode(dcRodzajZlecenia)); });
    });
    QObject::connect(txtNrDokumentu, &QLineEdit::textChanged, &q, [this] {
        if (!m_Loading)
            Functions::Logged(Window, "ValidProperty", [this] { ValidProperty(10, txtNrDokumentu); });
    });
    // Text that does not convert to a number leaves the record's number as it was.
    QObject::connect(txtLpWniosku, &QLineEdit::textChanged, &q, [this] {
        if (m_Loading)
            return;
        if (const auto v = Functions::NzDec(Value(txtLpWniosku->text())).toDecimal())
            m_WniosekProps->setlpWniosku(*v);
    });
    // Both date boxes pass validate as true, so a missing mandatory number is fetched for existing
    // orders too.
    QObject::connect(dtpDataOd, &QDateEdit::editingFinished, &q,
                     [this] { Functions::Logged(Window, "dtpDataOd_Validate", [this] { dtpDataOd_Leave(true); }); });
    QObject::connect(dtpDataDo, &QDateEdit::editingFinished, &q,
                     [this] { Functions::Logged(Window, "dtpData_Validate", [this] { dtpDataDo_Leave(true); }); });
    // Both the date and the checkbox go through dtpDataZlecenia_Change, which reads the checkbox
    // to decide.
    QObject::connect(dtpDataZlecenia, &QDateEdit::dateChanged, &q, [this] {
        if (!m_Loading)
            dtpDataZlecenia_Change();
    });
    QObject::connect(chkDataZlecenia, &QCheckBox::toggled, &q, [this] {
        if (!m_Loading)
            dtpDataZlecenia_Change();
    });
}

// ---------------------------------------------------------------- patient

void dlgWniosek::Impl::showPacjent()
{
    const wniosekProps &w = *m_WniosekProps;
    lbUbezpieczony->setText(w.Imie() + QLatin1Char(' ') + w.Nazwisko());
    // Post code and town, a comma, the street: a part that is missing takes its blank or
    // its comma with it.
    const QString miejscowosc = (w.KodPocztowy() + QLatin1Char(' ') + w.Miasto()).trimmed();
    const QString ulica = w.Ulica().trimmed();
    lbAdres->setText(miejscowosc.isEmpty() || ulica.isEmpty() ? miejscowosc + ulica
                                                              : miejscowosc + QStringLiteral(", ") + ulica);
    // The combo shows the record's entitlement, or no selection when that code is not in the list.
    setCombo(dcUprawnienia, w.Uprawnienie());
}

// The frame is cleared and the combo is reset and locked first, so an empty PESEL or a failed
// lookup leaves a blank frame and an unchanged record.
void dlgWniosek::Impl::txtPesel_Validate()
{
    pacjentProps p;
    p.setPesel(Functions::NzStr(Value(txtPesel->text())));
    lbUbezpieczony->clear();
    lbAdres->clear();
    setCombo(dcUprawnienia, kEmpty);
    dcUprawnienia->setEnabled(false);
    if (p.Pesel().isEmpty())
        return;
    QString msg;
    bool notExist = false;
    if (!pacjent::Load(p, msg, notExist))
        return;
    // A nonzero id means the register knows the patient, and that data is copied into the order.
    if (p.id() != 0) {
        PrzepiszDanePacjenta(p);
        return;
    }
    lbUbezpieczony->setText(kBrakPacjenta);
    setCombo(dcUprawnienia, kEmpty);
    // The look-up hands back an emptied record: the PESEL is the box's.
    dcUprawnienia->setEnabled(UprawnienieDoWyboru(Functions::NzStr(Value(txtPesel->text()))));
}

void dlgWniosek::Impl::WyborPacjentaZListy()
{
    // The picker starts from the PESEL in the box; the order changes only when the picker closes
    // without cancelling and hands back a patient.
    frmPacjenci picker(&q);
    picker.Init(Functions::NzStr(Value(txtPesel->text())), 0);
    if (!picker.Cancel() && picker.pacjentProps())
        PrzepiszDanePacjenta(*picker.pacjentProps());
}

// Reloads the patient by the order's own PESEL. When the register lacks it, the user is told, with
// the PESEL in brackets, and sent to the picker; other failures stay silent.
void dlgWniosek::Impl::cmdPrzepiszDanePacjenta_Click()
{
    pacjentProps p;
    p.setPesel(m_WniosekProps->Pesel());
    p.setIsNew(false);
    QString msg;
    bool notExist = false;
    if (pacjent::Load(p, msg, notExist)) {
        PrzepiszDanePacjenta(p);
    } else if (notExist) {
        Functions::ShowMsg(msg + QStringLiteral(" [") + m_WniosekProps->Pesel() + QStringLiteral("]\r\n") +
                               QStringLiteral("Proszę wybrać pacjenta z listy."),
                           ui::MsgInformation, &q);
        WyborPacjentaZListy();
    }
}

// Copies the id, PESEL, names and address into the order. When the entitlement changes and there
// are positions, the user is warned, and the new entitlement goes in before the refund amounts are
// recalculated and the grid and summary redrawn. It is set again afterwards to cover the case
// without positions.
void dlgWniosek::Impl::PrzepiszDanePacjenta(const pacjentProps &p)
{
    wniosekProps &w = *m_WniosekProps;
    w.setIdPacjent(p.id());
    w.setPesel(p.Pesel());
    w.setNazwisko(p.Nazwisko());
    w.setImie(p.Imie());
    w.setMiasto(p.Miasto());
    w.setUlica(p.Ulica());
    w.setKodPocztowy(p.KodPocztowy());
    if (p.Uprawnienie() != w.Uprawnienie() && hasPozycje()) {
        Functions::ShowMsg(QStringLiteral("Wraz ze zmianą pacjenta lub danych pacjenta zmieniły się jego uprawnienia.\r\n"
                                          "Dla poszczególnych przedmiotów zostanie ponownie przeliczona kwota refundacji!"),
                           ui::MsgWarning, &q);
        w.setUprawnienie(p.Uprawnienie());
        wniosekRules::PrzeliczKwotyRefundacji(w);
        bindPozycje();
        WyswietlPodsumowanie();
    }
    w.setUprawnienie(p.Uprawnienie());
    // A register record without a PESEL leaves the box as it is.
    if (!w.Pesel().isEmpty())
        txtPesel->setText(w.Pesel());
    const bool enabled = dcUprawnienia->isEnabled();
    showPacjent();
    dcUprawnienia->setEnabled(enabled);
}

// Also returns false, which offers the copy button, when the lookup fails (after a warning). All
// six fields must match exactly; the patient id is not compared.
bool dlgWniosek::Impl::DanePacjentaZgodneZKartoteka()
{
    const wniosekProps &w = *m_WniosekProps;
    if (w.Pesel().isEmpty() || w.Pesel() == QStringLiteral("00000000000"))
        return false;
    pacjentProps p;
    p.setPesel(w.Pesel());
    QString msg;
    bool notExist = false;
    if (!pacjent::Load(p, msg, notExist)) {
        Functions::ShowMsg(msg, ui::MsgWarning, &q);
        return false;
    }
    return p.Nazwisko() == w.Nazwisko() && p.Imie() == w.Imie() && p.Uprawnienie() == w.Uprawnienie() &&
           p.KodPocztowy() == w.KodPocztowy() && p.Miasto() == w.Miasto() && p.Ulica() == w.Ulica();
}

bool dlgWniosek::Impl::UprawnienieDoWyboru(const QString &pesel)
{
    // A patient without PESEL is never looked up in the register, so nothing else can
    // give the order its entitlement; the order check requires one.
    return gUIVersion == 1 || pesel == QLatin1String("00000000000");
}

// Follows the same recalculation path as PrzepiszDanePacjenta, started from the combo.
void dlgWniosek::Impl::ZmianaUprawnienia()
{
    wniosekProps &w = *m_WniosekProps;
    const QString upr = comboCode(dcUprawnienia);
    if (upr == kEmpty) {
        setCombo(dcUprawnienia, w.Uprawnienie());
        return;
    }
    if (upr != w.Uprawnienie() && hasPozycje()) {
        Functions::ShowMsg(QStringLiteral("Wraz ze zmianą uprawnienia dla poszczególnych przedmiotów zostanie ponownie "
                                          "przeliczona kwota refundacji!"),
                           ui::MsgWarning, &q);
        w.setUprawnienie(upr);
        wniosekRules::PrzeliczKwotyRefundacji(w);
        bindPozycje();
        WyswietlPodsumowanie();
    }
    w.setUprawnienie(upr);
}

// ---------------------------------------------------------------- branch, disease, dates

void dlgWniosek::Impl::txtKodOddzialu_Validate()
{
    // The branch is looked up within the order's contract. An empty code or a failed lookup leaves
    // the label blank and the record's branch code unchanged, and the lookup message is dropped.
    auto o = std::make_shared<oddzialProps>();
    o->setKod(Functions::NzStr(Value(txtKodOddzialu->text())));
    o->setidUmowa(m_WniosekProps->idUmowa());
    lbOddzial->clear();
    if (txtKodOddzialu->text().trimmed().isEmpty())
        return;
    QString msg;
    if (oddzial::Load(o, msg))
        PrzepiszDaneOddzialu(o);
}

void dlgWniosek::Impl::cmdOddzialy_Click()
{
    frmOddzialy picker(&q);
    picker.Init(txtKodOddzialu->text().trimmed(), 0, m_WniosekProps->idUmowa());
    // A cancelled picker changes nothing, and a null branch handed back is ignored by
    // PrzepiszDaneOddzialu.
    if (!picker.Cancel())
        PrzepiszDaneOddzialu(picker.oddzialProps());
}

void dlgWniosek::Impl::PrzepiszDaneOddzialu(const std::shared_ptr<oddzialProps> &o)
{
    if (!o)
        return;
    wniosekProps &w = *m_WniosekProps;
    w.setKodOddzialu(o->Kod());
    txtKodOddzialu->setText(w.KodOddzialu());
    lbOddzial->setText(o->Nazwa());
    // Unlike assignLpIfNeeded, this does not require the number to be zero, so a new order asks
    // for a number again on each branch change.
    if (w.IsNew() && w.IsObowiazkoweLpNaWniosku()) {
        QString msg;
        wniosek::GetLp4Wniosek(w, msg);
    }
    WyswietlLpWniosku();
}

// An empty code is accepted without touching the record. A known code goes into the record; an
// unknown one only warns and returns false, leaving the record's code as before.
bool dlgWniosek::Impl::txtKodSchorzenia_Validate()
{
    lblSchorzenie->clear();
    const QString kod = Functions::NzStr(Value(txtKodSchorzenia->text()));
    if (kod.isEmpty())
        return true;
    const QString opis = schorzenia::GetSchorzenieOpis(txtKodSchorzenia->text());
    if (!opis.isEmpty()) {
        lblSchorzenie->setText(opis);
        m_WniosekProps->setKodSchorzenia(kod);
        return true;
    }
    Functions::ShowMsg(QStringLiteral("Niepoprawny kod.\r\nPodanej pozycji nie odnaleziono w słowniku schorzeń."),
                       ui::MsgWarning, &q);
    return false;
}

void dlgWniosek::Impl::btnKodSchorzenia_Click()
{
    dlgSlownikSchorzen picker(&q);
    picker.Init();
    if (picker.Cancel())
        return;
    // Setting the box text afterwards runs the textChanged handler, and with it ValidProperty,
    // outside loading.
    m_WniosekProps->setKodSchorzenia(picker.KodSchorzenia());
    txtKodSchorzenia->setText(m_WniosekProps->KodSchorzenia());
    lblSchorzenie->setText(schorzenia::GetSchorzenieOpis(m_WniosekProps->KodSchorzenia()));
}

// Only the dtpDataDo box follows the start date here; the record's Data changes when that box
// itself is left.
void dlgWniosek::Impl::dtpDataOd_Leave(bool validate)
{
    wniosekProps &w = *m_WniosekProps;
    w.setDataOd(dtpDataOd->date());
    dtpDataDo->setDate(dtpDataOd->date());
    // With validate false, only new orders would get a number.
    if (w.IsObowiazkoweLpNaWniosku() && w.lpWniosku() == Decimal(0) && (validate || w.IsNew())) {
        QString msg;
        wniosek::GetLp4Wniosek(w, msg);
    }
    WyswietlLpWniosku();
}

void dlgWniosek::Impl::dtpDataDo_Leave(bool validate)
{
    wniosekProps &w = *m_WniosekProps;
    w.setData(dtpDataDo->date());
    if (w.IsObowiazkoweLpNaWniosku() && w.lpWniosku() == Decimal(0) && (validate || w.IsNew())) {
        QString msg;
        wniosek::GetLp4Wniosek(w, msg);
    }
    WyswietlLpWniosku();
}

// The checkbox decides: ticked stores the date box's value, unticked clears the order date.
void dlgWniosek::Impl::dtpDataZlecenia_Change()
{
    if (chkDataZlecenia->isChecked())
        m_WniosekProps->setdataZlecenia(dtpDataZlecenia->date());
    else
        m_WniosekProps->setdataZlecenia(std::nullopt);
    showDataZlecenia();
}

// The checkbox is set under m_Loading so its toggled handler does not call back into
// dtpDataZlecenia_Change; the picture shows only while no order date is set.
void dlgWniosek::Impl::showDataZlecenia()
{
    const bool has = m_WniosekProps->dataZlecenia().has_value();
    const bool loading = m_Loading;
    m_Loading = true;
    chkDataZlecenia->setChecked(has);
    m_Loading = loading;
    picDataZlecenia->setVisible(!has);
}
