// The branch databases tab of the settings window (add, back up, restore, compact) and
// the wipe of the item catalogue above the tabs.
#include "catalogue/srodki.h"
#include "platform/recordset/recordsetmodel.h"
#include "platform/ui/messageservice.h"
#include "settings/ui/dlgustawienia.h"
#include "settings/ustawieniaprops.h"
#include "shell/files/database.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include "shell/ui/databaseui.h"
#include "shell/ui/dlgbackuprestore.h"
#include "shell/ui/dlgcreatedb.h"
#include "users/logeduserprops.h"
#include "users/ui/userstab.h"
#include "users/user.h"
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QListView>
#include <QTimer>

namespace {

// Window name passed, together with each handler's own name, to Functions::Logged, which runs the
// handler's body as a lambda.
const QString kWindow = QStringLiteral("dlgUstawienia");

}  // namespace

Recordset dlgUstawienia::readDBList()
{
    // An empty list alone would read as an installation without databases.
    Recordset list;
    QString aktywnaDB, oddzialJuv, why;
    // Whether the read succeeds or fails, the list is returned to the caller, and bindDBList shows
    // it. On failure the warning carries the reason that LoadDBList wrote into why.
    if (!dataBase::LoadDBList(list, aktywnaDB, oddzialJuv, &why))
        Functions::ShowMsg(QStringLiteral("Wystąpił błąd podczas odczytu listy baz danych!\n[%1]").arg(why),
                           ui::MsgWarning, this);
    return list;
}

// Reads the NazwaDB column of the first selected row from the recordset behind the list model. For
// example, a selection on row 2 gives that row's NazwaDB, with a null value turned into text by
// NzStr. The result is empty when nothing is selected or the model holds no recordset.
QString dlgUstawienia::selectedDB() const
{
    const QModelIndexList selected = dlListaDB->selectionModel()->selectedIndexes();
    const auto &list = m_dbListModel->recordset();
    if (selected.isEmpty() || !list)
        return {};
    const int column = list->fieldIndex(QStringLiteral("NazwaDB"));
    return Functions::NzStr(list->valueAt(selected.first().row(), column));
}

// Every database action except adding calls this first. An empty name counts as no choice, so the
// user is told and the action stops.
bool dlgUstawienia::askSelection()
{
    if (!selectedDB().isEmpty())
        return true;
    Functions::ShowMsg(QStringLiteral("Proszę wybrać oddział, dla którego wykonana zostanie operacja."),
                       ui::MsgInformation, this);
    return false;
}

bool dlgUstawienia::adminAllowed()
{
    // With user accounts on, what cannot be undone is the administrator's alone.
    const auto &loged = Global::gLogedUser;
    // Passes in three cases: no user is logged in, user accounts are off, or the logged user is an
    // administrator. Only a non-administrator with accounts on is refused. That refusal is logged
    // with its location and then shown.
    if (!loged || !loged->SystemUzytkownikow() || loged->IsAdmin())
        return true;
    Functions::LogMsg(QStringLiteral("Odmowa: operacja wymaga uprawnień administratora."),
                      Functions::Location(QStringLiteral("dlgUstawienia"), QStringLiteral("adminAllowed")));
    Functions::ShowMsg(user::NoRightsMessage, ui::MsgWarning, this);
    return false;
}

void dlgUstawienia::cmdAddDB_Click()
{
    Functions::Logged(kWindow, "cmdAddDB_Click", [&] {
        dlgCreateDB dialog(this);
        dialog.Init();
        // The list is rebuilt only when the creation dialog reports that it was not cancelled. A
        // cancelled dialog leaves the current list and selection as they are.
        if (!dialog.Cancel()) {
            // Reloaded in the order of the file, so a new branch comes last.
            bindDBList(readDBList());
        }
    });
}

void dlgUstawienia::cmdKopiaZapasowa_Click()
{
    Functions::Logged(kWindow, "cmdKopiaZapasowa_Click", [&] {
        // A backup needs only a selection; unlike restore and compaction, it has no administrator
        // check.
        if (!askSelection())
            return;
        QString backupName;
        // On success BackupDB fills backupName, and that name is shown. A failed backup shows
        // nothing here.
        if (dataBaseUi::BackupDB(selectedDB(), backupName, this))
            Functions::ShowMsg(QStringLiteral("Utworzono kopię zapasową wskazanej bazy: ") + backupName,
                               ui::MsgInformation, this);
    });
}

void dlgUstawienia::cmdOdtworzenie_Click()
{
    Functions::Logged(kWindow, "cmdOdtworzenie_Click", [&] {
        // Restore needs both a chosen database and administrator rights. The restore itself is
        // left to dlgBackupRestore, which is given the selected name.
        if (!askSelection() || !adminAllowed())
            return;
        dlgBackupRestore dialog(this);
        dialog.Init(selectedDB());
    });
}

void dlgUstawienia::cmdKompaktowanie_Click()
{
    Functions::Logged(kWindow, "cmdKompaktowanie_Click", [&] {
        if (!askSelection() || !adminAllowed())
            return;
        const QString question =
            QStringLiteral("Operacja kompaktowania polega na zmniejszeniu rozmiaru pliku bazy danych.\n"
                           "W przypadku uszkodzonej bazy może spowodować utratę danych,\n"
                           "dlatego przed wykonaniem kompaktowania należy wykonać funkcję  'Kopia zapasowa'.\n"
                           "\n"
                           "Czy kontynuować operację?");
        // Only an explicit Yes goes on; any other answer leaves the database untouched.
        if (Functions::ShowMsg(question, ui::MsgQuestionYesNo, this) != ui::MsgYes)
            return;
        // A failed compaction leaves the file as it was; the user is told so, and why.
        QString why;
        if (!dataBase::CompactDB(selectedDB(), &why))
            Functions::ShowMsg(QStringLiteral("Wystąpił błąd podczas kompaktowania bazy danych!\n[%1]\n"
                                              "Baza danych pozostała bez zmian.")
                                   .arg(why),
                               ui::MsgWarning, this);
    });
}

void dlgUstawienia::cmdSkasujSlownikPrzedmiotow_Click()
{
    Functions::Logged(kWindow, "cmdSkasujSlownikPrzedmiotow_Click", [&] {
        // The wipe acts on the item catalogue, not on a listed database. It therefore needs
        // administrator rights but no selection.
        if (!adminAllowed())
            return;
        if (Functions::ShowMsg(QStringLiteral("UWAGA - operacja ta nieodwracalnie kasuje słownik przedmiotów!\n"
                                              "Czy kontynuować?"),
                               ui::MsgQuestionYesNo, this)
            != ui::MsgYes)
            return;
        QString msg;
        // A failure is shown only when DeleteAll gave a non-blank message. A failure with a blank
        // message passes silently.
        if (Srodki::DeleteAll(msg))
            Functions::ShowMsg(QStringLiteral("Wszystkie pozycje ze słownika przedmiotów zostały pomyślnie usunięte."),
                               ui::MsgInformation, this);
        else if (!msg.trimmed().isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, this);
    });
}

void dlgUstawienia::systemUzytkownikow_Click(quint8 value)
{
    // Without a record there is nothing to store, so the page is left as it is.
    if (!m_ustawieniaProps)
        return;
    if (!adminAllowed()) {
        // The page has switched its controls by the time it tells; put it back as it was.
        m_usersTab->cbSystemUzytkownikow->setChecked(m_ustawieniaProps->SystemUzytkownikow() == 1);
        // Deferred to the event loop so that prepare runs after the page's current handling has
        // returned. The lambda checks the record again before reading it.
        QTimer::singleShot(0, this, [this] {
            if (m_ustawieniaProps)
                m_usersTab->prepare(m_lockAddDB, m_ustawieniaProps->SystemUzytkownikow());
        });
        return;
    }
    // The new accounts setting reaches the record only after the administrator check has passed.
    m_ustawieniaProps->setSystemUzytkownikow(value);
}
