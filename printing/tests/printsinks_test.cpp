/*
 * Checks the print sinks against a three-page grouped report. The fixture fills the report with
 * 140 rows, asks for pages 2 to 3 and gives the job a writePdf callback that exports those pages
 * from the report. The PDF target tests give SystemPrintSink the questions of a
 * testsupport::Scripted object, which answers the save-file question as scripted and records what
 * was asked. The CUPS test sends the job to a printer name that does not exist and checks the
 * error text and the job id.
 */
#include "platform/core/reasons.h"
#include "platform/report/report.h"
#include "printing/printersource.h"
#include "printing/printsinks.h"
#include "testsupport/pdftools.h"
#include "testsupport/scripted.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Sinks : public ::testing::Test {
protected:
    QTemporaryDir dir;
    report::Report rpt;
    report::PrintJob job;

    void SetUp() override
    {
        ASSERT_TRUE(rpt.open(QStringLiteral(DZ_REPORT_TEST_DATA "/grouped.xml")));
        Recordset rs({{"Lp", FieldType::Integer}, {"Oddzial", FieldType::Text}, {"Pacjent", FieldType::Text}});
        for (int i = 1; i <= 140; ++i)
            rs.appendRow({Value(i), Value(QStringLiteral("Centrala")), Value(QStringLiteral("Pacjent %1").arg(i))});
        rpt.setData(rs);
        // 140 rows under one branch come to three pages; the assert pins that count so the page
        // range 2 to 3 set below stays inside the report.
        ASSERT_EQ(rpt.pageCount(), 3);
        job.title = QStringLiteral("grouped");
        job.printerName = printing::PdfTargetName;
        job.firstPage = 2;
        job.lastPage = 3;
        // On failure the report's own error message goes into *error, so the sink's error text can
        // name the cause; the return value tells the sink whether the file was written.
        job.writePdf = [this](const QString &path, int first, int last, QString *error) {
            const bool ok = rpt.exportPdf(path, first, last);
            if (!ok)
                *error = rpt.errorMessage();
            return ok;
        };
    }
};

TEST_F(Sinks, PdfTargetWritesTheChosenPagesWhereTheUserSays)
{
    DZ_REQUIRE_POPPLER();
    const QString file = dir.filePath(QStringLiteral("wydruk.pdf"));
    testsupport::Scripted s(testsupport::Scripted::PassedIn);
    s.expectFile({true, file, 1});
    printing::SystemPrintSink sink(s.pytania());
    QString error;
    ASSERT_TRUE(sink.print(job, &error)) << error.toStdString();
    ASSERT_EQ(s.fileQuestions().size(), 1u);
    EXPECT_TRUE(s.fileQuestions()[0].save);
    // The proposed file name is the job title with .pdf added.
    EXPECT_EQ(s.fileQuestions()[0].fileName, QStringLiteral("grouped.pdf"));
    const auto info = testsupport::pdfInfo(file);
    ASSERT_TRUE(info);
    // Pages 2 and 3 of the three make a two-page file.
    EXPECT_EQ(info->pages, 2);
}

TEST_F(Sinks, PdfTargetCancelledWritesNothingAndIsNoFailure)
{
    testsupport::Scripted s(testsupport::Scripted::PassedIn);
    s.expectFile({false, QString(), 1});
    printing::SystemPrintSink sink(s.pytania());
    QString error;
    // Cancelling the save question counts as success with an empty error, and no file lands in the
    // directory.
    EXPECT_TRUE(sink.print(job, &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(Sinks, PdfTargetFailureIsReported)
{
    testsupport::Scripted s(testsupport::Scripted::PassedIn);
    // The brak subdirectory is never created, so the export fails and the error must carry the
    // path.
    s.expectFile({true, dir.filePath(QStringLiteral("brak/wydruk.pdf")), 1});
    printing::SystemPrintSink sink(s.pytania());
    QString error;
    EXPECT_FALSE(sink.print(job, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("brak/wydruk.pdf"))) << error.toStdString();
}

TEST_F(Sinks, UnknownCupsPrinterIsAFailureWithItsName)
{
    job.printerName = QStringLiteral("Nie-ma-takiej-drukarki");
    printing::CupsPrintSink sink;
    QString error;
    EXPECT_FALSE(sink.print(job, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Nie można wydrukować raportu na drukarce Nie-ma-takiej-drukarki.")))
        << error.toStdString();
    // The scheduler's own English stays out of the message.
    EXPECT_TRUE(error.endsWith(QStringLiteral("[%1]").arg(reasons::unexpected()))) << error.toStdString();
    // No job was queued, so the id stays 0.
    EXPECT_EQ(sink.lastJobId(), 0);
}

}  // namespace
