/*
 * Holds the print dialog's choices for a printer picked from a PrinterSource: a fixed table of
 * paper size names, the list of printers, and the paper bins of the selected printer. The
 * constructor reads the printers and selects the source's default. SetPrinter finds a printer by
 * name, takes its defaults, loads its bins and emits PrinterSelect and Changed. Init stores the
 * page count and orientation and sets m_firstSelect, so that the next SetPrinter keeps a source
 * and size already chosen, and then runs the dialog callback.
 */
#include "printing/printers.h"

namespace printing {

const QStringList &Printers::paperSizeNames()
{
    // A name's position is its size code, so setSize and SetPrinter store indexes into this table,
    // and 0 is "Default".
    static const QStringList names = {
        "Default", "Letter", "Small Letter", "Tabloid", "Ledger", "Legal", "Statement", "Executive", "A3", "A4",
        "A4 Small", "A5", "B4", "B5", "Folio", "Quarto", "10x14", "11x17", "Note", "Env 9", "Env 10", "Env 11",
        "Env 12", "Env 14", "C Sheet", "D Sheet", "E Sheet", "Env DL", "Env C5", "Env C3", "Env C4", "Env C6",
        "Env C65", "Env B4", "Env B5", "Env B6", "Env Italy", "Envelope Monarch", "Env Personal", "Fanfold US",
        "Fanfold Standard German", "Fanfold Legal German"};
    return names;
}

Printers::Printers(PrinterSource *source, QObject *parent)
    : QObject(parent), m_printerSource(source ? *source : printerSource()), m_sizes(paperSizeNames())
{
    m_printers = m_printerSource.printers();
    if (!m_printers.empty()) {
        m_printerName = m_printerSource.defaultPrinter();
        // SetPrinter stores the name before looking it up, so an unknown default printer is
        // cleared here.
        if (!SetPrinter(m_printerName))
            m_printerName.clear();
    }
}

QStringList Printers::printerNames() const
{
    QStringList out;
    for (const PrinterEntry &p : m_printers)
        out << p.deviceName;
    return out;
}

QString Printers::defaultPrinterName() const
{
    return m_printerSource.defaultPrinter();
}

void Printers::setSize(int code)
{
    // An out-of-range code is ignored and the current size stays.
    if (code >= 0 && code < int(m_sizes.size()))
        m_size = code;
}

QString Printers::SizeStr() const
{
    return m_size >= 0 && m_size < int(m_sizes.size()) ? m_sizes[m_size] : QString();
}

void Printers::setSizeStr(const QString &name)
{
    // Matching ignores case, and an unknown name leaves the size unchanged.
    for (int i = 0; i < int(m_sizes.size()); ++i)
        if (m_sizes[i].compare(name, Qt::CaseInsensitive) == 0) {
            m_size = i;
            return;
        }
}

void Printers::setSource(int position)
{
    // The position indexes the loaded bins, while m_source holds that bin's code.
    if (position >= 0 && position < int(m_sourceCodes.size()))
        m_source = m_sourceCodes[std::size_t(position)];
}

void Printers::setSourceStr(const QString &name)
{
    for (int i = 0; i < int(m_sourceNames.size()); ++i)
        if (m_sourceNames[i].compare(name, Qt::CaseInsensitive) == 0) {
            m_source = m_sourceCodes[std::size_t(i)];
            return;
        }
}

QString Printers::Sources() const
{
    for (int i = 0; i < int(m_sourceCodes.size()); ++i)
        if (m_sourceCodes[std::size_t(i)] == m_source)
            return m_sourceNames[i];
    // When the current code belongs to no loaded bin, the first bin's name is returned, or an
    // empty string when the printer has no bins.
    return m_sourceNames.isEmpty() ? QString() : m_sourceNames.first();
}

bool Printers::SetPrinter(const QString &deviceName)
{
    m_printerName = deviceName;
    if (deviceName.isEmpty())
        return false;
    const PrinterEntry *found = nullptr;
    for (const PrinterEntry &p : m_printers)
        if (p.deviceName.compare(deviceName, Qt::CaseInsensitive) == 0) {
            found = &p;
            break;
        }
    // An unknown printer keeps its name in m_printerName but changes no other setting.
    if (!found)
        return false;
    // A default paper that the list cannot name would leave the dialog half filled:
    // such a printer starts on "Default".
    const int printerSize = found->defaultSize >= 0 && found->defaultSize < int(m_sizes.size()) ? found->defaultSize : 0;
    // On the first selection after Init, a source or size already set to nonzero survives. Every
    // later selection resets orientation, source and size to the defaults.
    if (m_firstSelect) {
        if (m_source == 0)
            m_source = found->defaultSource;
        if (m_size == 0)
            m_size = printerSize;
    } else {
        m_pageOrientation = m_pageOrientationDefault;
        m_source = found->defaultSource;
        m_size = printerSize;
    }
    m_firstSelect = false;
    // Copies fall back to 1 when the printer gives none.
    m_copies = found->copies > 0 ? found->copies : 1;
    m_driverName = found->driverName;
    m_port = found->port;
    loadPaperBins(*found);
    emit PrinterSelect(m_printerName);
    emit Changed(m_pageOrientation, m_copies, Sources(), SizeStr(), m_pagesType, m_pagesFrom, m_pagesTo, m_driverName,
                 m_port, m_sort);
    return true;
}

void Printers::loadPaperBins(const PrinterEntry &printer)
{
    m_sourceNames.clear();
    m_sourceCodes.clear();
    if (m_printerName.isEmpty())
        return;
    // An empty optional leaves the printer with no bins.
    const std::optional<std::vector<PaperBin>> bins = m_printerSource.bins(printer);
    if (!bins)
        return;
    for (const PaperBin &b : *bins) {
        m_sourceNames << b.name;
        m_sourceCodes.push_back(b.code);
    }
}

int Printers::Init(int pagesCount, int &pageOrientation, QString &prnName, const DialogOpener &dialog)
{
    m_printerName = prnName;
    m_pagesTo = pagesCount;
    m_pageOrientationDefault = pageOrientation;
    m_pageOrientation = pageOrientation;
    m_firstSelect = true;
    if (!dialog)
        return 91;  // no dialog to open: a failure, never a confirmation
    return dialog(*this);
}

}  // namespace printing
