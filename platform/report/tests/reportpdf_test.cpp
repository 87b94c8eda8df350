// The engine's pages read back from its PDF with poppler-utils.
#include "platform/core/reasons.h"
#include "platform/report/printsink.h"
#include "platform/report/report.h"
#include "testsupport/pdftools.h"
#include "testsupport/pdfwords.h"
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// DZ_REPORT_TEST_DATA is set at build time and names the folder of the definition files these
// tests open.
const QString kData = QStringLiteral(DZ_REPORT_TEST_DATA);

// 130 rows in three branches of 40, 50 and 40; every amount 1 000,25.
Recordset statementRows()
{
    // Day of month is 1 + lp % 28 and Ilosc runs 1 to 5. The raw amount 10002500 is 1 000,25, so
    // the branches sum to 40 010,00, 50 012,50 and 40 010,00, and the grand total is 130 032,50,
    // as the grouped test expects.
    Recordset rs({{"Lp", FieldType::Integer}, {"Oddzial", FieldType::Text}, {"Pacjent", FieldType::Text},
                  {"Data", FieldType::Date}, {"Ilosc", FieldType::Integer}, {"Kwota", FieldType::Currency}});
    const QStringList branches = {QStringLiteral("Białystok"), QStringLiteral("Łódź"), QStringLiteral("Gdańsk")};
    const int sizes[] = {40, 50, 40};
    int lp = 0;
    for (int b = 0; b < 3; ++b)
        for (int i = 0; i < sizes[b]; ++i) {
            ++lp;
            rs.appendRow({Value(lp), Value(branches[b]), Value(QStringLiteral("Źdźbło-Żółć Łucja %1").arg(lp)),
                          Value(QDate(2026, 1, 1 + lp % 28)), Value(lp % 5 + 1), Value(Currency::fromRaw(10002500))});
        }
    return rs;
}

// Money is printed with no-break spaces; mapping them to plain spaces lets the expected strings,
// which are written with plain spaces, match.
QString normalised(QString text)
{
    return text.replace(QChar(0xA0), QLatin1Char(' '));
}

// Each test gets its own temporary folder for its PDFs and a fresh Report.
class ReportPdf : public ::testing::Test {
protected:
    QTemporaryDir dir;
    report::Report rpt;

    // Opens grouped.xml, gives it the 130 statement rows and sets the {?Okres} text that the first
    // page is checked for.
    void openGrouped()
    {
        ASSERT_TRUE(rpt.open(kData + QStringLiteral("/grouped.xml"))) << rpt.errorMessage().toStdString();
        rpt.setData(statementRows());
        rpt.setParameter(QStringLiteral("{?Okres}"), QStringLiteral("Rozliczenie za miesiąc Styczeń 2026 r."));
    }
    QString pdf(const QString &name) const { return dir.filePath(name); }
};

// Exports every page and compares the pdfinfo page count with pageCount; grouped.xml over 130 rows
// must take at least three pages.
TEST_F(ReportPdf, GroupedStatementShowsRowsSumsAndPageNumbers)
{
    DZ_REQUIRE_POPPLER();
    openGrouped();
    const QString file = pdf(QStringLiteral("grouped.pdf"));
    ASSERT_TRUE(rpt.exportPdf(file)) << rpt.errorMessage().toStdString();
    const auto info = testsupport::pdfInfo(file);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pages, rpt.pageCount());
    EXPECT_GE(info->pages, 3);

    const auto text = testsupport::pdfText(file);
    ASSERT_TRUE(text);
    // pdftotext ends each page with a form feed, which leaves an empty piece after the last one;
    // that piece is dropped so that pieces and pages match one to one.
    QStringList pages = normalised(*text).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    ASSERT_EQ(pages.size(), info->pages);
    const int n = int(pages.size());
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Zestawienie szczegółowe")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Rozliczenie za miesiąc Styczeń 2026 r.")));
    int rows = 0;
    for (int i = 0; i < n; ++i) {
        const QString &page = pages[i];
        // Each page must carry its own number and the final total, which is known only once every
        // row has been laid out.
        EXPECT_TRUE(page.contains(QStringLiteral("Strona %1 z %2").arg(i + 1).arg(n))) << "page " << i + 1;
        EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("Lp\\.\\s+Pacjent\\s+Data\\s+Ilość\\s+Kwota"))));
        // The pattern ties a name to a date, a one-digit quantity and the amount, so headings do
        // not count. Rows summed over all pages must be exactly 130: none lost or repeated at a
        // page break.
        rows += int(page.count(QRegularExpression(QStringLiteral("Źdźbło-Żółć Łucja \\d+\\s+2026-01-\\d\\d\\s+\\d\\s+1 000,25"))));
        // The grand total appears only on the last page.
        EXPECT_EQ(page.contains(QStringLiteral("Razem wszystkie filie")), i == n - 1) << "page " << i + 1;
    }
    EXPECT_EQ(rows, 130);
    const QString all = pages.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("Filia:\\s+Białystok"))));
    // Each branch footer shows the sum of its own rows only: 40 × 1 000,25 = 40 010,00 and 50 × 1
    // 000,25 = 50 012,50.
    EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("Razem filia\\s+Białystok\\s+40 010,00"))));
    EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("Razem filia\\s+Łódź\\s+50 012,50"))));
    EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("Razem filia\\s+Gdańsk\\s+40 010,00"))));
    EXPECT_TRUE(pages.back().contains(QRegularExpression(QStringLiteral("Razem wszystkie filie\\s+130 032,50"))));
    // The group of a branch ends before the next one begins.
    EXPECT_LT(all.indexOf(QStringLiteral("Razem filia")), all.indexOf(QRegularExpression(QStringLiteral("Filia:\\s+Łódź"))));
}

// setData is never called, so the report runs on no rows and must still give a single page with
// the parameter, a grand total of 0,00, no branch footer and "Strona 1 z 1".
TEST_F(ReportPdf, NoRowsGiveOnePageWithHeadingsAndZeroTotal)
{
    DZ_REQUIRE_POPPLER();
    ASSERT_TRUE(rpt.open(kData + QStringLiteral("/grouped.xml")));
    rpt.setParameter(QStringLiteral("{?Okres}"), QStringLiteral("Luty 2026"));
    EXPECT_EQ(rpt.pageCount(), 1);
    const QString file = pdf(QStringLiteral("empty.pdf"));
    ASSERT_TRUE(rpt.exportPdf(file)) << rpt.errorMessage().toStdString();
    const auto text = testsupport::pdfText(file);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains(QStringLiteral("Luty 2026")));
    EXPECT_TRUE(text->contains(QRegularExpression(QStringLiteral("Razem wszystkie filie\\s+0,00"))));
    EXPECT_FALSE(text->contains(QStringLiteral("Razem filia")));
    EXPECT_TRUE(text->contains(QStringLiteral("Strona 1 z 1")));
}

// paperSize and orientation are the codes passed to setPaperSize and setPaperOrientation; width
// and height are the expected page size in points.
struct PageBox {
    const char *name;
    int paperSize;
    int orientation;
    double width, height;  // points
};

class ReportPageBox : public ReportPdf, public ::testing::WithParamInterface<PageBox> {};

TEST_P(ReportPageBox, PdfHasThePaperAndOrientationSet)
{
    DZ_REQUIRE_POPPLER();
    openGrouped();
    rpt.setPaperSize(GetParam().paperSize);
    rpt.setPaperOrientation(GetParam().orientation);
    const QString file = pdf(QStringLiteral("box.pdf"));
    ASSERT_TRUE(rpt.exportPdf(file)) << rpt.errorMessage().toStdString();
    const auto info = testsupport::pdfInfo(file);
    ASSERT_TRUE(info);
    EXPECT_NEAR(info->pageSize.width(), GetParam().width, 1.0);
    EXPECT_NEAR(info->pageSize.height(), GetParam().height, 1.0);
    EXPECT_EQ(info->pages, rpt.pageCount());
    const auto text = testsupport::pdfText(file);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains(QStringLiteral("Zestawienie szczegółowe")));
}

// Codes 0 and 0 keep the definition's own paper, which is expected at 595.28 × 841.89 points. The
// two A5 cases show that orientation 2 swaps the width and height given by orientation 1. Sizes
// are checked within one point.
INSTANTIATE_TEST_SUITE_P(Cases, ReportPageBox,
                         ::testing::Values(PageBox{"DefinitionA4", 0, 0, 595.28, 841.89},
                                           PageBox{"A4Landscape", 9, 2, 841.89, 595.28},
                                           PageBox{"A5Portrait", 11, 1, 419.53, 595.28},
                                           PageBox{"A5Landscape", 11, 2, 595.28, 419.53},
                                           PageBox{"Letter", 1, 1, 612, 792}),
                         [](const auto &info) { return std::string(info.param.name); });

// Landscape makes the page lower, so fewer rows fit on each page; pageCount must reflect the new
// orientation as soon as it is set.
TEST_F(ReportPdf, LandscapeGivesFewerRowsPerPageAndMorePages)
{
    openGrouped();
    const int portrait = rpt.pageCount();
    rpt.setPaperOrientation(2);
    EXPECT_EQ(rpt.paperOrientation(), 2);
    EXPECT_GT(rpt.pageCount(), portrait);
}

// The parameter text is built from numbered words, each of them unique, so every word can be
// looked for on its own and its page can be told.
TEST_F(ReportPdf, LongWrappedTextCrossesPageBreaksIntact)
{
    DZ_REQUIRE_POPPLER();
    ASSERT_TRUE(rpt.open(kData + QStringLiteral("/longtext.xml"))) << rpt.errorMessage().toStdString();
    QString text;
    for (int i = 1;; ++i) {
        const QString word = QStringLiteral("zażółć%1").arg(i);
        // Stops before the text would pass 3000 characters; the ASSERT below checks that the text
        // really comes close to that length.
        if (text.size() + 1 + word.size() > 3000)
            break;
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    ASSERT_GT(text.size(), 2990);
    rpt.setParameter(QStringLiteral("{?Uwagi}"), text);
    Recordset rows({{"Pacjent", FieldType::Text}});
    rows.appendRow({Value(QStringLiteral("Ostatni wiersz"))});
    rpt.setData(rows);
    const QString file = pdf(QStringLiteral("long.pdf"));
    ASSERT_TRUE(rpt.exportPdf(file)) << rpt.errorMessage().toStdString();
    const auto info = testsupport::pdfInfo(file);
    ASSERT_TRUE(info);
    ASSERT_GE(info->pages, 2);
    EXPECT_EQ(info->pages, rpt.pageCount());
    const auto raw = testsupport::pdfText(file, false);
    ASSERT_TRUE(raw);
    const QStringList pages = raw->split(QLatin1Char('\f'));
    QString joined, firstPage = pages[0];
    for (const QString &p : pages)
        joined += QString(p).remove(QRegularExpression(QStringLiteral("Strona \\d+")));
    const auto squeeze = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s+"))); };
    EXPECT_TRUE(squeeze(joined).contains(squeeze(text)));
    // Every word stands whole on one line: none is cut at a line or page end.
    const QStringList words = text.split(QLatin1Char(' '));
    for (const QString &w : words)
        ASSERT_TRUE(joined.contains(QRegularExpression(QStringLiteral("(^|\\s)%1(\\s|$)").arg(w)))) << w.toStdString();
    EXPECT_TRUE(firstPage.contains(words.first()));
    // The last word is not on the first page, so the text must have crossed at least one page
    // break.
    EXPECT_FALSE(firstPage.contains(QRegularExpression(QStringLiteral("(^|\\s)%1(\\s|$)").arg(words.last()))));
    // The data row is laid out after the long text, so it must land on the last page.
    EXPECT_TRUE(pages[info->pages - 1].contains(QStringLiteral("Ostatni wiersz")));
}

// A folder that does not exist makes the export fail, and no file may be left at that path.
TEST_F(ReportPdf, FailedPdfLeavesNoFileAndKeepsAnOldOne)
{
    openGrouped();
    EXPECT_FALSE(rpt.exportPdf(dir.filePath(QStringLiteral("missing/folder/x.pdf"))));
    EXPECT_FALSE(rpt.errorMessage().isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing/folder/x.pdf"))));

    const QString old = pdf(QStringLiteral("old.pdf"));
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    const int pages = rpt.pageCount();
    // The ranges are: a first page below 1, a first page after the last, a last page past the end,
    // and a negative first page. Each must be refused as a page range error, with old.pdf left
    // unchanged.
    for (const auto &[first, last] : std::vector<std::pair<int, int>>{{0, 1}, {2, 1}, {1, pages + 1}, {-1, 2}}) {
        EXPECT_FALSE(rpt.exportPdf(old, first, last)) << first << "-" << last;
        EXPECT_TRUE(rpt.errorMessage().contains(QStringLiteral("zakres stron")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("old"));
        f.close();
    }
    // Only old.pdf may remain, so the failed exports left no other files in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.pdf")});
}

// Pages 2 to 3 give a two-page file, yet the numbering keeps the whole report's count and each
// page's place in it; page 1 is absent.
TEST_F(ReportPdf, PageRangeWritesOnlyThosePages)
{
    DZ_REQUIRE_POPPLER();
    openGrouped();
    const QString file = pdf(QStringLiteral("range.pdf"));
    ASSERT_TRUE(rpt.exportPdf(file, 2, 3));
    const auto info = testsupport::pdfInfo(file);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pages, 2);
    const auto text = testsupport::pdfText(file);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains(QStringLiteral("Strona 2 z %1").arg(rpt.pageCount())));
    EXPECT_FALSE(text->contains(QStringLiteral("Strona 1 z")));
}

// Keeps a copy of each job it is given; when fail is set it fills the error text and returns
// false.
class RecordingSink : public report::PrintSink {
public:
    std::vector<report::PrintJob> jobs;
    bool fail = false;
    bool print(const report::PrintJob &job, QString *error) override
    {
        jobs.push_back(job);
        if (fail)
            *error = QStringLiteral("Drukarka odłączona.");
        return !fail;
    }
};

TEST_F(ReportPdf, PrintOutHandsThePageSettingsToTheSink)
{
    openGrouped();
    auto sink = std::make_shared<RecordingSink>();
    // setPrintSink returns the sink it replaces; that sink is put back further down, so later
    // tests print through it again.
    const auto previous = report::setPrintSink(sink);
    // The argument order is driver, printer name, then port, as the job fields checked below show.
    rpt.selectPrinter(QStringLiteral("HP LaserJet"), QStringLiteral("Biuro"), QStringLiteral("ipp://biuro"));
    rpt.setPaperSource(15);
    rpt.setPaperOrientation(2);
    rpt.setPaperSize(11);
    // Arguments are 3 copies, collated, pages 2 to 4.
    EXPECT_TRUE(rpt.printOut(3, true, 2, 4));
    ASSERT_EQ(sink->jobs.size(), 1u);
    const report::PrintJob &job = sink->jobs[0];
    EXPECT_EQ(job.printerName, QStringLiteral("Biuro"));
    EXPECT_EQ(job.driverName, QStringLiteral("HP LaserJet"));
    EXPECT_EQ(job.port, QStringLiteral("ipp://biuro"));
    EXPECT_EQ(job.source, 15);
    EXPECT_EQ(job.orientation, 2);
    EXPECT_EQ(job.size, 11);
    EXPECT_EQ(job.copies, 3);
    EXPECT_TRUE(job.collate);
    EXPECT_EQ(job.firstPage, 2);
    EXPECT_EQ(job.lastPage, 4);
    EXPECT_EQ(job.pageCount, rpt.pageCount());
    QString error;
    // The job can write its own pages to a PDF; here only page 1 is written.
    EXPECT_TRUE(job.writePdf(pdf(QStringLiteral("job.pdf")), 1, 1, &error)) << error.toStdString();

    sink->fail = true;
    EXPECT_FALSE(rpt.printOut(1, false));
    // The sink's error text becomes the report's errorMessage unchanged.
    EXPECT_EQ(rpt.errorMessage(), QStringLiteral("Drukarka odłączona."));
    report::setPrintSink(previous);
    // With the earlier sink back, printing is expected to fail and to leave an error message.
    EXPECT_FALSE(rpt.printOut(1, false));
    EXPECT_FALSE(rpt.errorMessage().isEmpty());
}

using testsupport::baseline;
using testsupport::mm;

// Margins are the definition's, in millimetres; mm() converts them to points when they are
// compared with the page.
struct MarginCase {
    const char *name;
    const char *definition;
    int paperSize;
    int orientation;
    double left, top, right, bottom;  // mm
};

class ReportMargins : public ReportPdf, public ::testing::WithParamInterface<MarginCase> {};

// Every page keeps the definition's margins on all four sides, whatever paper it is put on.
TEST_P(ReportMargins, EveryPageKeepsItsMargins)
{
    DZ_REQUIRE_POPPLER();
    const MarginCase &c = GetParam();
    ASSERT_TRUE(rpt.open(kData + QLatin1Char('/') + QLatin1String(c.definition))) << rpt.errorMessage().toStdString();
    Recordset rows = statementRows();
    rpt.setData(rows);
    rpt.setParameter(QStringLiteral("{?Okres}"), QStringLiteral("Rozliczenie za miesiąc Styczeń 2026 r."));
    rpt.setPaperSize(c.paperSize);
    rpt.setPaperOrientation(c.orientation);
    const QString file = pdf(QStringLiteral("margins.pdf"));
    ASSERT_TRUE(rpt.exportPdf(file)) << rpt.errorMessage().toStdString();
    const auto pages = testsupport::pdfWords(file);
    ASSERT_TRUE(pages);
    ASSERT_EQ(int(pages->size()), rpt.pageCount());
    for (std::size_t i = 0; i < pages->size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        const testsupport::PdfPage &page = (*pages)[i];
        // The inked box of each page must stay within every margin, to half a point.
        const QRectF ink = page.inked();
        ASSERT_FALSE(ink.isNull());
        EXPECT_GE(ink.left(), mm(c.left) - 0.5);
        EXPECT_GE(ink.top(), mm(c.top) - 0.5);
        EXPECT_LE(ink.right(), page.size.width() - mm(c.right) + 0.5);
        EXPECT_LE(ink.bottom(), page.size.height() - mm(c.bottom) + 0.5);
    }
}

// On A5 the grouped definition is wider than the content box; the layout draws it smaller rather
// than past the right margin, so the margins still hold. rows.xml cases use 10 mm margins.
INSTANTIATE_TEST_SUITE_P(Cases, ReportMargins,
                         ::testing::Values(MarginCase{"AsDefined", "grouped.xml", 0, 0, 15, 12, 15, 12},
                                           MarginCase{"Landscape", "grouped.xml", 9, 2, 15, 12, 15, 12},
                                           MarginCase{"A5NarrowerThanTheDefinition", "grouped.xml", 11, 1, 15, 12, 15,
                                                      12},
                                           MarginCase{"DefinitionWithoutMargins", "rows.xml", 0, 0, 10, 10, 10, 10},
                                           MarginCase{"WithoutMarginsOnA5", "rows.xml", 11, 2, 10, 10, 10, 10}),
                         [](const auto &info) { return std::string(info.param.name); });

// A row's fields share one baseline; a growing field wraps inside its own row (the row
// grows), and a one-line field too long for its box stays in it, smaller or cut.
TEST_F(ReportPdf, FieldsOfARowShareTheBaselineAndStayInTheirBoxes)
{
    DZ_REQUIRE_POPPLER();
    ASSERT_TRUE(rpt.open(kData + QStringLiteral("/rows.xml"))) << rpt.errorMessage().toStdString();
    const QString longText = QStringLiteral("Kołnierz ortopedyczny piankowy z usztywnieniem, rozmiar uniwersalny, "
                                            "dla dorosłych i młodzieży");
    const QString longRemark = QStringLiteral("Zamiennik-wyrobu-Brzęczyszczykiewicza-na-zamówienie");
    Recordset rows({{"Lp", FieldType::Integer},
                    {"Opis", FieldType::Text},
                    {"Uwagi", FieldType::Text},
                    {"Kwota", FieldType::Currency}});
    struct Row {
        QString opis, uwagi;
    };
    // The rows combine short and long descriptions, short and long remarks, and an empty remark;
    // the long remark is a single unbroken word that cannot wrap.
    const Row table[] = {{QStringLiteral("Stabilizator"), QStringLiteral("brak")},
                         {longText, QStringLiteral("pilne")},
                         {QStringLiteral("Orteza"), longRemark},
                         {longText, longRemark},
                         {QStringLiteral("Pas"), QString()}};
    int lp = 0;
    for (const Row &r : table)
        rows.appendRow({Value(++lp), Value(r.opis), Value(r.uwagi), Value(Currency::fromWhole(1000 + lp))});
    rpt.setData(rows);
    const QString file = pdf(QStringLiteral("rows.pdf"));
    ASSERT_TRUE(rpt.exportPdf(file)) << rpt.errorMessage().toStdString();
    const auto pages = testsupport::pdfWords(file);
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->size(), 1u);
    const std::vector<testsupport::PdfWord> &words = pages->front().words;

    // The row numbers stand first in their rows, at the left margin.
    const double left = mm(10);
    // Row numbers are the words that begin within the first 10 mm of the content box and read as
    // positive integers.
    std::vector<const testsupport::PdfWord *> firsts;
    for (const testsupport::PdfWord &w : words)
        if (w.box.left() < left + mm(10) - 1 && w.text.toInt() > 0)
            firsts.push_back(&w);
    ASSERT_EQ(firsts.size(), std::size(table));
    // The remark column spans 70 to 100 mm from the left margin and the full page height.
    const QRectF uwagi(left + mm(70), 0, mm(30), pages->front().size.height());
    for (std::size_t r = 0; r < firsts.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r + 1));
        // A row runs from just above its number to the top of the next row's number; the last row
        // is given 30 mm.
        const double top = firsts[r]->box.top() - 1;
        const double end = r + 1 < firsts.size() ? firsts[r + 1]->box.top() : firsts[r]->box.bottom() + mm(30);
        int onBaseline = 0;
        for (const testsupport::PdfWord &w : words) {
            // Skips words whose centre lies above the row, words that begin at or after its end,
            // and the page number.
            if (w.box.center().y() < top || w.box.top() >= end || w.text.startsWith(QStringLiteral("Strona")))
                continue;
            // Nothing of a row reaches below where the next row begins.
            EXPECT_LE(w.box.bottom(), end + 0.5) << w.text.toStdString();
            // A word whose top lies above the bottom of the row number stands on the row's first
            // line.
            if (w.box.top() < firsts[r]->box.bottom()) {
                // On the row's first line: the same baseline as its number.
                EXPECT_NEAR(baseline(w), baseline(*firsts[r]), 0.3) << w.text.toStdString();
                ++onBaseline;
            }
            // Words that begin in the remark column must end inside it, so the long unbroken
            // remark must be shrunk or cut rather than run on.
            if (w.box.left() >= uwagi.left() - 0.5 && w.box.left() < uwagi.right() - 1) {
                EXPECT_LE(w.box.right(), uwagi.right() + 0.5) << w.text.toStdString();
            }
        }
        // At least three fields share the first line, so every row is checked against more than
        // its number.
        EXPECT_GE(onBaseline, 3);
    }
}

TEST_F(ReportPdf, FailedWriteSaysWhyInPolishAndKeepsTheSystemsWords)
{
    openGrouped();
    const QString file = pdf(QStringLiteral("full.pdf"));
    // A file size limit cuts the write short, as a full disk does.
    rlimit saved{};
    // A 4096-byte file size limit makes the write fail with EFBIG. SIGXFSZ is ignored so the
    // process gets the error instead of being ended by the signal.
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    QStringList logged;
    reasons::setLogSink([&logged](const QString &text) { logged << text; });
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = rpt.exportPdf(file);
    // The limit and the signal are restored right after the export, before any check, so a failing
    // check cannot leave them changed for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    reasons::setLogSink({});
    EXPECT_FALSE(written);
    // The message is the sentence, a CR LF, then the Polish reason in brackets; the C library's
    // own words are not part of it.
    EXPECT_EQ(rpt.errorMessage().toStdString(),
              QStringLiteral("Nie można zapisać pliku %1.\r\n[plik przekracza dopuszczalny rozmiar]")
                  .arg(file)
                  .toStdString());
    // The C library's words for EFBIG go to the log instead.
    EXPECT_TRUE(logged.join(QLatin1Char('\n')).contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << logged.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFile::exists(file));

    // A missing folder gives the ENOENT reason in the same form.
    EXPECT_FALSE(rpt.exportPdf(dir.filePath(QStringLiteral("brak/x.pdf"))));
    EXPECT_EQ(rpt.errorMessage().toStdString(),
              QStringLiteral("Nie można zapisać pliku %1.\r\n[plik lub folder nie istnieje]")
                  .arg(dir.filePath(QStringLiteral("brak/x.pdf")))
                  .toStdString());
    EXPECT_FALSE(rpt.errorDetail().isEmpty());
}

}  // namespace
