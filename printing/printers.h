#pragma once
// The options of one print action: the printer with its driver and port, the paper
// source (bin) and size, the orientation, copies with collation and the page range. It
// knows the installed printers (PrinterSource), opens the print dialog through the
// opener its caller gives and keeps the dialog up to date through PrinterSelect and
// Changed, raised in that order by every selection that found its printer.
#include "printing/printersource.h"
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace printing {

class Printers : public QObject {
    Q_OBJECT
public:
    // Selects the default printer of the source (the system's unless given).
    explicit Printers(PrinterSource *source = nullptr, QObject *parent = nullptr);

    bool Sort() const { return m_sort; }
    void setSort(bool v) { m_sort = v; }
    int PagesType() const { return m_pagesType; }
    void setPagesType(int v) { m_pagesType = v; }
    int PagesFrom() const { return m_pagesFrom; }
    void setPagesFrom(int v) { m_pagesFrom = v; }
    int PagesTo() const { return m_pagesTo; }
    void setPagesTo(int v) { m_pagesTo = v; }
    QString DriverName() const { return m_driverName; }
    QString Port() const { return m_port; }
    QString PrinterName() const { return m_printerName; }
    int PageOrientation() const { return m_pageOrientation; }
    void setPageOrientation(int v) { m_pageOrientation = v; }
    int PageOrientationDefault() const { return m_pageOrientationDefault; }
    void setPageOrientationDefault(int v) { m_pageOrientationDefault = v; }
    int Copies() const { return m_copies; }
    void setCopies(int v) { m_copies = v; }
    int Size() const { return m_size; }
    void setSize(int code);                  // outside 0..41: ignored
    QString SizeStr() const;
    void setSizeStr(const QString &name);    // first name equal without regard to case
    int Source() const { return m_source; }
    void setSource(int position);            // a position in the bin list; outside it: ignored
    QString SourceStr() const { return Sources(); }
    void setSourceStr(const QString &name);
    QString Sources() const;                 // name of the chosen bin, else the first, else ""
    QStringList SizesColl() const { return m_sizes; }
    QStringList SourcesColl() const { return m_sourceNames; }
    // Device names of the installed printers, in the system's order, and the default one.
    QStringList printerNames() const;
    QString defaultPrinterName() const;
    bool hasPrinters() const { return !m_printers.empty(); }

    // Selects the printer of that device name (without regard to case).
    bool SetPrinter(const QString &deviceName);

    // Opens the print dialog: 0 when the user confirmed, 1 when they cancelled, another
    // number for a failure. `prnName` empty starts on the default printer.
    using DialogOpener = std::function<int(Printers &)>;
    int Init(int pagesCount, int &pageOrientation, QString &prnName, const DialogOpener &dialog);

    // The 42 paper-size names; the position is the paper-size code.
    static const QStringList &paperSizeNames();

signals:
    void Changed(int eOrientation, int lCopies, const QString &sSource, const QString &sSize, int lPages, int lFrom,
                 int lTo, const QString &sDriver, const QString &sPort, bool bSort);
    void PrinterSelect(const QString &sDeviceName);

private:
    PrinterSource &m_printerSource;
    std::vector<PrinterEntry> m_printers;
    bool m_firstSelect = true;
    QStringList m_sizes;
    QStringList m_sourceNames;
    std::vector<int> m_sourceCodes;
    QString m_printerName;
    int m_pageOrientation = 0;
    int m_pageOrientationDefault = 1;
    int m_copies = 1;
    int m_source = 0;
    int m_size = 0;
    int m_pagesType = 0;
    int m_pagesFrom = 1;
    int m_pagesTo = 1;
    bool m_sort = false;
    QString m_driverName;
    QString m_port;

    void loadPaperBins(const PrinterEntry &printer);
};

}  // namespace printing
