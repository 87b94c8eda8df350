// The system's printers: Qt's list (names, drivers, default paper) and libcups for what Qt
// does not tell (the port, the paper bins).
#include "printing/printersource.h"
#include "printing/printsinks.h"
#include <QPageSize>
#include <QPrinterInfo>
#include <cups/cups.h>
#include <memory>

namespace printing {
namespace {

struct DestDeleter {
    // The destination comes from cupsGetNamedDest as a single entry, so it is freed with a count
    // of 1.
    void operator()(cups_dest_t *d) const { cupsFreeDests(1, d); }
};
struct InfoDeleter {
    void operator()(cups_dinfo_t *i) const { cupsFreeDestInfo(i); }
};

class SystemPrinters : public PrinterSource {
public:
    std::vector<PrinterEntry> printers() override
    {
        std::vector<PrinterEntry> out;
        // Entries keep Qt's order. When CUPS has no destination of that name, the entry keeps an
        // empty port, one copy and bin code 0.
        for (const QPrinterInfo &info : QPrinterInfo::availablePrinters()) {
            PrinterEntry e;
            e.deviceName = info.printerName();
            e.driverName = info.makeAndModel();
            // The Windows paper numbering matches the codes the print options use for paper sizes.
            e.defaultSize = info.defaultPageSize().windowsId();
            const std::unique_ptr<cups_dest_t, DestDeleter> dest(
                cupsGetNamedDest(CUPS_HTTP_DEFAULT, e.deviceName.toUtf8().constData(), nullptr));
            if (dest) {
                e.port = QString::fromUtf8(cupsGetOption("device-uri", dest->num_options, dest->options));
                // A missing "copies" option reads as an empty string and so as 0, which then
                // replaces the default of 1.
                const int copies = QString::fromUtf8(cupsGetOption("copies", dest->num_options, dest->options)).toInt();
                e.copies = copies;
                const QString source = QString::fromUtf8(cupsGetOption("media-source", dest->num_options, dest->options));
                // bins(e) fills m_keywords in step with its result, so position i ties a keyword
                // to its bin code. A default keyword the printer does not list leaves
                // defaultSource at 0.
                if (const auto list = bins(e); list && !source.isEmpty())
                    for (std::size_t i = 0; i < m_keywords.size(); ++i)
                        if (m_keywords[i] == source)
                            e.defaultSource = (*list)[i].code;
            }
            out.push_back(e);
        }
        // The PDF target comes after every system printer, so it is always last, even in an empty
        // list.
        out.push_back(pdfTarget());
        return out;
    }

    QString defaultPrinter() override
    {
        const QString name = QPrinterInfo::defaultPrinterName();
        // With no system default, the PDF target is the default, so a default always exists in the
        // list.
        return name.isEmpty() ? PdfTargetName : name;
    }

    std::optional<std::vector<PaperBin>> bins(const PrinterEntry &printer) override
    {
        // Cleared first so that the keywords never belong to an earlier printer, even when this
        // call returns early.
        m_keywords.clear();
        // The PDF target has no bins but still gives a value, an empty list, rather than nullopt.
        if (printer.deviceName == PdfTargetName)
            return std::vector<PaperBin>{};
        const std::unique_ptr<cups_dest_t, DestDeleter> dest(
            cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.deviceName.toUtf8().constData(), nullptr));
        if (!dest)
            return std::nullopt;
        const std::unique_ptr<cups_dinfo_t, InfoDeleter> info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
        if (!info)
            return std::nullopt;
        std::vector<PaperBin> out;
        ipp_attribute_t *attr = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest.get(), info.get(), "media-source");
        // A destination that does not report "media-source" gives an empty list, not nullopt.
        for (int i = 0; attr && i < ippGetCount(attr); ++i) {
            const QString keyword = QString::fromUtf8(ippGetString(attr, i, nullptr));
            // The localized name is what the dialog shows. Without one, the raw keyword is shown
            // instead.
            const char *localized = cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, dest.get(), info.get(), "media-source",
                                                          keyword.toUtf8().constData());
            m_keywords.push_back(keyword);
            // The code depends on the keyword and its position, e.g. "auto" gives 7 and an unknown
            // third keyword gives 258.
            out.push_back({binCodeFor(keyword, i), localized ? QString::fromUtf8(localized) : keyword});
        }
        return out;
    }

private:
    std::vector<QString> m_keywords;  // of the last bins() call, parallel to its result
};

}  // namespace

// Runs the same query as bins() without localizing and without touching any source's state. The
// sink uses it when it prints.
std::vector<QString> mediaSourceKeywords(const QString &printer)
{
    std::vector<QString> out;
    const std::unique_ptr<cups_dest_t, DestDeleter> dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), nullptr));
    if (!dest)
        return out;
    const std::unique_ptr<cups_dinfo_t, InfoDeleter> info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
    if (!info)
        return out;
    ipp_attribute_t *attr = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest.get(), info.get(), "media-source");
    for (int i = 0; attr && i < ippGetCount(attr); ++i)
        out.push_back(QString::fromUtf8(ippGetString(attr, i, nullptr)));
    return out;
}

std::unique_ptr<PrinterSource> systemPrinterSource()
{
    return std::make_unique<SystemPrinters>();
}

}  // namespace printing
