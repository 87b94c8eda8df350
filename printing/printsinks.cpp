/*
 * Turns a print job into CUPS options and routes the job by its printer name. The PDF target
 * writes the engine's PDF to a file the user picks. Every other printer gets a temporary PDF sent
 * to the scheduler with those options.
 */
#include "printing/printsinks.h"
#include "platform/core/reasons.h"
#include "printing/printersource.h"
#include <QDir>
#include <QPageSize>
#include <QTemporaryDir>
#include <cerrno>
#include <cups/cups.h>

namespace printing {

QStringList cupsOptions(const report::PrintJob &job, const std::vector<QString> &mediaSources)
{
    QStringList out;
    out << QStringLiteral("copies=%1").arg(job.copies);
    out << QStringLiteral("collate=%1").arg(job.collate ? QStringLiteral("true") : QStringLiteral("false"));
    // A range goes out only when both ends are set, for example 2 and 3 give "page-ranges=2-3". A
    // 0 at either end prints every page.
    if (job.firstPage > 0 && job.lastPage > 0)
        out << QStringLiteral("page-ranges=%1-%2").arg(job.firstPage).arg(job.lastPage);
    // job.size is a Windows paper code that QPageSize maps to its key, so 11 gives "media=A5".
    // Code 0 is left out, and so is any code Qt can only call Custom.
    if (job.size != 0 && QPageSize::id(job.size) != QPageSize::Custom)
        out << QStringLiteral("media=%1").arg(QPageSize(QPageSize::id(job.size)).key());
    if (const QString keyword = binKeywordFor(job.source, mediaSources); !keyword.isEmpty())
        out << QStringLiteral("media-source=%1").arg(keyword);
    // 1 and 2 become IPP portrait (3) and landscape (4). Any other value leaves the orientation to
    // the printer.
    if (job.orientation == 1 || job.orientation == 2)
        out << QStringLiteral("orientation-requested=%1").arg(job.orientation == 2 ? 4 : 3);
    return out;
}

bool CupsPrintSink::print(const report::PrintJob &job, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("Nie można wydrukować raportu na drukarce %1.\r\n[%2]").arg(job.printerName, why);
        return false;
    };
    // Cleared so that errno, read after a failed QTemporaryDir, cannot carry an older call's
    // error.
    errno = 0;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        const int failed = errno;
        return fail(reasons::ofSystem(failed, QDir::tempPath()));
    }
    const QString pdf = dir.filePath(QStringLiteral("wydruk.pdf"));
    QString why;
    // The page range is not passed to writePdf here. cupsOptions carries it to the scheduler as
    // page-ranges.
    if (!job.writePdf || !job.writePdf(pdf, 0, 0, &why))
        return fail(why);
    cups_option_t *options = nullptr;
    int count = 0;
    // The bin keywords are read again at print time, so binKeywordFor sees them in the same
    // positions that gave the bin codes.
    for (const QString &o : cupsOptions(job, mediaSourceKeywords(job.printerName))) {
        // Each option is split at its first '='. Every string cupsOptions builds has one.
        const qsizetype eq = o.indexOf(QLatin1Char('='));
        count = cupsAddOption(o.left(eq).toUtf8().constData(), o.mid(eq + 1).toUtf8().constData(), count, &options);
    }
    // cupsPrintFile2 returns 0 on failure. The id is kept even then, so lastJobId() reports 0
    // after a refused job.
    m_lastJob = cupsPrintFile2(CUPS_HTTP_DEFAULT, job.printerName.toUtf8().constData(), pdf.toUtf8().constData(),
                               job.title.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    // CUPS's own words (English) go to the error log; the table has no kind of its own for
    // a scheduler's refusal.
    if (m_lastJob == 0)
        return fail(reasons::logOriginal(reasons::unexpected(), QString::fromUtf8(cupsLastErrorString())));
    return true;
}

bool PdfFileSink::print(const report::PrintJob &job, QString *error)
{
    ui::FileQuestion q;
    q.save = true;
    q.fileName = job.title + QStringLiteral(".pdf");
    q.filter = QStringLiteral("Pliki PDF (*.pdf)|*.pdf");
    // Cancelling the file question ends the print with success and writes nothing.
    const ui::FileAnswer answer = m_pytania.plik(q);
    if (!answer.accepted)
        return true;  // the user changed their mind: nothing to print, nothing failed
    QString why;
    // No scheduler applies a range here, so the job's own first and last pages go to writePdf.
    if (!job.writePdf(answer.fileName, job.firstPage, job.lastPage, &why)) {
        if (error)
            *error = why;
        return false;
    }
    return true;
}

bool SystemPrintSink::print(const report::PrintJob &job, QString *error)
{
    // The PDF target's name is matched without regard to case; every other name goes to CUPS.
    if (job.printerName.compare(PdfTargetName, Qt::CaseInsensitive) == 0)
        return m_file.print(job, error);
    return m_cups.print(job, error);
}

}  // namespace printing
