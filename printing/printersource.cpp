/*
 * Keeps one printer source for the whole program: it is built from the system's on first use and a
 * test can swap in another. The file also makes the PDF target's entry and maps CUPS
 * "media-source" keywords to paper-bin codes and back.
 */
#include "printing/printersource.h"
#include <utility>

namespace printing {
namespace {

std::unique_ptr<PrinterSource> &installed()
{
    static std::unique_ptr<PrinterSource> source;
    return source;
}

const std::pair<const char *, int> kBinCodes[] = {
    {"top", 1},    {"upper", 1},          {"bottom", 2}, {"lower", 2},    {"middle", 3},
    {"manual", 4}, {"envelope", 5},       {"auto", 7},   {"tractor", 8},  {"large-capacity", 11},
    {"main", 15}};

}  // namespace

PrinterEntry pdfTarget()
{
    PrinterEntry e;
    e.deviceName = PdfTargetName;
    e.driverName = QStringLiteral("Zapis do pliku PDF");
    e.port = QStringLiteral("FILE:");
    e.defaultSize = 9;  // A4
    return e;
}

PrinterSource &printerSource()
{
    if (!installed())
        installed() = systemPrinterSource();
    return *installed();
}

std::unique_ptr<PrinterSource> setPrinterSource(std::unique_ptr<PrinterSource> source)
{
    // The previous source goes back to the caller so a test can reinstall it. Installing nullptr
    // makes the next printerSource() call build the system's source again.
    std::swap(installed(), source);
    return source;
}

int binCodeFor(const QString &keyword, int position)
{
    for (const auto &[name, code] : kBinCodes)
        if (keyword == QLatin1String(name))
            return code;
    // A keyword outside the table takes its position from 256, so "tray-3" at position 2 becomes
    // 258.
    return 256 + position;
}

QString binKeywordFor(int code, const std::vector<QString> &keywords)
{
    // Each keyword's code is recomputed at its own position, and the first match is returned. When
    // no keyword gives the code, the result is empty: 300 against four keywords finds nothing.
    for (int i = 0; i < int(keywords.size()); ++i)
        if (binCodeFor(keywords[std::size_t(i)], i) == code)
            return keywords[std::size_t(i)];
    return QString();
}

}  // namespace printing
