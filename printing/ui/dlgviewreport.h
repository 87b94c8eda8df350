#pragma once
// The one window that shows a filled report: maximised, modal, the pages at 100 per cent.
// Printing (the "&P" button, Ctrl+P) always goes through the program's own print dialog.
// A toolbar pages and zooms, as do the keys a viewer answers to: PgUp/PgDn, Home/End,
// Ctrl++ and Ctrl+- (and Ctrl with the mouse wheel).
// Very long reports are shown a block of pages at a time, and the first block as soon as
// it is laid out: the rest of the report is laid out while the window waits for the
// user, and the page count appears when it is known.
#include <QDialog>
#include <functional>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolBar;

namespace report {
class Report;
}

namespace printing {

class Printers;

class dlgViewReport : public QDialog {
    Q_OBJECT
public:
    explicit dlgViewReport(QWidget *parent = nullptr);
    ~dlgViewReport() override;

    // Keeps the report, sets the caption and shows the window modally until it is closed.
    void Init(report::Report &oReport, const QString &strTitle);
    // What Init does before the window waits for the user: the report shown, first page up.
    void Load(report::Report &oReport, const QString &strTitle);

    // Pages shown together in the viewer.
    static constexpr int PagesPerBlock = 20;
    // The page (1-based) the viewer shows now.
    int currentPage() const;
    void showPage(int page);

    // The print action: the print dialog on the default printer, then the report printed
    // with what it chose. Tests replace the dialog (it gets the options object).
    void runPrint();
    void setPrintDialogOpener(std::function<int(Printers &)> opener) { m_opener = std::move(opener); }
    // The most pages one step of laying out the rest adds while the window waits for the
    // user; 0 (as the program has it) for as many as the step's few milliseconds give. A
    // test sets a number, so that a fast machine too takes several steps.
    void setLayoutStep(int pages) { m_layoutStep = pages; }

protected:
    void changeEvent(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    report::Report *m_report = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *CRViewer = nullptr;
    QPushButton *Command1 = nullptr;
    QToolBar *tbPodglad = nullptr;
    QSpinBox *spnPage = nullptr;
    QLabel *lblPages = nullptr;
    QLabel *lblZoom = nullptr;
    QTimer *m_layoutTimer = nullptr;
    int m_blockStart = 0;  // 0-based first page of the block shown
    int m_layoutStep = 0;  // pages a step adds at most; 0 for no limit but its time
    std::function<int(Printers &)> m_opener;

    void Form_Load();
    void paintBlock(QPrinter *printer);
    void refreshPageBox();
    void layOutMore();
    void refreshPageCount();
    void zoomBy(double factor);
    QAction *toolAction(const QString &name, const QString &text, const QString &tip, const QList<QKeySequence> &keys,
                        std::function<void()> run);
};

}  // namespace printing
