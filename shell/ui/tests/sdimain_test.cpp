/*
 * Tests for the main window (SDIMain) and for BackupReminder's warning levels. The MainWindow
 * fixture puts a migrated baza.mdb in the data folder, sets the globals the window reads, and
 * replaces every register opener with a recorder that fills `opened`. Each test builds an SDIMain
 * inside a testsupport::Scripted object, which answers the dialogs and message boxes queued on it
 * beforehand. The tests then check the caption, the year box and work mode, the register buttons,
 * how the current period is stored on closing, and how the backup button and the reminder box
 * react to the last backup. BackupReminder::evaluate is also tested on its own against a fixed
 * date.
 */
#include "controls/ui/innumeric.h"
#include "platform/core/reasons.h"
#include "settings/ustawieniaprops.h"
#include "shell/global.h"
#include "shell/okresbiezacyprops.h"
#include "shell/ui/backupreminder.h"
#include "shell/ui/sdimain.h"
#include "shell/ui/tests/startupfixture.h"
#include "testsupport/filefaults.h"
#include "testsupport/heldwrite.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cerrno>
#include <functional>
#include <iostream>
#include <memory>

namespace {

using Register = SDIMain::Register;

// The seven registers. SetUp and TearDown both walk this array, so every opener is replaced with a
// recorder and later cleared.
const Register AllRegisters[] = {Register::Pacjenci, Register::Wnioski,  Register::Rozliczenia, Register::Oddzialy,
                                 Register::Slowniki, Register::Umowy,    Register::Ustawienia};

class MainWindow : public startuptest::StartupFixture {
protected:
    void SetUp() override
    {
        // The base fixture's setup runs before anything here touches the data folder or the
        // globals.
        StartupFixture::SetUp();
        putMigratedDb(QStringLiteral("baza.mdb"));
        Global::gNazwaDB = QStringLiteral("baza.mdb");
        // The caption test expects exactly this branch name at the end of the window title.
        Global::gNazwaOddzJUV = QStringLiteral("07 - Mazowiecki");
        // The connection is to the same file that gNazwaDB names, so the window and the helpers
        // below see one database.
        Global::gDBConnection = open(QStringLiteral("baza.mdb"));
        // Each lambda captures r by value, so it records the register whose button was pressed,
        // not whatever r held when the loop ended.
        for (Register r : AllRegisters)
            SDIMain::setRegisterOpener(r, [this, r](QWidget *owner) { opened.push_back({r, owner}); });
    }
    void TearDown() override
    {
        // Openers are set through a static call and so outlive this fixture object; clearing them
        // keeps a later test from calling a lambda that holds a stale this.
        for (Register r : AllRegisters)
            SDIMain::setRegisterOpener(r, {});
        StartupFixture::TearDown();
    }

public:  // the case tables arrange the folder through these
    void storePeriod(int rok, int miesiac)
    {
        // There is no WHERE clause, so every row of the period table gets the year and month,
        // passed as bound values.
        Global::gDBConnection->execute(QStringLiteral("UPDATE T_OKRES_BIEZACY SET Rok = ?, Miesiac = ?"),
                                       {Value(rok), Value(miesiac)});
    }
    qint64 storedYear()
    {
        // Reads through open() instead of Global::gDBConnection, to see what was written to the
        // file; gives -1 when the value cannot be read as an integer.
        return open(QStringLiteral("baza.mdb"))
            ->scalar(QStringLiteral("SELECT Rok FROM T_OKRES_BIEZACY"))
            .toInt64()
            .value_or(-1);
    }
    // The backup is recorded at 8:30 on Today() minus days. For example, 45 gives a date 45 days
    // back, which the reminder treats as old but not too old.
    void backupDaysAgo(int days) { recordBackup(QStringLiteral("baza.mdb"), QDateTime(Today().addDays(-days), QTime(8, 30))); }

    // The last backup of the open database long ago, with the real clock (the target's name
    // comes from it), and the folder "Backup" ready for the next one.
    void arrangeOldBackup()
    {
        SDIMain::setToday(nullptr);
        recordBackup(QStringLiteral("baza.mdb"), QDateTime(QDate::currentDate().addDays(-40), QTime(8, 0)));
        // An ASSERT in a void helper only leaves the helper, so its callers check
        // HasFatalFailure() afterwards.
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Backup")));
    }
    // The backup's target dialog, answered with its proposed file ("OK").
    static void acceptBackupTarget(testsupport::Scripted &s)
    {
        // Queued on the Scripted object; when the backup asks for its target, the handler finds
        // btnOk and presses it with the space bar.
        s.expectDialog([](QDialog &d) {
            auto *ok = d.findChild<QPushButton *>(QStringLiteral("btnOk"));
            ASSERT_TRUE(ok);
            QTest::keyClick(ok, Qt::Key_Space);
        });
    }

    // A backup list whose bytes are no list of the program.
    void writeUnreadableBackupList()
    {
        // Plain text where a backup list is expected; the file is closed when `list` goes out of
        // scope.
        QFile list(folder.file(QStringLiteral("dbbackup.dat")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("to nie jest lista kopii");
    }
    // Why that list cannot be read.
    static QString unreadableList(const testsupport::TempDataFolder &folder)
    {
        // The reason text with the list's path in native separators. The reminder test builds both
        // its expected tool tip and its expected message from it.
        return QStringLiteral("Nie można odczytać pliku %1: to nie jest plik listy programu")
            .arg(QDir::toNativeSeparators(folder.file(QStringLiteral("dbbackup.dat"))));
    }

    // A missing button is a non-fatal failure that names it, and the pointer is returned as found.
    static QPushButton *button(SDIMain &w, const char *name)
    {
        auto *b = w.findChild<QPushButton *>(QString::fromLatin1(name));
        EXPECT_TRUE(b) << name;
        return b;
    }
    // The enabled state of the seven register buttons, in the window's order.
    static std::vector<bool> registersEnabled(SDIMain &w)
    {
        std::vector<bool> enabled;
        // The names follow the order of the expected vectors in the tests: Pacjenci, Wnioski,
        // Rozliczenia, Oddzialy, Slowniki, Umowy, Ustawienia.
        for (const char *name : {"cmdPacjenci", "cmdWnioski", "cmdRozliczenia", "cmdOddzialy", "cmdSlowniki",
                                 "btnUmowy", "cmdUstawienia"})
            enabled.push_back(button(w, name)->isEnabled());
        return enabled;
    }
    static QString yearText(SDIMain &w) { return w.findChild<InNumeric *>(QStringLiteral("inRok"))->text(); }
    // Tabs to the button and presses the space bar, as a user does where two captions
    // share their accelerator ("&Kopia zapasowa", "&Koniec").
    static void pressWithKeys(QPushButton *b)
    {
        // At most 20 Tab presses from whatever holds the focus; the assert below fails if the
        // button was never reached.
        for (int i = 0; i < 20 && QApplication::focusWidget() != b; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), b);
        QTest::keyClick(b, Qt::Key_Space);
    }

    struct Opened {
        Register reg;
        QWidget *owner;
    };
    // One entry per opener call, in call order, with the widget the window passed as owner.
    std::vector<Opened> opened;
};

TEST_F(MainWindow, TheCaptionNamesTheVersionAndThePayerBranch)
{
    // A backup one day old keeps the reminder plain, so no box appears and the Scripted object
    // needs no expectation.
    backupDaysAgo(1);
    testsupport::Scripted s;
    SDIMain w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Duzedaviva Vivedizirade [5.0.28]  Oddział JUV: 07 - Mazowiecki"));
    // SetCaption reads the branch global again, so a changed name shows without building a new
    // window.
    Global::gNazwaOddzJUV = QStringLiteral("05 - Łódzki");
    w.SetCaption();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Duzedaviva Vivedizirade [5.0.28]  Oddział JUV: 05 - Łódzki"));
}

TEST_F(MainWindow, TheYearDecidesTheWorkModeAndTheButtons)
{
    struct Case {
        int rok;
        int mode;
        // Filie here is the cmdOddzialy button.
        std::vector<bool> enabled;  // Pacjenci Wnioski Rozliczenia Filie Słowniki Umowy Ustawienia
    };
    // 2007 gives mode 0 with Umowy off. 2008 gives mode 1 with Umowy on and Filie and Słowniki
    // off.
    const Case cases[] = {
        {2007, 0, {true, true, true, true, true, false, true}},
        {2008, 1, {true, true, true, false, false, true, true}},
    };
    backupDaysAgo(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rok);
        // The month plays no part in these cases. The period is stored before the window is built,
        // because the window reads it when it is constructed.
        storePeriod(c.rok, 3);
        testsupport::Scripted s;
        SDIMain w;
        EXPECT_EQ(yearText(w), QString::number(c.rok));
        EXPECT_EQ(Global::gUIVersion, c.mode);
        EXPECT_EQ(registersEnabled(w), c.enabled);
        // The backup and exit buttons stay enabled in both modes.
        EXPECT_TRUE(button(w, "btnBackupDB")->isEnabled());
        EXPECT_TRUE(button(w, "cmdExit")->isEnabled());
    }
}

TEST_F(MainWindow, OneStepAcross2008SwitchesTheModeAtOnceAndStoresNothingYet)
{
    backupDaysAgo(1);
    storePeriod(2007, 11);
    testsupport::Scripted s;  // no question on the way
    SDIMain w;
    auto *up = w.findChild<QToolButton *>(QStringLiteral("udRokUp"));
    auto *down = w.findChild<QToolButton *>(QStringLiteral("udRokDown"));
    ASSERT_TRUE(up && down);

    up->click();
    EXPECT_EQ(yearText(w), QStringLiteral("2008"));
    EXPECT_EQ(Global::gOkresBiezacy->Rok(), 2008);
    EXPECT_EQ(Global::gUIVersion, 1);
    EXPECT_EQ(registersEnabled(w), (std::vector<bool>{true, true, true, false, false, true, true}));
    EXPECT_EQ(storedYear(), 2007);

    // The arrow keys in the locked box step the year too.
    QTest::keyClick(w.findChild<InNumeric *>(QStringLiteral("inRok")), Qt::Key_Down);
    EXPECT_EQ(yearText(w), QStringLiteral("2007"));
    EXPECT_EQ(Global::gUIVersion, 0);
    EXPECT_EQ(registersEnabled(w), (std::vector<bool>{true, true, true, true, true, false, true}));
}

TEST_F(MainWindow, TheYearStaysWithinTheUpDownsRange)
{
    backupDaysAgo(1);
    // 2050 is stored, and a click up leaves it at 2050: the up-down goes no higher.
    storePeriod(2050, 1);
    testsupport::Scripted s;
    SDIMain w;
    w.findChild<QToolButton *>(QStringLiteral("udRokUp"))->click();
    EXPECT_EQ(yearText(w), QStringLiteral("2050"));
}

TEST_F(MainWindow, ARegisterWithoutItsWindowStaysDisabledInEveryMode)
{
    backupDaysAgo(1);
    // With their openers cleared, Umowy stays off even in the 2008 mode that would enable it, and
    // Wnioski goes off as well.
    SDIMain::setRegisterOpener(Register::Umowy, {});
    SDIMain::setRegisterOpener(Register::Wnioski, {});
    storePeriod(2008, 1);
    testsupport::Scripted s;
    SDIMain w;
    EXPECT_EQ(registersEnabled(w), (std::vector<bool>{true, false, true, false, false, false, true}));
}

TEST_F(MainWindow, AButtonOpensItsRegisterOverTheMainWindow)
{
    backupDaysAgo(1);
    storePeriod(2008, 1);
    testsupport::Scripted s;
    SDIMain w;
    button(w, "cmdPacjenci")->click();
    button(w, "btnUmowy")->click();
    // The two clicks are recorded in order, and the window passes itself as the owner.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].reg, Register::Pacjenci);
    EXPECT_EQ(opened[1].reg, Register::Umowy);
    EXPECT_EQ(opened[0].owner, &w);
}

TEST_F(MainWindow, ClosingStoresThePeriodWhicheverWayItCloses)
{
    backupDaysAgo(1);
    // The same run is made once with the close box (w.close()) and once with the Koniec button.
    for (const bool byButton : {false, true}) {
        SCOPED_TRACE(byButton ? "Koniec" : "close box");
        storePeriod(2007, 4);
        // The global period is dropped so that nothing from the previous case's window carries
        // into this one.
        Global::gOkresBiezacy.reset();
        testsupport::Scripted s;
        SDIMain w;
        // The window is shown so that the visibility check after closing means something.
        w.show();
        w.findChild<QToolButton *>(QStringLiteral("udRokUp"))->click();
        if (byButton)
            button(w, "cmdExit")->click();
        else
            w.close();
        EXPECT_FALSE(w.isVisible());
        // The year stepped to 2008 reaches the file whichever way the window closes.
        EXPECT_EQ(storedYear(), 2008);
    }
}

// The period cannot be stored when the user leaves with "Koniec": another program is in
// the middle of a write to the database, or the data folder takes no new file (the
// database's journal). The user reads it once with its true reason, and the window still
// closes.
TEST_F(MainWindow, APeriodThatCannotBeStoredOnLeavingIsTold)
{
    struct Case {
        const char *label;
        // What keeps the period out of the database while it lives; nothing when this
        // machine cannot make it (it says why).
        std::function<std::shared_ptr<void>()> arrange;
        QString reason;
    };
    const std::vector<Case> cases{
        {"another program's write",
         [this]() -> std::shared_ptr<void> {
             // Another connection holds an unfinished write to the same file, which must still be
             // holding when the window tries to store.
             auto other = std::make_shared<testsupport::HeldWrite>(
                 folder.file(QStringLiteral("baza.mdb")),
                 QStringLiteral("UPDATE T_RODZAJE_SCHORZEN SET Opis = Opis || ' - opis zmieniony';"));
             EXPECT_TRUE(other->holding()) << qPrintable(other->errors());
             return other;
         },
         reasons::database(reasons::Database::Busy)},
        {"a data folder the program may not write",
         [this]() -> std::shared_ptr<void> {
             auto held =
                 std::make_shared<testsupport::Unwritable>(folder.path(), testsupport::Unwritable::Kind::Folder);
             // Where this machine cannot make the folder unwritable, the reason is printed and the
             // case is skipped.
             if (held->ok())
                 return held;
             std::cout << "not run here: " << held->why().toStdString() << std::endl;
             return {};
         },
         reasons::system(EACCES)},
    };
    backupDaysAgo(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        storePeriod(2007, 4);
        Global::gOkresBiezacy.reset();
        testsupport::Scripted s;
        SDIMain w;
        w.show();
        ASSERT_TRUE(testsupport::activate(w));
        // The year changes before the obstacle exists, so only the store on leaving meets it.
        QTest::keyClick(w.findChild<InNumeric *>(QStringLiteral("inRok")), Qt::Key_Up);
        ASSERT_EQ(yearText(w), QStringLiteral("2008"));
        std::shared_ptr<void> held = c.arrange();
        if (!held)
            continue;

        s.expectMessage(QStringLiteral("Wystąpił błąd podczas zapisu informacji o okresie bieżącym!\n"), ui::MsgOk,
                        ui::MsgWarning);
        // Koniec shares its accelerator with another caption, so the button is reached with Tab
        // and pressed with the space bar.
        pressWithKeys(button(w, "cmdExit"));
        // The obstacle is released before the checks, so storedYear can read the file.
        held.reset();

        EXPECT_FALSE(w.isVisible());
        ASSERT_EQ(s.messages().size(), 1u);
        // The prompt is the fixed text followed by the case's reason in square brackets.
        EXPECT_EQ(s.messages()[0].prompt.toStdString(),
                  (QStringLiteral("Wystąpił błąd podczas zapisu informacji o okresie bieżącym!\n[") + c.reason
                   + QLatin1Char(']'))
                      .toStdString());
        // The failed store leaves 2007 in the file while the window still closes.
        EXPECT_EQ(storedYear(), 2007);
    }
}

TEST(BackupReminder, TheDaysSinceTheLastBackupDecideTheWarning)
{
    // A fixed date, so the day counts do not depend on when the test runs.
    const QDate today(2024, 6, 14);
    struct Case {
        std::optional<QDateTime> last;
        BackupReminder::Level level;
        QString toolTip;
        QString message;
    };
    // Every case sits at 23:59 of its day. For example, ago(30) is 14 May 2024 at 23:59.
    auto ago = [&](int days) { return std::optional<QDateTime>(QDateTime(today.addDays(-days), QTime(23, 59))); };
    const QString please = QStringLiteral("\nProszę wykonać aktualną kopię bazy danych");
    // 0 and 29 days are plain. 30 to 90 days are old, with a tool tip and no box. 91 days and more
    // are too old, with the same tool tip plus a box. A date 5 days ahead is plain. No date, or 1
    // January 1900, counts as never made. An invalid QDateTime is plain.
    const Case cases[] = {
        {ago(0), BackupReminder::Level::Plain, {}, {}},
        {ago(29), BackupReminder::Level::Plain, {}, {}},
        {ago(30), BackupReminder::Level::Old, QStringLiteral("Ostatnią kopię bazy danych wykonano 30 dni temu."), {}},
        {ago(90), BackupReminder::Level::Old, QStringLiteral("Ostatnią kopię bazy danych wykonano 90 dni temu."), {}},
        {ago(91), BackupReminder::Level::TooOld, QStringLiteral("Ostatnią kopię bazy danych wykonano 91 dni temu."),
         QStringLiteral("Ostrzeżenie! Ostatnią kopię bazy danych wykonano 91 dni temu.") + please},
        {ago(1234), BackupReminder::Level::TooOld,
         QStringLiteral("Ostatnią kopię bazy danych wykonano 1234 dni temu."),
         QStringLiteral("Ostrzeżenie! Ostatnią kopię bazy danych wykonano 1234 dni temu.") + please},
        {ago(-5), BackupReminder::Level::Plain, {}, {}},
        {std::nullopt, BackupReminder::Level::NeverMade, {},
         QStringLiteral("Ostrzeżenie! Nie była jeszcze wykonana kopia bazy danych.") + please},
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), BackupReminder::Level::NeverMade, {},
         QStringLiteral("Ostrzeżenie! Nie była jeszcze wykonana kopia bazy danych.") + please},
        {QDateTime(), BackupReminder::Level::Plain, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.last ? c.last->toString(Qt::ISODate).toStdString() : std::string("none"));
        const BackupReminder r = BackupReminder::evaluate(c.last, today);
        EXPECT_EQ(r.level, c.level);
        // The button is highlighted for every level except Plain.
        EXPECT_EQ(r.highlighted(), c.level != BackupReminder::Level::Plain);
        EXPECT_EQ(r.toolTip(), c.toolTip);
        EXPECT_EQ(r.message(), c.message);
    }
}

TEST_F(MainWindow, TheBackupButtonShowsTheReminder)
{
    struct Case {
        const char *name;
        std::function<void(MainWindow &)> arrange;
        bool highlighted;
        QString toolTip;
        // The box's style is 48 here.
        QString message;  // part of the box shown at load; empty: none
    };
    // Cases: a backup 10 days old is plain, 45 days is old, and 100 days is too old. A backup of
    // baza2.mdb only counts as none. An empty list counts as none even when the settings carry a
    // date. An unreadable list gives no highlight but does give its reason.
    const Case cases[] = {
        {"recent", [](MainWindow &t) { t.backupDaysAgo(10); }, false, {}, {}},
        {"old",
         [](MainWindow &t) { t.backupDaysAgo(45); },
         true,
         QStringLiteral("Ostatnią kopię bazy danych wykonano 45 dni temu."),
         {}},
        {"too old", [](MainWindow &t) { t.backupDaysAgo(100); }, true,
         QStringLiteral("Ostatnią kopię bazy danych wykonano 100 dni temu."),
         QStringLiteral("Ostrzeżenie! Ostatnią kopię bazy danych wykonano 100 dni temu.")},
        {"only another database backed up",
         [](MainWindow &t) { t.recordBackup(QStringLiteral("baza2.mdb"), QDateTime(Today(), QTime(7, 0))); },
         true,
         {},
         QStringLiteral("Nie była jeszcze wykonana kopia bazy danych.")},
        // The migration dates the settings' last backup; an empty list still means none.
        {"no list, settings dated today",
         [](MainWindow &t) {
             // The settings' DateLastBackup gets today's date while no backup list exists; the
             // reminder still reports that no backup was made.
             t.writeSettings(QStringLiteral("baza.mdb"));
             t.open(QStringLiteral("baza.mdb"))
                 ->execute(QStringLiteral("UPDATE T_Ustawienia SET DateLastBackup = ?"),
                           {Value(QDateTime(Today(), QTime(6, 0)))});
         },
         true,
         {},
         QStringLiteral("Nie była jeszcze wykonana kopia bazy danych.")},
        // Nothing is known of the last backup: the reminder says why, never that none was made.
        {"a list that cannot be read", [](MainWindow &t) { t.writeUnreadableBackupList(); }, false,
         QStringLiteral("Nie można odczytać listy kopii zapasowych (%1).").arg(unreadableList(folder)),
         QStringLiteral("Ostrzeżenie! Nie można odczytać listy kopii zapasowych (%1).\nNie wiadomo więc, kiedy "
                        "wykonano ostatnią kopię bazy danych.")
             .arg(unreadableList(folder))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no backup list, so the previous case's backup is not counted.
        QFile::remove(folder.file(QStringLiteral("dbbackup.dat")));
        c.arrange(*this);
        testsupport::Scripted s;
        // A box is queued only when the case expects one; a box with nothing queued would not be
        // answered.
        if (!c.message.isEmpty())
            s.expectMessage(c.message, ui::MsgOk, 48);
        SDIMain w;
        QPushButton *b = button(w, "btnBackupDB");
        EXPECT_EQ(b->font().bold(), c.highlighted);
        // The highlight is a bold font together with a red button colour in the palette.
        EXPECT_EQ(b->palette().color(QPalette::Button) == QColor(Qt::red), c.highlighted);
        EXPECT_EQ(b->toolTip(), c.toolTip);
        // The box waits for the window: nothing stands on an empty screen.
        EXPECT_TRUE(s.messages().empty());
        w.show();
        EXPECT_TRUE(s.messages().empty());  // not before the window has been painted
        QCoreApplication::processEvents();
        EXPECT_EQ(s.messages().size(), c.message.isEmpty() ? 0u : 1u);
        // Hiding and showing again, then running events, leaves the count as it was.
        w.hide();
        w.show();  // shown again later: the box is not repeated
        QCoreApplication::processEvents();
        EXPECT_EQ(s.messages().size(), c.message.isEmpty() ? 0u : 1u);
    }
}

TEST_F(MainWindow, ABackupFromTheWindowIsAnnouncedAndClearsTheReminder)
{
    // A backup 40 days old makes the button old and bold before the click.
    arrangeOldBackup();
    // The helper's asserts only left the helper, so a failure there is checked here.
    if (HasFatalFailure())
        return;
    testsupport::Scripted s;
    SDIMain w;
    QPushButton *b = button(w, "btnBackupDB");
    ASSERT_TRUE(b->font().bold());

    acceptBackupTarget(s);
    // Only the prefix is fixed. The file name goes on after "baza_" and is built from the real
    // clock.
    s.expectMessage(QStringLiteral("Utworzono kopię zapasową bazy: ") + folder.path() + QStringLiteral("/Backup/baza_"),
                    ui::MsgOk, 64);
    // The click answers the target dialog first and then the announcement.
    b->click();

    EXPECT_FALSE(b->font().bold());
    EXPECT_TRUE(b->toolTip().isEmpty());
    ASSERT_TRUE(Global::gDBConnection);  // the open database was reopened after the copy
    // Exactly one file lands in Backup, and the connection is open again afterwards.
    EXPECT_EQ(QDir(folder.file(QStringLiteral("Backup"))).entryList(QDir::Files).size(), 1);
}

// A backup from the window over a damaged list: the user reads where the damaged list went
// and that the copy is listed, and the reminder then knows of the copy, with no warning.
TEST_F(MainWindow, ABackupOverADamagedListIsListedAndTheReminderKnowsOfIt)
{
    // The real clock, since the copy is named from it.
    SDIMain::setToday(nullptr);
    writeUnreadableBackupList();
    testsupport::Scripted s;
    // The unreadable list is reported when the window loads, and the button is not made bold.
    s.expectMessage(QStringLiteral("Ostrzeżenie! Nie można odczytać listy kopii zapasowych"), ui::MsgOk,
                    ui::MsgWarning);
    SDIMain w;
    w.show();
    ASSERT_TRUE(testsupport::activate(w));
    QCoreApplication::processEvents();
    ASSERT_EQ(s.messages().size(), 1u);
    QPushButton *b = button(w, "btnBackupDB");
    EXPECT_FALSE(b->font().bold());

    acceptBackupTarget(s);
    // The damaged list is kept under a name that starts with "dbbackup.dat.uszkodzona-".
    s.expectMessage(QStringLiteral("Uszkodzoną listę zachowano w pliku %1")
                        .arg(QDir::toNativeSeparators(folder.file(QStringLiteral("dbbackup.dat.uszkodzona-")))),
                    ui::MsgOk, ui::MsgWarning);
    pressWithKeys(b);

    // The second box is the one about the damaged list; no reminder box follows the backup.
    ASSERT_EQ(s.messages().size(), 2u);  // and no reminder after it
    EXPECT_TRUE(s.messages()[1].prompt.endsWith(QStringLiteral(", a kopię zapisano na nowej liście kopii.")))
        << s.messages()[1].prompt.toStdString();
    EXPECT_FALSE(b->font().bold());
    EXPECT_TRUE(b->toolTip().isEmpty());
    EXPECT_EQ(QDir(folder.file(QStringLiteral("Backup"))).entryList(QDir::Files).size(), 1);
}

// Another program is in the middle of a write to the database: the backup is refused with
// the reason, nothing is copied or recorded, the reminder stays, and the program keeps its
// database.
TEST_F(MainWindow, ABackupBesideAnotherProgramsUnfinishedWriteIsRefusedAndTold)
{
    arrangeOldBackup();
    if (HasFatalFailure())
        return;
    testsupport::Scripted s;
    SDIMain w;
    w.show();
    ASSERT_TRUE(testsupport::activate(w));
    QPushButton *b = button(w, "btnBackupDB");
    ASSERT_TRUE(b->font().bold());
    // The other program's write starts only after the window is up and activated, so only the
    // backup meets it.
    testsupport::HeldWrite other(folder.file(QStringLiteral("baza.mdb")),
                                 QStringLiteral("UPDATE T_RODZAJE_SCHORZEN SET Opis = Opis || ' - opis zmieniony';"));
    ASSERT_TRUE(other.holding()) << qPrintable(other.errors());

    acceptBackupTarget(s);
    s.expectMessage(QStringLiteral("Wystąpił błąd podczas tworzenia kopii zapasowej bazy danych!\n[")
                        + reasons::database(reasons::Database::Busy) + QLatin1Char(']'),
                    ui::MsgOk, ui::MsgWarning);
    pressWithKeys(b);
    other.release();

    EXPECT_EQ(s.messages().size(), 1u);
    EXPECT_TRUE(b->font().bold());
    // Hidden files are counted too: nothing at all is left in Backup.
    EXPECT_TRUE(QDir(folder.file(QStringLiteral("Backup"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
    ASSERT_TRUE(Global::gDBConnection);
    EXPECT_NO_THROW(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T_RODZAJE_SCHORZEN")));
}

}  // namespace

// A backup made from the settings window clears the reminder of the main window's button.
TEST_F(MainWindow, ABackupFromTheSettingsClearsTheReminder)
{
    backupDaysAgo(45);
    // This opener records a backup dated today, standing in for a backup made in the settings
    // window.
    SDIMain::setRegisterOpener(Register::Ustawienia, [this](QWidget *) { backupDaysAgo(0); });
    testsupport::Scripted s;
    SDIMain w;
    QPushButton *b = button(w, "btnBackupDB");
    ASSERT_TRUE(b->font().bold());
    w.show();
    // Once the opener returns, the button loses its bold font and its tool tip.
    QTest::mouseClick(button(w, "cmdUstawienia"), Qt::LeftButton);
    EXPECT_FALSE(b->font().bold());
    EXPECT_TRUE(b->toolTip().isEmpty());
}

// The warning box belongs to the start and to a backup from the window itself: leaving the
// settings, saved or cancelled, refreshes the button's look but asks nothing.
TEST_F(MainWindow, LeavingTheSettingsShowsNoBackupWarning)
{
    struct Case {
        const char *name;
        // A negative value records no backup; otherwise it is passed to backupDaysAgo.
        int daysAgo;  // < 0: no backup ever
        const char *warning;
    };
    const Case cases[] = {
        {"no backup ever", -1, "Nie była jeszcze wykonana kopia bazy danych."},
        {"last backup long ago", 100, "Ostatnią kopię bazy danych wykonano 100 dni temu."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no backup list.
        QFile::remove(folder.file(QStringLiteral("dbbackup.dat")));
        if (c.daysAgo >= 0)
            backupDaysAgo(c.daysAgo);
        testsupport::Scripted s;
        // The box is expected only once, at the start.
        s.expectMessage(QString::fromUtf8(c.warning), ui::MsgOk, 48);
        SDIMain w;
        w.show();
        ASSERT_TRUE(testsupport::activate(w));
        QCoreApplication::processEvents();
        ASSERT_EQ(s.messages().size(), 1u);
        // The settings open and are left with "Anuluj": the opener returns at once.
        QPushButton *settings = button(w, "cmdUstawienia");
        // The button is focused and pressed with the space bar; the recording opener returns at
        // once, as a cancelled settings window would.
        settings->setFocus(Qt::TabFocusReason);
        QTest::keyClick(settings, Qt::Key_Space);
        QCoreApplication::processEvents();
        ASSERT_EQ(opened.size(), 1u);
        opened.clear();
        // Leaving the settings adds no box, and the button stays bold because the backup is still
        // missing or old.
        EXPECT_EQ(s.messages().size(), 1u);
        EXPECT_TRUE(button(w, "btnBackupDB")->font().bold());
    }
}
