#pragma once
// The process-wide state of the program, filled by the start-up and the main window
// and read everywhere, and the two routines that open a database connection.
// Everything lives on the user interface thread only.
#include <QDate>
#include <QString>
#include <memory>

class QWidget;
class LogedUserProps;      // the users subsystem defines it
class okresBiezacyProps;

namespace db {
class Connection;
}

namespace Global {

// The main window; owned by the start-up, null until it exists.
extern QWidget *gMainForm;
// The one connection to the open branch database, kept for the whole run.
extern std::shared_ptr<db::Connection> gDBConnection;
// File name (in the data folder) of the open branch database.
extern QString gNazwaDB;
// Name of the payer branch the open database serves.
extern QString gNazwaOddzJUV;
extern std::shared_ptr<LogedUserProps> gLogedUser;
// Copies of the settings taken at start-up; a null date until then.
extern QDate gNowyWniosekOdDaty;
extern QDate gObowiazujeKomunikat21;
extern QDate gObowiazujeKomunikat21Zatw;
extern QDate gDataOdKomunikatQRTEK;
extern QString gIdInstalacji;
// Service deletion of approved reports allowed in this run.
extern bool gSerwKasSpr;
// Work mode: 1 for settlement years from 2008, else 0.
extern int gUIVersion;
extern std::shared_ptr<okresBiezacyProps> gOkresBiezacy;

// A new connection to the branch database `name` in the data folder (the empty name:
// gNazwaDB), keyed with the database password. On failure gives null and shows nothing:
// the reason, in Polish, goes to `error` (when given) and to the log with SQLite's own
// words. The start-up, which tells the user, shows it through OpenDbFailure.
std::shared_ptr<db::Connection> OpenDB(const QString &name = {}, QString *error = nullptr);
// "Wystąpił błąd przy otwarciu bazy danych!" with the reason in brackets.
QString OpenDbFailure(const QString &reason);

// A new connection to "user.dat" in the data folder; null without a message when the
// file is missing. On failure warns "Wystąpił błąd przy otwarciu bazy z uzytkownikami
// systemu!" with the reason through Global::pytania() (shell/pytania.h) and gives null.
std::shared_ptr<db::Connection> OpenUserDB();

}  // namespace Global
