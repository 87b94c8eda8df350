#pragma once
// The report object: a definition opened from a file, its parameter fields, the rows it
// prints, the page settings a print action writes into it, and its pages, laid out once
// and kept until data, parameters or page settings change.
//
//   report::Report r;
//   if (!r.open(DataFolder::file("zz.clr")))  return fail(r.errorMessage());
//   r.setData(loader.rows());    // or r.setRows(compact rows of a long report)
//   for (const QString &name : r.parameterFields())
//       if (name == "{?Okres}") r.setParameter(name, okres);
//   dlgViewReport::Init(r, "Zestawienie zbiorcze");
#include "platform/recordset/recordset.h"
#include "platform/report/reportdefinition.h"
#include "platform/report/reportlayout.h"
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QPainter;

namespace report {

class Report {
public:
    Report() = default;
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // Opens a definition file; false with errorMessage() set when it cannot be read.
    bool open(const QString &path);
    bool isOpen() const { return m_def.has_value(); }
    QString errorMessage() const { return m_error; }
    // What the file work said of the last failure to write a file, for the error log
    // (the C library's own words go there by themselves); errorMessage() gives the reason.
    QString errorDetail() const { return m_detail; }
    QString fileName() const { return m_path; }
    // The name a printed job and a saved PDF carry (a PDF proposes it as its file name):
    // the definition's base name unless the caller names the document.
    QString documentName() const;
    void setDocumentName(const QString &name) { m_documentName = name; }

    // Parameter fields in the definition's order, as "{?Okres}".
    QStringList parameterFields() const;
    // Sets the current value of the field with exactly this name; false when it has none.
    bool setParameter(const QString &name, const QString &value);
    QString parameter(const QString &name) const { return m_params.value(name); }

    // The rows the detail band prints, in their order (a clone: the caller's cursor stays).
    void setData(const Recordset &rows);
    // The same from a loader's own form, shared rather than copied; it must not change.
    void setRows(std::shared_ptr<const Rows> rows);
    const Rows &rows() const { return *m_rows; }

    // Pages of the report as it stands (lays out every row when needed); 0 before open().
    int pageCount();
    // Lays out until `pages` pages are ready, every row is laid out or the deadline has
    // passed, so that a viewer can show the first pages of a long report at once. True
    // when every row is laid out (and pageCount() costs nothing more).
    bool layOutPages(int pages, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // Pages laid out so far that will not change any more; all of them once laid out.
    int pagesReady();
    bool laidOut() const { return m_pager && m_pager->layout().complete; }
    // 0 the definition's default, 1 portrait, 2 landscape (the last one written, if any).
    int paperOrientation() const;

    // Page settings of a print action; they stay until the next one overwrites them.
    void selectPrinter(const QString &driverName, const QString &printerName, const QString &port);
    void setPaperSource(int binCode) { m_source = binCode; }
    void setPaperOrientation(int orientation);
    void setPaperSize(int paperSizeCode);
    QString printerName() const { return m_printer; }
    int paperSource() const { return m_source; }
    int paperSize() const { return m_size; }

    // The page box the pages are laid out on (paper size and orientation applied).
    QPageLayout pageLayout() const;
    // Paints page `index` (0-based) in points with its top left at the painter's origin;
    // a page not ready yet is laid out first. Until every row is laid out, the page count
    // of a page footer shows as "…".
    void paintPage(QPainter &painter, int index);
    const Layout &layout();

    // Writes pages first..last (1-based; 0 and 0 for all) as a PDF file. On failure the
    // target is left as it was and errorMessage() says why.
    bool exportPdf(const QString &path, int first = 0, int last = 0);
    // Hands the report to the installed print sink with the page settings above. False
    // with errorMessage() set when there is no sink or it failed.
    bool printOut(int copies, bool collate, int first = 0, int last = 0);

private:
    std::optional<Definition> m_def;
    QString m_path, m_error, m_detail, m_documentName;
    Parameters m_params;
    std::shared_ptr<const Rows> m_rows = std::make_shared<RecordsetRows>(Recordset());
    std::unique_ptr<Pager> m_pager;
    QString m_driver, m_printer, m_port;
    int m_source = 0, m_size = 0, m_orientation = 0;

    void invalidate() { m_pager.reset(); }
    Pager &pager();
    QSizeF pageSizePoints() const;
};

}  // namespace report
