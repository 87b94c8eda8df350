#include "printing/ui/dlgviewreport.h"
#include "platform/report/report.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messageservice.h"
#include "printing/printers.h"
#include "printing/ui/dlgprinter.h"
#include "shell/functions_log.h"
#include "shell/logged.h"
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

namespace printing {
namespace {
const QString kOwner = QStringLiteral("dlgViewReport");
}

dlgViewReport::dlgViewReport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgViewReport"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(QApplication::windowIcon());
    m_printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setFullPage(true);

    Command1 = new QPushButton(QStringLiteral("&P"));
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("Drukuj (Ctrl+P)"));
    Command1->setFixedWidth(Command1->fontMetrics().horizontalAdvance(QStringLiteral("MMM")) + 12);
    auto *lblPage = new QLabel(QStringLiteral("S&trona:"));
    spnPage = new QSpinBox;
    spnPage->setObjectName(QStringLiteral("spnPage"));
    spnPage->setMinimum(1);
    lblPage->setBuddy(spnPage);
    lblPages = new QLabel;
    lblPages->setObjectName(QStringLiteral("lblPages"));
    CRViewer = new QPrintPreviewWidget(m_printer.get(), this);
    CRViewer->setObjectName(QStringLiteral("CRViewer"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(Command1);
    bar->addSpacing(12);
    bar->addWidget(lblPage);
    bar->addWidget(spnPage);
    bar->addWidget(lblPages);
    bar->addStretch();
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    box->addLayout(bar);
    box->addWidget(CRViewer, 1);
    setTabOrder(Command1, spnPage);
    setTabOrder(spnPage, CRViewer);

    connect(CRViewer, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *p) { paintBlock(p); });
    connect(CRViewer, &QPrintPreviewWidget::previewChanged, this, [this] { refreshPageBox(); });
    connect(spnPage, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != currentPage())
            showPage(page);
    });
    connect(Command1, &QPushButton::clicked, this, [this] { runPrint(); });
    // Ctrl+P belongs to the window, whichever control holds the focus.
    auto *ctrlP = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    ctrlP->setContext(Qt::WindowShortcut);
    connect(ctrlP, &QShortcut::activated, this, [this] { runPrint(); });
}

dlgViewReport::~dlgViewReport() = default;

void dlgViewReport::Init(report::Report &oReport, const QString &strTitle)
{
    Functions::Logged(kOwner, "Init", [&] {
        Load(oReport, strTitle);
        ui::execDialog(*this);
    });
}

void dlgViewReport::Load(report::Report &oReport, const QString &strTitle)
{
    m_report = &oReport;
    setWindowTitle(strTitle);
    Form_Load();
    setWindowState(windowState() | Qt::WindowMaximized);
}

void dlgViewReport::Form_Load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Functions::Logged(kOwner, "Form_Load", [&] {
        m_printer->setPageLayout(m_report->pageLayout());
        m_blockStart = 0;
        spnPage->setMaximum(std::max(1, m_report->pageCount()));
        lblPages->setText(QStringLiteral("z %1").arg(m_report->pageCount()));
        CRViewer->setZoomMode(QPrintPreviewWidget::CustomZoom);
        CRViewer->setZoomFactor(1.0);
        CRViewer->updatePreview();
        CRViewer->setCurrentPage(1);
    });
    QApplication::restoreOverrideCursor();
}

void dlgViewReport::paintBlock(QPrinter *printer)
{
    if (!m_report)
        return;
    QPainter p(printer);
    const double scale = printer->resolution() / 72.0;
    const int last = std::min(m_report->pageCount(), m_blockStart + PagesPerBlock);
    for (int i = m_blockStart; i < last; ++i) {
        if (i > m_blockStart)
            printer->newPage();
        p.resetTransform();
        p.scale(scale, scale);
        m_report->paintPage(p, i);
    }
}

int dlgViewReport::currentPage() const
{
    return m_blockStart + CRViewer->currentPage();
}

void dlgViewReport::showPage(int page)
{
    if (!m_report)
        return;
    page = std::clamp(page, 1, std::max(1, m_report->pageCount()));
    const int block = (page - 1) / PagesPerBlock * PagesPerBlock;
    if (block != m_blockStart) {
        m_blockStart = block;
        CRViewer->updatePreview();
    }
    CRViewer->setCurrentPage(page - m_blockStart);
    refreshPageBox();
}

void dlgViewReport::refreshPageBox()
{
    const QSignalBlocker block(spnPage);
    spnPage->setValue(currentPage());
}

void dlgViewReport::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Command1->setFocus();
}

void dlgViewReport::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    Command1->setFocus();
}

void dlgViewReport::runPrint()
{
    Functions::Logged(kOwner, "CRViewer_PrintButtonClicked", [&] {
        if (!m_report)
            return;
        Printers options;
        if (!options.hasPrinters())
            return;
        int orientation = m_report->paperOrientation();
        QString start;
        const auto opener = m_opener ? m_opener : [this](Printers &p) { return dlgPrinter(this).Init(p); };
        if (options.Init(m_report->pageCount(), orientation, start, opener) != 0)
            return;
        const int shownPage = currentPage();
        m_report->selectPrinter(options.DriverName(), options.PrinterName(), options.Port());
        m_report->setPaperSource(options.Source());
        m_report->setPaperOrientation(options.PageOrientation());
        m_report->setPaperSize(options.Size());
        int first = 0, last = 0;
        if (options.PagesType() == 1) {
            first = last = shownPage;
        } else if (options.PagesType() == 2) {
            first = options.PagesFrom();
            last = options.PagesTo();
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool printed = m_report->printOut(options.Copies(), options.Sort(), first, last);
        QApplication::restoreOverrideCursor();
        if (!printed) {
            Functions::LogMsg(m_report->errorString(), Functions::Location(kOwner, QStringLiteral("CRViewer_PrintButtonClicked")));
            Functions::ShowMsg(m_report->errorString(), ui::MsgCritical, this);
        }
        // A new paper size or orientation lays the pages out anew: show them as they print.
        if (m_printer->pageLayout() != m_report->pageLayout())
            Form_Load();
    });
}

}  // namespace printing
