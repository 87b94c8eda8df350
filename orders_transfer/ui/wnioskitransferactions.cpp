/*
 * Implements the orders window's three transfer commands on top of wnioskiEksport and
 * WnioskiImport, each driven by a Host that carries the owner widget, the window's month and year,
 * and progress and refresh callbacks. Export and listing first ask for the period with
 * dlgWnioskiEksport, build the output under a busy cursor and ask for the target file. The XML
 * message is logged only after its bytes are saved. Import asks for a file, checks its header,
 * confirms the sender with the user, may warn about ordinal-number ranges, then imports and
 * refreshes the list. connectProgress forwards the worker objects' progress signals to the Host.
 */
#include "orders_transfer/ui/wnioskitransferactions.h"
#include "branches/oddzial.h"
#include "contracts/umowactr.h"
#include "controls/ui/busycursor.h"
#include "orders_transfer/transfersupport.h"
#include "orders_transfer/ui/dlgwnioskieksport.h"
#include "orders_transfer/wnioskieksport.h"
#include "orders_transfer/wnioskiimport.h"
#include "platform/core/nazwapliku.h"
#include "platform/ui/messageservice.h"
#include "settings/ustawienia.h"
#include "shell/functions.h"
#include "shell/msgbox.h"
#include "shell/ui/dlgdialog.h"
#include <QObject>
#include <QWidget>
#include <memory>

using transfer::CrLf;

namespace {

const QString kFiltrXml = QStringLiteral("Pliki raportów (*.xml)|*.xml");
const QString kEksport = QStringLiteral("Trwa eksport wniosków ...");
const QString kImport = QStringLiteral("Trwa import wniosków ...");

// The lambdas hold host by reference, so host must outlive work. In every caller work is a local
// of the same function, and using work as the connection context drops the connections when work
// is destroyed.
template <typename T> void connectProgress(T &work, const frmWnioskiTransfer::Host &host, const QString &caption)
{
    QObject::connect(&work, &T::InitProgresBar, &work, [&host, caption](int max) { host.init(caption, max); });
    QObject::connect(&work, &T::ChangeProgresBar, &work, [&host] { host.change(); });
    QObject::connect(&work, &T::EndProgressBar, &work, [&host] { host.end(); });
}

// A failure that reported no text shows nothing, instead of an empty warning.
void warn(const QString &msg, QWidget *owner)
{
    if (!msg.isEmpty())
        Functions::ShowMsg(msg, ui::MsgWarning, owner);
}

}  // namespace

void WnioskiTransferActions::cmdExport_Click(const Host &host)
{
    // The steps run in this order: period, message built in memory, target file, save, success
    // message, then the log row.
    dlgWnioskiEksport dlg(host.owner);
    dlg.Init(host.miesiac, host.rok);
    if (dlg.Cancel())
        return;
    wnioskiEksport eksport;
    connectProgress(eksport, host, kEksport);
    QByteArray stream;
    std::int32_t nrPrzeslania = 0;
    QString fileName, msg;
    bool ok = false;
    {
        BusyCursor busy(host.owner);
        // Fills nrPrzeslania, the proposed fileName and the bytes; nothing is written to disk
        // here.
        ok = eksport.Eksport2XML(dlg.DataOd(), dlg.DataDo(), dlg.KodFilii(), nrPrzeslania, fileName, stream, msg);
    }
    if (!ok) {
        warn(msg, host.owner);
        return;
    }
    dlgDialog file(host.owner);
    file.setFileName(fileName);
    file.setCDFilter(kFiltrXml);
    file.OpenDialog();
    // Cancelling after a successful build discards the message without a log row, so the same
    // number is offered next time.
    if (file.Cancel())
        return;
    const QString target = file.fileName();
    QString error;
    if (!Functions::SaveBytesToFile(stream, target, &error)) {
        // A message that was not saved is not logged: its number is offered again.
        Functions::ShowMsg(transfer::withReason(QStringLiteral("Wystąpił błąd podczas zapisu pliku: ") + target, error),
                           ui::MsgWarning, host.owner);
        return;
    }
    Functions::ShowMsg(QStringLiteral("Eksport wniosków za wybrany okres został wykonany poprawnie. ") + CrLf +
                           QStringLiteral("Wnioski zostały zapisane do pliku: ") + target,
                       ui::MsgInformation, host.owner);
    // Logging comes last so that a message that was never saved does not use up its number. A log
    // failure only warns, since the file is already written; the period is taken from DataOd.
    if (!eksport.LogExport(Functions::GetWindowsUserName(), dlg.DataOd().year(), quint8(dlg.DataOd().month()),
                           nrPrzeslania, msg))
        warn(msg, host.owner);
}

void WnioskiTransferActions::cmdImport_Click(const Host &host)
{
    dlgDialog file(host.owner);
    file.setCDFilter(kFiltrXml);
    // Picks an existing file; no name is proposed.
    file.ShowOpen();
    if (file.Cancel())
        return;
    const QString path = file.fileName();
    WnioskiImport import;
    connectProgress(import, host, kImport);
    QString kod, msg;
    bool obowiazkowe = false;
    // Reads only the header. It yields the sender's code, the obowiazkowe flag and, on success,
    // the question in msg that names the sender.
    if (!import.CheckXMLHead(path, kod, obowiazkowe, msg)) {
        warn(msg, host.owner);
        return;
    }
    // Any answer but Yes stops before anything is imported.
    if (Functions::ShowMsg(msg, ui::MsgQuestionYesNo, host.owner) != ui::MsgYes)
        return;
    // The range questions run only for such files and only when the settings ask for ranges;
    // settings that cannot be loaded skip them.
    if (obowiazkowe) {
        std::shared_ptr<ustawieniaProps> settings;
        QString ignored;
        ustawienia::Load(settings, ignored);
        if (settings && settings->UzywajZakresowPrzyGeneracjiLp() == 1) {
            auto branch = import.Nadawca(path, kod);
            // An unknown sender gets empty branch props, so the questions can still be built.
            if (!branch)
                branch = std::make_shared<oddzialProps>();
            QString pytanie;
            // Both bounds zero means the branch has no range, so duplicate numbers are possible
            // whatever the file holds.
            if (branch->LpWnioskuOd().isZero() && branch->LpWnioskuDo().isZero()) {
                pytanie = QStringLiteral("Dla oddziału: ") + branch->Nazwa() +
                          QStringLiteral(", z którego pochodzą importowane wnioski, nie zdefiniowano zakresu dla "
                                         "numeru porządkowego.") +
                          CrLf +
                          QStringLiteral("Jeśli w parametrach aplikacji, skąd eksportowano wnioski także nie określono "
                                         "zakresu dla numerów porządkowych, import może spowodować, że pojawią się "
                                         "wnioski ze zdublowanymi numerami porządkowymi.") +
                          CrLf +
                          QStringLiteral("Zdublowane numery porządkowe na wnioskach uniemożliwią rozliczenie "
                                         "sprawozdania za okres, z którego dotyczą.") +
                          CrLf + QStringLiteral("Czy chcesz kontynuować import?");
            } else {
                QString ignoredMsg;
                // With a range, the file's numbers are checked against it; only the question below
                // is shown, not the check's own message.
                if (!import.WszystkieLpWXMLSaZeZdefinowanegoZakresu(path, kod, ignoredMsg))
                    pytanie = QStringLiteral("Na wnioskach importowanych komunikatem XML z filii ") + branch->Nazwa() +
                              QStringLiteral(", numer porządkowy wykracza poza zakres zdefiniowany w słowniku filii.") +
                              CrLf +
                              QStringLiteral("Import może spowodować, że pojawią się wnioski ze zdublowanymi numerami "
                                             "porządkowymi. ") +
                              CrLf +
                              QStringLiteral("Zdublowane numery porządkowe na wnioskach uniemożliwią rozliczenie "
                                             "sprawozdania za okres, z którego dotyczą. ") +
                              CrLf + QStringLiteral("Czy chcesz kontynuować import?");
            }
            // With no question, the import goes ahead.
            if (!pytanie.isEmpty() && Functions::ShowMsg(pytanie, ui::MsgQuestionYesNo, host.owner) != ui::MsgYes)
                return;
        }
    }
    bool ok = false;
    {
        BusyCursor busy(host.owner);
        // msg now carries the import's own result: the reason on failure, the success text
        // otherwise.
        ok = import.ImportXML(path, kod, msg);
    }
    if (!ok) {
        warn(msg, host.owner);
        return;
    }
    // The list is refreshed before the message, so the new orders are visible while it is shown.
    host.refresh();
    if (!msg.isEmpty())
        Functions::ShowMsg(msg, ui::MsgInformation, host.owner);
}

void WnioskiTransferActions::btnExport2Excel_Click(const Host &host)
{
    // The Listing purpose gives the dialog its listing title; the chosen branch only goes into the
    // file name.
    dlgWnioskiEksport dlg(dlgWnioskiEksport::Purpose::Listing, host.owner);
    dlg.Init(host.miesiac, host.rok);
    if (dlg.Cancel())
        return;
    wnioskiEksport eksport;
    connectProgress(eksport, host, kEksport);
    std::shared_ptr<ustawieniaProps> settings;
    QString ignored;
    ustawienia::Load(settings, ignored);
    // Without settings the code is empty, and the name starts with "_".
    const QString kodKwad = settings ? settings->KodDuzedavivaa() : QString();
    dlgDialog file(host.owner);
    // For code P, branch 01 and March 2009 the proposed name is "P_01_2009_3"; the extension comes
    // from the chosen filter.
    file.setFileName(nazwaPliku::bezZakazanych(kodKwad + QLatin1Char('_') + dlg.KodFilii() + QLatin1Char('_')
                                               + QString::number(dlg.DataOd().year()) + QLatin1Char('_')
                                               + QString::number(dlg.DataOd().month())));
    // The .xlsx entry is offered only when IsExcelAvailable says so, so filter 2 can be chosen
    // only then.
    file.setCDFilter(QStringLiteral("CSV (rozdzielony przecinkami) (*.csv)|*.csv") +
                     (Functions::IsExcelAvailable() ? QStringLiteral("|Arkusz Excel (*.xlsx)|*.xlsx") : QString()));
    file.OpenDialog();
    if (file.Cancel())
        return;
    // Filter 2 is the .xlsx entry; any other index writes CSV.
    const bool csv = file.FilterIndex() != 2;
    const QString ext = csv ? QStringLiteral("csv") : QStringLiteral("xlsx");
    QString target = file.fileName();
    // The comparison ignores case: "lista" becomes "lista.csv", "LISTA.CSV" stays as typed, and
    // "lista.txt" becomes "lista.txt.csv".
    if (Functions::GetFileExt(target).toUpper() != ext.toUpper())
        target += QLatin1Char('.') + ext;
    // The question is about the final name, after the extension was added; answering No leaves the
    // old file untouched.
    if (Functions::FileExists(target) &&
        Functions::ShowMsg(target + QStringLiteral(" już istnieje.") + CrLf + QStringLiteral("Czy chcesz go zastąpić?"),
                           ui::MsgQuestionYesNo, host.owner) != ui::MsgYes)
        return;
    QString msg;
    bool ok = false;
    {
        BusyCursor busy(host.owner);
        // Only the dialog's period is passed; the listing is not limited to the chosen branch.
        ok = csv ? eksport.Eksport2CSV(dlg.DataOd(), dlg.DataDo(), target, msg)
                 : eksport.Eksport2XLS(dlg.DataOd(), dlg.DataDo(), target, msg);
    }
    if (!ok) {
        warn(msg, host.owner);
        return;
    }
    Functions::ShowMsg(QStringLiteral("Zapis wniosków ") +
                           (csv ? QStringLiteral("do pliku CSV") : QStringLiteral("do arkusza Excel")) +
                           QStringLiteral(" za wybrany okres został wykonany poprawnie. ") + CrLf +
                           QStringLiteral("Wnioski zostały zapisane do pliku: ") + target,
                       ui::MsgInformation, host.owner);
}
