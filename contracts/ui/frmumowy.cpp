/*
 * Lists all contracts with the newest year first and runs three actions on them: importing a
 * contract file, showing the current contract's header in dlgUmowa and deleting it. The import
 * runs through a UmowaImport object that lives for one import only. Its progress signals drive a
 * frame laid over the grid. btnImportUmowy_Click releases the importer and the wait cursor on
 * every way out of runImport.
 */
#include "contracts/ui/frmumowy.h"
#include "contracts/ui/dlgumowa.h"
#include "contracts/umowactr.h"
#include "contracts/umowaimport.h"
#include "contracts/umowyctr.h"
#include "controls/ui/dgsort.h"
#include "controls/ui/twips.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messageservice.h"
#include "settings/oddzialyjuv.h"
#include "settings/ustawienia.h"
#include "shell/functions.h"
#include "shell/msgbox.h"
#include "shell/ui/dlgdialog.h"
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>

using contractsui::button;

namespace {

std::int32_t idOf(const Value &v)
{
    // A null or non-numeric value gives id 0.
    return std::int32_t(Functions::NzDec(v).toDecimal().value_or(Decimal()).toInt64().value_or(0));
}

QString isoDate(const Value &v)
{
    // Any value that is not a date, null included, shows empty.
    return v.kind() == Value::Kind::Date ? v.dateTime().date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// The payer branch as its name; a code outside the list shows nothing.
QString branchName(const Value &v)
{
    // The code is rounded to a whole number first, so 12.6 looks up 13; a value with no
    // whole-number form, or one outside the 16-bit range, shows nothing, and the lookup's own
    // message is dropped.
    const auto kod = Functions::NzDec(v).toDecimal().value_or(Decimal()).rounded(0).toInt64();
    if (!kod || *kod < INT16_MIN || *kod > INT16_MAX)
        return QString();
    QString unused;
    return oddzialyJUV::GetNameByKod(int(*kod), unused);
}


}  // namespace

frmUmowy::frmUmowy(QWidget *parent)
    : ContractListWindow(QStringLiteral("frmUmowy"), QStringLiteral("Lista umów"), 12000, 6900, parent)
{
    makeGrid("dgUmowy", twips::rect(120, 120, 11760, 5880),
             {{"Rok", "Rok", 600},
              {"KodUmowy", "Kod umowy", 1800},
              {"KodPierwUmowy", "Kod pierwotny umowy", 1800},
              {"DataPodpisania", "Data podpisania", 1300, isoDate},
              {"DataOd", "Data od", 1100, isoDate},
              {"DataDo", "Data do", 1100, isoDate},
              {"KodSwiadcz", "Kod świadczeniodawcy", 1700, {}},
              {"OWJUV", "Oddz. woj. JUV", 1800, branchName},
              {"RodzajUmowy", "Rodzaj umowy", 1100}});
    btnImportUmowy = button(this, "btnImportUmowy", QStringLiteral("&Import umowy"), twips::rect(120, 6150, 1800, 405));
    btnUmowaSzczegoly =
        button(this, "btnUmowaSzczegoly", QStringLiteral("&Szczegóły umowy"), twips::rect(2040, 6150, 1800, 405));
    btnUsun = button(this, "btnUsun", QStringLiteral("&Usuń (F8)"), twips::rect(3960, 6150, 1800, 405));
    btnExit = button(this, "btnExit", QStringLiteral("&Wyjście"), twips::rect(10080, 6150, 1800, 405));

    // The progress frame sits over the middle of the grid and stays hidden until the importer
    // sends InitProgresBar.
    frm_pb = new QGroupBox(QStringLiteral("Trwa import umowy ..."), this);
    frm_pb->setObjectName(QStringLiteral("frm_pb"));
    frm_pb->setGeometry(twips::rect(2400, 2400, 7200, 1500));
    lblInportInfo = new QLabel(QStringLiteral("..."), frm_pb);
    lblInportInfo->setObjectName(QStringLiteral("lblInportInfo"));
    lblInportInfo->setGeometry(twips::rect(240, 360, 6720, 300));
    pb = new QProgressBar(frm_pb);
    pb->setObjectName(QStringLiteral("pb"));
    pb->setGeometry(twips::rect(240, 840, 6720, 375));
    frm_pb->hide();

    connect(btnImportUmowy, &QPushButton::clicked, this,
            [this] { handler("btnImportUmowy_Click", [this] { btnImportUmowy_Click(); }); });
    connect(btnUmowaSzczegoly, &QPushButton::clicked, this,
            [this] { handler("btnUmowaSzczegoly_Click", [this] { btnUmowaSzczegoly_Click(); }); });
    connect(btnUsun, &QPushButton::clicked, this, [this] { handler("btnUsun_Click", [this] { btnUsun_Click(); }); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    layOutDesigned();
    previewKeys();
}

frmUmowy::~frmUmowy() = default;

int frmUmowy::Show()
{
    handler("Form_Load", [this] { Form_Load(); });
    // Returns the result code of the modal run.
    return ui::execDialog(*this);
}

void frmUmowy::Form_Load()
{
    RefreshGrid();
    // The newest year first.
    startSort("Rok", DGSort::SortDescending);
}

void frmUmowy::RefreshGrid()
{
    handler("RefreshGrid", [this] {
        contractsui::BusyCursor busy(this);
        // The current row is remembered before the reload so the cursor returns to the same
        // position.
        const int row = currentRow();
        auto rs = std::make_shared<Recordset>();
        QString msg;
        if (!UmowyCtr::Load(*rs, msg)) {
            if (!msg.isEmpty())
                Functions::ShowMsg(msg, ui::MsgWarning, this);
            // A failed load leaves the grid without data rather than showing the old rows.
            bindGrid(nullptr);
            return;
        }
        bindGrid(rs);
        restoreRow(row);
    });
}

bool frmUmowy::keyPressed(int key)
{
    // F8 deletes from any control and is consumed; every other key goes to the shared list
    // handling.
    if (key == Qt::Key_F8) {
        handler("btnUsun_Click", [this] { btnUsun_Click(); });
        return true;
    }
    return ContractListWindow::keyPressed(key);
}

void frmUmowy::btnImportUmowy_Click()
{
    // However the import ends, even by a failure: the arrow comes back and the importer
    // goes, and with it the folder of an unpacked archive.
    struct Release {
        frmUmowy *window;
        ~Release()
        {
            window->unsetCursor();
            window->m_Import.reset();
        }
    } release{this};
    // Every return from runImport, and any exception leaving it, runs Release's destructor.
    runImport();
}

void frmUmowy::runImport()
{
    dlgDialog dialog(this);
    // A contract comes as a KWL message, plain or zipped, under any of these names: the
    // import tells a ZIP archive from the message by its content, not by its name.
    dialog.setCDFilter(QStringLiteral("Pliki raportów (*.kwl)|*.kwl|Pliki XML i ZIP (*.xml *.zip)|*.xml;*.zip|"
                                      "Wszystkie pliki (*)|*"));
    dialog.ShowOpen();
    if (dialog.Cancel())
        return;

    // The progress slots are connected before the first call on the importer, so no progress
    // signal is lost.
    m_Import = std::make_unique<UmowaImport>();
    connect(m_Import.get(), &UmowaImport::InitProgresBar, this, &frmUmowy::m_Import_InitProgresBar);
    connect(m_Import.get(), &UmowaImport::ChangeProgresBar, this, &frmUmowy::m_Import_ChangeProgresBar);
    connect(m_Import.get(), &UmowaImport::EndProgressBar, this, &frmUmowy::m_Import_EndProgressBar);

    QString fileName = dialog.fileName();
    QString msg;
    if (m_Import->UmowaAsZip(fileName, msg)) {
        if (!msg.isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, this);
        return;
    }
    std::shared_ptr<ustawieniaProps> settings;
    // The settings supply the value CheckXMLHead is given; a failed load or a null result stops
    // the import.
    if (!ustawienia::Load(settings, msg) || !settings) {
        if (!msg.isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, this);
        return;
    }
    umowaProps umowa;
    // CheckXMLHead fills umowa from the file's header, both for the summary below and for the
    // import itself.
    if (!m_Import->CheckXMLHead(fileName, settings->KodDuzedavivaa(), umowa, msg)) {
        if (!msg.isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, this);
        return;
    }
    // A message left by a successful header check is asked as a question, and any answer but Yes
    // stops the import.
    if (!msg.isEmpty() && Functions::ShowMsg(msg, ui::MsgQuestionYesNo, this) != ui::MsgYes)
        return;
    const QString summary = QStringLiteral("Podstawowe informacje o importowanej umowie:\n"
                                           "Kod umowy: %1\n"
                                           "Oddział JUV: %2\n"
                                           "Kod świadczeniodawcy: %3\n"
                                           "Data podpisania: %4\n"
                                           "Okres obowiązywania: %5 - %6\n\n"
                                           "Czy kontynuować import?")
                                .arg(umowa.KodUmowy(), umowa.OWJUV(), umowa.KodSwiadczeniodawcy(),
                                     contractsui::shortDate(umowa.DataPodpisania()),
                                     contractsui::shortDate(umowa.DataOd()), contractsui::shortDate(umowa.DataDo()));
    if (Functions::ShowMsg(summary, ui::MsgQuestionYesNo, this) != ui::MsgYes)
        return;

    // Cleared so that the message shown at the end comes only from ImportXML.
    msg.clear();
    setCursor(Qt::WaitCursor);
    const bool imported = m_Import->ImportXML(fileName, umowa, msg);
    unsetCursor();
    if (!imported) {
        if (!msg.isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, this);
        return;
    }
    // After a successful import the list reloads before the importer's closing note is shown as
    // information.
    RefreshGrid();
    if (!msg.isEmpty())
        Functions::ShowMsg(msg, ui::MsgInformation, this);
}

void frmUmowy::m_Import_InitProgresBar(int MaxElem, const QString &info)
{
    frm_pb->setTitle(QStringLiteral("Trwa import umowy ..."));
    frm_pb->show();
    lblInportInfo->setText(info);
    // A negative count is held at 0, which gives an empty range.
    pb->setRange(0, std::max(MaxElem, 0));
    pb->setValue(0);
}

void frmUmowy::m_Import_ChangeProgresBar()
{
    // Steps past the maximum are dropped, so extra signals leave the bar full.
    if (pb->value() < pb->maximum())
        pb->setValue(pb->value() + 1);
}

void frmUmowy::m_Import_EndProgressBar()
{
    frm_pb->hide();
    pb->setValue(0);
}

void frmUmowy::btnUmowaSzczegoly_Click()
{
    if (!hasRows())
        return;
    umowaProps umowa;
    // The grid row gives only the id; the full header is loaded through umowaCtr before the dialog
    // opens.
    umowa.setIDUmowy(idOf(current("IDUmowy")));
    QString msg;
    if (umowaCtr::Load(umowa, msg)) {
        dlgUmowa dialog(this);
        dialog.Init(umowa);
    } else if (!msg.isEmpty()) {
        Functions::ShowMsg(msg, ui::MsgWarning, this);
    }
    // The focus returns to the grid whether or not the dialog opened.
    m_grid->setFocus();
    m_grid->viewport()->update();
}

void frmUmowy::btnUsun_Click()
{
    if (!hasRows())
        return;
    // Deletion runs only after Yes to the warning about requests already written under this
    // contract.
    if (Functions::ShowMsg(QStringLiteral("Uwaga! Usunięcie umowy wg której mogły już zostać wypisane wnioski "
                                          "doprowadzi do utraty spójności danych.\nCzy kontynuować?"),
                           ui::MsgQuestionYesNo, this)
        != ui::MsgYes)
        return;
    QString msg;
    // The grid reloads only after a successful delete; a failure shows its message and keeps the
    // list as it was.
    if (umowaCtr::DeleteUmowa(idOf(current("IDUmowy")), msg))
        RefreshGrid();
    else if (!msg.isEmpty())
        Functions::ShowMsg(msg, ui::MsgWarning, this);
}
