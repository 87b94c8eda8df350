// The detail statement read in two goes for its preview: the keys and the first rows at
// once, the rest when the layout asks. It must print exactly what the statement read
// whole prints: the same rows in the same order, the same values, pages and totals.
#include "platform/db/connection.h"
#include "platform/report/report.h"
#include "platform/report/tests/pagepicture.h"
#include "printing/tests/statementsdb.h"
#include "printing/zestawieniedane.h"
#include "printing/zestawienierpt.h"
#include "printing/zestawieniestopniowo.h"
#include "printing/zestawienieszczegolypersist.h"
#include <gtest/gtest.h>

namespace {

using reporttest::picture;

class Stopniowo : public ::testing::Test {
protected:
    raporttest::RaportDb db;
    std::int64_t raport = 0;

    void SetUp() override { raport = statementstest::addDlugiOkres(db.conn()); }
};

// Every order and both branch choices: before the rest is read, the rows there are the
// first ones of the statement read whole; once read, every row and every page painted
// is that statement's, the totals included.
TEST_F(Stopniowo, PrintsWhatTheStatementReadWholePrints)
{
    for (const char *kod : {"", "F1"})
        for (int sortWg = 0; sortWg <= 4; ++sortWg) {
            SCOPED_TRACE(::testing::Message() << "branch '" << kod << "' order " << sortWg);
            const QString oddzial = QString::fromLatin1(kod);
            std::optional<Recordset> calosc;
            QString k, umowa, rodzaj, okres, typ, msg;
            std::int32_t nr = 0;
            ASSERT_TRUE(ZestawienieSzczegolyPersist().Load(raport, oddzial, std::uint8_t(sortWg), calosc, k, umowa, nr,
                                                           rodzaj, okres, typ, msg, false))
                << msg.toStdString();
            std::unique_ptr<report::Report> leniwy;
            ASSERT_TRUE(ZestawienieSzczegolyRpt().ShowReportVer10(raport, oddzial, QStringLiteral("Filia Północ"),
                                                                  std::uint8_t(sortWg), leniwy, msg))
                << msg.toStdString();
            const report::Rows &rows = leniwy->rows();
            ASSERT_EQ(rows.count(), calosc->recordCount());
            ASSERT_GT(rows.count(), zestawienie::PozycjeStopniowo::kPierwsze);
            ASSERT_EQ(rows.ready(), zestawienie::PozycjeStopniowo::kPierwsze);

            std::vector<std::pair<int, int>> pola;  // the rows' field, the whole set's
            for (const char *pole : {"Pesel", "Nazwisko", "Nrwniosku", "DataRealizacji", "KodSrodka", "Ilosc", "Brutto",
                                     "Refundacja", "Doplata", "LimitCenowy", "IdPozycja"}) {
                pola.emplace_back(rows.fieldIndex(QLatin1String(pole)), calosc->fieldIndex(QLatin1String(pole)));
                ASSERT_GE(pola.back().first, 0) << pole;
            }
            auto porownaj = [&](int odWiersza, int doWiersza) {
                for (int r = odWiersza; r < doWiersza; ++r)
                    for (const auto &[f, g] : pola)
                        ASSERT_EQ(rows.value(r, f), calosc->valueAt(r, g)) << "row " << r << " field " << f;
            };
            porownaj(0, rows.ready());

            report::Report caly;
            ASSERT_TRUE(caly.open(leniwy->fileName()));
            for (const QString &p : leniwy->parameterFields())
                caly.setParameter(p, leniwy->parameter(p));
            caly.setData(*calosc);
            // The first block of pages comes from the first rows alone.
            leniwy->layOutPages(20);
            ASSERT_FALSE(leniwy->laidOut());
            caly.layOutPages(20);
            for (int page = 0; page < 20; ++page)
                ASSERT_TRUE(picture(*leniwy, page) == picture(caly, page)) << "page " << page + 1 << " before the rest";

            ASSERT_EQ(leniwy->pageCount(), caly.pageCount());
            EXPECT_EQ(rows.ready(), rows.count());
            porownaj(0, rows.count());
            EXPECT_EQ(leniwy->layout().sumValues, caly.layout().sumValues);
            for (int page = 0; page < caly.pageCount(); ++page)
                ASSERT_TRUE(picture(*leniwy, page) == picture(caly, page)) << "page " << page + 1;
        }
}

// The merge and the default order read the index alone, with a branch chosen or not.
TEST_F(Stopniowo, TheKeysOfTheDefaultOrderComeFromACoveringIndex)
{
    for (const QString &kod : {QString(), QStringLiteral("F1")}) {
        const Recordset plan =
            db.conn().query(QStringLiteral("EXPLAIN QUERY PLAN ") + zestawienie::zapytanieKluczy(kod, 0),
                            zestawienie::parametryDokumentu(raport, kod));
        QStringList kroki;
        for (int r = 0; r < plan.recordCount(); ++r)
            kroki << plan.valueAt(r, plan.fieldCount() - 1).toDisplayString();
        EXPECT_EQ(kroki.size(), 1) << kroki.join(QStringLiteral("; ")).toStdString();
        EXPECT_TRUE(
            kroki.join(QLatin1Char(';')).contains(QStringLiteral("USING COVERING INDEX IxRaportyPozycjeRaportKlucze")))
            << kod.toStdString() << ": " << kroki.join(QStringLiteral("; ")).toStdString();
    }
}

// A position gone between the first read and the rest (written on the same connection,
// which its own read transaction does not hide) stops the statement rather than printing
// another row in its place.
TEST_F(Stopniowo, ARowGoneBeforeTheRestIsReadStopsTheStatement)
{
    std::shared_ptr<const report::Rows> rows;
    QString k, umowa, rodzaj, okres, typ, msg;
    std::int32_t nr = 0;
    ASSERT_TRUE(ZestawienieSzczegolyPersist().LoadRows(raport, QString(), 0, rows, k, umowa, nr, rodzaj, okres, typ,
                                                       msg, false));
    ASSERT_LT(rows->ready(), rows->count());
    const int id = rows->fieldIndex(QStringLiteral("IdPozycja"));
    const std::int64_t pierwszy = rows->value(0, id).integer();
    {
        db::Transaction tx(db.conn());
        db.conn().execute(QStringLiteral("Delete From T_RAPORTY_POZYCJE Where Id = (Select Max(Id) From "
                                         "T_RAPORTY_POZYCJE Where IdPozKoryg = 0 And Aktywny = '1' And Id <> ?)"),
                          {Value(pierwszy)});
        tx.commit();
    }
    EXPECT_THROW(rows->readMore(QDeadlineTimer(QDeadlineTimer::Forever)), std::runtime_error);
    EXPECT_LT(rows->ready(), rows->count());
}

// The read transaction that keeps the rest of the rows as the first were read lasts until
// the last row is in, and no longer: a statement whose rows are all among the first one
// holds none.
TEST_F(Stopniowo, TheReadTransactionLastsUntilTheLastRowIsIn)
{
    statementstest::Raport osobny;
    osobny.miesiac = 4;
    const std::int64_t krotki = statementstest::addRaport(db.conn(), osobny);
    for (int i = 0; i < 3; ++i)
        statementstest::addPozycja(db.conn(), krotki, statementstest::Pozycja{});
    QString k, umowa, rodzaj, okres, typ, msg;
    std::int32_t nr = 0;
    for (const auto &[id, dlugi] : {std::pair{raport, true}, std::pair{krotki, false}}) {
        std::shared_ptr<const report::Rows> rows;
        ASSERT_TRUE(ZestawienieSzczegolyPersist().LoadRows(id, QString(), 0, rows, k, umowa, nr, rodzaj, okres, typ,
                                                           msg, false));
        EXPECT_EQ(rows->ready() < rows->count(), dlugi);
        EXPECT_EQ(db.conn().transactionDepth(), dlugi ? 1 : 0) << "long " << dlugi;
        EXPECT_TRUE(rows->readMore(QDeadlineTimer(QDeadlineTimer::Forever)));
        EXPECT_EQ(db.conn().transactionDepth(), 0) << "long " << dlugi;
        EXPECT_EQ(rows->ready(), rows->count());
    }
}

}  // namespace
