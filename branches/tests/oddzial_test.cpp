#include "branches/oddzial.h"
#include "schema/tests/migratedb.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

class OddzialLoadTest : public schematest::BranchDb {
protected:
    void SetUp() override
    {
        schematest::BranchDb::SetUp();
        migrate();
        Global::gUIVersion = 0;
    }
    void TearDown() override
    {
        Global::gUIVersion = 0;
        schematest::BranchDb::TearDown();
    }
    std::shared_ptr<oddzialProps> withCode(const QString &kod)
    {
        auto p = std::make_shared<oddzialProps>();
        p->setKod(kod);
        p->setNazwa(QStringLiteral("przed"));
        return p;
    }
    QString msg;
};

TEST_F(OddzialLoadTest, OwnTableFindsDeletedBranchesWhateverTheLetterCase)
{
    conn->execute(QStringLiteral("INSERT INTO T_ODDZIALY (Kod, Nazwa, AdrKod, AdrUlica, AdrMiasto, Aktywny, IdInstalacji, "
                                 "JednostkaOrganizacyjna, KomorkaOrganizacyjna, LpWnioskuOd, LpWnioskuDo) "
                                 "VALUES ('Fil-A', 'Filia A', '00-001', 'Długa 1', 'Łódź', 0, '{G}', 'JO', 'KO', ?, ?)"),
                  {Value(Decimal(100)), Value(Decimal(200))});
    auto p = withCode(QStringLiteral("fil-a"));
    std::vector<bool> events;
    QObject::connect(p.get(), &oddzialProps::Dirty, [&](bool v) { events.push_back(v); });
    ASSERT_TRUE(oddzial::Load(p, msg)) << msg.toStdString();
    EXPECT_TRUE(msg.isEmpty());
    EXPECT_EQ(p->Kod(), "Fil-A");
    EXPECT_EQ(p->Nazwa(), "Filia A");
    EXPECT_EQ(p->KodPocztowy(), "00-001");
    EXPECT_EQ(p->Ulica(), "Długa 1");
    EXPECT_EQ(p->Miasto(), "Łódź");
    EXPECT_EQ(p->idInstalacji(), "{G}");
    EXPECT_EQ(p->JednostkaOrganizacyjna(), "JO");
    EXPECT_EQ(p->KomorkaOrganizacyjna(), "KO");
    EXPECT_EQ(p->LpWnioskuOd(), Decimal(100));
    EXPECT_EQ(p->LpWnioskuDo(), Decimal(200));
    EXPECT_FALSE(p->IsNew());
    EXPECT_FALSE(p->IsDirty());
    ASSERT_FALSE(events.empty());
    EXPECT_FALSE(events.back());
}

TEST_F(OddzialLoadTest, CodeThatNoBranchCarriesComesBackEmpty)
{
    auto p = withCode(QStringLiteral("F99"));
    p->setIsDirty(false);
    ASSERT_TRUE(oddzial::Load(p, msg));
    EXPECT_EQ(p->Kod(), "");
    EXPECT_FALSE(p->IsNew());
    EXPECT_TRUE(p->IsDirty());  // the code was cleared
    EXPECT_EQ(p->Nazwa(), "przed");

    auto fresh = std::make_shared<oddzialProps>();
    ASSERT_TRUE(oddzial::Load(fresh, msg));
    EXPECT_TRUE(fresh->IsNew());
    EXPECT_FALSE(fresh->IsDirty());
}

TEST_F(OddzialLoadTest, ContractModeReadsTheCellWithItsRange)
{
    conn->execute(QStringLiteral("INSERT INTO T_UMOWA_FILIA (IDUmowy, KodKomorki, Nazwa, KodRes7, KodRes8, KodPoczt, "
                                 "KodTeryt, Miejscowosc, Ulica) VALUES (7, 'K1', 'Komórka 1', '001', '02', '90001', "
                                 "'1061011', 'Łódź', 'Piotrkowska 1'), (7, 'K2', 'Komórka 2', '', '', '', '', '', '')"));
    conn->execute(QStringLiteral("INSERT INTO T_UMOWA_FILIA_ZAKRESY_LP (KodKomorki, LpWnioskuOd, LpWnioskuDo, Domyslny) "
                                 "VALUES ('K1', ?, ?, 1)"),
                  {Value(Decimal(10)), Value(Decimal(20))});
    Global::gUIVersion = 1;

    auto p = withCode(QStringLiteral("K1"));
    p->setidUmowa(7);
    ASSERT_TRUE(oddzial::Load(p, msg)) << msg.toStdString();
    EXPECT_EQ(p->Kod(), "K1");
    EXPECT_EQ(p->Nazwa(), "Komórka 1");
    EXPECT_EQ(p->KodRes7(), "001");
    EXPECT_EQ(p->KodTeryt(), "1061011");
    EXPECT_EQ(p->Miasto(), "Łódź");
    EXPECT_EQ(p->LpWnioskuDo(), Decimal(20));
    EXPECT_EQ(p->Domyslny(), 1);

    auto noRange = withCode(QStringLiteral("K2"));
    noRange->setidUmowa(7);
    ASSERT_TRUE(oddzial::Load(noRange, msg));
    EXPECT_EQ(noRange->Kod(), "K2");
    EXPECT_TRUE(noRange->LpWnioskuOd().isZero());
    EXPECT_EQ(noRange->Domyslny(), 0);

    auto otherContract = withCode(QStringLiteral("K1"));
    ASSERT_TRUE(oddzial::Load(otherContract, msg));  // idUmowa 0
    EXPECT_EQ(otherContract->Kod(), "");
}

TEST_F(OddzialLoadTest, DatabaseFailureComesBackWithTheReason)
{
    conn->exec(QStringLiteral("DROP TABLE T_ODDZIALY"));
    auto p = withCode(QStringLiteral("F1"));
    EXPECT_FALSE(oddzial::Load(p, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas wczytywania danych opisowych oddzialu!\n[")))
        << msg.toStdString();
}

}  // namespace
