/*
 * Builds the order dialog, fills it from an order record and keeps the record, the global current
 * period and the widgets in step while the user edits. Init stores the grid-refresh callback,
 * fills the dialog through InitValue and then runs it. InitValue loads the record when the work
 * mode asks for it, fills the lookup combos and the fields, and applies the mode. The shared flag
 * m_Loading is raised while widgets are being filled, so their change handlers do not write back
 * into the record. m_Cancel starts true on each fill and only the save buttons clear it; every way
 * out goes through reject, where QueryUnload decides whether the dialog closes.
 */
#include "orders_ui/dlgwniosek.h"
#include "orders_ui/dlgwniosek_impl.h"
#include "orders_ui/dlgwniosekkomunikat.h"
#include "controls/ui/innumeric.h"
#include "controls/ui/weighticon.h"
#include "orders/rodzajezlecen.h"
#include "orders/schorzenia.h"
#include "orders/typyzlecen.h"
#include "orders/wniosek.h"
#include "orders/wniosekprops.h"
#include "branches/oddzialprops.h"
#include "branches/oddzialy.h"
#include "contracts/umowactr.h"
#include "patients/uprawnienia.h"
#include "platform/recordset/recordsetmodel.h"
#include "platform/ui/dialogrunner.h"
#include "settings/ustawienia.h"
#include "settings/ustawieniaprops.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include "shell/okresbiezacyprops.h"
#include "shell/okresy.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <exception>

using namespace Global;

namespace {

// The day number stays; a day past the end of the target month carries into the next one.
QDate moveDate(int year, int month, int day)
{
    // Example: day 31 in a 30-day month gives the 1st plus 30 days, which is the 1st of the next
    // month, so the result can lie outside the month that was asked for.
    return QDate(year, month, 1).addDays(day - 1);
}

// The sequence number as its box takes it: whole digits. The box refuses a text with
// decimal places and would go on showing the number it had before.
QString lpText(const Decimal &lp) { return QString::number(lp.rounded(0).toInt64().value_or(0)); }

}  // namespace

// buildUi has to run before connectHandlers, since the connections are made on widgets it creates;
// Impl receives this dialog and reaches it as q.
dlgWniosek::dlgWniosek(QWidget *parent) : QDialog(parent), d(std::make_unique<Impl>(*this))
{
    d->buildUi();
    d->connectHandlers();
}

dlgWniosek::~dlgWniosek() = default;

// The period is opened for editing and the parent is set before the fill, and refreshGrid is
// stored before it as well; the call returns only when the modal run ends.
void dlgWniosek::Init(std::shared_ptr<wniosekProps> props, long workMode, QWidget *parent,
                      const QString &captionText, std::function<void(long)> refreshGrid)
{
    if (gOkresBiezacy)
        gOkresBiezacy->BeginEdit();
    // setParent with only a parent would clear the window flags and embed the dialog in the
    // parent; passing the current flags keeps it a separate dialog window.
    if (parent && parent != parentWidget())
        setParent(parent, windowFlags());
    d->m_RefreshGrid = std::move(refreshGrid);
    InitValue(std::move(props), workMode);
    if (!captionText.isEmpty())
        setWindowTitle(captionText);
    ui::execDialog(*this);
}

void dlgWniosek::InitValue(std::shared_ptr<wniosekProps> props, long workMode)
{
    d->InitValue(std::move(props), workMode);
}

bool dlgWniosek::Cancel() const { return d->m_Cancel; }
// Returns 0 when no record is held.
int dlgWniosek::idWniosek() const { return d->m_WniosekProps ? d->m_WniosekProps->id() : 0; }
std::shared_ptr<wniosekProps> dlgWniosek::WniosekProps() const { return d->m_WniosekProps; }

// close starts false, so the dialog stays open unless QueryUnload ran and agreed; the result is
// Accepted only when a save button cleared m_Cancel beforehand.
void dlgWniosek::reject()
{
    bool close = false;
    Functions::Logged(Impl::Window, "Form_QueryUnload", [&] { close = d->QueryUnload(); });
    if (close)
        QDialog::done(d->m_Cancel ? QDialog::Rejected : QDialog::Accepted);
}

void dlgWniosek::keyPressEvent(QKeyEvent *event)
{
    // The add, edit and delete shortcuts do nothing in view mode, and every key handled here
    // returns without reaching QDialog's own handling.
    const bool editable = d->workMode != View;
    switch (event->key()) {
    case Qt::Key_F7:
        if (editable)
            Functions::Logged(Impl::Window, "cmdAdd_Click", [this] { d->cmdAdd_Click(); });
        return;
    case Qt::Key_F6:
        if (editable)
            Functions::Logged(Impl::Window, "cmdEdit_Click", [this] { d->cmdEdit_Click(); });
        return;
    case Qt::Key_F8:
        if (editable)
            Functions::Logged(Impl::Window, "cmdDelete_Click", [this] { d->cmdDelete_Click(); });
        return;
    // The key acts only while the positions grid has focus; otherwise it is dropped here.
    case Qt::Key_Delete:
        if (editable && d->dgPozycje->hasFocus())
            Functions::Logged(Impl::Window, "dgPozycje_KeyDown", [this] { d->cmdDelete_Click(); });
        return;
    // In the edit modes Enter is swallowed as well, so QDialog never presses a default button
    // there.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter closes only in view mode, where "&Wyjście" is the default button.
        if (d->workMode == View)
            reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// Handlers that react to programmatic changes check m_Loading; those on clicked or activated fire
// only on user action and need no guard.
void dlgWniosek::Impl::connectHandlers()
{
    // A cleared combo reports index -1 with no data, which leaves the period month as it was; the
    // record's dates follow the month only outside loading, in dcMiesiac_Change.
    QObject::connect(dcMiesiac, &QComboBox::currentIndexChanged, &q, [this] {
        if (!gOkresBiezacy)
            return;
        // The Click part: the period follows the combo also while the dialog fills itself.
        if (const auto m = dcMiesiac->currentData(); m.isValid())
            gOkresBiezacy->setMiesiac(quint8(m.toInt()));
        if (!m_Loading)
            Functions::Logged(Window, "dcMiesiac_Change", [this] { dcMiesiac_Change(); });
    });
    // The year is checked once the box loses focus, not on each keystroke.
    QObject::connect(txtRok, &InNumeric::ITSLostFocus, &q, [this] {
        if (!m_Loading)
            Functions::Logged(Window, "txtRok_Validate", [this] { txtRok_Validate(); });
    });
    // The save buttons only clear m_Cancel (Save-and-New also raises m_SaveAndNew) and then take
    // the same reject route as the cancel buttons; QueryUnload then decides on closing.
    QObject::connect(cmdZapisz, &QPushButton::clicked, &q, [this] {
        m_Cancel = false;
        q.reject();
    });
    QObject::connect(cmdSaveAndNew, &QPushButton::clicked, &q, [this] {
        m_SaveAndNew = true;
        m_Cancel = false;
        q.reject();
    });
    // Cancel and exit leave m_Cancel as the fill set it, which is true.
    QObject::connect(cmdAnuluj, &QPushButton::clicked, &q, [this] { q.reject(); });
    QObject::connect(cmdExit, &QPushButton::clicked, &q, [this] { q.reject(); });
    QObject::connect(cmdAdd, &QPushButton::clicked, &q,
                     [this] { Functions::Logged(Window, "cmdAdd_Click", [this] { cmdAdd_Click(); }); });
    QObject::connect(cmdEdit, &QPushButton::clicked, &q,
                     [this] { Functions::Logged(Window, "cmdEdit_Click", [this] { cmdEdit_Click(); }); });
    QObject::connect(cmdDelete, &QPushButton::clicked, &q,
                     [this] { Functions::Logged(Window, "cmdDelete_Click", [this] { cmdDelete_Click(); }); });
    // Opens dlgWniosekKomunikat for the held order's id; this dereferences the record, so a record
    // must be held.
    QObject::connect(btnSzczegoly, &QPushButton::clicked, &q, [this] {
        Functions::Logged(Window, "btnSzczegoly_Click", [this] {
            dlgWniosekKomunikat view(&q);
            view.Init(m_WniosekProps->id());
        });
    });
    // The model's current row is moved first so that showPozycjaOpis reads the newly selected
    // position; an invalid index leaves the model row alone but still refreshes the description.
    QObject::connect(dgPozycje->selectionModel(), &QItemSelectionModel::currentRowChanged, &q,
                     [this](const QModelIndex &cur) {
                         Functions::Logged(Window, "dgPozycje_RowColChange", [&] {
                             if (cur.isValid())
                                 m_PozycjeModel->setCurrentRow(cur.row());
                             showPozycjaOpis();
                         });
                     });
    connectFields();
}

// findData returns -1 for an unknown code, which leaves the combo with no selection rather than
// keeping the old one.
void dlgWniosek::Impl::setCombo(QComboBox *combo, const QString &code)
{
    combo->setCurrentIndex(combo->findData(code));
}

// Returns an empty string when nothing is selected, since invalid item data converts to an empty
// string; trimming drops surrounding blanks.
QString dlgWniosek::Impl::comboCode(const QComboBox *combo)
{
    return combo->currentData().toString().trimmed();
}

// The steps run in a fixed order: the record is swapped, optionally reloaded from the database,
// and the period is aligned; then the fill runs under m_Loading and ends with the dirty flag and,
// in AddEdit, BeginEdit.
void dlgWniosek::Impl::InitValue(std::shared_ptr<wniosekProps> props, long mode)
{
    workMode = mode;
    // Every fill starts as cancelled; only the save buttons clear this.
    m_Cancel = true;
    // The previous record's signals are cut so that a replaced record no longer drives the save
    // buttons.
    if (m_WniosekProps)
        QObject::disconnect(m_WniosekProps.get(), nullptr, &q, nullptr);
    m_WniosekProps = std::move(props);
    // With no record, the mode and m_Cancel are reset but the widgets keep what they showed.
    if (!m_WniosekProps)
        return;
    wniosekProps &w = *m_WniosekProps;
    QObject::connect(&w, &wniosekProps::Dirty, &q, [this](bool dirty) { setSaveButtons(dirty); });

    // NewForPatient and Copy fill from the record as passed in; View, AddEdit and the pass after
    // Save-and-New reload it first.
    if (mode == View || mode == AddEdit || m_SaveAndNew) {
        QString msg;
        // A failed load without a message is not treated as an error, and the fill goes on.
        if (!wniosek::Load(w, msg)) {
            if (!msg.isEmpty()) {
                Functions::ShowMsg(msg, ui::MsgWarning, &q);
                // An order that cannot be loaded is only shown, never saved over.
                workMode = View;
                applyWorkMode();
                return;
            }
        }
        // The current period moves to the record's month and year, so the period combo and the
        // year box filled next show the order's period.
        if (gOkresBiezacy) {
            gOkresBiezacy->setRok(qint16(w.Data().year()));
            gOkresBiezacy->setMiesiac(quint8(w.Data().month()));
        }
    }
    m_Loading = true;
    Functions::Logged(Window, "InitValue", [&] {
        LoadOkresy();
        dcRodzajZlecenia->clear();
        dcTypZlecenia->clear();
        std::optional<Recordset> rs;
        // Each item shows the description and carries the code as its data, which is what setCombo
        // and comboCode work on.
        if (rodzajeZlecen::Load(rs, false) && rs)
            for (int i = 0; i < rs->recordCount(); ++i)
                dcRodzajZlecenia->addItem(rs->valueAt(i, rs->fieldIndex(QStringLiteral("RodzajOpis"))).toDisplayString(),
                                          rs->valueAt(i, rs->fieldIndex(QStringLiteral("Rodzaj"))).toDisplayString());
        // The optional is emptied so the next Load starts without the previous recordset.
        rs.reset();
        if (typyZlecen::Load(rs, false) && rs)
            for (int i = 0; i < rs->recordCount(); ++i)
                dcTypZlecenia->addItem(rs->valueAt(i, rs->fieldIndex(QStringLiteral("TypOpis"))).toDisplayString(),
                                       rs->valueAt(i, rs->fieldIndex(QStringLiteral("Typ"))).toDisplayString());
        {
            QString msg;
            // Settings are reloaded on every fill, and any load message is dropped.
            m_Ustawienia.reset();
            ustawienia::Load(m_Ustawienia, msg);
        }
        LoadUprawnienia();
        lbUbezpieczony->clear();
        lbAdres->clear();
        // applyWorkMode runs before the values are set and always disables the entitlement combo,
        // so the re-enabling further down must stay after it.
        applyWorkMode();
        setCombo(dcRodzajZlecenia, w.Rodzaj());
        setCombo(dcTypZlecenia, w.TypZlecenia());
        txtKodOddzialu->setText(w.KodOddzialu());
        // The branch name comes from the record's attached branch when it has one; otherwise it is
        // looked up by code.
        lbOddzial->setText(w.oddzialProps() ? w.oddzialProps()->Nazwa() : oddzialy::GetOddzialOpis(w.KodOddzialu()));
        dtpDataDo->setDate(w.Data());
        dtpDataOd->setDate(w.DataOd());
        // An order without an order date offers its own issue day: the order belongs to its
        // period, which need not be today's month.
        dtpDataZlecenia->setDate(w.Data());
        if (w.dataZlecenia())
            dtpDataZlecenia->setDate(*w.dataZlecenia());
        showDataZlecenia();
        // View mode shows the stored number as it is and locks the box; the edit modes let
        // WyswietlLpWniosku decide whether a number is needed, and it may set the number to zero.
        if (workMode == View) {
            txtLpWniosku->setText(lpText(w.lpWniosku()));
            txtLpWniosku->setEnabled(false);
            Label11->setEnabled(false);
        } else {
            WyswietlLpWniosku();
        }
        lbOpisPozycji->clear();
        lbNazwaProduktu->clear();
        txtKodSchorzenia->setText(w.KodSchorzenia());
        lblSchorzenie->setText(schorzenia::GetSchorzenieOpis(w.KodSchorzenia()));
        // A fresh order being added skips the patient and document fields, leaving those boxes
        // untouched.
        const bool adding = w.IsNew() && workMode == AddEdit && !m_SaveAndNew;
        if (!adding) {
            txtPesel->setText(w.Pesel());
            // A patient missing from the register keeps the entitlement stored on the order, and
            // the combo is opened only when UprawnienieDoWyboru allows it for that PESEL.
            if (w.PacjentNotExist()) {
                lbUbezpieczony->setText(QStringLiteral("Brak pacjenta w katalogu pacjentów."));
                setCombo(dcUprawnienia, w.Uprawnienie());
                if (workMode != View)
                    dcUprawnienia->setEnabled(UprawnienieDoWyboru(w.Pesel()));
            } else {
                showPacjent();
            }
            txtNrDokumentu->setText(w.NrDokumentu());
            dtpDataDo->setDate(w.Data());
            bindPozycje();
        } else {
            bindPozycje();
        }
        // An empty weight leaves the message widgets as they were.
        WyswietlKomInfo(w.Waga());
        WyswietlPodsumowanie();
        // A copy starts as changed; the other modes start unchanged.
        w.setIsDirty(workMode == Copy);
        if (workMode == AddEdit)
            w.BeginEdit();
        m_Loading = false;
    });
}

// All widget switching for the work mode happens here; the entitlement combo is left disabled for
// the callers to open.
void dlgWniosek::Impl::applyWorkMode()
{
    const bool edit = workMode != View;
    const wniosekProps &w = *m_WniosekProps;
    for (QWidget *c : std::initializer_list<QWidget *>{dcMiesiac, txtRok, txtKodOddzialu, txtNrDokumentu,
                                                        txtKodSchorzenia, dcRodzajZlecenia, dcTypZlecenia, dtpDataOd,
                                                        dtpDataDo, dtpDataZlecenia, chkDataZlecenia, picDataZlecenia})
        c->setEnabled(edit);
    picDataZlecenia->setBackgroundRole(edit ? QPalette::Base : QPalette::Button);
    for (QWidget *c : std::initializer_list<QWidget *>{cmdOddzialy, btnKodSchorzenia, cmdAdd, cmdEdit, cmdDelete,
                                                        cmdAnuluj, cmdZapisz, cmdSaveAndNew})
        c->setVisible(edit);
    cmdExit->setVisible(!edit);
    cmdExit->setDefault(!edit);
    const QString pesel = w.Pesel();
    // Short-circuit order matters: the register comparison, which may show a warning, runs only in
    // an edit mode and only with a PESEL other than the two values excluded here.
    cmdPrzepiszDanePacjenta->setVisible(edit && !pesel.isEmpty() && pesel != QStringLiteral("00000000000") &&
                                        !DanePacjentaZgodneZKartoteka());
    dcUprawnienia->setEnabled(false);
    // The PESEL box and the patient picker are offered only while the record has no PESEL.
    txtPesel->setEnabled(pesel.isEmpty());
    cmdPacjenci->setVisible(pesel.isEmpty());
}

// The item data is the Id column and is matched against the period's month number; a month with no
// item leaves no selection, and an unreadable id is stored as 0.
void dlgWniosek::Impl::LoadOkresy()
{
    // Filling the combo must not move the period it is about to show.
    const QSignalBlocker block(dcMiesiac);
    dcMiesiac->clear();
    Recordset rs;
    if (okresy::Load(rs, false)) {
        const int fOkres = rs.fieldIndex(QStringLiteral("Okres")), fId = rs.fieldIndex(QStringLiteral("Id"));
        for (int i = 0; i < rs.recordCount(); ++i)
            dcMiesiac->addItem(rs.valueAt(i, fOkres).toDisplayString(),
                               int(rs.valueAt(i, fId).toInt64().value_or(0)));
    }
    if (gOkresBiezacy) {
        dcMiesiac->setCurrentIndex(dcMiesiac->findData(int(gOkresBiezacy->Miesiac())));
        txtRok->setText(QString::number(gOkresBiezacy->Rok()));
    }
}

void dlgWniosek::Impl::LoadUprawnienia()
{
    dcUprawnienia->clear();
    Recordset rs;
    if (uprawnienia::Load(rs, true)) {
        const int fOpis = rs.fieldIndex(QStringLiteral("UprOpis")), fUpr = rs.fieldIndex(QStringLiteral("Upr"));
        for (int i = 0; i < rs.recordCount(); ++i)
            dcUprawnienia->addItem(rs.valueAt(i, fOpis).toDisplayString(), rs.valueAt(i, fUpr).toDisplayString());
    }
    // Needs a record: the stored entitlement is selected after the list is filled.
    setCombo(dcUprawnienia, m_WniosekProps->Uprawnienie());
}

// When a number is not mandatory, the record's number is forced to 0 and the box is locked. The
// box text is set with m_Loading raised so the box's change handler does not write it straight
// back, and the old flag is restored so a call made inside InitValue keeps loading on.
void dlgWniosek::Impl::WyswietlLpWniosku()
{
    wniosekProps &w = *m_WniosekProps;
    const bool mandatory = w.IsObowiazkoweLpNaWniosku();
    Label11->setEnabled(mandatory);
    txtLpWniosku->setEnabled(mandatory);
    if (!mandatory)
        w.setlpWniosku(Decimal(0));
    const bool loading = m_Loading;
    m_Loading = true;
    txtLpWniosku->setText(lpText(w.lpWniosku()));
    m_Loading = loading;
}

void dlgWniosek::Impl::WyswietlKomInfo(const QString &waga)
{
    if (waga.isEmpty())
        return;
    btnSzczegoly->setEnabled(true);
    lblKomInfo->setVisible(true);
    picInfo->setVisible(true);
    btnSzczegoly->setVisible(true);
    if (waga == QStringLiteral("B"))
        lblKomInfo->setText(QStringLiteral("Wniosek zawiera błędy."));
    else if (waga == QStringLiteral("I"))
        lblKomInfo->setText(QStringLiteral("Do wniosku zgłoszono dodatkowe informacje."));
    else if (waga == QStringLiteral("O"))
        lblKomInfo->setText(QStringLiteral("Wniosek zawiera ostrzeżenie."));
    // The order window has always shown an unknown letter as a warning.
    picInfo->setPixmap(weighticon::draw(q, weighticon::pixmapOf(waga).value_or(QStyle::SP_MessageBoxWarning)));
}

// A number is fetched only for a new order that has none yet and needs one; the service's message
// is dropped.
void dlgWniosek::Impl::assignLpIfNeeded()
{
    wniosekProps &w = *m_WniosekProps;
    if (w.IsNew() && w.lpWniosku() == Decimal(0) && w.IsObowiazkoweLpNaWniosku()) {
        QString msg;
        wniosek::GetLp4Wniosek(w, msg);
    }
}

// Only the month is compared, so a date already in the chosen month but in another year stays
// where it is; years are moved by txtRok_Validate. The year used here is the period's.
void dlgWniosek::Impl::dcMiesiac_Change()
{
    if (!gOkresBiezacy)
        return;
    wniosekProps &w = *m_WniosekProps;
    const int month = gOkresBiezacy->Miesiac();
    if (w.Data().month() != month) {
        // setDate does not emit editingFinished, so dtpDataDo_Leave does not run again.
        w.setData(moveDate(gOkresBiezacy->Rok(), month, w.Data().day()));
        dtpDataDo->setDate(w.Data());
    }
    if (w.DataOd().month() != month) {
        w.setDataOd(moveDate(gOkresBiezacy->Rok(), month, w.DataOd().day()));
        dtpDataOd->setDate(w.DataOd());
    }
    // A new order without a number gets one for the moved dates before the box is redrawn.
    assignLpIfNeeded();
    WyswietlLpWniosku();
}

// Runs when the year box loses focus; the dates keep their day, take the period's month and move
// to the new year.
void dlgWniosek::Impl::txtRok_Validate()
{
    if (!gOkresBiezacy)
        return;
    wniosekProps &w = *m_WniosekProps;
    // Text that cannot be read as a whole number gives 0, which then goes to ValidRok like any
    // other year.
    const qint16 rok = qint16(Functions::NzDec(Value(txtRok->text())).toInt64().value_or(0));
    // An unchanged year does nothing, so leaving the box without an edit skips the contract
    // lookup.
    if (rok == gOkresBiezacy->Rok())
        return;
    QString msg;
    // A refused year puts the period's year back under m_Loading before the warning, so the box
    // never keeps a value the period does not have.
    if (!gOkresBiezacy->ValidRok(rok, msg)) {
        const bool loading = m_Loading;
        m_Loading = true;
        txtRok->setText(QString::number(gOkresBiezacy->Rok()));
        m_Loading = loading;
        Functions::ShowMsg(msg, ui::MsgWarning, &q);
        return;
    }
    gOkresBiezacy->setRok(rok);
    QString umowaMsg;
    // The contract id follows the period's start date, and the lookup message is dropped.
    w.setidUmowa(umowaCtr::GetUmowaIdByRok(gOkresBiezacy->DataOd(), umowaMsg));
    if (w.Data().year() != rok) {
        w.setData(moveDate(rok, gOkresBiezacy->Miesiac(), w.Data().day()));
        dtpDataDo->setDate(w.Data());
    }
    if (w.DataOd().year() != rok) {
        w.setDataOd(moveDate(rok, gOkresBiezacy->Miesiac(), w.DataOd().day()));
        dtpDataOd->setDate(w.DataOd());
    }
    assignLpIfNeeded();
    WyswietlLpWniosku();
}
