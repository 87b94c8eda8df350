#include "shell/ui/startup.h"
#include "platform/core/datafolder.h"
#include "platform/core/reasons.h"
#include "platform/db/connection.h"
#include "platform/recordset/recordset.h"
#include "platform/ui/messageservice.h"
#include "schema/dbupdate.h"
#include "settings/oddzialyjuv.h"
#include "settings/ustawienia.h"
#include "settings/ustawieniaprops.h"
#include "shell/dblist/dbfilelock.h"
#include "shell/dblist/dblistfile.h"
#include "shell/files/database.h"
#include "shell/functions_log.h"
#include "shell/functions_sql.h"
#include "shell/global.h"
#include "shell/msgbox.h"
#include "shell/ui/dlgwyboroddzialu.h"
#include "shell/ui/sdimain.h"
#include "shell/ui/singleinstance.h"
#include "users/ui/logowanie.h"
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <stdexcept>

namespace Global {

namespace {

// How long the start waits for the removal tool to let go of the chosen database.
constexpr int DbLockWaitMs = 3000;

std::unique_ptr<SingleInstance> g_instance;
std::unique_ptr<DbFileLock> g_dbLock;
std::unique_ptr<SDIMain> g_mainForm;
StartupForms g_forms;

QString location(const char *operation)
{
    return Functions::Location(QStringLiteral("Global"), QString::fromLatin1(operation));
}

// Called while the failure is handled.
void logUnexpected(const char *operation) { Functions::LogErr(0, reasons::caught().logText, location(operation)); }

// A failure that ends the start: on standard error as well, where it can be read when
// no window can be shown, and in the log when the log can be written.
void reportEnd(const QString &msg, const char *operation)
{
    std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
    std::fflush(stderr);
    Functions::LogMsg(msg, location(operation));
    Functions::ShowMsg(msg, ui::MsgCritical);
}

// True when the list of databases names `name` (read without changing anything).
bool listNames(const QString &name)
{
    const auto list = DbListFile::open();
    if (!list)
        return false;
    Recordset rows = *list;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        if (DbListFile::text(rows.value(QStringLiteral("NazwaDB"))) == name)
            return true;
    }
    return false;
}

void showWhenNotEmpty(const QString &msg, ui::MsgStyle style)
{
    if (!Functions::NzStr(Value(msg)).isEmpty())
        Functions::ShowMsg(msg, style);
}

// Brings this instance to the front when a later one asks: the main window, and on top
// of it whatever modal window the user is in.
void raiseRunning()
{
    if (QWidget *main = gMainForm) {
        if (main->isMinimized())
            main->showNormal();
        main->raise();
        main->activateWindow();
    }
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

bool takeSingleInstance()
{
    g_instance = std::make_unique<SingleInstance>(DataFolder::path());
    if (g_instance->tryAcquire()) {
        QObject::connect(g_instance.get(), &SingleInstance::activationRequested, &raiseRunning);
        return true;
    }
    Functions::ShowMsg(QStringLiteral("Aplkacja ta jest już uruchomiona!"), ui::MsgCritical);
    if (!g_instance->activateRunning())
        Functions::LogErr(0, QStringLiteral("Nie można przywołać okna uruchomionej aplikacji."), location("Main"));
    g_instance.reset();
    return false;
}

// Holds the chosen database for the whole run, so that the removal tool refuses it.
bool lockDatabase()
{
    auto lock = std::make_unique<DbFileLock>(gNazwaDB);
    if (lock->tryLock(DbLockWaitMs)) {
        g_dbLock = std::move(lock);
        return true;
    }
    if (lock->heldElsewhere()) {
        Functions::ShowMsg(QStringLiteral("Wystąpił błąd przy otwarciu bazy danych!\n")
                               + QStringLiteral("Baza danych %1 jest zablokowana przez inny program.").arg(gNazwaDB),
                           ui::MsgWarning);
        return false;
    }
    // No lock file can be made (a name the lock refuses, a folder that cannot be
    // written): opening the database tells the user what is wrong.
    Functions::LogMsg(lock->errorMessage(), location("Main"));
    return true;
}

}  // namespace

void setStartupForms(StartupForms forms)
{
    g_forms = std::move(forms);
}

StartResult Main()
{
    try {
        QString folderError;
        if (!DataFolder::checkWritable(folderError)) {
            reportEnd(folderError + QStringLiteral("\nProgram nie może działać bez możliwości zapisu w tym folderze."),
                      "Main");
            return StartResult::Ended;
        }
        if (!takeSingleInstance())
            return StartResult::AlreadyRunning;
        // Holding the folder, no other run is compacting or restoring in it: the work
        // copies there were left by a run that was killed.
        if (g_instance->holdsFolder())
            dataBase::RemoveLeftoverWork();

        gNazwaDB = QStringLiteral("baza.mdb");
        // The reason goes into the box: a full disk keeps it out of the error log.
        QString checkError;
        if (!checkDataBase(&checkError)) {
            Functions::ShowMsg(QStringLiteral("Wystąpił błąd podczas sprawdzania lokalnej bazy danych!")
                                   + (checkError.isEmpty() ? QString() : QStringLiteral("\n") + checkError),
                               ui::MsgWarning);
            return StartResult::Ended;
        }
        if (!loadListDB())
            return StartResult::Ended;

        if (!lockDatabase())
            return StartResult::Ended;
        // The one message of a database that does not open: whatever tried it earlier in
        // the start (the list reads the settings' branch) stayed quiet.
        QString why;
        gDBConnection = OpenDB({}, &why);
        if (!gDBConnection) {
            Functions::ShowMsg(OpenDbFailure(why), ui::MsgWarning);
            return StartResult::Ended;
        }

        // A failed migration is told once: nothing after it would read the database right.
        if (!AktualizacjaBazy())
            return StartResult::Ended;
        if (!UstawieniaOK())
            return StartResult::Ended;
        if (!LogowanieOK())
            return StartResult::Ended;

        g_mainForm = std::make_unique<SDIMain>();
        gMainForm = g_mainForm.get();
        g_mainForm->show();
        return StartResult::Started;
    } catch (const std::exception &) {
        logUnexpected("Main");
        return StartResult::Ended;
    }
}

bool checkDataBase(QString *error)
{
    try {
        QString name;
        if (dataBase::ExistDB(name))
            return true;
        // A database the list names is expected to hold the user's data: making an
        // empty one in its place must not pass unnoticed.
        const bool listed = listNames(name);
        if (!dataBase::RestoreDB(error))
            return false;
        if (listed) {
            Functions::ShowMsg(QStringLiteral("Nie odnaleziono pliku bazy danych %1, który wskazuje lista baz danych (%2).\n"
                                              "Utworzono nową, pustą bazę danych %1.")
                                   .arg(name, QDir::toNativeSeparators(DbListFile::path())),
                               ui::MsgWarning);
        }
        return true;
    } catch (const std::exception &) {
        logUnexpected("checkDataBase");
        if (error)
            *error = reasons::caught().reason;
        return false;
    }
}

bool loadListDB()
{
    try {
        Recordset rsDB;
        QString error;
        bool ok = dataBase::LoadDBList(rsDB, gNazwaDB, gNazwaOddzJUV, &error);
        if (!ok) {
            reportEnd(QStringLiteral("Wystąpił błąd podczas odczytu listy baz danych!\n[%1]").arg(error), "loadListDB");
            return false;
        }
        if (ok && rsDB.recordCount() > 1) {
            dlgWyborOddzialu chooser;
            chooser.Init(rsDB, gNazwaDB);
            if (chooser.Cancel()) {
                ok = false;
            } else {
                gNazwaDB = chooser.dbName();
                gNazwaOddzJUV = chooser.oddzial();
            }
        }
        return ok;
    } catch (const std::exception &) {
        logUnexpected("loadListDB");
        return false;
    }
}

bool AktualizacjaBazy()
{
    try {
        DBUpdate update;
        QString msg;
        if (update.UpdateLocalDB(msg))
            return true;
        showWhenNotEmpty(msg, ui::MsgWarning);
    } catch (const std::exception &) {
        logUnexpected("AktualizacjaBazy");
    }
    return false;
}

namespace {

// A database whose first run was abandoned is not offered first at the next start: the
// mark goes to the first other database of the list, when there is one.
void activateAnotherDatabase()
{
    Recordset list;
    QString active, oddzial;
    if (!dataBase::LoadDBList(list, active, oddzial))
        return;
    for (list.moveFirst(); !list.eof(); list.moveNext()) {
        const QString name = Functions::NzStr(list.value(QStringLiteral("NazwaDB")));
        if (!name.isEmpty() && name.compare(gNazwaDB, Qt::CaseInsensitive) != 0) {
            dataBase::SetAsActivate(name);
            return;
        }
    }
}

}  // namespace

bool UstawieniaOK()
{
    try {
        std::shared_ptr<ustawieniaProps> props;
        QString msg;
        if (!ustawienia::Load(props, msg)) {
            showWhenNotEmpty(msg, ui::MsgWarning);
            return false;
        }
        if (!props)
            throw reasons::Failure(QStringLiteral("Brak rekordu ustawień."));

        int invalidProperty = 0;
        QString validMsg;
        // A refused record is not explained here: the dialog shows what is missing.
        const bool valid = !props->IsEmpty() && ustawienia::ValidUstawienia(props, invalidProperty, validMsg, false);
        if (!valid) {
            if (!Functions::NzStr(Value(gNazwaOddzJUV)).isEmpty()) {
                QString scratch;
                // A name the payer's list does not know leaves the record's own branch.
                if (const int kod = oddzialyJUV::GetKodByName(gNazwaOddzJUV, scratch); kod > 0)
                    props->setOddzialJuv(kod);
            }
            const bool cancelled = g_forms.firstRunSettings ? g_forms.firstRunSettings(props) : true;
            if (cancelled) {
                activateAnotherDatabase();
                Functions::ShowMsg(QStringLiteral("Nie można uruchomić programu bez odpowiednich ustawień!"),
                                   ui::MsgWarning);
                return false;
            }
            const QString kodOddzialu = props->KodOddzialu();
            if (g_forms.fillOrdersBranchCode) {
                QString fillMsg;
                if (!g_forms.fillOrdersBranchCode(kodOddzialu, fillMsg))
                    showWhenNotEmpty(fillMsg, ui::MsgWarning);
            }
            if (g_forms.fillReportsBranchCode) {
                QString fillMsg;
                if (!g_forms.fillReportsBranchCode(kodOddzialu, fillMsg))
                    showWhenNotEmpty(fillMsg, ui::MsgWarning);
            }
            dataBase::SetNazwaOddzJUV(props->OddzialJuv(), gNazwaOddzJUV);
        }

        gNowyWniosekOdDaty = props->NowyWniosekOdDaty().date();
        gObowiazujeKomunikat21 = props->ObowiazujeKomunikat21().date();
        gObowiazujeKomunikat21Zatw = props->ObowiazujeKomunikat21().date();
        gDataOdKomunikatQRTEK = props->DataOdKomunikatQRTEK().date();
        gIdInstalacji = props->idInstalacji();
        return true;
    } catch (const std::exception &) {
        logUnexpected("UstawieniaOK");
        return false;
    }
}

bool LogowanieOK()
{
    try {
        return Logowanie::LogowanieOK();
    } catch (const std::exception &) {
        logUnexpected("LogowanieOK");
        return false;
    }
}

void Shutdown()
{
    g_mainForm.reset();
    gMainForm = nullptr;
    gDBConnection.reset();
    g_dbLock.reset();
    g_instance.reset();
}

}  // namespace Global
