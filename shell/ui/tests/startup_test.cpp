#include "platform/core/datafolder.h"
#include "platform/core/reasons.h"
#include "schema/templates.h"
#include "settings/ustawienia.h"
#include "settings/ustawieniaprops.h"
#include "shell/dblist/dbfilelock.h"
#include "shell/dblist/tests/lockholderprocess.h"
#include "shell/global.h"
#include "shell/ui/sdimain.h"
#include "shell/ui/singleinstance.h"
#include "shell/ui/startup.h"
#include "shell/ui/tests/startupfixture.h"
#include "testsupport/filefaults.h"
#include "testsupport/filesizelimit.h"
#include "testsupport/leftlocks.h"
#include "testsupport/scripted.h"
#include "testsupport/wait.h"
#include "users/logeduserprops.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace {

using Global::StartResult;
using startuptest::ListRow;

const QString NoBackupYet = QStringLiteral("Nie była jeszcze wykonana kopia bazy danych.");

void click(QDialog &d, const char *button)
{
    auto *b = d.findChild<QPushButton *>(QString::fromLatin1(button));
    ASSERT_TRUE(b) << button;
    b->click();
}

class Startup : public startuptest::StartupFixture {
protected:
    // A database the start-up opens without asking anything.
    void putReadyDb(const QString &name, const std::function<void(ustawieniaProps &)> &edit = {})
    {
        putMigratedDb(name);
        writeSettings(name, edit);
        recordBackup(name, QDateTime(Today().addDays(-1), QTime(9, 0)));
    }

    // The first-run settings dialog: records what it was given and confirms or cancels.
    struct FirstRun {
        int calls = 0;
        int oddzialJuv = 0;
        bool cancel = false;
    };
    void installFirstRun(FirstRun &run)
    {
        Global::StartupForms forms;
        forms.firstRunSettings = [&run](const std::shared_ptr<ustawieniaProps> &props) {
            ++run.calls;
            run.oddzialJuv = props->OddzialJuv();
            if (run.cancel)
                return true;
            // What the dialog does with a confirmed record: completes it and saves it.
            props->setKodDuzedavivaa(QStringLiteral("DZ-0701"));
            props->setNumerUmowy(QStringLiteral("07/2024/Z"));
            props->setKodOddzialu(QStringLiteral("F1"));
            QString msg;
            EXPECT_TRUE(ustawienia::Save(props, msg)) << msg.toStdString();
            return false;
        };
        Global::setStartupForms(std::move(forms));
    }

    qint64 settingsRows(const QString &name)
    {
        return open(name)->scalar(QStringLiteral("SELECT count(*) FROM T_Ustawienia")).toInt64().value_or(-1);
    }
};

TEST_F(Startup, AFreshFolderGetsItsDatabaseMigratedSettledAndTheMainWindow)
{
    FirstRun run;
    // After the confirmed dialog the branch code goes into the orders and reports that
    // have none; a failure there is shown and the start goes on.
    QStringList filled;
    Global::setStartupForms([&] {
        Global::StartupForms forms;
        forms.firstRunSettings = [&run](const std::shared_ptr<ustawieniaProps> &props) {
            ++run.calls;
            props->setOddzialJuv(5);
            props->setKodDuzedavivaa(QStringLiteral("DZ-0701"));
            props->setNumerUmowy(QStringLiteral("07/2024/Z"));
            props->setKodOddzialu(QStringLiteral("F1"));
            QString msg;
            EXPECT_TRUE(ustawienia::Save(props, msg)) << msg.toStdString();
            return false;
        };
        forms.fillOrdersBranchCode = [&filled](const QString &kod, QString &msg) {
            filled << QStringLiteral("wnioski ") + kod;
            msg = QStringLiteral("Wystąpił błąd podczas aktualizacji wniosków!");
            return false;
        };
        forms.fillReportsBranchCode = [&filled](const QString &kod, QString &) {
            filled << QStringLiteral("rozliczenia ") + kod;
            return true;
        };
        return forms;
    }());
    testsupport::Scripted s;
    s.expectMessage(QStringLiteral("Wystąpił błąd podczas aktualizacji wniosków!"), ui::MsgOk, 48);
    s.expectMessage(NoBackupYet, ui::MsgOk, 48);

    ASSERT_EQ(Global::Main(), StartResult::Started);

    // The reminder of the missing backup waits until the main window is on the screen.
    ASSERT_EQ(s.messages().size(), 1u);
    ASSERT_TRUE(Global::gMainForm);
    EXPECT_TRUE(Global::gMainForm->isVisible());
    QCoreApplication::processEvents();
    ASSERT_EQ(s.messages().size(), 2u);
    EXPECT_TRUE(s.messages().back().prompt.contains(NoBackupYet));

    // A clean first start leaves nothing in the error log.
    QFile log(folder.file(QStringLiteral("Error.Log")));
    if (log.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(log.readAll());
        EXPECT_TRUE(text.trimmed().isEmpty()) << text.toStdString();
    }

    EXPECT_TRUE(exists(QStringLiteral("baza.mdb")));
    EXPECT_TRUE(exists(QStringLiteral("bazy.lst")));
    EXPECT_EQ(Global::gNazwaDB, QStringLiteral("baza.mdb"));
    ASSERT_TRUE(Global::gDBConnection);
    // Migrated: the period table comes from the migration, not from the template.
    EXPECT_TRUE(Global::gDBConnection->tableExists(QStringLiteral("T_OKRES_BIEZACY")));
    EXPECT_EQ(run.calls, 1);
    EXPECT_EQ(settingsRows(QStringLiteral("baza.mdb")), 1);
    ASSERT_TRUE(Global::gMainForm);
    EXPECT_TRUE(Global::gMainForm->isVisible());
    EXPECT_TRUE(Global::gMainForm->windowTitle().startsWith(QStringLiteral("Duzedaviva Vivedizirade [5.0.28]")));
    ASSERT_TRUE(Global::gLogedUser);
    EXPECT_FALSE(Global::gLogedUser->SystemUzytkownikow());
    EXPECT_FALSE(Global::gIdInstalacji.isEmpty());
    EXPECT_EQ(filled, (QStringList{QStringLiteral("wnioski F1"), QStringLiteral("rozliczenia F1")}));
    // The branch chosen in the dialog names the database in the list and the caption.
    EXPECT_EQ(Global::gNazwaOddzJUV, QStringLiteral("05 - Łódzki"));
    EXPECT_TRUE(Global::gMainForm->windowTitle().endsWith(QStringLiteral("Oddział JUV: 05 - Łódzki")));
}

// A first start on a disk too full for the migration: the migration's failure is told
// once, with its reason in Polish, and the start ends there; nothing after it reads the
// database that is not at the program's schema and tells that as a second failure.
TEST_F(Startup, AFirstStartOnADiskTooFullToMigrateTellsItOnce)
{
    FirstRun run;
    installFirstRun(run);
    const qint64 templateSize = QFileInfo(Templates::path(Templates::BranchTemplate)).size();
    ASSERT_GT(templateSize, 0);
    testsupport::Scripted s;
    s.expectMessage(QStringLiteral("Wystapil blad podczas aktualizacji bazy danych!\r\n["), ui::MsgOk, ui::MsgWarning);
    StartResult result = StartResult::Started;
    {
        // The template fits; the migration, which makes the file grow, does not.
        testsupport::FileSizeLimit full(rlim_t(templateSize + 4096));
        result = Global::Main();
    }

    EXPECT_EQ(result, StartResult::Ended);
    ASSERT_EQ(s.messages().size(), 1u);
    const QString shown = s.messages().front().prompt;
    const bool polish = shown.contains(reasons::system(EFBIG)) || shown.contains(reasons::system(ENOSPC))
        || shown.contains(reasons::system(EIO));
    EXPECT_TRUE(polish) << shown.toStdString();
    EXPECT_EQ(run.calls, 0);
}

// A first start on a disk with no room even for the database: the error log cannot be
// written either, so the box itself says why, in Polish.
TEST_F(Startup, AFirstStartOnADiskWithNoRoomForTheDatabaseTellsWhyInItsBox)
{
    testsupport::Scripted s;
    s.expectMessage(QStringLiteral("Wystąpił błąd podczas sprawdzania lokalnej bazy danych!"), ui::MsgOk,
                    ui::MsgWarning);
    StartResult result = StartResult::Started;
    {
        // Room for the lock files' process numbers, none for a database or a log line.
        testsupport::FileSizeLimit full(64);
        result = Global::Main();
    }

    EXPECT_EQ(result, StartResult::Ended);
    ASSERT_EQ(s.messages().size(), 1u);
    const QString shown = s.messages().front().prompt;
    EXPECT_TRUE(shown.contains(QLatin1Char('[') + reasons::system(EFBIG) + QLatin1Char(']'))) << shown.toStdString();
    EXPECT_TRUE(testsupport::noLibraryWords(shown));
    EXPECT_FALSE(exists(QStringLiteral("baza.mdb")));
}

TEST_F(Startup, OneListedDatabaseOpensWithoutAQuestion)
{
    const QDateTime komunikat21(QDate(2009, 4, 1), QTime(0, 0));
    putReadyDb(QStringLiteral("baza.mdb"), [&](ustawieniaProps &p) { p.setOddzialJuv(7); });
    open(QStringLiteral("baza.mdb"))->execute(QStringLiteral("UPDATE T_Ustawienia SET ObowiazujeKomunikat21 = ?"),
                                              {Value(komunikat21)});
    FirstRun run;
    installFirstRun(run);
    testsupport::Scripted s;  // nothing may be asked or shown

    ASSERT_EQ(Global::Main(), StartResult::Started);

    EXPECT_EQ(run.calls, 0);
    EXPECT_EQ(Global::gNazwaDB, QStringLiteral("baza.mdb"));
    EXPECT_EQ(Global::gNazwaOddzJUV, QStringLiteral("07 - Mazowiecki"));  // the new list takes the settings' branch
    EXPECT_EQ(Global::gObowiazujeKomunikat21, komunikat21.date());
    EXPECT_EQ(Global::gObowiazujeKomunikat21Zatw, komunikat21.date());
    EXPECT_TRUE(s.messages().empty());
}

TEST_F(Startup, SeveralListedDatabasesAskWithTheActiveOneChosen)
{
    struct Case {
        const char *button;
        StartResult result;
        QString nazwaDB;
        QString oddzial;
    };
    const Case cases[] = {
        {"cmdOtworz", StartResult::Started, QStringLiteral("baza2.mdb"), QStringLiteral("05 - Łódzki")},
        {"cmdAnuluj", StartResult::Ended, QStringLiteral("baza2.mdb"), QStringLiteral("05 - Łódzki")},
    };
    putReadyDb(QStringLiteral("baza.mdb"), [](ustawieniaProps &p) { p.setOddzialJuv(7); });
    putReadyDb(QStringLiteral("baza2.mdb"), [](ustawieniaProps &p) { p.setOddzialJuv(5); });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        writeList({{7, QStringLiteral("07 - Mazowiecki"), QStringLiteral("baza.mdb"), 0},
                   {5, QStringLiteral("05 - Łódzki"), QStringLiteral("baza2.mdb"), 1}});
        testsupport::Scripted s;
        s.expectDialog([&c](QDialog &d) {
            auto *combo = d.findChild<QComboBox *>(QStringLiteral("dblDBList"));
            ASSERT_TRUE(combo);
            EXPECT_EQ(combo->count(), 2);
            EXPECT_EQ(combo->currentData().toString(), QStringLiteral("baza2.mdb"));
            click(d, c.button);
        });

        EXPECT_EQ(Global::Main(), c.result);

        EXPECT_EQ(Global::gNazwaDB, c.nazwaDB);
        EXPECT_EQ(Global::gNazwaOddzJUV, c.oddzial);
        EXPECT_EQ(bool(Global::gDBConnection), c.result == StartResult::Started);
        EXPECT_TRUE(s.messages().empty());
        if (Global::gMainForm) {
            EXPECT_TRUE(Global::gMainForm->windowTitle().endsWith(QStringLiteral("Oddział JUV: 05 - Łódzki")));
        }
        Global::Shutdown();
        startuptest::resetGlobals();
    }
}

TEST_F(Startup, AListedFileThatIsMissingEndsWithTheConnectionMessage)
{
    // No baza.mdb either: it is made from the template before the list is read.
    writeList({{3, QStringLiteral("03 - Lubelski"), QStringLiteral("baza3.mdb"), 1}});
    testsupport::Scripted s;
    s.expectMessage(QStringLiteral("Wystąpił błąd przy otwarciu bazy danych!"), ui::MsgOk, 48);

    EXPECT_EQ(Global::Main(), StartResult::Ended);

    EXPECT_TRUE(exists(QStringLiteral("baza.mdb")));
    EXPECT_FALSE(exists(QStringLiteral("baza3.mdb")));
    EXPECT_FALSE(Global::gDBConnection);
    EXPECT_FALSE(Global::gMainForm);
}

// A branch database cut short or emptied (a full disk, a copy broken off) ends the start
// with one message that gives the reason in Polish; SQLite's own words are in the log,
// and the file is left exactly as it was for whoever can still save its data, whether
// the list of databases is already there or is written by this start.
TEST_F(Startup, ADamagedDatabaseEndsTheStartWithOneMessageAndIsLeftAsItIs)
{
    const QString path = folder.file(QStringLiteral("baza.mdb"));
    const QString log = folder.file(QStringLiteral("Error.Log"));
    const struct {
        const char *name;
        qint64 keep;  // bytes left of the database; -1: half of it
        bool listed;
        QString reason;
        const char *engine;
    } cases[] = {
        {"cut short", -1, false, QStringLiteral("plik bazy danych jest uszkodzony"),
         "database disk image is malformed"},
        {"cut short, listed", -1, true, QStringLiteral("plik bazy danych jest uszkodzony"),
         "database disk image is malformed"},
        {"zero length", 0, false, QStringLiteral("plik nie jest bazą danych programu albo jest uszkodzony"),
         "file is encrypted or is not a database"},
        {"zero length, listed", 0, true, QStringLiteral("plik nie jest bazą danych programu albo jest uszkodzony"),
         "file is encrypted or is not a database"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        QFile::remove(folder.file(QStringLiteral("bazy.lst")));
        QFile::remove(log);
        putReadyDb(QStringLiteral("baza.mdb"), [](ustawieniaProps &p) { p.setOddzialJuv(7); });
        if (c.listed)
            writeList({{7, QStringLiteral("07 - Mazowiecki"), QStringLiteral("baza.mdb"), 1}});
        QByteArray before;
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.resize(c.keep < 0 ? f.size() / 2 : c.keep));
            before = f.readAll();
        }
        testsupport::Scripted s;
        s.expectMessage(QStringLiteral("Wystąpił błąd przy otwarciu bazy danych!\n[") + c.reason + QLatin1Char(']'),
                        ui::MsgOk, ui::MsgWarning);

        EXPECT_EQ(Global::Main(), StartResult::Ended);

        EXPECT_EQ(s.messages().size(), 1u);
        for (const auto &m : s.messages())
            EXPECT_FALSE(m.prompt.contains(QLatin1String(c.engine))) << m.prompt.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        for (const char *companion : {"baza.mdb-journal", "baza.mdb-wal"})
            EXPECT_FALSE(exists(QLatin1String(companion))) << companion;
        QFile logFile(log);
        EXPECT_TRUE(logFile.open(QIODevice::ReadOnly) && logFile.readAll().contains(c.engine));
        EXPECT_FALSE(Global::gDBConnection);
        EXPECT_FALSE(Global::gMainForm);
        Global::Shutdown();
        startuptest::resetGlobals();
    }
}

// A list of databases the program cannot use ends the start with a message that says
// what is wrong and where (on standard error too); the list is left for the user.
TEST_F(Startup, AListThatCannotBeUsedEndsTheStartWithItsReason)
{
    putReadyDb(QStringLiteral("baza.mdb"));
    const QString list = folder.file(QStringLiteral("bazy.lst"));
    const struct {
        const char *name;
        std::function<void()> write;
        QString reason;
    } cases[] = {
        {"damaged",
         [&] {
             QFile f(list);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("DZRECSET to nie jest lista");
         },
         QStringLiteral("Nie można odczytać listy baz danych ") + list},
        {"empty",
         [&] {
             QFile f(list);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         QStringLiteral("Nie można odczytać listy baz danych ") + list},
        {"no usable row",
         [&] { writeList({{7, QStringLiteral("07 - Mazowiecki"), QStringLiteral("../baza.mdb"), 1},
                          {5, QStringLiteral("05 - Łódzki"), QStringLiteral("Error.Log"), 0}}); },
         QStringLiteral("Lista baz danych ") + list + QStringLiteral(" nie zawiera żadnej poprawnej nazwy pliku bazy danych.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(list);
        c.write();
        QFile f(list);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        const QString expected = QStringLiteral("Wystąpił błąd podczas odczytu listy baz danych!\n[") + c.reason;
        testsupport::Scripted s;
        s.expectMessage(expected, ui::MsgOk, ui::MsgCritical);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Global::Main(), StartResult::Ended);
        const QString err = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
        EXPECT_TRUE(err.contains(expected)) << err.toStdString();
        EXPECT_FALSE(Global::gMainForm);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        f.close();
        Global::Shutdown();
        startuptest::resetGlobals();
    }
}

// A data folder where nothing can be written ends the start at once, with the folder
// named, on standard error too, before anything else is tried.
TEST_F(Startup, ADataFolderThatCannotBeWrittenEndsTheStartWithItsReason)
{
    QFile blocker(folder.file(QStringLiteral("plik")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString unusable = folder.file(QStringLiteral("plik/dane"));
    qputenv("DUZEDAVIVA_HOME", unusable.toUtf8());
    DataFolder::reset();
    testsupport::Scripted s;
    s.expectMessage(QStringLiteral("Folder danych programu ") + unusable, ui::MsgOk, ui::MsgCritical);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Global::Main(), StartResult::Ended);
    const QString err = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
    qputenv("DUZEDAVIVA_HOME", folder.path().toUtf8());
    DataFolder::reset();
    EXPECT_TRUE(err.contains(QStringLiteral("Folder danych programu ") + unusable)) << err.toStdString();
    EXPECT_FALSE(Global::gDBConnection);
    EXPECT_FALSE(Global::gMainForm);
}

// The default database the list names is gone: an empty one is made, as the start needs
// it, and the user is told so rather than finding the data missing later.
TEST_F(Startup, AListedDefaultDatabaseThatIsMissingIsMadeAndTheUserIsTold)
{
    writeList({{7, QStringLiteral("07 - Mazowiecki"), QStringLiteral("baza.mdb"), 1}});
    FirstRun run;
    run.cancel = true;
    installFirstRun(run);
    testsupport::Scripted s;
    s.expectMessage(QStringLiteral("Nie odnaleziono pliku bazy danych baza.mdb, który wskazuje lista baz danych (")
                        + folder.file(QStringLiteral("bazy.lst"))
                        + QStringLiteral(").\nUtworzono nową, pustą bazę danych baza.mdb."),
                    ui::MsgOk, ui::MsgWarning);
    s.expectMessage(QStringLiteral("Nie można uruchomić programu bez odpowiednich ustawień!"), ui::MsgOk, 48);
    EXPECT_EQ(Global::Main(), StartResult::Ended);
    EXPECT_TRUE(exists(QStringLiteral("baza.mdb")));

    // A first start, with no list yet, makes the database without a word.
    Global::Shutdown();
    startuptest::resetGlobals();
    QFile::remove(folder.file(QStringLiteral("baza.mdb")));
    QFile::remove(folder.file(QStringLiteral("bazy.lst")));
    testsupport::Scripted quiet;
    quiet.expectMessage(QStringLiteral("Nie można uruchomić programu bez odpowiednich ustawień!"), ui::MsgOk, 48);
    EXPECT_EQ(Global::Main(), StartResult::Ended);
}

TEST_F(Startup, SettingsThatAreMissingOrIncompleteOpenTheFirstRunDialog)
{
    struct Case {
        const char *name;
        bool writeSettings;
        QString kodOddzialu;  // of settings that are written
    };
    const Case cases[] = {
        {"empty settings", false, {}},
        {"unknown supplier branch", true, QStringLiteral("NIEMA")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(folder.file(QStringLiteral("baza.mdb")));
        putMigratedDb(QStringLiteral("baza.mdb"));
        if (c.writeSettings)
            writeSettings(QStringLiteral("baza.mdb"), [&c](ustawieniaProps &p) { p.setKodOddzialu(c.kodOddzialu); });
        writeList({{7, QStringLiteral("07 - Mazowiecki"), QStringLiteral("baza.mdb"), 1}});
        FirstRun run;
        run.cancel = true;
        installFirstRun(run);
        testsupport::Scripted s;
        s.expectMessage(QStringLiteral("Nie można uruchomić programu bez odpowiednich ustawień!"), ui::MsgOk, 48);

        EXPECT_EQ(Global::Main(), StartResult::Ended);

        EXPECT_EQ(run.calls, 1);
        EXPECT_EQ(run.oddzialJuv, 7);  // preset from the list row's branch
        EXPECT_FALSE(Global::gMainForm);
        Global::Shutdown();
        startuptest::resetGlobals();
    }
}

// A database whose first run was abandoned is not the one the chooser offers at the next
// start; the other listed database is.
TEST_F(Startup, AnAbandonedFirstRunIsNotOfferedFirstAgain)
{
    putReadyDb(QStringLiteral("baza.mdb"), [](ustawieniaProps &p) { p.setOddzialJuv(7); });
    putMigratedDb(QStringLiteral("baza2.mdb"));  // no settings yet
    writeList({{7, QStringLiteral("07 - Mazowiecki"), QStringLiteral("baza.mdb"), 0},
               {5, QStringLiteral("05 - Łódzki"), QStringLiteral("baza2.mdb"), 1}});
    const struct {
        const char *start;
        QString offered;
    } starts[] = {{"first", QStringLiteral("baza2.mdb")}, {"second", QStringLiteral("baza.mdb")}};
    for (const auto &start : starts) {
        SCOPED_TRACE(start.start);
        FirstRun run;
        run.cancel = true;
        installFirstRun(run);
        testsupport::Scripted s;
        QString offered;
        s.expectDialog([&offered](QDialog &d) {
            auto *combo = d.findChild<QComboBox *>(QStringLiteral("dblDBList"));
            ASSERT_TRUE(combo);
            offered = combo->currentData().toString();
            // Opened as offered the first time; the second time the user takes the
            // abandoned one again, which asks for its settings once more.
            combo->setCurrentIndex(combo->findData(QStringLiteral("baza2.mdb")));
            click(d, "cmdOtworz");
        });
        s.expectMessage(QStringLiteral("Nie można uruchomić programu bez odpowiednich ustawień!"), ui::MsgOk, 48);

        EXPECT_EQ(Global::Main(), StartResult::Ended);

        EXPECT_EQ(offered, start.offered);
        EXPECT_EQ(run.calls, 1);
        Global::Shutdown();
        startuptest::resetGlobals();
    }
}

TEST_F(Startup, TheUserSystemAsksForTheLoginOfTheLastUser)
{
    struct Case {
        QString ostatni;
        QString proposed;
    };
    const Case cases[] = {
        {QStringLiteral("kowalski"), QStringLiteral("kowalski")},
        {QString(), QStringLiteral("Admin")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.proposed.toStdString());
        QFile::remove(folder.file(QStringLiteral("baza.mdb")));
        QFile::remove(folder.file(QStringLiteral("user.dat")));
        putReadyDb(QStringLiteral("baza.mdb"), [](ustawieniaProps &p) {
            p.setSystemUzytkownikow(1);
            p.setCreateUserDAT(0);
        });
        QString error;
        ASSERT_TRUE(Templates::copyTo(Templates::UsersTemplate, folder.file(QStringLiteral("user.dat")), &error))
            << error.toStdString();
        // The last user's login is kept in the users database.
        open(QStringLiteral("user.dat"))
            ->execute(QStringLiteral("UPDATE T_Ustawienia SET OstatniUzytkownik = ?"), {Value(c.ostatni)});
        testsupport::Scripted s;
        s.expectDialog([&c](QDialog &d) {
            auto *login = d.findChild<QLineEdit *>(QStringLiteral("txtLogin"));
            ASSERT_TRUE(login);
            EXPECT_EQ(login->text(), c.proposed);
            d.reject();
        });

        EXPECT_EQ(Global::Main(), StartResult::Ended);

        ASSERT_TRUE(Global::gLogedUser);
        EXPECT_EQ(Global::gLogedUser->Uzytkownik(), c.proposed);
        EXPECT_FALSE(Global::gMainForm);
        Global::Shutdown();
        startuptest::resetGlobals();
    }
}

TEST_F(Startup, ASecondInstanceIsRefusedAndRaisesTheFirst)
{
    SingleInstance running(DataFolder::path());
    ASSERT_TRUE(running.tryAcquire());
    QSignalSpy raised(&running, &SingleInstance::activationRequested);
    testsupport::Scripted s;
    s.expectMessage(QStringLiteral("Aplkacja ta jest już uruchomiona!"), ui::MsgOk, 16);

    EXPECT_EQ(Global::Main(), StartResult::AlreadyRunning);

    EXPECT_TRUE(testsupport::waitFor([&raised] { return raised.count() > 0; }));
    EXPECT_FALSE(exists(QStringLiteral("baza.mdb")));  // nothing else was done
}

// A compaction or restore killed midway leaves its work copy of a branch database (and
// SQLite's journal of it) in the data folder. The next start removes them, but only as the
// folder's one running program: while another run holds the folder, it may be writing them.
TEST_F(Startup, WorkCopiesOfAKilledCompactionOrRestoreGoWhenNoOtherRunHoldsTheFolder)
{
    putReadyDb(QStringLiteral("baza.mdb"));
    const QStringList left{QStringLiteral("tmpdb.mdb"), QStringLiteral("tmpdb.mdb-journal"),
                           QStringLiteral("tmprestore.mdb"), QStringLiteral("tmprestore.mdb-journal")};
    for (const QString &name : left) {
        QFile f(folder.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("dane pacjentów");
    }
    {
        SingleInstance running(DataFolder::path());
        ASSERT_TRUE(running.tryAcquire());
        testsupport::Scripted s;
        s.expectMessage(QStringLiteral("Aplkacja ta jest już uruchomiona!"), ui::MsgOk, 16);
        EXPECT_EQ(Global::Main(), StartResult::AlreadyRunning);
        for (const QString &name : left)
            EXPECT_TRUE(exists(name)) << name.toStdString();
        Global::Shutdown();
        startuptest::resetGlobals();
    }
    testsupport::Scripted s;
    ASSERT_EQ(Global::Main(), StartResult::Started);
    for (const QString &name : left)
        EXPECT_FALSE(exists(name)) << name.toStdString();
    EXPECT_TRUE(exists(QStringLiteral("baza.mdb")));
    ASSERT_TRUE(Global::gDBConnection);
}

TEST_F(Startup, TheOpenDatabaseIsHeldUntilShutdown)
{
    putReadyDb(QStringLiteral("baza.mdb"));
    testsupport::Scripted s;
    ASSERT_EQ(Global::Main(), StartResult::Started);

    DbFileLock removal(QStringLiteral("baza.mdb"));
    EXPECT_FALSE(removal.tryLock());
    SingleInstance another(DataFolder::path());
    EXPECT_FALSE(another.tryAcquire());

    Global::Shutdown();

    EXPECT_FALSE(Global::gDBConnection);
    EXPECT_FALSE(Global::gMainForm);
    EXPECT_TRUE(removal.tryLock());
    EXPECT_TRUE(another.tryAcquire());
}

// A lock file that no running program holds stops no start, whatever a run that ended left
// in it: the database opens, the list of databases is read, the reminder reads the backup
// list (a backup was made yesterday: it has nothing to say) and the folder is this run's.
TEST_F(Startup, ALockFileNoRunningProgramHoldsStopsNoStart)
{
    putReadyDb(QStringLiteral("baza.mdb"));
    writeList({{7, QStringLiteral("07 - Mazowiecki"), QStringLiteral("baza.mdb"), 1}});
    testsupport::LeftLocks left;
    ASSERT_TRUE(left.ok());
    for (const char *lock : {"baza.mdb.lock", "bazy.lst.lock", "dbbackup.dat.lock", "duzedaviva.lock"}) {
        const QString name = QString::fromLatin1(lock);
        for (const testsupport::LeftLock &row : left.rows()) {
            SCOPED_TRACE(std::string(lock) + ", " + row.label);
            ASSERT_TRUE(testsupport::LeftLocks::put(name, row.bytes));
            {
                testsupport::Scripted s;
                EXPECT_EQ(Global::Main(), StartResult::Started);
                QCoreApplication::processEvents();  // the reminder, had it anything to say
                EXPECT_TRUE(Global::gDBConnection);
                EXPECT_EQ(Global::gNazwaDB, QStringLiteral("baza.mdb"));
            }
            Global::Shutdown();
            startuptest::resetGlobals();
            EXPECT_FALSE(exists(name));
            QFile::remove(folder.file(name));  // so that a row that fails leaves the next one alone
        }
    }
}

// Beside a running program that holds a lock, the start is refused as it always was, and
// the holder keeps its lock file.
TEST_F(Startup, ALockARunningProgramHoldsRefusesTheStart)
{
    struct Case {
        QString lockOf;  // the file whose lock is held; empty for the folder's own
        QString message;
        int style;
        StartResult result;
    };
    const std::vector<Case> cases{
        {QStringLiteral("baza.mdb"),
         QStringLiteral("Wystąpił błąd przy otwarciu bazy danych!\n"
                        "Baza danych baza.mdb jest zablokowana przez inny program."),
         ui::MsgWarning, StartResult::Ended},
        {QStringLiteral("bazy.lst"),
         QStringLiteral("Wystąpił błąd podczas odczytu listy baz danych!\n"
                        "[Plik bazy.lst jest używany przez inny program.]"),
         ui::MsgCritical, StartResult::Ended},
        {QString(), QStringLiteral("Aplkacja ta jest już uruchomiona!"), ui::MsgCritical, StartResult::AlreadyRunning},
    };
    putReadyDb(QStringLiteral("baza.mdb"));
    writeList({{7, QStringLiteral("07 - Mazowiecki"), QStringLiteral("baza.mdb"), 1}});
    for (const Case &c : cases) {
        const QString lockFile = c.lockOf.isEmpty() ? SingleInstance::LockFileName : c.lockOf + QStringLiteral(".lock");
        SCOPED_TRACE(lockFile.toStdString());
        const auto holder = c.lockOf.isEmpty()
            ? std::make_unique<testsupport::LockHolderProcess>(testsupport::LockHolderProcess::LockFile{lockFile})
            : std::make_unique<testsupport::LockHolderProcess>(c.lockOf);
        ASSERT_TRUE(holder->holdsLock());
        {
            testsupport::Scripted s;
            s.expectMessage(c.message, ui::MsgOk, c.style);
            EXPECT_EQ(Global::Main(), c.result);
            ASSERT_EQ(s.messages().size(), 1u);
            EXPECT_EQ(s.messages()[0].prompt, c.message);
        }
        EXPECT_FALSE(Global::gDBConnection);
        EXPECT_FALSE(Global::gMainForm);
        EXPECT_TRUE(exists(lockFile));
        Global::Shutdown();
        startuptest::resetGlobals();
    }
}

}  // namespace
