// The preview window driven by keys: paging, Ctrl+P, the print dialog and the job that
// reaches the print sink.
#include "platform/core/datafolder.h"
#include "platform/report/printsink.h"
#include "platform/report/report.h"
#include "printing/printers.h"
#include "printing/tests/fakeprinters.h"
#include "printing/tests/statementsdb.h"
#include "printing/ui/dlgviewreport.h"
#include "printing/zestawienierpt.h"
#include "printing/zestawienieszczegolypersist.h"
#include "testsupport/accelerators.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QComboBox>
#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using testsupport::child;

class RecordingSink : public report::PrintSink {
public:
    std::vector<report::PrintJob> jobs;
    QString failWith;
    bool print(const report::PrintJob &job, QString *error) override
    {
        jobs.push_back(job);
        if (!failWith.isEmpty())
            *error = failWith;
        return failWith.isEmpty();
    }
};

Recordset rows(int count)
{
    Recordset rs({{"Lp", FieldType::Integer}, {"Oddzial", FieldType::Text}, {"Pacjent", FieldType::Text},
                  {"Kwota", FieldType::Currency}});
    for (int i = 1; i <= count; ++i)
        rs.appendRow({Value(i), Value(QStringLiteral("Centrala")), Value(QStringLiteral("Pacjent %1").arg(i)),
                      Value(Currency::fromWhole(i))});
    return rs;
}

void key(QWidget &w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
    QTest::keyClick(target, k, mods);
}

void accelerator(QWidget &w, Qt::Key k)
{
    testsupport::pressAccelerator(w, k);
}

void tabTo(QWidget &d, QWidget *w)
{
    for (int i = 0; i < 20 && QApplication::focusWidget() != w; ++i)
        key(d, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w) << w->objectName().toStdString();
}

class PreviewWindow : public ::testing::Test {
protected:
    report::Report rpt;
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    testsupport::Scripted s;
    // The window's step of laying out the rest, in pages; 0 for the program's own.
    int layoutStep = 0;

    void SetUp() override
    {
        m_previousSource = printing::setPrinterSource(std::make_unique<printing::testing::FakePrinters>());
        m_previousSink = report::setPrintSink(sink);
        ASSERT_TRUE(rpt.open(QStringLiteral(DZ_REPORT_TEST_DATA "/grouped.xml")));
    }
    void TearDown() override
    {
        report::setPrintSink(m_previousSink);
        printing::setPrinterSource(std::move(m_previousSource));
    }
    // Shows the report (the fixture's unless another is given); the script plays the user
    // in the window.
    void view(std::function<void(printing::dlgViewReport &)> script) { view(rpt, std::move(script)); }
    // The detail statement of report `id` as the preview gets it; null (a failure noted) when it cannot be made.
    static std::unique_ptr<report::Report> longStatement(std::int64_t id)
    {
        std::unique_ptr<report::Report> statement;
        QString msg;
        EXPECT_TRUE(ZestawienieSzczegolyRpt().ShowReportVer10(id, QString(), QString(), 0, statement, msg))
            << msg.toStdString();
        return statement;
    }
    void view(report::Report &shown, std::function<void(printing::dlgViewReport &)> script)
    {
        s.expectDialog([script](QDialog &d) {
            QApplication::setActiveWindow(&d);
            script(static_cast<printing::dlgViewReport &>(d));
            d.close();
        });
        printing::dlgViewReport w;
        w.setLayoutStep(layoutStep);
        w.Init(shown, QStringLiteral("Zestawienie szczegółowe"));
    }
    // Runs the event loop a pass at a time until `done` holds, and says whether it does.
    // The bound is a number of passes, far more than any test needs: a slow machine takes
    // longer, never fails for it.
    static bool runEventsUntil(const std::function<bool()> &done)
    {
        for (int pass = 0; pass < 100000 && !done(); ++pass)
            QApplication::processEvents();
        return done();
    }

private:
    std::unique_ptr<printing::PrinterSource> m_previousSource;
    std::shared_ptr<report::PrintSink> m_previousSink;
};

TEST_F(PreviewWindow, ShowsTheReportMaximisedAtFullSize)
{
    rpt.setData(rows(130));
    view([&](printing::dlgViewReport &w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Zestawienie szczegółowe"));
        EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
        auto *viewer = child<QPrintPreviewWidget>(w, "CRViewer");
        EXPECT_DOUBLE_EQ(viewer->zoomFactor(), 1.0);
        EXPECT_EQ(viewer->pageCount(), rpt.pageCount());
        EXPECT_EQ(child<QLabel>(w, "lblPages")->text(), QStringLiteral("z %1").arg(rpt.pageCount()));
        EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(w, "Command1"));
    });
}

TEST_F(PreviewWindow, CtrlPOpensThePrintDialogAndCancelPrintsNothing)
{
    rpt.setData(rows(130));
    view([&](printing::dlgViewReport &w) {
        s.expectDialog([&](QDialog &d) {
            QApplication::setActiveWindow(&d);
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Drukuj"));
            key(d, Qt::Key_Escape);
        });
        tabTo(w, child<QSpinBox>(w, "spnPage"));
        key(w, Qt::Key_P, Qt::ControlModifier);
    });
    EXPECT_TRUE(sink->jobs.empty());
}

TEST_F(PreviewWindow, PrintsWithTheOptionsChosenInTheDialog)
{
    rpt.setData(rows(130));
    view([&](printing::dlgViewReport &w) {
        s.expectDialog([&](QDialog &d) {
            QApplication::setActiveWindow(&d);
            tabTo(d, child<QComboBox>(d, "cbSource"));
            key(d, Qt::Key_Down);
            key(d, Qt::Key_Down);  // "Podajnik 2"
            accelerator(d, Qt::Key_M);
            key(d, Qt::Key_L, Qt::AltModifier);
            key(d, Qt::Key_A, Qt::ControlModifier);
            testsupport::type(QApplication::focusWidget(), QStringLiteral("2"));
            accelerator(d, Qt::Key_R);
            accelerator(d, Qt::Key_S);
            key(d, Qt::Key_Tab);
            key(d, Qt::Key_A, Qt::ControlModifier);
            testsupport::type(QApplication::focusWidget(), QStringLiteral("2"));
            key(d, Qt::Key_Return);
        });
        accelerator(w, Qt::Key_P);  // the "&P" button
    });
    ASSERT_EQ(sink->jobs.size(), 1u);
    const report::PrintJob &job = sink->jobs[0];
    EXPECT_EQ(job.printerName, QStringLiteral("Biuro HP"));
    EXPECT_EQ(job.driverName, QStringLiteral("HP LaserJet 4250"));
    EXPECT_EQ(job.port, QStringLiteral("ipp://10.0.0.5/printers/hp"));
    EXPECT_EQ(job.source, 2);
    EXPECT_EQ(job.orientation, 2);
    EXPECT_EQ(job.size, 9);
    EXPECT_EQ(job.copies, 2);
    EXPECT_TRUE(job.collate);
    EXPECT_EQ(job.firstPage, 2);
    // The range ends where the report ends, as laid out when the dialog opened (portrait).
    EXPECT_EQ(job.lastPage, 3);
    EXPECT_EQ(rpt.paperOrientation(), 2);
}

TEST_F(PreviewWindow, CurrentPageIsThePageShownAlsoBeyondTheFirstBlock)
{
    rpt.setData(rows(1200));
    const int wanted = printing::dlgViewReport::PagesPerBlock + 3;
    ASSERT_GT(rpt.pageCount(), wanted);
    view([&](printing::dlgViewReport &w) {
        tabTo(w, child<QSpinBox>(w, "spnPage"));
        key(w, Qt::Key_A, Qt::ControlModifier);
        testsupport::type(QApplication::focusWidget(), QString::number(wanted));
        EXPECT_EQ(w.currentPage(), wanted);
        s.expectDialog([&](QDialog &d) {
            QApplication::setActiveWindow(&d);
            tabTo(d, child<QRadioButton>(d, "obPages0"));
            key(d, Qt::Key_Down);  // the next option: "&Bieżąca strona"
            EXPECT_TRUE(child<QRadioButton>(d, "obPages1")->isChecked());
            key(d, Qt::Key_Return);
        });
        key(w, Qt::Key_P, Qt::ControlModifier);
    });
    ASSERT_EQ(sink->jobs.size(), 1u);
    EXPECT_EQ(sink->jobs[0].firstPage, wanted);
    EXPECT_EQ(sink->jobs[0].lastPage, wanted);
}

TEST_F(PreviewWindow, PrintFailureIsShown)
{
    rpt.setData(rows(10));
    sink->failWith = QStringLiteral("Nie można wydrukować raportu na drukarce Biuro HP.");
    s.expectMessage(QStringLiteral("Nie można wydrukować raportu na drukarce Biuro HP."), ui::MsgOk, ui::MsgCritical);
    view([&](printing::dlgViewReport &w) {
        s.expectDialog([&](QDialog &d) {
            QApplication::setActiveWindow(&d);
            key(d, Qt::Key_Return);
        });
        key(w, Qt::Key_P, Qt::ControlModifier);
    });
    EXPECT_EQ(sink->jobs.size(), 1u);
}

TEST_F(PreviewWindow, WithoutPrintersThePrintActionDoesNothing)
{
    auto empty = std::make_unique<printing::testing::FakePrinters>();
    empty->list.clear();
    const auto fake = printing::setPrinterSource(std::move(empty));
    rpt.setData(rows(10));
    view([&](printing::dlgViewReport &w) { key(w, Qt::Key_P, Qt::ControlModifier); });
    EXPECT_TRUE(sink->jobs.empty());
    printing::setPrinterSource(std::make_unique<printing::testing::FakePrinters>());
}

struct KeyStep {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
};

struct PagingCase {
    const char *name;
    std::vector<KeyStep> keys;
    int page;      // 0: the last page
    int previous;  // pages before `page` (the last page less this)
};

class PreviewPaging : public PreviewWindow, public ::testing::WithParamInterface<PagingCase> {};

// The keys of a viewer page through the whole report, across the blocks of pages shown together.
TEST_P(PreviewPaging, KeysMoveThroughThePages)
{
    rpt.setData(rows(1200));
    const int pages = rpt.pageCount();
    ASSERT_GT(pages, printing::dlgViewReport::PagesPerBlock + 2);
    view([&](printing::dlgViewReport &w) {
        for (const KeyStep &k : GetParam().keys)
            key(w, k.key, k.mods);
        const int wanted = GetParam().page ? GetParam().page : pages - GetParam().previous;
        EXPECT_EQ(w.currentPage(), wanted);
        EXPECT_EQ(child<QSpinBox>(w, "spnPage")->value(), wanted);
        EXPECT_DOUBLE_EQ(child<QPrintPreviewWidget>(w, "CRViewer")->zoomFactor(), 1.0);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PreviewPaging,
    ::testing::Values(
        PagingCase{"PageDown", {{Qt::Key_PageDown, {}}}, 2, 0},
        PagingCase{"PageDownTwiceThenUp", {{Qt::Key_PageDown, {}}, {Qt::Key_PageDown, {}}, {Qt::Key_PageUp, {}}}, 2, 0},
        PagingCase{"PageUpOnTheFirstPage", {{Qt::Key_PageUp, {}}}, 1, 0}, PagingCase{"End", {{Qt::Key_End, {}}}, 0, 0},
        PagingCase{"EndThenPageUp", {{Qt::Key_End, {}}, {Qt::Key_PageUp, {}}}, 0, 1},
        PagingCase{"PageDownOnTheLastPage", {{Qt::Key_End, {}}, {Qt::Key_PageDown, {}}}, 0, 0},
        PagingCase{"EndThenHome", {{Qt::Key_End, {}}, {Qt::Key_Home, {}}}, 1, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PreviewWindow, ZoomFromTheKeysAndTheToolbar)
{
    rpt.setData(rows(130));
    view([&](printing::dlgViewReport &w) {
        auto *bar = child<QToolBar>(w, "tbPodglad");
        QStringList texts;
        for (QAction *a : bar->actions())
            if (!a->text().isEmpty() && !a->isSeparator() && bar->widgetForAction(a)->inherits("QToolButton"))
                texts << a->text();
        EXPECT_EQ(texts,
                  QStringList({QStringLiteral("Pierwsza"), QStringLiteral("Poprzednia"), QStringLiteral("Następna"),
                               QStringLiteral("Ostatnia"), QStringLiteral("Pomniejsz"), QStringLiteral("Powiększ"),
                               QStringLiteral("Szerokość strony"), QStringLiteral("Cała strona")}));
        auto *viewer = child<QPrintPreviewWidget>(w, "CRViewer");
        auto *zoomLabel = child<QLabel>(w, "lblZoom");
        EXPECT_EQ(zoomLabel->text(), QStringLiteral("100%"));
        key(w, Qt::Key_Plus, Qt::ControlModifier);
        EXPECT_NEAR(viewer->zoomFactor(), 1.25, 1e-9);
        EXPECT_EQ(zoomLabel->text(), QStringLiteral("125%"));
        key(w, Qt::Key_Minus, Qt::ControlModifier);
        key(w, Qt::Key_Minus, Qt::ControlModifier);
        EXPECT_NEAR(viewer->zoomFactor(), 0.8, 1e-9);
        EXPECT_EQ(zoomLabel->text(), QStringLiteral("80%"));
        EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(w, "Command1"));
        // Ctrl with the wheel over the pages zooms; the wheel alone leaves the zoom.
        QWidget *pages = viewer->findChild<QGraphicsView *>()->viewport();
        auto wheel = [&](Qt::KeyboardModifiers mods) {
            const QPointF at(pages->width() / 2.0, pages->height() / 2.0);
            QWheelEvent e(at, pages->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, mods, Qt::NoScrollPhase,
                          false);
            QApplication::sendEvent(pages, &e);
        };
        wheel(Qt::ControlModifier);
        EXPECT_NEAR(viewer->zoomFactor(), 1.0, 1e-9);
        wheel(Qt::NoModifier);
        EXPECT_NEAR(viewer->zoomFactor(), 1.0, 1e-9);

        auto click = [&](const char *name) {
            auto *action = w.findChild<QAction *>(QLatin1String(name));
            ASSERT_TRUE(action) << name;
            QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
        };
        click("actFitWidth");
        EXPECT_EQ(viewer->zoomMode(), QPrintPreviewWidget::FitToWidth);
        click("actFitPage");
        EXPECT_EQ(viewer->zoomMode(), QPrintPreviewWidget::FitInView);
        EXPECT_EQ(zoomLabel->text(), QStringLiteral("%1%").arg(qRound(viewer->zoomFactor() * 100)));
        click("actLast");
        EXPECT_EQ(w.currentPage(), rpt.pageCount());
        click("actFirst");
        EXPECT_EQ(w.currentPage(), 1);
    });
}

// A long report shows its first pages before the rest is laid out; the page count
// follows while the window waits for the user.
TEST_F(PreviewWindow, FirstPagesShowBeforeTheWholeReportIsLaidOut)
{
    rpt.setData(rows(30000));
    view([&](printing::dlgViewReport &w) {
        auto *viewer = child<QPrintPreviewWidget>(w, "CRViewer");
        EXPECT_EQ(viewer->pageCount(), printing::dlgViewReport::PagesPerBlock);
        EXPECT_FALSE(rpt.laidOut());
        EXPECT_TRUE(child<QLabel>(w, "lblPages")->text().endsWith(QStringLiteral("…")));
        ASSERT_TRUE(runEventsUntil([&] { return rpt.laidOut(); }));
        EXPECT_EQ(child<QLabel>(w, "lblPages")->text(), QStringLiteral("z %1").arg(rpt.pageCount()));
        EXPECT_EQ(child<QSpinBox>(w, "spnPage")->maximum(), rpt.pageCount());
        EXPECT_EQ(w.currentPage(), 1);
    });
}

// While the rest of a long report is laid out, the window answers the user: a key pages at
// once, and the page count it shows grows in steps from the event loop up to the whole.
// Each step adds at most the pages set for it, however fast the machine lays them out: a
// step of a few pages, which any machine lays out far within the step's own milliseconds,
// shows a step that went by its time alone.
TEST_F(PreviewWindow, AnswersKeysAndCountsPagesInStepsWhileTheRestIsLaidOut)
{
    rpt.setData(rows(100000));
    layoutStep = 3;
    view([&](printing::dlgViewReport &w) {
        auto *pages = child<QLabel>(w, "lblPages");
        ASSERT_FALSE(rpt.laidOut());
        key(w, Qt::Key_PageDown);
        EXPECT_EQ(w.currentPage(), 2);
        EXPECT_FALSE(rpt.laidOut());
        std::vector<int> counts;
        auto note = [&] {
            QString text = pages->text();
            const bool partial = text.endsWith(QStringLiteral("…"));
            const int n = text.remove(QStringLiteral("z ")).remove(QStringLiteral("…")).toInt();
            if (counts.empty() || counts.back() != n)
                counts.push_back(n);
            return partial;
        };
        ASSERT_TRUE(runEventsUntil([&] { return !note(); }));
        ASSERT_TRUE(rpt.laidOut());
        EXPECT_EQ(counts.back(), rpt.pageCount());
        ASSERT_GT(rpt.pageCount(), 10 * layoutStep);
        // The first block, counts between it and the end, the end; never less.
        EXPECT_GE(counts.size(), 3u) << ::testing::PrintToString(counts);
        EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end())) << ::testing::PrintToString(counts);
        EXPECT_EQ(counts.front(), printing::dlgViewReport::PagesPerBlock);
        // A pass of the event loop runs one step: a timer started again in its own timeout
        // waits for the next pass.
        for (std::size_t i = 1; i < counts.size(); ++i)
            ASSERT_LE(counts[i] - counts[i - 1], layoutStep) << "after " << counts[i - 1] << " pages";
        EXPECT_EQ(w.currentPage(), 2);
    });
}

// The detail statement of a long period shows its first block of pages before every row
// is read; the rest is read and laid out while the window answers the user, up to the
// page count of the same statement read whole.
TEST_F(PreviewWindow, StatementShowsItsFirstPagesBeforeEveryRowIsRead)
{
    raporttest::RaportDb db;
    const std::int64_t id = statementstest::addDlugiOkres(db.conn());
    const std::unique_ptr<report::Report> statement = longStatement(id);
    ASSERT_TRUE(statement);
    std::optional<Recordset> whole;
    QString kod, umowa, rodzaj, okres, typ, msg;
    std::int32_t nr = 0;
    ASSERT_TRUE(
        ZestawienieSzczegolyPersist().Load(id, QString(), 0, whole, kod, umowa, nr, rodzaj, okres, typ, msg, false));
    report::Report eager;
    ASSERT_TRUE(eager.open(statement->fileName()));
    eager.setData(*whole);
    ASSERT_GT(eager.pageCount(), printing::dlgViewReport::PagesPerBlock);

    view(*statement, [&](printing::dlgViewReport &w) {
        const report::Rows &rows = statement->rows();
        auto *pages = child<QLabel>(w, "lblPages");
        EXPECT_EQ(child<QPrintPreviewWidget>(w, "CRViewer")->pageCount(), printing::dlgViewReport::PagesPerBlock);
        EXPECT_LT(rows.ready(), rows.count());
        EXPECT_TRUE(pages->text().endsWith(QStringLiteral("…"))) << pages->text().toStdString();
        key(w, Qt::Key_PageDown);
        EXPECT_EQ(w.currentPage(), 2);
        ASSERT_TRUE(runEventsUntil([&] { return statement->laidOut(); }));
        EXPECT_EQ(rows.ready(), rows.count());
        EXPECT_EQ(statement->pageCount(), eager.pageCount());
        EXPECT_EQ(pages->text(), QStringLiteral("z %1").arg(eager.pageCount()));
        EXPECT_EQ(w.currentPage(), 2);
    });
}

// A position gone before the rest of the statement is read: the window keeps the pages it
// shows and the count unknown, a key that needs the rest leaves the page, and the reason
// goes to the error log; nothing wrong is laid out.
TEST_F(PreviewWindow, StatementWhoseRestCannotBeReadKeepsItsFirstPages)
{
    raporttest::RaportDb db;
    const std::int64_t id = statementstest::addDlugiOkres(db.conn());
    const std::unique_ptr<report::Report> statement = longStatement(id);
    ASSERT_TRUE(statement);
    db.conn().execute(QStringLiteral("Delete From T_RAPORTY_POZYCJE Where Id = (Select Max(Id) From T_RAPORTY_POZYCJE "
                                     "Where IdPozKoryg = 0 And Aktywny = '1')"));
    QFile log(DataFolder::file(QStringLiteral("Error.Log")));
    bool played = false;  // to the end: no failure left the window's handlers
    view(*statement, [&](printing::dlgViewReport &w) {
        auto *pages = child<QLabel>(w, "lblPages");
        key(w, Qt::Key_PageDown);
        EXPECT_EQ(w.currentPage(), 2);
        ASSERT_TRUE(runEventsUntil([&] { return log.exists(); }));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(log.readAll().contains("zmieniły się w trakcie odczytu"));
        log.close();
        key(w, Qt::Key_End);
        EXPECT_EQ(w.currentPage(), 2);
        EXPECT_FALSE(statement->laidOut());
        EXPECT_EQ(child<QPrintPreviewWidget>(w, "CRViewer")->pageCount(), printing::dlgViewReport::PagesPerBlock);
        EXPECT_TRUE(pages->text().endsWith(QStringLiteral("…"))) << pages->text().toStdString();
        played = true;
    });
    EXPECT_TRUE(played);
}

}  // namespace
