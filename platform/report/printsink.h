#pragma once
// Where a printed report goes. The engine makes the job; the sink that the application
// installs hands it on (the CUPS scheduler, a PDF file, a test's recorder).
#include <QString>
#include <functional>
#include <memory>

namespace report {

struct PrintJob {
    QString title;
    QString printerName, driverName, port;
    int source = 0;         // paper-bin code
    int size = 0;           // paper-size code, 0 for the printer's default
    int orientation = 0;    // 0 the report's own, 1 portrait, 2 landscape
    int copies = 1;
    bool collate = false;
    int firstPage = 0;      // 0 and 0: every page
    int lastPage = 0;
    int pageCount = 0;
    // Writes the report (or the pages first..last, 0 and 0 for all) as a PDF file; on
    // failure no file is left and `error` says why.
    std::function<bool(const QString &path, int first, int last, QString *error)> writePdf;
};

class PrintSink {
public:
    virtual ~PrintSink() = default;
    // False with a Polish sentence in `error` when the job could not be handed on.
    virtual bool print(const PrintJob &job, QString *error) = 0;
};

// The sink in use (none until the application or a test installs one).
PrintSink *printSink();
// Installs a sink and returns the previous one.
std::shared_ptr<PrintSink> setPrintSink(std::shared_ptr<PrintSink> sink);

}  // namespace report
