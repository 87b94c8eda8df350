#pragma once
// The main window: the launcher of every register window, the settlement year that
// decides the work mode, and the backup of the open database with its reminder. The
// start-up creates it once (Global::gMainForm); closing it stores the current period
// and ends the program.
//
// The register windows belong to other subsystems; the program hands each one to the
// window as an opener (app/forms.cpp). A button whose window has no opener stays
// disabled, whatever the work mode; one with an opener follows the mode rules:
//   btnUmowy                    only in work mode 1 (2008 and later)
//   cmdOddzialy, cmdSlowniki    only in work mode 0
//   the other registers         always
#include <QDate>
#include <QWidget>
#include <functional>

class InNumeric;
class QLabel;
class QPushButton;
class QToolButton;

class SDIMain : public QWidget {
    Q_OBJECT
public:
    enum class Register { Pacjenci, Wnioski, Rozliczenia, Oddzialy, Slowniki, Umowy, Ustawienia };
    // Opens the register window modally over `owner` and returns when it has closed
    // and is gone.
    using Opener = std::function<void(QWidget *owner)>;
    // An empty opener removes the window's opener.
    static void setRegisterOpener(Register r, Opener opener);
    static bool hasRegisterOpener(Register r);

    // The day the backup reminder counts to; tests fix it (nullptr: the system date).
    static void setToday(std::function<QDate()> today);

    // "Duzedaviva Vivedizirade [5.0.28]  Oddział JUV: " followed by the branch name.
    static QString Caption(const QString &nazwaOddzJUV);

    // Creates the window and loads it: caption, current period, work mode, buttons and
    // backup reminder (which may show its warning box).
    explicit SDIMain(QWidget *parent = nullptr);
    ~SDIMain() override;

    // Rebuilds the caption from Global::gNazwaOddzJUV (after the settings named a new
    // payer branch).
    void SetCaption();
    void SetEnabled4UIVersion();
    // The backup reminder on btnBackupDB. With `warn`, its warning box is shown at once,
    // or, while the window has not been shown yet, once it is on the screen; without, only
    // the button's look follows the last backup.
    void SetCaption4BackupDB(bool warn = true);

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private slots:
    void cmdPacjenci_Click();
    void cmdWnioski_Click();
    void cmdRozliczenia_Click();
    void cmdOddzialy_Click();
    void cmdSlowniki_Click();
    void btnUmowy_Click();
    void cmdUstawienia_Click();
    void btnBackupDB_Click();
    void cmdExit_Click();

private:
    void buildControls();
    void widenColumnToTexts();
    void Form_Load();
    void Form_Unload();
    void inRok_change(bool *Cancel);
    void udRok_step(int delta);
    void openRegister(Register r, const QString &handler);
    QPushButton *registerButton(Register r) const;

    InNumeric *inRok = nullptr;
    QToolButton *udRokUp = nullptr;
    QToolButton *udRokDown = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *cmdPacjenci = nullptr;
    QPushButton *cmdWnioski = nullptr;
    QPushButton *cmdRozliczenia = nullptr;
    QPushButton *cmdOddzialy = nullptr;
    QPushButton *cmdSlowniki = nullptr;
    QPushButton *btnUmowy = nullptr;
    QPushButton *cmdUstawienia = nullptr;
    QPushButton *btnBackupDB = nullptr;
    QPushButton *cmdExit = nullptr;
    bool m_centred = false;
    bool m_unloaded = false;
    QString m_pendingReminder;  // the warning box waiting for the first show
};
