/*
 * Lets the user pick the month, the year and, under some settings, the type of a new report, then
 * creates it. Form_Load fills the combos, builds m_ParamGen from two settings and shows the type
 * row only when one of them is 1. m_Loading keeps the change handlers from touching m_Okres while
 * loading. cmdExit_Click runs the checks in order: year, type, QRTEK settings, orders without a
 * type, changed generation settings, and orders with remarks. It then calls
 * rozliczenie::UtworzRozliczenie, and on success it stores the new id, clears m_Cancel and
 * accepts.
 */
#include "settlements/ui/dlgrozliczenie.h"
#include "controls/ui/actiondialog.h"
#include "controls/ui/busycursor.h"
#include "controls/ui/innumeric.h"
#include "orders/wnioski.h"
#include "platform/core/clock.h"
#include "platform/ui/messageservice.h"
#include "settings/ustawienia.h"
#include "settlements/rozliczenie.h"
#include "settlements/typrozlicz.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include "shell/okresbiezacyprops.h"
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

const QString kDialog = QStringLiteral("dlgRozliczenie");

// The text field fills the visible item and the code field fills the item data that callers read
// back with currentData.
void fill(QComboBox *combo, const Recordset &source, const QString &textField, const QString &codeField)
{
    combo->clear();
    Recordset rs = source;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        combo->addItem(Functions::NzStr(rs.value(textField)), Functions::NzStr(rs.value(codeField)));
}

int yearOf(const QString &text)
{
    // Text that gives no integer becomes 0.
    return int(Functions::NzDec(Value(text)).toInt64().value_or(0));
}

}  // namespace

dlgRozliczenie::dlgRozliczenie(QWidget *parent) : QDialog(parent)
{
    setObjectName(kDialog);
    setWindowTitle(QStringLiteral("Wybierz ..."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Frame1 = new QGroupBox(QStringLiteral("Okres tworzonego raportu"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    dcMiesiac = new QComboBox(Frame1);
    dcMiesiac->setObjectName(QStringLiteral("dcMiesiac"));
    // The filter lets Escape on the month combo close the dialog.
    dcMiesiac->installEventFilter(this);
    txtRok = new InNumeric(Frame1);
    txtRok->setObjectName(QStringLiteral("txtRok"));
    txtRok->setINTEGERPART(4);
    txtRok->setDECIMALPART(0);
    txtRok->setAutoformat(1);
    lbTypSpr = new QLabel(QStringLiteral("&Typ sprawozdania : "), Frame1);
    dcTypSprawozdania = new QComboBox(Frame1);
    dcTypSprawozdania->setObjectName(QStringLiteral("dcTypSprawozdania"));
    dcTypSprawozdania->setMinimumContentsLength(22);
    lbTypSpr->setBuddy(dcTypSprawozdania);
    // The type row stays hidden unless Form_Load finds a generation setting equal to 1.
    lbTypSpr->hide();
    dcTypSprawozdania->hide();
    auto *okres = new QLabel(QStringLiteral("&Okres :"), Frame1);
    okres->setBuddy(dcMiesiac);
    auto *grid = new QGridLayout(Frame1);
    grid->addWidget(okres, 0, 0);
    grid->addWidget(dcMiesiac, 0, 1);
    grid->addWidget(txtRok, 0, 2);
    grid->addWidget(lbTypSpr, 1, 0);
    grid->addWidget(dcTypSprawozdania, 1, 1, 1, 2);

    const actiondialog::Buttons buttons =
        actiondialog::layOut(*this, Frame1, QStringLiteral("&Utwórz raport"), "cmdExit");
    cmdExit = buttons.action;
    cmdAnuluj = buttons.cancel;

    setTabOrder(dcMiesiac, txtRok);
    setTabOrder(txtRok, dcTypSprawozdania);
    setTabOrder(dcTypSprawozdania, cmdExit);

    connect(cmdExit, &QPushButton::clicked, this,
            [this] { Functions::Logged(kDialog, "cmdExit_Click", [this] { cmdExit_Click(); }); });
    // The month is updated only when the user makes the choice, not when Form_Load selects it.
    connect(dcMiesiac, &QComboBox::activated, this, [this] {
        if (!m_Loading)
            m_Okres.setMiesiac(quint8(dcMiesiac->currentData().toInt()));
    });
    connect(txtRok, &InNumeric::ITSLostFocus, this, [this] { txtRok_Validate(); });

    // Form_Load runs inside the constructor, so the dialog is filled before it is shown.
    Functions::Logged(kDialog, "Form_Load", [this] { Form_Load(); });
}

void dlgRozliczenie::Form_Load()
{
    m_Loading = true;
    std::shared_ptr<ustawieniaProps> settings;
    QString msg;
    ustawienia::Load(settings, msg);
    const int genDwa = settings ? settings->GenDwaRozlicz() : 0;
    const int genOsob = settings ? settings->GenOsobRozliczDlaRodZlec() : 0;
    // For example, GenDwaRozlicz 1 and GenOsobRozliczDlaRodZlec 0 give "10", which LoadEx turns
    // into the S and N types. With "00" the type row stays hidden and the type passed on stays
    // empty.
    m_ParamGen = QString::number(genDwa) + QString::number(genOsob);
    if (genDwa == 1 || genOsob == 1) {
        // The check for orders without a type is enabled only when GenDwaRozlicz is 1.
        m_CheckEmptyTyp = genDwa == 1;
        Frame1->setTitle(QStringLiteral("Okres i typ tworzonego raportu"));
        lbTypSpr->show();
        dcTypSprawozdania->show();
        std::optional<Recordset> typy;
        if (typRozlicz::LoadEx(typy, m_ParamGen) && typy)
            fill(dcTypSprawozdania, *typy, QStringLiteral("TypOpis"), QStringLiteral("Typ"));
        // No type is preselected, so cmdExit_Click refuses to go on until the user picks one.
        dcTypSprawozdania->setCurrentIndex(-1);
        m_TypRequired = true;
    }
    m_Okres.setRok(Global::gOkresBiezacy ? QString::number(Global::gOkresBiezacy->Rok()) : QString());
    Recordset months;
    if (okresy::Load(months, false))
        fill(dcMiesiac, months, QStringLiteral("Okres"), QStringLiteral("Id"));
    // The month starts at today's month. The year comes from the current period, or stays empty
    // when there is none.
    const int month = dzclock::today().month();
    dcMiesiac->setCurrentIndex(dcMiesiac->findData(QString::number(month)));
    m_Okres.setMiesiac(quint8(month));
    txtRok->setText(m_Okres.Rok());
    // m_Cancel stays true until a report has been created.
    m_Cancel = true;
    m_Loading = false;
}

void dlgRozliczenie::txtRok_Validate()
{
    if (m_Loading)
        return;
    Functions::Logged(kDialog, "ValidProperty", [this] {
        const QString text = txtRok->text().trimmed();
        // A rejected year restores the last accepted one in the field.
        if (okresy::ValidRok(text))
            m_Okres.setRok(text);
        else
            txtRok->setText(m_Okres.Rok());
    });
}

bool dlgRozliczenie::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dcMiesiac && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void dlgRozliczenie::cmdExit_Click()
{
    BusyCursor busy(this);
    const int rok = yearOf(txtRok->text());
    // The round-trip through a number means "02009" is checked as 2009, and text that gives no
    // integer as "0".
    if (!okresy::ValidRok(QString::number(rok))) {
        Functions::ShowMsg(QStringLiteral("Podano niepoprawny rok"), ui::MsgInformation, this);
        txtRok->setFocus();
        return;
    }
    m_Okres.setRok(QString::number(rok));
    m_Okres.setMiesiac(quint8(dcMiesiac->currentData().toInt()));
    const QDate od = m_Okres.DataOd();
    const QDate doDnia = m_Okres.DataDo();

    QString typ;
    if (m_TypRequired) {
        typ = dcTypSprawozdania->currentData().toString().trimmed();
        if (typ.isEmpty()) {
            Functions::ShowMsg(QStringLiteral("Proszę wybrać typ sprawozdania."), ui::MsgInformation, this);
            return;
        }
    }

    std::shared_ptr<ustawieniaProps> settings;
    QString msg;
    ustawienia::Load(settings, msg);
    if (!settings)
        settings = std::make_shared<ustawieniaProps>();
    const QDateTime qrtek = settings->DataOdKomunikatQRTEK();
    const QDateTime start2008(QDate(2008, 1, 1), QTime(0, 0));
    const QDateTime first(od, QTime(0, 0));
    // Creation is blocked when QRTEK is off, its date is invalid or later than 2008-01-01 00:00,
    // or the month starts between 2008-01-01 and that date. For example, with the flag on, a date
    // of 2008-01-01 lets March 2009 pass, while a date of 2008-02-01 is blocked.
    if (settings->IsKomunikatQRTEK() == 0 || !qrtek.isValid() || qrtek > start2008
        || (first > start2008 && first < qrtek)) {
        Functions::ShowMsg(
            QStringLiteral("W roku 2008 wszystkie sprawozdania przekazywane do JUV powinny być przesyłane w formacie "
                           "otwartym QRTEK.\r\n"
                           "Należy więc w funkcji Ustawienia, na zakładce Parametry włączyć  'Obsługa otwartego "
                           "formatu QRTEK'\r\n"
                           "Data obowiązywania komunikatu powinna być ustawiona na pierwszy miesiąc generacji "
                           "sprawozdania w formacie QRTEK (np. 2008-01).\r\n"
                           "\r\n"
                           "Aby powyższe było możliwe, nie może być wygenerowanych we wskazanym okresie i okresach "
                           "późniejszych sprawozdań w poprzednim formacie (GVU)."),
            ui::MsgInformation, this);
        return;
    }
    if (m_CheckEmptyTyp && wnioski::ExistWnioskiWithEmptyTypZlec(od, doDnia)) {
        Functions::ShowMsg(QStringLiteral("Uwaga! Nie można wygenerować rozliczenia.\r\n"
                                          "W wybranym okresie istnieją wnioski z nieokreślonym typem wniosku.\r\n"
                                          "Proszę uzupełnić wnioski i ponownie przejść do generacji rozliczenia."),
                           ui::MsgWarning, this);
        return;
    }
    QString stored;
    msg.clear();
    // A true result means a report of this month was made with other settings. A false result with
    // a non-empty msg is a failed check, which is shown on its own below.
    if (rozliczenie::ParamGenAreChanged(od.year(), od.month(), msg, stored)) {
        Functions::ShowMsg(QStringLiteral("W wybranym okresie zostało już wygenerowane sprawozdanie wg innych ustawień "
                                          "niż te które są ustawione obecnie!\r\n"
                                          "Zmiany ustawień generacji sprawozdań można modyfikować tylko w nowym okresie "
                                          "rozliczeniowym.\r\n"
                                          "Proszę przywrócić poprzednie ustawienia i ponownie przejść do generacji "
                                          "sprawozdania."),
                           ui::MsgWarning, this);
        return;
    }
    if (!msg.isEmpty()) {
        Functions::ShowMsg(msg, ui::MsgWarning, nullptr);
        return;
    }
    // The question appears only when orders with remarks exist, and any answer other than Yes
    // stops creation.
    if (wnioski::ExistWnioskiWithUwagami(od, doDnia, typ)
        && Functions::ShowMsg(QStringLiteral("Do rozliczenia wchodzą wnioski do których zgłoszono uwagi przy poprzednim "
                                             "rozliczeniu\r\nCzy generować rozliczenie?"),
                              ui::MsgQuestionYesNo, this)
               != ui::MsgYes)
        return;
    std::int64_t id = 0;
    std::uint8_t status = 0;
    msg.clear();
    // Functions::PytaniaOkna(this) lets creation ask its questions over this dialog. A false
    // result with an empty msg returns silently, keeping the choices.
    if (!rozliczenie::UtworzRozliczenie(od, doDnia, typ, m_ParamGen, id, status, msg, Functions::PytaniaOkna(this))) {
        // A declined correction leaves the choices open for another try.
        if (!msg.isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, this);
        return;
    }
    // The new report id is kept in m_CreatedId before accepting.
    m_CreatedId = id;
    m_Cancel = false;
    accept();
}
