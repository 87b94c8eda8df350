#pragma once
// The start-up of the main program, in this order: one instance per data folder, the
// default database "baza.mdb" from the template, the list of branch databases and the
// choice among them, the connection (with the database's lock, so that the removal tool
// leaves it alone), the schema migration, the settings check with the first-run
// settings dialog, the login, and the main window.
//
// Nothing here ends the process: Main says how the start ended and the caller runs the
// event loop or ends the program; Shutdown then closes what the start opened.
#include <QString>
#include <functional>
#include <memory>

class ustawieniaProps;

namespace Global {

enum class StartResult {
    Started,         // the main window is shown (gMainForm): run the event loop
    AlreadyRunning,  // another instance works on the data folder and was asked to come to the front
    Ended,           // a step refused to go on; its messages have been shown
};

StartResult Main();

// The steps of Main, each catching and logging its own unexpected failures.
// True when the file named by gNazwaDB exists or was made from the template; otherwise
// `error` (when given) receives why.
bool checkDataBase(QString *error = nullptr);
// gNazwaDB and gNazwaOddzJUV from the list of branch databases; asks which one to open
// when the list names more than one.
bool loadListDB();
// Migrates the open database; shows the migration's message when it fails, and then
// answers false: a database that is not at the program's schema cannot be worked on.
bool AktualizacjaBazy();
// Loads and checks the settings, with the first-run settings dialog when they are
// missing or incomplete, and takes the process-wide copies of settings values.
bool UstawieniaOK();
// Creates gLogedUser; with the user system on, the login (and a due password change).
// The users subsystem's login step does the work.
bool LogowanieOK();

// Ends the run cleanly: the main window goes, the connection to the open database is
// closed and the database's and the instance's locks are released. Safe to call at any
// point and more than once.
void Shutdown();

// The dialogs of other subsystems that the start-up opens. The program installs them
// (app/forms.cpp) as their subsystems are built; tests install their own. A part that
// is not installed acts as stated.
struct StartupForms {
    // The settings dialog in first-run mode (database administration locked) on the
    // record, which it validates and saves when confirmed; gives its Cancel.
    // Not installed: the settings cannot be confirmed, as if cancelled.
    std::function<bool(const std::shared_ptr<ustawieniaProps> &props)> firstRunSettings;
    // Fill the supplier branch code into the stored orders / report positions that
    // have none; false with a message after a failure. Not installed: nothing to fill.
    std::function<bool(const QString &kodOddzialu, QString &msg)> fillOrdersBranchCode;
    std::function<bool(const QString &kodOddzialu, QString &msg)> fillReportsBranchCode;
};
void setStartupForms(StartupForms forms);

}  // namespace Global
