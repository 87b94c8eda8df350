/*
 * Checks the print options against the fixed FakePrinters list: what creation selects, how size
 * and bin writes stay within their lists, the fallback bin name, the order of PrinterSelect and
 * Changed, and how Init treats the first selection. It also checks the CUPS options and bin codes
 * the sinks build, with no scheduler involved. Events records each signal as one line of text, so
 * a whole sequence of signals can be compared in a single check.
 */
#include "printing/printers.h"
#include "printing/printsinks.h"
#include "printing/tests/fakeprinters.h"
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using printing::Printers;
using printing::testing::FakePrinters;

// Records the events of an options object, in order.
struct Events {
    QStringList seen;
    explicit Events(Printers &p)
    {
        QObject::connect(&p, &Printers::PrinterSelect, [this](const QString &name) { seen << "PrinterSelect " + name; });
        QObject::connect(&p, &Printers::Changed,
                         [this](int o, int c, const QString &src, const QString &size, int pages, int from, int to,
                                const QString &drv, const QString &port, bool sort) {
                             // The line lists orientation, copies, [bin name], [size name], page
                             // type, from, to, driver, port and sort, with sort shown as 1 or 0.
                             seen << QStringLiteral("Changed %1 %2 [%3] [%4] %5 %6 %7 %8 %9 %10")
                                         .arg(o).arg(c).arg(src, size).arg(pages).arg(from).arg(to).arg(drv, port)
                                         .arg(sort);
                         });
    }
};

TEST(Printers, CreationSelectsTheDefaultPrinterWithItsBinPaperAndCopies)
{
    FakePrinters fake;
    Printers p(&fake);
    EXPECT_EQ(p.PrinterName(), QStringLiteral("Biuro HP"));
    EXPECT_EQ(p.DriverName(), QStringLiteral("HP LaserJet 4250"));
    EXPECT_EQ(p.Port(), QStringLiteral("ipp://10.0.0.5/printers/hp"));
    EXPECT_EQ(p.Source(), 15);
    EXPECT_EQ(p.Size(), 9);
    EXPECT_EQ(p.SizeStr(), QStringLiteral("A4"));
    EXPECT_EQ(p.Copies(), 1);  // the printer reports 0
    EXPECT_EQ(p.PageOrientation(), 0);
    EXPECT_EQ(p.PageOrientationDefault(), 1);
    EXPECT_EQ(p.SourcesColl(), (QStringList{"Automatyczny", "Podajnik 1", "Podajnik 2"}));
    EXPECT_EQ(p.SizesColl().size(), 42);
    // Position 41 is the last of the 42 names, and the position is the paper code.
    EXPECT_EQ(p.SizesColl().at(41), QStringLiteral("Fanfold Legal German"));
}

TEST(Printers, NoPrinterInstalledSelectsNothing)
{
    FakePrinters fake;
    fake.list.clear();
    Printers p(&fake);
    EXPECT_FALSE(p.hasPrinters());
    EXPECT_TRUE(p.PrinterName().isEmpty());
    EXPECT_TRUE(p.DriverName().isEmpty());
    EXPECT_TRUE(p.SourcesColl().isEmpty());
    // With nothing installed, no printer is selected, so no bin list is ever asked for.
    EXPECT_TRUE(fake.binQueries.empty());
}

struct SizeWrite {
    int code;
    int expected;
};

TEST(Printers, SizeAndSourceWritesKeepToTheirLists)
{
    FakePrinters fake;
    Printers p(&fake);
    // The size is reset to 9 before each write. Then 42 and -1, outside 0..41, leave 9, while 0,
    // 11 and 41 are stored.
    for (const SizeWrite &w : {SizeWrite{42, 9}, SizeWrite{-1, 9}, SizeWrite{11, 11}, SizeWrite{0, 0}, SizeWrite{41, 41}}) {
        p.setSize(9);
        p.setSize(w.code);
        EXPECT_EQ(p.Size(), w.expected) << w.code;
    }
    // The name match ignores case, so "a5" gives code 11. "A6" matches no name and leaves 11 in
    // place.
    p.setSizeStr(QStringLiteral("a5"));
    EXPECT_EQ(p.Size(), 11);
    p.setSizeStr(QStringLiteral("A6"));
    EXPECT_EQ(p.Size(), 11);

    // Bins are reported as 15, 1, 2: a position stores the code found there.
    p.setSource(0);
    EXPECT_EQ(p.Source(), 15);
    p.setSource(2);
    EXPECT_EQ(p.Source(), 2);
    EXPECT_EQ(p.Sources(), QStringLiteral("Podajnik 2"));
    // Position 3 is past the three bins and -1 is before them, so both are ignored.
    p.setSource(3);
    EXPECT_EQ(p.Source(), 2);
    p.setSource(-1);
    EXPECT_EQ(p.Source(), 2);
    p.setSourceStr(QStringLiteral("podajnik 1"));
    EXPECT_EQ(p.Source(), 1);
    // A name that is not in the bin list leaves code 1 in place.
    p.setSourceStr(QStringLiteral("Kaseta"));
    EXPECT_EQ(p.Source(), 1);
}

TEST(Printers, SourceNameFallsBackToTheFirstBin)
{
    FakePrinters fake;
    fake.list[0].defaultSource = 99;  // a code the printer does not list
    Printers p(&fake);
    // The unlisted code is kept as it is. Only the name falls back to the first bin.
    EXPECT_EQ(p.Source(), 99);
    EXPECT_EQ(p.Sources(), QStringLiteral("Automatyczny"));
    EXPECT_EQ(p.SourceStr(), QStringLiteral("Automatyczny"));
}

TEST(Printers, SelectionRaisesPrinterSelectThenChanged)
{
    FakePrinters fake;
    Printers p(&fake);
    Events events(p);
    // An empty name fails. An unknown name also fails, yet it is stored as PrinterName while the
    // driver stays the old one, and neither case raises a signal.
    EXPECT_FALSE(p.SetPrinter(QString()));
    EXPECT_FALSE(p.SetPrinter(QStringLiteral("Nieznana")));
    EXPECT_EQ(p.PrinterName(), QStringLiteral("Nieznana"));
    EXPECT_EQ(p.DriverName(), QStringLiteral("HP LaserJet 4250"));
    EXPECT_TRUE(events.seen.isEmpty());

    p.setPagesType(2);
    p.setPagesFrom(3);
    p.setPagesTo(4);
    p.setSort(true);
    // The match ignores case, and the page choices set above come back in Changed.
    ASSERT_TRUE(p.SetPrinter(QStringLiteral("ETYKIETY")));
    // The label printer's two copies, its empty bin name, the size "Default", the pages 2 3 4 and
    // sort 1 all appear in the single Changed after PrinterSelect.
    EXPECT_EQ(events.seen, (QStringList{"PrinterSelect ETYKIETY",
                                        "Changed 1 2 [] [Default] 2 3 4 Zebra ZD420 usb://Zebra/ZD420 1"}));
    // A printer without bins keeps its default bin code; its unknown paper becomes "Default".
    EXPECT_EQ(p.Source(), 7);
    EXPECT_EQ(p.Sources(), QString());
    EXPECT_EQ(p.Size(), 0);
    EXPECT_EQ(p.Copies(), 2);
}

TEST(Printers, FirstSelectionAfterInitKeepsChoicesLaterOnesReset)
{
    FakePrinters fake;
    Printers p(&fake);
    p.setSize(11);
    p.setSource(1);  // code 1
    int orientation = 2;
    QString start;
    QStringList seen;
    // Init has already set PagesTo to the page count, 7, when the opener runs.
    const int result = p.Init(7, orientation, start, [&](Printers &opts) {
        EXPECT_EQ(opts.PagesTo(), 7);
        EXPECT_TRUE(opts.SetPrinter(QStringLiteral("Biuro HP")));
        seen << QStringLiteral("%1 %2 %3").arg(opts.PageOrientation()).arg(opts.Source()).arg(opts.Size());
        opts.setPageOrientation(1);
        EXPECT_TRUE(opts.SetPrinter(QStringLiteral("Biuro HP")));
        seen << QStringLiteral("%1 %2 %3").arg(opts.PageOrientation()).arg(opts.Source()).arg(opts.Size());
        return 0;
    });
    EXPECT_EQ(result, 0);
    // The first selection keeps orientation 2, bin 1 and size 11. The second brings back bin 15
    // and size 9 and, despite setPageOrientation(1), orientation 2.
    EXPECT_EQ(seen, (QStringList{"2 1 11", "2 15 9"}));
}

TEST(Printers, InitWithoutADialogIsAFailure)
{
    FakePrinters fake;
    Printers p(&fake);
    int orientation = 0;
    QString start;
    // An empty opener yields a failure code, neither confirmed (0) nor cancelled (1).
    const int result = p.Init(3, orientation, start, {});
    EXPECT_NE(result, 0);
    EXPECT_NE(result, 1);
}

struct OptionCase {
    const char *name;
    report::PrintJob job;
    QStringList expected;
};

report::PrintJob job(int copies, bool collate, int first, int last, int size, int source, int orientation)
{
    report::PrintJob j;
    j.copies = copies;
    j.collate = collate;
    j.firstPage = first;
    j.lastPage = last;
    j.size = size;
    j.source = source;
    j.orientation = orientation;
    return j;
}

class CupsOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(CupsOptions, MapTheJobForTheScheduler)
{
    // By position these give codes: "auto" 7, "tray-1" 257, "tray-2" 258 and "manual" 4.
    const std::vector<QString> sources = {QStringLiteral("auto"), QStringLiteral("tray-1"), QStringLiteral("tray-2"),
                                          QStringLiteral("manual")};
    EXPECT_EQ(printing::cupsOptions(GetParam().job, sources), GetParam().expected);
}

// Code 258 finds "tray-2". Code 300 matches no keyword and is left out, and orientation 0 and size
// 0 add nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, CupsOptions,
    ::testing::Values(
        OptionCase{"AllPagesDefaults", job(1, false, 0, 0, 0, 0, 0), {"copies=1", "collate=false"}},
        OptionCase{"RangeA5Landscape", job(2, true, 2, 3, 11, 0, 2),
                   {"copies=2", "collate=true", "page-ranges=2-3", "media=A5", "orientation-requested=4"}},
        OptionCase{"NamedBinPortraitLetter", job(1, false, 0, 0, 1, 7, 1),
                   {"copies=1", "collate=false", "media=Letter", "media-source=auto", "orientation-requested=3"}},
        OptionCase{"NumberedTray", job(1, false, 4, 4, 9, 258, 0),
                   {"copies=1", "collate=false", "page-ranges=4-4", "media=A4", "media-source=tray-2"}},
        OptionCase{"UnknownBinIsLeftToThePrinter", job(1, false, 0, 0, 0, 300, 0), {"copies=1", "collate=false"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BinCodes, KnownKeywordsTakeFixedCodesOthersCountFrom256)
{
    EXPECT_EQ(printing::binCodeFor(QStringLiteral("auto"), 5), 7);
    EXPECT_EQ(printing::binCodeFor(QStringLiteral("manual"), 0), 4);
    EXPECT_EQ(printing::binCodeFor(QStringLiteral("main"), 0), 15);
    EXPECT_EQ(printing::binCodeFor(QStringLiteral("tray-3"), 2), 258);
    // "tray-1" at position 0 gives 256, and "manual" gives its fixed code 4.
    EXPECT_EQ(printing::binKeywordFor(4, {QStringLiteral("tray-1"), QStringLiteral("manual")}), QStringLiteral("manual"));
    EXPECT_EQ(printing::binKeywordFor(256, {QStringLiteral("tray-1"), QStringLiteral("manual")}), QStringLiteral("tray-1"));
    // "tray-1" gives 256, not 2, so the reverse lookup is empty.
    EXPECT_EQ(printing::binKeywordFor(2, {QStringLiteral("tray-1")}), QString());
}

}  // namespace
