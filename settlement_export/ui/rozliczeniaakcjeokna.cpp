/*
 * Runs the report window's four actions, which install() registers as frmRozliczenia hooks. The
 * message export, details and listing export each read the window's current row and return quietly
 * when there is none. The confirmation import asks for an XML file instead. The export and import
 * workers have their progress signals wired to the window by connectProgress before they run, and
 * both reload the grid afterwards. The listing export proposes a name built from the row, picks
 * CSV or XLSX from the chosen filter, fixes the extension and asks before replacing an existing
 * file.
 */
#include "settlement_export/ui/rozliczeniaakcjeokna.h"
#include "controls/ui/busycursor.h"
#include "platform/core/nazwapliku.h"
#include "platform/ui/messageservice.h"
#include "settlement_export/rozliczeniaeksport.h"
#include "settlement_export/rozliczeniezapis.h"
#include "settlements/rozliczenieimport.h"
#include "settlements/ui/dlgrozliczeniekomunikat.h"
#include "settlements/ui/frmrozliczenia.h"
#include "shell/functions.h"
#include "shell/msgbox.h"
#include "shell/ui/dlgdialog.h"
#include <QFileInfo>
#include <QObject>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Works for any worker type that declares these three signals. The connections must exist before
// the work starts, since Qt delivers no signal emitted before connect, and they end when the
// worker, as sender, is destroyed.
template <typename T> void connectProgress(T &work, frmRozliczenia &window)
{
    QObject::connect(&work, &T::InitProgresBar, &window, &frmRozliczenia::InitProgresBar);
    QObject::connect(&work, &T::ChangeProgresBar, &window, &frmRozliczenia::ChangeProgresBar);
    QObject::connect(&work, &T::EndProgressBar, &window, &frmRozliczenia::EndProgressBar);
}

}  // namespace

namespace RozliczeniaAkcjeOkna {

void install()
{
    frmRozliczenia::setHook(frmRozliczenia::Akcja::Eksport, cmdExport_Click);
    frmRozliczenia::setHook(frmRozliczenia::Akcja::KomunikatZwrotny, btnKomunikatZwrotny_Click);
    frmRozliczenia::setHook(frmRozliczenia::Akcja::Szczegoly, btnSzczegoly_Click);
    frmRozliczenia::setHook(frmRozliczenia::Akcja::Eksport2Excel, btnExport2Excel_Click);
}

void cmdExport_Click(frmRozliczenia &window)
{
    const std::optional<RaportWiersz> row = window.currentRow();
    if (!row)
        return;
    RozliczeniaEksport exporter;
    connectProgress(exporter, window);
    // The row's Id is narrowed to 32 bits. The window's question helper lets exportReport ask its
    // own questions, while progress reaches the window through the connected exporter. The grid is
    // refreshed whatever the export did.
    RozliczenieZapis::exportReport(std::int32_t(row->Id), Functions::PytaniaOkna(&window), &exporter);
    window.RefreshGrid();
}

void btnKomunikatZwrotny_Click(frmRozliczenia &window)
{
    dlgDialog file(&window);
    file.setCDFilter(QStringLiteral("Pliki raportów (*.xml)|*.xml"));
    file.ShowOpen();
    if (file.Cancel())
        return;
    const QString path = file.fileName();
    RozliczenieImport import;
    connectProgress(import, window);
    std::int64_t id = 0;
    QString msg;
    // A false result with an empty message returns with nothing shown. A true result with a
    // message is treated as a question, and anything but Yes stops the import.
    if (!import.CheckXMLHead(path, id, msg)) {
        if (!msg.isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, &window);
        return;
    }
    if (!msg.isEmpty() && Functions::ShowMsg(msg, ui::MsgQuestionYesNo, &window) != ui::MsgYes)
        return;
    // Cleared so the import's own message is not mixed with the header question already answered.
    msg.clear();
    bool ok = false;
    {
        // The block ends the BusyCursor before any message box below is shown.
        BusyCursor busy(&window);
        ok = import.ImportXML(path, id, msg);
    }
    // A failure whose message is empty or only whitespace does not stop here. It continues to the
    // lines below, showing any non-empty text as information and refreshing the grid.
    if (!ok && !msg.trimmed().isEmpty()) {
        Functions::ShowMsg(msg, ui::MsgWarning, &window);
        return;
    }
    if (!msg.isEmpty())
        Functions::ShowMsg(msg, ui::MsgInformation, &window);
    window.RefreshGrid();
}

void btnSzczegoly_Click(frmRozliczenia &window)
{
    const std::optional<RaportWiersz> row = window.currentRow();
    if (!row)
        return;
    dlgRozliczenieKomunikat dialog(&window);
    dialog.Init(row->Id);
}

QString SciezkaListy(const QString &chosen, bool csv)
{
    const QString ext = csv ? QStringLiteral("csv") : QStringLiteral("xlsx");
    // QFileInfo reads the extension from the file's own name, never from a folder.
    if (QFileInfo(chosen).suffix().compare(ext, Qt::CaseInsensitive) == 0)
        return chosen;
    // For example, "lista.xls" with csv set becomes "lista.xls.csv", and "a.b/lista" has no
    // suffix, so it becomes "a.b/lista.csv".
    return chosen + QLatin1Char('.') + ext;
}

QString NazwaListy(const QString &rok, const QString &typOkresu, const QString &okres, const QString &nrDokumentu,
                   const QString &rodzajWysylki)
{
    // Empty parts keep their separators, so five fields always give four underscores before
    // nazwaPliku::bezZakazanych is applied. For example, 2007, "M", 11, 1 and "Sprawozdanie" give
    // "2007_M_11_1_Sprawozdanie".
    return nazwaPliku::bezZakazanych(
        QStringList{rok, typOkresu, okres, nrDokumentu, rodzajWysylki}.join(QLatin1Char('_')));
}

void btnExport2Excel_Click(frmRozliczenia &window)
{
    const std::optional<RaportWiersz> row = window.currentRow();
    if (!row)
        return;
    RozliczeniaEksport exporter;
    connectProgress(exporter, window);
    dlgDialog file(&window);
    // A zero year, month or document number becomes an empty part rather than "0".
    file.setFileName(NazwaListy(row->Rok ? QString::number(row->Rok) : QString(), row->TypOkresu,
                                row->Okres ? QString::number(row->Okres) : QString(),
                                row->NrDokumentu ? QString::number(row->NrDokumentu) : QString(), row->RodzajWysylki));
    file.setCDFilter(QStringLiteral("CSV (rozdzielony przecinkami) (*.csv)|*.csv|Arkusz Excel (*.xlsx)|*.xlsx"));
    file.OpenDialog();
    if (file.Cancel())
        return;
    // Only the second filter entry, the Excel sheet, selects XLSX; every other index, including 1,
    // gives CSV.
    const bool csv = file.FilterIndex() != 2;
    const QString target = SciezkaListy(file.fileName(), csv);
    // The question is asked only when the target exists. Any answer but Yes returns before
    // writing, leaving the old file untouched.
    if (Functions::FileExists(target)
        && Functions::ShowMsg(target + QStringLiteral(" już istnieje.") + kCrLf
                                  + QStringLiteral("Czy chcesz go zastąpić?"),
                              ui::MsgQuestionYesNo, &window)
            != ui::MsgYes)
        return;
    QString msg;
    bool ok = false;
    {
        BusyCursor busy(&window);
        // Both writers get the row's Id narrowed to 32 bits, its kind, the window's sort index and
        // the final target path.
        ok = csv ? exporter.Eksport2CSV(std::int32_t(row->Id), row->RodzajWysylki, window.sortIndex(), target, msg)
                 : exporter.Eksport2XLS(std::int32_t(row->Id), row->RodzajWysylki, window.sortIndex(), target, msg);
    }
    // A failure with an empty message ends silently, while success always reports the target path.
    if (!ok) {
        if (!msg.isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, &window);
        return;
    }
    Functions::ShowMsg(QStringLiteral("Zapis wybranego sprawozdania ")
                           + (csv ? QStringLiteral("do pliku CSV") : QStringLiteral("do arkusza Excel"))
                           + QStringLiteral(" został wykonany poprawnie. ") + kCrLf
                           + QStringLiteral("Rozliczenie zostało zapisane do pliku: ") + target,
                       ui::MsgInformation, &window);
}

}  // namespace RozliczeniaAkcjeOkna
