// One job through a real CUPS scheduler: the test scripts start cupsd with a cups-pdf
// queue "PDF" (cmake/cups-test-setup.sh); the PDF it writes is read back.
#include "platform/report/report.h"
#include "printing/printersource.h"
#include "printing/printsinks.h"
#include "testsupport/pdftools.h"
#include "testsupport/wait.h"
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cups/cups.h>
#include <gtest/gtest.h>

namespace {

bool pdfQueueExists()
{
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, "PDF", nullptr);
    const bool found = dest != nullptr;
    // A failed lookup returned null, which is freed with a count of 0.
    cupsFreeDests(found ? 1 : 0, dest);
    return found;
}

// Where the scheduler has the job of the queue "PDF": pending, processing, or ended
// (canceled, aborted, completed).
ipp_jstate_t jobState(int id)
{
    cups_job_t *jobs = nullptr;
    // CUPS_WHICHJOBS_ALL includes ended jobs, so a finished job is still found. A job not found
    // stays pending, so the caller keeps polling.
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "PDF", 0, CUPS_WHICHJOBS_ALL);
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    for (int i = 0; i < n; ++i)
        if (jobs[i].id == id)
            state = jobs[i].state;
    cupsFreeJobs(n, jobs);
    return state;
}

Recordset rows()
{
    Recordset rs({{"Lp", FieldType::Integer}, {"Oddzial", FieldType::Text}, {"Pacjent", FieldType::Text},
                  {"Data", FieldType::Date}, {"Ilosc", FieldType::Integer}, {"Kwota", FieldType::Currency}});
    // The test expects grouped.xml to lay these 120 rows out on 3 pages, as asserted below.
    for (int i = 1; i <= 120; ++i)
        rs.appendRow({Value(i), Value(QStringLiteral("Centrala")), Value(QStringLiteral("Pacjent %1").arg(i)),
                      Value(QDate(2026, 3, 1)), Value(1), Value(Currency::fromWhole(2))});
    return rs;
}

TEST(CupsPrinting, PageRangeOfAReportReachesTheCupsPdfQueue)
{
    if (!pdfQueueExists()) {
        // Under CI a missing queue is a failure; on a developer's machine the test is skipped.
        if (testsupport::underCi())
            FAIL() << "no CUPS scheduler with the cups-pdf queue PDF (cmake/cups-test-setup.sh starts it)";
        GTEST_SKIP() << "no CUPS scheduler with a queue named PDF here; cmake/cups-test-setup.sh starts one";
    }
    DZ_REQUIRE_POPPLER();
    // The output folder comes from DZ_CUPS_PDF_DIR, or else the cups-pdf spool folder the setup
    // uses.
    const QDir out(qEnvironmentVariableIsSet("DZ_CUPS_PDF_DIR") ? qEnvironmentVariable("DZ_CUPS_PDF_DIR")
                                                                : QStringLiteral("/var/spool/cups-pdf/dz"));
    ASSERT_TRUE(out.exists()) << out.path().toStdString();

    report::Report rpt;
    ASSERT_TRUE(rpt.open(QStringLiteral(DZ_REPORT_TEST_DATA "/grouped.xml")));
    rpt.setData(rows());
    ASSERT_EQ(rpt.pageCount(), 3);
    const auto sink = std::make_shared<printing::CupsPrintSink>();
    const auto previous = report::setPrintSink(sink);
    // One second back, so a file whose time is rounded down to the second still counts as new.
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    rpt.selectPrinter(QString(), QStringLiteral("PDF"), QStringLiteral("cups-pdf:/"));
    // The arguments ask for pages 2 to 3 of 3, which the checks below expect to find in the PDF.
    const bool printed = rpt.printOut(1, false, 2, 3);
    // The previous sink is restored before any assertion, because a failing ASSERT returns at once
    // and would leave the test's sink installed.
    report::setPrintSink(previous);
    ASSERT_TRUE(printed) << rpt.errorMessage().toStdString();
    EXPECT_GT(sink->lastJobId(), 0);

    // The PDF is whole once the scheduler has the job done: cups-pdf writes it before its
    // backend ends.
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    // state is captured so the final state can be checked after waiting. Canceled, aborted and
    // completed are the states from IPP_JSTATE_CANCELED up.
    EXPECT_TRUE(testsupport::waitFor([&] { return (state = jobState(sink->lastJobId())) >= IPP_JSTATE_CANCELED; }))
        << "the job never ended";
    // A canceled or aborted job leaves no whole PDF to inspect.
    ASSERT_EQ(state, IPP_JSTATE_COMPLETED);
    // cups-pdf names the file after the job; the new one is the file written since the job began.
    QString found;
    // The folder may hold files from other runs. Only files written since the job began that carry
    // page 2's footer qualify, and QDir::Time sorts newest first, so the last match found is kept.
    for (const QFileInfo &f : out.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time))
        if (f.lastModified() >= started && f.size() > 0) {
            const auto text = testsupport::pdfText(f.filePath());
            if (text && text->contains(QStringLiteral("Strona 2 z 3")))
                found = f.filePath();
        }
    ASSERT_FALSE(found.isEmpty()) << "no PDF from the job in " << out.path().toStdString();
    const auto info = testsupport::pdfInfo(found);
    ASSERT_TRUE(info);
    // Two pages from a three-page report show that the page range reached the scheduler.
    EXPECT_EQ(info->pages, 2);
    const auto text = testsupport::pdfText(found);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains(QStringLiteral("Strona 3 z 3")));
    EXPECT_FALSE(text->contains(QStringLiteral("Strona 1 z 3")));
    // The last row of the data must be on the last printed page.
    EXPECT_TRUE(text->contains(QStringLiteral("Pacjent 120")));
    // Removed so that a later run cannot take this file for its own output.
    QFile::remove(found);
}

TEST(CupsPrinting, SystemListHasTheQueueWithItsPortAndThePdfTargetLast)
{
    if (!pdfQueueExists()) {
        if (testsupport::underCi())
            FAIL() << "no CUPS scheduler with the cups-pdf queue PDF (cmake/cups-test-setup.sh starts it)";
        GTEST_SKIP() << "no CUPS scheduler with a queue named PDF here; cmake/cups-test-setup.sh starts one";
    }
    // A fresh system source is used, not the installed one, so this checks the real CUPS listing.
    const auto source = printing::systemPrinterSource();
    const std::vector<printing::PrinterEntry> list = source->printers();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back().deviceName, printing::PdfTargetName);
    const auto queue = std::find_if(list.begin(), list.end(), [](const auto &p) { return p.deviceName == QLatin1String("PDF"); });
    ASSERT_NE(queue, list.end());
    EXPECT_EQ(queue->port, QStringLiteral("cups-pdf:/"));
    EXPECT_FALSE(queue->driverName.isEmpty());
    EXPECT_GE(queue->defaultSize, 0);
    // Both the queue and the PDF target must give a bin list. The PDF target's list is always
    // empty.
    EXPECT_TRUE(source->bins(*queue).has_value());
    EXPECT_TRUE(source->bins(list.back()).has_value());
}

}  // namespace
