/*
 * Shows a report::Report in a resizable preview window and prints it. The QPrintPreviewWidget
 * draws through a PDF-format QPrinter but holds only one block of PagesPerBlock pages at a time.
 * m_blockStart is the report's 0-based first page of that block, and the preview's own page
 * numbers count from it. Form_Load lays out the first block and starts a zero-interval timer whose
 * layOutMore steps lay out the rest, each within 25 ms, while showPage lays out on demand.
 * runPrint takes the print options through dlgPrinter, or through m_opener when it is set, writes
 * them into the report and prints it.
 */
#include "printing/ui/dlgviewreport.h"
#include "platform/report/report.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messageservice.h"
#include "printing/printers.h"
#include "printing/ui/dlgprinter.h"
#include "shell/functions_log.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace printing {
namespace {
// The owner name under which every Logged call of this window is recorded.
const QString kOwner = QStringLiteral("dlgViewReport");
}

dlgViewReport::dlgViewReport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgViewReport"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(QApplication::windowIcon());
    // paintBlock scales the report's drawing by resolution / 72, treating its units as 1/72 inch.
    // At 96 dpi one unit is 96 / 72 ≈ 1.33 pixels.
    m_printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    // Full page puts the origin at the paper's corner rather than at the printable area, so the
    // report's own margins hold.
    m_printer->setFullPage(true);

    Command1 = new QPushButton(QStringLiteral("&P"));
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("Drukuj (Ctrl+P)"));
    Command1->setFixedWidth(Command1->fontMetrics().horizontalAdvance(QStringLiteral("MMM")) + 12);
    CRViewer = new QPrintPreviewWidget(m_printer.get(), this);
    CRViewer->setObjectName(QStringLiteral("CRViewer"));
    // Only the preview's children that exist at this point get the filter. eventFilter below turns
    // Ctrl with the wheel on them into zoom steps.
    for (QWidget *w : CRViewer->findChildren<QWidget *>())
        w->installEventFilter(this);  // Ctrl with the wheel zooms

    tbPodglad = new QToolBar(QStringLiteral("Podgląd"));
    tbPodglad->setObjectName(QStringLiteral("tbPodglad"));
    // Arrows for the pages and short signs for the zoom keep the bar within a small
    // screen at a large font; each says what it does in its tip.
    tbPodglad->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbPodglad->addWidget(Command1);
    tbPodglad->addSeparator();
    toolAction(QStringLiteral("actFirst"), QStringLiteral("Pierwsza"), QStringLiteral("Pierwsza strona"),
               {QKeySequence(Qt::Key_Home)}, [this] { showPage(1); })
        ->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    toolAction(QStringLiteral("actPrevious"), QStringLiteral("Poprzednia"), QStringLiteral("Poprzednia strona"),
               {QKeySequence(Qt::Key_PageUp)}, [this] { showPage(currentPage() - 1); })
        ->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    auto *lblPage = new QLabel(QStringLiteral(" S&trona: "));
    spnPage = new QSpinBox;
    spnPage->setObjectName(QStringLiteral("spnPage"));
    spnPage->setMinimum(1);
    spnPage->setAccelerated(true);
    lblPage->setBuddy(spnPage);
    lblPages = new QLabel;
    lblPages->setObjectName(QStringLiteral("lblPages"));
    tbPodglad->addWidget(lblPage);
    tbPodglad->addWidget(spnPage);
    tbPodglad->addWidget(lblPages);
    toolAction(QStringLiteral("actNext"), QStringLiteral("Następna"), QStringLiteral("Następna strona"),
               {QKeySequence(Qt::Key_PageDown)}, [this] { showPage(currentPage() + 1); })
        ->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    toolAction(QStringLiteral("actLast"), QStringLiteral("Ostatnia"), QStringLiteral("Ostatnia strona"),
               {QKeySequence(Qt::Key_End)},
               [this] {
                   QApplication::setOverrideCursor(Qt::WaitCursor);
                   // pageCount may first have to lay out the rest of the report, hence the wait
                   // cursor.
                   const int last =
                       m_report ? Functions::Logged(kOwner, "actLast", [&] { return m_report->pageCount(); }) : 1;
                   QApplication::restoreOverrideCursor();
                   showPage(last > 0 ? last : currentPage());  // a count that cannot be had leaves the page
               })
        ->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    tbPodglad->addSeparator();
    toolAction(QStringLiteral("actZoomOut"), QStringLiteral("Pomniejsz"), QStringLiteral("Pomniejsz"),
               {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { zoomBy(1 / 1.25); })
        ->setIconText(QStringLiteral(" − "));
    lblZoom = new QLabel;
    lblZoom->setObjectName(QStringLiteral("lblZoom"));
    lblZoom->setAlignment(Qt::AlignCenter);
    // Wide enough for "1000%", the largest zoom that zoomBy allows, so the bar does not shift as
    // the zoom changes.
    lblZoom->setMinimumWidth(lblZoom->fontMetrics().horizontalAdvance(QStringLiteral(" 1000% ")));
    tbPodglad->addWidget(lblZoom);
    toolAction(QStringLiteral("actZoomIn"), QStringLiteral("Powiększ"), QStringLiteral("Powiększ"),
               {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
               [this] { zoomBy(1.25); })
        ->setIconText(QStringLiteral(" + "));
    toolAction(QStringLiteral("actFitWidth"), QStringLiteral("Szerokość strony"),
               QStringLiteral("Dopasuj do szerokości"), {}, [this] {
                   CRViewer->fitToWidth();
                   refreshPageBox();
               });
    toolAction(QStringLiteral("actFitPage"), QStringLiteral("Cała strona"), QStringLiteral("Cała strona"), {}, [this] {
        CRViewer->fitInView();
        refreshPageBox();
    });

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(tbPodglad);
    box->addWidget(CRViewer, 1);
    setTabOrder(Command1, spnPage);
    setTabOrder(spnPage, CRViewer);

    m_layoutTimer = new QTimer(this);
    // A zero interval fires once the event loop is idle, so the user can scroll and click between
    // layout steps.
    m_layoutTimer->setInterval(0);
    connect(m_layoutTimer, &QTimer::timeout, this, [this] { layOutMore(); });
    connect(CRViewer, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *p) { paintBlock(p); });
    connect(CRViewer, &QPrintPreviewWidget::previewChanged, this, [this] { refreshPageBox(); });
    // Only a value the user changed arrives here, because refreshPageBox blocks the box's signals
    // while it sets the value.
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

// Makes a toolbar action with its keys and a tip that ends in the first key, e.g. "Pierwsza strona
// (Home)". An action without keys shows only the tip.
QAction *dlgViewReport::toolAction(const QString &name, const QString &text, const QString &tip,
                                   const QList<QKeySequence> &keys, std::function<void()> run)
{
    auto *a = new QAction(text, this);
    a->setObjectName(name);
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    a->setToolTip(keys.isEmpty() ? tip
                                 : tip + QStringLiteral(" (") + keys.first().toString(QKeySequence::NativeText)
                          + QLatin1Char(')'));
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    tbPodglad->addAction(a);
    // The window's own action, so that its keys work wherever the focus is.
    QWidget::addAction(a);
    return a;
}

// Load and the modal run both happen inside Logged. Stopping the timer afterwards keeps any layout
// step from touching the report once the window is done with it.
void dlgViewReport::Init(report::Report &oReport, const QString &strTitle)
{
    Functions::Logged(kOwner, "Init", [&] {
        Load(oReport, strTitle);
        ui::execDialog(*this);
    });
    m_layoutTimer->stop();
}

// Keeps a pointer to the report, so the report must outlive the window's use of it. Form_Load
// dereferences m_report unchecked, so this is the way in.
void dlgViewReport::Load(report::Report &oReport, const QString &strTitle)
{
    m_report = &oReport;
    setWindowTitle(strTitle);
    Form_Load();
    setWindowState(windowState() | Qt::WindowMaximized);
}

// runPrint calls this again when printing changed the page layout. It returns to the first block,
// zoom 100% and page 1.
void dlgViewReport::Form_Load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Functions::Logged(kOwner, "Form_Load", [&] {
        // The preview paper takes the report's size and orientation, so its pages match what
        // paintBlock draws.
        m_printer->setPageLayout(m_report->pageLayout());
        m_blockStart = 0;
        // Only the first block now; the rest follows while the user looks at it.
        m_report->layOutPages(PagesPerBlock);
        refreshPageCount();
        CRViewer->setZoomMode(QPrintPreviewWidget::CustomZoom);
        CRViewer->setZoomFactor(1.0);
        CRViewer->updatePreview();
        CRViewer->setCurrentPage(1);
        // A report that the first block laid out completely needs no timer.
        if (!m_report->laidOut())
            m_layoutTimer->start();
    });
    QApplication::restoreOverrideCursor();
}

void dlgViewReport::layOutMore()
{
    // A step that fails (rows that cannot be read) is logged once and not tried again:
    // the page count stays unknown rather than the window retrying for ever.
    m_layoutTimer->stop();
    // The timer was stopped just above, so a step that does not return normally leaves it stopped.
    // Only a step that reports more work restarts it.
    Functions::Logged(kOwner, "Form_Load", [&] {
        // With m_layoutStep set, each step asks for that many pages beyond those ready: 40 ready
        // with a step of 20 asks for 60. Otherwise -1 is passed.
        const int upTo = m_report && m_layoutStep > 0 ? m_report->pagesReady() + m_layoutStep : -1;
        if (m_report && !m_report->layOutPages(upTo, QDeadlineTimer(25))) {
            m_layoutTimer->start();
        } else {
            if (m_report) {
                // The block on show was painted before the page count was known.
                const int page = currentPage();
                CRViewer->updatePreview();
                CRViewer->setCurrentPage(page - m_blockStart);
            }
        }
        refreshPageCount();
    });
}

void dlgViewReport::refreshPageCount()
{
    if (!m_report)
        return;
    const bool all = m_report->laidOut();
    // Until the count is known any page may be asked for: the layout goes on to it.
    spnPage->setMaximum(all ? std::max(1, m_report->pageCount()) : 999999);
    lblPages->setText(all ? QStringLiteral("z %1").arg(m_report->pageCount())
                          : QStringLiteral("z %1…").arg(m_report->pagesReady()));
}

// The preview calls this for each repaint. It first lays out to the block's end, then paints those
// pages of the block that are ready, each on a fresh transform scaled to the printer's resolution.
void dlgViewReport::paintBlock(QPrinter *printer)
{
    if (!m_report)
        return;
    QPainter p(printer);
    const double scale = printer->resolution() / 72.0;
    // The rows of a block may still have to be read, which can fail: the pages there are shown.
    Functions::Logged(kOwner, "paintBlock", [&] { m_report->layOutPages(m_blockStart + PagesPerBlock); });
    // Pages are 0-based here. With m_blockStart 20 and 23 pages ready, pages 20 to 22 are painted,
    // whatever the block size beyond three.
    const int last = std::min(m_report->pagesReady(), m_blockStart + PagesPerBlock);
    for (int i = m_blockStart; i < last; ++i) {
        // newPage goes between pages, not before the first, since the painter starts on a page.
        if (i > m_blockStart)
            printer->newPage();
        p.resetTransform();
        p.scale(scale, scale);
        m_report->paintPage(p, i);
    }
}

int dlgViewReport::currentPage() const
{
    // The preview's page is 1-based within the block and m_blockStart is 0-based, so a block start
    // of 20 with preview page 3 gives report page 23.
    return m_blockStart + CRViewer->currentPage();
}

void dlgViewReport::showPage(int page)
{
    if (!m_report)
        return;
    // While the layout is unfinished, a page beyond those ready is laid out to first, under a wait
    // cursor.
    if (page > m_report->pagesReady() && !m_report->laidOut()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Functions::Logged(kOwner, "showPage", [&] { m_report->layOutPages(page); });
        QApplication::restoreOverrideCursor();
        refreshPageCount();
    }
    // A page past the end or below 1 is pulled to the nearest page that exists, and with nothing
    // ready it becomes 1.
    page = std::clamp(page, 1, std::max(1, m_report->pagesReady()));
    // With blocks of 10 pages, page 23 gives (22 / 10) * 10 = 20, so the preview holds pages 21 to
    // 30 and shows its third.
    const int block = (page - 1) / PagesPerBlock * PagesPerBlock;
    // The preview is repainted only when the page falls in another block.
    if (block != m_blockStart) {
        m_blockStart = block;
        CRViewer->updatePreview();
    }
    CRViewer->setCurrentPage(page - m_blockStart);
    refreshPageBox();
}

void dlgViewReport::refreshPageBox()
{
    // Blocked so that setting the value does not come back through valueChanged as a page request.
    const QSignalBlocker block(spnPage);
    spnPage->setValue(currentPage());
    lblZoom->setText(QStringLiteral("%1%").arg(qRound(CRViewer->zoomFactor() * 100)));
}

void dlgViewReport::zoomBy(double factor)
{
    // Between a tenth and ten times the paper's size.
    CRViewer->setZoomMode(QPrintPreviewWidget::CustomZoom);
    // Each step multiplies by 1.25 or 0.8, so from 100% one step in gives 125% and one step out
    // gives 80%. The result stays within 10% and 1000%.
    CRViewer->setZoomFactor(std::clamp(CRViewer->zoomFactor() * factor, 0.1, 10.0));
    refreshPageBox();
}

bool dlgViewReport::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(e);
        // Only Ctrl on its own counts; Ctrl+Shift or a horizontal wheel falls through to normal
        // handling. Returning true keeps the preview from also scrolling.
        if (wheel->modifiers() == Qt::ControlModifier && wheel->angleDelta().y() != 0) {
            zoomBy(wheel->angleDelta().y() > 0 ? 1.25 : 1 / 1.25);
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void dlgViewReport::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // Each time the window becomes active the print button gets the focus, so the keyboard starts
    // there.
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
        // m_opener, when set, replaces the print dialog. Otherwise dlgPrinter runs modally on the
        // options and its Init result is returned.
        const auto opener = m_opener ? m_opener : [this](Printers &p) { return dlgPrinter(this).Init(p); };
        // Any result other than 0, from a cancel or a failure, prints nothing and changes nothing
        // in the report. The page count passed here may need the whole report laid out.
        if (options.Init(m_report->pageCount(), orientation, start, opener) != 0)
            return;
        // Read before the report's printer and paper change, as the page the user was looking at.
        const int shownPage = currentPage();
        m_report->selectPrinter(options.DriverName(), options.PrinterName(), options.Port());
        m_report->setPaperSource(options.Source());
        m_report->setPaperOrientation(options.PageOrientation());
        m_report->setPaperSize(options.Size());
        // For all pages (0), first and last stay 0. The current page option prints just the page
        // on show, and the range option passes the dialog's numbers.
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
            const QString detail = m_report->errorDetail();
            // The log gets the message with any detail in brackets, while the user sees only the
            // message.
            Functions::LogMsg(m_report->errorMessage()
                                  + (detail.isEmpty() ? QString() : QStringLiteral(" (") + detail + QLatin1Char(')')),
                              Functions::Location(kOwner, QStringLiteral("CRViewer_PrintButtonClicked")));
            Functions::ShowMsg(m_report->errorMessage(), ui::MsgCritical, this);
        }
        // A new paper size or orientation lays the pages out anew: show them as they print.
        if (m_printer->pageLayout() != m_report->pageLayout())
            Form_Load();
    });
}

}  // namespace printing
