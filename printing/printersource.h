#pragma once
// The installed printers as the print options see them, behind an interface: the system's
// list (Qt's printer list with libcups for ports and paper bins) in the program, a fixed
// list in tests. The PDF target is always listed last, so that a report can be saved as
// a PDF file even where no printer is installed.
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace printing {

struct PrinterEntry {
    QString deviceName;
    QString driverName;
    QString port;
    int defaultSource = 0;  // paper-bin code
    int defaultSize = 0;    // paper-size code (Windows numbering)
    int copies = 1;
};

struct PaperBin {
    int code = 0;
    QString name;
};

class PrinterSource {
public:
    virtual ~PrinterSource() = default;
    // In the system's order.
    virtual std::vector<PrinterEntry> printers() = 0;
    virtual QString defaultPrinter() = 0;
    // The paper bins of a printer in the driver's order; nullopt when it cannot be opened.
    virtual std::optional<std::vector<PaperBin>> bins(const PrinterEntry &printer) = 0;
};

// The device name of the always-listed PDF target.
inline const QString PdfTargetName = QStringLiteral("Plik PDF");
PrinterEntry pdfTarget();

// The source in use: the system's unless a test installed another.
PrinterSource &printerSource();
std::unique_ptr<PrinterSource> setPrinterSource(std::unique_ptr<PrinterSource> source);

// The system's printers (Qt and libcups) followed by the PDF target.
std::unique_ptr<PrinterSource> systemPrinterSource();

// Paper-bin codes for CUPS "media-source" keywords: the fixed Windows codes where one
// fits, else 256 and up in the order the printer lists them. Both ways.
int binCodeFor(const QString &keyword, int position);
QString binKeywordFor(int code, const std::vector<QString> &keywords);

}  // namespace printing
