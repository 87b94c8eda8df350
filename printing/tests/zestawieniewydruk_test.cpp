// The detail statement as it comes out of the printer, read back with pdftotext: where
// its words stand on the page (margins, one baseline per row, columns kept) and its
// heading as a reader sees it.
#include "platform/core/clock.h"
#include "platform/report/report.h"
#include "printing/tests/statementsdb.h"
#include "printing/zestawienierpt.h"
#include "testsupport/pdfwords.h"
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using testsupport::baseline;
using testsupport::mm;

bool isPesel(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{11}$"));
    return digits.match(text).hasMatch();
}

struct PrintCase {
    const char *name;
    int orientation;  // 0 as the definition has it (landscape), 1 portrait chosen when printing
};

// A report database, a folder for the PDF, and the detail statement of a report as the
// print gets it (the clock pinned for its date line).
class Statement : public ::testing::Test {
protected:
    raporttest::RaportDb db;
    QTemporaryDir dir;

    std::unique_ptr<report::Report> printed(std::int64_t id)
    {
        dzclock::Pin pin(QDateTime(QDate(2010, 5, 6), QTime(12, 0)));
        std::unique_ptr<report::Report> out;
        QString msg;
        EXPECT_TRUE(ZestawienieSzczegolyRpt().ShowReportVer20(id, QString(), QString(), 0, out, msg))
            << msg.toStdString();
        return out;
    }
};

class Wydruk : public Statement, public ::testing::WithParamInterface<PrintCase> {
protected:
    // A report of 80 positions (two pages or more), every fifth with a name far longer than its column.
    std::unique_ptr<report::Report> statement()
    {
        db.conn().execute(QStringLiteral("Update T_USTAWIENIA Set NazwaSwiadcz = 'Ortopedia Sp. z o.o.', "
                                         "AdrKod = '80-208', AdrMiasto = 'Gdańsk', AdrUlica = 'Grunwaldzka 12'"));
        statementstest::Raport r;
        r.typ = "Z";
        const std::int64_t id = statementstest::addRaport(db.conn(), r);
        for (int i = 0; i < 80; ++i) {
            const QByteArray numer = QStringLiteral("Z/%1").arg(i + 1).toUtf8();
            const QByteArray pesel = QString::number(44051401300LL + i).toUtf8();
            statementstest::Pozycja p;
            p.numer = numer.constData();
            p.pesel = pesel.constData();
            p.brutto = "1234.50";
            p.refundacja = "1000.00";
            if (i % 5 == 2) {
                p.imie = "KONSTANTYNOPOLITAŃCZYKOWIANECZKA";
                p.nazwisko = "BRZĘCZYSZCZYKIEWICZ-WIŚNIEWSKA";
            }
            statementstest::addPozycja(db.conn(), id, p);
        }
        return printed(id);
    }
};

TEST_P(Wydruk, DetailStatementKeepsMarginsBaselinesAndColumns)
{
    DZ_REQUIRE_POPPLER();
    const std::unique_ptr<report::Report> r = statement();
    ASSERT_TRUE(r);
    if (GetParam().orientation)
        r->setPaperOrientation(GetParam().orientation);
    const QString file = dir.filePath(QStringLiteral("zestawienie.pdf"));
    ASSERT_TRUE(r->exportPdf(file)) << r->errorMessage().toStdString();
    // To look at it: DZ_PRINT_SHOTS=<folder> keeps a copy.
    if (qEnvironmentVariableIsSet("DZ_PRINT_SHOTS"))
        QFile::copy(file,
                    qEnvironmentVariable("DZ_PRINT_SHOTS")
                        + QStringLiteral("/zestawienie-%1.pdf").arg(GetParam().name));
    const auto pages = testsupport::pdfWords(file);
    ASSERT_TRUE(pages);
    ASSERT_GE(pages->size(), 2u);

    // The definition's content is 267 mm wide between margins of 15 and 12 mm; on a
    // portrait sheet it is drawn smaller to keep them.
    const double scale = GetParam().orientation == 1 ? (210.0 - 30.0) / 267.0 : 1.0;
    int rows = 0;
    for (std::size_t i = 0; i < pages->size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        const testsupport::PdfPage &page = (*pages)[i];
        const QRectF ink = page.inked();
        EXPECT_GE(ink.left(), mm(15) - 0.5);
        EXPECT_GE(ink.top(), mm(12) - 0.5);
        EXPECT_LE(ink.right(), page.size.width() - mm(15) + 0.5);
        EXPECT_LE(ink.bottom(), page.size.height() - mm(12) + 0.5);

        std::vector<const testsupport::PdfWord *> pesels;
        for (const testsupport::PdfWord &w : page.words)
            if (isPesel(w.text))
                pesels.push_back(&w);
        ASSERT_FALSE(pesels.empty());
        rows += int(pesels.size());
        const double nameLeft = mm(15) + mm(25) * scale, nameRight = mm(15) + mm(80) * scale;
        const double rowHeight = mm(5) * scale;
        for (std::size_t k = 0; k < pesels.size(); ++k) {
            const testsupport::PdfWord &pesel = *pesels[k];
            // The row's band: from its own top to where the next one begins.
            const double top = pesel.box.top() - 1;
            const double end = k + 1 < pesels.size() ? pesels[k + 1]->box.top() - 1 : top + rowHeight;
            EXPECT_NEAR(end - top, rowHeight, 0.5) << pesel.text.toStdString();
            int fields = 0;
            for (const testsupport::PdfWord &w : page.words) {
                if (w.box.bottom() < top || w.box.top() > end || &w == &pesel)
                    continue;
                if (w.box.top() >= pesel.box.bottom() - 0.5) {
                    // What starts below the row's line must belong to the next row.
                    EXPECT_GE(w.box.top(), end - 0.5) << w.text.toStdString();
                    continue;
                }
                ++fields;
                EXPECT_NEAR(baseline(w), baseline(pesel), 0.3)
                    << pesel.text.toStdString() << " " << w.text.toStdString();
                EXPECT_LE(w.box.bottom(), end + 0.5) << w.text.toStdString();
                if (w.box.left() >= nameLeft - 0.5 && w.box.left() < nameRight - 1) {
                    EXPECT_LE(w.box.right(), nameRight + 0.5) << w.text.toStdString();
                }
            }
            EXPECT_GE(fields, 8) << pesel.text.toStdString();
        }
    }
    EXPECT_EQ(rows, 80);

    const auto text = testsupport::pdfText(file, false);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains(QStringLiteral("80-208 Gdańsk, ul.Grunwaldzka 12"))) << text->left(400).toStdString();
}

// A large month's totals are as long as their columns are wide: each must still stand
// apart from the next one, or "600110" and "44 506 794,62" read as one number.
TEST_F(Statement, TotalsAsWideAsTheirColumnsStayApart)
{
    DZ_REQUIRE_POPPLER();
    statementstest::Raport r;
    r.typ = "Z";
    const std::int64_t id = statementstest::addRaport(db.conn(), r);
    for (int i = 0; i < 5; ++i) {
        statementstest::Pozycja p;
        p.numer = "Z/1";
        p.ilosc = 120022;
        p.brutto = "8901358.92";
        p.refundacja = "6000000.00";
        statementstest::addPozycja(db.conn(), id, p);
    }
    const std::unique_ptr<report::Report> out = printed(id);
    ASSERT_TRUE(out);
    const QString file = dir.filePath(QStringLiteral("sumy.pdf"));
    ASSERT_TRUE(out->exportPdf(file)) << out->errorMessage().toStdString();
    const auto pages = testsupport::pdfWords(file);
    ASSERT_TRUE(pages);
    const testsupport::PdfPage &page = pages->back();
    const testsupport::PdfWord *razem = nullptr;
    for (const testsupport::PdfWord &w : page.words)
        if (w.text == QLatin1String("Razem"))
            razem = &w;
    ASSERT_TRUE(razem);
    // The totals' line, left to right: every word a whole group of digits, a gap of at
    // least a millimetre between the totals.
    std::vector<const testsupport::PdfWord *> line;
    for (const testsupport::PdfWord &w : page.words)
        if (&w != razem && std::abs(baseline(w) - baseline(*razem)) < 0.5)
            line.push_back(&w);
    std::sort(line.begin(), line.end(), [](auto *a, auto *b) { return a->box.left() < b->box.left(); });
    QStringList words;
    for (const testsupport::PdfWord *w : line)
        words << w->text;
    EXPECT_EQ(words.join(QLatin1Char(' ')), QStringLiteral("600110 44 506 794,60 30 000 000,00 14 506 794,60"));
    const std::vector<int> lastOfEach{0, 3, 6};  // "600110", "794,60", "000,00"
    for (int k : lastOfEach)
        if (std::size_t(k + 1) < line.size()) {
            EXPECT_GE(line[std::size_t(k + 1)]->box.left() - line[std::size_t(k)]->box.right(), mm(1))
                << words.join(QLatin1Char('|')).toStdString();
        }
}

INSTANTIATE_TEST_SUITE_P(Orientations, Wydruk,
                         ::testing::Values(PrintCase{"AsDefined", 0}, PrintCase{"PortraitChosen", 1}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
