#pragma once
// Where the program's print jobs go: the PDF target writes a file the user names, every
// other printer gets the engine's PDF through the CUPS scheduler with the job's options.
#include "platform/report/printsink.h"
#include "platform/pytania/pytania.h"
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace printing {

// The CUPS job options of a print job ("copies=2", "page-ranges=2-3", "media=A5" ...),
// in a fixed order; the paper bin becomes the printer's "media-source" keyword.
QStringList cupsOptions(const report::PrintJob &job, const std::vector<QString> &mediaSources);

// The "media-source" keywords a CUPS destination offers, in its order.
std::vector<QString> mediaSourceKeywords(const QString &printer);

class CupsPrintSink : public report::PrintSink {
public:
    bool print(const report::PrintJob &job, QString *error) override;
    int lastJobId() const { return m_lastJob; }

private:
    int m_lastJob = 0;
};

// Asks for a file name through the file question it is given (the program passes the
// one over no window) and writes the chosen pages there.
class PdfFileSink : public report::PrintSink {
public:
    explicit PdfFileSink(ui::Pytania pytania) : m_pytania(std::move(pytania)) {}
    bool print(const report::PrintJob &job, QString *error) override;

private:
    ui::Pytania m_pytania;
};

// The program's sink: the PDF target to PdfFileSink, every printer to CUPS.
class SystemPrintSink : public report::PrintSink {
public:
    explicit SystemPrintSink(ui::Pytania pytania) : m_file(std::move(pytania)) {}
    bool print(const report::PrintJob &job, QString *error) override;

private:
    CupsPrintSink m_cups;
    PdfFileSink m_file;
};

}  // namespace printing
