/*
 * The main window: a fixed title panel, and on the right a column with the settlement year and the
 * buttons for the registers, the backup and the exit. Each register button opens its window only
 * through an opener given to setRegisterOpener, and is enabled only while one is set and the work
 * mode (Global::gUIVersion, taken from the current period) allows it. Form_Load reads the current
 * period into Global::gOkresBiezacy, each year change writes into it, and closing saves it and
 * quits the application. The backup button's look and tooltip follow the BackupReminder of the
 * backup list, and its warning waits until the window is on screen.
 */
#include "shell/ui/sdimain.h"
#include "controls/ui/innumeric.h"
#include "platform/core/clock.h"
#include "platform/core/reasons.h"
#include "platform/recordset/recordset.h"
#include "platform/ui/onscreen.h"
#include "shell/files/database.h"
#include "shell/functions_log.h"
#include "shell/functions_sql.h"
#include "shell/global.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include "shell/okresbiezacypersist.h"
#include "shell/okresbiezacyprops.h"
#include "shell/ui/backupreminder.h"
#include "shell/ui/databaseui.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <algorithm>
#include <map>
#include <utility>

namespace {

// Design sizes in pixels (15 twips to a pixel).
constexpr int WindowWidth = 620;
constexpr int WindowHeight = 363;
// The x of the right column; widenColumnToTexts finds the column's widgets by this x together with
// ColumnWidth.
constexpr int ColumnLeft = 492;
constexpr int ColumnWidth = 125;

// The settlement years the up-down offers (the year box reports others itself).
constexpr int YearMin = 1980;
// udRok_step clamps every step to YearMin..YearMax.
constexpr int YearMax = 2050;

// A function-local static, so the registry exists at its first use wherever that comes from; every
// SDIMain shares it.
std::map<SDIMain::Register, SDIMain::Opener> &openers()
{
    static std::map<SDIMain::Register, SDIMain::Opener> map;
    return map;
}

std::function<QDate()> &todayClock()
{
    // Empty until setToday gives a clock; today() falls back to dzclock::today() while it is
    // empty.
    static std::function<QDate()> clock;
    return clock;
}

QDate today()
{
    return todayClock() ? todayClock()() : dzclock::today();
}

const QString kWindow = QStringLiteral("SDIMain");

QString location(const QString &operation)
{
    return Functions::Location(kWindow, operation);
}

// The reminder for the newest backup of the open database. With an empty backup list the
// settings' date of the last backup is not taken: the migration writes it without any
// backup behind it. A list that cannot be read tells nothing of the last backup.
BackupReminder currentReminder()
{
    // The list is read with an empty name, as is the date of the last backup below.
    Recordset all;
    QString why;
    if (!dataBase::LoadBackupDBList(all, QString(), &why))
        return BackupReminder::unreadableList(why.isEmpty() ? reasons::unexpected() : why);
    if (all.recordCount() == 0)
        return BackupReminder::evaluate(std::nullopt, today());
    QDateTime time;
    dataBase::GetTime4LastBackup(time, QString());
    return BackupReminder::evaluate(time, today());
}

QPushButton *button(const QString &name, const QString &caption, int top, int height, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Every column button shares ColumnLeft and ColumnWidth, which is how widenColumnToTexts finds
    // them.
    b->setGeometry(ColumnLeft, top, ColumnWidth, height);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

void SDIMain::setRegisterOpener(Register r, Opener opener)
{
    // A null opener removes the entry, so hasRegisterOpener turns false; the button's enabled
    // state changes only at the next SetEnabled4UIVersion (Form_Load or a year change).
    if (opener)
        openers()[r] = std::move(opener);
    else
        openers().erase(r);
}

bool SDIMain::hasRegisterOpener(Register r)
{
    return openers().count(r) > 0;
}

void SDIMain::setToday(std::function<QDate()> clock)
{
    // An empty function brings back the real clock.
    todayClock() = std::move(clock);
}

QString SDIMain::Caption(const QString &nazwaOddzJUV)
{
    return QStringLiteral("Duzedaviva Vivedizirade") + QStringLiteral(" [") + Functions::AppVersion
        + QStringLiteral("]  Oddział JUV: ") + nazwaOddzJUV;
}

SDIMain::SDIMain(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("SDIMain"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Duzedaviva Vivedizirade "));
    // The window cannot be resized; minimising and restoring work.
    setFixedSize(WindowWidth, WindowHeight);
    buildControls();
    // Order matters: the column is widened once the controls exist and before Form_Load fills
    // them, and keepOnScreen comes last so it sees the final size.
    widenColumnToTexts();
    Form_Load();
    ui::keepOnScreen(*this);
}

SDIMain::~SDIMain() = default;

// With a larger font the captions of the right column need more room than designed: the
// column and the window widen by what is missing.
void SDIMain::widenColumnToTexts()
{
    std::vector<QWidget *> column;
    int wider = 0;
    // Direct children only, so the labels inside the title panel never count.
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Label4 and the column buttons sit at this x and width; the year box (108 wide) and the
        // up-down do not; the separator line matches but fails the type test below.
        if (w->x() != ColumnLeft || w->width() != ColumnWidth)
            continue;
        if (!qobject_cast<QLabel *>(w) && !qobject_cast<QPushButton *>(w))
            continue;
        column.push_back(w);
        // Example: a button whose size hint is 140 wide against its 125 gives wider = 15; every
        // column widget then grows by 15 and the window from 620 to 635.
        wider = std::max(wider, w->sizeHint().width() - w->width());
    }
    // When every caption fits, the design sizes stay.
    if (wider <= 0)
        return;
    for (QWidget *w : column)
        w->resize(w->width() + wider, w->height());
    // Only the width grows; the height stays WindowHeight.
    setFixedSize(WindowWidth + wider, WindowHeight);
}

void SDIMain::buildControls()
{
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Picture1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    // With the design sizes the panel is 482 by 355, ending 10 pixels left of the column.
    panel->setGeometry(4, 4, ColumnLeft - 10, WindowHeight - 8);
    QFont title(QStringLiteral("Arial"), 12);
    title.setBold(true);
    title.setItalic(true);
    auto *line1 = new QLabel(QStringLiteral("Zaopatrzenie w Przedmioty Ortopedyczne, Środki"), panel);
    line1->setFont(title);
    line1->setAlignment(Qt::AlignCenter);
    line1->setGeometry(8, 24, panel->width() - 16, 24);
    auto *line2 = new QLabel(QStringLiteral("Pomocnicze i Lecznicze Środki Techniczne"), panel);
    line2->setFont(title);
    line2->setAlignment(Qt::AlignCenter);
    line2->setGeometry(8, 50, panel->width() - 16, 24);
    QFont small(QStringLiteral("Arial"), 9);
    small.setBold(true);
    small.setItalic(true);
    auto *version = new QLabel(QStringLiteral("Moduł Duzedavivaa wersja 5.0"), panel);
    version->setFont(small);
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The version line sits 30 pixels above the panel's bottom, at y = 325 with the design height.
    version->setGeometry(8, panel->height() - 30, panel->width() - 16, 20);

    Label4 = new QLabel(QStringLiteral("Rok rozliczeniowy : "), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    QPalette darkRed = Label4->palette();
    darkRed.setColor(QPalette::WindowText, QColor(0xC0, 0, 0));
    Label4->setPalette(darkRed);
    // A larger font takes the caption's room upwards, above the year box.
    const int captionHeight = std::max(16, Label4->fontMetrics().height());
    // Example: a font 16 high puts the caption at y = 4; one 20 or more high puts it at y = 0, and
    // its height grows with the font.
    Label4->setGeometry(ColumnLeft, std::max(0, 20 - captionHeight), ColumnWidth, captionHeight);

    InNumeric::Settings year;
    year.Alignment_ = 1;
    // Shown only until Form_Load puts in the period's year.
    year.Text = QStringLiteral("2000");
    year.ForeColor = QColor(192, 0, 0);
    year.FontBold = true;
    year.Locked = true;
    year.ValMIN = Value(YearMin);
    year.ValMAX = Value(YearMax);
    year.IntegerPart = 4;
    year.DecimalPart = 0;
    year.AutoFormat = 1;
    inRok = new InNumeric(year, this);
    inRok->setObjectName(QStringLiteral("inRok"));
    inRok->setGeometry(ColumnLeft, 20, 108, 21);
    connect(inRok, &InNumeric::change, this, &SDIMain::inRok_change);
    // The box is locked; the arrow keys step the year like the up-down beside it.
    connect(inRok, &InNumeric::KeyDown, this, [this](int *KeyCode, Qt::KeyboardModifiers) {
        // Up steps one year forward and Down one back; the key code is zeroed after the step, and
        // any other key is left as it came.
        if (*KeyCode == Qt::Key_Up || *KeyCode == Qt::Key_Down) {
            udRok_step(*KeyCode == Qt::Key_Up ? 1 : -1);
            *KeyCode = 0;
        }
    });

    // The up-down beside the year box: one year per step, YearMin to YearMax.
    udRokUp = new QToolButton(this);
    udRokUp->setObjectName(QStringLiteral("udRokUp"));
    udRokUp->setArrowType(Qt::UpArrow);
    // Holding an arrow repeats the step; with no focus the keyboard stays in the year box.
    udRokUp->setAutoRepeat(true);
    udRokUp->setFocusPolicy(Qt::NoFocus);
    // The up half spans y 20 to 30 and the down half 31 to 41, beside the 21-pixel-high year box.
    udRokUp->setGeometry(ColumnLeft + 108, 20, 17, 10);
    udRokDown = new QToolButton(this);
    udRokDown->setObjectName(QStringLiteral("udRokDown"));
    udRokDown->setArrowType(Qt::DownArrow);
    udRokDown->setAutoRepeat(true);
    udRokDown->setFocusPolicy(Qt::NoFocus);
    udRokDown->setGeometry(ColumnLeft + 108, 31, 17, 10);
    connect(udRokUp, &QToolButton::clicked, this, [this] { udRok_step(1); });
    connect(udRokDown, &QToolButton::clicked, this, [this] { udRok_step(-1); });

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(ColumnLeft, 47, ColumnWidth, 2);

    // The first three buttons are 33 high, the rest 27; the wider gaps (161 to 176, 287 to 304)
    // split them into groups.
    cmdPacjenci = button(QStringLiteral("cmdPacjenci"), QStringLiteral("&Pacjenci"), 56, 33, this);
    cmdWnioski = button(QStringLiteral("cmdWnioski"), QStringLiteral("&Wnioski"), 92, 33, this);
    cmdRozliczenia = button(QStringLiteral("cmdRozliczenia"), QStringLiteral("&Rozliczenia"), 128, 33, this);
    cmdOddzialy = button(QStringLiteral("cmdOddzialy"), QStringLiteral("&Filie"), 176, 27, this);
    cmdSlowniki = button(QStringLiteral("cmdSlowniki"), QStringLiteral("&Słowniki"), 204, 27, this);
    btnUmowy = button(QStringLiteral("btnUmowy"), QStringLiteral("&U&mowy"), 232, 27, this);
    cmdUstawienia = button(QStringLiteral("cmdUstawienia"), QStringLiteral("&Ustawienia"), 260, 27, this);
    btnBackupDB = button(QStringLiteral("btnBackupDB"), QStringLiteral("&Kopia zapasowa"), 304, 27, this);
    cmdExit = button(QStringLiteral("cmdExit"), QStringLiteral("&Koniec"), 332, 27, this);

    connect(cmdPacjenci, &QPushButton::clicked, this, &SDIMain::cmdPacjenci_Click);
    connect(cmdWnioski, &QPushButton::clicked, this, &SDIMain::cmdWnioski_Click);
    connect(cmdRozliczenia, &QPushButton::clicked, this, &SDIMain::cmdRozliczenia_Click);
    connect(cmdOddzialy, &QPushButton::clicked, this, &SDIMain::cmdOddzialy_Click);
    connect(cmdSlowniki, &QPushButton::clicked, this, &SDIMain::cmdSlowniki_Click);
    connect(btnUmowy, &QPushButton::clicked, this, &SDIMain::btnUmowy_Click);
    connect(cmdUstawienia, &QPushButton::clicked, this, &SDIMain::cmdUstawienia_Click);
    connect(btnBackupDB, &QPushButton::clicked, this, &SDIMain::btnBackupDB_Click);
    connect(cmdExit, &QPushButton::clicked, this, &SDIMain::cmdExit_Click);
}

void SDIMain::SetCaption()
{
    setWindowTitle(Caption(Global::gNazwaOddzJUV));
}

void SDIMain::Form_Load()
{
    Functions::Logged(kWindow, "Form_Load", [&] {
        SetCaption();
        // A failed read leaves the period as it was (year 0 for a new record) and is
        // in the error log; the window opens in work mode 0 then.
        QString msg;
        // The message of a failed read is not shown here.
        OkresBiezacyPersist().Load(Global::gOkresBiezacy, msg);
        // With no stored period a new one with default values stands in, so later code can count
        // on a non-null period.
        if (!Global::gOkresBiezacy)
            Global::gOkresBiezacy = std::make_shared<okresBiezacyProps>();
        // Read before SetEnabled4UIVersion, which decides on it.
        Global::gUIVersion = Global::gOkresBiezacy->UIVersion();
        inRok->setText(QString::number(Global::gOkresBiezacy->Rok()));
        SetEnabled4UIVersion();
        // With its default this may warn; the window is not yet visible during construction, so
        // the message waits in m_pendingReminder for showEvent.
        SetCaption4BackupDB();
    });
}

void SDIMain::inRok_change(bool *)
{
    if (!Global::gOkresBiezacy)
        Global::gOkresBiezacy = std::make_shared<okresBiezacyProps>();
    // Text that is no number reads as 0; example: "2024" stores 2024.
    Global::gOkresBiezacy->setRok(static_cast<qint16>(inRok->text().trimmed().toInt()));
    // The work mode follows the new year, and the register buttons follow the mode.
    Global::gUIVersion = Global::gOkresBiezacy->UIVersion();
    SetEnabled4UIVersion();
}

void SDIMain::udRok_step(int delta)
{
    const int current = inRok->text().trimmed().toInt();
    // Example: at 2050 a step up clamps to 2050 and nothing is set; a box reading 0 jumps to 1980
    // on a step up.
    const int next = std::clamp(current + delta, YearMin, YearMax);
    if (next != current)
        inRok->setText(QString::number(next));
}

QPushButton *SDIMain::registerButton(Register r) const
{
    switch (r) {
    case Register::Pacjenci: return cmdPacjenci;
    case Register::Wnioski: return cmdWnioski;
    case Register::Rozliczenia: return cmdRozliczenia;
    case Register::Oddzialy: return cmdOddzialy;
    case Register::Slowniki: return cmdSlowniki;
    case Register::Umowy: return btnUmowy;
    case Register::Ustawienia: return cmdUstawienia;
    }
    // Reached only for a value the switch does not name.
    return nullptr;
}

void SDIMain::SetEnabled4UIVersion()
{
    // Mode 1 enables Umowy and disables Oddzialy and Slowniki, any other mode the reverse; the
    // remaining four follow only whether an opener is set.
    const bool contracts = Global::gUIVersion == 1;
    for (Register r : {Register::Pacjenci, Register::Wnioski, Register::Rozliczenia, Register::Oddzialy,
                       Register::Slowniki, Register::Umowy, Register::Ustawienia}) {
        bool modeAllows = true;
        if (r == Register::Umowy)
            modeAllows = contracts;
        else if (r == Register::Oddzialy || r == Register::Slowniki)
            modeAllows = !contracts;
        registerButton(r)->setEnabled(modeAllows && hasRegisterOpener(r));
    }
}

void SDIMain::SetCaption4BackupDB(bool warn)
{
    Functions::Logged(kWindow, "SetCaption4BackupDB", [&] {
        // Back to the defaults first, so a reminder that is no longer highlighted loses the bold
        // and the red.
        btnBackupDB->setFont(QFont());
        btnBackupDB->setPalette(QPalette());
        btnBackupDB->setToolTip(QString());

        const BackupReminder reminder = currentReminder();
        if (reminder.highlighted()) {
            QFont bold = btnBackupDB->font();
            bold.setBold(true);
            btnBackupDB->setFont(bold);
            QPalette red = btnBackupDB->palette();
            red.setColor(QPalette::Button, Qt::red);
            btnBackupDB->setPalette(red);
        }
        // Set on every call, highlighted or not.
        btnBackupDB->setToolTip(reminder.toolTip());
        if (!warn)
            return;
        // A message read while the window is hidden replaces any pending one, even when it is
        // empty.
        const QString message = reminder.message();
        // A box over nothing would stand on an empty screen at the first start: it
        // waits until the window is there to be read beside it.
        if (!isVisible())
            m_pendingReminder = message;
        else if (!message.isEmpty())
            Functions::ShowMsg(message, ui::MsgWarning, this);
    });
}

void SDIMain::openRegister(Register r, const QString &handler)
{
    try {
        auto it = openers().find(r);
        // A register with no opener does nothing; its button is then disabled anyway.
        if (it == openers().end())
            return;
        // A copy: the window may replace the openers while it is open.
        const Opener open = it->second;
        open(this);
    } catch (const std::exception &) {
        // An exception from the opener is logged under the handler's name.
        Functions::LogErr(0, reasons::caught().logText, location(handler));
    }
}

void SDIMain::cmdPacjenci_Click()
{
    openRegister(Register::Pacjenci, QStringLiteral("cmdPacjenci_Click"));
}

void SDIMain::cmdWnioski_Click()
{
    openRegister(Register::Wnioski, QStringLiteral("cmdWnioski_Click"));
}

void SDIMain::cmdRozliczenia_Click()
{
    openRegister(Register::Rozliczenia, QStringLiteral("cmdRozliczenia_Click"));
}

void SDIMain::cmdOddzialy_Click()
{
    openRegister(Register::Oddzialy, QStringLiteral("cmdOddzialy_Click"));
}

void SDIMain::cmdSlowniki_Click()
{
    openRegister(Register::Slowniki, QStringLiteral("cmdSlowniki_Click"));
}

void SDIMain::btnUmowy_Click()
{
    openRegister(Register::Umowy, QStringLiteral("btnUmowy_Click"));
}

void SDIMain::cmdUstawienia_Click()
{
    openRegister(Register::Ustawienia, QStringLiteral("cmdUstawienia_Click"));
    // The settings window makes backups of its own, which the button shows; the warning
    // box belongs to the start and to a backup made from this window.
    SetCaption4BackupDB(false);
}

void SDIMain::btnBackupDB_Click()
{
    Functions::Logged(kWindow, "btnBackupDB_Click", [&] {
        QString backupName;
        // Only a successful backup gets the information box; its name comes back in backupName.
        if (dataBaseUi::BackupDB(Functions::NzStr(Value(Global::gNazwaDB)), backupName, this))
            Functions::ShowMsg(QStringLiteral("Utworzono kopię zapasową bazy: ") + backupName,
                               ui::MsgInformation, this);
    });
    // Runs after the backup attempt, with the warning, so the button shows the new state of the
    // list.
    SetCaption4BackupDB();
}

void SDIMain::cmdExit_Click()
{
    // close() leads to closeEvent, and so to Form_Unload.
    close();
}

void SDIMain::closeEvent(QCloseEvent *e)
{
    Form_Unload();
    // The close is always accepted: nothing keeps the window open.
    e->accept();
}

void SDIMain::Form_Unload()
{
    // A second unload, such as a further close event, returns here, so the period is saved and
    // quit requested only once per window.
    if (m_unloaded)
        return;
    m_unloaded = true;
    // Nothing may keep the program from ending; a failed save is told once (the period
    // the next start begins with is then the one stored before) and is in the error log.
    Functions::Logged(kWindow, "Form_Unload", [this] {
        QString msg;
        if (!OkresBiezacyPersist().Save(Global::gOkresBiezacy, msg))
            Functions::ShowMsg(msg, ui::MsgWarning, this);
    });
    // Quits after the save whether or not it succeeded.
    QCoreApplication::quit();
}

void SDIMain::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_pendingReminder.isEmpty()) {
        // Queued, so that the window is painted before the box takes the user's eye.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The pending message is emptied before its box appears, so a later show event
                // does not repeat it.
                const QString message = std::exchange(m_pendingReminder, QString());
                if (!message.isEmpty())
                    Functions::ShowMsg(message, ui::MsgWarning, this);
            },
            Qt::QueuedConnection);
    }
    // Centred only on the first show; later shows, such as a restore from minimised, keep the
    // place.
    if (m_centred)
        return;
    m_centred = true;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
