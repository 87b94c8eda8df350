/*
 * Shows one contract cell with the payer's data as fixed labels and lets the user edit its
 * order-number range and default flag. Every change is written straight into the shared
 * oddzialProps record given to Init. The record's Dirty signal enables Zapisz. Every way of
 * closing goes through QueryUnload, which either asks about unsaved changes or validates and saves
 * through oddzial. m_Cancel ends false only after a successful save, and the caller reads it
 * through Cancel() to decide whether to reload its list.
 */
#include "contracts/ui/dlgumowafilia.h"
#include "branches/oddzial.h"
#include "branches/oddzialprops.h"
#include "contracts/ui/contractsui.h"
#include "controls/ui/designedsize.h"
#include "controls/ui/innumeric.h"
#include "controls/ui/twips.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messageservice.h"
#include "shell/functions.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

using contractsui::button;

namespace {

const QString kWindow = QStringLiteral("dlgUmowaFilia");

// Builds one range box for whole numbers of up to 12 digits with no decimal part; the row layout
// later takes over the geometry given here.
InNumeric *rangeBox(QWidget *parent, const char *name, QRect geometry)
{
    InNumeric::Settings s;
    s.IntegerPart = 12;
    s.DecimalPart = 0;
    s.Alignment_ = 1;
    s.AutoFormat = 3;
    s.CustomFormat = QStringLiteral("############");
    auto *box = new InNumeric(s, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    return box;
}

}  // namespace

dlgUmowaFilia::dlgUmowaFilia(QWidget *parent) : QDialog(parent)
{
    contractsui::fixedDialog(*this, kWindow, QStringLiteral("Filia"), 7905, 4125);

    // The designed size is the least one; the captions and values take the room they need.
    auto *values = new QGridLayout;
    auto value = [this, values](const char *caption, const char *name) {
        // Each call appends one caption and value row below the existing ones, so the order of the
        // calls below is the order on screen.
        const int row = values->rowCount();
        values->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        auto *v = new QLabel(this);
        v->setObjectName(QLatin1String(name));
        v->setMinimumWidth(twips::px(5700));
        QFont bold = v->font();
        bold.setBold(true);
        v->setFont(bold);
        v->setStyleSheet(QStringLiteral("color: #800000;"));
        values->addWidget(v, row, 1);
        return v;
    };
    lblKod = value("Kod :", "lblKod");
    lblNazwa = value("Nazwa filii :", "lblNazwa");
    lblKodPocztowy = value("Kod pocztowy :", "lblKodPocztowy");
    lblMiasto = value("Miasto :", "lblMiasto");
    lblUlica = value("Ulica :", "lblUlica");
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    values->addWidget(line, values->rowCount(), 0, 1, 2);
    lblKodRes7 = value("Kod resort. cz. 7 :", "lblKodRes7");
    lblKodRes8 = value("Kod resort. cz. 8 :", "lblKodRes8");
    lblKodTeryt = value("Kod terytorialny :", "lblKodTeryt");
    values->setColumnStretch(1, 1);

    auto *range = new QGroupBox(QStringLiteral("Liczba porządkowa wniosku na sprawozdaniu"), this);
    auto *from = new QLabel(QStringLiteral("Nadawaj numery z zakresu:"), range);
    txtLpWnioskuOd = rangeBox(range, "txtLpWnioskuOd", twips::rect(2220, 330, 1200, 315));
    from->setBuddy(txtLpWnioskuOd);
    auto *dash = new QLabel(QStringLiteral("-"), range);
    txtLpWnioskuDo = rangeBox(range, "txtLpWnioskuDo", twips::rect(3660, 330, 1200, 315));
    auto *rangeRow = new QHBoxLayout(range);
    for (QWidget *w : std::initializer_list<QWidget *>{from, txtLpWnioskuOd, dash, txtLpWnioskuDo})
        rangeRow->addWidget(w);
    for (InNumeric *box : {txtLpWnioskuOd, txtLpWnioskuDo})
        box->setMinimumWidth(twips::px(1200));
    auto *defaults = new QGroupBox(this);
    chbDomyslny = new QCheckBox(QStringLiteral("Ustaw jako domyślny"), defaults);
    chbDomyslny->setObjectName(QStringLiteral("chbDomyslny"));
    auto *defaultsRow = new QHBoxLayout(defaults);
    defaultsRow->addWidget(chbDomyslny);
    auto *groups = new QHBoxLayout;
    groups->addWidget(range, 1);
    groups->addWidget(defaults);

    cmdAnuluj = button(this, "cmdAnuluj", QStringLiteral("&Anuluj"), twips::rect(4920, 3480, 1395, 405));
    cmdZapisz = button(this, "cmdZapisz", QStringLiteral("&Zapisz"), twips::rect(6390, 3480, 1395, 405));
    cmdZapisz->setDefault(true);
    // Zapisz stays disabled until the record reports through m_OddzialProps_Dirty that it has
    // changed.
    cmdZapisz->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {cmdAnuluj, cmdZapisz}) {
        keepDesignedSize(b);
        buttons->addWidget(b);
    }

    auto *all = new QVBoxLayout(this);
    all->addLayout(values);
    all->addLayout(groups);
    all->addStretch();
    all->addLayout(buttons);
    // Each side takes the larger of the designed size and what the layouts ask for, so longer
    // captions or values widen the dialog but it never shrinks below the design.
    setFixedSize(QSize(twips::px(7905), twips::px(4125)).expandedTo(sizeHint()));

    connect(cmdAnuluj, &QPushButton::clicked, this, &dlgUmowaFilia::reject);
    connect(cmdZapisz, &QPushButton::clicked, this,
            [this] { Functions::Logged(kWindow, "cmdZapisz_Click", [this] { cmdZapisz_Click(); }); });
    for (InNumeric *box : {txtLpWnioskuOd, txtLpWnioskuDo}) {
        // Every change of the text, and leaving the box, carries the number over.
        connect(box, &QLineEdit::textChanged, this, [this, box] { rangeChanged(box); });
        connect(box, &QLineEdit::editingFinished, this, [this, box] { rangeChanged(box); });
    }
    // Only a click by the user reaches the record: setChecked in Init does not emit clicked, so
    // filling the box never writes the flag.
    connect(chbDomyslny, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_OddzialProps)
            m_OddzialProps->setDomyslny(checked ? 1 : 0);
    });
}

dlgUmowaFilia::~dlgUmowaFilia() = default;

void dlgUmowaFilia::Init(std::shared_ptr<oddzialProps> props)
{
    bool filled = false;
    Functions::Logged(kWindow, "Init", [&] {
        // A new Init starts as not saved, and the signals of a previous record are cut so a
        // replaced record can no longer switch Zapisz.
        m_Cancel = true;
        if (m_OddzialProps)
            disconnect(m_OddzialProps.get(), nullptr, this, nullptr);
        m_OddzialProps = std::move(props);
        const oddzialProps &p = *m_OddzialProps;
        lblKod->setText(p.Kod());
        lblNazwa->setText(p.Nazwa());
        lblKodPocztowy->setText(p.KodPocztowy());
        lblMiasto->setText(p.Miasto());
        lblUlica->setText(p.Ulica());
        lblKodRes7->setText(p.KodRes7());
        lblKodRes8->setText(p.KodRes8());
        lblKodTeryt->setText(p.KodTeryt());
        txtLpWnioskuOd->setText(p.LpWnioskuOd().toString());
        txtLpWnioskuDo->setText(p.LpWnioskuDo().toString());
        chbDomyslny->setChecked(p.Domyslny() == 1);
        // The Dirty connection is made after the boxes are filled and IsDirty is cleared last, so
        // the writes that setText causes through rangeChanged do not count as edits and Zapisz
        // starts disabled.
        connect(m_OddzialProps.get(), &oddzialProps::Dirty, this, &dlgUmowaFilia::m_OddzialProps_Dirty);
        m_OddzialProps->setIsDirty(false);
        filled = true;
    });
    // filled is set only on the last step of the logged block, so the dialog opens only when every
    // field was filled.
    if (filled)
        ui::execDialog(*this);
}

void dlgUmowaFilia::rangeChanged(InNumeric *box)
{
    Functions::Logged(kWindow, box == txtLpWnioskuOd ? "txtLpWnioskuOd_Change" : "txtLpWnioskuDo_Change", [&] {
        if (!m_OddzialProps)
            return;
        // An empty or non-numeric text gives the default Decimal, so clearing a box still writes
        // to the record.
        const Decimal n = Functions::NzDec(Value(box->text())).toDecimal().value_or(Decimal());
        if (box == txtLpWnioskuOd)
            m_OddzialProps->setLpWnioskuOd(n);
        else
            m_OddzialProps->setLpWnioskuDo(n);
    });
}

void dlgUmowaFilia::m_OddzialProps_Dirty(bool IsDirty)
{
    cmdZapisz->setEnabled(IsDirty);
}

void dlgUmowaFilia::CtrSetFocus(std::int32_t invalidProperty)
{
    if (invalidProperty == oddzial::PoleLpWnioskuOd)
        txtLpWnioskuOd->setFocus();
    else if (invalidProperty == oddzial::PoleLpWnioskuDo)
        txtLpWnioskuDo->setFocus();
}

void dlgUmowaFilia::cmdZapisz_Click()
{
    // With m_Cancel false, QueryUnload goes straight to validating and saving without the
    // question; done is called directly so the reject override does not ask again.
    m_Cancel = false;
    if (QueryUnload())
        QDialog::done(QDialog::Accepted);
}

void dlgUmowaFilia::reject()
{
    bool close = true;
    // Esc, the window's close button and Anuluj all end here; close starts true, so the dialog
    // closes unless QueryUnload runs and returns false.
    Functions::Logged(kWindow, "Form_QueryUnload", [&] { close = QueryUnload(); });
    if (close)
        QDialog::reject();
}

bool dlgUmowaFilia::QueryUnload()
{
    // A missing record, or one with no unsaved changes, closes at once without validation.
    if (!m_OddzialProps || !m_OddzialProps->IsDirty())
        return true;
    if (m_Cancel) {
        // Closing without "Zapisz".
        const int answer = Functions::ShowMsg(QStringLiteral("Czy chcesz zapisać zmiany?"),
                                              ui::MsgQuestionYesNoCancel, this);
        // No closes and drops the changes, leaving m_Cancel true so the caller does not reload;
        // Cancel or any other answer keeps the dialog open.
        if (answer == ui::MsgNo)
            return true;
        if (answer != ui::MsgYes)
            return false;
        // Yes saves with stayOpenOnFailedSave false, so a failed save still closes the dialog,
        // with m_Cancel true.
        return validAndSaved(false);
    }
    // Reached only from Zapisz, where a failed save keeps the dialog open for another try.
    return validAndSaved(true);
}

bool dlgUmowaFilia::validAndSaved(bool stayOpenOnFailedSave)
{
    std::int32_t field = -1;
    QString msg;
    // On invalid data the validator names a field code, which takes the focus; the dialog stays
    // open.
    if (!oddzial::ValidOddzial(*m_OddzialProps, field, msg)) {
        if (!msg.isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, this);
        CtrSetFocus(field);
        m_Cancel = true;
        return false;
    }
    if (oddzial::Save(*m_OddzialProps, msg)) {
        m_Cancel = false;
        return true;
    }
    if (!msg.isEmpty())
        Functions::ShowMsg(msg, ui::MsgWarning, this);
    m_Cancel = true;
    // For example, closing with Yes and a failing save returns true and the dialog closes; the
    // same failure after Zapisz returns false and the dialog stays open.
    return !stayOpenOnFailedSave;
}
