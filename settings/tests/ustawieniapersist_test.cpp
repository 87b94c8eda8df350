/*
 * Tests UstawieniaPersist, which moves the settings record between ustawieniaProps and
 * T_Ustawienia of the branch database. It also keeps the last user in the separate user.dat
 * database and checks the service code against stored hashes. Rows are written directly through
 * insertRow so a test controls every column and null, and identity gives a record with every
 * identity field filled. The tests trace Load with no row, with nulls and with a missing required
 * date. They also cover Insert's first-run defaults and blank-to-null rule, Update's reach over
 * every row, the last-user round trip, and the logged service-code check.
 */
#include "platform/core/appconfig.h"
#include "platform/core/datafolder.h"
#include "settings/tests/settingsdb.h"
#include "settings/ustawieniapersist.h"
#include "shell/global.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

using settingstest::BranchDb;

QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// Error log text from the data folder, or empty when there is no file.
QString errorLog()
{
    QFile f(DataFolder::file(QStringLiteral("Error.Log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class UstawieniaPersistTest : public ::testing::Test {
protected:
    // A settings row written directly, every column given (tests choose the nulls).
    void insertRow(const std::vector<std::pair<QString, Value>> &columns)
    {
        QStringList names, marks;
        std::vector<Value> values;
        for (const auto &[name, value] : columns) {
            names << name;
            marks << QStringLiteral("?");
            values.push_back(value);
        }
        db.conn().execute(QStringLiteral("INSERT INTO T_Ustawienia (%1) VALUES (%2)").arg(names.join(','), marks.join(',')),
                          values);
    }
    // NowyWniosekOdDaty must not be null for Load to succeed, as a test below shows. An extra pair
    // replaces a default of the same name or else is appended.
    void insertMinimalRow(std::vector<std::pair<QString, Value>> extra = {})
    {
        std::vector<std::pair<QString, Value>> cols{{"NowyWniosekOdDaty", Value(day(2007, 1, 1))},
                                                    {"ObowiazujeKomunikat21", Value(day(2007, 6, 1))}};
        for (auto &c : extra) {
            auto same = std::find_if(cols.begin(), cols.end(), [&](const auto &x) { return x.first == c.first; });
            if (same != cols.end())
                same->second = c.second;
            else
                cols.push_back(c);
        }
        insertRow(cols);
    }
    // Ordered by Id so the oldest row comes first; the default condition takes every row.
    Value column(const QString &name, const QString &where = QStringLiteral("1=1"))
    {
        return db.conn().scalar(QStringLiteral("SELECT %1 FROM T_Ustawienia WHERE %2 ORDER BY Id").arg(name, where));
    }
    // Fills every identity field with distinct texts, some with Polish letters, so the Insert and
    // Update tests can check each one on reload.
    std::shared_ptr<ustawieniaProps> identity()
    {
        auto p = std::make_shared<ustawieniaProps>();
        p->setOddzialJuv(7);
        p->setKodDuzedavivaa(QStringLiteral("DZ-001"));
        p->setNumerUmowy(QStringLiteral("07/2024/ZPO"));
        p->setidInstalacji(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
        p->setKodOddzialu(QStringLiteral("F01"));
        p->setJuvInfoKontakt(QStringLiteral("tel. 22 111 22 33"));
        p->setJednostkaOrganizacyjna(QStringLiteral("JO-16"));
        p->setKomorkaOrganizacyjna(QStringLiteral("KO-12"));
        p->setNazwaSwiadcz(QStringLiteral("Zakład Zaopatrzenia Ortopedycznego"));
        p->setKodPocztowy(QStringLiteral("00-950"));
        p->setUlica(QStringLiteral("Świętokrzyska 1"));
        p->setMiasto(QStringLiteral("Łódź"));
        return p;
    }

    BranchDb db;
    QString msg;
};

TEST_F(UstawieniaPersistTest, LoadOfADatabaseWithoutSettingsLeavesTheRecordEmpty)
{
    // The users database gets a last user, yet Load leaves OstatniUzytkownik empty because it
    // reads that only together with a settings row.
    auto users = db.open(QStringLiteral("user.dat"));
    users->execute(QStringLiteral("UPDATE T_Ustawienia SET OstatniUzytkownik = 'jan' WHERE Id = 1"));
    auto p = std::make_shared<ustawieniaProps>();
    // Without a settings row, Load marks the record empty and clean but keeps the values it
    // already had.
    p->setKodDuzedavivaa(QStringLiteral("zostaje"));
    p->setIsDirty(true);
    ASSERT_TRUE(UstawieniaPersist::Load(p, msg)) << msg.toStdString();
    EXPECT_TRUE(msg.isEmpty());
    EXPECT_TRUE(p->IsEmpty());
    EXPECT_FALSE(p->IsDirty());
    EXPECT_EQ(p->KodDuzedavivaa(), "zostaje");
    EXPECT_EQ(p->LocalBase(), QDir(DataFolder::path()).filePath(QStringLiteral("baza.mdb")));
    EXPECT_EQ(p->OstatniUzytkownik(), "");  // not read without a settings row

    // Given a null pointer, Load makes the record itself.
    std::shared_ptr<ustawieniaProps> none;
    ASSERT_TRUE(UstawieniaPersist::Load(none, msg));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->IsEmpty());
}

TEST_F(UstawieniaPersistTest, InsertStoresTheIdentityAndTheFirstRunDefaults)
{
    auto p = identity();
    // These four are set away from the first-run values so that the checks below can show Insert
    // ignores them.
    p->setSzyfrowanie(2);
    p->setDataOdKomunikatQRTEK(day(2008, 1, 1));
    p->setSystemUzytkownikow(1);
    p->setLpWnioskuAuto(0);
    ASSERT_TRUE(UstawieniaPersist::Insert(p, msg)) << msg.toStdString();
    EXPECT_TRUE(msg.isEmpty());
    EXPECT_EQ(db.conn().scalar(QStringLiteral("SELECT count(*) FROM T_Ustawienia")).toInt64(), 1);

    auto loaded = std::make_shared<ustawieniaProps>();
    ASSERT_TRUE(UstawieniaPersist::Load(loaded, msg)) << msg.toStdString();
    EXPECT_FALSE(loaded->IsEmpty());
    EXPECT_FALSE(loaded->IsDirty());
    EXPECT_EQ(loaded->OddzialJuv(), 7);
    EXPECT_EQ(loaded->KodDuzedavivaa(), "DZ-001");
    EXPECT_EQ(loaded->NumerUmowy(), "07/2024/ZPO");
    EXPECT_EQ(loaded->idInstalacji(), "{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(loaded->KodOddzialu(), "F01");
    EXPECT_EQ(loaded->JuvInfoKontakt(), "tel. 22 111 22 33");
    EXPECT_EQ(loaded->JednostkaOrganizacyjna(), "JO-16");
    EXPECT_EQ(loaded->KomorkaOrganizacyjna(), "KO-12");
    EXPECT_EQ(loaded->NazwaSwiadcz(), "Zakład Zaopatrzenia Ortopedycznego");
    EXPECT_EQ(loaded->KodPocztowy(), "00-950");
    EXPECT_EQ(loaded->Ulica(), "Świętokrzyska 1");
    EXPECT_EQ(loaded->Miasto(), "Łódź");
    // Whatever the record held, the first row gets the defaults of a first run.
    EXPECT_EQ(loaded->Szyfrowanie(), 1);
    EXPECT_EQ(loaded->SprawdzajLimitIlosciowy(), 1);
    EXPECT_EQ(loaded->CreateUserDAT(), 1);
    EXPECT_EQ(loaded->SystemUzytkownikow(), 0);
    EXPECT_EQ(loaded->TypIdSwd(), "X");
    EXPECT_EQ(loaded->OstrzegajOBrakuOkresuObowiazywania(), 1);
    EXPECT_EQ(loaded->WymaganyNaWnioskuKodSwiadczenia(), 1);
    EXPECT_EQ(loaded->IsKomunikatQRTEK(), 1);
    // Insert stores 2007-10-01 here, unlike the 2990-01-01 that Load gives for a null.
    EXPECT_EQ(loaded->DataOdKomunikatQRTEK(), day(2007, 10, 1));
    EXPECT_EQ(loaded->DateLastBackup(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    // Insert writes these start dates itself; without NowyWniosekOdDaty the Load above would have
    // failed.
    EXPECT_EQ(loaded->NowyWniosekOdDaty(), day(2007, 1, 1));
    EXPECT_EQ(loaded->ObowiazujeKomunikat21(), day(2007, 6, 1));
    EXPECT_EQ(loaded->LpWnioskuAuto(), 1);
    EXPECT_EQ(loaded->GenDwaRozlicz(), 0);
    EXPECT_EQ(loaded->UzywajZakresowPrzyGeneracjiLp(), 0);
    EXPECT_TRUE(loaded->LpWnioskuOd().isZero());
}

TEST_F(UstawieniaPersistTest, InsertStoresBlankTextsAsNull)
{
    auto p = identity();
    // Three spaces count as blank just like empty text, and both are stored as null.
    p->setKodOddzialu(QStringLiteral("   "));
    p->setUlica(QString());
    ASSERT_TRUE(UstawieniaPersist::Insert(p, msg)) << msg.toStdString();
    EXPECT_TRUE(column(QStringLiteral("KodOddzialu")).isNull());
    EXPECT_TRUE(column(QStringLiteral("AdrUlica")).isNull());
}

TEST_F(UstawieniaPersistTest, TextLongerThanItsColumnIsRefusedAndNothingIsWritten)
{
    auto p = identity();
    // One character over the 50 that KodDuzedavivaa allows refuses the whole insert: the prefixed
    // message comes back, no row is added and the log carries the method's tag.
    p->setKodDuzedavivaa(QString(51, QLatin1Char('K')));
    EXPECT_FALSE(UstawieniaPersist::Insert(p, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas zapisywania ustawień programu!\n[")))
        << msg.toStdString();
    EXPECT_EQ(db.conn().scalar(QStringLiteral("SELECT count(*) FROM T_Ustawienia")).toInt64(), 0);
    EXPECT_TRUE(errorLog().contains(QStringLiteral("[Duzedaviva.UstawieniaPersist.Insert]")));
}

TEST_F(UstawieniaPersistTest, UpdateWritesEveryRowAndKeepsTheColumnsItDoesNotOwn)
{
    // Two rows exist, the first with its own TypIdSwd and backup date, so the checks can tell
    // which row Load reads.
    insertMinimalRow({{"TypIdSwd", Value("X")}, {"DateLastBackup", Value(day(2020, 2, 2))}});
    insertMinimalRow();
    auto p = identity();
    p->setGenDwaRozlicz(1);
    p->setGenOsobRozliczDlaRodZlec(1);
    p->setSzyfrowanie(2);
    p->setSprawdzajLimitIlosciowy(1);
    p->setSystemUzytkownikow(1);
    p->setCreateUserDAT(1);
    p->setOstrzegajOBrakuOkresuObowiazywania(1);
    p->setWymaganyNaWnioskuKodSwiadczenia(1);
    p->setWyzLimCenNaPodstOkrZaop(1);
    p->setUwzgRodzSprPrzyGenLpWniosku(1);
    p->setUzywajZakresowPrzyGeneracjiLp(1);
    p->setLpWnioskuOd(Decimal(100000000001LL));
    p->setLpWnioskuDo(Decimal(999999999999LL));
    p->setLpWnioskuAuto(0);
    p->setDataOdKomunikatQRTEK(day(2008, 3, 1));
    p->setIsKomunikatQRTEK(1);
    // Not the storage's to change through Update:
    p->setTypIdSwd(QStringLiteral("Y"));
    p->setNowyWniosekOdDaty(day(2011, 1, 1));
    p->setObowiazujeKomunikat21(day(2011, 6, 1));
    p->setDateLastBackup(day(2024, 1, 1));
    ASSERT_TRUE(UstawieniaPersist::Update(p, msg)) << msg.toStdString();

    // Both rows now carry the new identity, so Update changed every row.
    EXPECT_EQ(db.conn().scalar(QStringLiteral("SELECT count(*) FROM T_Ustawienia WHERE KodDuzedavivaa = 'DZ-001'")).toInt64(), 2);
    auto loaded = std::make_shared<ustawieniaProps>();
    // The 2020 backup date shows that Load read the first row; a null there would load as
    // 1900-01-01.
    ASSERT_TRUE(UstawieniaPersist::Load(loaded, msg)) << msg.toStdString();
    EXPECT_EQ(loaded->OddzialJuv(), 7);
    EXPECT_EQ(loaded->Miasto(), "Łódź");
    EXPECT_EQ(loaded->GenDwaRozlicz(), 1);
    EXPECT_EQ(loaded->GenOsobRozliczDlaRodZlec(), 1);
    EXPECT_EQ(loaded->Szyfrowanie(), 2);
    EXPECT_EQ(loaded->SprawdzajLimitIlosciowy(), 1);
    EXPECT_EQ(loaded->SystemUzytkownikow(), 1);
    EXPECT_EQ(loaded->CreateUserDAT(), 1);
    EXPECT_EQ(loaded->OstrzegajOBrakuOkresuObowiazywania(), 1);
    EXPECT_EQ(loaded->WymaganyNaWnioskuKodSwiadczenia(), 1);
    EXPECT_EQ(loaded->WyzLimCenNaPodstOkrZaop(), 1);
    EXPECT_EQ(loaded->UwzgRodzSprPrzyGenLpWniosku(), 1);
    EXPECT_EQ(loaded->UzywajZakresowPrzyGeneracjiLp(), 1);
    EXPECT_EQ(loaded->LpWnioskuOd(), Decimal(100000000001LL));
    EXPECT_EQ(loaded->LpWnioskuDo(), Decimal(999999999999LL));
    EXPECT_EQ(loaded->LpWnioskuAuto(), 0);
    EXPECT_EQ(loaded->DataOdKomunikatQRTEK(), day(2008, 3, 1));
    EXPECT_EQ(loaded->IsKomunikatQRTEK(), 1);
    EXPECT_EQ(loaded->TypIdSwd(), "X");
    EXPECT_EQ(loaded->NowyWniosekOdDaty(), day(2007, 1, 1));
    EXPECT_EQ(loaded->ObowiazujeKomunikat21(), day(2007, 6, 1));
    EXPECT_EQ(loaded->DateLastBackup(), day(2020, 2, 2));
}

TEST_F(UstawieniaPersistTest, LoadReadsNullsAsTheirDefaults)
{
    // The stored range 100 to 200 is set while ranges are off, and the code is padded so trimming
    // shows.
    insertMinimalRow({{"UzywajZakresowPrzyGeneracjiLp", Value(0)},
                      {"LpWnioskuOd", Value(Decimal(100))},
                      {"LpWnioskuDo", Value(Decimal(200))},
                      {"KodDuzedavivaa", Value("  K1  ")}});
    auto p = std::make_shared<ustawieniaProps>();
    // Unlike the case without a row, values already in the record are overwritten here by the
    // defaults of the nulls.
    p->setGenDwaRozlicz(1);
    p->setOddzialJuv(9);
    std::vector<bool> events;
    // Records each Dirty signal; the last one being false shows that Load ends by clearing the
    // flag through the signal.
    QObject::connect(p.get(), &ustawieniaProps::Dirty, [&](bool v) { events.push_back(v); });
    ASSERT_TRUE(UstawieniaPersist::Load(p, msg)) << msg.toStdString();
    EXPECT_FALSE(p->IsEmpty());
    EXPECT_FALSE(p->IsDirty());
    ASSERT_FALSE(events.empty());
    EXPECT_FALSE(events.back());
    EXPECT_EQ(p->OddzialJuv(), 0);
    EXPECT_EQ(p->GenDwaRozlicz(), 0);
    EXPECT_EQ(p->LpWnioskuAuto(), 0);
    EXPECT_EQ(p->NumerUmowy(), "");
    EXPECT_EQ(p->KodDuzedavivaa(), "K1");
    EXPECT_TRUE(p->LpWnioskuOd().isZero());  // ranges are off, so they load empty
    EXPECT_TRUE(p->LpWnioskuDo().isZero());
    // Null dates load as 2990-01-01 for the format date and 1900-01-01 for the last backup.
    EXPECT_EQ(p->DataOdKomunikatQRTEK(), day(2990, 1, 1));
    EXPECT_EQ(p->DateLastBackup(), day(1900, 1, 1));
}

TEST_F(UstawieniaPersistTest, LoadFailsOnAMissingStartDateOfTheNewerOrders)
{
    // A null NowyWniosekOdDaty makes Load fail with the reason in brackets; the record stays
    // empty, but fields read before the failure keep their values.
    insertMinimalRow({{"NowyWniosekOdDaty", Value::null()}, {"KodDuzedavivaa", Value("K1")}});
    auto p = std::make_shared<ustawieniaProps>();
    EXPECT_FALSE(UstawieniaPersist::Load(p, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas odczytu ustawień programu!\n["))) << msg.toStdString();
    EXPECT_TRUE(msg.endsWith(QLatin1Char(']')));
    EXPECT_TRUE(p->IsEmpty());
    EXPECT_EQ(p->KodDuzedavivaa(), "K1");  // what was read before the failure stays
    EXPECT_TRUE(errorLog().contains(QStringLiteral("[Duzedaviva.UstawieniaPersist.Load]")));
}

TEST_F(UstawieniaPersistTest, LoadWithoutTheSharedConnectionUsesAndClosesItsOwn)
{
    insertMinimalRow({{"KodDuzedavivaa", Value("K1")}});
    // With the shared connection gone, Load opens one of its own and leaves the global still unset
    // afterwards.
    Global::gDBConnection.reset();
    auto p = std::make_shared<ustawieniaProps>();
    ASSERT_TRUE(UstawieniaPersist::Load(p, msg)) << msg.toStdString();
    EXPECT_EQ(p->KodDuzedavivaa(), "K1");
    EXPECT_FALSE(Global::gDBConnection);
}

TEST_F(UstawieniaPersistTest, LastUserIsKeptInTheUsersDatabaseAsGiven)
{
    insertMinimalRow();
    // The name is stored untrimmed in row 1 of user.dat, and Load trims it to "jan" without making
    // the record dirty.
    ASSERT_TRUE(UstawieniaPersist::SaveOstatniUzytkownik(QStringLiteral(" jan "), msg)) << msg.toStdString();
    EXPECT_EQ(db.open(QStringLiteral("user.dat"))->scalar(QStringLiteral("SELECT OstatniUzytkownik FROM T_Ustawienia WHERE Id = 1")).text(),
              " jan ");
    auto p = std::make_shared<ustawieniaProps>();
    ASSERT_TRUE(UstawieniaPersist::Load(p, msg));
    EXPECT_EQ(p->OstatniUzytkownik(), "jan");
    EXPECT_FALSE(p->IsDirty());
}

TEST_F(UstawieniaPersistTest, LastUserCannotBeSavedWithoutAUsersDatabase)
{
    // Without user.dat the save fails with its own message, yet Load still succeeds and leaves the
    // last user empty.
    ASSERT_TRUE(QFile::remove(db.file(QStringLiteral("user.dat"))));
    EXPECT_FALSE(UstawieniaPersist::SaveOstatniUzytkownik(QStringLiteral("jan"), msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas modyfikowania ustawień programu!\n[")))
        << msg.toStdString();
    // The settings themselves still load; the last user is simply not known.
    insertMinimalRow();
    auto p = std::make_shared<ustawieniaProps>();
    EXPECT_TRUE(UstawieniaPersist::Load(p, msg));
    EXPECT_EQ(p->OstatniUzytkownik(), "");
}

// A users database the last user cannot be read from does not stop the settings, but
// the failure is in the error log.
TEST_F(UstawieniaPersistTest, AnUnreadableLastUserIsLogged)
{
    insertMinimalRow();
    // The table is dropped in user.dat only; Load still succeeds and logs the failure under
    // readLastUser, with the table name.
    db.open(QStringLiteral("user.dat"))->exec(QStringLiteral("DROP TABLE T_Ustawienia"));
    auto p = std::make_shared<ustawieniaProps>();
    ASSERT_TRUE(UstawieniaPersist::Load(p, msg)) << msg.toStdString();
    EXPECT_FALSE(p->IsEmpty());
    EXPECT_EQ(p->OstatniUzytkownik(), "");
    const QString log = errorLog();
    EXPECT_TRUE(log.contains(QStringLiteral("[Duzedaviva.UstawieniaPersist.readLastUser]"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("T_Ustawienia"))) << log.toStdString();
}

TEST_F(UstawieniaPersistTest, ServiceCodeIsCheckedWithoutEverLoggingIt)
{
    const QString code = QStringLiteral("KD31MAGNETYKAL");  // the built-in code, which the program holds only hashed
    // Five checks, each logged once under the method's tag, two of them with the success text; the
    // code itself never reaches the log in any letter case.
    EXPECT_TRUE(UstawieniaPersist::SprawdzHasloSerwisowe(code));
    EXPECT_TRUE(UstawieniaPersist::SprawdzHasloSerwisowe(code.toLower()));  // codes ignore letter case
    EXPECT_FALSE(UstawieniaPersist::SprawdzHasloSerwisowe(code + QStringLiteral("X")));
    EXPECT_FALSE(UstawieniaPersist::SprawdzHasloSerwisowe(QString()));
    EXPECT_FALSE(UstawieniaPersist::SprawdzHasloSerwisowe(QStringLiteral(" ") + code));  // the prompt trims, not the check

    const QString log = errorLog();
    EXPECT_EQ(log.count(QStringLiteral("[Duzedaviva.UstawieniaPersist.SprawdzHasloSerwisowe]")), 5);
    EXPECT_EQ(log.count(QStringLiteral("Podano poprawne hasło serwisowe.")), 2);
    EXPECT_FALSE(log.contains(code, Qt::CaseInsensitive));
    // Nothing but salted hashes is stored.
    const Recordset stored = db.conn().query(QStringLiteral("SELECT KodSerwisowy FROM T_SERWIS_KOD"));
    ASSERT_FALSE(stored.isEmpty());
    // The stored value does not contain the code in any letter case.
    EXPECT_FALSE(stored.value(0).text().contains(code, Qt::CaseInsensitive));
}

TEST_F(UstawieniaPersistTest, ServiceCodeCheckFailsClosedWithoutItsTable)
{
    // Without T_SERWIS_KOD the check returns false and logs that it could not check the code.
    db.conn().exec(QStringLiteral("DROP TABLE T_SERWIS_KOD"));
    EXPECT_FALSE(UstawieniaPersist::SprawdzHasloSerwisowe(QStringLiteral("KD31MAGNETYKAL")));
    EXPECT_TRUE(errorLog().contains(QStringLiteral("Nie można sprawdzić hasła serwisowego")));
}

}  // namespace
